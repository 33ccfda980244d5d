/*
 * Carries a thing through its life on the wall: awake caches its body, colliders and rest point,
 * start clones what its destruction needs, and later calls move, push or activate those clones.
 * Until start has run there is nothing to fire and m_pluck_vector is zero. The body's kinematic
 * flag decides the mode: subclasses send dynamic bodies to on_flush_update or on_dynamic_update,
 * and fixed ones can ride the wall through move_with_colon. That ride starts from
 * m_start_position, which on_dynamic_update rewrites so that a frozen body stays where it came to
 * lie.
 */
#include "things/thing.h"

#include <algorithm>

#include "audio/gameplay_gameobjects.h"
#include "audio/gameplay_physics_materials.h"
#include "audio/particle_fx.h"
#include "colon/colon.h"
#include "colon/wall_displacement.h"
#include "core/help_lib.h"
#include "persistence/help_lib_options.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/physics.h"
#include "engine/prefab.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "probe/gameplay_camera.h"
#include "probe/rotation_waypoint_manager.h"
#include "things/ailments.h"
#include "things/blood_fountain.h"
#include "things/markers.h"
#include "things/splat.h"

namespace game {

using engine::vec3;

namespace {

// One gib of a kind's list: its template and the range of its scale.
struct gib_entry {
    // Points into the table, so the table must outlive the list; prepare_gibs skips an entry whose
    // shared_ptr is empty.
    const std::shared_ptr<engine::prefab>* templ;
    float scale_min, scale_max;
};

std::vector<gib_entry> gib_list(thing_type _type, const gameplay_gameobjects& t) {
    const auto& bloody = t.m_bloody_generic_gibs;
    const auto& plain = t.m_unbloody_generic_gibs;
    switch (_type) {
    case thing_type::polyp:
        return {{&t.m_polyp_gibs[0], 0.3f, 0.5f}, {&t.m_polyp_gibs[1], 0.3f, 0.5f}, {&t.m_polyp_gibs[2], 0.3f, 0.5f}};
    case thing_type::fatberg:
        return {{&t.m_fatberg_gibs[0], 0.3f, 0.5f}, {&t.m_fatberg_gibs[1], 0.3f, 0.5f}, {&t.m_fatberg_gibs[2], 0.3f, 0.5f}};
    case thing_type::tick:
        return {{&t.m_tick_gib, 1.0f, 1.2f}, {&bloody[0], 0.3f, 0.5f}, {&bloody[1], 0.3f, 0.5f}};
    case thing_type::egg_sack:
        return {{&t.m_egg_larvae, 0.4f, 0.6f}, {&t.m_egg_larvae, 0.4f, 0.6f}, {&t.m_egg_larvae, 0.4f, 0.6f},
                {&plain[0], 0.2f, 0.3f},       {&plain[1], 0.2f, 0.3f},       {&plain[2], 0.2f, 0.3f}};
    case thing_type::louse:
        return {{&t.m_louse_gib, 0.1f, 0.2f}, {&plain[0], 0.1f, 0.2f}, {&plain[1], 0.1f, 0.2f},
                {&plain[2], 0.1f, 0.2f},      {&plain[0], 0.1f, 0.2f}, {&plain[1], 0.1f, 0.2f}};
    case thing_type::ear: {
        std::vector<gib_entry> out;
        // The index wraps, so six entries use each of the three templates twice; each entry
        // becomes its own clone with its own random scale.
        for (int i = 0; i < 6; ++i) out.push_back({&bloody[size_t(i % 3)], 0.125f, 0.37f});
        return out;
    }
    case thing_type::eye:
        return {{&plain[0], 0.3f, 0.5f}, {&plain[1], 0.3f, 0.5f}, {&plain[2], 0.3f, 0.5f}};
    case thing_type::tubby: {
        std::vector<gib_entry> out;
        for (int i = 0; i < 10; ++i) out.push_back({&bloody[size_t(i % 3)], 0.8f, 1.5f});
        return out;
    }
    default:
        return {};
    }
}

// The death explosion template of a kind, and the share of the sound volume it plays at.
const std::shared_ptr<engine::prefab>* explosion_template(thing_type _type, const particle_fx& fx) {
    switch (_type) {
    case thing_type::polyp:
    case thing_type::tick:
    case thing_type::ear:
    case thing_type::tubby: return &fx.m_blood_explosion;
    case thing_type::egg_sack:
    case thing_type::louse:
    case thing_type::eye: return &fx.m_cream_explosion;
    case thing_type::fatberg: return &fx.m_fatberg_explosion;
    default: return nullptr;
    }
}

// Must list the kinds explosion_template lists: one missing here falls to 0.0, and its explosion
// would play without sound.
float explosion_volume(thing_type _type) {
    switch (_type) {
    case thing_type::polyp:
    case thing_type::tick:
    case thing_type::egg_sack:
    case thing_type::louse:
    case thing_type::ear:
    case thing_type::eye:
    case thing_type::tubby: return 0.3f;
    case thing_type::fatberg: return 0.75f;
    default: return 0.0f;
    }
}

// The first active blood_direction on the thing or below it.
blood_direction* find_blood_direction(const engine::game_object& _go) {
    return _go.get_component_in_children<blood_direction>();
}

}  // namespace

vec3 normalise_or_zero(vec3 _v) {
    const float len = glm::length(_v);
    return len < 1e-5f ? vec3(0.0f) : _v / len;
}

vec3 keep_inside_wall(vec3 _inside, vec3 _p, float _clearance) {
    const vec3 d = _p - _inside;
    const float length = glm::length(d);
    if (length < 1e-4f) return _p;
    const vec3 dir = d / length;
    engine::raycast_hit hit;
    // The ray runs past the point by the clearance, so a wall just behind it counts too. With the
    // point 1.0 away, clearance 0.5 and a wall met head-on at 1.2, the ray of 1.5 hits and the
    // point comes back to 0.7.
    if (!engine::physics::raycast(_inside, dir, hit, length + _clearance, 1u << help_lib::c_physics_layer_colon))
        return _p;
    // Clear of the wall's face by `_clearance`, on the side `_inside` is.
    return hit.point + hit.normal * _clearance;
}

engine::bounds renderer_world_bounds(const engine::renderer* _renderer) {
    engine::bounds b;
    if (!_renderer) return b;
    const engine::transform& t = _renderer->get_transform();
    const auto* mr = dynamic_cast<const engine::mesh_renderer*>(_renderer);
    if (!mr || !mr->m_mesh) {
        b.min = b.max = t.position();
        return b;
    }
    mr->m_mesh->bring_up_to_date();
    const engine::bounds& lb = mr->m_mesh->local_bounds;
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick min or max per axis, covering all eight corners. Under
        // rotation any of them can be a world extreme, so transforming only min and max could give
        // a wrong box.
        const vec3 corner((i & 1) ? lb.max.x : lb.min.x, (i & 2) ? lb.max.y : lb.min.y, (i & 4) ? lb.max.z : lb.min.z);
        const vec3 w = t.transform_point(corner);
        if (first) b.min = b.max = w;
        b.min = glm::min(b.min, w);
        b.max = glm::max(b.max, w);
        first = false;
    }
    return b;
}

