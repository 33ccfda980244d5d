/*
 * Keeps one table of callbacks and forwards the level controller's calls to them. The set
 * functions fill the table, and the other functions look up an entry and call it if it is there.
 * An unregistered callback or a tool number outside 1 to 5 results in no call, with null or false
 * where a result is due.
 */
#include "flow/level_links.h"

#include <array>

namespace game::level_links {

namespace {

// Filled at static initialisation by the subsystems; read-only afterwards (no run state).
struct links {
    // Six slots let the tool numbers 1 to 5 index the array directly; slot 0 is never filled or
    // handed out.
    std::array<tool_calls, 6> tools{};
    hud_calls hud{};
    tutorial_calls tutorials{};
};
// The table is built on first use, so a registrar in another source file can write to it during
// static initialisation, whatever order the files are initialised in.
links& table() {
    static links l;
    return l;
}

const tool_calls* tool(int32_t _weapon) {
    if (_weapon < 1 || _weapon > 5) return nullptr;
    return &table().tools[size_t(_weapon)];
}

// Calling an empty std::function throws, so the test here is what makes each callback optional.
template <class F, class... A>
void call(const F& _f, A&&... _a) {
    if (_f) _f(std::forward<A>(_a)...);
}

}  // namespace

void set_tool(int32_t _weapon, tool_calls _calls) {
    if (_weapon >= 1 && _weapon <= 5) table().tools[size_t(_weapon)] = std::move(_calls);
}
void set_hud(hud_calls _calls) { table().hud = std::move(_calls); }
void set_tutorials(tutorial_calls _calls) { table().tutorials = std::move(_calls); }

void switch_weapon_in(int32_t _weapon, bool _from_nothing) {
    if (const tool_calls* t = tool(_weapon)) call(t->switch_weapon_in, _from_nothing);
}
void switch_weapon_out(int32_t _weapon) {
    if (const tool_calls* t = tool(_weapon)) call(t->switch_weapon_out);
}
void weapon_state_update(int32_t _weapon) {
    if (const tool_calls* t = tool(_weapon)) call(t->weapon_state_update);
}
void on_game_pause(int32_t _weapon) {
    if (const tool_calls* t = tool(_weapon)) call(t->on_game_pause);
}
void stop_all_sounds_and_particles(int32_t _weapon) {
    if (const tool_calls* t = tool(_weapon)) call(t->stop_all_sounds_and_particles);
}

engine::game_object* crosshair_object() { return table().hud.crosshair ? table().hud.crosshair() : nullptr; }
engine::game_object* weapon_text_object() { return table().hud.weapon_text ? table().hud.weapon_text() : nullptr; }
engine::game_object* weapon_desc_object() { return table().hud.weapon_desc ? table().hud.weapon_desc() : nullptr; }
void set_weapon(int32_t _next_weapon, bool _current_weapon_is_none) {
    call(table().hud.set_weapon, _next_weapon, _current_weapon_is_none);
}
// _show is left as the caller set it when the result is false.
bool on_weapon_switch(int32_t _current_weapon, bool& _show) {
    const hud_calls& h = table().hud;
    if (!h.weapon_desc_exists || !h.weapon_desc_exists() || !h.on_weapon_switch) return false;
    h.on_weapon_switch(_current_weapon, _show);
    return true;
}

bool tutorial_exists() { return table().tutorials.exists && table().tutorials.exists(); }
// Goes through tutorial_exists first, so the callback is not called while the tutorial singleton
// is absent.
void enable_all_triggers() {
    if (tutorial_exists()) call(table().tutorials.enable_all_triggers);
}
void hide_all_uis() {
    if (tutorial_exists()) call(table().tutorials.hide_all_uis);
}

}  // namespace game::level_links
