/*
 * Fills five lists of camera moves from resources and hands them out by level index. awake
 * registers the singleton and then runs load_json once per level; load is a second reader for the
 * text form. Both loaders send their failures through report and return a list by value, so a
 * failed resource costs its own level's moves and leaves the others alone. The registered
 * properties expose the lists for dumping but ignore values coming in from a scene.
 */
#include "flow/cinematic_data.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "flow/help_lib_cinematic.h"

namespace game {

namespace {

// Turns a list into a JSON array in list order. Rotations are written x, y, z, w, so w comes last.
engine::json moves_to_json(const std::vector<camera_move_data>& _moves) {
    engine::json a = engine::json::array();
    for (const camera_move_data& m : _moves)
        a.push_back({{"dialogue_index", m.dialogue_index},
                     {"position_a", {m.position_a.x, m.position_a.y, m.position_a.z}},
                     {"rotation_a", {m.rotation_a.x, m.rotation_a.y, m.rotation_a.z, m.rotation_a.w}},
                     {"fov_a", m.fov_a},
                     {"position_b", {m.position_b.x, m.position_b.y, m.position_b.z}},
                     {"rotation_b", {m.rotation_b.x, m.rotation_b.y, m.rotation_b.z, m.rotation_b.w}},
                     {"fov_b", m.fov_b},
                     {"duration", m.duration},
                     {"doctor_anim", m.doctor_anim},
                     {"patient_anim", m.patient_anim}});
    return a;
}

// The lists come from the resources on creation; a dump shows them, and a scene that carries
// them gets them replaced by what the resources hold.
void describe(engine::fields<cinematic_data>& _f) {
    auto list = [&_f](const char* _name, std::vector<camera_move_data> cinematic_data::*_member) {
        // The setter is deliberately empty, so list data found in a scene is accepted and dropped.
        // The getter captures the member pointer by value and so does not depend on this call's
        // locals.
        _f.property(
            _name, "array", [](cinematic_data&, const engine::json&, engine::load_context&) {},
            [_member](const cinematic_data& c) { return moves_to_json(c.*_member); });
    };
    list("m_lvl_1", &cinematic_data::m_lvl_1);
    list("m_lvl_2", &cinematic_data::m_lvl_2);
    list("m_lvl_3", &cinematic_data::m_lvl_3);
    list("m_lvl_4", &cinematic_data::m_lvl_4);
    list("m_lvl_5", &cinematic_data::m_lvl_5);
}

engine::component_registrar<cinematic_data> s_cinematic_data_reg{"cinematic_data", 0, describe};

void report(const std::string& _resource, const std::string& _what) {
    engine::log_error("cinematic data \"" + _resource + "\": " + _what + "; the intro holds its shot");
}

}  // namespace

void cinematic_data::awake() {
    generic_singleton::awake();
    m_lvl_1 = load_json("level_1_cinematic_data");
    m_lvl_2 = load_json("level_2_cinematic_data");
    m_lvl_3 = load_json("level_3_cinematic_data");
    m_lvl_4 = load_json("level_4_cinematic_data");
    m_lvl_5 = load_json("level_5_cinematic_data");
}

// The index counts from zero while the member names count from one: index 0 gives m_lvl_1 and
// index 4 gives m_lvl_5.
const std::vector<camera_move_data>& cinematic_data::level_moves(int _level_index) const {
    // Static, so that the reference returned for an index out of range stays valid after the call.
    static const std::vector<camera_move_data> s_none;
    switch (_level_index) {
        case 0: return m_lvl_1;
        case 1: return m_lvl_2;
        case 2: return m_lvl_3;
        case 3: return m_lvl_4;
        case 4: return m_lvl_5;
        default: return s_none;
    }
}

// All or nothing: the result holds every move of the resource in file order, or it is empty and
// the reason has been logged.
std::vector<camera_move_data> cinematic_data::load_json(std::string_view _filename) {
    const std::string resource = "cinematic_data_json/" + std::string(_filename);
    const std::optional<std::string> text = engine::resources::load_text(resource);
    if (!text) {
        report(resource, "no such resource");
        return {};
    }
    cam_data_json_array record;
    std::string error;
    if (!engine::json_map::from_text(*text, record, &error)) {
        report(resource, error);
        return {};
    }
    std::vector<camera_move_data> moves;
    moves.reserve(record.array.size());
    for (size_t i = 0; i < record.array.size(); ++i) {
        // Two checks run per move. The raw record has to pass before a camera_move_data is built
        // from it, and the built move is then checked itself.
        std::string bad = check_json_move(record.array[i]);
        if (bad.empty()) {
            moves.emplace_back(record.array[i]);
            bad = moves.back().check();
        }
        if (!bad.empty()) {
            report(resource, "move " + std::to_string(i) + ": " + bad);
            // One bad move discards those already converted as well. If the third of five is bad,
            // the log names "move 2", since the count starts at zero, and the caller gets no moves
            // at all.
            return {};
        }
    }
    return moves;
}

std::vector<camera_move_data> cinematic_data::load(std::string_view _filename) {
    const std::string resource = "cinematic_data/" + std::string(_filename);
    const std::optional<std::string> text = engine::resources::load_text(resource);
    if (!text) {
        report(resource, "no such resource");
        return {};
    }
    std::string error;
    std::vector<camera_move_data> moves = help_lib::cinematic_file_data_to_camera_move_data(*text, &error);
    // Unlike load_json, this does not clear the list on an error: whatever the parser returned is
    // passed on.
    if (!error.empty()) report(resource, error);
    return moves;
}

}  // namespace game
