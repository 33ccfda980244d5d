/*
 * Turns the text into records in two passes: the text is first cut into views of its lines, then a
 * line_reader converts the ten field lines of each group by their position. Labels are not
 * compared with anything, so the order of the lines alone decides which field a value goes to. A
 * reader that fails returns false and fills the error string, and the first failure ends the whole
 * parse.
 */
#include "flow/help_lib_cinematic.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace game::help_lib {

namespace {

constexpr size_t c_lines_per_move = 11;

// The carriage return belongs to the set because lines are cut at line feeds only: in a CRLF text
// it would stay on the end of the value and fail the full-length number checks.
std::string_view trim(std::string_view _s) {
    const char* ws = " \t\r\v\f";
    const size_t first = _s.find_first_not_of(ws);
    if (first == std::string_view::npos) return {};
    const size_t last = _s.find_last_not_of(ws);
    return _s.substr(first, last - first + 1);
}

// Reads one field line; each reader returns "" or what is wrong with the value.
class line_reader {
public:
    // Keeps a reference to the caller's vector, whose views point into the parsed text, so both
    // must outlive the reader. Indexes are not range-checked here; the caller passes lines of
    // complete groups.
    line_reader(const std::vector<std::string_view>& _lines) : m_lines(_lines) {}

    // The text between the first and the second colon of line `_index`.
    bool value(size_t _index, std::string_view& _out, std::string& _error) const {
        const std::string_view line = m_lines[_index];
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            _error = "line " + std::to_string(_index + 1) + " has no \"label: value\"";
            return false;
        }
        std::string_view rest = line.substr(colon + 1);
        // "fov_a: 60 : wide" gives "60": what follows a second colon is dropped.
        const size_t second = rest.find(':');
        if (second != std::string_view::npos) rest = rest.substr(0, second);
        _out = trim(rest);
        return true;
    }

    bool integer(size_t _index, int32_t& _out, std::string& _error) const {
        std::string_view v;
        if (!value(_index, v, _error)) return false;
        // from_chars does not accept a leading plus sign, so it is removed first. The end test
        // below rejects trailing text: "12a" stops after 12 and fails.
        if (!v.empty() && v.front() == '+') v.remove_prefix(1);
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), _out);
        if (ec != std::errc() || end != v.data() + v.size() || v.empty()) return fail(_index, "an integer", _error);
        return true;
    }

    // In the current number format: strtof follows the C library's LC_NUMERIC.
    bool number(size_t _index, float& _out, std::string& _error) const {
        std::string_view v;
        if (!value(_index, v, _error)) return false;
        // strtof needs a terminated string, which a view into the middle of the text is not.
        const std::string text(v);
        char* end = nullptr;
        errno = 0;
        _out = std::strtof(text.c_str(), &end);
        if (text.empty() || end != text.c_str() + text.size()) return fail(_index, "a number", _error);
        return true;
    }

    // Comma-separated components with a point as the decimal separator.
    bool components(size_t _index, float* _out, size_t _count, std::string& _error) const {
        std::string_view v;
        if (!value(_index, v, _error)) return false;
        // With three components wanted, "1, 2" fails on the second pass because no comma follows
        // while a value is still due. In "1, 2, 3, 4" the loop ends after 3 and the rest is not
        // read.
        for (size_t i = 0; i < _count; ++i) {
            const size_t comma = v.find(',');
            std::string_view part = trim(v.substr(0, comma));
            if (!part.empty() && part.front() == '+') part.remove_prefix(1);
            const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), _out[i]);
            if (part.empty() || ec != std::errc() || end != part.data() + part.size())
                return fail(_index, std::to_string(_count) + " numbers separated by commas", _error);
            if (comma == std::string_view::npos) {
                if (i + 1 < _count)
                    return fail(_index, std::to_string(_count) + " numbers separated by commas", _error);
                break;
            }
            v = v.substr(comma + 1);
        }
        return true;
    }

private:
    bool fail(size_t _index, const std::string& _what, std::string& _error) const {
        _error = "line " + std::to_string(_index + 1) + " should hold " + _what + ": \"" + std::string(m_lines[_index]) +
                 "\"";
        return false;
    }
    const std::vector<std::string_view>& m_lines;
};

}  // namespace

std::vector<camera_move_data> cinematic_file_data_to_camera_move_data(std::string_view _text, std::string* _error) {
    std::vector<std::string_view> lines;
    for (size_t start = 0;;) {
        const size_t lf = _text.find('\n', start);
        lines.push_back(_text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start));
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }

    const line_reader r(lines);
    std::vector<camera_move_data> moves;
    // Two moves ending in a line feed give 23 lines, the last one empty, and 23 / 11 is still 2.
    const size_t count = lines.size() / c_lines_per_move;
    std::string error;
    for (size_t k = 0; k < count && c_lines_per_move * k + 1 < lines.size(); ++k) {
        const size_t l = c_lines_per_move * k + 1;
        camera_move_data m;
        float pa[3] = {}, ra[4] = {}, pb[3] = {}, rb[4] = {};
        // The chain stops at the first bad line, so later readers cannot overwrite the error that
        // names it.
        const bool ok = r.integer(l + 0, m.dialogue_index, error) && r.components(l + 1, pa, 3, error) &&
                        r.components(l + 2, ra, 4, error) && r.number(l + 3, m.fov_a, error) &&
                        r.components(l + 4, pb, 3, error) && r.components(l + 5, rb, 4, error) &&
                        r.number(l + 6, m.fov_b, error) && r.number(l + 7, m.duration, error) &&
                        r.integer(l + 8, m.doctor_anim, error) && r.integer(l + 9, m.patient_anim, error);
        if (ok) {
            m.position_a = {pa[0], pa[1], pa[2]};
            // The text order is x, y, z, w, while the constructor is given the fourth component
            // first.
            m.rotation_a = engine::quat(ra[3], ra[0], ra[1], ra[2]);
            m.position_b = {pb[0], pb[1], pb[2]};
            m.rotation_b = engine::quat(rb[3], rb[0], rb[1], rb[2]);
            if (std::string bad = m.check(); !bad.empty()) error = "move " + std::to_string(k) + ": " + bad;
        }
        if (!error.empty()) {
            if (_error) *_error = error;
            return {};
        }
        moves.push_back(m);
    }
    return moves;
}

}  // namespace game::help_lib
