#pragma once
// What of a tube (mesh::tube) a camera inside it can see. Every line of sight from inside the
// tube to a point past one of its rings crosses that ring's opening, so it lands on the target
// within the rectangle the ring covers there; a stretch is hidden when the rectangles of the
// rings between it and the camera have nothing in common (the tube has turned away).
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/mesh.h"

namespace engine {

struct tube_sections {
    bool all = true;  // the camera is not inside the tube, or the mesh is not one: no stretch is known hidden
    // Otherwise the stretches (between ring k and ring k + 1) that may show, first to last.
    uint32_t first = 0, last = 0;
};

// A camera's view of one tube. `_view_proj`: the camera's projection times its view;
// `_margin`: how far (normalized device units) a vertex may land from where it is projected (the
// snapping to the pixel grid).
class tube_view {
public:
    tube_view() = default;  // knows nothing hidden
    tube_view(const mesh& _mesh, const mat4& _model, const mat4& _view_proj, vec3 _camera, vec2 _margin);
    const tube_sections& sections() const { return m_sections; }
    // False when a box (world centre and half extent) lies wholly away from the stretches that
    // may show: in stretches out of sight, or outside the tube's wall, hidden either way.
    bool may_show(vec3 _centre, vec3 _extent) const;

private:
    tube_sections m_sections;
    mat4 m_to_local{1.0f};
    float m_local_scale = 1.0f;   // a world length in the tube's own units, at most
    std::vector<vec3> m_centres;  // of each ring, in the tube's own units
    std::vector<float> m_outer;   // how far from its centre each ring's wall reaches
};

}  // namespace engine
