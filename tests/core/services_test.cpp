// help_lib's services on a headless runtime: singletons, lookups, input queries, option getters,
// the system language and the application calls.
#include <regex>

#include "core/core_test_support.h"
#include "core/gamepad_connection_checker.h"
#include "core/help_lib_input.h"
#include "core/help_lib_lookup.h"
#include "core/help_lib_rules.h"
#include "core/help_lib_services.h"
#include "engine/registry.h"
#include "persistence/game_options.h"
#include "persistence/help_lib_language.h"
#include "persistence/help_lib_level.h"
#include "persistence/help_lib_options.h"
#include "persistence/language_strings.h"
#include "persistence/persistent_data.h"
#include "probe/rotation_waypoint_manager.h"

namespace help_lib = game::help_lib;
using game::language_type;
namespace in = engine::input;

namespace {

// A scene manager for the singleton tests.
class test_manager : public game::generic_singleton<test_manager> {};
// A plain marker component for the lookups.
class marker : public engine::component {
public:
    // Tells markers apart in the assertions. The tests hand out ids from 1 upwards, so a marker
    // still at 0 would show that its id was never set.
    int m_id = 0;
};
static engine::component_registrar<test_manager> s_test_manager_reg{"test_manager", 0};
static engine::component_registrar<marker> s_marker_reg{"marker", 0, [](engine::fields<marker>& f) {
    f.field("m_id", &marker::m_id);
}};

// Googletest builds a new fixture object for each TEST_F, so objects made in one test are not
// there in the next. make(), step(), m_rt and m_errors come from the base class.
class services : public core_test::runtime_fixture {
protected:
    // The id is set after the component has been added, so it is still 0 while add_component runs.
    // The pointer is returned so that a test can compare identities or reach the owning object.
    marker* add_marker(engine::game_object* o, int id) {
        auto* m = o->add_component<marker>();
        m->m_id = id;
        return m;
    }
};

}  // namespace

// ---- singletons

TEST_F(services, SingletonRegistersOnCreationAndClearsOnDestruction) {
    EXPECT_EQ(test_manager::get(), nullptr);
    auto* o = make("manager");
    auto* m = o->add_component<test_manager>();
    EXPECT_EQ(test_manager::get(), m);
    engine::destroy(o);
    // Destruction happens at the end of the frame.
    EXPECT_EQ(test_manager::get(), m);
    // destroy() only queues the object. This step finishes the frame, carries out the destruction
    // and so empties the singleton slot.
    step();
    EXPECT_EQ(test_manager::get(), nullptr);
}

// There is one slot per singleton type. The newest instance takes it, and destroying the older one
// empties it even though it points at the newer one by then. Code that calls get() after a
// duplicate was removed must therefore be ready for null while an instance is still in the scene.
TEST_F(services, SecondSingletonReplacesTheFirstAndDestroyingTheOldOneClearsTheNew) {
    auto* first_object = make("first");
    auto* first = first_object->add_component<test_manager>();
    auto* second = make("second")->add_component<test_manager>();
    ASSERT_NE(first, second);
    EXPECT_EQ(test_manager::get(), second);
    engine::destroy(first_object);
    step();
    EXPECT_EQ(test_manager::get(), nullptr) << "the registry does not fall back to the survivor";
    EXPECT_EQ(engine::find_object_of_type<test_manager>(), second);
}

// Registration hangs on the first activation, not on add_component. It takes effect inside
// set_active(true), as no step is needed before get() returns the component.
TEST_F(services, SingletonOnAnInactiveObjectRegistersWhenFirstActivated) {
    auto* o = make("sleeping");
    o->set_active(false);
    auto* m = o->add_component<test_manager>();
    EXPECT_EQ(test_manager::get(), nullptr);
    o->set_active(true);
    EXPECT_EQ(test_manager::get(), m);
}

TEST_F(services, AccessorsReturnTheCurrentManagers) {
    EXPECT_EQ(help_lib::get_persistent_data(), nullptr);
    auto* progress = make("progress")->add_component<game::persistent_data>();
    auto* checker = make("checker")->add_component<game::gamepad_connection_checker>();
    EXPECT_EQ(help_lib::get_persistent_data(), progress);
    EXPECT_EQ(game::gamepad_connection_checker::get(), checker);
    // Managers of scenes not loaded are simply absent.
    EXPECT_EQ(help_lib::get_language_strings(), nullptr);
}

