#pragma once
// AssetsManager: the publishing layer's cache of templates by resource path. A path is loaded
// once through the engine's loader and kept, also when nothing was found (it is not looked for
// again).
#include <map>
#include <memory>
#include <string>

#include "publishing/singleton.h"

namespace engine {
class prefab;
}

namespace publishing {

class AssetsManager : public Singleton<AssetsManager> {
public:
    std::map<std::string, std::shared_ptr<engine::prefab>> assetsCache;

    // The template at `_path`, or null when there is none.
    std::shared_ptr<engine::prefab> GetAsset(const std::string& _path);
};

}  // namespace publishing
