#pragma once
// funny_5_3: the final fight. The monster sits chewing with three weak zones, its left eye, its
// right eye and the rest of its face; each dies after c_hp_max seconds of drilling or burning,
// and destroying one heals the others. Every destroyed zone makes it spray cream, spit worms
// and retreat to its next waiting place; after the third, c_hp_max more seconds kill it: it
// spews blood and worms, the music fades out and its remains (m_end_gib) appear. Its mood
// switches between chewing (or crying), pain and roaring at the probe.
//
// Steps (m_state): 0 first waiting place, 1 first retreat, 2 second waiting place, 3 second
// retreat, 4 third waiting place, 5 third retreat, 6 last waiting place, 7 dying, 8 dead.
#include <array>
#include <vector>

#include "monster/funny_base.h"

namespace engine {
class audio_source;
class particle_system;
}  // namespace engine

namespace game {

class worm_instancer;

class funny_5_3 : public funny_base {
public:
    // ---- scene data
    engine::game_object* m_end_gib = nullptr;  // the remains revealed at death

    // ---- found when the scene starts
    std::array<std::vector<engine::vec3>, 4> m_retreat_lists;  // "/position_1..3", "4..8", "9..12", "13"; consumed
    worm_instancer* m_worm_instancer = nullptr;                // "/mouth_worm_instancer"
    engine::particle_system* m_cream_spray_particle = nullptr; // on "/cream_spray"
    engine::audio_source* m_cream_spray_audio = nullptr;
    engine::transform* m_left_eye_tr = nullptr;                // "left_eye_jnt"
    engine::transform* m_right_eye_tr = nullptr;               // "right_eye_jnt"
    engine::particle_system* m_left_eye_blood_particle = nullptr;   // on "/left_eye_blood"
    engine::audio_source* m_left_eye_blood_audio = nullptr;
    engine::particle_system* m_right_eye_blood_particle = nullptr;  // on "/right_eye_blood"
    engine::audio_source* m_right_eye_blood_audio = nullptr;
    engine::particle_system* m_dissolve_blood_particle = nullptr;   // "/dissolve_blood"
    std::array<worm_instancer*, 5> m_death_worms{};            // "/death_worm_instancer_0" .. "_4"
    audio_controller* m_chewing_sound = nullptr;               // "/clown_chewing_sound"
    audio_controller* m_roar2_sound = nullptr;                 // "/clown_roar2_sound"
    audio_controller* m_pain_sound = nullptr;                  // "/clown_pain_sound"
    audio_controller* m_first_retreat_sound = nullptr;         // "/clown_first_retreat_sound"
    audio_controller* m_cry_sound = nullptr;                   // "/clown_cry_sound"
    audio_controller* m_death_sound = nullptr;                 // "/clown_death_sound"
    audio_controller* m_clown_music = nullptr;                 // "/clown_music" (the stage plays it)

    // ---- state (reset when the scene starts)
    // Zone hit points in seconds of damage; the face uses the thing's own m_hp.
    float m_left_eye_hp = 0.0f;
    float m_right_eye_hp = 0.0f;
    float m_final_hp = 0.0f;
    int32_t m_anim_state = 0;     // mood: 0 idle (chewing or crying), 1 roar, 2 pain
    float m_no_pain_time = 0.0f;  // seconds since the last damage
    engine::vec3 m_left_eye_start_pos{0.0f};
    engine::vec3 m_right_eye_start_pos{0.0f};
    engine::game_object* m_left_eye_death_explosion = nullptr;   // cream
    engine::game_object* m_right_eye_death_explosion = nullptr;  // cream
    engine::game_object* m_face_death_explosion = nullptr;       // blood
    engine::game_object* m_final_death_explosion = nullptr;      // blood
    float m_death_time = 0.0f;    // seconds since death (-1000 once the dissolving has stopped)

    static constexpr float c_hp_max = 3.4f;
    // How near an eye a hit must land to hurt that eye.
    static constexpr float c_eye_radius = 1.05f;
    // Mood values.
    static constexpr int32_t c_idle = 0, c_roar = 1, c_pain = 2;

    void start() override;
    void fixed_update() override;
    void late_update() override;

    // A tool's frame of damage at `_point`.
    void on_damaged(engine::vec3 _point) override;
    // One frame of damage on the zone `_point` hits; true when that frame destroyed a zone or
    // killed the monster.
    bool degrade_hp(engine::vec3 _point);

    // ---- the animation moods (each does nothing while its clip plays)
    void to_chewing_anim(float _fade);
    void to_pain_anim(float _fade);
    void to_retreat_anim(float _fade);
    void to_roar2_anim(float _fade = 0.0f);
    void to_waiting_anim(float _fade = 0.0f);
    void to_death_anim(float _fade = 0.0f);

private:
    // A destroyed eye: its explosion at the point, its blood and the scream of it.
    void destroy_eye(engine::game_object* _explosion, engine::particle_system* _blood, engine::audio_source* _audio,
                     engine::vec3 _point);
    void cream_spray();
    void mood_while_waiting(bool _first);
    void arrive_at_waiting_place(int32_t _next);
    void fade_to(int _clip, float _fade);
};

}  // namespace game