// ---- creation and start -------------------------------------------------------------------
// Everything a thing prepares is made again when the scene loads again, so none of it is saved
// in dumps.

void thing::awake() {
    m_thing_type = help_lib::get_thing_type_from_string(object().name());
    m_collider = object().get_components_in_children<engine::collider>(true);
    m_obstruction_gos.clear();
    const int layer = help_lib::get_correct_physics_layer(m_thing_type);
    for (engine::collider* c : m_collider) {
        m_obstruction_gos.push_back(&c->object());
        c->object().set_layer(layer);
    }
    m_rigidbody = object().get_component<engine::rigidbody>();
    m_renderer = object().get_component_in_children<engine::renderer>(true);
    m_ctransform = &get_transform();
    m_is_plucked = help_lib::can_start_plucked(m_thing_type);
    if (m_rigidbody) m_rigidbody->set_kinematic(!m_is_plucked);
    m_is_flushing = false;
    // All three begin at the creation point. The rest and release points move on later, while the
    // awake position and rotation keep the place on_dynamic_update returns a lost body to.
    m_start_position = m_release_position = m_awake_position = m_ctransform->position();
    m_awake_rotation = m_ctransform->rotation();
}

void thing::start() {
    if (m_thing_type != thing_type::colon && m_thing_type != thing_type::chewing_gum) register_ailment(object());
    if (help_lib::can_make_blood_fountain(m_thing_type)) prepare_blood_fountain();
    if (help_lib::can_gib(m_thing_type)) prepare_gibs();
    if (help_lib::can_make_death_explosion(m_thing_type)) prepare_death_explosion();
    // Bodies that begin dynamic need their settling clock started here; left at 0, a thing created
    // 10 s into the game would count as 10 s loose and freeze on its first step.
    if (m_rigidbody && !m_rigidbody->is_kinematic()) m_dynamic_start_time = engine::clock::time();
    if (help_lib::can_splat(m_thing_type)) prepare_splats();
    blood_direction* bd = find_blood_direction(object());
    // Without a blood_direction the thing's own up serves. start_pluck takes a zero vector to mean
    // that start has not run.
    m_pluck_vector = bd ? bd->get_transform().up() : m_ctransform->up();
}

