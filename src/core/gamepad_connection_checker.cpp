/*
 * Polls for a gamepad on each update and compares the answer with the stored one from the update
 * before.
 */
#include "core/gamepad_connection_checker.h"

#include "engine/input.h"
#include "engine/registry.h"

namespace game {

static engine::component_registrar<gamepad_connection_checker> s_gamepad_connection_checker_reg{
    "gamepad_connection_checker", 0, [](engine::fields<gamepad_connection_checker>& f) {
        f.field("m_connected_last_frame", &gamepad_connection_checker::m_connected_last_frame);
        f.field("m_disconnected_alert", &gamepad_connection_checker::m_disconnected_alert);
    }};

void gamepad_connection_checker::start() {
    // Starting from false means that having no gamepad at the outset raises no alert.
    m_connected_last_frame = false;
    m_disconnected_alert = false;
}

void gamepad_connection_checker::update() {
    const bool connected = engine::input::gamepad_present();
    // Reads the previous state before the next line overwrites it; in the other order this could
    // never be true.
    m_disconnected_alert = !connected && m_connected_last_frame;
    m_connected_last_frame = connected;
}

}  // namespace game
