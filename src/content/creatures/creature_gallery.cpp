// peristalsis --offscreen --creature-gallery OUTDIR: every animated creature as its template
// builds it, drawn by the game's renderer in two poses of its clips (its first clip a third of
// the way in, its last clip two thirds in) and the clown's monster in three of its moods, one
// PNG per creature and a contact sheet of all.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "content/creatures/creature_rigs.h"
#include "content/models/model_gallery.h"
#include "content/models/software_raster.h"
#include "engine/animation.h"
#include "engine/app.h"
#include "engine/mesh.h"
#include "engine/prefab.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/window.h"

namespace content::creatures {

namespace {

constexpr int c_view = 320;
constexpr int c_label = 30;
const engine::color c_backdrop{0.36f, 0.36f, 0.38f, 1.0f};

struct pose {
    std::string clip;
    float at = 0.0f;  // fraction of the clip's length
};

// A creature shown: its name, its template and the poses it is drawn in (none: its first and
// last clips).
struct subject {
    std::string name;
    std::string templ;
    std::vector<pose> poses;
};

// The worm is listed by hand because rigs() has no entry for it, and the monster because it has a
// template path of another form and three chosen poses. With the eight rigs that makes ten
// subjects.
std::vector<subject> subjects() {
    std::vector<subject> out = {{"worm", "things/worm", {}}};
    for (const creature_rig& r : rigs()) out.push_back({r.kind, "things/" + r.kind, {}});
    out.push_back({"funny", "monster/funny_5_3",
                   {{"funny_anim_chewing", 0.45f}, {"funny_anim_pain2", 0.3f}, {"funny_anim_roar2", 0.45f}}});
    return out;
}

// World-space box around the drawn meshes, from the eight corners of each local box, so a turned
// part may get a looser box than its vertices need. Renderers without a mesh are passed over; if
// none has one, the default bounds come back.
engine::bounds drawn_bounds(engine::game_object& _root) {
    engine::bounds b;
    bool first = true;
    for (engine::mesh_renderer* r : _root.get_components_in_children<engine::mesh_renderer>()) {
        if (!r->m_mesh) continue;
        const engine::mat4 to_world = r->get_transform().local_to_world();
        const engine::bounds& lb = r->m_mesh->local_bounds;
        for (int k = 0; k < 8; ++k) {
            // The three bits of k choose max or min per axis: k = 5 takes max x, min y, max z.
            const engine::vec3 c{k & 1 ? lb.max.x : lb.min.x, k & 2 ? lb.max.y : lb.min.y, k & 4 ? lb.max.z : lb.min.z};
            const engine::vec3 p = engine::vec3(to_world * engine::vec4(c, 1.0f));
            b.min = first ? p : glm::min(b.min, p);
            b.max = first ? p : glm::max(b.max, p);
            first = false;
        }
    }
    return b;
}

// Holds `_anim` in `_pose`: the clip alone at that time, frozen.
void hold(engine::animation& _anim, const pose& _pose) {
    _anim.play(_pose.clip);
    // Speed zero on every state keeps the pose still while the frame for the screenshot runs; the
    // time is then set as a fraction, 0.33 of a 2 second clip being 0.66 s.
    for (size_t i = 0; i < _anim.state_count(); ++i) _anim.state_at(i).set_speed(0.0f);
    if (engine::animation_state* s = _anim.find_state(_pose.clip)) s->set_time(_pose.at * s->length());
    _anim.apply_pose();
}

// Returns how many creatures were drawn, or -1 with the reason in _error. The first failure ends
// the run, so pictures of earlier creatures may be in _out without a contact sheet.
int write_creature_gallery(const std::filesystem::path& _out, std::string& _error) {
    std::error_code ec;
    std::filesystem::create_directories(_out, ec);
    engine::window::config wc;
    wc.m_mode = engine::window::mode::offscreen;
    wc.m_width = c_view;
    wc.m_height = c_view;
    std::string platform_error;
    auto platform = engine::window::create_platform(wc, &platform_error);
    if (!platform || !engine::window::has_gl_context()) {
        _error = "no OpenGL context: " + platform_error;
        return -1;
    }
    engine::runtime rt(engine::runtime_config{});
    rt.add_system(engine::render::create_gl_renderer());
    engine::scene& s = rt.create_scene("creature_gallery");
    engine::camera* cam = &content::models::add_gallery_rig(s, c_backdrop);
    engine::game_object* eye = &cam->object();

    const std::vector<subject> list = subjects();
    // Two-pose creatures two a row, each as two tiles side by side; one with more poses gets a
    // row of its own below them.
    const int tile = c_view / 2;
    const int row = tile + c_label;
    int pairs = 0, own_rows = 0;
    for (const subject& c : list) (c.poses.size() > 2 ? own_rows : pairs) += 1;
    // Nine paired creatures and one with its own row give (9 + 1) / 2 + 1 = 6 rows of 190 pixels,
    // a sheet of 640 by 1140.
    models::software_raster sheet(2 * c_view, ((pairs + 1) / 2 + own_rows) * row);
    int drawn = 0, paired = 0, alone = 0;
    for (const subject& c : list) {
        const std::string& kind = c.name;
        const auto pf = engine::prefab::load(c.templ);
        engine::game_object* root = pf ? engine::instantiate(*pf) : nullptr;
        if (!root) {
            _error = "cannot build " + c.templ;
            return -1;
        }
        rt.step_frames(1);
        auto* anim = root->get_component<engine::animation>();
        if (!anim || anim->state_count() == 0) {
            _error = kind + " has no clips";
            return -1;
        }
        std::vector<pose> poses = c.poses;
        if (poses.empty()) poses = {{anim->state_at(0).name(), 0.33f}, {anim->state_at(anim->state_count() - 1).name(), 0.67f}};
        const int count = int(poses.size());
        const bool own_row = count > 2;
        // Framed on the rest pose, seen from the front-right and above.
        const engine::bounds b = drawn_bounds(*root);
        // The floor keeps the camera off the centre when nothing was measured or the box is a
        // point.
        const float radius = std::max(0.02f, glm::length(b.size()) * 0.5f);
        const engine::vec3 dir = glm::normalize(engine::vec3{0.55f, 0.5f, 0.75f});
        // A sphere of this radius fills a cone of 35 degrees at radius / sin(17.5), about 3.33
        // radii; the factor 1.1 leaves a margin, about 3.66 radii in all.
        eye->get_transform().set_position(b.center() + dir * (radius / std::sin(glm::radians(17.5f)) * 1.1f));
        eye->get_transform().look_at(b.center());
        std::vector<std::filesystem::path> shots(static_cast<size_t>(count));
        for (int v = 0; v < count; ++v) {
            hold(*anim, poses[size_t(v)]);
            shots[v] = _out / (kind + "_" + std::to_string(v) + ".png");
            // The request comes before the frame it is meant for: the step below draws the held
            // pose, and the file is read back further down.
            engine::render::request_screenshot(shots[v].string());
            rt.step_frames(1);
        }
        // Every creature is built in the same scene, so the old one is destroyed and a frame run
        // before the next is made.
        engine::destroy(root);
        rt.step_frames(1);
        models::software_raster single(count * c_view, c_view + c_label);
        for (int v = 0; v < count; ++v) {
            int w = 0, h = 0, n = 0;
            std::unique_ptr<unsigned char, void (*)(void*)> rgb(stbi_load(shots[v].string().c_str(), &w, &h, &n, 3), stbi_image_free);
            // The shot is only a stepping stone: its pixels have been read by now, so the file
            // goes even if decoding failed.
            std::filesystem::remove(shots[v], ec);
            if (!rgb) {
                _error = "no picture of " + kind;
                return -1;
            }
            single.paste(rgb.get(), w, h, v * c_view, 0, c_view, c_view);
            single.draw_text(v * c_view + 4, c_view + 4, poses[size_t(v)].clip, engine::vec3{0.92f}, 1.4f);
            // The creature with paired = 3 gets x = 320 and 480, y = 190. The monster's three
            // tiles start at x = 80, 240 and 400, which centres them, below the five paired rows
            // at y = 950.
            const int x = own_row ? (2 * c_view - count * tile) / 2 + v * tile : (paired % 2) * 2 * tile + v * tile;
            const int y = own_row ? ((pairs + 1) / 2 + alone) * row : (paired / 2) * row;
            sheet.paste(rgb.get(), w, h, x, y, tile, tile);
            sheet.draw_text(x + 2, y + tile + 2, poses[size_t(v)].clip, engine::vec3{0.92f}, 1.0f);
        }
        single.write_png((_out / (kind + ".png")).string());
        (own_row ? alone : paired) += 1;
        ++drawn;
    }
    sheet.write_png((_out / "contact_sheet.png").string());
    return drawn;
}

const engine::resources::registrar s_tool{[] {
    engine::register_app_tool(
        "--creature-gallery", 1,
        "--creature-gallery OUTDIR draw every animated creature in two poses of its clips into OUTDIR and exit",
        [](const std::vector<std::string>& args) {
            std::string error;
            const int count = write_creature_gallery(args[0], error);
            // A negative count is the failure signal and turns into a return value of 1.
            if (count < 0) {
                std::cerr << "creature gallery: " << error << "\n";
                return 1;
            }
            std::cout << "creature gallery: " << count << " creatures in " << args[0] << "\n";
            return 0;
        });
}};

}  // namespace

}  // namespace content::creatures