void thing::prepare_blood_fountain() {
    particle_fx* fx = help_lib::get_particles();
    if (!fx || !fx->m_blood_fountain) return;
    blood_direction* bd = find_blood_direction(object());
    const engine::transform& anchor = bd ? bd->get_transform() : *m_ctransform;
    const vec3 p = anchor.position();
    engine::game_object* clone =
        engine::instantiate(*fx->m_blood_fountain, p, engine::math::look_rotation(anchor.up()));
    if (!clone) return;
    clone->set_saved(false);
    m_blood_fountain = clone->get_component<blood_fountain>();
    if (m_blood_fountain) m_blood_fountain->m_start_position = p;
    clone->set_active(false);
}

void thing::prepare_gibs() {
    gameplay_gameobjects* table = help_lib::get_gameplay_gameobjects();
    if (!table) return;
    const vec3 centre = renderer_world_bounds(m_renderer).center();
    m_gibs.clear();
    for (const gib_entry& e : gib_list(m_thing_type, *table)) {
        if (!*e.templ) continue;
        engine::game_object* clone = engine::instantiate(**e.templ, centre, m_ctransform->local_rotation());
        if (!clone) continue;
        clone->set_saved(false);
        // This stores null when the clone has no thing component; gib_and_explode skips such
        // entries.
        m_gibs.push_back(clone->get_component<thing>());
        // Relative to the thing's local x scale: a thing at 2.0 with a range of 0.3 to 0.5 gets
        // gibs of 0.6 to 1.0.
        const float s = m_ctransform->local_scale().x * engine::random::range(e.scale_min, e.scale_max);
        clone->get_transform().set_local_scale(vec3(s));
        clone->set_active(false);
    }
}

void thing::prepare_death_explosion() {
    particle_fx* fx = help_lib::get_particles();
    if (!fx) return;
    const auto* templ = explosion_template(m_thing_type, *fx);
    if (!templ || !*templ) return;
    const vec3 centre = renderer_world_bounds(m_renderer).center();
    m_death_explosion = engine::instantiate(**templ, centre, engine::math::identity());
    if (!m_death_explosion) return;
    m_death_explosion->set_saved(false);
    m_death_explosion->set_active(false);
}

void thing::prepare_splats() {
    gameplay_gameobjects* table = help_lib::get_gameplay_gameobjects();
    if (!table) return;
    const auto& templates = help_lib::get_splat_type(m_thing_type);
    std::vector<engine::game_object*> list;
    for (splat_origin* o : object().get_components_in_children<splat_origin>())
        scatter_splats(o->get_transform().position(), o->get_transform().up(), templates, list);
    m_splats = std::move(list);
}

