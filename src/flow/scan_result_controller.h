#pragma once
// scan_result_controller: shows the model of a scanned kind on the scan result card. When the
// scene starts it takes every scan_result of the loaded scenes into the slot of its kind and
// hides itself; on a completed scan the scanner asks it for a kind, and while shown the model
// grows from nothing in 0.4 s and turns about the world's up axis at 32° a second.
// Its camera (a child) sees only layer 9 and draws over the interface, into the 2D camera's
// target, so the model stands on the card.
#include <cstdint>
#include <vector>

#include "core/generic_singleton.h"

namespace engine {
class camera;
}

namespace game {

class scan_result;

class scan_result_controller : public generic_singleton<scan_result_controller> {
public:
    static constexpr float c_grow_time = 0.4f;
    static constexpr float c_turn_degrees_per_second = 32.0f;

    // ---- state
    std::vector<scan_result*> m_scan_results;  // slot = kind
    int32_t m_active_index = 0;                // the kind shown
    float m_scale_start_time = 0.0f;
    engine::camera* m_camera = nullptr;        // the first camera beneath it

    void awake() override;
    void start() override;
    void update() override;
    void on_disable() override;

    // Shows the model of `_kind` alone, at zero size, and starts its growth.
    void prepare_scan_result(int32_t _kind);
    // The model shown, or null.
    scan_result* active_result() const;
};

namespace help_lib {
// The scan result scene's controller, or null.
inline scan_result_controller* get_scan_result_controller() { return scan_result_controller::get(); }
}  // namespace help_lib

}  // namespace game
