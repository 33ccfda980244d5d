/*
 * Makes sure an advert card exists and requests the first advert when the component awakes.
 * EnsureService can also be called without an instance, as it works through statics and the
 * current runtime.
 */
#include "publishing/add_ad_manager.h"

#include "engine/prefab.h"
#include "engine/registry.h"
#include "engine/run_scoped.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "publishing/assets_manager.h"
#include "publishing/local_ad_card.h"
#include "publishing/open_ad.h"

namespace publishing {

static engine::component_registrar<AddADManager> s_add_ad_manager_reg{
    "AddADManager", 0, [](engine::fields<AddADManager>& f) { f.field("aDManager", &AddADManager::aDManager); }};

// Statics outlast a run, so their starting values are put back for each one.
static const engine::run_scoped s_add_ad_manager_reset{[] {
    AddADManager::theFirstTime = true;
    AddADManager::Await = false;
}};

// Tries the cheapest source first: the live card, then an object of that name, then a new copy of
// the template. The result is also null if the object carries no LocalADCard.
LocalADCard* AddADManager::EnsureService() {
    if (LocalADCard* card = LocalADCard::Instance()) return card;
    engine::runtime* rt = engine::runtime::current();
    if (!rt || rt->scene_count() == 0) return nullptr;
    engine::game_object* go = engine::find_object(c_service_name);
    if (!go) {
        std::shared_ptr<engine::prefab> t = AssetsManager::Instance().GetAsset(c_service_name);
        if (!t) return nullptr;
        go = engine::instantiate(*t);
        if (!go) return nullptr;
        go->set_name(t->name());
    }
    return go->get_component<LocalADCard>();
}

void AddADManager::awake() {
    EnsureService();
    // Looked up after EnsureService so that a newly made object is found too.
    aDManager = engine::find_object(c_service_name);
    start_routine(no_await_later());
    OpenAD::Instance().YSAD("HomePage");
}

engine::routine AddADManager::no_await_later() {
    co_await engine::wait_seconds(c_await_delay);
    NoAwait();
}

}  // namespace publishing
