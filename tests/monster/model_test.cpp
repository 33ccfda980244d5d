// The monster's model as its templates build it: the joints the fight aims at, a player with
// every clip the scripts play, and clips that move the way their names say.
#include <gtest/gtest.h>

#include "content/creatures/funny_model.h"
#include "core/help_lib_clips.h"
#include "core/help_lib_rules.h"
#include "engine/animation.h"
#include "engine/prefab.h"
#include "engine/render.h"
#include "monster/funny_5_3.h"
#include "engine/scene.h"
#include "test_support.h"

namespace monster_test {
namespace {

using content::creatures::funny_model::pose;
using content::creatures::funny_model::sample;

class model : public test_support::headless_test {};

TEST_F(model, BothTemplatesCarryTheEyeJointsTheJawAndAPlayerWithEveryClownClip) {
    for (const char* templ : {"monster/funny_5_2", "monster/funny_5_3"}) {
        SCOPED_TRACE(templ);
        auto pf = engine::prefab::load(templ);
        ASSERT_NE(pf, nullptr);
        engine::game_object* root = engine::instantiate(*pf);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(game::help_lib::get_thing_type_from_string(root->name()), game::thing_type::funny);
        for (const char* joint : {"model/left_eye_jnt", "model/right_eye_jnt", "model/jaw/mesh"})
            EXPECT_NE(root->get_transform().find(joint), nullptr) << joint;
        // The monster's own left is on its -x side, as it faces +z.
        EXPECT_LT(root->get_transform().find("model/left_eye_jnt")->local_position().x, 0.0f);
        auto* anim = root->get_component<engine::animation>();
        ASSERT_NE(anim, nullptr);
        for (const std::string& clip : game::help_lib::s_clown_clips) EXPECT_TRUE(anim->has_clip(clip)) << clip;
    }
}

TEST_F(model, TheRoarGapesAndSnapsShutForTheBiteChewingWorksTheJawAndDeathEndsSlumped) {
    auto at = [](const char* _clip, float _t) {
        pose p;
        EXPECT_TRUE(sample(_clip, _t, p)) << _clip;
        return p;
    };
    // The bite lands 0.366 s before the end of the 2 s roar.
    EXPECT_GT(at("funny_anim_roar", 1.0f).jaw_open, 45.0f);
    EXPECT_LT(at("funny_anim_roar", 1.7f).jaw_open, 10.0f);
    EXPECT_GT(at("funny_anim_roar", 1.7f).head_offset.z, 0.3f) << "it lunges as it bites";
    EXPECT_LT(at("funny_anim_chewing", 0.0f).jaw_open, 1.0f);
    EXPECT_GT(at("funny_anim_chewing", 0.45f).jaw_open, 15.0f);
    EXPECT_LT(at("funny_anim_death", 4.0f).head_offset.y, -0.4f);
    EXPECT_GT(at("funny_anim_waiting", 0.5f).eye_squeeze, 0.3f) << "crying, its eyes half shut";
    pose none;
    EXPECT_FALSE(sample("funny_anim_sneeze", 0.0f, none));
    // The one-shot clips hold their last pose; the rest loop.
    EXPECT_TRUE(content::creatures::funny_model::plays_once("funny_anim_roar"));
    EXPECT_TRUE(content::creatures::funny_model::plays_once("funny_anim_death"));
    EXPECT_FALSE(content::creatures::funny_model::plays_once("funny_anim_chewing"));
}

}  // namespace
}  // namespace monster_test

namespace monster_test {
namespace {

TEST_F(model, AWornZoneShowsRedderAndAnEyeSwollenWhereTheOthersStayAsTheyWere) {
    auto pf = engine::prefab::load("monster/funny_5_3");
    ASSERT_NE(pf, nullptr);
    engine::game_object* root = engine::instantiate(*pf);
    ASSERT_NE(root, nullptr);
    frames(2);
    auto* f = root->get_component<game::funny_5_3>();
    ASSERT_NE(f, nullptr);
    engine::transform* left = root->get_transform().find("model/left_eye_jnt/eye");
    engine::transform* right = root->get_transform().find("model/right_eye_jnt/eye");
    auto* head = root->get_transform().find("model")->object().get_component<engine::mesh_renderer>();
    ASSERT_TRUE(left && right && head);
    f->m_left_eye_hp = 0.5f;
    frames(1);
    auto colour = [](engine::transform* _t) { return _t->object().get_component<engine::mesh_renderer>()->get_material()->main_color(); };
    EXPECT_LT(colour(left).g, 0.5f);
    EXPECT_FLOAT_EQ(colour(right).g, 1.0f);
    EXPECT_GT(left->lossy_scale().x, right->lossy_scale().x * 1.2f);
    EXPECT_FLOAT_EQ(head->get_material()->main_color().g, 1.0f) << "the face is untouched";
    // A destroyed zone heals the others: the left eye shows fresh again.
    f->m_left_eye_hp = game::funny_5_3::c_hp_max;
    f->m_hp = 1.0f;
    frames(1);
    EXPECT_FLOAT_EQ(colour(left).g, 1.0f);
    EXPECT_LT(head->get_material()->main_color().g, 0.8f);
}

}  // namespace
}  // namespace monster_test
