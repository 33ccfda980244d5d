/*
 * Turns a stage description in JSON into a playable scene and the mesh of its tube-shaped wall.
 * The description is checked and read into a shape, the shape's route points become a curve
 * measured by distance, and the wall is a radius around that curve that varies with distance and
 * angle. The mesh, the waypoints and the placed things and markers take their positions from the
 * same route frames, and what sits on the wall uses the same radius function as the mesh, so it
 * meets the drawn surface. Reading failures travel as one error text plus an empty or null result.
 * Two loaders at the end connect this to resource paths: one expands a scene, the other builds a
 * stage's mesh straight from its file.
 */
#include "content/stages/stage_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/json_map.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene_loader.h"

namespace content::stages {

using engine::vec3;

namespace {


// Four decimals keep the generated JSON short: 1.23456 becomes 1.2346. Components of a quaternion
// are rounded one by one, so its length can end up slightly off 1.
double r4(double _v) { return std::round(_v * 10000.0) / 10000.0; }
json vec_json(vec3 _v) { return json::array({r4(_v.x), r4(_v.y), r4(_v.z)}); }
json quat_json(engine::quat _q) { return json::array({r4(_q.x), r4(_q.y), r4(_q.z), r4(_q.w)}); }

// Difference of two angles in degrees, in -180..180.
float angle_diff(float _a, float _b) {
    // fmod keeps the sign of its first operand and gives a value between -360 and 360, so one
    // correction either way is enough. For 350 and 10 the remainder 340 becomes -20; for 10 and
    // 350, -340 becomes 20.
    float d = std::fmod(_a - _b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

float smooth01(float _t) {
    _t = std::clamp(_t, 0.0f, 1.0f);
    // The slope is zero at both ends, so neighbouring stretches of a profile join without a
    // crease. A quarter of the way in gives 0.0625 * 2.5 = 0.156.
    return _t * _t * (3.0f - 2.0f * _t);
}

// A small deterministic hash in 0..1, for the flesh's mottling.
float hash01(int _a, int _b) {
    // The arithmetic is unsigned, so overflow wraps in a defined way and the same pair gives the
    // same value on each build of the mesh. The low 16 bits divided by 65535 let both 0 and 1
    // occur.
    uint32_t h = uint32_t(_a) * 73856093u ^ uint32_t(_b) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xffffu) / 65535.0f;
}

// Runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the slopes. The slope at p1 is half
// of p2 - p0, and the next segment starts with that same slope, so the joined curve has no kinks.
vec3 catmull_rom(const vec3& p0, const vec3& p1, const vec3& p2, const vec3& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// ---- reading ----------------------------------------------------------------------------------

// The longest route a stage may run (the shipped ones run under a hundred units).
constexpr float c_max_route_length = 2000.0f;

struct reader {
    std::string& error;
    bool ok = true;
    void fail(const std::string& _what) {
        // The first problem wins. Later ones are often consequences of it, such as an empty list
        // after a malformed entry, and would hide the cause.
        if (ok) error = _what;
        ok = false;
    }
    // Numbers a float cannot hold are not numbers here.
    static bool is_float(const json& _v) { return engine::json_map::number_as<float>(_v).has_value(); }
    float number(const json& _o, const char* _key, float _default) {
        // A missing key is not an error and gives the default; a key that is present with the
        // wrong type is an error. The flag, text and colour readers follow the same rule.
        if (!_o.contains(_key)) return _default;
        if (!is_float(_o[_key])) {
            fail(std::string("\"") + _key + "\" must be a number");
            return _default;
        }
        return _o[_key].get<float>();
    }
    bool flag(const json& _o, const char* _key, bool _default) {
        if (!_o.contains(_key)) return _default;
        if (!_o[_key].is_boolean()) {
            fail(std::string("\"") + _key + "\" must be true or false");
            return _default;
        }
        return _o[_key].get<bool>();
    }
    std::string text(const json& _o, const char* _key, const std::string& _default) {
        if (!_o.contains(_key)) return _default;
        if (!_o[_key].is_string()) {
            fail(std::string("\"") + _key + "\" must be a text");
            return _default;
        }
        return _o[_key].get<std::string>();
    }
    vec3 vector(const json& _v, const char* _what) {
        if (!_v.is_array() || _v.size() != 3 || !is_float(_v[0]) || !is_float(_v[1]) || !is_float(_v[2])) {
            fail(std::string(_what) + " must be [x, y, z]");
            return vec3(0.0f);
        }
        return {_v[0].get<float>(), _v[1].get<float>(), _v[2].get<float>()};
    }
    engine::color colour(const json& _o, const char* _key, engine::color _default) {
        if (!_o.contains(_key)) return _default;
        const json& c = _o[_key];
        // Entries after the third are ignored, so a colour written with an alpha is accepted but
        // still comes out with alpha 1.
        if (!c.is_array() || c.size() < 3 || !is_float(c[0]) || !is_float(c[1]) || !is_float(c[2])) {
            fail(std::string("\"") + _key + "\" must be [r, g, b]");
            return _default;
        }
        return {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), 1.0f};
    }
    void only(const json& _o, std::initializer_list<const char*> _keys, const std::string& _what) {
        for (const auto& [k, v] : _o.items()) {
            // Notes may stand in any checked object under "comment" or a key starting with "//".
            // Any other key not listed is refused, so a misspelt setting is reported and not
            // silently replaced by its default.
            if (k == "comment" || k.rfind("//", 0) == 0) continue;
            bool known = false;
            for (const char* key : _keys) known = known || k == key;
            if (!known) fail(_what + ": unknown key \"" + k + "\"");
        }
    }
};

}  // namespace

// ---- the route --------------------------------------------------------------------------------

vec3 route_frame::wall_direction(float _angle) const {
    const float a = _angle * engine::math::deg2rad;
    // Angle 0 points to the floor, 90 to the right, 180 to the ceiling and 270 or -90 to the left.
    // The result has length 1 because up and right are perpendicular unit vectors.
    return -m_up * std::cos(a) + m_right * std::sin(a);
}

engine::quat route_frame::rotation() const { return engine::math::look_rotation(m_forward, m_up); }

stage_route::stage_route(const std::vector<vec3>& _points) {
    std::vector<vec3> p = _points;
    // The curve needs at least two points. No points become the origin, and a single point gains a
    // second one unit along z, so a route is never without a segment.
    if (p.empty()) p.push_back(vec3(0.0f));
    if (p.size() == 1) p.push_back(p[0] + vec3(0, 0, 1));
    // Ends extended straight on, so the curve leaves its first and last points along the line.
    p.insert(p.begin(), p[0] * 2.0f - p[1]);
    p.push_back(p[p.size() - 1] * 2.0f - p[p.size() - 2]);
    // Each segment between given points gets 40 samples whatever its length, so n points give 40 *
    // (n - 1) + 1 samples. The two sample lists stay the same size, and the lengths never
    // decrease, which the binary search in frame_at depends on.
    constexpr int c_steps = 40;
    m_samples.push_back(p[1]);
    m_lengths.push_back(0.0f);
    for (size_t i = 1; i + 2 < p.size(); ++i)
        for (int k = 1; k <= c_steps; ++k) {
            const vec3 q = catmull_rom(p[i - 1], p[i], p[i + 1], p[i + 2], float(k) / float(c_steps));
            m_length += glm::length(q - m_samples.back());
            m_samples.push_back(q);
            m_lengths.push_back(m_length);
        }
}

route_frame stage_route::frame_at(float _at) const {
    // Distances off either end give the frame at that end, so callers may overshoot.
    _at = std::clamp(_at, 0.0f, m_length);
    const size_t hi = size_t(std::lower_bound(m_lengths.begin(), m_lengths.end(), _at) - m_lengths.begin());
    // The search finds the first sample at or past the distance, and the clamp to 1 leaves a
    // sample before it even at distance 0. With lengths 0, 0.5 and 1.0, a distance of 0.7 lands
    // between the last two with t = 0.4. Repeated route points make a span of zero, which the test
    // on the span keeps out of the division.
    const size_t i1 = std::clamp<size_t>(hi, 1, m_samples.size() - 1), i0 = i1 - 1;
    const float span = m_lengths[i1] - m_lengths[i0];
    const float t = span > 0.0f ? (_at - m_lengths[i0]) / span : 0.0f;
    route_frame f;
    f.m_position = glm::mix(m_samples[i0], m_samples[i1], t);
    // The direction of travel, smoothed over a short stretch so the frame turns gently.
    const size_t a = i0 >= 3 ? i0 - 3 : 0, b = std::min(i1 + 3, m_samples.size() - 1);
    vec3 fwd = m_samples[b] - m_samples[a];
    f.m_forward = glm::length(fwd) > 1e-6f ? glm::normalize(fwd) : vec3(0, 0, 1);
    // Right is taken against world up, so the frame never rolls with the curve: travelling along
    // +z gives right = +x and up = +y. On a vertical stretch the cross product vanishes and +x is
    // used in its place.
    vec3 right = glm::cross(vec3(0, 1, 0), f.m_forward);
    f.m_right = glm::length(right) > 1e-6f ? glm::normalize(right) : vec3(1, 0, 0);
    f.m_up = glm::normalize(glm::cross(f.m_forward, f.m_right));
    return f;
}

// ---- the wall ---------------------------------------------------------------------------------

stage_colon::stage_colon(stage_shape _shape) : m_shape(std::move(_shape)), m_route(m_shape.m_route) {}

// How deep in a fold this distance lies, from 0 to 1, for build_mesh to darken the colour. It is 1
// at a fold's centre and about 0.37 one width away. Taking the largest and not the sum keeps
// overlapping folds within 1; a fold's depth plays no part.
float stage_colon::fold_at(float _at) const {
    float f = 0.0f;
    for (const stage_fold& fold : m_shape.m_folds) {
        const float d = (_at - fold.m_at) / std::max(fold.m_width, 0.05f);
        f = std::max(f, std::exp(-d * d));
    }
    return f;
}

// Layers the profile, the unevenness, bulges, folds and pockets in that order. The order counts,
// because the unevenness scales only the profile and the pockets measure their width on the radius
// reached so far. The profile must have at least one entry.
float stage_colon::radius_at(float _at, float _angle) const {
    // The profile: smooth steps between the given radii.
    const auto& prof = m_shape.m_radius;
    // Before the first entry its radius holds. Each segment already begun overwrites r, so the
    // last one begun decides. With entries [0, 2] and [10, 3], distance 5 gives 2.5 and distance
    // 2.5 gives about 2.16. Two entries at the same distance make a sudden step.
    float r = prof.front().y;
    for (size_t i = 0; i + 1 < prof.size(); ++i)
        if (_at >= prof[i].x) {
            const float span = std::max(prof[i + 1].x - prof[i].x, 1e-3f);
            r = glm::mix(prof[i].y, prof[i + 1].y, smooth01((_at - prof[i].x) / span));
        }
    if (prof.size() > 1 && _at >= prof.back().x) r = prof.back().y;
    // A living wall is never quite round: slow swellings along it and a little unevenness round.
    const float a = _angle * engine::math::deg2rad;
    // The three waves together change the radius by at most 10.5 percent. The angle is multiplied
    // by whole numbers, 3 and 5, so the wall meets itself at 360 degrees; a fraction there would
    // leave a seam along the tube.
    r *= 1.0f + 0.05f * std::sin(_at * 0.83f + 0.6f) + 0.035f * std::sin(a * 3.0f + _at * 0.41f) +
         0.02f * std::sin(a * 5.0f - _at * 0.9f);
    for (const stage_bulge& b : m_shape.m_bulges) {
        // Length is the full extent of the bulge, so the swelling has dropped to about 0.37 of its
        // size half a length away. Spread is measured in degrees to one side. The lower limits
        // here and below keep zero sizes out of the divisions.
        const float ds = (_at - b.m_at) / std::max(b.m_length * 0.5f, 0.05f);
        const float da = angle_diff(_angle, b.m_angle) / std::max(b.m_spread, 1.0f);
        r += b.m_size * std::exp(-ds * ds - da * da);
    }
    for (const stage_fold& f : m_shape.m_folds) {
        const float d = (_at - f.m_at) / std::max(f.m_width, 0.05f);
        // Folds are not perfect rings: deeper on one side.
        r -= f.m_depth * std::exp(-d * d) * (0.75f + 0.25f * std::cos(a - f.m_at));
    }
    for (const stage_pocket& p : m_shape.m_pockets) {
        const float along = _at - p.m_at;
        // The angle becomes an arc length on the current radius, so a pocket is about as wide
        // round the wall as along it, whatever the tube's radius there.
        const float round = angle_diff(_angle, p.m_angle) * engine::math::deg2rad * r;
        const float d2 = (along * along + round * round) / std::max(p.m_size * p.m_size, 0.01f);
        r += p.m_depth * std::exp(-d2 * 1.5f);
    }
    // Deep or overlapping folds could take the radius to zero or below and turn the wall through
    // its own centre; the floor keeps the tube open.
    return std::max(r, 0.25f);
}

vec3 stage_colon::wall_point(float _at, float _angle) const {
    const route_frame f = m_route.frame_at(_at);
    return f.m_position + f.wall_direction(_angle) * radius_at(_at, _angle);
}

// Builds rings of vertices along the route, joins them into quads and closes both ends. Vertex j
// of ring i has index i * seg + j, and the quads, caps, probe and tube size all rely on that
// order. A route of 10 units with spacing 0.3 and 32 segments gives 34 gaps, 35 rings and 1120
// wall vertices, followed by two cap centres.
std::shared_ptr<engine::mesh> stage_colon::build_mesh() const {
    auto m = std::make_shared<engine::mesh>();
    m->name = "stage_colon";
    const float length = m_route.length();
    const int rings = std::max(1, int(std::ceil(length / std::max(m_shape.m_ring_spacing, 0.05f))));
    const int seg = std::max(m_shape.m_segments, 6);
    for (int i = 0; i <= rings; ++i) {
        const float s = length * float(i) / float(rings);
        const route_frame f = m_route.frame_at(s);
        const float fold = fold_at(s);
        for (int j = 0; j < seg; ++j) {
            const float angle = 360.0f * float(j) / float(seg);
            m->positions.push_back(f.m_position + f.wall_direction(angle) * radius_at(s, angle));
            // Flesh, darker deep in the folds and in the pockets, with veins branching along it.
            float dark = fold;
            for (const stage_pocket& p : m_shape.m_pockets) {
                const float along = (s - p.m_at) / std::max(p.m_size, 0.1f);
                // The dark patch of a pocket has a fixed width of 40 degrees, while its extent
                // along the route follows the pocket's size.
                const float round = angle_diff(angle, p.m_angle) / 40.0f;
                dark = std::max(dark, 0.8f * std::exp(-(along * along + round * round)));
            }
            const float a = angle * engine::math::deg2rad;
            float vein = 0.0f;
            // A vein runs wherever one of three waves crosses zero, fading out once the wave
            // reaches 0.16; a wave of 0.08 gives half strength before the 0.65 scaling. The whole
            // multiples 2, 3 and 4 of the angle make the veins meet where the ring closes.
            for (int k = 0; k < 3; ++k) {
                const float wave = std::sin(a * float(2 + k) + s * (0.23f + 0.11f * float(k)) +
                                            1.7f * std::sin(s * 0.31f + float(k) * 2.1f));
                vein = std::max(vein, 1.0f - std::abs(wave) / 0.16f);
            }
            vein = std::clamp(vein, 0.0f, 1.0f) * 0.65f;
            const float mottle = (hash01(i, j) - 0.5f) * 0.08f;
            engine::color c = engine::lerp(m_shape.m_flesh, m_shape.m_fold, dark);
            c = engine::lerp(c, m_shape.m_vein, vein);
            c = engine::color(std::clamp(c.r + mottle, 0.0f, 1.0f), std::clamp(c.g + mottle * 0.5f, 0.0f, 1.0f),
                              std::clamp(c.b + mottle * 0.5f, 0.0f, 1.0f), 0.0f);
            m->colors.push_back(c);
            // Mirrored round the ring: the last quad runs back to u = 0 smoothly, no jump.
            const float u = 2.0f * (1.0f - std::abs(1.0f - 2.0f * float(j) / float(seg)));
            m->uvs.push_back(engine::vec2(u, s / 4.0f));
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < seg; ++j) {
            // The remainder joins the last vertex of a ring to its first. Here a and b lie on one
            // ring, c and d straight ahead of them on the next.
            const uint32_t a = uint32_t(i * seg + j), b = uint32_t(i * seg + (j + 1) % seg);
            const uint32_t c = a + uint32_t(seg), d = b + uint32_t(seg);
            m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
    // Caps: a fan at each end closes the tube.
    for (int end = 0; end < 2; ++end) {
        const route_frame f = m_route.frame_at(end == 0 ? 0.0f : length);
        const uint32_t centre = uint32_t(m->positions.size());
        // The centre sits 0.4 beyond the end, making a shallow cone, and the fan reuses the
        // vertices of the end ring.
        m->positions.push_back(f.m_position + f.m_forward * (end == 0 ? -0.4f : 0.4f));
        m->colors.push_back(engine::color(m_shape.m_fold.r, m_shape.m_fold.g, m_shape.m_fold.b, 0.0f));
        m->uvs.push_back(engine::vec2(1.0f, end == 0 ? 0.0f : length / 4.0f));
        const uint32_t base = uint32_t(end == 0 ? 0 : rings * seg);
        for (int j = 0; j < seg; ++j) {
            const uint32_t a = base + uint32_t(j), b = base + uint32_t((j + 1) % seg);
            // The two ends wind in opposite orders so that both agree with the wall they touch.
            // The whole surface then has one orientation, and the single probe below can decide
            // for all of it.
            if (end == 0) m->indices.insert(m->indices.end(), {centre, a, b});
            else m->indices.insert(m->indices.end(), {centre, b, a});
        }
    }
    m->recalculate_normals();
    // Faces (and normals) point into the tube, where the probe's light is.
    const route_frame f0 = m_route.frame_at(length * 0.5f);
    // The probe is the floor vertex of the middle ring, compared with the route's centre halfway
    // along. A normal pointing away from the centre means every triangle is turned by swapping two
    // corners. Normals have to be computed before this test and again after a swap.
    const size_t probe = size_t(rings / 2) * size_t(seg);
    if (glm::dot(m->normals[probe], f0.m_position - m->positions[probe]) < 0.0f) {
        for (size_t t = 0; t + 2 < m->indices.size(); t += 3) std::swap(m->indices[t + 1], m->indices[t + 2]);
        m->recalculate_normals();
    }
    m->recalculate_bounds();
    // Describes the grid of wall vertices as rings by vertices per ring; the two cap centres come
    // after it and are not counted.
    m->tube = {uint32_t(rings + 1), uint32_t(seg)};
    return m;
}

// ---- reading a stage --------------------------------------------------------------------------

std::optional<stage_shape> read_stage_shape(const json& _stage, std::string& _error) {
    reader rd{_error};
    if (!_stage.is_object()) {
        _error = "\"stage\" must be an object";
        return std::nullopt;
    }
    // Lists the keys expand_stage reads from the same block as well, such as "things" and
    // "markers". A new key there has to be added here too, or the stage is refused.
    rd.only(_stage, {"route", "radius", "bulges", "folds", "pockets", "ring_spacing", "segments", "flesh", "fold",
                     "vein", "waypoint_spacing", "things", "markers", "elastic_curve"},
            "stage");
    stage_shape s;
    if (!_stage.contains("route") || !_stage["route"].is_array() || _stage["route"].size() < 2) {
        _error = "\"route\" must list at least two points";
        return std::nullopt;
    }
    for (const json& p : _stage["route"]) s.m_route.push_back(rd.vector(p, "a route point"));
    // The wall has a ring every ring spacing all the way: a route far longer than any stage
    // would take millions of rings and all the memory there is.
    if (rd.ok) {
        const float length = stage_route(s.m_route).length();
        // Written as a negated comparison so that a length that is not a number, which huge
        // coordinates can produce, is refused too.
        if (!(length <= c_max_route_length)) {
            char what[120];
            std::snprintf(what, sizeof what, "the route runs %.0f units; a stage runs at most %.0f", double(length),
                          double(c_max_route_length));
            rd.fail(what);
        }
    }
    if (_stage.contains("radius")) {
        // A given radius replaces the default profile entirely. A plain number becomes one entry
        // at distance 0, which holds along the whole route.
        s.m_radius.clear();
        const json& r = _stage["radius"];
        if (r.is_number()) s.m_radius.push_back({0.0f, rd.number(_stage, "radius", 2.0f)});
        else if (r.is_array()) {
            for (const json& e : r) {
                if (!e.is_array() || e.size() != 2 || !reader::is_float(e[0]) || !reader::is_float(e[1])) {
                    rd.fail("\"radius\" must be a number or a list of [at, radius]");
                    break;
                }
                s.m_radius.push_back({e[0].get<float>(), e[1].get<float>()});
            }
        } else rd.fail("\"radius\" must be a number or a list of [at, radius]");
        if (s.m_radius.empty()) rd.fail("\"radius\" lists nothing");
        for (const auto& e : s.m_radius)
            if (!(e.y > 0.2f)) rd.fail("a radius must be above 0.2");
        for (size_t i = 1; i < s.m_radius.size(); ++i)
            if (s.m_radius[i].x < s.m_radius[i - 1].x) rd.fail("\"radius\" must list its distances in order");
    }
    // Gives null both for a missing list and for one of the wrong type, but only the second is an
    // error. The pointer refers into the stage's own JSON.
    auto list = [&](const char* _key) -> const json* {
        if (!_stage.contains(_key)) return nullptr;
        if (!_stage[_key].is_array()) {
            rd.fail(std::string("\"") + _key + "\" must be a list");
            return nullptr;
        }
        return &_stage[_key];
    };
    if (const json* l = list("bulges"))
        for (const json& b : *l) {
            rd.only(b, {"at", "angle", "size", "length", "spread"}, "a bulge");
            // The values are positional, so their order has to match the order of the fields in
            // the struct; the folds and pockets below are filled the same way.
            s.m_bulges.push_back({rd.number(b, "at", 0), rd.number(b, "angle", 0), rd.number(b, "size", 0.4f),
                                  rd.number(b, "length", 2.0f), rd.number(b, "spread", 50.0f)});
        }
    if (const json* l = list("folds"))
        for (const json& f : *l) {
            rd.only(f, {"at", "depth", "width"}, "a fold");
            s.m_folds.push_back({rd.number(f, "at", 0), rd.number(f, "depth", 0.35f), rd.number(f, "width", 0.6f)});
        }
    if (const json* l = list("pockets"))
        for (const json& p : *l) {
            rd.only(p, {"at", "angle", "depth", "size"}, "a pocket");
            s.m_pockets.push_back({rd.number(p, "at", 0), rd.number(p, "angle", 90), rd.number(p, "depth", 1.2f),
                                   rd.number(p, "size", 1.0f)});
        }
    // Together with the longest allowed route these limits bound the mesh: 2000 units at 0.1 is
    // about 20,000 rings, and 96 vertices each makes about 1.9 million. Out-of-range values are
    // pulled to the limit without an error.
    s.m_ring_spacing = std::clamp(rd.number(_stage, "ring_spacing", 0.3f), 0.1f, 2.0f);
    s.m_segments = std::clamp(int(rd.number(_stage, "segments", 32)), 8, 96);
    s.m_flesh = rd.colour(_stage, "flesh", s.m_flesh);
    s.m_fold = rd.colour(_stage, "fold", s.m_fold);
    s.m_vein = rd.colour(_stage, "vein", s.m_vein);
    if (!rd.ok) return std::nullopt;
    return s;
}

// ---- expanding a stage ------------------------------------------------------------------------

json expand_stage(const json& _file, std::string_view _scene_name, std::string& _error) {
    reader rd{_error};
    if (!_file.is_object() || !_file.contains("stage")) {
        _error = "a stage file needs a \"stage\" block";
        return nullptr;
    }
    rd.only(_file, {"stage", "objects"}, "the stage file");
    const json& st = _file["stage"];
    auto shape = read_stage_shape(st, _error);
    if (!shape) return nullptr;
    const stage_colon colon(*shape);
    const float length = colon.route().length();
    // Has to stay the same "stages/" path that the mesh loader at the end recognises, because the
    // collider and the renderer refer to the mesh by it.
    const std::string mesh_path = "stages/" + std::string(_scene_name);
    // The mesh is made when it is first loaded (the collider and the renderer share it), or
    // ahead of that on a worker: it comes from its own copy of the shape alone.
    engine::resources::register_generator<engine::mesh>(
        mesh_path,
        [shape = *shape, mesh_path] {
            auto m = stage_colon(shape).build_mesh();
            m->name = mesh_path;
            return m;
        },
        engine::resources::made_on::any_thread);
    json objects = json::array();

    // The colon at the origin: its drawn, breathing mesh and the rest mesh as its collider.
    json curve = st.contains("elastic_curve") ? st["elastic_curve"]
                                              : json::array({json::array({0, 1}), json::array({0.3, -0.14}),
                                                             json::array({0.6, 0.05}), json::array({1, 0})});
    objects.push_back(json{{"name", "colon"},
                           {"layer", 3},
                           {"components", json::array({json{{"type", "mesh_collider"}, {"mesh", mesh_path}},
                                                       json{{"type", "mesh_renderer"},
                                                            {"mesh", mesh_path},
                                                            {"material", "materials/colon_flesh"}},
                                                       json{{"type", "colon"}, {"m_elastic_curve", curve}}})}});

    // Rotation waypoints down the centre line, pointing down the route, and their manager.
    const float spacing = std::max(rd.number(st, "waypoint_spacing", 2.0f), 0.25f);
    // A route of 9 units with spacing 2 gets five waypoints, at 0, 2, 4, 6 and 8. There are at
    // least two: on a route of 1.5 units the second would fall at 2 and is held at the end, 1.5.
    const int count = std::max(2, int(std::floor(length / spacing)) + 1);
    for (int i = 0; i < count; ++i) {
        const route_frame f = colon.route().frame_at(std::min(length, float(i) * spacing));
        char name[40];
        std::snprintf(name, sizeof name, "rotation_waypoint_%02d", i);
        objects.push_back(json{{"name", name},
                               {"position", vec_json(f.m_position)},
                               {"rotation", quat_json(f.rotation())},
                               {"components", json::array({json{{"type", "rotation_waypoint"}}})}});
    }
    objects.push_back(json{{"name", "rotation_waypoint_manager"},
                           {"components", json::array({json{{"type", "rotation_waypoint_manager"}}})}});

    // What every placed entry may carry through to its object.
    auto pass_through = [](const json& _from, json& _to) {
        for (const char* k : {"tag", "layer", "active", "components", "children"})
            if (_from.contains(k)) _to[k] = _from[k];
    };
    if (st.contains("things")) {
        if (!st["things"].is_array()) rd.fail("\"things\" must be a list");
        else
            for (const json& t : st["things"]) {
                rd.only(t, {"template", "name", "at", "angle", "depth", "turn", "scale", "loose", "height", "facing", "tag",
                            "layer", "active", "components", "children"},
                        "a thing");
                if (!t.contains("template") || !t["template"].is_string()) {
                    rd.fail("a thing needs a \"template\"");
                    continue;
                }
                const float at = std::clamp(rd.number(t, "at", 0), 0.0f, length);
                const route_frame f = colon.route().frame_at(at);
                const bool loose = rd.flag(t, "loose", false);
                const float angle = rd.number(t, "angle", 0);
                const vec3 out = f.wall_direction(angle);
                json o = json::object();
                o["template"] = t["template"];
                if (t.contains("name")) o["name"] = t["name"];
                vec3 p;
                // A loose thing hangs "height" inside the wall: radius 2 and height 0.35 put it
                // 1.65 from the centre line. A fixed one sits on the wall, and a positive "depth"
                // sinks it outwards. Each kind ignores the other's key.
                if (loose) p = f.m_position + out * (colon.radius_at(at, angle) - rd.number(t, "height", 0.35f));
                else p = colon.wall_point(at, angle) + out * rd.number(t, "depth", 0.0f);
                // Standing on the wall: up into the tube, forward as close to the route's as it can.
                const vec3 up = -out;
                // Removes whatever part of the forward direction points along up, so the two are
                // perpendicular for look_rotation. Right takes over if nothing is left.
                vec3 fwd = f.m_forward - up * glm::dot(f.m_forward, up);
                fwd = glm::length(fwd) > 1e-5f ? glm::normalize(fwd) : f.m_right;
                engine::quat q = engine::math::angle_axis(rd.number(t, "turn", 0), up) *
                                 engine::math::look_rotation(fwd, up);
                // "facing": "in" points its forward into the tube instead (a spout on the wall).
                const std::string facing = rd.text(t, "facing", "wall");
                // Into the tube becomes forward and the route's direction becomes up. This
                // replaces the whole rotation, so "turn" has no effect on such a thing.
                if (facing == "in") q = engine::math::look_rotation(up, fwd);
                else if (facing != "wall") rd.fail("a thing's \"facing\" is \"wall\" or \"in\"");
                o["position"] = vec_json(p);
                o["rotation"] = quat_json(q);
                if (t.contains("scale")) {
                    const float k = rd.number(t, "scale", 1.0f);
                    o["scale"] = vec_json(vec3(k));
                }
                pass_through(t, o);
                objects.push_back(std::move(o));
            }
    }
    if (st.contains("markers")) {
        if (!st["markers"].is_array()) rd.fail("\"markers\" must be a list");
        else
            for (const json& m : st["markers"]) {
                rd.only(m, {"name", "at", "angle", "depth", "offset", "trigger", "tag", "layer", "active",
                            "components", "children"},
                        "a marker");
                if (!m.contains("name") || !m["name"].is_string()) {
                    rd.fail("a marker needs a \"name\"");
                    continue;
                }
                const float at = std::clamp(rd.number(m, "at", 0), 0.0f, length);
                const route_frame f = colon.route().frame_at(at);
                vec3 p = f.m_position;
                // "angle" puts the marker on the wall and takes precedence over "offset", which
                // moves it from the centre line along right, up and forward. With neither it stays
                // on the centre line.
                if (m.contains("angle")) {
                    const float angle = rd.number(m, "angle", 0);
                    p = colon.wall_point(at, angle) + f.wall_direction(angle) * rd.number(m, "depth", 0.0f);
                } else if (m.contains("offset")) {
                    const vec3 o = rd.vector(m["offset"], "\"offset\"");
                    p += f.m_right * o.x + f.m_up * o.y + f.m_forward * o.z;
                }
                json o{{"name", m["name"]}, {"position", vec_json(p)}, {"rotation", quat_json(f.rotation())}};
                pass_through(m, o);
                if (m.contains("trigger")) {
                    // Runs after the pass-through, so the marker's own components are kept and the
                    // trigger box goes in front of them.
                    if (!o.contains("components")) o["components"] = json::array();
                    o["components"].insert(o["components"].begin(),
                                           json{{"type", "box_collider"},
                                                {"is_trigger", true},
                                                {"size", vec_json(rd.vector(m["trigger"], "\"trigger\""))}});
                }
                objects.push_back(std::move(o));
            }
    }
    if (_file.contains("objects")) {
        if (!_file["objects"].is_array()) rd.fail("\"objects\" must be a list");
        else
            for (const json& o : _file["objects"]) objects.push_back(o);
    }
    // One bad entry anywhere rejects the whole scene, so no half-built stage is handed on.
    if (!rd.ok) return nullptr;
    return json{{"objects", std::move(objects)}};
}

namespace {

// The stage file behind a scene or mesh path, parsed; null when there is no stage there.
json stage_file(std::string_view _scene_name) {
    auto text = engine::resources::load_text("scenes/" + std::string(_scene_name));
    if (!text) return nullptr;
    json doc;
    // Bad JSON is left to the scene loader, which says so for any scene.
    if (!engine::json_map::parse(*text, doc) || !doc.is_object() || !doc.contains("stage")) return nullptr;
    return doc;
}

const engine::resources::registrar s_stage_loaders{[] {
    // "scenes/<name>" whose file has a "stage" block: the expanded scene.
    engine::resources::register_file_loader<engine::scene_source>(
        [](std::string_view _path) -> std::shared_ptr<engine::scene_source> {
            if (_path.rfind("scenes/", 0) != 0) return nullptr;
            const std::string name(_path.substr(7));
            json doc = stage_file(name);
            if (doc.is_null()) return nullptr;
            std::string error;
            json scene = expand_stage(doc, name, error);
            // A broken stage is logged and still returns a source, holding null, which sets it
            // apart from the null pointer given for a scene that is not a stage.
            if (scene.is_null()) engine::log_error("stage: resources/" + std::string(_path) + ".json: " + error);
            return std::make_shared<engine::scene_source>(engine::scene_source{std::move(scene)});
        });
    // "stages/<name>": the colon mesh of that stage.
    engine::resources::register_file_loader<engine::mesh>([](std::string_view _path) -> std::shared_ptr<engine::mesh> {
        if (_path.rfind("stages/", 0) != 0) return nullptr;
        json doc = stage_file(_path.substr(7));
        if (doc.is_null()) return nullptr;
        std::string error;
        // Builds the mesh from the file alone, without the scene having been expanded first. The
        // error text goes no further here; the scene loader logs it when it expands the same file.
        // Shape and name must match what the generator in expand_stage makes.
        auto shape = read_stage_shape(doc["stage"], error);
        if (!shape) return nullptr;
        auto m = stage_colon(*shape).build_mesh();
        m->name = std::string(_path);
        return m;
    });
}};

}  // namespace

}  // namespace content::stages
