// Where sampling sits in the frame (after update() and the routines, before late_update()), and
// that sampling does not allocate.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "animation_fixture.h"
#include "engine/clock.h"
#include "engine/registry.h"
#include "engine/routine.h"

// Counts heap allocations while s_counting is set. The replacement pairs malloc with free
// throughout, which the compiler cannot see across the operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<bool> s_counting{false};
std::atomic<long> s_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    if (s_counting.load(std::memory_order_relaxed)) s_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace animation_test;
using engine::vec3;
using engine::wrap_mode;

namespace {

// Records the watched object's x in update(), in a routine and in late_update(); plays its clip
// from update() on the frame given.
class pose_recorder : public engine::component {
public:
    engine::transform* m_watch = nullptr;
    engine::animation* m_anim = nullptr;
    int m_play_on_frame = -1;
    std::vector<float> m_in_update, m_in_routine, m_in_late;

    void start() override { start_routine(watch()); }
    void update() override {
        if (int(m_in_update.size()) == m_play_on_frame) m_anim->play("a");
        m_in_update.push_back(m_watch->local_position().x);
    }
    void late_update() override { m_in_late.push_back(m_watch->local_position().x); }

private:
    engine::routine watch() {
        for (;;) {
            m_in_routine.push_back(m_watch->local_position().x);
            co_await engine::next_frame();
        }
    }
};
engine::component_registrar<pose_recorder> s_recorder_reg{"test_pose_recorder", 0};

class frame_order : public rig_test {};
using AnimationFrameOrder = frame_order;

TEST_F(AnimationFrameOrder, LateUpdateSeesThisFramesPoseAndUpdateTheLastOne) {
    m_hand->get_transform().set_local_position(vec3(-5, 0, 0));
    m_anim->add_clip(line_clip("a", "arm/hand", 1.0f, wrap_mode::loop, vec3(0), vec3(1, 0, 0)));
    // The recorder lives on another object created after the player, and plays the clip from
    // its update() on its second frame.
    engine::game_object* watcher = engine::game_object::create("watcher", m_scene);
    auto* rec = watcher->add_component<pose_recorder>();
    rec->m_watch = &m_hand->get_transform();
    rec->m_anim = m_anim;
    rec->m_play_on_frame = 1;

    frames(4);
    ASSERT_EQ(rec->m_in_update.size(), 4u);
    ASSERT_GE(rec->m_in_routine.size(), 3u);
    ASSERT_EQ(rec->m_in_late.size(), 4u);
    // Frame 0: nothing plays.
    EXPECT_FLOAT_EQ(rec->m_in_update[0], -5.0f);
    EXPECT_FLOAT_EQ(rec->m_in_late[0], -5.0f);
    // Frame 1: played during update(); the late update already sees the first key.
    EXPECT_FLOAT_EQ(rec->m_in_update[1], -5.0f);
    EXPECT_FLOAT_EQ(rec->m_in_late[1], 0.0f);
    // Frames 2 and 3: update() and the routines see the previous frame's pose, late_update()
    // this frame's.
    EXPECT_FLOAT_EQ(rec->m_in_update[2], 0.0f);
    EXPECT_NEAR(rec->m_in_late[2], 0.125f, 1e-6f);
    EXPECT_NEAR(rec->m_in_update[3], 0.125f, 1e-6f);
    EXPECT_NEAR(rec->m_in_late[3], 0.25f, 1e-6f);
    const size_t r = rec->m_in_routine.size();
    EXPECT_NEAR(rec->m_in_routine[r - 1], 0.125f, 1e-6f);
}

TEST_F(AnimationFrameOrder, TheEngineRunsOneAnimationSystem) {
    engine::game_object* second = engine::game_object::create("second", m_scene);
    second->add_component<engine::animation>();
    // install() is idempotent: the players added it once.
    auto& a = engine::animation_system::install(m_rt);
    auto& b = engine::animation_system::install(m_rt);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(m_rt.get_system<engine::animation_system>(), &a);
}

TEST_F(AnimationFrameOrder, SamplingAllocatesNothing) {
    m_anim->add_clip(line_clip("a", "arm/hand", 1.0f, wrap_mode::loop, vec3(0), vec3(1, 0, 0)));
    m_anim->add_clip(line_clip("b", "arm", 0.7f, wrap_mode::ping_pong, vec3(0), vec3(0, 1, 0)));
    auto spin = std::make_shared<engine::animation_clip>();
    spin->name = "spin";
    spin->length = 2.0f;
    spin->wrap = wrap_mode::once;
    for (int i = 0; i <= 20; ++i) {
        float t = 0.1f * float(i);
        spin->track("arm").rotation.add(t, engine::math::angle_axis(18.0f * float(i), vec3(0, 1, 0)));
        spin->track("arm/hand").scale.add(t, vec3(1.0f + 0.05f * float(i)));
    }
    m_anim->add_clip(spin);
    m_anim->play("a");
    // The first sampling binds the tracks (that may allocate); the ones after must not.
    double now = engine::clock::time_precise();
    m_anim->animate(now);
    m_anim->cross_fade("spin", 0.5f);
    m_anim->find_state("b")->set_weight(0.3f);

    s_allocations = 0;
    s_counting = true;
    for (int i = 1; i <= 300; ++i) {
        now += 1.0 / 60.0;
        m_anim->animate(now);
        if (i == 100) m_anim->cross_fade("b", 0.25f);
        if (i == 200) m_anim->play("a");
        engine::animation_system::animate_all(now);
    }
    s_counting = false;
    EXPECT_EQ(s_allocations.load(), 0);
    EXPECT_TRUE(m_anim->is_playing("a"));
}

}  // namespace
