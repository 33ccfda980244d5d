// The final fight, played through the base scene: the three weak zones and their hit points,
// the retreats down the marked paths, the moods, the kill, the remains and the stage's end.
#include "monster_fixture.h"

#include "audio/audio_controller.h"
#include "audio/music_player.h"
#include "engine/animation.h"
#include "engine/clock.h"
#include "engine/render.h"
#include "monster/funny_5_3.h"
#include "monster/funny_remains.h"

namespace monster_test {
namespace {

using engine::vec3;
using game::funny_5_3;

// Returns the JSON text of one scene object. With `_audio` it also carries a sound source that
// stays silent on load, leaving it to the fight to start it.
std::string particles(const std::string& _name, bool _audio) {
    return "{ \"name\": \"" + _name + "\", \"components\": [ { \"type\": \"particle_system\" }" +
           (_audio ? ", { \"type\": \"audio_source\", \"clip\": \"sounds/cream_spray\", \"play_on_awake\": false }" : "") +
           " ] }";
}

std::string worms(const std::string& _name) {
    return "{ \"name\": \"" + _name + "\", \"position\": " + vec(marker(1)) +
           ", \"components\": [ { \"type\": \"worm_instancer\", \"m_template\": \"things/worm\" } ] }";
}

std::vector<std::string> fight_stage() {
    std::vector<std::string> o = {monster("{ \"type\": \"funny_5_3\", \"m_end_gib\": \"/funny_remains\" }")};
    // The markers the monster travels between. The paths expected in the tests are lists of these
    // numbers.
    for (int i = 1; i <= 13; ++i) o.push_back("{ \"name\": \"position_" + std::to_string(i) + "\", \"position\": " + vec(marker(i)) + " }");
    o.push_back(worms("mouth_worm_instancer"));
    for (int i = 0; i < 5; ++i) o.push_back(worms("death_worm_instancer_" + std::to_string(i)));
    o.push_back(particles("cream_spray", true));
    o.push_back(particles("left_eye_blood", true));
    o.push_back(particles("right_eye_blood", true));
    o.push_back(particles("dissolve_blood", false));
    o.push_back(sound("clown_chewing_sound", "clown_chewing"));
    o.push_back(sound("clown_roar2_sound", "clown_roar2"));
    o.push_back(sound("clown_pain_sound", "clown_pain"));
    o.push_back(sound("clown_first_retreat_sound", "clown_first_retreat"));
    o.push_back(sound("clown_cry_sound", "clown_cry"));
    o.push_back(sound("clown_death_sound", "clown_death"));
    o.push_back(sound("clown_music", "music_monster"));
    // Starts inactive and is linked to the monster by the path in its m_end_gib. The kill has to
    // switch it on, so it must not be active from the start.
    o.push_back("{ \"name\": \"funny_remains\", \"active\": false, \"position\": " + vec(marker(11)) +
                ", \"components\": [ { \"type\": \"rigidbody\", \"mass\": 1, \"drag\": 0.5 },"
                " { \"type\": \"sphere_collider\", \"radius\": 0.25 }, { \"type\": \"funny_remains\" } ] }");
    return o;
}

enum class zone { left_eye, right_eye, face };

// The fixture plays the stage frame by frame. frame() puts damage on a zone before stepping and
// records the markers reached in m_visited; the other helpers repeat it for a given time or until
// a condition holds. Tests read the monster's state, the hit points of each zone and the animation
// directly.
class fight : public monster_fixture {
protected:
    funny_5_3* m_f = nullptr;
    std::vector<int> m_visited;

    void SetUp() override {
        monster_fixture::SetUp();
        // Played as row 24 of the progress, which is why finishing the stage shows up later as a
        // saved 25.
        play_stage_with(24, fight_stage());
        m_f = find<funny_5_3>("funny");
        ASSERT_NE(m_f, nullptr);
        ASSERT_NE(m_f->m_left_eye_tr, nullptr);
    }

