// The shipped story content: the consulting room scene loads cleanly, every figure carries the
// clips its table names and moves as they say, and each level's camera moves fit its dialogue
// and its clip tables.
#include <gtest/gtest.h>

#include <cmath>

#include "core/help_lib_clips.h"
#include "engine/animation.h"
#include "flow/cinematic_data.h"
#include "persistence/language_strings.h"
#include "test_support.h"

namespace {

namespace help_lib = game::help_lib;

// The index is the level counted from 0 and matches help_lib::s_patient_clips, so figure i is
// checked against clip table i. Reordering one list alone would test a patient against another
// patient's clips.
const char* c_patients[5] = {"/old_lady_model", "/pica_model", "/fisherman_model", "/tubby_man_model", "/funny_man_model"};

class story_scene : public test_support::headless_test {
protected:
    // It returns void because the fatal gtest assertions need that. A failed load leaves this
    // helper but not the test that called it, so the test's own null checks still matter.
    void load_intro() {
        // The capture must exist before the load, or errors logged while the scene is built would
        // be missed.
        test_support::log_capture log;
        ASSERT_NE(rt().load_scene_now("level_intro_scene"), nullptr) << rt().last_load_error();
        // The streamed front() is evaluated only when the expectation fails, which is when the
        // list has an entry.
        EXPECT_TRUE(log.err.empty()) << log.err.front();
    }
    // The jaw's opening, in degrees, of a figure's pose now.
    static float jaw_angle(engine::game_object* _model) {
        engine::transform* jaw = _model->get_transform().find("hips/spine/chest/neck/head/jaw");
        // The opening is measured from the identity rotation, so a shut jaw reads about 0. A
        // missing bone gives -1, which no real angle can be; a talking clip would then show a
        // spread of just 1 degree and fail.
        return jaw ? engine::math::angle(jaw->local_rotation(), engine::math::identity()) : -1.0f;
    }
};

TEST_F(story_scene, EveryFigureCarriesEveryClipItsTableNames) {
    load_intro();
    struct row {
        const char* path;
        const std::vector<std::string>* clips;
    };
    // The rows hold pointers into the shared clip tables, so a clip name added to a table is
    // checked here without touching the test.
    std::vector<row> rows = {{"/doctor_model", &help_lib::s_doctor_clips}};
    for (int i = 0; i < 5; ++i) rows.push_back({c_patients[i], &help_lib::s_patient_clips[size_t(i)]});
    for (const row& r : rows) {
        engine::game_object* model = engine::find_object(r.path);
        ASSERT_NE(model, nullptr) << r.path;
        auto* player = model->get_component<engine::animation>();
        ASSERT_NE(player, nullptr) << r.path;
        for (const std::string& clip : *r.clips) EXPECT_TRUE(player->has_clip(clip)) << r.path << " " << clip;
    }
}

TEST_F(story_scene, TalkingWorksTheJawAndListeningKeepsItShut) {
    load_intro();
    std::vector<std::pair<engine::game_object*, const std::vector<std::string>*>> figures = {
        {engine::find_object("/doctor_model"), &help_lib::s_doctor_clips}};
    for (int i = 0; i < 5; ++i) {
        engine::game_object* o = engine::find_object(c_patients[i]);
        ASSERT_NE(o, nullptr);
        figures.push_back({o, &help_lib::s_patient_clips[size_t(i)]});
    }
    for (auto [model, clips] : figures) {
        auto* player = model->get_component<engine::animation>();
        for (const std::string& clip : *clips) {
            SCOPED_TRACE(clip);
            // Playback must start, otherwise the samples below would come from the previous clip's
            // pose.
            ASSERT_TRUE(player->play(clip));
            // The limits start at the far ends of the angle range, so the first sample replaces
            // them.
            float lowest = 180.0f, highest = 0.0f;
            for (int f = 0; f < 120; ++f) {
                // The player is posed directly at a given time rather than by stepping frames. The
                // 120 samples run from 100 s to about 101.98 s, so a clip is watched for two
                // seconds.
                player->animate(double(f) / 60.0 + 100.0);
                const float a = jaw_angle(model);
                lowest = std::min(lowest, a);
                highest = std::max(highest, a);
            }
            // The clip's name decides which rule applies, so a new talking clip needs "_talk_" in
            // its name to be held to the first one.
            const bool talks = clip.find("_talk_") != std::string::npos;
            if (talks) {
                // Talking is judged by the swing: a jaw moving between 1 and 9 degrees gives 8 and
                // passes.
                EXPECT_GT(highest - lowest, 6.0f);
            } else {
                // Listening is judged by the peak instead, since a jaw held open at a steady 10
                // degrees would have no swing at all.
                EXPECT_LT(highest, 1.0f);
            }
        }
    }
}

TEST_F(story_scene, EachLevelsMovesFitItsDialogueAndItsClipTables) {
    // These names serve just as trace labels that tell which level failed; the dialogue itself
    // comes from the tables below.
    const auto& tables = std::vector<const char*>{"level_1_intro_language_data", "level_2_intro_language_data",
                                                  "level_3_intro_language_data", "level_4_intro_language_data",
                                                  "level_5_intro_language_data"};
    load_intro();
    const game::language_strings* ls = help_lib::get_language_strings();
    const game::cinematic_data* cd = help_lib::get_cinematic_data();
    ASSERT_NE(ls, nullptr);
    ASSERT_NE(cd, nullptr);
    const game::string_table* intros[5] = {&ls->m_lvl_1_intro_dialogue, &ls->m_lvl_2_intro_dialogue,
                                           &ls->m_lvl_3_intro_dialogue, &ls->m_lvl_4_intro_dialogue,
                                           &ls->m_lvl_5_intro_dialogue};
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE(tables[size_t(level)]);
        const auto& moves = cd->level_moves(level);
        // The line count is taken from language 0.
        const int lines = (*intros[level])[0].size();
        ASSERT_GE(moves.size(), 8u);
        EXPECT_EQ(moves.front().dialogue_index, 0);
        int previous = -1;
        for (const game::camera_move_data& m : moves) {
            // Each line has at most one move, in order, and none past the line after the last.
            EXPECT_GT(m.dialogue_index, previous);
            // An index equal to the count is allowed: with 10 lines, numbered 0 to 9, a move on 10
            // is accepted and one on 11 is not.
            EXPECT_LE(m.dialogue_index, lines);
            previous = m.dialogue_index;
            // Both animation numbers are indices into clip tables, so they must lie from 0 to size
            // - 1. The patient's table depends on the level, while the doctor's is shared.
            EXPECT_GE(m.doctor_anim, 0);
            EXPECT_LT(m.doctor_anim, int(help_lib::s_doctor_clips.size()));
            EXPECT_GE(m.patient_anim, 0);
            EXPECT_LT(m.patient_anim, int(help_lib::s_patient_clips[size_t(level)].size()));
            EXPECT_GT(m.duration, 0.0f);
            // Inside the room.
            for (const engine::vec3& p : {m.position_a, m.position_b}) {
                EXPECT_GT(p.x, -2.6f);
                EXPECT_LT(p.x, 2.6f);
                EXPECT_GT(p.y, 0.1f);
                EXPECT_LT(p.y, 2.7f);
                EXPECT_GT(p.z, -2.2f);
                EXPECT_LT(p.z, 3.0f);
            }
        }
    }
}

}  // namespace