TEST_F(services, SingletonsDoNotOutliveTheirRuntime) {
    make("manager")->add_component<test_manager>();
    // An ASSERT, because the null check at the end would pass without proving anything if the
    // manager had never registered.
    ASSERT_NE(test_manager::get(), nullptr);
    // This destroys the runtime and leaves m_rt null, so nothing after it in this test may call
    // make() or step().
    m_rt.reset();
    EXPECT_EQ(test_manager::get(), nullptr);
}

// What one run (a test, a checked scene) leaves in the game's statics, the next one does not see.
TEST_F(services, ANewRuntimeStartsWithTheGamesStaticsClean) {
    bool pressed = false, held = false, released = false;
    engine::input::feed().set_mouse_button(engine::input::mouse_button::left, true);
    step();
    help_lib::get_fire_button_input(pressed, held, released);
    // Confirms that the static really is dirty. Otherwise the check for false after the restart
    // would hold trivially.
    ASSERT_TRUE(help_lib::s_fire_button_held);
    help_lib::try_init_steam();
    // The values are non-zero so that the return to 0 in the new runtime can be seen.
    game::game_options::s_music_volume = 7;
    game::game_options::s_language = 3;

    // The old runtime is destroyed before the new one is built. Assigning the make_unique result
    // directly would construct the second runtime while the first was still alive.
    m_rt.reset();
    m_rt = std::make_unique<engine::runtime>(engine::runtime_config{});
    EXPECT_FALSE(help_lib::s_fire_button_held);
    EXPECT_FALSE(help_lib::s_steam);
    EXPECT_EQ(game::game_options::s_music_volume, 0);
    EXPECT_EQ(game::game_options::s_language, 0);
    // The fire control's first press of the new run is a press, not a hold left from the last.
    engine::input::feed().set_mouse_button(engine::input::mouse_button::left, true);
    // Fed input reaches the queries through a step. With s_fire_button_held cleared, the button
    // being down counts as a new press; a flag left at true would have turned the same input into
    // a hold.
    step();
    help_lib::get_fire_button_input(pressed, held, released);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(held);
}

// ---- component lookups

TEST_F(services, LookupsByNameAndPathFindTheComponentOrNull) {
    // The tree is 3d_camera / hit_target / bg, with marker 1 on hit_target and marker 2 on bg. The
    // root carries no marker, which the null checks below depend on.
    auto* root = make("3d_camera");
    auto* target = engine::game_object::create_child("hit_target", *root);
    auto* bg = engine::game_object::create_child("bg", *target);
    add_marker(target, 1);
    add_marker(bg, 2);

    // Three ways to address an object: a full path from a root, a bare name that matches below the
    // root too, and a path relative to a given transform.
    EXPECT_EQ(help_lib::find_component<marker>("/3d_camera/hit_target")->m_id, 1);
    EXPECT_EQ(help_lib::find_component<marker>("hit_target")->m_id, 1);
    EXPECT_EQ(help_lib::find_component<marker>(&root->get_transform(), "hit_target/bg")->m_id, 2);
    // The child has a marker but the root does not, so this shows that a lookup on an object does
    // not descend into its children.
    EXPECT_EQ(help_lib::find_component<marker>(root), nullptr);

    EXPECT_EQ(help_lib::find_component<marker>("/3d_camera/missing"), nullptr);
    EXPECT_EQ(help_lib::find_component<marker>("no_such_object"), nullptr);
    EXPECT_EQ(help_lib::find_component<marker>("/hit_target"), nullptr) << "a leading / anchors at a root";
    // bg is a grandchild of the root. A relative path has to spell out each level, so
    // "hit_target/bg" is found and "bg" alone is not.
    EXPECT_EQ(help_lib::find_component<marker>(&root->get_transform(), "bg"), nullptr);
    // The casts choose the overload, since a bare nullptr does not say which pointer type is
    // meant. Both overloads answer a null start with null.
    EXPECT_EQ(help_lib::find_component<marker>(static_cast<const engine::transform*>(nullptr), "bg"), nullptr);
    EXPECT_EQ(help_lib::find_component<marker>(static_cast<const engine::game_object*>(nullptr)), nullptr);

    // The same path found marker 1 above, so the active state is the only thing that can change
    // the result here.
    target->set_active(false);
    EXPECT_EQ(help_lib::find_component<marker>("/3d_camera/hit_target"), nullptr) << "only active objects";
}

