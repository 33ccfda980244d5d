/*
 * Provides simple props for trying out physics: an obstacle that swings about its starting place,
 * a trigger that counts and logs what enters and leaves, and a box and a ball mesh to show them
 * with. The components and the mesh generators are registered by static objects at the end, so
 * scenes and resources can reach them by name.
 */
#include "content/colon_test_props.h"

#include <cmath>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/mesh.h"
#include "engine/scene.h"

namespace content {

void colon_test_obstacle::start() { m_start_position = get_transform().position(); }

void colon_test_obstacle::fixed_update() {
    // Worked out afresh from the start position, so errors do not build up over time. The
    // frequency is in radians: at 2, the swing repeats about every 3.14 units of clock time.
    const engine::vec3 p = m_start_position + m_amplitude * std::sin(engine::clock::time() * m_frequency);
    // With a rigidbody present the move goes through the body, not straight to the transform, so
    // that physics knows of it.
    if (auto* rb = object().get_component<engine::rigidbody>()) rb->set_position(p);
    else get_transform().set_position(p);
}

void colon_test_trigger::on_trigger_enter(engine::collider& other) {
    ++m_enter_count;
    engine::log("sandbox trigger entered by " + other.object().name());
}

void colon_test_trigger::on_trigger_exit(engine::collider& other) {
    ++m_exit_count;
    engine::log("sandbox trigger left by " + other.object().name());
}

namespace {

using engine::vec3;

// A unit cube (flat faces, each with its own vertices) in one colour.
std::shared_ptr<engine::mesh> make_box(engine::color c) {
    auto m = std::make_shared<engine::mesh>();
    m->name = "colon_test_box";
    const vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const vec3& n : normals) {
        // u must not be parallel to n, or the cross product would be zero; faces along y therefore
        // take x instead. For n = (1, 0, 0), u is y and v is z.
        const vec3 u = std::abs(n.y) > 0.5f ? vec3(1, 0, 0) : vec3(0, 1, 0);
        const vec3 v = glm::cross(n, u);
        const uint32_t base = uint32_t(m->positions.size());
        for (int k = 0; k < 4; ++k) {
            // The corners go round the face in order, (-,-), (+,-), (+,+), (-,+), which lets the
            // two triangles below share the diagonal from corner 0 to corner 2.
            const float a = (k == 0 || k == 3) ? -0.5f : 0.5f, b = (k < 2) ? -0.5f : 0.5f;
            m->positions.push_back(n * 0.5f + u * a + v * b);
            m->normals.push_back(n);
            m->colors.push_back(c);
        }
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m->local_bounds = {vec3(-0.5f), vec3(0.5f)};
    return m;
}

// A sphere of radius 0.5 from latitude and longitude rings.
std::shared_ptr<engine::mesh> make_ball(engine::color c) {
    auto m = std::make_shared<engine::mesh>();
    m->name = "colon_test_ball";
    constexpr int c_rings = 8, c_segments = 12;
    for (int i = 0; i <= c_rings; ++i) {
        const float lat = engine::math::pi * float(i) / c_rings;
        // Runs to c_segments inclusive, so each ring has 13 vertices and the last repeats the
        // first one's place. The quads can then close the ring without wrapping the index.
        for (int j = 0; j <= c_segments; ++j) {
            const float lon = 2.0f * engine::math::pi * float(j) / c_segments;
            const vec3 n(std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon));
            m->positions.push_back(n * 0.5f);
            m->normals.push_back(n);
            m->colors.push_back(c);
        }
    }
    for (int i = 0; i < c_rings; ++i)
        for (int j = 0; j < c_segments; ++j) {
            // b lies one ring below a, 13 vertices further on: for i = 1 and j = 2, a is 15 and b
            // is 28.
            const uint32_t a = uint32_t(i * (c_segments + 1) + j), b = a + uint32_t(c_segments + 1);
            m->indices.insert(m->indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    m->local_bounds = {vec3(-0.5f), vec3(0.5f)};
    return m;
}

engine::resources::registrar s_mesh_reg{[] {
    // Pale, so the props stand out against the flesh.
    engine::resources::register_generator<engine::mesh>("models/colon_test_box",
                                                        [] { return make_box(engine::color(0.75f, 0.72f, 0.55f, 1.0f)); });
    engine::resources::register_generator<engine::mesh>("models/colon_test_ball",
                                                        [] { return make_ball(engine::color(0.6f, 0.75f, 0.5f, 1.0f)); });
}};

// m_start_position is not a field, since start takes it from the transform.
engine::component_registrar<colon_test_obstacle> s_obstacle_reg{
    "colon_test_obstacle", 0, [](engine::fields<colon_test_obstacle>& f) {
        f.field("m_amplitude", &colon_test_obstacle::m_amplitude);
        f.field("m_frequency", &colon_test_obstacle::m_frequency);
    }};
engine::component_registrar<colon_test_trigger> s_trigger_reg{"colon_test_trigger", 0};
}  // namespace

}  // namespace content