    // Where a tool's ray lands on a zone now. The face is hit 1.06 from both eyes.
    vec3 aim(zone _z) const {
        const vec3 l = m_f->m_left_eye_tr->position(), r = m_f->m_right_eye_tr->position();
        if (_z == zone::left_eye) return l;
        if (_z == zone::right_eye) return r;
        // The cross product with up gives a level direction square to the line between the eyes,
        // so any point along it from their middle is equally far from both. Pythagoras gives how
        // far to go: with the eyes 0.6 apart, half is 0.3 and the offset is the root of 1.1236 -
        // 0.09, about 1.017. The eyes must be less than 2.12 apart for the root to exist.
        const vec3 across = r - l;
        const vec3 out = glm::normalize(glm::cross(across, vec3(0, 1, 0)));
        const float half = glm::length(across) / 2.0f;
        return (l + r) / 2.0f + out * std::sqrt(1.06f * 1.06f - half * half);
    }
    // One frame, with a frame of damage on `_z` first when given, noting the marker it stands on
    // (within the 0.05 that counts as arriving).
    void frame(const zone* _z = nullptr) {
        if (_z) m_f->on_damaged(aim(*_z));
        step();
        // A marker is noted when it differs from the last one noted, so waiting on it for many
        // frames adds a single entry and the list reads as a path.
        for (int i = 1; i <= 13; ++i)
            if (glm::length(m_f->get_transform().position() - marker(i)) <= 0.05f && (m_visited.empty() || m_visited.back() != i))
                m_visited.push_back(i);
    }
    // Damages `_z` every frame until `_done`; the seconds of damage dealt, or -1.
    float damage_until(zone _z, const std::function<bool()>& _done, int _limit = 400) {
        // The condition is checked before each hit, so the sum covers just the damage needed to
        // meet it. The default limit of 400 frames is about 6.7 s, well over the 3.4 s a zone
        // takes; running out gives -1, which fails the callers' lower bounds.
        float dealt = 0.0f;
        for (int n = 0; n < _limit; ++n) {
            if (_done()) return dealt;
            dealt += engine::clock::delta_time();
            frame(&_z);
        }
        return -1.0f;
    }
    float damage_for(zone _z, float _seconds) {
        // Rounds to whole frames and returns the time those frames really make: 2 s gives 120
        // frames and exactly 2 s back.
        const int n = int(_seconds * 60.0f + 0.5f);
        for (int i = 0; i < n; ++i) frame(&_z);
        return float(n) / 60.0f;
    }
    void frames_until(const std::function<bool()>& _done, int _limit = 2000) {
        for (int n = 0; n < _limit && !_done(); ++n) frame();
        ASSERT_TRUE(_done());
    }
    float zone_hp(zone _z) const {
        return _z == zone::left_eye ? m_f->m_left_eye_hp : _z == zone::right_eye ? m_f->m_right_eye_hp : m_f->m_hp;
    }
    bool playing(const char* _clip) const { return m_f->m_anim && m_f->m_anim->is_playing(_clip); }
};

constexpr float c_frame = 1.0f / 60.0f;

TEST_F(fight, AZoneDiesAfterItsOwnSecondsOfDamageNotBeforeAndOnlyTheZoneHitLosesAnyHitPoints) {
    struct zone_case {
        zone target, hurt_before;
    };
    // Each zone is the target once and the one hurt beforehand once, so a zone that shared its hit
    // points with another would be caught.
    const std::vector<zone_case> cases = {
        {zone::left_eye, zone::right_eye}, {zone::right_eye, zone::face}, {zone::face, zone::left_eye}};
    for (const zone_case& c : cases) {
        SCOPED_TRACE(int(c.target));
        // Starts a new fight for each case, since a destroyed zone moves the monster on. The
        // framework's own SetUp and TearDown still enclose the whole loop.
        TearDown();
        SetUp();
        // Two seconds wound the zone without destroying it, leaving it 1.4 of its 3.4 s, so the
        // healing checked below has something to restore.
        const float before = damage_for(c.hurt_before, 2.0f);
        EXPECT_NEAR(zone_hp(c.hurt_before), funny_5_3::c_hp_max - before, 1e-4f);
        EXPECT_EQ(zone_hp(c.target), funny_5_3::c_hp_max) << "damage elsewhere does not count here";
        EXPECT_EQ(m_f->m_final_hp, funny_5_3::c_hp_max);
        const float dealt = damage_until(c.target, [&] { return m_f->m_state != 0; });
        EXPECT_GE(dealt, funny_5_3::c_hp_max - 1e-4f) << "not before its 3.4 s";
        // 3.4 s is 204 frames, and the zone falls when its hit points go below zero, not at zero,
        // which can take one frame more. Half a frame on top covers rounding.
        EXPECT_LE(dealt, funny_5_3::c_hp_max + 1.5f * c_frame);
        EXPECT_EQ(m_f->m_state, 1);
        EXPECT_LT(zone_hp(c.target), 0.0f);
        EXPECT_EQ(zone_hp(c.hurt_before), funny_5_3::c_hp_max) << "the survivors are healed";
        EXPECT_EQ(m_f->m_final_hp, funny_5_3::c_hp_max);
    }
}

TEST_F(fight, EachDestroyedZoneSendsItDownItsOwnPathAndTheKillNeedsItsOwnSecondsThenTheRemainsAppearOnceAndWashingThemAwayEndsTheStage) {
    auto* music = find<game::audio_controller>("clown_music");
    ASSERT_NE(music, nullptr);
    // Gives the player a track to hold, so the kill has music to fade out.
    game::help_lib::get_music_player()->play(music, 0.0f);
    EXPECT_TRUE(playing("funny_anim_chewing") || m_f->m_anim_state == funny_5_3::c_idle);
    const std::vector<zone> order = {zone::left_eye, zone::face, zone::right_eye};
    // From where it waits, down its own path.
    const std::vector<std::vector<int>> paths = {{1, 2, 3}, {3, 4, 5, 6, 7, 8}, {8, 9, 10, 11, 12}};
    // Even states are waits and odd ones retreats: zone k is destroyed in state 2k, the monster
    // retreats in 2k + 1 and arrives in 2k + 2. For k = 1 that is 2, 3 and 4, ending at marker 8.
    for (size_t k = 0; k < order.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(m_f->m_state, int(2 * k));
        // Cleared while it still waits, so the marker it stands on becomes the first entry and
        // each path begins where the last one ended.
        m_visited.clear();
        ASSERT_GT(damage_until(order[k], [&] { return m_f->m_state == int(2 * k + 1); }), 0.0f);
        EXPECT_EQ(m_f->m_anim_state, funny_5_3::c_idle);
        frame();
        EXPECT_TRUE(playing("funny_anim_retreat_pain"));
        EXPECT_TRUE(m_f->m_cream_spray_particle->is_playing());
        // Hurt on the way it cries out but loses nothing.
        const float l = m_f->m_left_eye_hp, r = m_f->m_right_eye_hp, f = m_f->m_hp;
        // Hits the next zone in the order. On the last round this wraps to the left eye, which is
        // already destroyed, and the cry is expected all the same.
        for (int i = 0; i < 10; ++i) frame(&order[(k + 1) % order.size()]);
        EXPECT_EQ(m_f->m_anim_state, funny_5_3::c_pain);
        EXPECT_EQ(m_f->m_left_eye_hp, l);
        EXPECT_EQ(m_f->m_right_eye_hp, r);
        EXPECT_EQ(m_f->m_hp, f);
        frames_until([&] { return m_f->m_state == int(2 * k + 2); });
        EXPECT_EQ(m_visited, paths[k]);
        EXPECT_EQ(m_f->m_anim_state, funny_5_3::c_idle) << "calm again on arrival";
        EXPECT_FALSE(m_f->m_cream_spray_particle->is_playing());
        frame();
        EXPECT_TRUE(playing("funny_anim_waiting"));
    }
    // A destroyed eye is put out of sight.
    EXPECT_GT(m_f->m_left_eye_tr->local_position().y, 400.0f);
    // Let the last mouthful of worms land before the death throws its own.
    for (int i = 0; i < 300; ++i) frame();
    // Thirteen worms for each of the three destroyed zones. The count is the base for the worms
    // the death adds.
    const int worms_before = count_named("worm(Clone)");
    EXPECT_EQ(worms_before, 3 * 13);

    game::funny_remains* remains = m_f->m_end_gib ? m_f->m_end_gib->get_component<game::funny_remains>() : nullptr;
    ASSERT_NE(remains, nullptr);
    EXPECT_FALSE(remains->object().active_self());
    m_visited.clear();
    // With all three zones gone, damage to the face draws on the separate final hit points, which
    // were left full through the earlier rounds. State 7 is the death.
    const float dealt = damage_until(zone::face, [&] { return m_f->m_state == 7; });
    EXPECT_GE(dealt, funny_5_3::c_hp_max - 1e-4f) << "the kill takes its own 3.4 s";
    EXPECT_LE(dealt, funny_5_3::c_hp_max + 2.5f * c_frame);
    EXPECT_TRUE(remains->object().active_self());
    EXPECT_EQ(music->m_fade_state, 2) << "the music fades out";
    EXPECT_FLOAT_EQ(music->m_fade_target_time, 10.0f);
    frame();
    EXPECT_TRUE(playing("funny_anim_death"));
    EXPECT_TRUE(find<game::audio_controller>("clown_death_sound")->m_is_playing);

    // The death's worms: none before 1.2 s, twenty in all.
    for (int i = 0; i < 66; ++i) frame();
    // The frame after the kill and these 66 come to 67/60 s, about 1.12 s, just short of the first
    // worm. The 480 that follow are another 8 s, time for all twenty.
    EXPECT_EQ(count_named("worm(Clone)"), worms_before);
    for (int i = 0; i < 480; ++i) frame();
    EXPECT_EQ(count_named("worm(Clone)"), worms_before + 20);

    // It sinks back to its last place, and nothing brings the remains back once gone.
    frames_until([&] { return m_f->m_state == 8; });
    // Begins at 12, where the last retreat ended.
    EXPECT_EQ(m_visited, (std::vector<int>{12, 13}));
    // The monster's death does not end the stage. The fade out has to wait until the remains are
    // washed away.
    EXPECT_FALSE(controller()->m_game_state == game::level_controller::c_fade_out_state);
    // Washed from up the tube, where there is room behind the probe for it to go.
    move_probe_to(marker(9));
    remains->start_flush();
    ASSERT_GT(step_until([&] { return !remains->object().active_self(); }, 3000), 0) << "the remains were never washed away";
    // Goes on damaging the dead monster for half a second, since a kill that could happen twice
    // would show the remains again.
    for (int i = 0; i < 30; ++i) frame(&order[0]);
    EXPECT_FALSE(remains->object().active_self());
    // The saved position moves from 24 to 25 once the remains are gone, which is the sign that the
    // stage has ended.
    ASSERT_GT(step_until([&] { return read_progress()["seq"].get<int>() == 25; }, 1000), 0) << "on to the final scene's row";
}

}  // namespace
}  // namespace monster_test
