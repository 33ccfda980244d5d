#include "monster/funny_wound_display.h"

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "monster/funny_5_3.h"

namespace game {

namespace {
engine::component_registrar<funny_wound_display> s_reg{"funny_wound_display", 10};

const engine::color c_raw{1.0f, 0.22f, 0.2f, 1.0f};

engine::color tint(float _wear, float _amount) {
    const float k = std::clamp(_wear, 0.0f, 1.0f) * _amount;
    return engine::color(1.0f + (c_raw.r - 1.0f) * k, 1.0f + (c_raw.g - 1.0f) * k, 1.0f + (c_raw.b - 1.0f) * k, 1.0f);
}

engine::transform* child(engine::game_object& _root, std::string_view _path) {
    return _root.get_transform().find(_path);
}

engine::mesh_renderer* renderer_at(engine::game_object& _root, std::string_view _path) {
    engine::transform* t = child(_root, _path);
    return t ? t->object().get_component<engine::mesh_renderer>() : nullptr;
}
}  // namespace

float funny_wound_display::wear(float _hp) { return std::clamp(1.0f - _hp / funny_5_3::c_hp_max, 0.0f, 1.0f); }

void funny_wound_display::start() {
    m_funny = object().get_component<funny_5_3>();
    m_head = renderer_at(object(), "model");
    m_jaw = renderer_at(object(), "model/jaw/mesh");
    m_left_eye = child(object(), "model/left_eye_jnt/eye");
    m_right_eye = child(object(), "model/right_eye_jnt/eye");
}

void funny_wound_display::late_update() {
    if (!m_funny) return;
    const float now = engine::clock::time();
    const bool hurting = m_funny->m_no_pain_time < 0.15f;
    auto show_eye = [&](engine::transform* _eye, float _hp) {
        if (!_eye) return;
        const float w = wear(_hp);
        // The eye being drilled bulges and quivers; a worn one stays swollen.
        const float throb = hurting && w > 0.0f ? 0.08f * std::sin(now * 45.0f) : 0.0f;
        // On the joint, which no clip keys, so the swelling never compounds.
        if (engine::transform* joint = _eye->parent()) joint->set_local_scale(engine::vec3(1.0f + 0.35f * w + throb));
        if (auto* r = _eye->object().get_component<engine::mesh_renderer>()) r->get_material()->set_main_color(tint(w, 1.0f));
    };
    show_eye(m_left_eye, m_funny->m_left_eye_hp);
    show_eye(m_right_eye, m_funny->m_right_eye_hp);
    // The face: raw as its own seconds run out; with only the kill left, a heartbeat that
    // quickens as the last seconds go.
    float face = wear(m_funny->m_hp) * 0.75f;
    if (m_funny->m_state == 6) {
        const float last = wear(m_funny->m_final_hp);
        const float beat = 0.5f + 0.5f * std::sin(now * (4.0f + 14.0f * last));
        face = std::min(1.0f, 0.75f + 0.25f * beat);
    }
    for (engine::mesh_renderer* r : {m_head, m_jaw})
        if (r) r->get_material()->set_main_color(tint(face, 1.0f));
}

}  // namespace game
