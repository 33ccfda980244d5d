// The pursuer of the clown's second stage, played through the base scene: it waits for its
// trigger, rushes, roars and bites on the clip's beat, shows what the bite left, walks its paths
// marker by marker, waits chewing for the second trigger, and no tool hurts it.
#include "monster_fixture.h"

#include "audio/audio_controller.h"
#include "engine/animation.h"
#include "engine/clock.h"
#include "monster/fang_instancer.h"
#include "monster/funny_5_2.h"
#include "things/blood_fountain_instancer.h"

namespace monster_test {
namespace {

using engine::vec3;

// Trigger boxes are 0.6 on a side, so this one spans z 0.6 to 1.2 and the next one z 1.6 to 2.2.
// The gap matters: a probe put into the first must not set off the second.
const vec3 c_rush_trigger{0.0f, 0.0f, 0.9f};
const vec3 c_second_bite_trigger{0.2f, 0.2f, 1.9f};

// The stage's objects as JSON texts, one object each, which play_stage_with parses into the scene.
// Only markers 0 to 9 are made: 0 is the attack point, 1 to 5 the first path and 6 to 9 the
// second, which gives the list sizes 5 and 4 that the first test checks.
std::vector<std::string> pursuer_stage() {
    std::vector<std::string> o = {monster("{ \"type\": \"funny_5_2\" }")};
    for (int i = 0; i <= 9; ++i) o.push_back("{ \"name\": \"position_" + std::to_string(i) + "\", \"position\": " + vec(marker(i)) + " }");
    // One fountain and one fang belong to the first bite, the other fountain and two fangs to the
    // second, so the tests can tell the bites apart by what is shown.
    for (int i = 0; i <= 1; ++i)
        o.push_back("{ \"name\": \"blood_bite_" + std::to_string(i) + "\", \"position\": " + vec(marker(3 + i)) +
                    ", \"components\": [ { \"type\": \"blood_fountain_instancer\", \"m_blood_fountain_pf\": \"particles/blood_fountain\" } ] }");
    for (int i = 0; i <= 2; ++i)
        o.push_back("{ \"name\": \"fang_bite_" + std::to_string(i) + "\", \"position\": " + vec(marker(5 + i)) +
                    ", \"components\": [ { \"type\": \"fang_instancer\", \"m_fang_pf\": \"things/fang\" } ] }");
    o.push_back(sound("clown_roar_sound", "clown_roar"));
    o.push_back(sound("runup_sniff_sound", "runup_sniff"));
    o.push_back(sound("clown_first_bite_sound", "clown_first_bite"));
    o.push_back(sound("clown_first_retreat_sound", "clown_first_retreat"));
    o.push_back(sound("clown_chewing_sound", "clown_chewing"));
    o.push_back(trigger("rush_trigger", "funny_trigger_state_setter", 0, c_rush_trigger));
    o.push_back(trigger("second_bite_trigger", "funny_trigger_state_setter", 4, c_second_bite_trigger));
    return o;
}

class pursuer : public monster_fixture {
protected:
    game::funny_5_2* m_f = nullptr;
    std::vector<int> m_visited;

