/*
 * Copies the live game state into plain views that the drivers decide from. read_stage() starts
 * from the level controller and adds the probe, the active ailments, the route and the exits; the
 * other functions read the loaded scenes, the saved progress and the main menu. A view whose main
 * object is absent comes back with m_present false and its defaults, so callers test that first.
 * Views keep raw pointers to scene objects without owning them, so they must not outlive those
 * objects.
 */
#include "autoplay/perception.h"

#include <algorithm>

#include "core/help_lib_constants.h"
#include "core/help_lib_rules.h"
#include "engine/physics.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "flow/level_controller.h"
#include "flow/level_transition_trigger.h"
#include "menus/main_menu_controller.h"
#include "menus/new_game_ui.h"
#include "menus/pause_ui.h"
#include "persistence/help_lib_level.h"
#include "persistence/persistent_data.h"
#include "probe/gameplay_camera.h"
#include "probe/rotation_waypoint_manager.h"
#include "publishing/next_level_plane.h"
#include "things/thing.h"

namespace game::autoplay {

using engine::vec3;

namespace {

constexpr float c_look_reach = 6.0f;

probe_view read_probe() {
    probe_view p;
    gameplay_camera* cam = gameplay_camera::get();
    if (!cam || !cam->m_ctransform) return p;
    p.m_present = true;
    const engine::ray r = cam->get_ray_from_cam_centre();
    // The position is the ray's origin, so aiming and the hit test below start from the same
    // point.
    p.m_position = r.origin;
    p.m_forward = glm::normalize(r.direction);
    p.m_orientation = cam->m_ctransform->rotation();
    p.m_movement = cam->m_movement;
    p.m_rotation = cam->m_rotation;
    p.m_start_rotation = cam->m_start_rotation;
    p.m_look_speed = cam->roatSpeed;
    engine::raycast_hit hit;
    if (engine::physics::raycast(r, hit, c_look_reach, uint32_t(help_lib::c_scan_mask))) {
        p.m_ray_hit = true;
        p.m_ray_distance = hit.distance;
        // m_ray_hit can be true with m_ray_thing null, when what was hit has no thing on it or
        // above it.
        if (hit.hit_collider) p.m_ray_thing = hit.hit_collider->object().get_component_in_parent<thing>();
    }
    return p;
}

}  // namespace

stage_view read_stage() {
    stage_view v;
    level_controller* lc = level_controller::get();
    // Nothing else is read without a controller, so the exits, panel and pause flag also keep
    // their defaults.
    if (!lc) return v;
    v.m_present = true;
    v.m_game_state = lc->m_game_state;
    v.m_weapon = lc->m_current_weapon;
    v.m_switching = lc->m_switching_weapons;
    v.m_removed = lc->count_removed_ailments();
    v.m_total = lc->count_total_ailments();
    v.m_probe = read_probe();
    for (engine::game_object* go : lc->m_ailments) {
        // Skipped entries make m_things shorter than the controller's list, so positions in the
        // two need not match.
        if (!go || !go->active_in_hierarchy()) continue;
        thing_view t;
        t.m_object = go;
        t.m_thing = go->get_component<thing>();
        // A thing on the entry itself wins over one on its children.
        if (!t.m_thing) t.m_thing = go->get_component_in_children<thing>();
        if (t.m_thing) {
            t.m_kind = t.m_thing->m_thing_type;
            t.m_loose = t.m_thing->m_is_plucked;
            t.m_flushing = t.m_thing->m_is_flushing;
            t.m_grabbed = t.m_thing->m_is_grabbed;
            const engine::bounds b = renderer_world_bounds(t.m_thing->m_renderer);
            t.m_position = t.m_thing->m_renderer ? b.center() : go->get_transform().position();
            // A box of 0.6 by 0.8 by 0 has a diagonal of 1 and gives 0.5. The clamp keeps very
            // small and very large boxes between 0.05 and 2; without a renderer the size is 0.3.
            t.m_size = t.m_thing->m_renderer ? std::clamp(glm::length(b.size()) * 0.5f, 0.05f, 2.0f) : 0.3f;
        } else {
            // The entry is still listed, with kind none, no flags set and the default size.
            t.m_position = go->get_transform().position();
        }
        v.m_things.push_back(t);
    }
    if (rotation_waypoint_manager* wm = rotation_waypoint_manager::get())
        for (const engine::transform* w : wm->m_rotation_waypoints)
            if (w) v.m_route.push_back(w->position());
    for (level_transition_trigger* t : engine::find_objects_of_type<level_transition_trigger>())
        v.m_exits.push_back(t->get_transform().position());
    v.m_next_level_panel = engine::find_object_of_type<publishing::NextLevelPlane>() != nullptr;
    if (pause_ui* p = pause_ui::get()) v.m_pause_open = p->object().active_in_hierarchy();
    return v;
}

std::string scene_names(const engine::runtime& _rt) {
    std::string s;
    for (int i = 0; i < _rt.scene_count(); ++i) {
        // No "+" before the first name: scenes A and B give "A+B", and no scenes give an empty
        // string.
        if (i) s += "+";
        s += _rt.get_scene_at(i).name();
    }
    return s;
}

int32_t progress_step() {
    const persistent_data* pd = persistent_data::get();
    return pd ? pd->m_seq : -1;
}

// Answers true unless the record holds a 0 for this kind: missing progress, a negative kind or one
// past the table's end all count as scanned. The range tests must stay ahead of the lookup they
// guard.
bool kind_scanned(thing_type _kind) {
    const persistent_data* pd = persistent_data::get();
    const int32_t k = int32_t(_kind);
    return !pd || k < 0 || size_t(k) >= pd->m_sa.size() || pd->m_sa[size_t(k)] != 0;
}

std::string step_stage_scene() {
    if (!persistent_data::get()) return {};
    const std::vector<std::string>& row = help_lib::get_level_sequence();
    // Only a row of three that starts with the base scene names a stage, in its middle entry;
    // other rows give an empty string.
    return row.size() == 3 && row[0] == "level_base_scene" ? row[1] : std::string();
}

menu_view read_main_menu() {
    menu_view m;
    main_menu_controller* mc = engine::find_object_of_type<main_menu_controller>();
    if (!mc) return m;
    m.m_present = true;
    m.m_state = mc->m_menu_state;
    m.m_item = mc->m_mm_pickwalk.m_index;
    // Without the question's object m_answer stays 0, which is also a possible index, so 0 alone
    // does not prove that the question is open.
    if (new_game_ui* q = new_game_ui::get()) m.m_answer = q->m_pickwalker.m_index;
    return m;
}

}  // namespace game::autoplay
