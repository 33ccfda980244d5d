// The asset tables: every entry the game names loads, the shared effects exist once, and the
// emission controller switches an effect by a multiplier of its authored rate.
#include "audio/gameplay_gameobjects.h"
#include "audio/gameplay_physics_materials.h"
#include "audio/particle_emission_controller.h"
#include "audio/particle_fx.h"
#include "audio/sound_clips.h"
#include "core/help_lib.h"
#include "engine/render.h"
#include "test_support.h"

using namespace engine;

namespace {

// Loads small scenes holding the asset table components and reads the tables back through help_lib
// or their static instance. One test walks the table entries, another checks the particle effects
// that the table creates once for shared use, and the last drives an emission controller by hand.
// The tables fill themselves from the scene load, so each test loads or builds its objects before
// it asks for them.
class AssetTables : public test_support::headless_test {
};

TEST_F(AssetTables, EveryClipTemplateAndMaterialTheGameNamesLoads) {
    test_support::log_capture log;
    load_json("tables", R"({ "objects": [ { "name": "asset_tables", "components": [
        { "type": "sound_clips" }, { "type": "particle_fx" }, { "type": "gameplay_gameobjects" },
        { "type": "gameplay_physics_materials" } ] } ] })");
    // The message is only put together when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.err.empty()) << log.err.front();
    auto* s = game::help_lib::get_sound();
    ASSERT_NE(s, nullptr);
    // The list holds addresses of the members, which avoids copying the handles; each is followed
    // once to see whether it is set.
    for (const auto* c : {&s->m_servo_motor, &s->m_polyp_grab, &s->m_metal_grab, &s->m_cracky_grab, &s->m_colon_stretch,
                          &s->m_colon_stretch_snap, &s->m_scan_result_beep, &s->m_cutter_drill, &s->m_cutter_metal_impact,
                          &s->m_laser_beam, &s->m_flusher_stream, &s->m_scanner_scan, &s->m_shell_explosion,
                          &s->m_laser_blood_poof, &s->m_bloody_impact_splat, &s->m_flesh_burn})
        EXPECT_NE(*c, nullptr);
    for (const auto* list : {&s->m_cutter_flesh_impacts, &s->m_cutter_fatberg_impacts, &s->m_baby_cries})
        for (const auto& c : *list) EXPECT_NE(c, nullptr);
    // The position in the list is not the number in the name: index 2 holds baby_cry_9. This pins
    // down the order as well.
    EXPECT_EQ(s->m_baby_cries[2]->name, "baby_cry_9");

    auto* fx = game::help_lib::get_particles();
    ASSERT_NE(fx, nullptr);
    // ASSERT rather than EXPECT, because the name is read through one of these pointers right
    // after.
    for (const auto* t : {&fx->m_blood_fountain, &fx->m_blood_explosion, &fx->m_fatberg_explosion, &fx->m_cream_explosion})
        ASSERT_NE(*t, nullptr);
    EXPECT_EQ(fx->m_blood_fountain->name(), "blood_fountain");

    auto* g = game::help_lib::get_gameplay_gameobjects();
    ASSERT_NE(g, nullptr);
    for (const auto* list : {&g->m_polyp_gibs, &g->m_fatberg_gibs, &g->m_bloody_generic_gibs, &g->m_unbloody_generic_gibs,
                             &g->m_blood_splats, &g->m_cream_splats})
        for (const auto& t : *list) EXPECT_NE(t, nullptr);
    EXPECT_NE(g->m_louse_gib, nullptr);
    EXPECT_NE(g->m_tick_gib, nullptr);
    EXPECT_NE(g->m_egg_larvae, nullptr);
    EXPECT_EQ(g->m_unbloody_generic_gibs[1]->name(), "generic_gib_1");

    // Reached through its own static instance, not through a help_lib getter like the other
    // tables.
    auto* pm = game::gameplay_physics_materials::s_instance;
    ASSERT_NE(pm, nullptr);
    EXPECT_NE(pm->m_debris, nullptr);
    EXPECT_NE(pm->m_flush, nullptr);
}

TEST_F(AssetTables, TheSharedEffectsAreOneSilentPlayingInstanceEach) {
    load_json("tables", R"({ "objects": [ { "name": "asset_tables", "components": [ { "type": "particle_fx" } ] } ] })");
    // Gives the table and the controllers on its clones time to start before they are inspected.
    frames(2);
    auto* fx = game::help_lib::get_particles();
    ASSERT_NE(fx, nullptr);
    const std::pair<game_object*, const char*> shared[] = {
        {fx->m_cutter_blood_clone, "cutter_blood(Clone)"},   {fx->m_cutter_fatberg_clone, "cutter_fatberg(Clone)"},
        {fx->m_cutter_cream_clone, "cutter_cream(Clone)"},   {fx->m_laser_smoke_clone, "laser_smoke(Clone)"},
        {fx->m_laser_spark_clone, "laser_spark(Clone)"},     {fx->m_flusher_splash_clone, "flusher_splash(Clone)"},
        {fx->m_smoke_explosion_clone, "smoke_explosion(Clone)"}};
    for (const auto& [go, name] : shared) {
        SCOPED_TRACE(name);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->name(), name);
        // The clones stand at the scene's root, not under the table's object.
        EXPECT_EQ(go->parent(), nullptr);
        auto* ps = go->get_component<particle_system>();
        auto* ec = go->get_component<game::particle_emission_controller>();
        ASSERT_NE(ps, nullptr);
        ASSERT_NE(ec, nullptr);
        // The controller must have picked the particle system on its own object.
        EXPECT_EQ(ec->m_ps, ps);
        EXPECT_TRUE(ps->is_playing());
        // Silent here means playing at rate 0, not stopped, so raising the rate is all it takes to
        // show the effect.
        EXPECT_EQ(ps->emission_rate(), 0.0f);
        EXPECT_EQ(ps->particle_count(), 0);
    }
}

TEST_F(AssetTables, TheEmissionMultiplierScalesTheAuthoredRateAndIgnoresRepeats) {
    game_object* go = make("effect");
    auto* ps = go->add_component<particle_system>();
    // Set before the controller is added, because the controller takes the rate it finds as the
    // authored one.
    ps->set_emission_rate(40.0f);
    auto* ec = go->add_component<game::particle_emission_controller>();
    frames(1);
    EXPECT_FLOAT_EQ(ec->m_emission_rate, 40.0f);
    // The controller starts with multiplier 0, so it has turned the effect off after remembering
    // the 40.
    EXPECT_EQ(ps->emission_rate(), 0.0f);
    // Already 0: nothing changes, even if someone else set the system's rate meanwhile.
    ps->set_emission_rate(7.0f);
    ec->set_emission_rate_mult(0.0f);
    // The 7 survives because a repeated multiplier returns without writing to the system.
    EXPECT_EQ(ps->emission_rate(), 7.0f);
    ec->set_emission_rate_mult(1.0f);
    // Computed from the remembered 40, not from the current 7: 1 * 40 = 40.
    EXPECT_FLOAT_EQ(ps->emission_rate(), 40.0f);
    EXPECT_TRUE(ec->is_emission_rate_mult_1());
    ec->set_emission_rate_mult(0.5f);
    // Again from the authored rate: 0.5 * 40 = 20.
    EXPECT_FLOAT_EQ(ps->emission_rate(), 20.0f);
    EXPECT_FALSE(ec->is_emission_rate_mult_1());
    // One second at 20 per second is ample for some particle to be alive.
    frames(60);
    EXPECT_GT(ps->particle_count(), 0);
}

}  // namespace
