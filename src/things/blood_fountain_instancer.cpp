/*
 * Clones a hidden fountain and blood burst ahead of time, so that show() has only to activate
 * them. start() launches the prepare() routine, which waits, makes both clones and leaves a
 * pointer null where its prefab is missing; show() then works with whichever clones exist.
 */
#include "things/blood_fountain_instancer.h"

#include "audio/particle_fx.h"
#include "colon/colon.h"
#include "core/help_lib.h"
#include "persistence/help_lib_options.h"
#include "engine/audio.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace game {

namespace {
engine::component_registrar<blood_fountain_instancer> s_reg{
    "blood_fountain_instancer", 0, [](engine::fields<blood_fountain_instancer>& f) {
        f.field("m_blood_fountain_pf", &blood_fountain_instancer::m_blood_fountain_pf);
    }};
}  // namespace

const engine::wait_seconds blood_fountain_instancer::s_delay{0.5f};

void blood_fountain_instancer::start() { start_routine(prepare()); }

engine::routine blood_fountain_instancer::prepare() {
    co_await engine::wait_seconds(s_delay);
    const engine::transform& t = get_transform();
    const engine::vec3 p = t.local_position();
    if (m_blood_fountain_pf) {
        // look_rotation turns the clone's forward axis along the instancer's up axis.
        m_clone = engine::instantiate(*m_blood_fountain_pf, p, engine::math::look_rotation(t.up()));
        if (m_clone) {
            m_clone->set_saved(false);
            if (thing* th = m_clone->get_component<thing>()) th->m_start_position = p;
            m_clone->set_active(false);
        }
    }
    // The burst needs both a particle_fx and its prefab; lacking either, the fountain still works
    // alone.
    if (particle_fx* fx = help_lib::get_particles(); fx && fx->m_blood_explosion) {
        m_blood_explosion_clone = engine::instantiate(*fx->m_blood_explosion, p, engine::math::identity());
        if (m_blood_explosion_clone) {
            m_blood_explosion_clone->set_saved(false);
            m_blood_explosion_clone->set_active(false);
        }
    }
}

void blood_fountain_instancer::show() {
    if (m_clone) m_clone->set_active(true);
    if (colon* c = colon::s_instance) c->set_vertex_blood(get_transform().local_position(), 1.0f);
    // The fountain and the wall paint come first, so a missing burst costs only the particles and
    // their sound.
    if (!m_blood_explosion_clone) return;
    m_blood_explosion_clone->set_active(true);
    if (auto* ps = m_blood_explosion_clone->get_component_in_children<engine::particle_system>())
        ps->emit(engine::random::range(60, 90));
    // The volume option is read at each show and scales a base of 0.3: an option of 0.5 gives
    // 0.15.
    if (auto* audio = m_blood_explosion_clone->get_component_in_children<engine::audio_source>())
        audio->set_volume(0.3f * help_lib::get_sound_volume());
}

}  // namespace game