// The tree is a(1) with children a1(2) and a2(4), a1x(3) under a1, and a separate root b(5).
// Markers are added in the order 3, 4, 1, 2, 5, so the expected 1, 2, 3, 4 cannot come from
// creation order. Marker 5 drops out because b is inactive.
TEST_F(services, TypeLookupsSkipInactiveObjectsAndWalkHierarchiesDepthFirst) {
    auto* a = make("a");
    auto* a1 = engine::game_object::create_child("a1", *a);
    auto* a1x = engine::game_object::create_child("a1x", *a1);
    auto* a2 = engine::game_object::create_child("a2", *a);
    auto* b = make("b");
    add_marker(a1x, 3);
    add_marker(a2, 4);
    auto* on_a = add_marker(a, 1);
    add_marker(a1, 2);
    add_marker(b, 5)->object().set_active(false);

    EXPECT_EQ(help_lib::find_object<marker>(), on_a);
    std::vector<int> ids;
    for (marker* m : help_lib::find_objects<marker>(true)) ids.push_back(m->m_id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));

    ids.clear();
    for (marker* m : help_lib::find_components_in_children<marker>(*on_a)) ids.push_back(m->m_id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4})) << "self first, then depth first";
    EXPECT_EQ(help_lib::find_component_in_children<marker>(*on_a), on_a);

    // From the grandchild upwards: itself first, then the nearest ancestor.
    auto* probe = a1x->add_component<test_manager>();
    // The probe is a component of another type on a1x, which holds marker 3 itself. The upward
    // search therefore ends on its own object and never gets to marker 2 on a1.
    EXPECT_EQ(help_lib::find_component_in_parent<marker>(*probe)->m_id, 3);
    EXPECT_EQ(help_lib::find_component<marker>(*probe)->m_id, 3);
    // This object has no marker, so the search moves up and stops at a2 with 4, before it reaches
    // a with 1.
    auto* plain = engine::game_object::create_child("plain", *a2);
    EXPECT_EQ(help_lib::find_component_in_parent<marker>(*plain)->m_id, 4);

    // Destroying a takes its whole subtree with it. Marker 5 still exists on b, but b is inactive,
    // so both lookups come back empty.
    engine::destroy(a);
    step();
    EXPECT_EQ(help_lib::find_object<marker>(), nullptr);
    EXPECT_TRUE(help_lib::find_objects<marker>(true).empty());
}

// ---- the fire control

namespace {

enum fire : char { none = '.', pressed = 'P', held = 'H', released = 'R' };

// Runs one frame per entry; '-' means the caller does not ask on that frame (a pause).
std::string fire_sequence(core_test::runtime_fixture& f, const std::vector<float>& trigger,
                          const std::string& asks, bool use_gamepad) {
    // Collects one character per frame: P, H or R for the flag that was set, '.' for none. The
    // loop runs over trigger's size and indexes asks as well, so asks must be at least as long as
    // trigger. Any character in it other than '-' means the caller asks.
    std::string out;
    for (size_t i = 0; i < trigger.size(); ++i) {
        // The trigger passes its analogue value on unchanged, while the mouse button has only two
        // states, so any value above 0 means down.
        if (use_gamepad)
            in::feed().set_gamepad_axis(in::gamepad_axis::right_trigger, trigger[i]);
        else
            in::feed().set_mouse_button(in::mouse_button::left, trigger[i] > 0.0f);
        f.step();
        // The frame has already been stepped, so the input moves on while the stored fire state
        // stays where the last query left it.
        if (asks[i] == '-') {
            out += '-';
            continue;
        }
        bool p = false, h = false, r = false;
        help_lib::get_fire_button_input(p, h, r);
        // The flags exclude one another. Without this check the chained conditional below would
        // hide a second flag, for example by printing P when held was set too.
        EXPECT_LE(int(p) + int(h) + int(r), 1) << "frame " << i;
        out += p ? 'P' : h ? 'H' : r ? 'R' : '.';
    }
    return out;
}

}  // namespace

