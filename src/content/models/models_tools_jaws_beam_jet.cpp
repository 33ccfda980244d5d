// The grabber (a pair of toothed jaws on an arm with its cable), the laser (a finned emitter
// with a red lens at its tip) and the flusher (a brass nozzle on a ribbed hose), in the style of
// the cutter and the scanner: each tool's root model reaches out of the view towards the lower
// right, +z points out of the lens, a unit is a colon unit.
#include <cmath>

#include "content/models/model_builders.h"

namespace content::models {

namespace {
constexpr float c_pi = engine::math::pi;
const color c_casing = rgb(70, 74, 80);
const color c_cable = rgb(30, 28, 30);
const color c_lens_red = rgb(230, 40, 36);
const color c_hose = rgb(46, 70, 92);

// The arm every tool hangs on: an elbow behind the tool's origin and an upper arm that leaves
// the view towards the lower right.
void add_arm(mesh& _m, float _z, float _radius) {
    mesh elbow = sphere(_radius * 1.3f, 8, 6, c_dark_steel);
    flat_shade(elbow);
    merge(_m, elbow, trs({0.0f, 0.0f, _z}));
    mesh upper = tapered_tube({{0.0f, 0.0f, _z}, {0.05f, -0.06f, _z - 0.13f}, {0.12f, -0.14f, _z - 0.26f}}, _radius,
                              _radius * 1.3f, 8, c_casing);
    mottle(upper, 0.15f, 18.0f, 5);
    merge(_m, upper);
}
}  // namespace

mesh make_grabber_arm() {
    // A short wrist along z carrying the jaws' hinge pin at z = 0.1, and a cable that runs from
    // the hinge back along the arm.
    mesh m;
    mesh wrist = cylinder(0.03f, 0.16f, 10, c_casing);
    mottle(wrist, 0.15f, 20.0f, 9);
    flat_shade(wrist);
    merge(m, wrist, trs({0.0f, 0.0f, 0.02f}, {90.0f, 0.0f, 0.0f}));
    mesh pin = cylinder(0.012f, 0.08f, 6, c_brass);
    flat_shade(pin);
    merge(m, pin, trs({0.0f, 0.0f, 0.1f}, {0.0f, 0.0f, 90.0f}));
    for (float x : {-0.03f, 0.03f}) {
        mesh cheek = box({0.008f, 0.05f, 0.05f}, c_dark_steel);
        flat_shade(cheek);
        merge(m, cheek, trs({x, 0.0f, 0.09f}));
    }
    add_arm(m, -0.08f, 0.028f);
    mesh cable = tapered_tube({{-0.035f, 0.03f, 0.08f}, {-0.05f, 0.035f, -0.06f}, {-0.03f, -0.04f, -0.22f}}, 0.007f,
                              0.007f, 4, c_cable);
    merge(m, cable);
    return m;
}

mesh make_grabber_jaw(bool _upper) {
    // One jaw from its hinge (the origin) along +z: a tapered blade that curves towards the
    // other jaw at its tip, with a row of teeth on its inner edge.
    const float s = _upper ? 1.0f : -1.0f;
    mesh m;
    mesh blade = tapered_tube({{0.0f, 0.0f, 0.0f}, {0.0f, s * 0.022f, 0.07f}, {0.0f, s * 0.012f, 0.14f}}, 0.014f, 0.006f,
                              6, c_steel);
    mottle(blade, 0.08f, 30.0f, _upper ? 3u : 4u);
    merge(m, blade);
    mesh hook = cone(0.008f, 0.025f, 4, c_steel);
    merge(m, hook, aim_y({0.0f, s * 0.012f, 0.14f}, {0.0f, -s, 0.5f}));
    for (int i = 0; i < 4; ++i) {
        const float z = 0.04f + 0.025f * float(i);
        mesh tooth = cone(0.005f, 0.012f, 3, c_bone);
        merge(m, tooth, aim_y({0.0f, s * (0.012f + 0.006f * std::sin(c_pi * z / 0.14f)), z}, {0.0f, -s, 0.0f}));
    }
    flat_shade(m);
    return m;
}

mesh make_laser_emitter() {
    // A barrel along z with cooling fins, a dark collar and a red lens at the tip (z = 0.12),
    // where the beam leaves.
    mesh m;
    mesh barrel = cylinder(0.03f, 0.2f, 10, c_casing);
    mottle(barrel, 0.12f, 20.0f, 11);
    merge(m, barrel, trs({0.0f, 0.0f, 0.02f}, {90.0f, 0.0f, 0.0f}));
    for (int i = 0; i < 4; ++i) {
        mesh fin = cylinder(0.042f, 0.008f, 10, c_dark_steel);
        merge(m, fin, trs({0.0f, 0.0f, -0.05f + 0.03f * float(i)}, {90.0f, 0.0f, 0.0f}));
    }
    mesh collar = cone(0.03f, 0.03f, 10, c_dark_steel, false);
    merge(m, collar, trs({0.0f, 0.0f, 0.12f}, {-90.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}));
    mesh lens = disc(0.018f, 10, c_lens_red);
    merge(m, lens, trs({0.0f, 0.0f, 0.121f}, {90.0f, 0.0f, 0.0f}));
    add_arm(m, -0.09f, 0.026f);
    mesh cable = tapered_tube({{0.03f, 0.03f, 0.0f}, {0.05f, 0.02f, -0.1f}, {0.06f, -0.06f, -0.24f}}, 0.006f, 0.006f, 4,
                              c_cable);
    merge(m, cable);
    flat_shade(m);
    return m;
}

mesh make_flusher_nozzle() {
    // A brass nozzle narrowing to its mouth at z = 0.14, a steel valve block behind it and a
    // ribbed hose that loops back out of the view.
    mesh m;
    mesh nozzle = lathe({{0.0f, -0.06f}, {0.032f, -0.06f}, {0.03f, 0.05f}, {0.016f, 0.12f}, {0.012f, 0.14f}}, 10,
                        c_brass);
    merge(m, nozzle, trs({0.0f, 0.0f, 0.0f}, {90.0f, 0.0f, 0.0f}));
    mesh block = box({0.06f, 0.05f, 0.05f}, c_dark_steel);
    merge(m, block, trs({0.0f, 0.0f, -0.07f}));
    mesh valve = cylinder(0.012f, 0.04f, 6, c_lens_red);
    merge(m, valve, trs({0.0f, 0.04f, -0.07f}));
    std::vector<vec3> path = {{0.0f, -0.01f, -0.09f}, {0.04f, -0.05f, -0.16f}, {0.1f, -0.12f, -0.24f},
                              {0.14f, -0.2f, -0.36f}};
    mesh hose = tapered_tube(path, 0.022f, 0.026f, 8, c_hose);
    paint(hose, [](const vec3& p, const color& c) {
        // Dark rings along the hose.
        const float ring = std::fmod(std::abs(p.z) * 60.0f, 1.0f) < 0.3f ? 0.6f : 1.0f;
        return color{c.r * ring, c.g * ring, c.b * ring, c.a};
    });
    merge(m, hose);
    flat_shade(m);
    return m;
}

}  // namespace content::models
