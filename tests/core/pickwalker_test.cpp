// The menu cursor: walks over locked entries with wrap-around, and the label colours around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/help_lib_menu.h"
#include "core/pickwalker.h"
#include "engine/clock.h"
#include "engine/ui.h"
#include "test_support.h"

namespace {

using engine::color;
using engine::text_label;
namespace help_lib = game::help_lib;
using walker = game::pickwalker<text_label*>;

class pickwalker_test : public test_support::headless_test {
protected:
    // A menu of labels, one object each, named "A", "B", ...
    std::vector<text_label*> labels(int _count) {
        std::vector<text_label*> out;
        for (int i = 0; i < _count; ++i) {
            engine::game_object* o = make(std::string(1, char('A' + i)));
            out.push_back(o->add_component<text_label>());
            out.back()->set_text(o->name());
        }
        return out;
    }
    // The name of the label a cursor field points at ("-" for null).
    static std::string name(const text_label* _l) { return _l ? _l->text() : "-"; }
};

// Each step is 'u' or 'd': a walk that, when it starts, is completed as the menus complete it.
struct walk_case {
    const char* what;
    int count;
    std::vector<bool> locked;
    int start;
    std::string steps;
    std::string expected;  // per step: the entry selected afterwards, or '!' when refused
};
const walk_case c_walk_cases[] = {
    {"C locked: down skips it, wraps to the top, up wraps to the bottom", 4, {false, false, true, false}, 1,
     "ddu", "DAD"},
    {"C locked: up from D skips it", 4, {false, false, true, false}, 3, "uu", "BA"},
    {"only D unlocked: both walks refused", 4, {true, true, true, false}, 3, "ud", "!!"},
    {"nothing unlocked", 3, {true, true, true}, 0, "du", "!!"},
    {"a single entry", 1, {false}, 0, "du", "!!"},
    {"exactly two unlocked: both walks go to the other", 4, {true, false, true, false}, 1, "ddud", "DBDB"},
    {"exactly two unlocked, from the bottom one", 4, {true, false, true, false}, 3, "uduu", "BDBD"},
    {"two entries", 2, {false, false}, 0, "dudu", "BABA"},
    {"start on a locked entry: down leaves it for the nearest below", 4, {false, false, true, false}, 2, "d", "D"},
    {"start on a locked entry: up leaves it for the nearest above", 4, {false, false, true, false}, 2, "u", "B"},
    {"locked entry at the top: up from B wraps past it", 4, {true, false, false, false}, 1, "uu", "DC"},
    {"locked ends: wrapping skips both", 5, {true, false, false, false, true}, 3, "dud", "BDB"},
};
void PrintTo(const walk_case& _c, std::ostream* _os) { *_os << _c.what; }

class pickwalker_walks : public pickwalker_test, public ::testing::WithParamInterface<walk_case> {};

TEST_P(pickwalker_walks, WalkSkipsLockedEntriesAndWrapsAround) {
    const walk_case& c = GetParam();
    std::vector<text_label*> menu = labels(c.count);
    walker w(menu, c.start, c.locked);
    ASSERT_EQ(c.steps.size(), c.expected.size());
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const int index_before = w.m_index;
        text_label* current_before = w.m_current;
        const bool started = c.steps[i] == 'u' ? w.start_new_pickwalk_up() : w.start_new_pickwalk_down();
        if (c.expected[i] == '!') {
            EXPECT_FALSE(started) << "step " << i;
            EXPECT_EQ(w.m_index, index_before) << "step " << i;
            EXPECT_EQ(w.m_current, current_before) << "step " << i;
            EXPECT_EQ(w.m_next, nullptr) << "step " << i;
            continue;
        }
        ASSERT_TRUE(started) << "step " << i;
        // Under way: the index already names the new entry, the current is still the old one.
        EXPECT_EQ(name(w.m_next), std::string(1, c.expected[i])) << "step " << i;
        EXPECT_EQ(menu[size_t(w.m_index)], w.m_next) << "step " << i;
        EXPECT_EQ(w.m_current, current_before) << "step " << i;
        EXPECT_FALSE(w.m_locked[size_t(w.m_index)]) << "step " << i;
        w.pickwalk_complete();
        EXPECT_EQ(name(w.m_current), std::string(1, c.expected[i])) << "step " << i;
        EXPECT_EQ(w.m_next, nullptr) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(menus, pickwalker_walks, ::testing::ValuesIn(c_walk_cases));

TEST_F(pickwalker_test, ConstructionAndForcedJumpsPlaceTheCursorWithoutAWalk) {
    std::vector<text_label*> menu = labels(4);
    walker w(menu, 2, {false, false, true, false});
    EXPECT_EQ(w.m_index, 2);
    EXPECT_EQ(w.m_current, menu[2]);
    EXPECT_EQ(w.m_next, nullptr);

    // A jump in the middle of a walk cancels it.
    ASSERT_TRUE(w.start_new_pickwalk_down());
    w.force_current(0);
    EXPECT_EQ(w.m_index, 0);
    EXPECT_EQ(w.m_current, menu[0]);
    EXPECT_EQ(w.m_next, nullptr);
    // A second walk started before the first completes overwrites where it is going.
    ASSERT_TRUE(w.start_new_pickwalk_down());
    ASSERT_TRUE(w.start_new_pickwalk_down());
    EXPECT_EQ(w.m_next, menu[3]);
    EXPECT_EQ(w.m_current, menu[0]);
}

TEST_F(pickwalker_test, AssignColoursHighlightsTheCursorAndGreysLockedEntries) {
    std::vector<text_label*> menu = labels(4);
    walker w(menu, 1, {false, false, true, true});
    help_lib::assign_colours_to_menu_items(w);
    EXPECT_EQ(menu[0]->get_color(), help_lib::s_ui_text_default_col);
    EXPECT_EQ(menu[1]->get_color(), help_lib::s_ui_text_highlight_col);
    EXPECT_EQ(menu[2]->get_color(), help_lib::s_ui_text_locked_col);
    EXPECT_EQ(menu[3]->get_color(), help_lib::s_ui_text_locked_col);
    // The cursor's highlight wins over a lock (a start index may sit on a locked entry).
    w.force_current(3);
    help_lib::assign_colours_to_menu_items(w);
    EXPECT_EQ(menu[1]->get_color(), help_lib::s_ui_text_default_col);
    EXPECT_EQ(menu[3]->get_color(), help_lib::s_ui_text_highlight_col);
}

// One frame of the cross-fade at progress t: the old entry's and the new entry's colours, and
// whether the walk completes on that call.
struct fade_case {
    float t;
    float old_weight_of_highlight;  // the old entry is highlight * w + default * (1 - w)
    bool completes;
};
const fade_case c_fade_cases[] = {
    {0.0f, 1.0f, false},
    {0.25f, 0.75f, false},
    {0.5f, 0.5f, false},
    {0.999f, 0.001f, false},
    // Within the approximately-equal tolerance of 1: done.
    {0.9999995f, 0.0000005f, true},
    {1.0f, 0.0f, true},
};

TEST_F(pickwalker_test, CrossFadeDimsTheOldEntryBrightensTheNewAndCompletesAtOne) {
    const color dflt{0.2f, 0.3f, 0.4f, 0.5f};
    const color high{0.9f, 0.8f, 0.7f, 1.0f};
    auto mix = [&](float _w) {
        return color{high.r * _w + dflt.r * (1 - _w), high.g * _w + dflt.g * (1 - _w),
                     high.b * _w + dflt.b * (1 - _w), high.a * _w + dflt.a * (1 - _w)};
    };
    for (const fade_case& c : c_fade_cases) {
        SCOPED_TRACE(c.t);
        std::vector<text_label*> menu = labels(3);
        walker w(menu, 0, {false, false, false});
        ASSERT_TRUE(w.start_new_pickwalk_down());
        bool in_fade = true;
        help_lib::pickwalk_text_colour_fade(w, dflt, high, c.t, in_fade);
        const color o = menu[0]->get_color(), n = menu[1]->get_color();
        const color eo = mix(c.old_weight_of_highlight), en = mix(1.0f - c.old_weight_of_highlight);
        EXPECT_NEAR(o.r, eo.r, 1e-6f);
        EXPECT_NEAR(o.a, eo.a, 1e-6f);
        EXPECT_NEAR(n.g, en.g, 1e-6f);
        EXPECT_NEAR(n.a, en.a, 1e-6f);
        // Entries not taking part keep their colour.
        EXPECT_EQ(menu[2]->get_color(), color::white());
        EXPECT_EQ(in_fade, !c.completes);
        if (c.completes) {
            EXPECT_EQ(w.m_current, menu[1]);
            EXPECT_EQ(w.m_next, nullptr);
        } else {
            EXPECT_EQ(w.m_current, menu[0]);
            EXPECT_EQ(w.m_next, menu[1]);
        }
    }
    // The ends are the menu's own colours exactly, not a rounding step away.
    std::vector<text_label*> menu = labels(2);
    walker w(menu, 0, {false, false});
    ASSERT_TRUE(w.start_new_pickwalk_up());
    bool in_fade = true;
    help_lib::pickwalk_text_colour_fade(w, dflt, high, 0.0f, in_fade);
    EXPECT_EQ(menu[0]->get_color(), high);
    EXPECT_EQ(menu[1]->get_color(), dflt);
    help_lib::pickwalk_text_colour_fade(w, dflt, high, 1.0f, in_fade);
    EXPECT_EQ(menu[0]->get_color(), dflt);
    EXPECT_EQ(menu[1]->get_color(), high);
    EXPECT_FALSE(in_fade);
}

TEST_F(pickwalker_test, AMenuDrivingTheFadeFromTheClockCompletesEachWalkInATenthOfASecond) {
    std::vector<text_label*> menu = labels(4);
    walker w(menu, 0, {false, true, false, false});
    w.force_current(0);
    help_lib::assign_colours_to_menu_items(w);
    const color dflt = help_lib::s_ui_text_default_col, high = help_lib::s_ui_text_highlight_col;

    // As the menus do: walk on input while no fade runs, then t = clamp((now - start) / 0.1).
    for (const char* expected : {"C", "D", "A"}) {
        bool in_fade = w.start_new_pickwalk_down();
        ASSERT_TRUE(in_fade);
        const double start = engine::clock::time_precise();
        int frames_taken = 0;
        while (in_fade && frames_taken < 20) {
            frames(1);
            ++frames_taken;
            const float t = engine::math::clamp01(float((engine::clock::time_precise() - start) / 0.1));
            help_lib::pickwalk_text_colour_fade(w, dflt, high, t, in_fade);
        }
        EXPECT_EQ(frames_taken, 6) << expected;
        EXPECT_EQ(name(w.m_current), expected);
        EXPECT_EQ(w.m_current->get_color(), high);
        // The locked entry keeps its own colour through the walks.
        EXPECT_EQ(menu[1]->get_color(), help_lib::s_ui_text_locked_col);
    }
    EXPECT_EQ(menu[3]->get_color(), dflt);
}

}  // namespace
