// Registers every model of the catalogue as the mesh resource "models/<name>", made on first use,
// and the --gallery command-line tool that draws them all.
#include <iostream>
#include <string>
#include <vector>

#include "content/models/model_catalogue.h"
#include "content/models/model_gallery.h"
#include "engine/app.h"
#include "engine/resources.h"

namespace {

const engine::resources::registrar s_model_registrar{[] {
    for (const content::models::model_entry& e : content::models::catalogue()) {
        const std::string name = e.name;
        engine::resources::register_generator<engine::mesh>(
            "models/" + name, [name] { return content::models::make_model(name); });
    }
}};

}  // namespace

namespace {

// peristalsis --offscreen --gallery OUTDIR: every model from two angles, and a contact sheet, for
// review. Drawn by the game's renderer; where no OpenGL context can be made, by the software
// rasteriser instead, so the gallery can still be looked at.
const engine::resources::registrar s_gallery_tool{[] {
    engine::register_app_tool(
        "--gallery", 1, "--gallery OUTDIR          draw every model into OUTDIR (one PNG each and contact_sheet.png) and exit",
        [](const std::vector<std::string>& args) {
            content::models::gallery_options options;
            options.tile = 160;
            std::string error;
            int count = content::models::write_rendered_model_gallery(args[0], options, error);
            if (count < 0 && error.rfind("no OpenGL context", 0) == 0) {
                std::cerr << "gallery: " << error << "; drawing with the software rasteriser instead\n";
                error.clear();
                count = content::models::write_model_gallery(args[0], options, error);
            }
            if (count < 0) {
                std::cerr << "gallery: " << error << "\n";
                return 1;
            }
            std::cout << "gallery: " << count << " models in " << args[0] << "\n";
            return 0;
        });
}};

}  // namespace
