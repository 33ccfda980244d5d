// Registers every model of the catalogue as the mesh resource "models/<name>", made on first use.
#include "content/models/model_catalogue.h"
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