    // The stage has to be playing before the lookup, because find searches the scene whose name
    // play_stage_with stores. A failed assertion here keeps the test body from running with a null
    // m_f.
    void SetUp() override {
        monster_fixture::SetUp();
        play_stage_with(23, pursuer_stage());
        m_f = find<game::funny_5_2>("funny");
        ASSERT_NE(m_f, nullptr);
    }
    // One frame with a tool's damage on the monster first, noting the marker it stands on.
    void frame() {
        m_f->on_damaged(m_f->get_transform().position());
        step();
        // A marker counts when a frame ends within 0.001 of it, and repeats are dropped: ten
        // frames on marker 3 add a single 3. Clearing m_visited forgets the last entry too, so the
        // marker under the monster is noted again.
        for (int i = 0; i <= 9; ++i)
            if (glm::length(m_f->get_transform().position() - marker(i)) < 1e-3f && (m_visited.empty() || m_visited.back() != i))
                m_visited.push_back(i);
    }
    // Frames until `_done`; the game time it took, or -1.
    float frames_until(const std::function<bool()>& _done, int _limit = 1000) {
        const float t0 = engine::clock::time();
        // The condition is tested before each frame, so one that already holds gives 0. With a
        // limit of 5 it is tested after 0 to 4 frames; what the fifth frame brings is not seen.
        // Callers assert a result of at least 0, which -1 fails.
        for (int n = 0; n < _limit; ++n) {
            if (_done()) return engine::clock::time() - t0;
            frame();
        }
        return -1.0f;
    }
    bool playing(const char* _clip) const { return m_f->m_anim && m_f->m_anim->is_playing(_clip); }
    bool shown(const char* _fang) {
        auto* f = find<game::fang_instancer>(_fang);
        return f && f->m_clone && f->m_clone->active_self();
    }
    bool blood_shown(const char* _name) {
        auto* b = find<game::blood_fountain_instancer>(_name);
        return b && b->m_clone && b->m_clone->active_self();
    }
};

TEST_F(pursuer, WaitsRushesToTheAttackPointRoarsAndBitesOnTheClipsBeatThenBacksAwayAndChewsUnhurt) {
    EXPECT_EQ(m_f->m_state, -1);
    EXPECT_FLOAT_EQ(m_f->m_bite_clip_length, 2.0f);
    EXPECT_EQ(m_f->m_retreat_list_0.size(), 5u);
    EXPECT_EQ(m_f->m_retreat_list_1.size(), 4u);
    const float hp = m_f->m_hp;
    const vec3 start = m_f->get_transform().position();
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_LT(glm::length(m_f->get_transform().position() - start), 1e-4f) << "it lies in wait";

    move_probe_to(c_rush_trigger);
    ASSERT_GE(frames_until([&] { return m_f->m_state == 0; }, 5), 0.0f);
    EXPECT_FALSE(root("rush_trigger")->active_self()) << "each trigger fires once";
    frame();
    EXPECT_TRUE(playing("funny_anim_chase"));
    EXPECT_TRUE(find<game::audio_controller>("runup_sniff_sound")->m_is_playing);

    ASSERT_GE(frames_until([&] { return m_f->m_state == 1; }), 0.0f);
    EXPECT_LT(glm::length(m_f->get_transform().position() - marker(0)), 1e-4f);
    // Taken as the moment of arrival; both beats below are measured from it on the game clock.
    // With the fixture's 2 s clip they fall at 0.222 * 2 = 0.444 and 2 - 0.366 = 1.634.
    const float arrived = m_f->m_anim_start_time;
    auto* roar = find<game::audio_controller>("clown_roar_sound");
    ASSERT_GE(frames_until([&] { return roar->m_is_playing; }), 0.0f);
    // 22.2 % into the 2 s clip, and the jaws close 0.366 s before its end.
    EXPECT_NEAR(engine::clock::time() - arrived, 0.444f, 0.04f);
    EXPECT_FALSE(shown("fang_bite_0"));
    ASSERT_GE(frames_until([&] { return m_f->m_state == 2; }), 0.0f);
    EXPECT_NEAR(engine::clock::time() - arrived, 1.634f, 0.04f);
    EXPECT_TRUE(shown("fang_bite_0"));
    EXPECT_TRUE(blood_shown("blood_bite_0"));
    EXPECT_FALSE(shown("fang_bite_1"));
    EXPECT_FALSE(blood_shown("blood_bite_1"));
    EXPECT_TRUE(find<game::audio_controller>("clown_first_bite_sound")->m_is_playing);

    // State 2 begins with the monster still at the attack point, so the cleared list starts with
    // 0.
    m_visited.clear();
    ASSERT_GE(frames_until([&] { return m_f->m_state == 3; }), 0.0f);
    // From the attack point down the first path.
    EXPECT_EQ(m_visited, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    frame();
    EXPECT_TRUE(playing("funny_anim_chewing"));
    EXPECT_TRUE(find<game::audio_controller>("clown_chewing_sound")->m_is_playing);
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(m_f->m_state, 3) << "it chews until the second trigger";

    move_probe_to(c_second_bite_trigger);
    m_visited.clear();
    ASSERT_GE(frames_until([&] { return m_f->m_state == 4; }, 5), 0.0f);
    frame();
    EXPECT_TRUE(shown("fang_bite_1"));
    EXPECT_TRUE(shown("fang_bite_2"));
    EXPECT_TRUE(blood_shown("blood_bite_1"));
    EXPECT_TRUE(m_f->m_bite_instancer_1.empty());
    ASSERT_GE(frames_until([&] { return m_f->m_state == 5; }), 0.0f);
    EXPECT_EQ(m_visited, (std::vector<int>{5, 6, 7, 8, 9}));
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_LT(glm::length(m_f->get_transform().position() - marker(9)), 1e-4f) << "it stays where it ended";
    EXPECT_EQ(m_f->m_hp, hp) << "nothing hurts the pursuer";
}

TEST_F(pursuer, TheSecondBiteTriggerDuringTheFirstRetreatSendsItStraightIntoTheSecondBite) {
    move_probe_to(c_rush_trigger);
    ASSERT_GE(frames_until([&] { return m_f->m_state == 2; }), 0.0f);
    // Ten frames put it on its way, and the assertion makes sure the first path is not finished
    // yet; otherwise this would repeat the ordinary case from state 3.
    for (int i = 0; i < 10; ++i) frame();
    ASSERT_EQ(m_f->m_state, 2);
    move_probe_to(c_second_bite_trigger);
    m_visited.clear();
    ASSERT_GE(frames_until([&] { return m_f->m_state == 5; }), 0.0f);
    // Marker 5 is missing, unlike in the first test, because the monster leaves the first path
    // before reaching its end.
    EXPECT_EQ(m_visited, (std::vector<int>{6, 7, 8, 9}));
    EXPECT_TRUE(shown("fang_bite_2"));
    EXPECT_FALSE(m_f->m_retreat_list_0.empty()) << "the first path is left unfinished";
}

}  // namespace
}  // namespace monster_test
