#pragma once
// Every model the game's things are drawn with, made by code. Each model is registered as the mesh
// resource "models/<name>" (model_registry.cpp); this table is what the registry, the preview tool
// and the tests walk.
//
// Model conventions: one unit is one unit of the colon (its radius is about 2), so things are 0.1
// to 1 unit across. A thing that sits on the wall stands on its base at the origin with +y pointing
// out of the wall into the tube; loose things are centred on the origin. Splats lie in the xy
// plane facing +z (they are turned to look along the wall's normal).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/mesh.h"

namespace content::models {

// The most triangles a model may have; the look is low-poly and a stage holds dozens of things.
constexpr size_t c_triangle_budget = 800;

enum class model_role {
    thing,  // the model of one kind of thing ("models/polyp")
    gib,    // a piece thrown out when a thing bursts ("models/polyp_gib_1")
    splat,  // a flat stain left on the wall ("models/blood_splat_0")
    part,   // a moving part that a template hangs on a child object ("models/door_leaf"); the
            // jointed worm's segments are the animated worm's own (content/creatures)
};

struct model_entry {
    std::string name;  // resource name without the "models/" folder
    model_role role = model_role::thing;
    std::function<engine::mesh()> build;
};

// Every model, in gallery order.
const std::vector<model_entry>& catalogue();
// The entry called `name`, or null.
const model_entry* find_model(std::string_view name);
// A freshly made model called `name`, or null when there is none.
std::shared_ptr<engine::mesh> make_model(std::string_view name);

// How a model with moving parts is put together: the child objects a template gives the root
// model, each with the part model it draws and its rest pose in the parent's space.
struct assembly_child {
    std::string object_name;  // the scene object's name the game looks up ("door_loc")
    std::string model;        // the part's model, or empty for a bare joint
    std::string parent;       // another child's object_name, or empty for the root
    engine::vec3 position{0.0f};
    engine::vec3 euler_deg{0.0f};
};

struct assembly {
    std::string model;  // the root model ("door")
    std::vector<assembly_child> children;
};

// Every model that is drawn together with child parts.
const std::vector<assembly>& assemblies();
// The assembly of `model`, or null when it is a single mesh.
const assembly* find_assembly(std::string_view model);

}  // namespace content::models