// At 0.01 the trigger still counts as down, so the third call gives H. The release comes only at
// 0.0, and the call after that reports nothing.
TEST_F(services, FireControlGivesPressedHeldReleasedOnConsecutiveCalls) {
    in::feed().set_gamepad_present(true);
    EXPECT_EQ(fire_sequence(*this, {0.3f, 1.0f, 0.01f, 0.0f, 0.0f}, "xxxxx", true), "PHHR.");
}

TEST_F(services, FireControlUsesTheMouseWithoutAGamepadAndIgnoresTheTriggerThen) {
    EXPECT_EQ(fire_sequence(*this, {1, 1, 0, 1, 0}, "xxxxx", false), "PHRPR");
    // Without a gamepad the right trigger is not the fire control.
    in::feed().set_gamepad_axis(in::gamepad_axis::right_trigger, 1.0f);
    // The sequence ended with the mouse button up, so the trigger is the only input that could
    // make the query true.
    step();
    EXPECT_FALSE(help_lib::get_fire_button_input_simple());
}

// The stored state changes only when the caller asks, so a call compares the present input with
// that of the last call, not of the last frame. The first sequence ends on R, which leaves the
// state clear, and so the second can start with P on the same runtime.
TEST_F(services, FireControlResumesFromTheStoredStateAfterAPause) {
    in::feed().set_gamepad_present(true);
    // Pressed, then not asked while let go and pressed again: the next call sees a hold.
    EXPECT_EQ(fire_sequence(*this, {1, 0, 1, 1, 0}, "x--xx", true), "P--HR");
    // Pressed, then not asked while let go: the next call sees the release.
    EXPECT_EQ(fire_sequence(*this, {1, 1, 0, 0}, "x--x", true), "P--R");
}

TEST_F(services, FireControlIsNeverDownWithoutGamepadOrMouse) {
    in::feed().set_mouse_present(false);
    in::feed().set_mouse_button(in::mouse_button::left, true);
    step();
    EXPECT_FALSE(help_lib::get_fire_button_input_simple());
    // The flags start as true to show that the function writes all three itself and does not leave
    // a caller's old values in place.
    bool p = true, h = true, r = true;
    help_lib::get_fire_button_input(p, h, r);
    EXPECT_FALSE(p || h || r);
}

// Two calls in one frame give the same answer and leave s_fire_button_held alone, so using this
// query cannot swallow the press that get_fire_button_input would report.
TEST_F(services, SimpleFireQueryKeepsNoState) {
    in::feed().set_gamepad_present(true);
    in::feed().set_gamepad_axis(in::gamepad_axis::right_trigger, 0.5f);
    step();
    EXPECT_TRUE(help_lib::get_fire_button_input_simple());
    EXPECT_TRUE(help_lib::get_fire_button_input_simple());
    EXPECT_FALSE(help_lib::s_fire_button_held);
}

// ---- the continue query

TEST_F(services, ContinueWithAGamepadIgnoresKeyboardAndMouse) {
    // The second step puts an enter release, a left button release and a scroll on the very frame
    // that is queried. Each of these would count without a gamepad, so its presence alone must be
    // what rules them out.
    in::feed().set_gamepad_present(true);
    in::feed().set_key(in::key::enter, true);
    in::feed().set_mouse_button(in::mouse_button::left, true);
    step();
    in::feed().set_key(in::key::enter, false);
    in::feed().set_mouse_button(in::mouse_button::left, false);
    in::feed().add_mouse_scroll({0, 1});
    step();
    EXPECT_FALSE(help_lib::player_requests_continue());
}

