// The probe's tools as they hang in front of the lens: the cutter (a saw on a jointed arm) and
// the scanner (a lamp head with three spinning rings and two light cones). Each tool is its root
// model plus the moving parts its template hangs on child objects; poses are in the tool's own
// space, +z pointing out of the lens, and a unit is a colon unit, so a tool is a few tenths long.
#include <algorithm>
#include <cmath>

#include "content/models/model_builders.h"

namespace content::models {

namespace {
constexpr float c_pi = engine::math::pi;
const color c_casing = rgb(70, 74, 80);
const color c_cable = rgb(30, 28, 30);
const color c_lens_blue = rgb(60, 140, 230);
}  // namespace

mesh make_cutter_arm() {
    // The motor housing along z, ending in a fork that carries the blade's axle at z = 0.2; behind
    // it an elbow and an upper arm that leave the view towards the lower right.
    mesh m;
    mesh housing = cylinder(0.035f, 0.24f, 10, c_casing);
    mottle(housing, 0.15f, 20.0f, 3);
    flat_shade(housing);
    merge(m, housing, trs({0.0f, 0.0f, 0.02f}, {90.0f, 0.0f, 0.0f}));
    mesh collar = cylinder(0.042f, 0.03f, 10, c_dark_steel);
    flat_shade(collar);
    merge(m, collar, trs({0.0f, 0.0f, 0.13f}, {90.0f, 0.0f, 0.0f}));
    for (float x : {-0.022f, 0.022f}) {
        mesh prong = box({0.01f, 0.026f, 0.09f}, c_steel);
        flat_shade(prong);
        merge(m, prong, trs({x, 0.0f, 0.18f}));
    }
    mesh elbow = sphere(0.045f, 8, 6, c_dark_steel);
    flat_shade(elbow);
    merge(m, elbow, trs({0.0f, 0.0f, -0.11f}));
    mesh upper = tapered_tube({{0.0f, 0.0f, -0.11f}, {0.05f, -0.06f, -0.24f}, {0.12f, -0.14f, -0.36f}}, 0.03f, 0.04f,
                              8, c_casing);
    mottle(upper, 0.15f, 18.0f, 4);
    merge(m, upper);
    mesh cable = tapered_tube({{-0.03f, 0.03f, 0.1f}, {-0.05f, 0.02f, -0.05f}, {-0.02f, -0.05f, -0.2f}}, 0.008f,
                              0.008f, 4, c_cable);
    merge(m, cable);
    return m;
}

mesh make_cutter_blade() {
    // A toothed saw disc in the yz plane (it spins about x), centred on the axle.
    mesh m;
    mesh disc_face = cylinder(0.06f, 0.006f, 16, c_steel);
    merge(m, disc_face, trs({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 90.0f}));
    const int teeth = 14;
    for (int i = 0; i < teeth; ++i) {
        const float a = 2.0f * c_pi * static_cast<float>(i) / static_cast<float>(teeth);
        mesh tooth = cone(0.012f, 0.018f, 3, c_steel);
        const vec3 out{0.0f, std::cos(a), std::sin(a)};
        merge(m, tooth, aim_y(out * 0.057f, out + vec3{0.0f, -std::sin(a), std::cos(a)} * 0.6f, {1.0f, 1.0f, 0.4f}));
    }
    flat_shade(m);
    return m;
}

mesh make_cutter_bolt() {
    // The axle through the blade and its two nuts.
    mesh m = cylinder(0.009f, 0.06f, 6, c_dark_steel);
    transform(m, trs({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 90.0f}));
    for (float x : {-0.03f, 0.03f}) {
        mesh nut = cylinder(0.014f, 0.01f, 6, c_brass);
        merge(m, nut, trs({x, 0.0f, 0.0f}, {0.0f, 0.0f, 90.0f}));
    }
    flat_shade(m);
    return m;
}

mesh make_scanner_head() {
    // A short lamp barrel along z with a blue lens at its front and the arm that holds it. The
    // lamp sits up and in from the tool's origin (c_scanner_lamp), so that from the pose in hand
    // it looks into the view while its arm leaves it at the lower right.
    mesh m;
    mesh barrel = cylinder(0.05f, 0.16f, 12, c_casing);
    mottle(barrel, 0.12f, 20.0f, 7);
    merge(m, barrel, trs({0.0f, 0.0f, 0.0f}, {90.0f, 0.0f, 0.0f}));
    mesh lens = disc(0.04f, 12, c_lens_blue);
    merge(m, lens, trs({0.0f, 0.0f, 0.081f}, {90.0f, 0.0f, 0.0f}));
    mesh arm = tapered_tube({{0.0f, -0.03f, -0.06f}, {0.05f, -0.08f, -0.2f}, {0.12f, -0.15f, -0.34f}}, 0.025f, 0.035f, 8,
                            c_casing);
    merge(m, arm);
    flat_shade(m);
    transform(m, trs(c_scanner_lamp));
    return m;
}

mesh make_scanner_spinner(int _ring) {
    // Rings round the barrel's front, each a little larger, with a notch that shows the spin.
    const float r = 0.06f + 0.012f * static_cast<float>(_ring);
    mesh m = torus(r, 0.005f, 16, 4, _ring == 1 ? c_brass : c_steel);
    transform(m, trs({0.0f, 0.0f, 0.0f}, {90.0f, 0.0f, 0.0f}));
    mesh notch = box({0.012f, 0.012f, 0.012f}, c_lens_blue);
    merge(m, notch, trs({r, 0.0f, 0.0f}));
    flat_shade(m);
    return m;
}

mesh make_scanner_light_cone() {
    // An open cone widening along +z from the lens, drawn see-through: its vertex alpha fades
    // from the lens to the mouth, and the material's colour brings it up as the scanner spins.
    mesh m = cone(0.16f, 1.1f, 14, color::white(), false);
    transform(m, trs({0.0f, 0.0f, 1.1f}, {-90.0f, 0.0f, 0.0f}));
    paint(m, [](const vec3& p, const color&) { return color{1.0f, 1.0f, 1.0f, 0.35f * (1.0f - p.z / 1.1f)}; });
    smooth_shade(m);
    return m;
}

}  // namespace content::models

