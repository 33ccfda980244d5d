// help_lib's option getters, system language, level sequence, storefront placeholders and
// application services.
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/help_lib.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/runtime.h"
#include "persistence/game_options.h"
#include "persistence/persistent_data.h"

namespace game {

// ---- options as the game uses them

float help_lib::get_sound_volume() { return float(game_options::s_sound_volume) / 10.0f; }
int32_t help_lib::get_sound_volume_raw() { return game_options::s_sound_volume; }
float help_lib::get_music_volume() { return float(game_options::s_music_volume) / 10.0f; }
int32_t help_lib::get_music_volume_raw() { return game_options::s_music_volume; }
float help_lib::get_look_sensitivity() { return float(game_options::s_look_sensitivity) / 10.0f; }
int32_t help_lib::get_look_sensitivity_raw() { return game_options::s_look_sensitivity; }
float help_lib::get_invert_x() { return game_options::s_invert_x != 0 ? -1.0f : 1.0f; }
float help_lib::get_invert_y() { return game_options::s_invert_y != 0 ? -1.0f : 1.0f; }
language_type help_lib::get_current_language() { return static_cast<language_type>(game_options::s_language); }

language_type help_lib::get_system_language() {
    const engine::platform::locale loc = engine::platform::preferred_locale();
    const std::string& lang = loc.language;

    if (lang == "zh") {
        // The script decides; without one the region does, and a bare "zh" is the generic
        // Chinese, which the game treats as traditional.
        if (loc.script == "Hans") return language_type::chinese_simplifed;
        if (loc.script == "Hant") return language_type::chinese_traditional;
        if (loc.country == "CN" || loc.country == "SG") return language_type::chinese_simplifed;
        return language_type::chinese_traditional;
    }
    if (lang == "pt") {
        // Only the Brazilian culture ("pt-BR") has its own texts; Portugal and the rest fall back
        // to English.
        const std::string culture = loc.language + "-" + loc.country;
        return culture == "pt-BR" ? language_type::brazilian : language_type::english;
    }
    if (lang == "fr") return language_type::french;
    if (lang == "de") return language_type::german;
    if (lang == "ja") return language_type::japanese;
    if (lang == "ko") return language_type::korean;
    if (lang == "pl") return language_type::polish;
    if (lang == "ru") return language_type::russian;
    if (lang == "es") return language_type::spanish;
    if (lang == "tr") return language_type::turkish;
    return language_type::english;
}

// ---- the level sequence

const std::vector<std::string>& help_lib::get_level_sequence() {
    const persistent_data* progress = get_persistent_data();
    const int32_t last = int32_t(s_level_sequence.size()) - 1;
    int32_t step = progress ? progress->m_seq : 0;
    if (!progress || step < 0 || step > last) {
        // A scene without progress, or a step no play-through reaches: go on from the nearest
        // real step rather than reading past the table.
        engine::log_error(progress ? "level sequence step " + std::to_string(step) + " is outside 0.." +
                                         std::to_string(last)
                                   : std::string("level sequence read without a persistent_data"));
        step = step < 0 ? 0 : (step > last ? last : step);
    }
    return s_level_sequence[size_t(step)];
}

// ---- text

bool help_lib::strings_are_equal(std::string_view _a, std::string_view _b) { return _a == _b; }

// ---- storefront placeholders

void help_lib::try_init_steam() { s_steam = true; }
void help_lib::try_shutdown_steam() { s_steam = false; }
void help_lib::try_unlock_achievement(std::string_view _id) {}
void help_lib::try_clear_achievement(std::string_view _id) {}
void help_lib::try_clear_all_achievements() {
    for (const std::string* id : {&s_ach_good_end, &s_ach_bad_end, &s_ach_oops, &s_ach_scanners})
        try_clear_achievement(*id);
}
bool help_lib::is_steam_overlay_enabled() { return false; }

// ---- application

void help_lib::shutdown_game() {
    try_shutdown_steam();
    if (engine::runtime* rt = engine::runtime::current()) rt->request_quit();
}

std::filesystem::path help_lib::create_screenshot_path() {
    // A 32-bit hash of the local date and time to the tick (100 ns): the low and high halves of
    // the tick count folded together. Two screenshots in the same tick would share a name.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const int64_t local_seconds = int64_t(seconds) + int64_t(local.tm_gmtoff);
    const int64_t sub_ticks =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() % 1000000000 / 100;
    const int64_t ticks = local_seconds * 10000000 + sub_ticks;
    const int32_t hash = int32_t(uint32_t(uint64_t(ticks)) ^ uint32_t(uint64_t(ticks) >> 32));
    // The absolute value of the most negative hash does not fit in 32 bits.
    const int64_t magnitude = std::llabs(int64_t(hash));

    const std::string name = "screen_" + std::to_string(magnitude) + "_" +
                             std::string(language_type_name(get_current_language())) + ".png";
    return engine::files::data_folder() / name;
}

}  // namespace game
