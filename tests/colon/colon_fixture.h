#pragma once
// A colon built by code on a mesh whose vertices the test chooses.
#include <memory>
#include <vector>

#include "colon/colon.h"
#include "engine/curve.h"
#include "engine/mesh.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "test_support.h"

namespace colon_test {

class colon_fixture : public test_support::headless_test {
protected:
    // A colon whose mesh has exactly these vertices (one colour each), started.
    game::colon* make_colon(const std::vector<engine::vec3>& _vertices,
                            engine::color _flesh = engine::color(0.7f, 0.3f, 0.3f, 1.0f)) {
        auto m = std::make_shared<engine::mesh>();
        m->positions = _vertices;
        m->colors.assign(_vertices.size(), _flesh);
        for (uint32_t i = 0; i + 2 < uint32_t(_vertices.size()); i += 3) m->indices.insert(m->indices.end(), {i, i + 1, i + 2});
        m->recalculate_bounds();
        m_source_mesh = m;
        engine::game_object* go = make("colon");
        auto* mr = go->add_component<engine::mesh_renderer>();
        mr->m_mesh = m;
        mr->m_material = std::make_shared<engine::material>("psx_colon");
        game::colon* c = go->add_component<game::colon>();
        // Held: the wall follows the pull in full; released: it comes to rest.
        c->m_elastic_curve = engine::curve::linear(0.0f, 1.0f, 1.0f, 0.0f);
        frames(1);
        return c;
    }
    std::shared_ptr<engine::mesh> m_source_mesh;
};

}  // namespace colon_test