namespace content::models {

mesh make_scan_card_colon() {
    // A short curved section of bowel, cut open so its inside shows: the card of the wall.
    mesh m = tapered_tube(bezier({0.0f, -0.35f, 0.0f}, {0.25f, 0.0f, 0.0f}, {0.0f, 0.35f, 0.0f}, 9), 0.2f, 0.17f, 12,
                          c_flesh, false);
    displace(m, 0.025f, 9.0f, 17);
    paint(m, [](const vec3& p, const color& c) { return mix(c, c_dark_red, std::clamp(0.5f - p.x * 2.0f, 0.0f, 1.0f)); });
    smooth_shade(m);
    return m;
}

mesh make_scan_card_blood_fountain() {
    // A wound in a patch of wall and the arc of blood it spouts.
    mesh m = disc(0.18f, 10, c_flesh);
    mesh wound = lump(0.05f, c_dark_red, 23, 0.3f, 6, 4);
    merge(m, wound, trs({0.0f, 0.01f, 0.0f}, vec3{0.0f}, {1.0f, 0.4f, 1.0f}));
    mesh jet = tapered_tube(bezier({0.0f, 0.0f, 0.0f}, {0.05f, 0.45f, 0.0f}, {0.22f, 0.3f, 0.0f}, 8), 0.025f, 0.01f, 6, c_blood);
    merge(m, jet);
    for (int i = 0; i < 3; ++i) {
        mesh drop = sphere(0.018f, 5, 4, c_blood);
        merge(m, drop, trs({0.24f + 0.03f * float(i), 0.24f - 0.07f * float(i), 0.01f * float(i)}));
    }
    flat_shade(m);
    return m;
}

}  // namespace content::models
