#pragma once
// The generator of each model, grouped by what the things are; the catalogue lists them.
// Internal to src/content/models.
#include <cstdint>

#include "content/models/mesh_kit.h"

namespace content::models {

// ---- palette: PSX-era body horror --------------------------------------------------------
constexpr color c_flesh = rgb(196, 92, 100);
constexpr color c_wet_pink = rgb(232, 138, 150);
constexpr color c_dark_red = rgb(104, 16, 26);
constexpr color c_blood = rgb(150, 12, 20);
constexpr color c_bile = rgb(196, 178, 58);
constexpr color c_fat = rgb(206, 196, 140);
constexpr color c_rust = rgb(138, 64, 28);
constexpr color c_bone = rgb(226, 214, 178);
constexpr color c_steel = rgb(156, 162, 170);
constexpr color c_dark_steel = rgb(84, 88, 96);
constexpr color c_brass = rgb(196, 154, 62);
constexpr color c_gold = rgb(236, 186, 52);
constexpr color c_skin = rgb(222, 170, 140);
constexpr color c_pale_skin = rgb(232, 204, 184);
constexpr color c_cream = rgb(236, 226, 190);
constexpr color c_black = rgb(16, 12, 12);

// A tube along `path` whose radius runs linearly from r0 to r1, smooth shaded.
mesh tapered_tube(const std::vector<vec3>& path, float r0, float r1, int sides, const color& c,
                  bool caps = true);
// Points on a quadratic Bezier curve, `count` of them.
std::vector<vec3> bezier(const vec3& a, const vec3& b, const vec3& c, int count);
// A lumpy, noisy blob of about `radius`: a sphere displaced by noise and then flat shaded.
mesh lump(float radius, const color& c, uint32_t seed, float roughness = 0.35f, int segments = 8,
          int rings = 6);

// ---- swallowed junk (models_junk.cpp) ----
mesh make_steel_nail();
mesh make_barbed_wire();
mesh make_shaving();
mesh make_battery();
mesh make_hook();
mesh make_razor();
mesh make_safety_pin();
mesh make_shotgun_shell();
mesh make_coin();
mesh make_thumb_tack();
mesh make_ring();
mesh make_door();
mesh make_door_leaf();

// ---- food and fat (models_food.cpp) ----
mesh make_fatberg();
mesh make_fatberg_gib(int variant = 0);
mesh make_chewing_gum();
mesh make_peanut();
mesh make_sweetcorn();
mesh make_boiled_sweet();
mesh make_worm_waste();
mesh make_scallop();
mesh make_scallop_top();
mesh make_pearl();

// ---- growths and body parts (models_flesh.cpp) ----
mesh make_polyp();
mesh make_polyp_gib(int variant = 0);
mesh make_generic_gib(int variant = 0, bool bloody = false);
mesh make_toof();
mesh make_finger();
mesh make_ear();
mesh make_eye();
mesh make_fang();
mesh make_dentures();
mesh make_tusk();
mesh make_fish_bone();
mesh make_splat(int variant, bool cream);

// ---- creatures (models_creatures.cpp) ----
mesh make_tick();
mesh make_tick_gib();
mesh make_worm();
mesh make_egg_sack();
mesh make_egg_larvae();
mesh make_fish();
mesh make_louse();
mesh make_louse_gib();
mesh make_funny();
mesh make_funny_eye();
mesh make_tubby();
mesh make_tubby_gib();

// ---- the probe's tools (models_tools.cpp) ----
// Where the scanner's lamp sits in the tool's own space; its rings, cones and light hang there.
inline const vec3 c_scanner_lamp{-0.14f, 0.08f, 0.12f};
mesh make_cutter_arm();
mesh make_cutter_blade();
mesh make_cutter_bolt();
mesh make_scanner_head();
mesh make_scanner_spinner(int _ring);
mesh make_scanner_light_cone();
// The scan result card's stand-ins for the kinds that have no model of their own.
mesh make_scan_card_colon();
mesh make_scan_card_blood_fountain();
// (models_tools_jaws_beam_jet.cpp)
mesh make_grabber_arm();
mesh make_grabber_jaw(bool _upper);
mesh make_laser_emitter();
mesh make_flusher_nozzle();

}  // namespace content::models
