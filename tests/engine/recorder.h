#pragma once
// A component that records the callbacks it receives, as "name:callback" lines in one shared log.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/scene.h"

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

}  // namespace test_support
