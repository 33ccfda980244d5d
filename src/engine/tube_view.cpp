#include "engine/tube_view.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace engine {
namespace {

// How far a point is from the segment between two ring centres.
float distance_to_segment(vec3 _p, vec3 _a, vec3 _b) {
    const vec3 ab = _b - _a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(_p - _a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(_p - (_a + ab * t));
}

}  // namespace

tube_view::tube_view(const mesh& _mesh, const mat4& _model, const mat4& _view_proj, vec3 _camera, vec2 _margin) {
    const uint32_t rings = _mesh.tube.rings, n = _mesh.tube.ring_vertices;
    if (rings < 2 || n < 3 || _mesh.positions.size() < size_t(rings) * n) return;
    m_to_local = glm::inverse(_model);
    m_local_scale = std::max({glm::length(vec3(m_to_local[0])), glm::length(vec3(m_to_local[1])),
                              glm::length(vec3(m_to_local[2]))});
    const vec3 cam = vec3(m_to_local * vec4(_camera, 1.0f));
    // Each ring's centre and how near to it, and how far from it, its wall comes.
    std::vector<vec3>& centre = m_centres;
    centre.resize(rings);
    m_outer.resize(rings);
    std::vector<float> inner(rings);
    size_t nearest = 0;
    float nearest_d2 = std::numeric_limits<float>::max();
    for (uint32_t k = 0; k < rings; ++k) {
        const vec3* v = &_mesh.positions[size_t(k) * n];
        vec3 c(0.0f);
        for (uint32_t j = 0; j < n; ++j) c += v[j];
        c /= float(n);
        float r2 = std::numeric_limits<float>::max(), far2 = 0.0f;
        for (uint32_t j = 0; j < n; ++j) {
            const float d2 = glm::dot(v[j] - c, v[j] - c);
            r2 = std::min(r2, d2);
            far2 = std::max(far2, d2);
        }
        centre[k] = c;
        inner[k] = std::sqrt(r2);
        m_outer[k] = std::sqrt(far2);
        const float d2 = glm::dot(cam - c, cam - c);
        if (d2 < nearest_d2) {
            nearest_d2 = d2;
            nearest = k;
        }
    }
    // The stretch the camera is in: between the planes of its two rings and well inside both.
    // At an end it may stand a hair outside the end ring (the wall's breathing moves the ring
    // across it), still inside the cap that closes the tube there.
    auto along = [&](uint32_t _k) { return centre[std::min(_k + 1, rings - 1)] - centre[_k > 0 ? _k - 1 : 0]; };
    auto holds_camera = [&](size_t _s) {
        if (_s + 1 >= rings) return false;
        const vec3 a = centre[_s], b = centre[_s + 1];
        const vec3 in_a = glm::normalize(along(uint32_t(_s))), in_b = glm::normalize(along(uint32_t(_s + 1)));
        const float hair = 0.1f * glm::length(b - a);
        if (glm::dot(cam - a, in_a) < (_s == 0 ? -hair : 0.0f)) return false;
        if (glm::dot(cam - b, in_b) > (_s + 2 == rings ? hair : 0.0f)) return false;
        // The wall between two rings comes a little nearer the axis than their vertices do.
        return distance_to_segment(cam, a, b) < 0.9f * std::min(inner[_s], inner[_s + 1]);
    };
    size_t home;
    if (holds_camera(nearest)) home = nearest;
    else if (nearest > 0 && holds_camera(nearest - 1)) home = nearest - 1;
    else return;
    // Where ring k lands on the target (its vertices and its centre, widened by the margin);
    // false when part of it is behind the camera, where it bounds nothing.
    const mat4 to_clip = _view_proj * _model;
    auto rect_of = [&](uint32_t _k, vec2& _lo, vec2& _hi) {
        _lo = vec2(std::numeric_limits<float>::max());
        _hi = vec2(-std::numeric_limits<float>::max());
        const vec3* v = &_mesh.positions[size_t(_k) * n];
        for (uint32_t j = 0; j <= n; ++j) {
            const vec4 q = to_clip * vec4(j < n ? v[j] : centre[_k], 1.0f);
            if (!(q.w > 1e-5f)) return false;
            const vec2 p = vec2(q) / q.w;
            _lo = glm::min(_lo, p);
            _hi = glm::max(_hi, p);
        }
        _lo -= _margin;
        _hi += _margin;
        return true;
    };
    // Walking away from the camera, the window every opening so far leaves; once it is empty,
    // nothing further that way shows.
    auto walk = [&](int _from, int _step, int _stop) {
        vec2 lo(-1.0f - _margin.x, -1.0f - _margin.y), hi(1.0f + _margin.x, 1.0f + _margin.y);
        for (int k = _from; k != _stop; k += _step) {
            vec2 rlo, rhi;
            if (!rect_of(uint32_t(k), rlo, rhi)) continue;
            lo = glm::max(lo, rlo);
            hi = glm::min(hi, rhi);
            if (lo.x > hi.x || lo.y > hi.y) return k;
        }
        return _stop;
    };
    tube_sections& out = m_sections;
    // Ring k parts stretch k - 1 from stretch k.
    const int closed_ahead = walk(int(home) + 1, 1, int(rings));
    out.last = uint32_t(std::min(closed_ahead, int(rings) - 1) - 1);
    const int closed_behind = walk(int(home), -1, 0);
    out.first = uint32_t(std::max(closed_behind, 0));
    out.all = false;
}

// The tube's wall and inside lie within reach of the line between two rings' centres (as far as
// the farther ring's wall reaches): a box near none of the stretches that may show is hidden.
bool tube_view::may_show(vec3 _centre, vec3 _extent) const {
    if (m_sections.all) return true;
    const vec3 c = vec3(m_to_local * vec4(_centre, 1.0f));
    const float r = glm::length(_extent) * m_local_scale;
    for (uint32_t j = m_sections.first; j <= m_sections.last; ++j)
        if (distance_to_segment(c, m_centres[j], m_centres[j + 1]) <= std::max(m_outer[j], m_outer[j + 1]) + r)
            return true;
    return false;
}

}  // namespace engine
