// model_preview: draws every procedural model with a small software rasteriser and writes a
// contact sheet PNG, so the models can be looked at without the game's renderer.
//
//   model_preview OUT.png [--tile PIXELS] [--columns N] [--yaw DEG] [--pitch DEG]
//                         [--only NAME,NAME,...] [--each DIR]
//
// Each tile shows one model (with its moving parts attached where it has them) lit by a light
// near the eye, as the probe's lamp lights things, on a neutral background, with its name.
// --each also writes one PNG per model into DIR. Views follow the game's axes (x right, y up,
// z forward, left-handed), so a model's +x is on the right when seen from behind (-z).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <stb/stb_easy_font.h>
#include <stb/stb_image_write.h>

#include "content/models/mesh_kit.h"
#include "content/models/model_catalogue.h"

namespace {

using content::models::mesh;
using engine::vec3;
using engine::vec4;

struct image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    std::vector<float> depth;
    image(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w * h * 3), 0), depth(static_cast<size_t>(w * h), 1e30f) {}
    void put(int x, int y, const vec3& c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        unsigned char* p = &rgb[static_cast<size_t>((y * width + x) * 3)];
        for (int k = 0; k < 3; ++k) p[k] = static_cast<unsigned char>(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
};

struct view_options {
    float yaw = 35.0f;
    float pitch = 25.0f;
};

// A model with its parts put in place, as one mesh.
mesh assembled(const std::string& name) {
    auto root = content::models::make_model(name);
    mesh out = *root;
    if (const auto* a = content::models::find_assembly(name)) {
        for (const auto& child : a->children) {
            if (child.model.empty()) continue;
            auto part = content::models::make_model(child.model);
            content::models::merge(out, *part, content::models::trs(child.position, child.euler_deg));
        }
    }
    out.recalculate_bounds();
    return out;
}

// Draws `m` into the rectangle (x0, y0, size, size) of `img`.
void draw_model(image& img, const mesh& m, int x0, int y0, int size, const view_options& view,
                const vec3& background) {
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x) {
            img.put(x, y, background * (1.0f - 0.25f * static_cast<float>(y - y0) / static_cast<float>(size)));
            img.depth[static_cast<size_t>(y * img.width + x)] = 1e30f;
        }
    const vec3 centre = m.local_bounds.center();
    const float radius = std::max(0.02f, glm::length(m.local_bounds.size()) * 0.5f);
    const float yaw = glm::radians(view.yaw), pitch = glm::radians(view.pitch);
    // The camera sits in front (+z) of the model, turned by yaw about y and raised by pitch.
    const vec3 dir{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
    const float fov = glm::radians(35.0f);
    const float distance = radius / std::sin(fov * 0.5f) * 1.05f;
    const vec3 eye = centre + dir * distance;
    const engine::mat4 v = glm::lookAtLH(eye, centre, vec3{0, 1, 0});
    const engine::mat4 p = glm::perspectiveLH_NO(fov, 1.0f, distance * 0.1f, distance * 4.0f);
    const engine::mat4 vp = p * v;
    // The lamp sits just above the eye, like the probe's light.
    const vec3 light_pos = eye + vec3{0.0f, radius * 0.6f, 0.0f};

    struct projected { float x, y, z; };
    std::vector<projected> sp(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        const vec4 c = vp * vec4(m.positions[i], 1.0f);
        const float w = std::max(1e-6f, c.w);
        sp[i] = {x0 + (c.x / w * 0.5f + 0.5f) * size, y0 + (0.5f - c.y / w * 0.5f) * size, c.z / w};
    }
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const uint32_t ia = m.indices[t], ib = m.indices[t + 1], ic = m.indices[t + 2];
        const projected a = sp[ia], b = sp[ib], c = sp[ic];
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::abs(area) < 1e-9f) continue;
        const int minx = std::max(x0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int maxx = std::min(x0 + size - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int miny = std::max(y0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int maxy = std::min(y0 + size - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = miny; y <= maxy; ++y)
            for (int x = minx; x <= maxx; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                const float z = w0 * a.z + w1 * b.z + w2 * c.z;
                float& depth = img.depth[static_cast<size_t>(y * img.width + x)];
                if (z >= depth || z < -1.0f) continue;
                depth = z;
                const vec3 pos = m.positions[ia] * w0 + m.positions[ib] * w1 + m.positions[ic] * w2;
                vec3 n = glm::normalize(m.normals[ia] * w0 + m.normals[ib] * w1 + m.normals[ic] * w2);
                const vec3 to_eye = glm::normalize(eye - pos);
                // Back faces (the inside of a shell) are lit as if they faced the eye, but darker.
                float side = 1.0f;
                if (glm::dot(n, to_eye) < 0.0f) { n = -n; side = 0.6f; }
                const vec3 l = glm::normalize(light_pos - pos);
                const float diffuse = std::max(0.0f, glm::dot(n, l));
                const float spec = std::pow(std::max(0.0f, glm::dot(n, glm::normalize(l + to_eye))), 24.0f);
                const engine::color ca = m.colors[ia], cb = m.colors[ib], cc = m.colors[ic];
                const vec3 albedo{ca.r * w0 + cb.r * w1 + cc.r * w2, ca.g * w0 + cb.g * w1 + cc.g * w2,
                                  ca.b * w0 + cb.b * w1 + cc.b * w2};
                const vec3 lit = albedo * (0.22f + 0.85f * diffuse) * side + vec3{0.35f * spec};
                img.put(x, y, lit);
            }
    }
}

void draw_text(image& img, int x, int y, const std::string& text, const vec3& colour, float scale) {
    static char buffer[60000];
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    const int quads = stb_easy_font_print(0.0f, 0.0f, copy.data(), nullptr, buffer, sizeof(buffer));
    for (int q = 0; q < quads; ++q) {
        float qx[4], qy[4];
        for (int k = 0; k < 4; ++k) {
            float f[2];
            std::memcpy(f, buffer + (q * 4 + k) * 16, sizeof(f));
            qx[k] = x + f[0] * scale;
            qy[k] = y + f[1] * scale;
        }
        const int x1 = static_cast<int>(std::min({qx[0], qx[1], qx[2], qx[3]}));
        const int x2 = static_cast<int>(std::max({qx[0], qx[1], qx[2], qx[3]}));
        const int y1 = static_cast<int>(std::min({qy[0], qy[1], qy[2], qy[3]}));
        const int y2 = static_cast<int>(std::max({qy[0], qy[1], qy[2], qy[3]}));
        for (int yy = y1; yy < y2; ++yy)
            for (int xx = x1; xx < x2; ++xx) img.put(xx, yy, colour);
    }
}

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= s.size()) {
        const size_t comma = s.find(',', start);
        const std::string part = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!part.empty()) out.push_back(part);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: model_preview OUT.png [--tile PIXELS] [--columns N] [--yaw DEG] "
                             "[--pitch DEG] [--only NAME,...] [--each DIR]\n");
        return argc < 2 ? 2 : 0;
    }
    const std::string out_path = argv[1];
    int tile = 200, columns = 8;
    view_options view;
    std::vector<std::string> only;
    std::string each_dir;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--tile") tile = std::max(32, std::atoi(value.c_str()));
        else if (key == "--columns") columns = std::max(1, std::atoi(value.c_str()));
        else if (key == "--yaw") view.yaw = static_cast<float>(std::atof(value.c_str()));
        else if (key == "--pitch") view.pitch = static_cast<float>(std::atof(value.c_str()));
        else if (key == "--only") only = split(value);
        else if (key == "--each") each_dir = value;
        else {
            std::fprintf(stderr, "model_preview: unknown option %s\n", key.c_str());
            return 2;
        }
    }
    std::vector<std::string> names;
    for (const auto& e : content::models::catalogue())
        if (only.empty() || std::find(only.begin(), only.end(), e.name) != only.end()) names.push_back(e.name);
    if (names.empty()) {
        std::fprintf(stderr, "model_preview: no model matches\n");
        return 1;
    }
    columns = std::min(columns, static_cast<int>(names.size()));
    const int rows = (static_cast<int>(names.size()) + columns - 1) / columns;
    const int label = 30;
    image sheet(columns * tile, rows * (tile + label));
    const vec3 background{0.36f, 0.36f, 0.38f};
    for (size_t i = 0; i < names.size(); ++i) {
        const int cx = static_cast<int>(i) % columns, cy = static_cast<int>(i) / columns;
        const mesh m = assembled(names[i]);
        draw_model(sheet, m, cx * tile, cy * (tile + label), tile, view, background);
        const int text_y = cy * (tile + label) + tile + 2;
        draw_text(sheet, cx * tile + 4, text_y, names[i], vec3{0.92f}, 1.5f);
        draw_text(sheet, cx * tile + 4, text_y + 14, std::to_string(m.triangle_count()) + " tris", vec3{0.6f}, 1.2f);
        if (!each_dir.empty()) {
            std::filesystem::create_directories(each_dir);
            image single(tile * 2, tile);
            draw_model(single, m, 0, 0, tile, view, background);
            view_options back = view;
            back.yaw += 180.0f;
            back.pitch = -view.pitch * 0.5f + 10.0f;
            draw_model(single, m, tile, 0, tile, back, background);
            const std::string path = each_dir + "/" + names[i] + ".png";
            if (!stbi_write_png(path.c_str(), single.width, single.height, 3, single.rgb.data(), single.width * 3))
                std::fprintf(stderr, "model_preview: could not write %s\n", path.c_str());
        }
    }
    if (!stbi_write_png(out_path.c_str(), sheet.width, sheet.height, 3, sheet.rgb.data(), sheet.width * 3)) {
        std::fprintf(stderr, "model_preview: could not write %s\n", out_path.c_str());
        return 1;
    }
    std::printf("model_preview: %zu models -> %s\n", names.size(), out_path.c_str());
    return 0;
}
