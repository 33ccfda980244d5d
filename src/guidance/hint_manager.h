#pragma once
// hint_manager: the first stage's chain of hints (scan, cut, laser, flush). The tools and the
// scan-result card report the tasks the player does; the manager shows the next hint and fades
// out or retires the one whose task is done. Until the probe reaches the hint trigger nothing
// is shown or retired, so the chain always starts with the scan hint.
//
//   probe enters the hint trigger      show_ui(0)
//   a scan completes                   hide_visible_uis(0)
//   a polyp's scan card is dismissed   show_ui(1)
//   the cutter bursts a polyp          hint_is_used(1); show_ui(2)
//   the laser cauterises a fountain    hint_is_used(2); show_ui(3)
//   the flusher flushes a thing        on_flush(): the third retires hint 3
#include <cstdint>
#include <vector>

#include "core/generic_singleton.h"

namespace engine {
class game_object;
}

namespace game {

class hint_ui_base;

class hint_manager : public generic_singleton<hint_manager> {
public:
    static constexpr int32_t c_flushes_to_retire = 3;

    std::vector<hint_ui_base*> m_ui_array;       // every hint panel of the stage
    int32_t m_flush_num = 0;                     // flushes seen so far
    engine::game_object* m_trigger = nullptr;    // the hint trigger's object

    void awake() override;  // the panels and the trigger (all still active)

    void show_ui(int32_t _index);
    void hide_visible_uis(int32_t _index);
    void hint_is_used(int32_t _index);
    void on_flush();

private:
    // The probe has not reached the hint trigger yet.
    bool waiting_for_trigger() const;
};

namespace help_lib {
inline hint_manager* get_hint_manager() { return hint_manager::get(); }
}  // namespace help_lib

}  // namespace game
