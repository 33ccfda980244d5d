// The publishing layer's event bus and advert facade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "publishing/event_center.h"
#include "publishing/open_ad.h"
#include "test_support.h"

namespace {

using publishing::EventCenter;

// The bus is one shared instance, so names and handlers are kept apart between tests by the
// runtime each test starts with, as EachRunStartsWithoutTheHandlersOfTheLast checks.
class event_bus : public test_support::headless_test {
protected:
    EventCenter& bus() { return EventCenter::Instance(); }
};

TEST_F(event_bus, HandlersOfNoOneAndTwoArgumentsHearTheirEventInOrder) {
    std::vector<std::string> heard;
    bus().AddEventListener("a", std::function<void()>([&] { heard.push_back("a1"); }));
    bus().AddEventListener("a", std::function<void()>([&] { heard.push_back("a2"); }));
    bus().AddEventListener<int>("b", std::function<void(int)>([&](int _v) { heard.push_back("b" + std::to_string(_v)); }));
    // The number is the first argument and the text the second, but the handler joins them the
    // other way round: 7 and "c" are heard as "c7".
    bus().AddEventListener<int, std::string>(
        "c", std::function<void(int, std::string)>([&](int _v, std::string _s) { heard.push_back(_s + std::to_string(_v)); }));
    bus().TriggerEventListener("a");
    bus().TriggerEventListener<int>("b", 3);
    bus().TriggerEventListener<int, std::string>("c", 7, "c");
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "a2", "b3", "c7"}));
}

TEST_F(event_bus, ARemovedHandlerHearsNoMoreAndTheOthersStill) {
    int first = 0, second = 0;
    // The id returned here is what tells this handler from the other one under the same name when
    // it is removed.
    const auto id = bus().AddEventListener("x", std::function<void()>([&] { ++first; }));
    bus().AddEventListener("x", std::function<void()>([&] { ++second; }));
    bus().RemoveEventListener("x", id);
    bus().TriggerEventListener("x");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(bus().listener_count("x"), 1u);
}

TEST_F(event_bus, AHandlerMayRemoveItselfWhileTheEventIsRaised) {
    int calls = 0;
    // Declared ahead of the handler, which captures it by reference; by the time the event is
    // raised it holds the real id.
    EventCenter::listener_id id = 0;
    id = bus().AddEventListener("once", std::function<void()>([&] {
        ++calls;
        // Removes an entry while the bus is still raising that event, so the bus must cope with
        // its handlers changing mid-call. The second raise finds nobody and the count stays at 1.
        bus().RemoveEventListener("once", id);
    }));
    bus().TriggerEventListener("once");
    bus().TriggerEventListener("once");
    EXPECT_EQ(calls, 1);
}

TEST_F(event_bus, RaisingANameNobodyListensToDoesNothing) {
    test_support::log_capture log;
    bus().TriggerEventListener(publishing::c_event_next_level);
    bus().TriggerEventListener<int>("nobody", 1);
    EXPECT_TRUE(log.err.empty());
    // Raising an event must not register its name as a side effect.
    EXPECT_FALSE(bus().EventExist("nobody"));
}

TEST_F(event_bus, AHandlerOfOtherArgumentsIsRefusedWithAMessage) {
    test_support::log_capture log;
    int calls = 0;
    bus().AddEventListener<int>("slot", std::function<void(int)>([&](int) { ++calls; }));
    // The first handler fixed "slot" as an event with one int. The one without arguments is turned
    // away, and id 0 reports the refusal.
    EXPECT_EQ(bus().AddEventListener("slot", std::function<void()>([&] { ++calls; })), 0u);
    // Raised without the int, so the handler that was accepted is not called either.
    bus().TriggerEventListener("slot");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.has_err("\"slot\""));
}

TEST_F(event_bus, EachRunStartsWithoutTheHandlersOfTheLast) {
    bus().AddEventListener("stale", std::function<void()>([] {}));
    bus().SetStructValue("k", 5);
    // The old runtime has to be gone before the next is made. Assigning straight away would
    // construct the new one while the old was still alive.
    m_rt.reset();
    m_rt = std::make_unique<engine::runtime>(engine::runtime_config{});
    EXPECT_FALSE(bus().EventExist("stale"));
    EXPECT_FALSE(bus().GetStructValue("k").has_value());
}

TEST_F(event_bus, TheAdvertFacadeLogsItsRequestsThroughTheLocalService) {
    test_support::log_capture log;
    publishing::OpenAD::Instance().YSAD("HomePage");
    publishing::OpenAD::Instance().YSAD("NextLevel", true);
    publishing::OpenAD::Instance().ADVideo("GetProperty", [] { FAIL() << "the facade never calls back"; });
    // The order matters. The one-argument YSAD call logs a line of its own before the service's
    // line, while the call with `true` and the video request log the service's line alone.
    EXPECT_EQ(log.out, (std::vector<std::string>{"HomePage 播放广告", "广告服务 HomePage", "广告服务 NextLevel",
                                                 "广告服务 GetProperty"}));
}

}  // namespace
