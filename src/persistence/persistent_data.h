#pragma once
// persistent_data: the player's progress, one per scene that needs it. On creation it reads
// "pdata.colon", so every scene starts from what is on disk; other subsystems read and change
// the fields directly and call write_p_file() at the moments that save progress (end of a stage,
// of an intro, of a dialogue, a new game).
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "core/generic_singleton.h"

namespace game {

class persistent_data : public generic_singleton<persistent_data> {
public:
    // ---- progress (read from the file on creation)
    // Step of the level sequence, 0..25; 0 is a new game.
    int32_t m_seq = 0;
    // One row per level (level number - 1): [0] ailments removed so far, or -1 once a stage of
    // the level ended ultra-bad; [1] ailments present in the level's stages in total.
    std::vector<std::vector<int32_t>> m_prog;
    // Tool description already shown, per tool id 1..5 (cell = id - 1).
    std::vector<int32_t> m_wh;
    // Scanned at least once, per thing kind 0..44.
    std::vector<int32_t> m_sa;

    static constexpr std::string_view c_file_name = "pdata.colon";
    static constexpr int32_t c_level_count = 5;
    static constexpr int32_t c_tool_count = 5;

    // ---- life cycle
    void awake() override;

    // ---- the progress file
    // Loads the file into the fields. No file gives the defaults. One that is unreadable or
    // malformed (not an object, wrong value types, numbers that are not 32-bit integers, a
    // progress row of fewer than two values, fewer than five tool flags) gives the defaults too,
    // with a log line naming the file and the fault; nothing is written. A step outside the level
    // sequence is moved to its nearest end and a scanned array of the wrong length replaced by
    // zeros, keeping the rest of the record.
    void read_p_file();
    // Writes the fields to "pdata.colon", pretty-printed, and the same text to the log. The file
    // is replaced safely; a failure is logged and leaves the old file. A file this instance could
    // not read is first kept as "pdata.colon.broken" (the latest such file). Returns whether
    // written.
    bool write_p_file();
    // A new game: step 0, rows of two zeros, no descriptions shown; keeps the scanned flags when
    // they have the right length (else 45 zeros). Does not write.
    void set_default_values();
    // Debug dump: m_seq, each progress row, then each tool flag, one log line each.
    void print_p_data() const;

    // "<data folder>/pdata.colon", and where an unreadable one is kept ("pdata.colon.broken").
    static std::filesystem::path p_file_path();
    static std::filesystem::path broken_path();

private:
    // The file on disk did not read when this instance was created; set aside before the first
    // write.
    bool m_unread_file_on_disk = false;
};

namespace help_lib {
// The scene's progress, or null.
inline persistent_data* get_persistent_data() { return persistent_data::get(); }
}  // namespace help_lib

}  // namespace game
