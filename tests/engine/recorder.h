#pragma once
// A component that records the callbacks it receives, as "name:callback" lines in one shared log.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/scene.h"
#include "engine/system.h"

namespace test_support {

inline std::vector<std::string>& call_log() {
    static std::vector<std::string> log;
    return log;
}

class recorder : public engine::component {
public:
    std::string m_label;
    int m_counter = 0;
    float m_speed = 1.0f;
    engine::game_object* m_target = nullptr;

    void note(const char* what) { call_log().push_back((m_label.empty() ? object().name() : m_label) + ":" + what); }
    void awake() override { note("awake"); }
    void on_enable() override { note("on_enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixed_update() override { note("fixed_update"); }
    void late_update() override { note("late_update"); }
    void on_disable() override { note("on_disable"); }
    void on_destroy() override { note("on_destroy"); }
};

// Same, with an earlier execution order.
class early_recorder : public recorder {};

// A system that records the frame's hooks it receives, as "label:hook" lines in the same log,
// standing in the slot it is given.
class recording_system : public engine::system {
public:
    recording_system(std::string _label, engine::system_slot _slot) : m_label(std::move(_label)), m_slot(_slot) {}
    const char* name() const override { return m_label.c_str(); }
    engine::system_slot slot() const override { return m_slot; }
    void note(const char* what) { call_log().push_back(m_label + ":" + what); }
    void begin_frame(engine::runtime&) override { note("begin_frame"); }
    void fixed_step(engine::runtime&, float) override { note("fixed_step"); }
    void animate(engine::runtime&) override { note("animate"); }
    void ui_events(engine::runtime&) override { note("ui_events"); }
    void mix_audio(engine::runtime&) override { note("mix_audio"); }
    void render(engine::runtime&) override { note("render"); }
    void end_frame(engine::runtime&) override { note("end_frame"); }

private:
    std::string m_label;
    engine::system_slot m_slot;
};

}  // namespace test_support
