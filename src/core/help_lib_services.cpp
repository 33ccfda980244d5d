// help_lib's storefront placeholders, quitting and text comparison.
#include "core/help_lib_services.h"

#include "engine/runtime.h"

namespace game {

// Tracks in s_steam whether the storefront counts as started, and turns a request to quit into
// clearing that flag and asking the engine to stop. Unlocking and clearing achievements have empty
// bodies, so the identifiers lead to no action here.
const std::string help_lib::s_ach_good_end = "ACH_GOOD_ENDING";
const std::string help_lib::s_ach_bad_end = "ACH_BAD_ENDING";
const std::string help_lib::s_ach_oops = "ACH_OOPS";
const std::string help_lib::s_ach_scanners = "ACH_SCANNERS";

// ---- text

bool help_lib::strings_are_equal(std::string_view _a, std::string_view _b) { return _a == _b; }

// ---- storefront placeholders

void help_lib::try_init_steam() { s_steam = true; }
void help_lib::try_shutdown_steam() { s_steam = false; }
void help_lib::try_unlock_achievement(std::string_view _id) {}
void help_lib::try_clear_achievement(std::string_view _id) {}
void help_lib::try_clear_all_achievements() {
    // Loops over pointers so that the strings are not copied; a new identifier has to be added to
    // this list too.
    for (const std::string* id : {&s_ach_good_end, &s_ach_bad_end, &s_ach_oops, &s_ach_scanners})
        try_clear_achievement(*id);
}
bool help_lib::is_steam_overlay_enabled() { return false; }

// ---- application

void help_lib::shutdown_game() {
    try_shutdown_steam();
    // With no current runtime there is nothing to ask, and the call ends after the storefront flag
    // is cleared.
    if (engine::runtime* rt = engine::runtime::current()) rt->request_quit();
}

}  // namespace game
