#pragma once
// help_lib's application services: the storefront placeholders (no effect on play in this
// build), quitting, and the byte-exact text comparison.
#include <string>
#include <string_view>

#include "engine/run_scoped.h"
namespace game::help_lib {

// Whether the storefront was started (try_init_steam) and not shut down since.
inline bool s_steam = false;
inline const engine::run_scoped s_steam_reset{[] { s_steam = false; }};
// Achievement identifiers for the storefront placeholders.
extern const std::string s_ach_good_end;
extern const std::string s_ach_bad_end;
extern const std::string s_ach_oops;
extern const std::string s_ach_scanners;

void try_init_steam();
void try_shutdown_steam();
void try_unlock_achievement(std::string_view _id);
void try_clear_achievement(std::string_view _id);
void try_clear_all_achievements();
bool is_steam_overlay_enabled();

// Shuts the storefront down and asks the engine to quit after this frame.
void shutdown_game();

// Byte-exact, case-sensitive comparison.
bool strings_are_equal(std::string_view _a, std::string_view _b);

}  // namespace game::help_lib
