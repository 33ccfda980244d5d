/*
 * Keeps the scan models in slots numbered by kind and animates the chosen one. start fills the
 * slots and switches this object off; prepare_scan_result then picks a kind and notes the time,
 * and update works out the size from the time passed since. on_disable hides the models again.
 */
#include "flow/scan_result_controller.h"

#include <algorithm>

#include "core/help_lib_lookup.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "flow/scan_result.h"

namespace game {

namespace math = engine::math;

namespace {
engine::component_registrar<scan_result_controller> s_reg{"scan_result_controller", 0};
}

void scan_result_controller::awake() {
    generic_singleton::awake();
    m_camera = object().get_component_in_children<engine::camera>(true);
}

void scan_result_controller::start() {
    const std::vector<scan_result*> found = help_lib::find_objects<scan_result>();
    // There are as many slots as models found, so kinds 0, 1 and 3 leave slot 2 null and the model
    // of kind 3 without a slot. Later loops therefore test each slot for null.
    m_scan_results.assign(found.size(), nullptr);
    for (scan_result* r : found) {
        const int32_t k = to_index(r->m_thing_type);
        // One model per kind 0..count-1 is the scene's promise; anything else is reported.
        if (k < 0 || size_t(k) >= m_scan_results.size() || m_scan_results[size_t(k)]) {
            engine::log_error("scan_result_scene: model \"" + r->object().name() + "\" has no slot of its own");
            continue;
        }
        m_scan_results[size_t(k)] = r;
    }
    object().set_active(false);
}

void scan_result_controller::prepare_scan_result(int32_t _kind) {
    m_active_index = _kind;
    for (size_t i = 0; i < m_scan_results.size(); ++i)
        if (scan_result* r = m_scan_results[i]) {
            r->m_go->set_active(int32_t(i) == _kind);
            // Zero size keeps a model that was shown before from appearing at its old size until
            // the next update.
            r->m_tr->set_local_scale(engine::vec3(0.0f));
        }
    m_scale_start_time = engine::clock::time();
}

// Null for an index outside the slots as well as for a slot that was never filled.
scan_result* scan_result_controller::active_result() const {
    if (m_active_index < 0 || size_t(m_active_index) >= m_scan_results.size()) return nullptr;
    return m_scan_results[size_t(m_active_index)];
}

void scan_result_controller::update() {
    // The interface's target is remade when the window size changes; draw into the current one.
    if (m_camera)
        if (engine::camera* ui_cam = help_lib::find_component<engine::camera>("/2d_camera"))
            if (m_camera->target_texture() != ui_cam->target_texture()) m_camera->set_target_texture(ui_cam->target_texture());
    scan_result* r = active_result();
    if (!r) return;
    // 0.1 s after the request t is 0.25, a quarter of the full scale; from 0.4 s on it stays 1.
    const float t = math::clamp01((engine::clock::time() - m_scale_start_time) / c_grow_time);
    r->m_tr->set_local_scale(math::lerp(engine::vec3(0.0f), r->m_starting_scale, t));
    // Scaled by the frame time so the speed does not depend on the frame rate: a frame of 0.02 s
    // turns it 0.64 degrees.
    r->m_tr->rotate({0.0f, c_turn_degrees_per_second * engine::clock::delta_time(), 0.0f}, true);
}

// The models are found by type and not as children, so each is switched off by itself.
void scan_result_controller::on_disable() {
    for (scan_result* r : m_scan_results)
        if (r) r->m_go->set_active(false);
}

}  // namespace game
