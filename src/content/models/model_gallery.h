#pragma once
// The model gallery: every model drawn from two angles into one PNG each, and a contact sheet of
// all of them with their names and triangle counts, for reviewing the look. Run it with
// `peristalsis --gallery OUTDIR` (or the tools/model_preview program).
#include <filesystem>
#include <string>
#include <vector>

#include "content/models/software_raster.h"
#include "engine/mesh.h"

namespace engine {
class camera;
class scene;
struct color;
}  // namespace engine

namespace content::models {

struct gallery_options {
    int tile = 200;     // pixels per view
    int columns = 8;    // contact sheet columns
    view_angle front{35.0f, 25.0f};
    view_angle back{215.0f, -2.0f};
    std::vector<std::string> only;  // model names; empty for all
};

// A model with its moving parts put in place at rest, as one mesh (the model itself when it has
// no parts); empty when there is no such model.
engine::mesh assembled_model(const std::string& name);

// Writes OUTDIR/<model>.png for every model and OUTDIR/contact_sheet.png, drawn by the software
// rasteriser. Returns the number of models drawn, or -1 (with `error` set) when something cannot
// be written.
int write_model_gallery(const std::filesystem::path& out_dir, const gallery_options& options, std::string& error);

// The same, drawn by the game's renderer in an offscreen OpenGL context at 480 lines per view,
// lit by a spot light at the eye as the probe lights things (rendered_gallery.cpp). -1 with
// `error` set when there is no OpenGL context or a file cannot be written.
int write_rendered_model_gallery(const std::filesystem::path& out_dir, const gallery_options& options,
                                 std::string& error);

// The gallery's eye in scene `_scene`: a camera ("gallery_camera") with the probe's spot lamp just
// above its lens and a dim ambient light, as the rendered galleries light the models they show.
engine::camera& add_gallery_rig(engine::scene& _scene, const engine::color& _backdrop);

// The names of the models `options` selects, in gallery order.
std::vector<std::string> gallery_models(const gallery_options& options);

}  // namespace content::models