// Two kinds of input are covered. A face button counts for the single frame of its release, while
// a trigger counts on each frame it is held, even at 0.2, and stops once it is back at 0.
TEST_F(services, ContinueWithAGamepadOnFaceButtonReleaseOrAnyTriggerHeld) {
    in::feed().set_gamepad_present(true);
    for (in::gamepad_button b : {in::gamepad_button::south, in::gamepad_button::north,
                                 in::gamepad_button::east, in::gamepad_button::west}) {
        in::feed().set_gamepad_button(b, true);
        step();
        EXPECT_FALSE(help_lib::player_requests_continue()) << "not on the press " << int(b);
        in::feed().set_gamepad_button(b, false);
        step();
        EXPECT_TRUE(help_lib::player_requests_continue()) << "on the release " << int(b);
        step();
        EXPECT_FALSE(help_lib::player_requests_continue()) << "only that frame " << int(b);
    }
    in::feed().set_gamepad_button(in::gamepad_button::start, true);
    step();
    in::feed().set_gamepad_button(in::gamepad_button::start, false);
    step();
    EXPECT_FALSE(help_lib::player_requests_continue()) << "start is not a face button";

    for (in::gamepad_axis trigger : {in::gamepad_axis::left_trigger, in::gamepad_axis::right_trigger}) {
        in::feed().set_gamepad_axis(trigger, 0.2f);
        for (int frame = 0; frame < 3; ++frame) {
            step();
            EXPECT_TRUE(help_lib::player_requests_continue()) << "held trigger, frame " << frame;
        }
        in::feed().set_gamepad_axis(trigger, 0.0f);
        step();
        EXPECT_FALSE(help_lib::player_requests_continue());
    }
}

TEST_F(services, ContinueWithoutAGamepadOnKeyOrMouseReleaseOrScroll) {
    for (in::key k : {in::key::enter, in::key::keypad_enter, in::key::escape, in::key::space}) {
        in::feed().set_key(k, true);
        step();
        EXPECT_FALSE(help_lib::player_requests_continue()) << "not on the press " << int(k);
        in::feed().set_key(k, false);
        step();
        EXPECT_TRUE(help_lib::player_requests_continue()) << "on the release " << int(k);
    }
    in::feed().set_key(in::key::w, true);
    step();
    in::feed().set_key(in::key::w, false);
    step();
    EXPECT_FALSE(help_lib::player_requests_continue()) << "other keys do nothing";

    for (in::mouse_button b : {in::mouse_button::left, in::mouse_button::right, in::mouse_button::middle}) {
        in::feed().set_mouse_button(b, true);
        step();
        EXPECT_FALSE(help_lib::player_requests_continue());
        in::feed().set_mouse_button(b, false);
        step();
        EXPECT_TRUE(help_lib::player_requests_continue()) << "mouse button " << int(b);
    }
    // The sign of the scroll does not matter. It belongs to one frame only: the next step clears
    // it without the test feeding a zero.
    in::feed().add_mouse_scroll({0, -1});
    step();
    EXPECT_TRUE(help_lib::player_requests_continue());
    step();
    EXPECT_FALSE(help_lib::player_requests_continue());
}

// ---- gamepad unplugging

TEST_F(services, GamepadCheckerAlertsForExactlyOneFrameAfterAnUnplug) {
    auto* checker = make("checker")->add_component<game::gamepad_connection_checker>();
    // One digit per frame, '1' for a gamepad present. The alert marks the change from present to
    // absent, at frames 2 and 6. The further absent frames and the reconnections at 4 and 9 stay
    // silent.
    const std::string presence = "1100110001";
    std::string alerts;
    for (char c : presence) {
        in::feed().set_gamepad_present(c == '1');
        step();
        alerts += checker->m_disconnected_alert ? 'A' : '.';
    }
    EXPECT_EQ(alerts, "..A...A...");
}

TEST_F(services, GamepadCheckerDoesNotAlertWhenNoGamepadWasEverThere) {
    auto* checker = make("checker")->add_component<game::gamepad_connection_checker>();
    for (int i = 0; i < 3; ++i) {
        step();
        EXPECT_FALSE(checker->m_disconnected_alert);
    }
}

// ---- option getters

TEST_F(services, InvertGettersAreMinusOneForAnyNonZeroValue) {
    // The values 2 and -1 show that the getter asks only whether the option is non-zero. It
    // neither compares with 1 nor uses the stored sign.
    const struct { int32_t m_stored; float m_factor; } cases[] = {{0, 1.0f}, {1, -1.0f}, {2, -1.0f}, {-1, -1.0f}};
    for (const auto& c : cases) {
        game::game_options::s_invert_x = c.m_stored;
        game::game_options::s_invert_y = c.m_stored;
        EXPECT_EQ(help_lib::get_invert_x(), c.m_factor) << c.m_stored;
        EXPECT_EQ(help_lib::get_invert_y(), c.m_factor) << c.m_stored;
    }
    // The loop gave both axes the same value, so a getter that read the other axis's option would
    // have passed it. Different values bring such a mix-up to light.
    game::game_options::s_invert_x = 1;
    game::game_options::s_invert_y = 0;
    EXPECT_EQ(help_lib::get_invert_x(), -1.0f);
    EXPECT_EQ(help_lib::get_invert_y(), 1.0f) << "the axes are independent";
    game::game_options::s_invert_x = 0;
}

