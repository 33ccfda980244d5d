#pragma once
// Mesh data: what procedural generators produce and renderers draw. A mesh is plain data; the
// renderer uploads it and re-uploads when `version` changes (a component that writes vertices
// every step calls mark_changed()). A component whose vertices follow something that changes
// every step (the colon's breathing) can leave them unwritten until someone reads them: it gives
// the mesh a `refresh` and calls mark_stale() each step; a reader of the vertices (the renderer,
// before it uploads) calls bring_up_to_date() first. Nothing is worked out on steps nobody draws,
// nor at all when nothing draws (headless).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

struct bounds {
    vec3 min{0.0f};
    vec3 max{0.0f};
    vec3 center() const { return (min + max) * 0.5f; }
    vec3 size() const { return max - min; }
};

struct mesh;

// What writes a stale mesh's vertices. It belongs to the mesh it was given to: a copy of the
// mesh starts without one (it would write into the original's owner's state).
class mesh_refresh {
public:
    mesh_refresh() = default;
    mesh_refresh(std::function<void(mesh&)> _write) : m_write(std::move(_write)) {}
    mesh_refresh(const mesh_refresh&) {}
    mesh_refresh(mesh_refresh&&) = default;
    mesh_refresh& operator=(const mesh_refresh&) {
        m_write = nullptr;
        return *this;
    }
    mesh_refresh& operator=(mesh_refresh&&) = default;
    explicit operator bool() const { return bool(m_write); }
    void operator()(mesh& _m) const { m_write(_m); }

private:
    std::function<void(mesh&)> m_write;
};

// A tube seen from inside, closed at both ends (the colon): `rings` rings of `ring_vertices`
// vertices, ring after ring from the first vertex on, and the triangles between ring k and ring
// k + 1 the k-th run of 2 * ring_vertices triangles from the first index on (what follows those,
// the caps, is not part of it). From inside, what lies past a ring shows only through that
// ring's opening: the renderer leaves out the stretches that the openings in between hide
// (tube_view.h).
struct tube_layout {
    uint32_t rings = 0;  // 0: not a tube
    uint32_t ring_vertices = 0;
};

struct mesh {
    std::string name;
    std::vector<vec3> positions;
    std::vector<vec3> normals;      // empty or one per position
    std::vector<color> colors;      // empty (white) or one per position
    std::vector<vec2> uvs;          // empty or one per position
    std::vector<uint32_t> indices;  // triangle list
    bounds local_bounds;
    uint64_t version = 1;
    mesh_refresh refresh;  // empty for meshes whose vertices are always written
    bool stale = false;    // the vertices wait for refresh
    tube_layout tube;

    void recalculate_bounds();
    void recalculate_normals();  // smooth normals from the triangles
    void mark_changed() { ++version; }
    // The vertices changed but are not written yet (needs a refresh).
    void mark_stale() {
        stale = true;
        ++version;
    }
    // Writes the vertices if they wait for it; cheap when they do not.
    void bring_up_to_date() {
        if (!stale || !refresh) return;
        stale = false;
        refresh(*this);
    }
    size_t triangle_count() const { return indices.size() / 3; }
};

}  // namespace engine
