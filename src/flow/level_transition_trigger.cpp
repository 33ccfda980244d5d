/*
 * Ends a stage by asking the level controller to fade out to the next level. An object tagged
 * MainCamera entering the volume brings up a panel and requests an advert, but does not end the
 * stage itself. That happens in NextLevel, reached through the next-level event or, when x is set,
 * through a new touch.
 */
#include "flow/level_transition_trigger.h"

#include "core/help_lib.h"
#include "persistence/help_lib_level.h"
#include "persistence/help_lib_options.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/prefab.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "flow/level_controller.h"
#include "publishing/open_ad.h"

namespace game {

static engine::component_registrar<level_transition_trigger> s_level_transition_trigger_reg{
    "level_transition_trigger", 0, [](engine::fields<level_transition_trigger>& f) {
        f.field("x", &level_transition_trigger::x);
        f.field("plane", &level_transition_trigger::plane);
    }};

void level_transition_trigger::awake() {
    object().set_layer(help_lib::c_physics_layer_tutorial_trigger);
    if (engine::collider* c = object().get_component<engine::collider>()) c->set_trigger(true);
}

// The callback captures this, so the id is kept for on_disable to remove the listener; otherwise
// the event could call into a component that is gone.
void level_transition_trigger::on_enable() {
    m_next_level_listener = publishing::EventCenter::Instance().AddEventListener(
        publishing::c_event_next_level, std::function<void()>([this] { NextLevel(); }));
}

void level_transition_trigger::on_disable() {
    publishing::EventCenter::Instance().RemoveEventListener(publishing::c_event_next_level, m_next_level_listener);
    m_next_level_listener = 0;
}

void level_transition_trigger::on_trigger_enter(engine::collider& _other) {
    const engine::game_object& other = _other.object();
    engine::log("名字" + other.name() + "标签" + other.tag());
    // Anything else that enters the volume is logged and then ignored.
    if (!other.compare_tag("MainCamera")) return;
    std::shared_ptr<engine::prefab> panel = engine::prefab::load(c_plane_template);
    // The panel stays once made; flying out and in again shows the same one.
    if (panel && !plane) plane = engine::instantiate(*panel);
    engine::log("下一关");
    // Requested on each entry by the camera, even when the panel already exists or its template
    // did not load.
    publishing::OpenAD::Instance().YSAD("NextLevel", true);
}

void level_transition_trigger::update() {
    namespace in = engine::input;
    // The order of the tests matters: first_touch is read only once a touch is known to be
    // present. Only the began phase counts, so a finger held down does not call NextLevel every
    // frame.
    if (x && in::touch_present() && in::first_touch().phase == in::touch_phase::began) NextLevel();
}

void level_transition_trigger::NextLevel() {
    if (level_controller* lc = help_lib::get_level_controller()) lc->fade_out_to_next_level();
}

}  // namespace game
