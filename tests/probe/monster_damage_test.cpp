// The drill and the beam on the clown's monster: each frame of contact goes to the zone the ray
// hits, at the hit point; the pursuer takes none of it.
#include "tools_fixture.h"

#include "monster/funny_5_2.h"
#include "monster/funny_5_3.h"
#include "probe/cutter.h"
#include "probe/laser.h"

namespace {

// A monster filling the view 2 units ahead, its eyes wide apart so the centre ray hits the face.
std::string monster(const std::string& _component) {
    return "{ \"name\": \"funny\", \"position\": [0, 0, 2], \"components\": ["
           " { \"type\": \"rigidbody\", \"is_kinematic\": true, \"use_gravity\": false },"
           " { \"type\": \"sphere_collider\", \"radius\": 0.6 }, " + _component + " ],"
           " \"children\": [ { \"name\": \"left_eye_jnt\", \"position\": [-0.6, 0.4, 0.3] },"
           " { \"name\": \"right_eye_jnt\", \"position\": [0.6, 0.4, 0.3] } ] }";
}

class MonsterUnderTools : public tools_test::tools_fixture {
protected:
    // `_tool` in hand and driven each frame, fire held for `_seconds`.
    void use_on_monster(const std::string& _tool, const std::string& _component, float _seconds) {
        load_stage("tools/" + _tool, monster(_component));
        if (_tool == "cutter") {
            game::cutter* c = game::help_lib::get_cutter();
            ASSERT_NE(c, nullptr);
            c->switch_weapon_in(true);
            run(22);
            drive([c] { c->weapon_state_update(); });
        } else {
            game::laser* l = game::help_lib::get_laser();
            ASSERT_NE(l, nullptr);
            l->switch_weapon_in(true);
            run(22);
            drive([l] { l->weapon_state_update(); });
        }
        look({0, 0, 1});
        hold_fire(true);
        run(int(_seconds / tools_test::c_dt));
        hold_fire(false);
    }
};

TEST_F(MonsterUnderTools, TheDrillAndTheBeamWearDownTheFaceTheyHitAndLeaveTheEyesAlone) {
    for (const char* tool : {"cutter", "laser"}) {
        SCOPED_TRACE(tool);
        TearDown();
        SetUp();
        use_on_monster(tool, "{ \"type\": \"funny_5_3\" }", 2.0f);
        auto* f = component_of<game::funny_5_3>("funny");
        ASSERT_NE(f, nullptr);
        EXPECT_LT(f->m_hp, game::funny_5_3::c_hp_max - 0.5f);
        EXPECT_GT(f->m_hp, game::funny_5_3::c_hp_max - 2.0f - 1e-4f) << "no more than the contact time";
        EXPECT_EQ(f->m_left_eye_hp, game::funny_5_3::c_hp_max);
        EXPECT_EQ(f->m_right_eye_hp, game::funny_5_3::c_hp_max);
        EXPECT_EQ(f->m_anim_state, game::funny_5_3::c_pain);
    }
}

TEST_F(MonsterUnderTools, ThePursuerTakesNoDamageFromEitherTool) {
    for (const char* tool : {"cutter", "laser"}) {
        SCOPED_TRACE(tool);
        TearDown();
        SetUp();
        use_on_monster(tool, "{ \"type\": \"funny_5_2\" }", 2.0f);
        auto* f = component_of<game::funny_5_2>("funny");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->m_hp, 0.0f);
        EXPECT_EQ(f->m_state, -1);
        EXPECT_TRUE(f->object().active_self());
    }
}

}  // namespace
