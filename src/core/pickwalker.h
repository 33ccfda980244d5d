#pragma once
// The menu cursor: a vertical list of entries with one highlighted. A pickwalk moves the
// highlight to the previous or next entry that is not locked, wrapping around at both ends, and
// is shown as a short cross-fade (help_lib::pickwalk_text_colour_fade) that ends with
// pickwalk_complete(). While a walk is under way m_index already names the entry being walked
// to and m_current still names the old one.
//
// T is a handle to an entry that can be null (the menus use engine::text_label*); a
// value-initialised T is "no entry".
#include <cassert>
#include <utility>
#include <vector>

namespace game {

template <class T>
class pickwalker {
public:
    // ---- the list (top to bottom) and its locks, same length
    std::vector<T> m_array;
    std::vector<bool> m_locked;
    // The cursor, or the entry being walked to while a fade runs.
    int m_index = 0;
    // Highlighted at the end of the last completed walk.
    T m_current{};
    // Being walked to; null when no walk is under way.
    T m_next{};

    pickwalker() = default;
    // A start index on a locked entry is accepted: the first walk leaves it.
    pickwalker(std::vector<T> _array, int _start_index, std::vector<bool> _locked_array)
        : m_array(std::move(_array)), m_locked(std::move(_locked_array)), m_index(_start_index) {
        assert(m_locked.size() == m_array.size() && "pickwalker: one lock flag per entry");
        assert(_start_index >= 0 && size_t(_start_index) < m_array.size() && "pickwalker: start index outside the list");
        m_current = m_array[size_t(_start_index)];
    }

    // ---- walking
    // Starts a walk to the previous unlocked entry (wrapping to the bottom); false, and nothing
    // changes, when fewer than two entries are unlocked.
    bool start_new_pickwalk_up() { return start_walk(-1); }
    // The same towards the next entry (wrapping to the top).
    bool start_new_pickwalk_down() { return start_walk(+1); }
    // Jumps to `_index` without a fade (menus opening or resetting).
    void force_current(int _index) {
        assert(_index >= 0 && size_t(_index) < m_array.size() && "pickwalker: force_current outside the list");
        m_current = m_array[size_t(_index)];
        m_index = _index;
        m_next = T{};
    }
    // The fade has finished: the entry walked to is now the current one.
    void pickwalk_complete() {
        m_current = m_next;
        m_next = T{};
    }

    // More than one entry can be selected, so a walk can go somewhere.
    bool enough_unlocked_entries() const {
        int unlocked = 0;
        for (size_t i = 0; i < m_array.size() && i < m_locked.size(); ++i)
            if (!m_locked[i]) ++unlocked;
        return unlocked > 1;
    }

private:
    bool start_walk(int _step) {
        if (!enough_unlocked_entries()) return false;
        const int count = int(m_array.size());
        int i = m_index;
        // Ends: at least two entries are unlocked, so one other than the start is reached
        // within one round.
        do {
            i += _step;
            if (i < 0) i = count - 1;
            if (i >= count) i = 0;
        } while (m_locked[size_t(i)]);
        m_index = i;
        m_next = m_array[size_t(i)];
        return true;
    }
};

}  // namespace game
