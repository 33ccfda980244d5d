#pragma once
// Shared set-up of the animation tests: a headless runtime with one scene and a small rig
//   rig -> arm -> hand
// and clips built by code.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace animation_test {

// A clip moving `path` linearly from `from` at 0 to `to` at `length`.
inline std::shared_ptr<engine::animation_clip> line_clip(const std::string& name, const std::string& path,
                                                         float length, engine::wrap_mode wrap,
                                                         engine::vec3 from, engine::vec3 to) {
    auto c = std::make_shared<engine::animation_clip>();
    c->name = name;
    c->length = length;
    c->wrap = wrap;
    auto& tr = c->track(path);
    tr.position.add(0.0f, from);
    tr.position.add(length, to);
    return c;
}

class rig_test : public ::testing::Test {
protected:
    void SetUp() override {
        m_scene = &m_rt.create_scene("animation_test");
        m_rig = engine::game_object::create("rig", m_scene);
        m_arm = engine::game_object::create_child("arm", *m_rig);
        m_hand = engine::game_object::create_child("hand", *m_arm);
        m_anim = m_rig->add_component<engine::animation>();
    }
    float hand_x() const { return m_hand->get_transform().local_position().x; }
    float arm_x() const { return m_arm->get_transform().local_position().x; }
    // Frames of a time that sums exactly in binary.
    void frames(int n, float dt = 0.125f) {
        for (int i = 0; i < n; ++i) m_rt.step_frame(dt);
    }

    engine::runtime m_rt;
    engine::scene* m_scene = nullptr;
    engine::game_object* m_rig = nullptr;
    engine::game_object* m_arm = nullptr;
    engine::game_object* m_hand = nullptr;
    engine::animation* m_anim = nullptr;
};

}  // namespace animation_test
