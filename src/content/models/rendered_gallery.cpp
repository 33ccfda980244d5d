// The model gallery drawn by the game's own renderer: each model in turn on a neutral background
// in an offscreen OpenGL context, lit by a spot light at the eye and a little ambient light (the
// probe's lamp in the dark gut), screenshotted from two angles and composed into one PNG per
// model and a contact sheet.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <stb/stb_image.h>

#include "content/models/mesh_kit.h"
#include "content/models/model_catalogue.h"
#include "content/models/model_gallery.h"
#include "engine/mesh.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/window.h"

namespace content::models {

namespace {

constexpr int c_view_lines = 480;
constexpr int c_label_height = 30;
const engine::color c_backdrop{0.36f, 0.36f, 0.38f, 1.0f};

struct picture {
    int width = 0, height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> rgb{nullptr, stbi_image_free};
};

picture read_picture(const std::filesystem::path& p) {
    picture out;
    int channels = 0;
    out.rgb.reset(stbi_load(p.string().c_str(), &out.width, &out.height, &channels, 3));
    return out;
}

// Where the eye goes to frame a model of these bounds from `view`.
void place_eye(engine::transform& eye, const engine::bounds& b, const view_angle& view, float fov_deg) {
    const engine::vec3 centre = b.center();
    const float radius = std::max(0.02f, glm::length(b.size()) * 0.5f);
    const float yaw = glm::radians(view.yaw), pitch = glm::radians(view.pitch);
    const engine::vec3 dir{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
    const float distance = radius / std::sin(glm::radians(fov_deg) * 0.5f) * 1.05f;
    eye.set_position(centre + dir * distance);
    eye.look_at(centre);
}

}  // namespace

int write_rendered_model_gallery(const std::filesystem::path& out_dir, const gallery_options& options,
                                 std::string& error) {
    const std::vector<std::string> names = gallery_models(options);
    if (names.empty()) {
        error = "no model matches";
        return -1;
    }
    std::error_code ec;
    std::filesystem::create_directories(out_dir, ec);
    if (ec) {
        error = "cannot create " + out_dir.string() + ": " + ec.message();
        return -1;
    }
    engine::window::config wc;
    wc.m_mode = engine::window::mode::offscreen;
    wc.m_width = c_view_lines;
    wc.m_height = c_view_lines;
    std::string platform_error;
    auto platform = engine::window::create_platform(wc, &platform_error);
    if (!platform || !engine::window::has_gl_context()) {
        error = "no OpenGL context: " + (platform_error.empty() ? std::string("unknown reason") : platform_error);
        return -1;
    }
    // The platform (and with it the GL context) is kept out of the runtime so that it outlives the
    // renderer and the uploaded meshes: the runtime drops its systems in the order they were added.
    engine::runtime rt(engine::runtime_config{});
    rt.add_system(engine::render::create_gl_renderer());
    engine::scene& s = rt.create_scene("model_gallery");

    engine::game_object* eye = engine::game_object::create("gallery_camera", &s);
    auto* cam = eye->add_component<engine::camera>();
    cam->m_field_of_view = 35.0f;
    cam->m_near_clip = 0.01f;
    cam->m_far_clip = 50.0f;
    cam->m_background = c_backdrop;
    // The probe's lamp sits just above its lens.
    engine::game_object* lamp = engine::game_object::create_child("gallery_lamp", *eye);
    lamp->get_transform().set_local_position({0.0f, 0.05f, 0.0f});
    auto* spot = lamp->add_component<engine::light>();
    spot->m_kind = engine::light::kind::spot;
    spot->m_range = 12.0f;
    spot->m_spot_angle = 70.0f;
    spot->m_intensity = 1.3f;
    auto* ambient = engine::game_object::create("gallery_ambient", &s)->add_component<engine::light>();
    ambient->m_kind = engine::light::kind::ambient;
    ambient->m_color = engine::color{0.25f, 0.24f, 0.24f, 1.0f};

    const int tile = std::max(32, options.tile);
    const int columns = std::clamp(options.columns, 1, static_cast<int>(names.size()));
    const int rows = (static_cast<int>(names.size()) + columns - 1) / columns;
    software_raster sheet(columns * tile, rows * (tile + c_label_height));
    const std::filesystem::path shots = out_dir / ".views";
    std::filesystem::create_directories(shots, ec);

    for (size_t i = 0; i < names.size(); ++i) {
        // The model and its moving parts, as the templates hang them.
        engine::game_object* root = engine::game_object::create(names[i], &s);
        root->add_component<engine::mesh_renderer>()->m_mesh = engine::resources::load<engine::mesh>("models/" + names[i]);
        if (const assembly* a = find_assembly(names[i])) {
            for (const assembly_child& c : a->children) {
                engine::game_object* child = engine::game_object::create_child(c.object_name, *root);
                child->get_transform().set_local_position(c.position);
                if (!c.model.empty())
                    child->add_component<engine::mesh_renderer>()->m_mesh =
                        engine::resources::load<engine::mesh>("models/" + c.model);
            }
        }
        const engine::mesh whole = assembled_model(names[i]);
        std::filesystem::path view_paths[2] = {shots / (names[i] + "_front.png"), shots / (names[i] + "_back.png")};
        const view_angle angles[2] = {options.front, options.back};
        for (int v = 0; v < 2; ++v) {
            place_eye(eye->get_transform(), whole.local_bounds, angles[v], cam->m_field_of_view);
            const int written = engine::render::screenshots_written();
            engine::render::request_screenshot(view_paths[v].string());
            rt.step_frames(1);
            if (engine::render::screenshots_written() != written + 1) {
                error = "the renderer wrote no picture for " + names[i];
                return -1;
            }
        }
        engine::destroy(root);
        rt.step_frames(1);

        const picture front = read_picture(view_paths[0]), back = read_picture(view_paths[1]);
        if (!front.rgb || !back.rgb) {
            error = "cannot read back the views of " + names[i];
            return -1;
        }
        software_raster single(front.width + back.width, std::max(front.height, back.height));
        single.paste(front.rgb.get(), front.width, front.height, 0, 0, front.width, front.height);
        single.paste(back.rgb.get(), back.width, back.height, front.width, 0, back.width, back.height);
        const std::filesystem::path path = out_dir / (names[i] + ".png");
        if (!single.write_png(path.string())) {
            error = "cannot write " + path.string();
            return -1;
        }
        const int x = static_cast<int>(i) % columns * tile;
        const int y = static_cast<int>(i) / columns * (tile + c_label_height);
        sheet.paste(front.rgb.get(), front.width, front.height, x, y, tile, tile);
        sheet.draw_text(x + 4, y + tile + 2, names[i], engine::vec3{0.92f}, 1.5f);
        sheet.draw_text(x + 4, y + tile + 16, std::to_string(whole.triangle_count()) + " tris", engine::vec3{0.6f}, 1.2f);
    }
    std::filesystem::remove_all(shots, ec);
    const std::filesystem::path path = out_dir / "contact_sheet.png";
    if (!sheet.write_png(path.string())) {
        error = "cannot write " + path.string();
        return -1;
    }
    return static_cast<int>(names.size());
}

}  // namespace content::models