void thing::scatter_splats(vec3 _origin, vec3 _direction,
                           const std::array<std::shared_ptr<engine::prefab>, 3>& _templates,
                           std::vector<engine::game_object*>& _list) {
    constexpr uint32_t c_colon_mask = 1u << help_lib::c_physics_layer_colon;
    for (int i = 0; i < c_splat_rays; ++i) {
        const vec3 r = engine::random::on_unit_sphere();
        const float k = engine::random::range(2.0f, 3.0f);
        engine::raycast_hit hit;
        // The random part is two to three times a unit vector, so it outweighs a unit _direction:
        // rays lean that way but can go any way. Straight against it with k = 2 the sum is 1 - 2 =
        // -1, still backwards. A ray that misses the wall leaves no splat, so an origin may yield
        // fewer than 48.
        if (!engine::physics::raycast(_origin, _direction + r * k, hit, c_splat_range, c_colon_mask)) continue;
        const auto& templ = _templates[size_t(engine::random::range(0, int(_templates.size())))];
        if (!templ) continue;
        const engine::quat look = engine::math::look_rotation(hit.normal);
        const engine::quat turn = engine::math::angle_axis(engine::random::range(0.0f, 360.0f), vec3(0, 0, 1));
        // The turn applies first, about the decal's own z axis, which look then lays along the
        // wall normal, so the splat spins in the plane of the wall. The 0.045 offset keeps the two
        // surfaces from coinciding.
        engine::game_object* clone = engine::instantiate(*templ, hit.point + hit.normal * 0.045f, look * turn);
        if (!clone) continue;
        clone->set_saved(false);
        clone->get_transform().set_local_scale(vec3(engine::random::range(1.0f, 1.75f)));
        // Must be set before splat::start uses it for tint and delay; a hit 3.25 away gives 3.25 /
        // 6.5 = 0.5.
        if (splat* s = clone->get_component<splat>()) s->m_distance_weight = hit.distance / c_splat_range;
        _list.push_back(clone);
    }
}

// ---- grabbing ---------------------------------------------------------------------------------

void thing::attach_to_grabber(engine::transform* _new_parent) {
    m_is_grabbed = true;
    if (m_rigidbody) m_rigidbody->set_kinematic(true);
    m_ctransform->set_parent(_new_parent, true);
}

void thing::release_from_grabber() {
    m_ctransform->set_parent(nullptr, true);
    m_is_grabbed = false;
    if (m_rigidbody) m_rigidbody->set_kinematic(false);
    m_dynamic_start_time = engine::clock::time();
    if (gameplay_physics_materials* pm = gameplay_physics_materials::s_instance) apply_physics_material(pm->m_debris);
    // Reference point for the distance check in on_dynamic_update. m_start_position keeps its old
    // value until the body has been loose for a second.
    m_release_position = m_rigidbody ? m_rigidbody->position() : m_ctransform->position();
}

void thing::apply_physics_material(const std::shared_ptr<engine::physics_material>& _material) {
    for (engine::collider* c : m_collider) c->set_material(_material);
}

// ---- coming loose ---------------------------------------------------------------------------

void thing::keep_inside_the_wall(vec3 _inside) {
    if (!m_rigidbody) return;
    // The wall's collider keeps its resting shape; a pull's stretch is only drawn. A pull along
    // or out of the wall takes what it holds past the collider, and a thing sunk into the wall
    // has its middle (where its gibs start) behind it. Moved back inside, whatever comes loose
    // lands in the tube instead of falling away outside it.
    const vec3 position = m_rigidbody->position();
    vec3 centre = position;
    float clearance = 0.1f;
    if (m_renderer) {
        const engine::bounds b = renderer_world_bounds(m_renderer);
        // The box is measured from the transform but the body is what moves, so the centre's
        // offset is carried over to the body's position. Clearance is half the box diagonal, at
        // least 0.1: a box of 0.6 by 0.8 by 0 gives 0.5.
        centre = position + (b.center() - m_ctransform->position());
        clearance = std::max(glm::length(b.size()) * 0.5f, clearance);
    }
    const vec3 safe = keep_inside_wall(_inside, centre, clearance);
    // The body shifts by the centre's correction rather than moving to the corrected centre, so
    // the offset between pivot and middle survives.
    if (safe != centre) m_rigidbody->set_position(position + (safe - centre));
}

