/*
 * Keeps a private copy of the wall's mesh and changes it in two ways: positions move with
 * breathing and the grab, and colours take paint and wetness. awake makes the copy and sizes the
 * arrays, and start fills them and applies the starting blood. Each physics step only records the
 * motion and marks the mesh stale; the vertices are worked out later through the mesh's refresh
 * hook. Colours go to the mesh as soon as they change. Both kinds of change are measured from the
 * rest positions, so breathing never shifts where paint or a grab lands.
 */
#include "colon/colon.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_clips.h"
#include "core/help_lib.h"
#include "persistence/help_lib_options.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/run_scoped.h"
#include "engine/scene.h"
#include "things/markers.h"

namespace game {

using engine::vec3;

namespace {
engine::component_registrar<colon> s_reg{"colon", 0, [](engine::fields<colon>& f) {
    f.field("m_elastic_curve", &colon::m_elastic_curve);
}};
// Each run starts with no colon.
engine::run_scoped s_instance_reset{[] { colon::s_instance = nullptr; }};

// 1 strictly inside the sphere, 0 on or outside it.
inline float paint_weight(const vec3& _v, const vec3& _origin, float _radius) {
    // Written as a negated test so that a NaN radius is turned away along with zero and negative
    // ones, before the division. For radius 2, a vertex 1.5 away gives 0.25, which ceil lifts to
    // 1; one 2 or more away gives 0.
    if (!(_radius > 0.0f)) return 0.0f;
    const float f = engine::math::clamp01(1.0f - glm::length(_v - _origin) / _radius);
    return std::ceil(f);
}
}  // namespace

colon::colon() : m_water_prop_name(engine::material::property_to_id("_WaterTex")) {}

colon::~colon() {
    // Another colon may have taken over s_instance since, and its pointer must survive this one's
    // end.
    if (s_instance == this) s_instance = nullptr;
    // The hook captures this colon, so it must not outlive it. After on_destroy m_mesh_copy is
    // already null and there is nothing left to do.
    if (m_mesh_copy) m_mesh_copy->refresh = {};
}

// The mesh is copied because the wall is rewritten as it moves, and the source must keep its rest
// shape. Without a renderer or a source mesh an empty one is made, so step_wall and
// displace_vertices can use m_mesh_copy without a null test. The vertex arrays are sized from the
// copy here, and the loops over them rely on those sizes staying equal.
void colon::awake() {
    thing::awake();
    s_instance = this;
    m_mesh_renderer = object().get_component<engine::mesh_renderer>();
    const engine::mesh* source = m_mesh_renderer ? m_mesh_renderer->m_mesh.get() : nullptr;
    m_mesh_copy = source ? std::make_shared<engine::mesh>(*source) : std::make_shared<engine::mesh>();
    if (source) engine::resources::note_copy(m_mesh_copy, source);
    m_mesh_copy->refresh = engine::mesh_refresh([this](engine::mesh& _m) { write_displaced(_m); });
    if (m_mesh_renderer) m_mesh_renderer->m_mesh = m_mesh_copy;
    engine::mesh& m = *m_mesh_copy;
    const size_t n = m.positions.size();
    m_input_vertices = m.positions;
    m_ouput_vertices.assign(n, vec3(0.0f));
    m_vertice_grab_weights.assign(n, 0.0f);
    // One colour per vertex: a mesh authored without colours is white flesh.
    if (m.colors.size() != n) m.colors.assign(n, engine::color::white());
    m_input_colours = m.colors;
    m_output_colours.assign(m_input_colours.size(), engine::color());
    m_material_copy = m_mesh_renderer ? m_mesh_renderer->get_material() : nullptr;
    // The water texture's slot exists from now on, so scrolling it never allocates.
    if (m_material_copy)
        m_material_copy->set_texture_offset(m_water_prop_name, m_material_copy->get_texture_offset(m_water_prop_name));
    m_hp = 1.5f;
}

void colon::start() {
    thing::start();
    m_ouput_vertices = m_input_vertices;
    m_output_colours = m_input_colours;
    // Alpha means wetness here, so the authored alpha is dropped and the wall begins dry, in step
    // with m_alpha_max at 0.
    for (engine::color& c : m_output_colours) c.a = 0.0f;
    std::copy(m_ouput_vertices.begin(), m_ouput_vertices.end(), m_mesh_copy->positions.begin());
    m_mesh_copy->recalculate_bounds();
    write_colours();
    m_grab_elastic = 0.0f;
    m_grab_vector = vec3(0.0f);
    // Has to follow the reset of m_output_colours above, which would wipe the blood out again.
    for (starting_blood* b : help_lib::find_objects<starting_blood>())
        set_vertex_blood(b->get_transform().position(), b->m_radius);
    m_alpha_max = 0.0f;
    m_alpha_timer = 1.0f;
    sound_clips* clips = help_lib::get_sound();
    // The colon makes its two sound objects whenever the scene starts: dumps leave them out.
    engine::game_object* stretch = engine::game_object::create("colon_stretch_audio");
    stretch->set_saved(false);
    m_stretch_audio = stretch->add_component<engine::audio_source>();
    m_stretch_audio->set_play_on_awake(false);
    m_stretch_audio->set_loop(true);
    m_stretch_audio->set_pitch(0.4f);
    if (clips) m_stretch_audio->set_clip(clips->m_colon_stretch);
    engine::game_object* slap = engine::game_object::create("colon_slap_audio");
    slap->set_saved(false);
    m_slap_audio = slap->add_component<engine::audio_source>();
    m_slap_audio->set_play_on_awake(false);
    m_slap_audio->set_pitch(0.6f);
    m_slap_audio->set_loop(false);
    if (clips) m_slap_audio->set_clip(clips->m_colon_stretch_snap);
}

void colon::on_destroy() {
    if (s_instance == this) s_instance = nullptr;
    // The renderer is left alone if it has been given some other mesh in the meantime.
    if (m_mesh_renderer && m_mesh_renderer->m_mesh == m_mesh_copy) m_mesh_renderer->m_mesh.reset();
    // Whoever still holds the mesh keeps its last vertices, not a way back into this colon.
    if (m_mesh_copy) m_mesh_copy->refresh = {};
    m_mesh_copy.reset();
}

// ---- the grabber ----------------------------------------------------------------------------

void colon::compute_grab_weights(vec3 _initial_grab_position) {
    m_grab_anchor = _initial_grab_position;
    // The vertices waiting to be written were displaced with the weights until now.
    displace_vertices();
    // Distances are taken from rest positions, so the weights do not depend on the moment of
    // breathing at which the grab begins. A vertex 1.5 units from the anchor gets 3 x 0.25 - 2 x
    // 0.125 = 0.5, and one 3 units away or more gets 0.
    for (size_t i = 0; i < m_input_vertices.size(); ++i)
        m_vertice_grab_weights[i] = wall_grab_weight(m_input_vertices[i], _initial_grab_position);
}

void colon::play_elastic_snap_sound(float _volume_mult) {
    // The sound objects are made in start, so a call before that does nothing.
    if (!m_slap_audio) return;
    m_slap_audio->set_volume(_volume_mult * 0.45f * help_lib::get_sound_volume());
    m_slap_audio->stop();
    m_slap_audio->play();
}

void colon::play_elastic_stretch_sound(float _volume_mult) {
    if (!m_stretch_audio) return;
    m_stretch_audio->set_volume(_volume_mult * 0.6f * help_lib::get_sound_volume());
    help_lib::play_audio_if_not_playing(*m_stretch_audio);
}

// ---- painting -------------------------------------------------------------------------------

void colon::set_vertex_blood(vec3 _origin, float _radius) { set_vertex_colour(_origin, _radius, {1, 0, 0, 1}); }

void colon::set_vertex_burn(vec3 _origin, float _radius) { set_vertex_colour(_origin, _radius, {0.3f, 0.05f, 0.3f, 1}); }

void colon::set_vertex_water(vec3 _origin, float _radius) { set_vertex_alpha(_origin, _radius, c_wet); }

void colon::set_vertex_colour(vec3 _origin, float _radius, engine::color _col) {
    const size_t n = std::min(m_output_colours.size(), m_input_vertices.size());
    for (size_t i = 0; i < n; ++i) {
        // The weight is 0 or 1: inside the sphere the new colour replaces the old in full.
        if (paint_weight(m_input_vertices[i], _origin, _radius) == 0.0f) continue;
        engine::color& c = m_output_colours[i];
        // The old alpha is kept, so blood or a burn on wet flesh leaves it wet and drying as
        // before.
        c = engine::color(_col.r, _col.g, _col.b, c.a);
    }
    write_colours();
}

void colon::set_vertex_alpha(vec3 _origin, float _radius, float _alpha) {
    const size_t n = std::min(m_output_colours.size(), m_input_vertices.size());
    for (size_t i = 0; i < n; ++i) {
        if (paint_weight(m_input_vertices[i], _origin, _radius) != 0.0f) m_output_colours[i].a = _alpha;
    }
    write_colours();
    // Only ever raised here: painting a lower alpha over a wetter patch must not lower the bound,
    // as other vertices may still be that wet and step_wall stops drying once it reaches 0.
    m_alpha_max = std::max(m_alpha_max, _alpha);
}

void colon::write_colours() {
    if (!m_mesh_copy || m_mesh_copy->colors.size() != m_output_colours.size()) return;
    std::copy(m_output_colours.begin(), m_output_colours.end(), m_mesh_copy->colors.begin());
    m_mesh_copy->mark_changed();
}

void colon::displace_vertices() { m_mesh_copy->bring_up_to_date(); }

// Uses the motion stored by step_wall, not the clock, so however late the mesh is refreshed it
// shows the wall as it was at that step.
void colon::write_displaced(engine::mesh& _m) {
    const size_t n = m_input_vertices.size();
    for (size_t i = 0; i < n; ++i)
        m_ouput_vertices[i] = wall_displace(m_input_vertices[i], m_vertice_grab_weights[i], m_step_motion);
    std::copy(m_ouput_vertices.begin(), m_ouput_vertices.end(), _m.positions.begin());
    _m.recalculate_bounds();
}

// ---- each physics step ------------------------------------------------------------------------

wall_motion colon::current_wall_motion() const {
    // Reads the clock and the grab fields as they are now, so the result can differ from
    // m_step_motion if the grabber has written to them since the last step.
    return {engine::clock::time() * help_lib::c_colon_pulsate_speed, m_grab_vector,
            m_elastic_curve.evaluate(m_grab_elastic)};
}

void colon::fixed_update() { step_wall(engine::clock::time(), engine::clock::delta_time()); }

void colon::step_wall(float _time, float _dt) {
    // Every vertex follows from its rest position and this step's motion alone, so the mesh is
    // only marked stale here; displace_vertices writes it when it is drawn.
    m_step_motion = wall_motion{_time * help_lib::c_colon_pulsate_speed, m_grab_vector,
                                m_elastic_curve.evaluate(m_grab_elastic)};
    m_mesh_copy->mark_stale();

    // The timer also runs while the wall is dry, so the first drying step after wetting can come
    // at any point within the second. Water at 0.5 then takes 8 steps of 0.0625 to dry, about 8
    // seconds.
    m_alpha_timer -= _dt;
    if (m_alpha_timer < 0.0f) {
        // With nothing wet, the walk over the vertices and the colour upload are skipped. The
        // bound falls by the same step as the vertices and so stays at or above each of them.
        if (!engine::math::approximately(m_alpha_max, 0.0f)) {
            m_alpha_max = std::max(m_alpha_max - c_drying_step, 0.0f);
            for (engine::color& c : m_output_colours) c.a = std::max(c.a - c_drying_step, 0.0f);
            write_colours();
        }
        m_alpha_timer = 1.0f;
    }
    // The offset comes from the total time, not from adding up steps, so it depends only on _time:
    // at 10 seconds it is 3.
    if (m_material_copy) m_material_copy->set_texture_offset(m_water_prop_name, engine::vec2(0.0f, _time * 0.3f));
}

}  // namespace game
