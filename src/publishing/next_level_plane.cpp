/*
 * Turns a confirm input into a single next-level event and then removes its own object. Keyboard
 * and gamepad are polled in update, while the button reaches Next through the handler registered
 * under that name; both paths meet in Next.
 */
#include "publishing/next_level_plane.h"

#include "core/help_lib.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "publishing/event_center.h"

namespace publishing {

static engine::component_registrar<NextLevelPlane> s_next_level_plane_reg{"NextLevelPlane", 0};

static engine::resources::registrar s_next_level_plane_handlers([] {
    engine::register_ui_handler<NextLevelPlane>("Next", &NextLevelPlane::Next);
});

namespace in = engine::input;

void NextLevelPlane::awake() { game::help_lib::insert_2d_camera_into_canvas(&object()); }

void NextLevelPlane::update() {
    // Each device is checked for presence before its keys or buttons are read.
    const bool key_confirm =
        in::keyboard_present() && (in::key_pressed(in::key::enter) || in::key_pressed(in::key::keypad_enter));
    bool pad_confirm = false;
    if (in::gamepad_present())
        for (in::gamepad_button b : {in::gamepad_button::south, in::gamepad_button::east, in::gamepad_button::west,
                                     in::gamepad_button::north})
            pad_confirm = pad_confirm || in::gamepad_pressed(b);
    if (key_confirm || pad_confirm) Next();
}

void NextLevelPlane::Next() {
    if (m_done) return;
    // Set before the event is raised, so a handler that leads back into Next returns at the check
    // above instead of raising it again.
    m_done = true;
    EventCenter::Instance().TriggerEventListener(c_event_next_level);
    engine::destroy(&object());
}

}  // namespace publishing
