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

// peristalsis --gallery OUTDIR: every model from two angles, and a contact sheet, for review.
const engine::resources::registrar s_gallery_tool{[] {
    engine::register_app_tool(
        "--gallery", 1, "--gallery OUTDIR          draw every model into OUTDIR (one PNG each and contact_sheet.png) and exit",
        [](const std::vector<std::string>& args) {
            std::string error;
            const int count = content::models::write_model_gallery(args[0], content::models::gallery_options{}, error);
            if (count < 0) {
                std::cerr << "gallery: " << error << "\n";
                return 1;
            }
            std::cout << "gallery: " << count << " models in " << args[0] << "\n";
            return 0;
        });
}};

}  // namespace
