// Fading audio, the current music and the sound triggers, stepped frame by frame on a headless
// runtime (sources keep their own time there).
#include <gtest/gtest.h>

#include <memory>

#include "audio/audio_controller.h"
#include "audio/audio_controller_sound_trigger.h"
#include "audio/music_player.h"
#include "audio/music_trigger.h"
#include "audio/sound_trigger.h"
#include "engine/physics.h"
#include "core/help_lib_constants.h"
#include "core/help_lib_lookup.h"
#include "engine/audio.h"
#include "persistence/game_options.h"
#include "test_support.h"

namespace {

using game::audio_controller;
using game::game_options;

// A clip of the given length; its rate is low so a long one stays small.
std::shared_ptr<engine::audio_clip> clip_of(float _seconds) {
    auto c = std::make_shared<engine::audio_clip>();
    c->name = "test_clip";
    c->frequency = 1000;
    // One sample per millisecond, so a clip of 61 seconds takes 61000 samples.
    c->samples.assign(size_t(_seconds * 1000.0f), 0.25f);
    return c;
}

// Gives each test a full-volume start and a quick way to make a source with a controller. Volumes
// are expected as scene volume times option / 10 times the progress of the fade, and time runs at
// 60 frames a second, so 60 frames are one second of fade.
class audio_playback : public test_support::headless_test {
protected:
    void SetUp() override {
        headless_test::SetUp();
        // The options are static and outlive a test, so values left by the one before must be put
        // back.
        game_options::s_sound_volume = 10;
        game_options::s_music_volume = 10;
    }
    // An object with a source (scene volume `_volume`) and a controller on it.
    audio_controller* controller(float _seconds, float _volume = 1.0f, int _priority = 128) {
        auto* o = make("sound");
        auto* s = o->add_component<engine::audio_source>();
        // Nothing may sound until the controller is told to play.
        s->set_play_on_awake(false);
        s->set_clip(clip_of(_seconds));
        s->set_volume(_volume);
        s->set_priority(_priority);
        // Added last: it reads the clip's length, the volume and the priority from the source when
        // it is added.
        return o->add_component<audio_controller>();
    }
    float volume(audio_controller* _ac) { return _ac->m_audio->volume(); }
};

TEST_F(audio_playback, TheShortestFadesAreTenMillisecondsInAndFiftyOut) {
    auto* ac = controller(5.0f);
    ac->play(0.0f);
    // A requested time of 0 is raised to the shortest fade-in, which also avoids dividing by zero.
    EXPECT_FLOAT_EQ(ac->m_fade_target_time, 0.01f);
    // The fade states seen in these tests are 0 for steady, 1 for fading in and 2 for fading out.
    EXPECT_EQ(ac->m_fade_state, 1);
    // The source already runs, but at volume 0, until the first frame moves the fade on.
    EXPECT_EQ(volume(ac), 0.0f);
    EXPECT_TRUE(ac->m_audio->is_playing());
    frames(1);
    // A frame is longer than the fade: full volume, steady.
    EXPECT_FLOAT_EQ(volume(ac), 1.0f);
    EXPECT_EQ(ac->m_fade_state, 0);
    EXPECT_TRUE(ac->m_is_playing);

    ac->stop(-1.0f);
    // A negative time is raised as well, here to the shortest fade-out.
    EXPECT_FLOAT_EQ(ac->m_fade_target_time, 0.05f);
    frames(2);
    // Two frames are 0.033 s of the 0.05 s fade, which leaves a third of the volume.
    EXPECT_NEAR(volume(ac), 1.0f / 3.0f, 0.01f);
    EXPECT_TRUE(ac->m_audio->is_playing());
    // Four frames make 0.067 s, past the end of the fade, so the source is stopped and the state
    // goes back to 0.
    frames(2);
    EXPECT_FALSE(ac->m_audio->is_playing());
    EXPECT_FALSE(ac->m_is_playing);
    EXPECT_EQ(ac->m_fade_state, 0);
}

TEST_F(audio_playback, MusicIsAClipLongerThanAMinute) {
    struct row {
        float seconds;
        bool music;
    };
    game_options::s_music_volume = 4;
    game_options::s_sound_volume = 8;
    // The limit itself is not music: exactly 60 seconds still counts as a sound.
    for (const row r : {row{61.0f, true}, row{60.0f, false}}) {
        SCOPED_TRACE(r.seconds);
        auto* ac = controller(r.seconds, 0.5f, 50);
        EXPECT_EQ(ac->m_is_music, r.music);
        EXPECT_EQ(ac->m_audio->loop(), r.music);
        // Music gets priority 128 whatever the scene says; a sound keeps its own 50.
        EXPECT_EQ(ac->m_audio->priority(), r.music ? 128 : 50);
        EXPECT_EQ(ac->m_audio->doppler_level(), 0.0f);
        ac->play(0.0f);
        frames(2);
        // Each kind follows its own option: 0.5 * 0.4 = 0.2 for music and 0.5 * 0.8 = 0.4 for a
        // sound.
        EXPECT_FLOAT_EQ(volume(ac), r.music ? 0.5f * 0.4f : 0.5f * 0.8f);
    }
}

TEST_F(audio_playback, PlayingTheCurrentMusicAgainFadesItOutAndDoesNotRestartIt) {
    auto* player = make("music_player")->add_component<game::music_player>();
    // The player makes itself the one that help_lib hands out as soon as it is added.
    ASSERT_EQ(game::help_lib::get_music_player(), player);
    auto* ac = controller(61.0f);
    player->play(ac, 1.0f);
    // 70 frames are about 1.17 s, safely past the one-second fade.
    frames(70);
    EXPECT_FLOAT_EQ(volume(ac), 1.0f);
    player->play(ac, 1.0f);
    EXPECT_EQ(ac->m_fade_state, 2);
    // The track stays the current one even while it fades out.
    EXPECT_EQ(player->m_current, ac);
    frames(70);
    EXPECT_FALSE(ac->m_audio->is_playing());
    EXPECT_FALSE(ac->m_is_playing);

    // A different track cross-fades: the old one fades out as the new one fades in.
    auto* other = controller(61.0f);
    // The track is still the current one but silent by now, so this call starts it again instead
    // of fading it out.
    player->play(ac, 2.0f);
    frames(130);
    player->play(other, 2.0f);
    // One second into a two-second cross-fade both tracks are halfway.
    frames(60);
    EXPECT_NEAR(volume(ac), 0.5f, 0.02f);
    EXPECT_NEAR(volume(other), 0.5f, 0.02f);
    frames(70);
    EXPECT_FALSE(ac->m_audio->is_playing());
    EXPECT_FLOAT_EQ(volume(other), 1.0f);
    EXPECT_EQ(player->m_current, other);
}

TEST_F(audio_playback, StopHalfwayThroughAFadeInJumpsToFullVolumeAndFadesFromThere) {
    auto* ac = controller(10.0f);
    ac->play(2.0f);
    frames(60);
    EXPECT_NEAR(volume(ac), 0.5f, 0.01f);
    // play() during the fade-in is ignored.
    ac->play(0.0f);
    // Still the 2 seconds of the first call; an accepted play(0) would have set it to 0.01.
    EXPECT_FLOAT_EQ(ac->m_fade_target_time, 2.0f);
    ac->stop(2.0f);
    frames(1);
    // The fade-out begins at 1, not at the 0.5 reached so far. After one frame of 1/60 s out of 2
    // s the volume is about 0.992.
    EXPECT_NEAR(volume(ac), 1.0f - (1.0f / 60.0f) / 2.0f, 0.001f);
    // A fading-out sound cannot be restarted before its fade ends.
    ac->play(0.0f);
    EXPECT_EQ(ac->m_fade_state, 2);
    // Together with the frame above this is 126 frames, or 2.1 s, just past the fade.
    frames(125);
    EXPECT_FALSE(ac->m_is_playing);
    ac->play(0.0f);
    EXPECT_EQ(ac->m_fade_state, 1);
}

TEST_F(audio_playback, VolumeOptionsApplyAtOnceDuringFadesAndOtherwiseOnRefresh) {
    auto* ac = controller(10.0f, 0.8f);
    ac->play(1.0f);
    frames(30);
    game_options::s_sound_volume = 5;
    frames(1);
    // The 31st of 60 frames, already with the new option: 0.8 * 0.5 * 31/60 is about 0.207.
    EXPECT_NEAR(volume(ac), 0.8f * 0.5f * (31.0f / 60.0f), 0.01f);
    frames(40);
    EXPECT_FLOAT_EQ(volume(ac), 0.4f);
    game_options::s_sound_volume = 10;
    frames(5);
    // Once the fade is over the controller no longer reads the option, so the volume stays at 0.8
    // * 0.5 until refresh_volume is called.
    EXPECT_FLOAT_EQ(volume(ac), 0.4f);
    ac->refresh_volume();
    EXPECT_FLOAT_EQ(volume(ac), 0.8f);
}

TEST_F(audio_playback, AClipThatEndsByItselfLeavesTheControllerSilent) {
    auto* ac = controller(0.5f);
    ac->play(0.0f);
    // A third of a second in, the half-second clip still runs; the next 20 frames take it past its
    // end.
    frames(20);
    EXPECT_TRUE(ac->m_is_playing);
    frames(20);
    EXPECT_FALSE(ac->m_audio->is_playing());
    // No stop() was called, so the controller has to notice by itself that its source fell silent.
    // Otherwise the play below would be ignored.
    EXPECT_FALSE(ac->m_is_playing);
    ac->play(0.0f);
    EXPECT_TRUE(ac->m_audio->is_playing());
}

TEST_F(audio_playback, TheMusicPlayerFollowsTheMusicVolumeOnlyWhileItsMusicPlays) {
    auto* player = make("music_player")->add_component<game::music_player>();
    player->stop(1.0f);  // nothing current: nothing happens
    player->on_music_volume_change();
    auto* ac = controller(61.0f, 0.5f);
    player->play(ac, 0.0f);
    frames(2);
    game_options::s_music_volume = 6;
    player->on_music_volume_change();
    // 0.5 * 0.6 = 0.3, without waiting for a frame.
    EXPECT_FLOAT_EQ(volume(ac), 0.3f);
    player->stop(0.0f);
    // Five frames are 0.083 s, longer than the shortest fade-out of 0.05 s.
    frames(5);
    game_options::s_music_volume = 10;
    player->on_music_volume_change();
    // A stopped track is left alone; applying the new option would have raised it to 0.5.
    EXPECT_FLOAT_EQ(volume(ac), 0.0f);
}

TEST_F(audio_playback, TheSoundTriggerMultipliesItsVolumeOnEachEntry) {
    game_options::s_sound_volume = 5;
    load_json("triggers", R"({ "objects": [
        { "name": "squelch_spot", "components": [
          { "type": "audio_source", "clip": "sounds/wet_splat_0", "volume": 0.8, "play_on_awake": false },
          { "type": "sound_trigger" } ] } ] })");
    auto* o = rt().find_object("/squelch_spot");
    ASSERT_NE(o, nullptr);
    auto* t = o->get_component<game::sound_trigger>();
    EXPECT_EQ(o->layer(), game::help_lib::c_physics_layer_tutorial_trigger);
    // The state is -1 before the first entry and 0 after it.
    EXPECT_EQ(t->m_state, -1);
    ASSERT_NE(t->m_as, nullptr);
    t->on_entered();
    // 0.8 from the scene times 5 / 10 gives 0.4.
    EXPECT_FLOAT_EQ(t->m_as->volume(), 0.4f);
    EXPECT_TRUE(t->m_as->is_playing());
    EXPECT_EQ(t->m_state, 0);
    EXPECT_EQ(o->layer(), game::help_lib::c_physics_layer_ignore_raycast);
    frames(6);
    EXPECT_GT(t->m_as->time(), 0.05f);
    t->on_entered();
    // The option is multiplied into the source's present volume, not the scene's: 0.4 * 0.5 = 0.2.
    // At an option of 10 the volume would stay the same.
    EXPECT_FLOAT_EQ(t->m_as->volume(), 0.2f);
    EXPECT_EQ(t->m_as->time(), 0.0f);  // restarted
    // The object stays active, so it can be entered again, unlike the two triggers below that
    // switch themselves off.
    EXPECT_TRUE(o->active_self());
}

