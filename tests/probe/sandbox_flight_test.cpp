// Scripted flights through the test colon ("sandbox_scene"): the probe goes down the tube about
// as fast as its speed says, slides along the wall where the tube bends, and never leaves it.
#include <cmath>

#include <cstdio>

#include "content/colon_test_props.h"
#include "content/colon_test_tube.h"
#include "engine/input_script.h"
#include "engine/physics.h"
#include "persistence/game_options.h"
#include "probe/gameplay_camera.h"
#include "probe/rotation_waypoint_manager.h"
#include "test_support.h"

using namespace engine;

namespace {

// The centre line sampled finely, for "how far along" and "how far from the axis".
struct centre_line {
    std::vector<content::colon_test_path_point> points;
    float step = 0.05f;
    centre_line() {
        for (float s = 0.0f; s <= 48.0f + 1e-3f; s += step) points.push_back(content::colon_test_path(s));
    }
    // Distance along the line of the nearest sample, and the point's offset from it.
    std::pair<float, vec3> locate(const vec3& p) const {
        size_t best = 0;
        float best_d = 1e30f;
        for (size_t i = 0; i < points.size(); ++i) {
            const float d = glm::distance(points[i].position, p);
            if (d < best_d) { best_d = d; best = i; }
        }
        return {float(best) * step, p - points[best].position};
    }
};
const centre_line& line() {
    static centre_line l;
    return l;
}

class SandboxFlight : public test_support::headless_test {
protected:
    void SetUp() override {
        headless_test::SetUp();
        ASSERT_NE(rt().load_scene_now("sandbox_scene"), nullptr) << rt().last_load_error();
        m_probe = find_object("3d_camera");
        ASSERT_NE(m_probe, nullptr);
    }
    // Runs a script for `seconds`, checking every frame that the probe's sphere stays inside
    // the wall. Returns the worst margin seen (wall radius minus distance minus sphere radius).
    float fly(const std::string& script, float seconds) {
        input_script s;
        std::string error;
        EXPECT_TRUE(s.parse(script, error)) << error;
        s.install(rt());
        float worst = 1e9f;
        const int frames = int(seconds * 60.0f);
        for (int i = 0; i < frames; ++i) {
            rt().step_frame(1.0f / 60.0f);
            const vec3 p = m_probe->get_transform().position();
            auto [s_along, offset] = line().locate(p);
            const auto at = content::colon_test_path(s_along);
            const vec3 right = glm::normalize(glm::cross(at.up, at.forward));
            const vec3 radial = offset - at.forward * glm::dot(offset, at.forward);
            const float angle = std::atan2(glm::dot(radial, at.up), glm::dot(radial, right));
            float margin = content::colon_test_radius(s_along, angle) - glm::length(radial) - 0.3f;
            // Near the closed ends the cap bounds the tube instead.
            if (s_along < 0.3f || s_along > 47.7f) margin = std::max(margin, 0.0f);
            worst = std::min(worst, margin);
        }
        return worst;
    }
    float along() const { return line().locate(m_probe->get_transform().position()).first; }
    game_object* m_probe = nullptr;
};

TEST_F(SandboxFlight, WaypointsFollowTheTubesCentreLineDownTheRoute) {
    // The scene's markers were written from content::colon_test_path: one every 2 units.
    int count = 0;
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "rotation_waypoint_%02d", i);
        game_object* w = find_object(name);
        if (!w) break;
        const auto at = content::colon_test_path(2.0f * float(i));
        EXPECT_LT(glm::distance(w->get_transform().position(), at.position), 2e-3f) << name;
        EXPECT_GT(glm::dot(w->get_transform().forward(), at.forward), 0.9999f) << name;
        ++count;
    }
    EXPECT_EQ(count, 25);
    EXPECT_EQ(game::help_lib::get_rotation_waypoints().size(), 25u);
    // The tube's start: the probe, at the root, with its children.
    EXPECT_EQ(m_probe->parent(), nullptr);
    EXPECT_NE(find_object("/3d_camera/hit_target"), nullptr);
    EXPECT_NE(find_object("/3d_camera/spot_light"), nullptr);
    EXPECT_EQ(find_object("colon")->layer(), 3);
    EXPECT_EQ(find_object("obstacle_01")->layer(), 11);
    EXPECT_TRUE(find_object("obstacle_01")->get_component<rigidbody>()->is_kinematic());
}

TEST_F(SandboxFlight, HoldingWForTenSecondsFliesDownTheTube) {
    const float start = along();
    EXPECT_NEAR(start, 1.5f, 0.1f);
    const float worst = fly("0 key w down\n10 key w up\n", 10.5f);
    const float travelled = along() - start;
    RecordProperty("travelled_units", std::to_string(travelled));
    RecordProperty("worst_wall_margin", std::to_string(worst));
    // 0.75 x 3 units per second after 1.5 s of acceleration: 20.8 units in open space; less
    // where the probe slides along the bends.
    EXPECT_GT(travelled, 10.0f);
    EXPECT_LT(travelled, 21.0f);
    // The chords of the 16-sided wall lie up to 0.035 inside the round radius.
    EXPECT_GT(worst, -0.1f);
    // It passed the trigger volume at 12 units on the way.
    auto* trigger = find_object("sandbox_trigger")->get_component<content::colon_test_trigger>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->m_enter_count, 1);
}

TEST_F(SandboxFlight, ProbeNeverLeavesTheTubeInAnyScriptedFlight) {
    struct flight { const char* name; const char* script; float seconds; };
    const flight flights[] = {
        {"backwards into the closed end", "0 key s down\n", 6.0f},
        {"up into the wall", "0 key e down\n", 5.0f},
        {"diagonal with a turning view",
         "0 key w down\n0 key d down\n1 mouse move 400 0\n3 mouse move -900 120\n6 key q down\n9 mouse move 300 -300\n",
         12.0f},
        {"gamepad with look and shoulders",
         "0 gamepad connect\n0 gamepad axis left_y 1\n0 gamepad axis right_x 0.6\n4 gamepad button right_shoulder down\n"
         "6 gamepad axis right_x -1\n6 gamepad axis right_y 0.5\n8 gamepad button dpad_left down\n",
         12.0f},
    };
    for (const auto& f : flights) {
        SCOPED_TRACE(f.name);
        // Each flight starts afresh: script times are game time from the start.
        m_rt.reset();
        m_rt = std::make_unique<runtime>(runtime_config{});
        ASSERT_NE(rt().load_scene_now("sandbox_scene"), nullptr);
        m_probe = find_object("3d_camera");
        const float worst = fly(f.script, f.seconds);
        EXPECT_GT(worst, -0.1f);
    }
}

}  // namespace
