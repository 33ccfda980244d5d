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
#include "engine/prefab.h"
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

// What the gallery shows: a model of the catalogue (a kind of thing as its template builds it), a
// mesh resource another part of the content makes, or a template that builds a jointed model.
struct gallery_entry {
    std::string name;
    enum class source { catalogue, resource, templated } from = source::catalogue;
};

// Models of things that other content makes: the jointed worm's segments, and the templates that
// build models from many parts.
const char* const c_other_models[] = {"worm_tail", "worm_segment", "worm_head"};
const char* const c_templated_models[] = {"things/worm_anim"};

std::vector<gallery_entry> gallery_entries(const gallery_options& options) {
    std::vector<gallery_entry> out;
    for (const std::string& n : gallery_models(options)) out.push_back({n, gallery_entry::source::catalogue});
    auto wanted = [&](const std::string& n) {
        return options.only.empty() || std::find(options.only.begin(), options.only.end(), n) != options.only.end();
    };
    for (const char* n : c_other_models)
        if (wanted(n) && engine::resources::load<engine::mesh>(std::string("models/") + n))
            out.push_back({n, gallery_entry::source::resource});
    for (const char* path : c_templated_models) {
        const std::string n = std::string(path).substr(7);
        if (wanted(n) && engine::resources::load_text(path)) out.push_back({path, gallery_entry::source::templated});
    }
    return out;
}

// Builds the entry's objects in `s`; null when it cannot be made.
engine::game_object* build_entry(const gallery_entry& e, engine::scene& s) {
    if (e.from == gallery_entry::source::templated) {
        const auto pf = engine::prefab::load(e.name);
        return pf ? engine::instantiate(*pf) : nullptr;
    }
    // A kind of thing is shown as its template builds it, so the gallery shows what a stage shows.
    if (e.from == gallery_entry::source::catalogue) {
        if (const auto pf = engine::resources::load<engine::prefab>("things/" + e.name)) return engine::instantiate(*pf);
    }
    auto mesh = engine::resources::load<engine::mesh>("models/" + e.name);
    if (!mesh) return nullptr;
    engine::game_object* root = engine::game_object::create(e.name, &s);
    root->add_component<engine::mesh_renderer>()->m_mesh = std::move(mesh);
    if (const assembly* a = find_assembly(e.name)) {
        for (const assembly_child& c : a->children) {
            engine::game_object* child = engine::game_object::create_child(c.object_name, *root);
            child->get_transform().set_local_position(c.position);
            child->get_transform().set_local_rotation(engine::math::euler(c.euler_deg));
            if (!c.model.empty())
                child->add_component<engine::mesh_renderer>()->m_mesh = engine::resources::load<engine::mesh>("models/" + c.model);
        }
    }
    return root;
}

// World bounds and triangle count of everything drawn under `root`.
engine::bounds drawn_bounds(engine::game_object& root, size_t& triangles) {
    engine::bounds b;
    bool first = true;
    triangles = 0;
    for (engine::mesh_renderer* r : root.get_components_in_children<engine::mesh_renderer>()) {
        if (!r->m_mesh) continue;
        triangles += r->m_mesh->triangle_count();
        const engine::mat4 to_world = r->get_transform().local_to_world();
        for (int k = 0; k < 8; ++k) {
            const engine::bounds& lb = r->m_mesh->local_bounds;
            const engine::vec3 corner{k & 1 ? lb.max.x : lb.min.x, k & 2 ? lb.max.y : lb.min.y, k & 4 ? lb.max.z : lb.min.z};
            const engine::vec3 p = engine::vec3(to_world * engine::vec4(corner, 1.0f));
            b.min = first ? p : glm::min(b.min, p);
            b.max = first ? p : glm::max(b.max, p);
            first = false;
        }
    }
    return b;
}

}  // namespace

