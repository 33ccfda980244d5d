/*
 * Plays the pursuer's scripted attack as a sequence of states advanced in fixed_update. Arrivals
 * at path points and the elapsed time of the roar clip move it on. States -1, 3 and 5 have no
 * case, so there it only turns; it leaves a waiting state when something outside writes m_state.
 * start looks up the positions, instancers and sounds by scene path, and the retreat lists are
 * used up as it moves, so the sequence runs once per start.
 */
#include "monster/funny_5_2.h"

#include "audio/audio_controller.h"
#include "core/help_lib_clips.h"
#include "engine/animation.h"
#include "engine/clock.h"
#include "engine/registry.h"
#include "things/instancer_base.h"

namespace game {

namespace {
engine::component_registrar<funny_5_2> s_reg{"funny_5_2", 0};

// Indices into help_lib::s_clown_clips.
constexpr int c_chase = 0, c_roar = 1, c_retreat = 2, c_chewing = 3;
}  // namespace

void funny_5_2::start() {
    thing::start();
    m_state = -1;
    m_position_0 = find_pos("/position_0");
    m_retreat_list_0 = find_positions(1, 5);
    m_retreat_list_1 = find_positions(6, 9);
    // Emptied first, so running start again does not add the same instancers twice.
    m_bite_instancer_0.clear();
    m_bite_instancer_1.clear();
    for (const char* p : {"/blood_bite_0", "/fang_bite_0"})
        if (instancer_base* i = find_inst(p)) m_bite_instancer_0.push_back(i);
    for (const char* p : {"/blood_bite_1", "/fang_bite_1", "/fang_bite_2"})
        if (instancer_base* i = find_inst(p)) m_bite_instancer_1.push_back(i);
    // A length of 0, as without an animation, suppresses the roar in state 1 and lets the bite
    // happen on its first step.
    m_bite_clip_length = m_anim ? m_anim->clip_length(help_lib::s_clown_clips[c_roar]) : 0.0f;
    m_roar1_sound = find_sound("/clown_roar_sound");
    m_runup_sound = find_sound("/runup_sniff_sound");
    m_first_bite_sound = find_sound("/clown_first_bite_sound");
    m_first_retreat_sound = find_sound("/clown_first_retreat_sound");
    m_chewing_sound = find_sound("/clown_chewing_sound");
}

bool funny_5_2::clip_playing(int _clip) const {
    return m_anim && m_anim->is_playing(help_lib::s_clown_clips[size_t(_clip)]);
}

void funny_5_2::cross_fade(int _clip, float _fade) {
    if (m_anim) m_anim->cross_fade(help_lib::s_clown_clips[size_t(_clip)], _fade);
}

void funny_5_2::fixed_update() {
    const float now = engine::clock::time();
    switch (m_state) {
        case 0:
            // The clip check also guards the sound: both start together, and neither is restarted
            // while the clip plays.
            if (!clip_playing(c_chase)) {
                if (m_anim) m_anim->play(help_lib::s_clown_clips[c_chase]);
                play_sound(m_runup_sound, 0.0f);
            }
            if (move_towards_position(m_position_0, 4.0f)) {
                m_state = 1;
                m_timer_start = now;
                m_wait_time = 5.0f;
                cross_fade(c_roar, engine::animation::c_default_fade_length);
                m_anim_start_time = now;
                stop_sound(m_runup_sound, 1.0f);
            }
            break;
        case 1: {
            const float e = now - m_anim_start_time;
            const bool roaring = m_roar1_sound && m_roar1_sound->m_is_playing;
            // For a 3 s clip the roar is due from 0.666 s and the bite below from 2.634 s. The
            // length check avoids dividing by zero.
            if (!roaring && m_bite_clip_length > 0.0f && e / m_bite_clip_length >= c_roar_at) play_sound(m_roar1_sound, 0.0f);
            if (e >= m_bite_clip_length - c_bite_before_end) {
                // The list can stay filled, because the change to state 2 below keeps this bite
                // from repeating.
                for (instancer_base* i : m_bite_instancer_0) i->show();
                play_sound(m_first_bite_sound, 0.0f);
                play_sound(m_first_retreat_sound, 0.125f);
                m_state = 2;
            }
            break;
        }
        case 2:
            if (!clip_playing(c_retreat)) cross_fade(c_retreat, engine::animation::c_default_fade_length);
            if (move_through_position_list(m_retreat_list_0, 3.0f)) {
                m_state = 3;
                cross_fade(c_chewing, engine::animation::c_default_fade_length);
                play_sound(m_chewing_sound, 0.125f);
            }
            break;
        case 4:
            if (!clip_playing(c_retreat)) cross_fade(c_retreat, 0.5f);
            // State 4 lasts for the whole retreat, so the list itself marks whether the bite is
            // still due: emptying it makes this block run once.
            if (!m_bite_instancer_1.empty()) {
                play_sound(m_first_retreat_sound, 0.0f);
                play_sound(m_first_bite_sound, 0.0f);
                stop_sound(m_chewing_sound, 0.125f);
                while (!m_bite_instancer_1.empty()) {
                    m_bite_instancer_1.back()->show();
                    m_bite_instancer_1.pop_back();
                }
            }
            if (move_through_position_list(m_retreat_list_1, 3.0f)) m_state = 5;
            break;
        default:
            break;
    }
    // Runs in each state, the waiting ones included, so the turn can finish after the movement has
    // stopped.
    rotate_to_match_reverse_wp_direction(4.0f);
}

}  // namespace game
