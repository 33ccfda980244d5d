/*
 * Plays a wall stain's appearance: start dims the colour, blacks it out and deactivates the
 * object, and once it is activated again fixed_update counts m_timer down through a delay, a hold
 * and a fade. m_distance_weight must be set before start, which derives colour and delay from it.
 */
#include "things/splat.h"

#include "colon/colon.h"
#include "core/help_lib.h"
#include "persistence/help_lib_options.h"
#include "engine/clock.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace game {

namespace {
engine::component_registrar<splat> s_reg{"splat", 0, [](engine::fields<splat>& f) {
    f.field("m_start_col", &splat::m_start_col);
}};
const engine::color c_hidden{0.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

void splat::awake() {
    m_tr = &get_transform();
    m_start_position = m_tr->position();
}

void splat::start() {
    if (auto* r = object().get_component<engine::renderer>()) m_material_copy = r->get_material();
    const float k = 1.0f - m_distance_weight;
    // A weight of 0.5 turns the default red of 0.5 into 0.25 and makes the wait 0.25 s; at weight
    // 1 the colour is black.
    m_start_col = engine::color(m_start_col.r * k, m_start_col.g * k, m_start_col.b * k, m_start_col.a);
    if (m_material_copy) m_material_copy->set_color(help_lib::s_shader_color_prop, c_hidden);
    m_t = 1.0f;
    m_timer = m_distance_weight * 0.5f;
    object().set_active(false);
}

void splat::fixed_update() {
    move_with_colon();
    m_timer -= engine::clock::delta_time();
    if (m_state == 0) {
        if (m_timer < 0.0f) {
            if (m_material_copy) m_material_copy->set_color(help_lib::s_shader_color_prop, m_start_col);
            m_timer = engine::random::range(3.0f, 9.0f);
            m_state = 1;
        }
    } else if (m_timer < 0.0f) {
        m_timer = 1.0f;
        m_t = std::max(m_t - 0.05f, 0.0f);
        if (m_material_copy)
            m_material_copy->set_color(help_lib::s_shader_color_prop,
                                       engine::lerp(c_hidden, m_start_col, engine::math::clamp01(m_t)));
        // Taking off 0.05 twenty times may leave a tiny rounding rest instead of an exact zero,
        // hence the tolerant comparison.
        if (engine::math::approximately(m_t, 0.0f)) object().set_active(false);
    }
}

void splat::move_with_colon() {
    const colon* c = colon::s_instance;
    if (!c) return;
    const float w = wall_grab_weight(m_start_position, c->m_grab_anchor);
    m_tr->set_local_position(wall_displace(m_start_position, w, c->current_wall_motion()));
}

}  // namespace game
