/*
 * Sways a door about its start position and, once triggered, turns its leaf open in time with the
 * sound. awake() finds the parts, start() resets the leaf to closed, fixed_update() moves the
 * body, and on_triggered() stamps the start time and raises the flag that update() works on until
 * the swing ends.
 */
#include "things/door.h"

#include <cmath>

#include "core/help_lib.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "persistence/help_lib_options.h"

namespace game {

static engine::component_registrar<door> s_door_reg{"door", 0, [](engine::fields<door>& f) {
    f.field("m_door_tr", &door::m_door_tr);
    f.field("m_audio", &door::m_audio);
    f.field("m_clip_length", &door::m_clip_length);
    f.field("m_start_time", &door::m_start_time);
    f.field("m_animate_door", &door::m_animate_door);
}};

void door::awake() {
    thing::awake();
    m_audio = object().get_component<engine::audio_source>();
    m_door_tr = get_transform().find("door_loc");
    if (!m_audio) engine::log_error("door \"" + object().path() + "\": no audio source with its creak; it opens in an instant");
    if (!m_door_tr) engine::log_error("door \"" + object().path() + "\": no leaf \"door_loc\" to swing");
}

void door::start() {
    thing::start();
    m_animate_door = false;
    m_clip_length = m_audio && m_audio->clip() ? m_audio->clip()->length() : 0.0f;
    if (m_door_tr) m_door_tr->set_local_rotation(engine::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void door::fixed_update() {
    if (!m_rigidbody) return;
    const float t = engine::clock::time() * help_lib::c_colon_pulsate_speed;
    const float m = help_lib::c_colon_pulsate_mult;
    const engine::vec3 p0 = m_start_position;
    // The offsets are added to the fixed start position, not the current one, so the sway cannot
    // build up drift. Each axis takes its phase from a start coordinate, so doors at different
    // places move out of step.
    m_rigidbody->set_position({p0.x + std::sin(p0.x + 1.5f * t) * 0.035f * m, p0.y + std::sin(p0.z + 1.75f * t) * 0.025f * m,
                               p0.z + std::sin(p0.y + 1.25f * t) * 0.025f * m});
}

void door::on_triggered() {
    if (m_audio) {
        m_audio->set_volume(help_lib::get_sound_volume());
        m_audio->play();
    }
    // Triggering again restarts the swing from closed, as update() measures from this time.
    m_start_time = engine::clock::time();
    m_animate_door = true;
}

void door::update() {
    if (!m_animate_door) return;
    // A door without a creak has nothing to time its swing by: it is open at once.
    const float p = m_clip_length > 0.0f ? engine::math::clamp01((engine::clock::time() - m_start_time) / m_clip_length) : 1.0f;
    // p is already clamped, so the unclamped and the clamped blend agree.
    const engine::quat closed(1.0f, 0.0f, 0.0f, 0.0f);
    const engine::quat open = engine::math::euler(engine::vec3(0.0f, c_open_angle, 0.0f));
    // With a 2 s clip, 1 s after the trigger gives p = 0.5 and a leaf at -67.5 degrees.
    if (m_door_tr) m_door_tr->set_local_rotation(engine::math::nlerp(closed, open, p));
    if (engine::math::approximately(p, 1.0f)) {
        // The collider is the leaf's, on "door_loc", so it swung open with it.
        object().set_layer(help_lib::c_physics_layer_default);
        for (engine::game_object* go : m_obstruction_gos) go->set_layer(help_lib::c_physics_layer_default);
        // Null for an empty list or a first collider that is not a box, and then the size is left
        // alone.
        auto* box = m_collider.empty() ? nullptr : dynamic_cast<engine::box_collider*>(m_collider.front());
        if (box) box->set_size({1.0f, 1.0f, 0.1f});
        // Makes the layer and collider changes a single step at the end of each swing.
        m_animate_door = false;
    }
}

}  // namespace game
