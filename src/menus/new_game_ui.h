#pragma once
// new_game_ui: the question asked before a new game overwrites existing progress. A header, the
// warning and two answers (confirm, cancel) under its child "parent"; left and right move
// between the answers. The main menu acts on a confirm; back, or confirming cancel, closes it.
// Hidden until the main menu opens it.
#include <cstdint>

#include "core/generic_singleton.h"
#include "core/pickwalker.h"

namespace engine {
class text_label;
}

namespace game {

class new_game_ui : public generic_singleton<new_game_ui> {
public:
    static constexpr int32_t c_answer_confirm = 0;
    static constexpr int32_t c_answer_cancel = 1;
    static constexpr float c_fade_time = 0.1f;

    // ---- found on creation
    engine::text_label* m_header = nullptr;
    engine::text_label* m_text = nullptr;
    engine::text_label* m_continue = nullptr;
    engine::text_label* m_cancel = nullptr;
    pickwalker<engine::text_label*> m_pickwalker;  // over [confirm, cancel]

    // ---- state
    float m_fade_start_time = 0.0f;
    bool m_in_fade = false;

    // ---- life cycle
    void awake() override;
    void start() override;

    // ---- the question
    void refresh_language_strings();
    // One frame with the menu input code.
    void on_update_menu(int32_t _input);
    void start_new_fade();
};

namespace help_lib {
// The scene's new-game question, or null.
inline new_game_ui* get_new_game_ui() { return new_game_ui::get(); }
}  // namespace help_lib

}  // namespace game
