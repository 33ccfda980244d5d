#pragma once
// PropertyAD: the daily allowances of the four tools that need one (slot 0 grabber, 1 cutter,
// 2 laser, 3 flusher; the scanner has none). Each switch to such a tool by the touch buttons
// or the d-pad raises "使用道具" with its slot and spends one use. Over each touch tool button
// lies an allowance button with the count; when a tool's uses run out the button catches the
// touch, and instead of the tool a panel offers a video. Each of the first two videos of a tool
// gives 5 uses; the third gives 8 and makes the tool unlimited for a day from that moment.
//
// The store keeps, per slot i: "Property"+i (uses left), "UseAddProperty"+i (videos since the
// last cap) and "LastResetDate"+i (when the cap was reached, as local date-time text; a text
// that is not a date counts as more than a day old). With the advert interval "ADInterval" at 0
// there are no videos and every tool stays unlimited.
//
// Scene data: UseNumberText, video, button (one per slot, over the touch tool buttons),
// sprites (the panel's picture of each tool), openAD (the panel, its picture at child 0 of
// child 0) and watchVideobutton. Instead of the three per-slot lists a scene may name the row
// of touch tool buttons (m_tool_buttons): slot i's button is then "<i + 1>/allowance" in it,
// with its "count" and "video"; a scene without touch controls simply has none.
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "publishing/event_center.h"

namespace engine {
class text_label;
class image;
class button;
class game_object;
struct sprite;
}  // namespace engine

namespace publishing {

class PropertyAD : public engine::component {
public:
    static constexpr int c_slots = 4;
    static constexpr int c_uses_per_video = 5;
    static constexpr int c_uses_at_cap = 8;
    static constexpr int c_videos_to_cap = 3;

    PropertyAD();

    std::vector<int> UseNumber;
    std::vector<int> UseAddProperty;
    std::vector<engine::text_label*> UseNumberText;
    std::vector<engine::image*> video;
    std::vector<std::shared_ptr<engine::sprite>> sprites;
    std::vector<engine::button*> button;
    std::vector<bool> isAlls;
    engine::game_object* openAD = nullptr;
    engine::button* watchVideobutton = nullptr;
    int currentIndex = 0;
    std::vector<std::string> lastResetDates;
    std::string m_tool_buttons;  // path of the touch tool buttons' row, or empty

    void awake() override;
    void on_enable() override;
    void on_disable() override;

    void Load();
    void Save();
    void UseProperty(int _index);
    void OpenADPlane(int _index);
    void AddProperty();
    void AddPropertyAward();
    void GetProperty() {}
    // The panel's close button: back to play without a video.
    void CloseADPlane();

    // ---- dates: the machine's clock, replaceable by tests
    static inline std::function<std::time_t()> s_now = [] { return std::time(nullptr); };
    // Local date-time text of a moment ("2026-12-23 21:05:00").
    static std::string date_text(std::time_t _t);
    // Whether `_text` is a date-time, and the moment it names.
    static bool parse_date(const std::string& _text, std::time_t& _out);
    // Whole days and fractions since `_text`; a text that is not a date is a day ago or more.
    static double days_since(const std::string& _text);

private:
    void show_count(int _i, bool _shown);
    void show_badge(int _i, bool _shown);
    void set_interactable(int _i, bool _on);
    void refresh_count(int _i);
    static engine::routine wait_a_second();

    EventCenter::listener_id m_use_listener = 0;
};

// Store keys of slot `_i`.
std::string property_key(int _i);
std::string use_add_property_key(int _i);
std::string last_reset_date_key(int _i);

}  // namespace publishing
