/*
 * Counts down each tool's uses, tops them up by watched videos and grants a timed unlimited state,
 * mirroring the counts and the cap time in the prefs store. on_enable loads the counts, subscribes
 * to the use event and sets the widgets; UseProperty then spends uses, and OpenADPlane picks the
 * slot in currentIndex that AddProperty and AddPropertyAward later act on. A slot with isAlls set
 * is skipped by UseProperty and hides its badge and count. on_disable saves once more before
 * unsubscribing.
 */
#include "publishing/property_ad.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "publishing/open_ad.h"

namespace publishing {

static engine::component_registrar<PropertyAD> s_property_ad_reg{
    "PropertyAD", 0, [](engine::fields<PropertyAD>& f) {
        f.field("UseNumber", &PropertyAD::UseNumber);
        f.field("UseAddProperty", &PropertyAD::UseAddProperty);
        f.field("UseNumberText", &PropertyAD::UseNumberText);
        f.field("video", &PropertyAD::video);
        f.field("sprites", &PropertyAD::sprites);
        f.field("button", &PropertyAD::button);
        f.field("openAD", &PropertyAD::openAD);
        f.field("watchVideobutton", &PropertyAD::watchVideobutton);
        f.field("currentIndex", &PropertyAD::currentIndex);
        f.field("lastResetDates", &PropertyAD::lastResetDates);
        f.field("m_tool_buttons", &PropertyAD::m_tool_buttons);
    }};

static engine::resources::registrar s_property_ad_handlers([] {
    engine::register_ui_handler<PropertyAD>("AddProperty", &PropertyAD::AddProperty);
    engine::register_ui_handler<PropertyAD>("CloseADPlane", &PropertyAD::CloseADPlane);
});

std::string property_key(int _i) { return "Property" + std::to_string(_i); }
std::string use_add_property_key(int _i) { return "UseAddProperty" + std::to_string(_i); }
std::string last_reset_date_key(int _i) { return "LastResetDate" + std::to_string(_i); }

PropertyAD::PropertyAD()
    : UseNumber(c_slots, 0),
      UseAddProperty(c_slots, 0),
      UseNumberText(c_slots, nullptr),
      video(c_slots, nullptr),
      sprites(c_slots),
      button(c_slots, nullptr),
      isAlls(c_slots, false),
      lastResetDates(c_slots) {}

// ---------------------------------------------------------------- dates

std::string PropertyAD::date_text(std::time_t _t) {
    std::tm local{};
    localtime_r(&_t, &local);
    std::ostringstream out;
    out << std::put_time(&local, "%Y-%m-%d %H:%M:%S");
    return out.str();
}

bool PropertyAD::parse_date(const std::string& _text, std::time_t& _out) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // The trailing %c makes sscanf return 7 when anything follows the seconds, so only exactly 6
    // matches pass: "2026-12-23 21:05:00" is accepted, the same text with an "x" after it is not.
    if (std::sscanf(_text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return false;
    // %2d also accepts a sign, so a field such as "-1" can arrive negative and needs the lower
    // bounds too.
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || h < 0 || mi < 0 || s < 0)
        return false;
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    // -1 leaves it to mktime to work out whether daylight saving applied at that local time.
    t.tm_isdst = -1;
    const std::time_t v = std::mktime(&t);
    // mktime normalises a 31st of February into March: such a day is not a date.
    if (v == std::time_t(-1) || t.tm_mday != d || t.tm_mon != mo - 1) return false;
    _out = v;
    return true;
}

double PropertyAD::days_since(const std::string& _text) {
    std::time_t then = 0;
    // 1.0 is exactly the threshold on_enable tests with >=, so with adverts on an empty or
    // unreadable stamp leaves the tool limited.
    if (_text.empty() || !parse_date(_text, then)) return 1.0;
    // 43200 seconds give 0.5, still within the day; 129600 give 1.5, past it.
    return std::difftime(s_now(), then) / 86400.0;
}

// ---------------------------------------------------------------- life cycle

void PropertyAD::awake() {
    // Fills only entries that are still null, so widgets assigned by scene data win over those
    // found by path. Slot 0 looks up "1/allowance", slot 3 "4/allowance"; a slot without that
    // child keeps what it had.
    if (engine::game_object* row = m_tool_buttons.empty() ? nullptr : engine::find_object(m_tool_buttons))
        for (int i = 0; i < c_slots; ++i) {
            // Slot i lies over the tool button after the scanner's.
            const engine::transform* over = row->get_transform().find(std::to_string(i + 1) + "/allowance");
            if (!over) continue;
            const size_t k = size_t(i);
            if (!button[k]) button[k] = over->object().get_component<engine::button>();
            if (const engine::transform* t = over->find("count"); t && !UseNumberText[k])
                UseNumberText[k] = t->object().get_component<engine::text_label>();
            if (const engine::transform* t = over->find("video"); t && !video[k]) video[k] = t->object().get_component<engine::image>();
        }
    // The panel is built open so that it can be found; it waits hidden.
    if (openAD) openAD->set_active(false);
    if (watchVideobutton) watchVideobutton->add_on_click([this] { AddProperty(); });
}

void PropertyAD::on_enable() {
    // Load comes first because the loop below decides from UseNumber how each button looks.
    Load();
    m_use_listener = EventCenter::Instance().AddEventListener<int>(c_event_use_property,
                                                                    std::function<void(int)>([this](int _i) { UseProperty(_i); }));
    for (int i = 0; i < c_slots; ++i) {
        if (button[size_t(i)]) {
            // Clearing first keeps repeated enabling from stacking handlers; it also drops any
            // handler attached to the button elsewhere.
            button[size_t(i)]->remove_all_on_click();
            button[size_t(i)]->add_on_click([this, i] { OpenADPlane(i); });
        }
        const bool empty = UseNumber[size_t(i)] < 1;
        set_interactable(i, empty);
        show_badge(i, empty);
        show_count(i, !empty);
    }
    const bool adverts = adverts_enabled();
    for (int i = 0; i < c_slots; ++i) {
        lastResetDates[size_t(i)] = engine::prefs::get_string(last_reset_date_key(i));
        engine::log(lastResetDates[size_t(i)]);
        // Without adverts there is no way to top up: every tool is unlimited.
        if (adverts && days_since(lastResetDates[size_t(i)]) >= 1.0) {
            engine::log("超过一天");
            isAlls[size_t(i)] = false;
            continue;
        }
        // Overrides the look set by the first loop: an unlimited tool shows neither count nor
        // badge, and its button stays out of the way.
        isAlls[size_t(i)] = true;
        set_interactable(i, false);
        show_count(i, false);
        show_badge(i, false);
    }
}

void PropertyAD::on_disable() {
    Save();
    // The event bus outlives the scene and the listener captures this, so leaving it registered
    // would let an event call into a destroyed component.
    EventCenter::Instance().RemoveEventListener(c_event_use_property, m_use_listener);
    m_use_listener = 0;
}

// ---------------------------------------------------------------- the store

void PropertyAD::Load() {
    for (int i = 0; i < c_slots; ++i) {
        UseNumber[size_t(i)] = engine::prefs::get_int(property_key(i));
        UseAddProperty[size_t(i)] = engine::prefs::get_int(use_add_property_key(i));
        refresh_count(i);
    }
}

void PropertyAD::Save() {
    for (int i = 0; i < c_slots; ++i) {
        engine::prefs::set_int(property_key(i), UseNumber[size_t(i)]);
        engine::prefs::set_int(use_add_property_key(i), UseAddProperty[size_t(i)]);
        refresh_count(i);
    }
    engine::prefs::save();
}

// ---------------------------------------------------------------- uses and rewards

void PropertyAD::UseProperty(int _index) {
    if (_index < 0 || _index >= c_slots) return;
    const size_t i = size_t(_index);
    // An unlimited tool spends nothing, so the 8 uses granted at the cap are still there when the
    // day is over.
    if (isAlls[i]) return;
    if (UseNumber[i] > 0) {
        show_badge(_index, false);
        --UseNumber[i];
        refresh_count(_index);
        // From 5 uses to 4 the button stays off and the count reads 4; from 1 to 0 the block below
        // turns it on and swaps the count for the badge.
        set_interactable(_index, false);
        if (UseNumber[i] < 1) {
            // The last use: the allowance button now catches the touch.
            set_interactable(_index, true);
            start_routine(wait_a_second());
            show_badge(_index, true);
            refresh_count(_index);
            show_count(_index, false);
        }
    }
    Save();
}

engine::routine PropertyAD::wait_a_second() { co_await engine::wait_seconds(1.0f); }

void PropertyAD::OpenADPlane(int _index) {
    if (_index < 0 || _index >= c_slots) return;
    if (openAD) {
        openAD->set_active(true);
        engine::transform& t = openAD->get_transform();
        if (t.child_count() > 0 && t.child(0).child_count() > 0)
            if (auto* img = t.child(0).child(0).object().get_component<engine::image>()) img->set_sprite(sprites[size_t(_index)]);
    }
    currentIndex = _index;
}

void PropertyAD::CloseADPlane() {
    if (openAD) openAD->set_active(false);
}

void PropertyAD::AddProperty() {
    // The award goes to whatever slot currentIndex names when AddPropertyAward runs, not to the
    // index passed here.
    OpenAD::Instance().ADVideo("GetProperty", [this] { AddPropertyAward(); }, currentIndex);
}

void PropertyAD::AddPropertyAward() {
    const int c = currentIndex;
    if (c < 0 || c >= c_slots) return;
    const size_t i = size_t(c);
    // The tally as the store has it, which a player may have edited past the cap.
    const int watched = std::clamp(engine::prefs::get_int(use_add_property_key(c)), 0, c_videos_to_cap - 1) + 1;
    UseAddProperty[i] = watched;
    engine::prefs::set_int(use_add_property_key(c), watched);
    if (watched < c_videos_to_cap) {
        show_count(c, true);
        // Tests before adding, since signed overflow is undefined: a count within 5 of the limit
        // ends at INT_MAX, while 2 becomes 7.
        UseNumber[i] = UseNumber[i] > INT_MAX - c_uses_per_video ? INT_MAX : UseNumber[i] + c_uses_per_video;
    } else {
        const std::string now = date_text(s_now());
        engine::prefs::set_string(last_reset_date_key(c), now);
        lastResetDates[i] = now;
        isAlls[i] = true;
        show_count(c, false);
        engine::prefs::set_int(use_add_property_key(c), 0);
        UseNumber[i] = c_uses_at_cap;
        engine::prefs::set_int(property_key(c), c_uses_at_cap);
        // Must be zero before the Save below, which writes this array to the store; left at 3, it
        // would overwrite the 0 just stored.
        UseAddProperty[i] = 0;
    }
    set_interactable(c, false);
    show_badge(c, false);
    Save();
    if (openAD) openAD->set_active(false);
}

// ---------------------------------------------------------------- the widgets

void PropertyAD::show_count(int _i, bool _shown) {
    // These helpers skip a null widget, so a scene without the touch controls still counts uses.
    // They do not check the index, which the caller must keep in 0..3.
    if (auto* t = UseNumberText[size_t(_i)]) t->set_enabled(_shown);
}
void PropertyAD::show_badge(int _i, bool _shown) {
    if (auto* v = video[size_t(_i)]) v->set_enabled(_shown);
}
void PropertyAD::set_interactable(int _i, bool _on) {
    if (auto* b = button[size_t(_i)]) b->m_interactable = _on;
}
void PropertyAD::refresh_count(int _i) {
    if (auto* t = UseNumberText[size_t(_i)]) t->set_text(std::to_string(UseNumber[size_t(_i)]));
}

}  // namespace publishing