void thing::start_pluck(vec3 _grab_vector, float _spread_mult, float _force_mult) {
    m_is_plucked = true;
    if (m_rigidbody) m_rigidbody->set_kinematic(false);
    // A thing that has not started has no way in of its own: its thing placed it (gibs).
    if (m_pluck_vector != vec3(0.0f)) keep_inside_the_wall(m_start_position + m_pluck_vector * c_inside_reach);
    m_dynamic_start_time = engine::clock::time();
    for (engine::game_object* go : m_obstruction_gos) go->set_layer(help_lib::c_physics_layer_default);
    enable_blood_fountain();
    const vec3 d = normalise_or_zero(_grab_vector + m_pluck_vector);
    const vec3 r = engine::random::on_unit_sphere();
    // A spread of 0 throws straight along d; at 1 the random vector weighs as much as d and can
    // turn the throw by up to 90 degrees. Normalising again keeps the speed change at _force_mult
    // whatever the spread, unless the two cancel and the push is zero.
    const vec3 u = normalise_or_zero(r * _spread_mult + d);
    if (m_rigidbody) {
        m_rigidbody->add_force(u * _force_mult, engine::force_mode::velocity_change);
        m_rigidbody->add_torque(engine::random::on_unit_sphere() * 8.0f, engine::force_mode::velocity_change);
    }
    if (gameplay_physics_materials* pm = gameplay_physics_materials::s_instance) apply_physics_material(pm->m_debris);
}

void thing::on_dynamic_update() {
    if (!m_rigidbody) return;
    const float now = engine::clock::time();
    const float t = now - m_dynamic_start_time;
    // Every release gets at least one second of free motion.
    if (t < 1.0f) return;
    // Freezes a resting body from 1 s on, and after 2 s even a moving one, so nothing rolls on for
    // long. Once kinematic, the fixed_update of grabbable and polyp stops calling this method.
    if (t > 2.0f || m_rigidbody->is_resting(0.01f, 0.01f)) m_rigidbody->set_kinematic(true);
    // Taken on each step from 1 s on, so a body frozen just above rides the wall from where it
    // stopped instead of jumping back to its old rest point.
    m_start_position = m_rigidbody->position();
    // Checked only on the step that freezes the body. The reset makes the creation point the new
    // release point and restarts the clock, so the body gets another free second before it is
    // judged again.
    if (m_rigidbody->is_kinematic() && help_lib::can_start_plucked(m_thing_type) &&
        glm::length(m_rigidbody->position() - m_release_position) >= c_collision_error_distance) {
        // It fell somewhere it should not be (through the wall): back to where it was created.
        m_release_position = m_awake_position;
        m_rigidbody->set_position(m_awake_position);
        m_rigidbody->set_rotation(m_awake_rotation);
        m_dynamic_start_time = now;
        m_rigidbody->set_kinematic(false);
        on_collision_error_reset();
    }
}

// ---- flushing ---------------------------------------------------------------------------------

void thing::start_flush() {
    m_is_flushing = true;
    // The subclasses' dispatch reaches on_flush_update only for a dynamic body, so a fixed thing
    // left kinematic would stay on the wall.
    if (m_rigidbody) m_rigidbody->set_kinematic(false);
    if (gameplay_physics_materials* pm = gameplay_physics_materials::s_instance) apply_physics_material(pm->m_flush);
}

void thing::on_flush_completion() { object().set_active(false); }

