/*
 * Keeps an 8-bit colour array and a depth array with one entry per pixel, and rasterises meshes,
 * pictures and captions into them on the CPU. Every coloured pixel goes through put, which does
 * the clipping and the conversion to bytes. Only draw_mesh tests depth; paste and draw_text
 * overwrite whatever is there and leave the depths alone. A tile that already holds a mesh must
 * therefore go through clear_tile before another is drawn there, or the old depths hide parts of
 * the new one.
 */
#include "content/models/software_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <stb/stb_easy_font.h>
#include <stb/stb_image_write.h>

namespace content::models {

using engine::vec3;
using engine::vec4;

// Sizes below 1 become 1, so neither array is ever empty. The arrays are sized from m_width and
// m_height, which works because those members are declared first.
software_raster::software_raster(int width, int height)
    : m_width(std::max(1, width)),
      m_height(std::max(1, height)),
      m_rgb(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 3, 0),
      m_depth(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 1e30f) {}

void software_raster::put(int x, int y, const vec3& c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    unsigned char* p = &m_rgb[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 3];
    // Adding 0.5 rounds to nearest: 0.5 becomes 128. The clamp lets callers pass overbright
    // colours without wrapping the byte.
    for (int k = 0; k < 3; ++k) p[k] = static_cast<unsigned char>(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
}

void software_raster::clear_tile(int x0, int y0, int size, const vec3& background) {
    for (int y = std::max(0, y0); y < std::min(m_height, y0 + size); ++y)
        for (int x = std::max(0, x0); x < std::min(m_width, x0 + size); ++x) {
            // Shade follows the distance from the unclipped y0, so a cropped tile keeps its
            // gradient: with size 100, row 0 has factor 1 and row 50 has 0.875.
            put(x, y, background * (1.0f - 0.25f * static_cast<float>(y - y0) / static_cast<float>(size)));
            m_depth[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] = 1e30f;
        }
}

void software_raster::draw_mesh(const engine::mesh& m, int x0, int y0, int size, const view_angle& view) {
    if (m.positions.empty() || m.normals.size() != m.positions.size() || m.colors.size() != m.positions.size())
        return;
    const vec3 centre = m.local_bounds.center();
    const float radius = std::max(0.02f, glm::length(m.local_bounds.size()) * 0.5f);
    const float yaw = glm::radians(view.yaw), pitch = glm::radians(view.pitch);
    const vec3 dir{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
    const float fov = glm::radians(35.0f);
    // Far enough that the bounding sphere fits the view.
    const float distance = radius / std::sin(fov * 0.5f) * 1.05f;
    const vec3 eye = centre + dir * distance;
    // Both clip planes scale with distance, so any model size fits: distance is about 3.5 radii,
    // the planes lie near 0.35 and 14 radii, and the bounding sphere spans roughly 2.5 to 4.5.
    const engine::mat4 vp = glm::perspectiveLH_NO(fov, 1.0f, distance * 0.1f, distance * 4.0f) *
                            glm::lookAtLH(eye, centre, vec3{0, 1, 0});
    // The lamp sits just above the eye, like the probe's light.
    const vec3 light_pos = eye + vec3{0.0f, radius * 0.6f, 0.0f};
    const float fsize = static_cast<float>(size);

    struct projected { float x, y, z; };
    std::vector<projected> sp(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        const vec4 c = vp * vec4(m.positions[i], 1.0f);
        const float w = std::max(1e-6f, c.w);
        // Maps -1..1 to the tile; y is flipped because rows run downwards, so clip y of 1 lands on
        // y0.
        sp[i] = {static_cast<float>(x0) + (c.x / w * 0.5f + 0.5f) * fsize,
                 static_cast<float>(y0) + (0.5f - c.y / w * 0.5f) * fsize, c.z / w};
    }
    // Inclusive limits, cut to both tile and image. The depth array is indexed directly below,
    // without put's check, so the loops must stay inside these limits.
    const int x_end = std::min(m_width, x0 + size) - 1, y_end = std::min(m_height, y0 + size) - 1;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const uint32_t ia = m.indices[t], ib = m.indices[t + 1], ic = m.indices[t + 2];
        if (ia >= sp.size() || ib >= sp.size() || ic >= sp.size()) continue;
        const projected a = sp[ia], b = sp[ib], c = sp[ic];
        // Twice the signed area. Its sign depends on the winding, and dividing by it makes inside
        // weights positive either way, so both faces are drawn; near-zero areas are skipped to
        // avoid that division.
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::abs(area) < 1e-9f) continue;
        const int minx = std::max(std::max(0, x0), static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int maxx = std::min(x_end, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int miny = std::max(std::max(0, y0), static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int maxy = std::min(y_end, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = miny; y <= maxy; ++y)
            for (int x = minx; x <= maxx; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                // Barycentric weights at the pixel centre. For a=(0,0), b=(4,0), c=(0,4) and pixel
                // (0,0), area is 16 and the weights are 0.75, 0.125 and 0.125.
                const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                const float z = w0 * a.z + w1 * b.z + w2 * c.z;
                float& depth = m_depth[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
                // Smaller z is nearer, and -1 is the near plane. On a tie the triangle drawn first
                // keeps the pixel.
                if (z >= depth || z < -1.0f) continue;
                depth = z;
                const vec3 pos = m.positions[ia] * w0 + m.positions[ib] * w1 + m.positions[ic] * w2;
                vec3 n = m.normals[ia] * w0 + m.normals[ib] * w1 + m.normals[ic] * w2;
                // Opposing vertex normals can cancel out, and normalising a zero vector would give
                // NaN.
                n = glm::length(n) > 1e-8f ? glm::normalize(n) : vec3{0, 1, 0};
                const vec3 to_eye = glm::normalize(eye - pos);
                // Back faces (the inside of a shell) are lit as if they faced the eye, but darker.
                float side = 1.0f;
                if (glm::dot(n, to_eye) < 0.0f) {
                    n = -n;
                    side = 0.6f;
                }
                const vec3 l = glm::normalize(light_pos - pos);
                const float diffuse = std::max(0.0f, glm::dot(n, l));
                // A tight highlight gives the wet look.
                const float highlight = std::pow(std::max(0.0f, glm::dot(n, glm::normalize(l + to_eye))), 24.0f);
                const engine::color ca = m.colors[ia], cb = m.colors[ib], cc = m.colors[ic];
                const vec3 albedo{ca.r * w0 + cb.r * w1 + cc.r * w2, ca.g * w0 + cb.g * w1 + cc.g * w2,
                                  ca.b * w0 + cb.b * w1 + cc.b * w2};
                // The highlight is added after the darkening, so back faces keep its full
                // strength; put clamps sums above 1.
                put(x, y, albedo * (0.22f + 0.85f * diffuse) * side + vec3{0.35f * highlight});
            }
    }
}

void software_raster::paste(const unsigned char* rgb, int w, int h, int x0, int y0, int out_w, int out_h) {
    if (!rgb || w <= 0 || h <= 0 || out_w <= 0 || out_h <= 0) return;
    for (int y = 0; y < out_h; ++y)
        for (int x = 0; x < out_w; ++x) {
            const int sx = std::min(w - 1, x * w / out_w), sy = std::min(h - 1, y * h / out_h);
            const unsigned char* p = rgb + (static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)) * 3;
            put(x0 + x, y0 + y, vec3{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f});
        }
}

void software_raster::draw_text(int x, int y, const std::string& text, const vec3& colour, float scale) {
    // About 270 bytes of quads per character.
    std::vector<char> buffer(text.size() * 300 + 64);
    // stb_easy_font takes a mutable, zero-terminated string, hence the copy.
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    const int quads = stb_easy_font_print(0.0f, 0.0f, copy.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
    for (int q = 0; q < quads; ++q) {
        float lo_x = 1e30f, hi_x = -1e30f, lo_y = 1e30f, hi_y = -1e30f;
        for (int k = 0; k < 4; ++k) {
            float f[2] = {0.0f, 0.0f};
            // Each vertex takes 16 bytes, of which only the leading x and y are read; quad 1,
            // corner 2 starts at byte 96.
            std::memcpy(f, buffer.data() + (q * 4 + k) * 16, sizeof(f));
            lo_x = std::min(lo_x, f[0]);
            hi_x = std::max(hi_x, f[0]);
            lo_y = std::min(lo_y, f[1]);
            hi_y = std::max(hi_y, f[1]);
        }
        // Both ends truncate and the upper one is exclusive, so touching quads don't overlap:
        // y=10, scale 1.5 and a quad from 2 to 3 fill only row 13.
        for (int yy = static_cast<int>(static_cast<float>(y) + lo_y * scale); yy < static_cast<int>(static_cast<float>(y) + hi_y * scale); ++yy)
            for (int xx = static_cast<int>(static_cast<float>(x) + lo_x * scale); xx < static_cast<int>(static_cast<float>(x) + hi_x * scale); ++xx)
                put(xx, yy, colour);
    }
}

bool software_raster::write_png(const std::string& path) const {
    return stbi_write_png(path.c_str(), m_width, m_height, 3, m_rgb.data(), m_width * 3) != 0;
}

}  // namespace content::models
