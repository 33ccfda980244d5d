#pragma once
// colon: the organ the probe travels through; one per stage scene, on the object that carries
// the wall's mesh and renderer (at the world origin, unrotated, unit scale: points handed to
// the painting and grab operations are world positions compared with mesh coordinates).
//   - it breathes: every vertex oscillates around its rest position each physics step (worked
//     out when the wall is drawn: each step's positions follow from the rest mesh and its motion);
//   - it stretches: near the grab anchor the wall follows the grabber's pull, then springs back
//     along m_elastic_curve;
//   - it is painted: blood and burns go into the vertex colours' RGB, wetness into their alpha,
//     and the wetness dries off in steps of 0.0625 once a second;
//   - it publishes the wall displacement (colon/wall_displacement.h) that everything fixed to
//     the wall applies to itself.
// It is a thing of kind colon (the tools hit it; the cutter and laser use m_hp as a wound
// timer), but it never moves as a body. Its collider is a mesh collider of the rest mesh on
// layer 3, authored beside it.
#include <memory>
#include <vector>

#include "colon/wall_displacement.h"
#include "engine/curve.h"
#include "engine/math.h"
#include "engine/mesh.h"
#include "things/thing.h"

namespace engine {
class audio_source;
class material;
class mesh_renderer;
}  // namespace engine

namespace game {

class colon : public thing {
public:
    // ---- scene data
    // Elastic phase (0 held .. 1 released) to the share of the pull the wall keeps: 1 at 0,
    // 0 at 1.
    engine::curve m_elastic_curve;

    // ---- state (allocated on creation; nothing is allocated per step)
    std::shared_ptr<engine::mesh> m_mesh_copy;  // the colon's own copy of its mesh
    std::vector<engine::vec3> m_input_vertices;  // rest positions
    std::vector<engine::vec3> m_ouput_vertices;  // displaced positions
    std::vector<engine::color> m_input_colours;  // authored colours
    std::vector<engine::color> m_output_colours; // RGB paint, A wetness
    engine::vec3 m_grab_vector{0.0f};            // written by the grabber
    std::vector<float> m_vertice_grab_weights;   // 0 until the first grab
    float m_grab_elastic = 0.0f;                 // written by the grabber
    engine::audio_source* m_stretch_audio = nullptr;
    engine::audio_source* m_slap_audio = nullptr;
    engine::material* m_material_copy = nullptr;  // the renderer's private copy
    float m_alpha_max = 0.0f;                     // at least every vertex's wetness
    float m_alpha_timer = 1.0f;                   // until the next drying step
    const int32_t m_water_prop_name;              // property id of "_WaterTex"
    // The anchor of the latest grab (the point handed to compute_grab_weights): things and
    // splats on the wall weight their share of the pull from it.
    engine::vec3 m_grab_anchor{0.0f};

    // The live colon, or null.
    inline static colon* s_instance = nullptr;

    colon();

    void awake() override;
    void start() override;
    void fixed_update() override;
    void on_destroy() override;
    ~colon() override;

    // ---- the grabber
    void compute_grab_weights(engine::vec3 _initial_grab_position);
    void play_elastic_snap_sound(float _volume_mult);
    void play_elastic_stretch_sound(float _volume_mult);

    // ---- painting (spheres in world = mesh coordinates; rest positions decide)
    void set_vertex_blood(engine::vec3 _origin, float _radius);
    void set_vertex_burn(engine::vec3 _origin, float _radius);
    void set_vertex_water(engine::vec3 _origin, float _radius);
    void set_vertex_alpha(engine::vec3 _origin, float _radius, float _alpha);

    // ---- the wall displacement now (breathing phase, pull and elastic factor)
    wall_motion current_wall_motion() const;

    // The breathing, the pull and the drying of one physics step of `_dt` at game time `_time`
    // (fixed_update calls it; benchmarks and tests may too). The displaced vertices are written
    // when the mesh is next drawn (or its bounds read), or by displace_vertices.
    void step_wall(float _time, float _dt);
    // Writes the latest step's displaced vertices into m_ouput_vertices and the mesh now.
    void displace_vertices();

    static constexpr float c_drying_step = 0.0625f;
    static constexpr float c_wet = 0.5f;

private:
    void set_vertex_colour(engine::vec3 _origin, float _radius, engine::color _col);
    void write_colours();
    void write_displaced(engine::mesh& _m);
    engine::mesh_renderer* m_mesh_renderer = nullptr;
    wall_motion m_step_motion{};  // the latest step's
};

namespace help_lib {
// The live colon, or null.
inline colon* get_colon() { return colon::s_instance; }
}  // namespace help_lib

}  // namespace game