engine::camera& add_gallery_rig(engine::scene& _scene, const engine::color& _backdrop) {
    engine::game_object* eye = engine::game_object::create("gallery_camera", &_scene);
    auto* cam = eye->add_component<engine::camera>();
    cam->m_field_of_view = 35.0f;
    cam->m_near_clip = 0.01f;
    cam->m_far_clip = 50.0f;
    cam->m_background = _backdrop;
    // The probe's lamp sits just above its lens.
    engine::game_object* lamp = engine::game_object::create_child("gallery_lamp", *eye);
    lamp->get_transform().set_local_position({0.0f, 0.05f, 0.0f});
    auto* spot = lamp->add_component<engine::light>();
    spot->m_kind = engine::light::kind::spot;
    spot->m_range = 12.0f;
    spot->m_spot_angle = 70.0f;
    spot->m_intensity = 1.3f;
    auto* ambient = engine::game_object::create("gallery_ambient", &_scene)->add_component<engine::light>();
    ambient->m_kind = engine::light::kind::ambient;
    ambient->m_color = engine::color{0.25f, 0.24f, 0.24f, 1.0f};
    return *cam;
}

int write_rendered_model_gallery(const std::filesystem::path& out_dir, const gallery_options& options,
                                 std::string& error) {
    const std::vector<gallery_entry> entries = gallery_entries(options);
    if (entries.empty()) {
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

    engine::camera* cam = &add_gallery_rig(s, c_backdrop);
    engine::game_object* eye = &cam->object();

    const int tile = std::max(32, options.tile);
    const int columns = std::clamp(options.columns, 1, static_cast<int>(entries.size()));
    const int rows = (static_cast<int>(entries.size()) + columns - 1) / columns;
    software_raster sheet(columns * tile, rows * (tile + c_label_height));
    const std::filesystem::path shots = out_dir / ".views";
    std::filesystem::create_directories(shots, ec);

    int drawn = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string name = entries[i].from == gallery_entry::source::templated ? entries[i].name.substr(7) : entries[i].name;
        engine::game_object* root = build_entry(entries[i], s);
        if (!root) {
            error = "cannot build " + entries[i].name;
            return -1;
        }
        // Let the template's components start (an animated model takes its rest pose).
        rt.step_frames(1);
        size_t triangles = 0;
        const engine::bounds bounds = drawn_bounds(*root, triangles);
        // A template whose parts draw nothing yet has nothing to show.
        if (triangles == 0) {
            engine::destroy(root);
            rt.step_frames(1);
            continue;
        }
        ++drawn;
        std::filesystem::path view_paths[2] = {shots / (name + "_front.png"), shots / (name + "_back.png")};
        const view_angle angles[2] = {options.front, options.back};
        for (int v = 0; v < 2; ++v) {
            place_eye(eye->get_transform(), bounds, angles[v], cam->m_field_of_view);
            const int written = engine::render::screenshots_written();
            engine::render::request_screenshot(view_paths[v].string());
            rt.step_frames(1);
            if (engine::render::screenshots_written() != written + 1) {
                error = "the renderer wrote no picture for " + name;
                return -1;
            }
        }
        engine::destroy(root);
        rt.step_frames(1);

        const picture front = read_picture(view_paths[0]), back = read_picture(view_paths[1]);
        if (!front.rgb || !back.rgb) {
            error = "cannot read back the views of " + name;
            return -1;
        }
        software_raster single(front.width + back.width, std::max(front.height, back.height));
        single.paste(front.rgb.get(), front.width, front.height, 0, 0, front.width, front.height);
        single.paste(back.rgb.get(), back.width, back.height, front.width, 0, back.width, back.height);
        const std::filesystem::path path = out_dir / (name + ".png");
        if (!single.write_png(path.string())) {
            error = "cannot write " + path.string();
            return -1;
        }
        const int x = (drawn - 1) % columns * tile;
        const int y = (drawn - 1) / columns * (tile + c_label_height);
        sheet.paste(front.rgb.get(), front.width, front.height, x, y, tile, tile);
        sheet.draw_text(x + 4, y + tile + 2, name, engine::vec3{0.92f}, 1.5f);
        sheet.draw_text(x + 4, y + tile + 16, std::to_string(triangles) + " tris", engine::vec3{0.6f}, 1.2f);
    }
    std::filesystem::remove_all(shots, ec);
    const std::filesystem::path path = out_dir / "contact_sheet.png";
    if (!sheet.write_png(path.string())) {
        error = "cannot write " + path.string();
        return -1;
    }
    return drawn;
}

}  // namespace content::models