// The options are stored as integers and divided by ten on reading, so 3 becomes 0.3. Sensitivity
// may exceed 1: 25 gives 2.5 with no clamping. The raw getters return the stored integer.
TEST_F(services, VolumeAndSensitivityGettersAreTenths) {
    game::game_options::s_sound_volume = 10;
    game::game_options::s_music_volume = 3;
    game::game_options::s_look_sensitivity = 25;
    EXPECT_FLOAT_EQ(help_lib::get_sound_volume(), 1.0f);
    EXPECT_FLOAT_EQ(help_lib::get_music_volume(), 0.3f);
    EXPECT_FLOAT_EQ(help_lib::get_look_sensitivity(), 2.5f);
    EXPECT_EQ(help_lib::get_sound_volume_raw(), 10);
    EXPECT_EQ(help_lib::get_music_volume_raw(), 3);
    EXPECT_EQ(help_lib::get_look_sensitivity_raw(), 25);
    // The stored integer is the enumerator's numeric value, so reordering language_type would
    // change what an already stored 5 means.
    game::game_options::s_language = 5;
    EXPECT_EQ(help_lib::get_current_language(), language_type::brazilian);
    game::game_options::s_language = 0;
}

// ---- system language

TEST_F(services, SystemLanguageFollowsTheLocaleWithTheBrazilianRule) {
    // Portuguese counts as brazilian only with country BR. For Chinese the script decides first,
    // so TW with Hans is simplified; without a script CN and SG give simplified, and any other
    // country here, or none, gives traditional. For the other languages the country plays no part,
    // and a language without a translation falls back to english.
    const struct {
        engine::platform::locale m_locale;
        language_type m_expected;
    } cases[] = {
        {{"pt", "BR", ""}, language_type::brazilian},
        {{"pt", "PT", ""}, language_type::english},
        {{"pt", "", ""}, language_type::english},
        {{"pt", "AO", ""}, language_type::english},
        {{"zh", "", ""}, language_type::chinese_traditional},
        {{"zh", "CN", ""}, language_type::chinese_simplifed},
        {{"zh", "SG", ""}, language_type::chinese_simplifed},
        {{"zh", "TW", ""}, language_type::chinese_traditional},
        {{"zh", "HK", ""}, language_type::chinese_traditional},
        {{"zh", "", "Hans"}, language_type::chinese_simplifed},
        {{"zh", "TW", "Hans"}, language_type::chinese_simplifed},
        {{"zh", "CN", "Hant"}, language_type::chinese_traditional},
        {{"fr", "CA", ""}, language_type::french},
        {{"de", "AT", ""}, language_type::german},
        {{"ja", "JP", ""}, language_type::japanese},
        {{"ko", "KR", ""}, language_type::korean},
        {{"pl", "PL", ""}, language_type::polish},
        {{"ru", "RU", ""}, language_type::russian},
        {{"es", "MX", ""}, language_type::spanish},
        {{"tr", "TR", ""}, language_type::turkish},
        {{"en", "GB", ""}, language_type::english},
        {{"it", "IT", ""}, language_type::english},
        {{"", "", ""}, language_type::english},
    };
    for (const auto& c : cases) {
        engine::platform::set_preferred_locale_override(c.m_locale);
        EXPECT_EQ(help_lib::get_system_language(), c.m_expected)
            << c.m_locale.language << "_" << c.m_locale.country << " " << c.m_locale.script;
    }
}

