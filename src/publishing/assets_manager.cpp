#include "publishing/assets_manager.h"

#include "engine/prefab.h"
#include "engine/run_scoped.h"

namespace publishing {

// Cached templates belong to the run that loaded them (tests change the resources between runs).
static const engine::run_scoped s_assets_reset{[] { AssetsManager::Instance().assetsCache.clear(); }};

std::shared_ptr<engine::prefab> AssetsManager::GetAsset(const std::string& _path) {
    if (auto it = assetsCache.find(_path); it != assetsCache.end()) return it->second;
    std::shared_ptr<engine::prefab> asset = engine::prefab::load(_path);
    assetsCache[_path] = asset;
    return asset;
}

}  // namespace publishing
