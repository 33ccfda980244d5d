// The tools and the tool HUD as the level controller's tool switching drives them.
#include "flow/level_links.h"
#include "core/help_lib_constants.h"
#include "probe/crosshair_ui.h"
#include "probe/cutter.h"
#include "probe/scanner.h"
#include "probe/weapon_desc_ui.h"
#include "probe/weapon_text_ui.h"

namespace game {

namespace {

// These registrars run during static initialisation, before any scene is loaded, and tie each
// weapon number to the calls of its tool class. A new tool needs its own line here to be reachable
// by its number.
level_links::tool_registrar s_scanner_link{help_lib::c_weapon_scanner, level_links::tool_pattern_calls<scanner>()};
level_links::tool_registrar s_cutter_link{help_lib::c_weapon_cutter, level_links::tool_pattern_calls<cutter>()};

level_links::hud_calls hud() {
    level_links::hud_calls h;
    // The function's address is stored, not its result, so the singleton is looked up at the time
    // of each call.
    h.crosshair = &level_links::singleton_object<crosshair_ui>;
    h.weapon_text = &level_links::singleton_object<weapon_text_ui>;
    h.weapon_desc = &level_links::singleton_object<weapon_desc_ui>;
    h.set_weapon = [](int32_t _next_weapon, bool _current_weapon_is_none) {
        if (weapon_text_ui* w = help_lib::get_weapon_text_ui()) w->set_weapon(_next_weapon, _current_weapon_is_none);
    };
    h.weapon_desc_exists = [] { return help_lib::get_weapon_desc_ui() != nullptr; };
    // _show is cleared first, so the caller gets false when the scene has no description UI;
    // otherwise the UI is handed the flag to work on.
    h.on_weapon_switch = [](int32_t _current_weapon, bool& _show) {
        _show = false;
        if (weapon_desc_ui* d = help_lib::get_weapon_desc_ui()) d->on_weapon_switch(_current_weapon, _show);
    };
    return h;
}

level_links::hud_registrar s_hud_link{hud()};

}  // namespace

}  // namespace game