TEST(platform_locale, ParsesPosixAndTagForms) {
    using engine::platform::locale;
    // The encoding after the dot is dropped, and so is "@euro", but "@latin" becomes the script
    // Latn. In the tag form the script stands between language and country. C and POSIX name no
    // language and give an empty locale, just like empty text.
    const struct { const char* m_text; locale m_expected; } cases[] = {
        {"pt_BR.UTF-8", {"pt", "BR", ""}},
        {"pt_PT", {"pt", "PT", ""}},
        {"de_DE.UTF-8@euro", {"de", "DE", ""}},
        {"zh-Hant-TW", {"zh", "TW", "Hant"}},
        {"zh_CN.GB2312", {"zh", "CN", ""}},
        {"sr_RS@latin", {"sr", "RS", "Latn"}},
        {"en", {"en", "", ""}},
        {"es_419", {"es", "419", ""}},
        {"C", {}},
        {"C.UTF-8", {}},
        {"POSIX", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::platform::parse_locale(c.m_text), c.m_expected) << c.m_text;
}

TEST(platform_locale, ReadsTheEnvironmentWhenNotOverridden) {
    // Keep the process environment as it was.
    struct saved { std::string name; std::optional<std::string> value; };
    // The optional keeps an unset variable apart from one set to empty text, which matters when
    // the values are put back.
    std::vector<saved> env;
    // All four are cleared so that LANG alone decides below. On POSIX systems LC_ALL and
    // LC_MESSAGES take precedence over LANG, so a value from the user's shell would win.
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* cur = std::getenv(v);
        // The text is copied at once, because the pointer from getenv may become invalid when the
        // environment is changed on the next line.
        env.push_back({v, cur ? std::optional<std::string>(cur) : std::nullopt});
        unsetenv(v);
    }
    setenv("LANG", "pt_BR.UTF-8", 1);
    EXPECT_EQ(engine::platform::preferred_locale(), (engine::platform::locale{"pt", "BR", ""}));
    EXPECT_EQ(help_lib::get_system_language(), language_type::brazilian);
    setenv("LANG", "pt_PT.UTF-8", 1);
    EXPECT_EQ(help_lib::get_system_language(), language_type::english);
    setenv("LANG", "C.UTF-8", 1);
    EXPECT_EQ(engine::platform::preferred_locale().language, "");
    EXPECT_EQ(help_lib::get_system_language(), language_type::english);
    // The checks above are EXPECT, which carries on after a failure, so this restore is reached
    // either way. An ASSERT would return early and leave the changed environment to later tests.
    for (const saved& s : env)
        if (s.value) setenv(s.name.c_str(), s.value->c_str(), 1); else unsetenv(s.name.c_str());
}

TEST(platform_resolution, HeadlessIsFullHdUnlessATestSetsIt) {
    EXPECT_EQ(engine::platform::desktop_resolution(), (engine::platform::resolution{1920, 1080}));
    engine::platform::set_desktop_resolution_override(engine::platform::resolution{1280, 720});
    EXPECT_EQ(engine::platform::desktop_resolution(), (engine::platform::resolution{1280, 720}));
    // An empty optional removes the override and brings the default back, so 1280x720 does not
    // carry over to later callers.
    engine::platform::set_desktop_resolution_override(std::nullopt);
    EXPECT_EQ(engine::platform::desktop_resolution(), (engine::platform::resolution{1920, 1080}));
}

// ---- level sequence step

TEST_F(services, LevelSequenceStepComesFromTheProgressAndStaysInsideTheTable) {
    auto* progress = make("progress")->add_component<game::persistent_data>();
    // m_seq picks a row of the level table, and a row may hold several strings. Steps 7 and 25 lie
    // inside the table and log no error.
    progress->m_seq = 7;
    EXPECT_EQ(help_lib::get_level_sequence(),
              (std::vector<std::string>{"level_base_scene", "level_2_1_scene", "1"}));
    progress->m_seq = 25;
    EXPECT_EQ(help_lib::get_level_sequence(), (std::vector<std::string>{"final_scene"}));
    EXPECT_TRUE(m_errors.empty());

    // Past the end the step is held at the last row, so 40 gives the same as 25; below zero it is
    // held at row 0. Each of the two calls logs one error, hence the count of 2.
    progress->m_seq = 40;
    EXPECT_EQ(help_lib::get_level_sequence(), (std::vector<std::string>{"final_scene"}));
    progress->m_seq = -3;
    EXPECT_EQ(help_lib::get_level_sequence(), help_lib::s_level_sequence[0]);
    EXPECT_EQ(m_errors.size(), 2u);
}

// ---- text, storefront, application