TEST_F(audio_playback, AMusicTriggerWithANegativeFadeTimeFadesOverItsLengthOnce) {
    load_json("music", R"({ "objects": [
        { "name": "music_player", "components": [ { "type": "music_player" } ] },
        { "name": "stage_music", "components": [
          { "type": "audio_source", "clip": "sounds/music_stage_ambience", "volume": 0.6, "play_on_awake": false },
          { "type": "audio_controller" } ] },
        { "name": "music_zone", "components": [
          { "type": "music_trigger", "m_audio_controller": "/stage_music", "m_fade_time": -2 } ] } ] })");
    auto* zone = rt().find_object("/music_zone");
    ASSERT_NE(zone, nullptr);
    auto* trigger = zone->get_component<game::music_trigger>();
    auto* ac = rt().find_object("/stage_music")->get_component<audio_controller>();
    // The scene names the controller by its path, and loading turns that into the pointer.
    ASSERT_EQ(trigger->m_audio_controller, ac);
    EXPECT_TRUE(ac->m_is_music);
    // The sign is dropped when the trigger is set up: -2 in the scene becomes 2.
    EXPECT_FLOAT_EQ(trigger->m_fade_time, 2.0f);
    EXPECT_EQ(zone->layer(), game::help_lib::c_physics_layer_tutorial_trigger);
    trigger->on_entered();
    EXPECT_FLOAT_EQ(ac->m_fade_target_time, 2.0f);
    // Switching its own object off is what makes the trigger fire once.
    EXPECT_FALSE(zone->active_self());
    EXPECT_EQ(game::help_lib::get_music_player()->m_current, ac);
    frames(60);
    // One second of the two-second fade: 0.6 * 0.5 = 0.3.
    EXPECT_NEAR(volume(ac), 0.3f, 0.01f);
}

