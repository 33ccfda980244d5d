#pragma once
// The clown's monster in a stage played through the base scene: the stand-in stage of 5_2 or
// 5_3 gets a test monster (a kinematic body with both eye joints and short keyed clips under
// the names the game plays), its markers, instancers, particle and sound objects, and whatever
// else a test adds.
#include <string>
#include <vector>

#include "flow/flow_fixture.h"

#include "engine/math.h"
#include "engine/scene.h"
#include "persistence/help_lib_level.h"

namespace monster_test {

inline std::string vec(engine::vec3 _p) {
    return "[" + std::to_string(_p.x) + ", " + std::to_string(_p.y) + ", " + std::to_string(_p.z) + "]";
}

// The retreat markers of the fight ("/position_1" .. "/position_13") run down the test tube
// from where the monster waits; the pursuer's attack point "/position_0" is near the probe.
inline engine::vec3 marker(int _i) {
    if (_i == 0) return {0.3f, 0.3f, 2.4f};
    const float t = float(_i) / 13.0f;
    return engine::vec3(0.9f, 0.6f, 4.4f) + t * engine::vec3(2.4f, 0.5f, 4.4f);
}
inline const engine::vec3 c_monster_start{0.7f, 0.5f, 4.0f};
// The stage's sound objects, all looping except none: a controller needs only a source.
inline std::string sound(const std::string& _name, const std::string& _clip) {
    return "{ \"name\": \"" + _name + "\", \"components\": [ { \"type\": \"audio_source\", \"clip\": \"sounds/" + _clip +
           "\", \"play_on_awake\": false }, { \"type\": \"audio_controller\" } ] }";
}

inline std::string clip(const std::string& _name, float _length, const char* _wrap) {
    return "{ \"name\": \"" + _name + "\", \"length\": " + std::to_string(_length) + ", \"wrap\": \"" + _wrap +
           "\", \"tracks\": [ { \"path\": \"jaw\", \"rotation\": [[0, 0, 0, 0], [" + std::to_string(_length) +
           ", 20, 0, 0]] } ] }";
}

// The monster object: `_component` is "funny_5_2" or the funny_5_3 entry with its fields.
inline std::string monster(const std::string& _component) {
    std::string clips;
    const std::vector<std::pair<const char*, const char*>> list = {
        {"funny_anim_chase", "loop"},  {"funny_anim_roar", "once"},   {"funny_anim_retreat", "loop"},
        {"funny_anim_chewing", "loop"}, {"funny_anim_pain", "loop"},  {"funny_anim_retreat_pain", "loop"},
        {"funny_anim_pain2", "loop"},  {"funny_anim_roar2", "loop"},  {"funny_anim_waiting", "loop"},
        {"funny_anim_death", "once"}};
    for (const auto& [name, wrap] : list) clips += (clips.empty() ? "" : ", ") + clip(name, 2.0f, wrap);
    return "{ \"name\": \"funny\", \"position\": " + vec(c_monster_start) +
           ", \"components\": [ { \"type\": \"rigidbody\", \"is_kinematic\": true, \"use_gravity\": false },"
           " { \"type\": \"sphere_collider\", \"radius\": 0.3 }, { \"type\": \"animation\", \"clips\": [" + clips +
           "] }, " + _component +
           " ], \"children\": [ { \"name\": \"jaw\" },"
           " { \"name\": \"left_eye_jnt\", \"position\": [-0.6, 0.25, 0.3] },"
           " { \"name\": \"right_eye_jnt\", \"position\": [0.6, 0.25, 0.3] } ] }";
}

// A one-shot trigger box of `_type` with `_value` where the probe can be put into it.
inline std::string trigger(const std::string& _name, const std::string& _type, int _value, engine::vec3 _p) {
    return "{ \"name\": \"" + _name + "\", \"position\": " + vec(_p) +
           ", \"components\": [ { \"type\": \"box_collider\", \"size\": [0.6, 0.6, 0.6] }, { \"type\": \"" + _type +
           "\", \"m_value\": " + std::to_string(_value) + " } ] }";
}

class monster_fixture : public flow_test::stage_fixture {
protected:
    // The stand-in stage of step `_seq` gets `_objects` beside the test stage's own; the base
    // scene is then played to the play state.
    void play_stage_with(int _seq, const std::vector<std::string>& _objects) {
        const std::string name = game::help_lib::s_level_sequence.at(size_t(_seq)).at(1);
        engine::resources::register_generator<engine::scene_source>("scenes/" + name, [_objects] {
            auto s = std::make_shared<engine::scene_source>();
            if (auto text = engine::resources::load_text("scenes/flow_test_stage_scene"))
                s->doc = nlohmann::ordered_json::parse(*text);
            s->doc["objects"].push_back(nlohmann::ordered_json::parse(
                R"({"name": "stage_tables", "components": [{"type": "sound_clips"}, {"type": "particle_fx"},
                    {"type": "gameplay_gameobjects"}, {"type": "gameplay_physics_materials"}]})"));
            for (const std::string& o : _objects) s->doc["objects"].push_back(nlohmann::ordered_json::parse(o));
            return s;
        });
        write_progress(_seq);
        start_base_scene();
        reach_play_state();
        m_stage_name = name;
    }

    // A root of the stage, active or not.
    engine::game_object* root(const std::string& _name) {
        engine::scene* stage = m_rt->find_scene(m_stage_name);
        return stage ? stage->find_root(_name) : nullptr;
    }
    template <class T>
    T* find(const std::string& _name) {
        engine::game_object* o = root(_name);
        return o ? o->get_component<T>() : nullptr;
    }
    // Objects of any loaded scene called `_name`.
    int count_named(const std::string& _name) {
        int n = 0;
        for (int i = 0; i < m_rt->scene_count(); ++i)
            for (const auto& r : m_rt->get_scene_at(i).roots())
                if (r->name() == _name) ++n;
        return n;
    }
    // Puts the probe at `_p` (into a trigger there).
    void move_probe_to(engine::vec3 _p);

    std::string m_stage_name;
};

}  // namespace monster_test
