#include "persistence/persistent_data.h"

#include <string>

#include "core/help_lib_rules.h"
#include "engine/files.h"
#include "engine/json_map.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "persistence/help_lib_level.h"
#include "persistence/p_file.h"

namespace game {

// Created early (after the options loader) so that managers reading the progress or the level
// sequence when they are created find the file already read.
static engine::component_registrar<persistent_data> s_persistent_data_reg{
    "persistent_data", -800, [](engine::fields<persistent_data>& f) {
        f.field("m_seq", &persistent_data::m_seq);
        f.field("m_prog", &persistent_data::m_prog);
        f.field("m_wh", &persistent_data::m_wh);
        f.field("m_sa", &persistent_data::m_sa);
    }};

namespace {

// What keeps `_text` from being a record the game can play from ("" when nothing): it must map
// onto a p_file (integers that fit 32 bits), every row needs its two cells and every tool its flag.
std::string problem_with(const std::optional<std::string>& _text, p_file& _record) {
    if (!_text) return "it cannot be read";
    std::string problem;
    if (!engine::json_map::from_text(*_text, _record, &problem)) return problem.empty() ? "not a progress record" : problem;
    const std::vector<int32_t>* rows[] = {&_record.prog0, &_record.prog1, &_record.prog2, &_record.prog3,
                                          &_record.prog4};
    for (size_t i = 0; i < std::size(rows); ++i)
        if (rows[i]->size() < 2)
            return "prog" + std::to_string(i) + " holds " + std::to_string(rows[i]->size()) + " values, 2 needed";
    if (_record.wh.size() < size_t(persistent_data::c_tool_count))
        return "wh holds " + std::to_string(_record.wh.size()) + " flags, " +
               std::to_string(persistent_data::c_tool_count) + " needed";
    return {};
}

}  // namespace

std::filesystem::path persistent_data::p_file_path() {
    return engine::files::data_folder() / std::string(c_file_name);
}

std::filesystem::path persistent_data::broken_path() {
    return engine::files::data_folder() / (std::string(c_file_name) + ".broken");
}

void persistent_data::awake() {
    generic_singleton::awake();
    read_p_file();
}

void persistent_data::read_p_file() {
    engine::files::create_directories(engine::files::data_folder());
    const std::filesystem::path path = p_file_path();

    // No file yet: a new player. Nothing is written until progress is made.
    if (!engine::files::exists(path)) {
        set_default_values();
        return;
    }

    // A bad file stays on disk as it is; the first write of this instance keeps it beside the
    // new one as "pdata.colon.broken", so a player's progress is never lost without a trace.
    p_file record;
    const std::string problem = problem_with(engine::files::read_text(path), record);
    m_unread_file_on_disk = !problem.empty();
    if (m_unread_file_on_disk) {
        engine::log_error("progress file " + path.string() + " is malformed (" + problem +
                          "); progress starts again from a new game, and the file is kept as " +
                          broken_path().string() + " when progress is next saved");
        set_default_values();
        return;
    }

    // A step outside the level sequence goes on from the nearest real one (as the sequence
    // lookup would), keeping the rest of the record.
    const int32_t last = int32_t(help_lib::s_level_sequence.size()) - 1;
    if (record.seq < 0 || record.seq > last) {
        const int32_t step = record.seq < 0 ? 0 : last;
        engine::log_error("progress file " + path.string() + ": step " + std::to_string(record.seq) +
                          " is outside the level sequence 0.." + std::to_string(last) + "; going on from step " +
                          std::to_string(step));
        record.seq = step;
    }

    m_seq = record.seq;
    m_prog = {record.prog0, record.prog1, record.prog2, record.prog3, record.prog4};
    m_wh = record.wh;
    m_sa = record.sa;
    if (m_sa.size() != size_t(help_lib::get_thing_type_num()))
        m_sa.assign(size_t(help_lib::get_thing_type_num()), 0);
}

bool persistent_data::write_p_file() {
    engine::files::create_directories(engine::files::data_folder());

    p_file record;
    record.seq = m_seq;
    // Rows the game never created are written as [0, 0], so the file always reads back.
    auto row = [this](size_t i) {
        return i < m_prog.size() ? m_prog[i] : std::vector<int32_t>{0, 0};
    };
    record.prog0 = row(0);
    record.prog1 = row(1);
    record.prog2 = row(2);
    record.prog3 = row(3);
    record.prog4 = row(4);
    record.wh = m_wh;
    record.sa = m_sa;

    const std::string text = engine::json_map::to_text(record, true);
    engine::log(text);

    std::string error;
    const std::filesystem::path path = p_file_path();
    // The file this instance could not read goes aside first, unless something wrote a good one
    // since (another scene's instance that kept it already).
    if (m_unread_file_on_disk) {
        p_file on_disk;
        if (engine::files::exists(path) && !problem_with(engine::files::read_text(path), on_disk).empty()) {
            if (engine::files::set_aside(path, broken_path(), &error))
                engine::log_error("the unreadable progress file is kept as " + broken_path().string());
            else
                engine::log_error(error);
        }
        m_unread_file_on_disk = false;
    }
    if (!engine::files::write_text(path, text, &error)) {
        // Progress stays in memory for this scene; the last good file is kept.
        engine::log_error("could not write " + path.string() + ": " + error);
        return false;
    }
    return true;
}

void persistent_data::set_default_values() {
    m_seq = 0;
    m_prog.assign(size_t(c_level_count), std::vector<int32_t>{0, 0});
    m_wh.assign(size_t(c_tool_count), 0);
    if (m_sa.size() != size_t(help_lib::get_thing_type_num()))
        m_sa.assign(size_t(help_lib::get_thing_type_num()), 0);
}

void persistent_data::print_p_data() const {
    engine::log(std::to_string(m_seq));
    for (const std::vector<int32_t>& row : m_prog) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) line += (i ? ", " : "") + std::to_string(row[i]);
        engine::log(line);
    }
    for (int32_t flag : m_wh) engine::log(std::to_string(flag));
}

}  // namespace game