void thing::on_flush_update() {
    if (!m_rigidbody) return;
    const vec3 p = m_rigidbody->position();
    const engine::transform* wp = help_lib::find_nearest_waypoint(p);
    const vec3 f = wp ? wp->forward() : vec3(0.0f);
    const vec3 r = engine::random::on_unit_sphere();
    const vec3 v = m_rigidbody->velocity();
    // At mass 1 the impulse cancels the current velocity and leaves 1.333 against the waypoint's
    // forward plus a random wobble of up to 0.667, so speed does not build up over the steps. With
    // no waypoint only the wobble remains.
    m_rigidbody->add_force((r * 0.5f - f) * 1.333f - v, engine::force_mode::impulse);
    m_flush_timer -= engine::clock::delta_time();
    // The timer starts at 0, so the first flushing step sets the water at once, and later ones
    // about once a second.
    if (m_flush_timer <= 0.0f) {
        m_flush_timer = 1.0f;
        if (colon* c = colon::s_instance) c->set_vertex_water(p, 1.5f);
    }
    gameplay_camera* cam = help_lib::get_gameplay_camera();
    if (!cam) return;
    const engine::transform& ct = cam->get_transform();
    const vec3 d = p - ct.position();
    const float d2 = glm::dot(d, d);
    // Squared distances: 20.25 is 4.5 squared and 196 is 14 squared. Within 4.5 units the thing
    // stays, beyond 14 it goes in any direction, and between them it goes only when behind the
    // camera: 5 units straight ahead stays, 5 straight behind goes.
    if (d2 > 20.25f && (d2 > 196.0f || glm::dot(normalise_or_zero(d), ct.forward()) < -0.1f)) on_flush_completion();
}

// ---- riding the wall --------------------------------------------------------------------------

void thing::move_with_colon() {
    if (!m_rigidbody) return;
    const colon* c = colon::s_instance;
    if (!c) {
        m_rigidbody->set_position(m_start_position);
        return;
    }
    // Weight and displacement both start from the rest point, not from the body's current
    // position, so the ride does not add up over the steps.
    const float w = wall_grab_weight(m_start_position, c->m_grab_anchor);
    m_rigidbody->set_position(wall_displace(m_start_position, w, c->current_wall_motion()));
}

bool thing::do_damage() {
    m_hp -= engine::clock::delta_time();
    // m_hp is not clamped at zero, so once it is used up later calls return true as well until the
    // health is raised; callers must allow for repeats.
    return m_hp <= 0.0f;
}

// ---- destruction --------------------------------------------------------------------------------

void thing::gib_and_explode(vec3 _position) {
    const float force = m_thing_type == thing_type::louse ? 6.0f : m_thing_type == thing_type::eye ? 5.0f : 4.0f;
    for (thing* gib : m_gibs) {
        if (!gib) continue;
        gib->object().set_active(true);
        // A gib that has not started has a zero pluck vector, so start_pluck skips its own wall
        // check. The rest point and pluck vector of the bursting thing stand in here, and that
        // vector also steers the throw below.
        gib->keep_inside_the_wall(m_start_position + m_pluck_vector * c_inside_reach);
        const vec3 d = normalise_or_zero(m_pluck_vector + engine::random::on_unit_sphere());
        gib->start_pluck(d, 1.0f, force);
    }
    enable_blood_fountain();
    enable_blood_explosion(_position);
    enable_splats();
    on_explode();
    object().set_active(false);
}

void thing::enable_blood_fountain() {
    if (!m_blood_fountain) return;
    // It wakes where the wall is now (a pull that tore this thing out has stretched it), so its
    // body starts there: woken on the resting wall, its first ride out to the stretched one
    // would be a sweep through the wound, and through what was just torn out of it.
    m_blood_fountain->move_with_colon();
    m_blood_fountain->object().set_active(true);
}

void thing::enable_blood_explosion(vec3 _position) {
    if (!m_death_explosion) return;
    // Placed before activation, so nothing of it plays at the centre where it was cloned.
    m_death_explosion->get_transform().set_position(_position);
    m_death_explosion->set_active(true);
    if (auto* ps = m_death_explosion->get_component_in_children<engine::particle_system>())
        ps->emit(engine::random::range(60, 90));
    if (auto* audio = m_death_explosion->get_component_in_children<engine::audio_source>())
        audio->set_volume(explosion_volume(m_thing_type) * help_lib::get_sound_volume());
}

void thing::enable_splats() {
    for (engine::game_object* s : m_splats)
        if (s) s->set_active(true);
}

}  // namespace game