TEST(strings, EqualityIsByteExactAndCaseSensitive) {
    EXPECT_TRUE(help_lib::strings_are_equal("polyp", "polyp"));
    EXPECT_FALSE(help_lib::strings_are_equal("Hook", "hook"));
    EXPECT_FALSE(help_lib::strings_are_equal("colon", "colon "));
    EXPECT_TRUE(help_lib::strings_are_equal("超过一天", "超过一天"));
    // The explicit length 3 keeps the zero byte and what follows it. Built from the plain
    // literals, both views would end at "a" and compare equal.
    EXPECT_FALSE(help_lib::strings_are_equal(std::string_view("a\0b", 3), std::string_view("a\0c", 3)));
}

TEST_F(services, ShutdownStopsTheStorefrontAndAsksTheRuntimeToQuit) {
    help_lib::try_init_steam();
    EXPECT_TRUE(help_lib::s_steam);
    EXPECT_FALSE(help_lib::is_steam_overlay_enabled());
    // The achievement calls carry no expectation of their own; it is enough that they return on a
    // headless runtime.
    help_lib::try_clear_all_achievements();
    help_lib::try_unlock_achievement(help_lib::s_ach_scanners);
    EXPECT_FALSE(m_rt->quit_requested());
    // Quitting is only a request: the runtime still exists afterwards and can be asked about it
    // through m_rt.
    help_lib::shutdown_game();
    EXPECT_FALSE(help_lib::s_steam);
    EXPECT_TRUE(m_rt->quit_requested());
}

TEST_F(services, ScreenshotPathIsInTheDataFolderAndNamesTheLanguage) {
    game::game_options::s_language = 0;
    const std::filesystem::path english = help_lib::create_screenshot_path();
    EXPECT_EQ(english.parent_path(), engine::files::data_folder());
    // The digits differ from one screenshot to the next, so the name is matched by pattern.
    // regex_match has to cover the whole file name, which rules out any extra text before or
    // after.
    EXPECT_TRUE(std::regex_match(english.filename().string(), std::regex("screen_[0-9]+_english\\.png")))
        << english;
    game::game_options::s_language = 1;
    EXPECT_TRUE(std::regex_match(help_lib::create_screenshot_path().filename().string(),
                                 std::regex("screen_[0-9]+_chinese_simplifed\\.png")));
    game::game_options::s_language = 0;
}

// ---- accessors whose classes live in later subsystems (checked here with stand-ins)

namespace {

struct fake_object_table : game::generic_singleton<fake_object_table> {
    std::vector<std::string> m_blood_splats{"blood_splat_0"};
    std::vector<std::string> m_cream_splats{"cream_splat_0"};
};
struct fake_waypoints : game::generic_singleton<fake_waypoints> {
    // Plain pointers that own nothing; the transforms belong to their game objects and must
    // outlive their entries here.
    std::vector<engine::transform*> m_rotation_waypoints;
};
static engine::component_registrar<fake_object_table> s_fake_object_table_reg{"fake_object_table", 0};
static engine::component_registrar<fake_waypoints> s_fake_waypoints_reg{"fake_waypoints", 0};

}  // namespace

// Comparing addresses proves that the accessor returns the manager's own list and not a copy, so
// the reference is valid only as long as the manager lives. Of the types tried, eye leads to the
// cream list, while polyp and none lead to the blood list.
TEST_F(services, SplatListAndOtherTemplateAccessorsReachTheLiveManagers) {
    auto* table = make("tables")->add_component<fake_object_table>();
    EXPECT_EQ(&help_lib::get_splat_type<fake_object_table>(game::thing_type::eye), &table->m_cream_splats);
    EXPECT_EQ(&help_lib::get_splat_type<fake_object_table>(game::thing_type::polyp), &table->m_blood_splats);
    EXPECT_EQ(&help_lib::get_splat_type<fake_object_table>(game::thing_type::none), &table->m_blood_splats);

    auto* waypoints = make("waypoints")->add_component<fake_waypoints>();
    // The object's own transform serves as a convenient valid pointer, as only the number of
    // entries is checked.
    waypoints->m_rotation_waypoints.push_back(&waypoints->get_transform());
    EXPECT_EQ(help_lib::get_rotation_waypoints<fake_waypoints>().size(), 1u);
}
