/*
 * Turns raw buffer generators into named recipes and publishes them. The builders only store a
 * closure; synthesis, finishing and packing happen when m_make is called. The family functions
 * fill one static list on first use, and both the lookup and the loader registration read that
 * list.
 */
#include "content/sounds/sound_catalogue.h"

#include <utility>

#include "content/sounds/sound_families.h"
#include "engine/resources.h"

namespace content::sounds {

sound_recipe one_shot(std::string _name, float _loudness, float _fade_out,
                      std::function<buffer()> _make) {
    sound_recipe r;
    r.m_kind = clip_kind::one_shot;
    // The name is copied here, before _name is moved into m_name below; the other order would
    // capture a moved-from string.
    r.m_make = [name = _name, _loudness, _fade_out, make = std::move(_make)] {
        denormal_guard guard;
        buffer b = make();
        // DC goes first: shifting the signal after the fades would lift its silent ends off zero
        // and bring back clicks.
        remove_dc(b, c_fx_rate);
        fade_edges(b, c_fx_rate, 0.001f, _fade_out);
        level(b, c_fx_rate, _loudness);
        return make_clip(name, c_fx_rate, std::move(b));
    };
    r.m_name = std::move(_name);
    return r;
}

sound_recipe loop(std::string _name, float _seconds, float _crossfade, float _loudness,
                  std::function<buffer(float)> _make) {
    sound_recipe r;
    r.m_kind = clip_kind::loop;
    r.m_make = [name = _name, _seconds, _crossfade, _loudness, make = std::move(_make)] {
        denormal_guard guard;
        // For example, servo_motor wants 1.0 s with a 0.1 s cross-fade, so its generator is asked
        // for 1.1 s.
        buffer b = make(_seconds + _crossfade);
        remove_dc(b, c_fx_rate);
        close_loop(b, c_fx_rate, _crossfade);
        level(b, c_fx_rate, _loudness);
        return make_clip(name, c_fx_rate, std::move(b));
    };
    r.m_name = std::move(_name);
    return r;
}

sound_recipe seamless_loop(std::string _name, float _loudness, std::function<buffer()> _make) {
    sound_recipe r;
    r.m_kind = clip_kind::loop;
    r.m_make = [name = _name, _loudness, make = std::move(_make)] {
        denormal_guard guard;
        buffer b = make();
        // No edge fades here: they would put a dip at a seam the generator has already closed.
        level(b, c_fx_rate, _loudness);
        return make_clip(name, c_fx_rate, std::move(b));
    };
    r.m_name = std::move(_name);
    return r;
}

const std::vector<sound_recipe>& sound_catalogue() {
    static const std::vector<sound_recipe> s_catalogue = [] {
        std::vector<sound_recipe> all;
        add_tool_sounds(all);
        add_flesh_sounds(all);
        add_creature_sounds(all);
        add_monster_sounds(all);
        add_scene_sounds(all);
        add_music(all);
        return all;
    }();
    return s_catalogue;
}

// Matches the bare name exactly, without the folder; with duplicates the first one wins.
const sound_recipe* find_sound(const std::string& _name) {
    for (const sound_recipe& r : sound_catalogue())
        if (r.m_name == _name) return &r;
    return nullptr;
}

namespace {
// Registers every clip with the resource loader; nothing is generated until it is loaded, or
// until a scene about to load names it. Every recipe is a pure function of its own numbers, so
// it may run on a worker thread.
engine::resources::registrar s_register_sounds([] {
    for (const sound_recipe& r : sound_catalogue()) {
        // The closure keeps this pointer, which stays valid because the list is static and const,
        // so it never reallocates.
        const sound_recipe* recipe = &r;
        engine::resources::register_generator<engine::audio_clip>(
            std::string(c_sound_folder) + r.m_name, [recipe] { return recipe->m_make(); },
            engine::resources::made_on::any_thread);
    }
});
}  // namespace

}  // namespace content::sounds
