#pragma once
// cinematic_data: the camera moves of the five level intros, one list per level in file order.
// The intro scene's manager; it loads every list from the JSON resources when it is created and
// the lists do not change afterwards.
//
// A resource that is missing or broken (not JSON, wrong value types, vectors too short, numbers
// that are not finite) is reported on standard error naming the resource, and gives an empty
// list: that level's intro keeps the camera where the scene put it.
#include <string>
#include <string_view>
#include <vector>

#include "core/generic_singleton.h"
#include "flow/camera_move_data.h"

namespace game {

class cinematic_data : public generic_singleton<cinematic_data> {
public:
    // ---- the moves of level 1..5 (filled on creation)
    std::vector<camera_move_data> m_lvl_1;
    std::vector<camera_move_data> m_lvl_2;
    std::vector<camera_move_data> m_lvl_3;
    std::vector<camera_move_data> m_lvl_4;
    std::vector<camera_move_data> m_lvl_5;

    // ---- life cycle
    // Registers the singleton, then loads "level_1_cinematic_data" .. "level_5_cinematic_data".
    void awake() override;

    // The list of level index 0..4 (m_lvl_1 .. m_lvl_5); an empty list outside that range.
    const std::vector<camera_move_data>& level_moves(int _level_index) const;

    // ---- loaders
    // The JSON form, resource "cinematic_data_json/<_filename>": { "array": [ moves ] }. This is
    // the loader the game uses.
    static std::vector<camera_move_data> load_json(std::string_view _filename);
    // The same moves in the line-based text form, resource "cinematic_data/<_filename>"
    // (flow/help_lib_cinematic.h); not used by the intro.
    static std::vector<camera_move_data> load(std::string_view _filename);
};

namespace help_lib {
// The intro scene's camera moves, or null.
inline cinematic_data* get_cinematic_data() { return cinematic_data::get(); }
}  // namespace help_lib

}  // namespace game
