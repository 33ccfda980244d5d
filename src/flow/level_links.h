#pragma once
// What the level controller calls in the subsystems built beside it: the five tools, the tool
// HUD and the tutorials. Each subsystem registers its side once, at static-initialisation time,
// from its own .cpp file, and every call looks the scene's singleton up itself and does nothing
// when it is absent; so the controller runs a stage whatever is built and present.
//
//   // in cutter.cpp: the tool pattern's own names
//   static game::level_links::tool_registrar s_cutter_link{help_lib::c_weapon_cutter,
//       game::level_links::tool_pattern_calls<cutter>()};
//
// The grabber and the laser register calls that set their switch state and start time directly
// (and the grabber's per-frame update is on_weapon_state_update), which is the same effect.
#include <cstdint>
#include <functional>

#include "core/generic_singleton.h"

namespace engine {
class game_object;
}

namespace game::level_links {

// One tool (1..5) as the tool switching drives it.
struct tool_calls {
    // Bring the tool into view: switch state 1 when the probe held no tool, else 0.
    std::function<void(bool _from_nothing)> switch_weapon_in;
    // Put it away: switch state 2.
    std::function<void()> switch_weapon_out;
    // The per-frame use update while it is the current tool and no switch runs.
    std::function<void()> weapon_state_update;
    // The pause menu opened.
    std::function<void()> on_game_pause;
    // The stage is fading out.
    std::function<void()> stop_all_sounds_and_particles;
};

// The tool pattern's usual names on generic_singleton<T>::s_instance.
template <class T>
tool_calls tool_pattern_calls() {
    tool_calls c;
    c.switch_weapon_in = [](bool _from_nothing) { if (T* t = generic_singleton<T>::s_instance) t->switch_weapon_in(_from_nothing); };
    c.switch_weapon_out = [] { if (T* t = generic_singleton<T>::s_instance) t->switch_weapon_out(); };
    c.weapon_state_update = [] { if (T* t = generic_singleton<T>::s_instance) t->weapon_state_update(); };
    c.on_game_pause = [] { if (T* t = generic_singleton<T>::s_instance) t->on_game_pause(); };
    c.stop_all_sounds_and_particles = [] {
        if (T* t = generic_singleton<T>::s_instance) t->stop_all_sounds_and_particles();
    };
    return c;
}

// The tool HUD (crosshair, tool-name banner, tool description panel).
struct hud_calls {
    // The scene objects the controller shows and hides (null when absent).
    std::function<engine::game_object*()> crosshair;
    std::function<engine::game_object*()> weapon_text;
    std::function<engine::game_object*()> weapon_desc;
    // weapon_text_ui.set_weapon: a switch to `_next_weapon` started.
    std::function<void(int32_t _next_weapon, bool _current_weapon_is_none)> set_weapon;
    // weapon_desc_ui.on_weapon_switch: a switch ended; sets `_show` when the description panel
    // opened (the controller then waits). Only called when the panel's singleton exists.
    std::function<bool()> weapon_desc_exists;
    std::function<void(int32_t _current_weapon, bool& _show)> on_weapon_switch;
};

// The tutorials.
struct tutorial_calls {
    std::function<bool()> exists;             // tutorial_ui_manager's singleton is present
    std::function<void()> enable_all_triggers;
    std::function<void()> hide_all_uis;
};

// ---- registration (static initialisation; a later registration replaces an earlier one)
void set_tool(int32_t _weapon, tool_calls _calls);
void set_hud(hud_calls _calls);
void set_tutorials(tutorial_calls _calls);

struct tool_registrar {
    tool_registrar(int32_t _weapon, tool_calls _calls) { set_tool(_weapon, std::move(_calls)); }
};
struct hud_registrar {
    explicit hud_registrar(hud_calls _calls) { set_hud(std::move(_calls)); }
};
struct tutorial_registrar {
    explicit tutorial_registrar(tutorial_calls _calls) { set_tutorials(std::move(_calls)); }
};

// ---- the controller's side: each does nothing for tool 0, an unregistered tool or an absent
// singleton
void switch_weapon_in(int32_t _weapon, bool _from_nothing);
void switch_weapon_out(int32_t _weapon);
void weapon_state_update(int32_t _weapon);
void on_game_pause(int32_t _weapon);
void stop_all_sounds_and_particles(int32_t _weapon);

engine::game_object* crosshair_object();
engine::game_object* weapon_text_object();
engine::game_object* weapon_desc_object();
void set_weapon(int32_t _next_weapon, bool _current_weapon_is_none);
// False when there is no description panel (nothing is called).
bool on_weapon_switch(int32_t _current_weapon, bool& _show);

bool tutorial_exists();
void enable_all_triggers();
void hide_all_uis();

// A singleton's scene object, or null (for hud_calls).
template <class T>
engine::game_object* singleton_object() {
    T* t = generic_singleton<T>::s_instance;
    return t ? &t->object() : nullptr;
}

}  // namespace game::level_links
