#pragma once
// fish: a live fish lying loose in the colon that gasps, and panics and cries like a baby when
// the probe comes close (its trigger sphere) or when it is washed away; the cry plays out after
// the fish is gone.
#include "things/grabbable.h"

namespace engine {
class animation;
class audio_source;
}  // namespace engine

namespace game {

class fish : public grabbable {
public:
    engine::animation* m_anim = nullptr;      // found on creation
    engine::audio_source* m_audio = nullptr;  // the cry, among the children

    // The trigger sphere is this many times the fish's scale.
    static constexpr float c_trigger_radius = 5.5f;

    void awake() override;
    void start() override;
    void on_close_to_player();
    void start_flush() override;
    void on_flush_completion() override;
    void on_collision_error_reset() override;

    // The trigger made when the scene starts (not parented to the fish).
    engine::game_object* m_trigger = nullptr;
};

// Fires its fish's panic once, when anything enters it.
class fish_trigger : public engine::component {
public:
    fish* m_fish = nullptr;
    void on_trigger_enter(engine::collider& _other) override;
};

}  // namespace game