TEST_F(audio_playback, AnAudioControllerSoundTriggerPlaysWithTheShortestFadeOnce) {
    auto* ac = controller(3.0f);
    auto* o = make("roar_zone");
    auto* t = o->add_component<game::audio_controller_sound_trigger>();
    t->m_audio_controller = ac;
    EXPECT_EQ(o->layer(), game::help_lib::c_physics_layer_tutorial_trigger);
    t->on_entered();
    EXPECT_EQ(ac->m_fade_state, 1);
    // The trigger has no fade time of its own here, so the controller's shortest fade-in applies.
    EXPECT_FLOAT_EQ(ac->m_fade_target_time, 0.01f);
    EXPECT_FALSE(o->active_self());
}

// The three sound triggers make their own collider a trigger volume: a scene that leaves out
// "is_trigger" still gets a volume the probe flies through and that fires, not a solid wall.
TEST_F(audio_playback, SoundTriggersMakeTheirColliderATriggerVolumeThatTheProbePassesThrough) {
    // Each kind shows in its own way that it fired, so a case carries its check. The lambdas
    // capture nothing and thus convert to plain function pointers.
    struct trigger_case {
        const char* type;
        bool (*fired)(engine::game_object&);
    };
    const trigger_case cases[] = {
        {"sound_trigger", [](engine::game_object& o) { return o.get_component<game::sound_trigger>()->m_state == 0; }},
        {"music_trigger", [](engine::game_object& o) { return !o.active_self(); }},
        {"audio_controller_sound_trigger", [](engine::game_object& o) { return !o.active_self(); }},
    };
    for (const trigger_case& c : cases) {
        SCOPED_TRACE(c.type);
        // The type is part of both names, so the lookups cannot find the objects of an earlier
        // case.
        const std::string name = std::string("zone_") + c.type;
        load_json(name, R"({ "objects": [
            { "name": ")" + name + R"(", "position": [0, 0, 4], "components": [
              { "type": "box_collider", "size": [3, 3, 1] }, { "type": ")" + c.type + R"(" } ] },
            { "name": "probe_)" + std::string(c.type) + R"(", "components": [
              { "type": "sphere_collider", "radius": 0.3 },
              { "type": "rigidbody", "use_gravity": false } ] } ] })");
        engine::game_object* zone = rt().find_object(name);
        engine::game_object* probe = rt().find_object(std::string("probe_") + c.type);
        ASSERT_NE(zone, nullptr);
        ASSERT_NE(probe, nullptr);
        EXPECT_TRUE(zone->get_component<engine::collider>()->is_trigger());
        // At 4 units a second the probe covers 8 units in two seconds. The volume reaches from z
        // 3.5 to 4.5, so a solid one would hold a probe of radius 0.3 near z 3.2, well short of
        // the 6 asked for.
        probe->get_component<engine::rigidbody>()->set_velocity({0, 0, 4});
        frames(120);  // two seconds: from z 0 through the volume at z 4 and beyond
        EXPECT_TRUE(c.fired(*zone));
        EXPECT_GT(probe->get_transform().position().z, 6.0f) << "the probe was stopped by the volume";
        // Each case uses the same place, so its objects are switched off before the next one puts
        // its own there.
        probe->set_active(false);
        zone->set_active(false);
    }
}

// The helpers every tool uses on its loops: start only what is silent, stop only what plays.
TEST_F(audio_playback, PlayIfNotPlayingNeverRestartsAndStopIfPlayingOnlyStops) {
    auto* s = make("drill")->add_component<engine::audio_source>();
    s->set_play_on_awake(false);
    s->set_clip(clip_of(2.0f));
    game::help_lib::play_audio_if_not_playing(*s);
    EXPECT_TRUE(s->is_playing());
    frames(30);
    game::help_lib::play_audio_if_not_playing(*s);
    // Half a second after the first start; a restart would have put the time back to 0.
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);  // not restarted
    game::help_lib::stop_audio_if_playing(*s);
    EXPECT_FALSE(s->is_playing());
    // Called again on a silent source, which must change nothing.
    game::help_lib::stop_audio_if_playing(*s);
    EXPECT_FALSE(s->is_playing());
}

}  // namespace
