/*
 * Picks the tutorial panel that suits the player's input devices, fills it with the step's text
 * and picture, and shows it in place of the others. Triggers call in with their step number, while
 * the level flow reaches the manager through the registered link. Panels, triggers and sprites are
 * gathered once on creation, and each panel times its own hiding.
 */
#include "guidance/tutorial_ui_manager.h"

#include <string>

#include "core/help_lib_display.h"
#include "core/help_lib_lookup.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "flow/level_links.h"
#include "guidance/tutorial_trigger.h"
#include "guidance/tutorial_ui.h"
#include "menus/touch_controls.h"
#include "persistence/help_lib_options.h"
#include "persistence/language_strings.h"

namespace game {

namespace in = engine::input;

static engine::component_registrar<tutorial_ui_manager> s_tutorial_ui_manager_reg{"tutorial_ui_manager", 5};

// These callbacks look the manager up at each call instead of holding a pointer, so they do
// nothing when no manager exists.
static level_links::tutorial_registrar s_tutorial_link{{
    [] { return tutorial_ui_manager::get() != nullptr; },
    [] { if (auto* m = tutorial_ui_manager::get()) m->enable_all_triggers(); },
    [] { if (auto* m = tutorial_ui_manager::get()) m->hide_all_uis(); },
}};

// Entries 0 to 3 follow the step order move, look, switch, use.
const char* const tutorial_ui_manager::c_touch_instructions[5] = {
    "滑动屏幕左下角的摇杆控制移动",
    "滑动屏幕右上角旋转视角",
    "点击屏幕正下方的按钮切换工具",
    "点击屏幕右下角的交互按钮使用工具",
    "控制屏幕左下角的摇杆控制移动",
};

namespace {

// The order must match the set constants, since set_picture uses those as the first index into
// m_sprites.
constexpr const char* c_set_prefix[3] = {"kb", "gp", "touch"};
// The position of a word is its step number, the same numbering that
// tutorial_trigger::step_from_name returns.
constexpr const char* c_step_word[4] = {"move", "look", "switch", "use"};

tutorial_ui* panel(const char* _path) { return help_lib::find_component<tutorial_ui>(_path); }

void show(tutorial_ui* _ui, bool _shown) {
    if (_ui) _ui->object().set_active(_shown);
}

}  // namespace

void tutorial_ui_manager::awake() {
    generic_singleton::awake();
    // The path is built from both tables: set 1 with step 2 loads "sprites/gp_switch_sprite".
    for (int set = 0; set < 3; ++set)
        for (int step = 0; step < 4; ++step)
            m_sprites[size_t(set)][size_t(step)] = engine::resources::load<engine::sprite>(
                std::string("sprites/") + c_set_prefix[set] + "_" + c_step_word[step] + "_sprite");
    m_kb_ui = panel("/tutorial_move_kb_ui");
    m_gp_ui = panel("/tutorial_move_gp_ui");
    m_touch_ui = panel("/tutorial_move_touch_ui");
    m_triggers = help_lib::find_objects<tutorial_trigger>();
}

void tutorial_ui_manager::start() {
    for (tutorial_ui* ui : {m_kb_ui, m_gp_ui, m_touch_ui}) {
        if (!ui) continue;
        // The canvas parts are enabled before the object is hidden, so activating the object later
        // is enough to show the panel.
        help_lib::enable_canvas_components(&ui->object(), true);
        show(ui, false);
    }
}

int32_t tutorial_ui_manager::variant_for_devices() {
    const touch_controls* tc = help_lib::get_touch_controls();
    // The on-screen controls feed a gamepad of their own once a touch is seen.
    const bool virtual_pad_only = tc && tc->m_shown && !tc->m_gamepad_was_present;
    // The order sets the priority: a real gamepad wins over a keyboard, and a keyboard over touch.
    if (in::gamepad_present() && !virtual_pad_only) return c_gamepad_set;
    if (in::keyboard_present()) return c_keyboard_set;
    if (in::touch_present()) return c_touch_set;
    return -1;
}

void tutorial_ui_manager::on_tutorial_trigger(int32_t _index) {
    // A trigger whose name names no step has nothing to show.
    if (_index < 0 || _index > 3) return;
    const language_strings* ls = help_lib::get_language_strings();
    const language_type lang = help_lib::get_current_language();
    // Without a language table the text is empty, but the panel and its picture still appear.
    const std::string text = ls ? ls->m_tutorial[lang][_index] : std::string();
    auto set_text = [](tutorial_ui* _ui, const std::string& _t) {
        if (_ui && _ui->m_text) _ui->m_text->set_text(_t);
    };
    auto set_line = [](tutorial_ui* _ui, const std::string& _t) {
        if (_ui && _ui->m_text1) _ui->m_text1->set_text(_t);
    };
    auto set_picture = [this, _index](tutorial_ui* _ui, int _set) {
        // Both indexes are in range here: the step was checked on entry and the set comes from the
        // switch below.
        if (_ui && _ui->m_image) _ui->m_image->set_sprite(m_sprites[size_t(_set)][size_t(_index)]);
    };

    switch (variant_for_devices()) {
        case c_gamepad_set:
            set_text(m_gp_ui, text);
            engine::log("sdsfsff" + std::to_string(_index));
            set_line(m_gp_ui, c_touch_instructions[_index]);
            set_picture(m_gp_ui, c_gamepad_set);
            show(m_kb_ui, false);
            show(m_touch_ui, false);
            show(m_gp_ui, true);
            break;
        case c_keyboard_set:
            set_text(m_kb_ui, text);
            set_line(m_gp_ui, c_touch_instructions[_index]);
            set_picture(m_kb_ui, c_keyboard_set);
            show(m_gp_ui, false);
            show(m_touch_ui, false);
            show(m_kb_ui, true);
            break;
        case c_touch_set:
            // Only the on-screen controls: the touch line is the text, the picture shows them.
            set_text(m_touch_ui, c_touch_instructions[_index]);
            // The table's lines speak of keys and sticks, which this player has not got.
            set_line(m_touch_ui, std::string());
            set_picture(m_touch_ui, c_touch_set);
            show(m_kb_ui, false);
            show(m_gp_ui, false);
            show(m_touch_ui, true);
            break;
        // With no known input device, no panel is changed or shown.
        default:
            break;
    }
}

void tutorial_ui_manager::hide_all_uis() {
    for (tutorial_ui* ui : {m_kb_ui, m_gp_ui, m_touch_ui}) show(ui, false);
}

void tutorial_ui_manager::enable_all_triggers() {
    // The pointers gathered in awake are used because the triggers are inactive by now.
    for (tutorial_trigger* t : m_triggers)
        if (t) t->object().set_active(true);
}

}  // namespace game
