#pragma once
// The scene checker behind `peristalsis --check-scenes`: every scene of the build list and every
// template is loaded headless, each on its own in a fresh runtime with a throw-away data folder,
// and run for a few frames. Whatever is logged as an error on the way is reported with the file
// it came from (the loader's messages already name the file and the object), as is a manager
// that a component of the scene needs and the scene lacks.
#include <string>
#include <vector>

namespace game::scene_checker {

struct report {
    int m_scenes = 0;
    int m_templates = 0;
    // One line per error: "<file>: <what>".
    std::vector<std::string> m_errors;
};

// Checks the build list `_scenes` and every template in the resources.
report check_all(const std::vector<std::string>& _scenes);
// One scene, and one template by resource path ("things/polyp"); errors go to `_out`.
void check_scene(const std::string& _name, const std::vector<std::string>& _build_list, report& _out);
void check_template(const std::string& _path, report& _out);
// Resource paths of every template: generated ones and template files (a JSON object with a
// "name" outside "scenes/"), leaving out the engine tests' own fixtures.
std::vector<std::string> template_paths();

}  // namespace game::scene_checker
