/*
 * Routes advert requests through one replaceable service object and gates the local one by the
 * stored interval. OpenAD forwards each request to m_service; the local service logs it, stops
 * there when the interval is 0, and otherwise asks AddADManager for a card. The setter keeps
 * m_service non-null, so the forwarding calls use it unchecked.
 */
#include "publishing/open_ad.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/run_scoped.h"
#include "publishing/add_ad_manager.h"
#include "publishing/local_ad_card.h"

namespace publishing {

int advert_interval() { return std::max(0, engine::prefs::get_int(c_advert_interval_key, c_default_advert_interval)); }

bool adverts_enabled() { return advert_interval() > 0; }

void local_advert_service::call_action(const std::string& _actionName) {
    engine::log("广告服务 " + _actionName);
    if (!adverts_enabled()) return;
    // A null card leaves the request at its log line.
    if (LocalADCard* card = AddADManager::EnsureService()) card->Show(_actionName, false);
}

void local_advert_service::call_video(const std::string& _actionName) {
    engine::log("广告服务 " + _actionName);
    if (!adverts_enabled()) return;
    // Takes the same path as call_action; only the true flag passed to Show differs.
    if (LocalADCard* card = AddADManager::EnsureService()) card->Show(_actionName, true);
}

OpenAD::OpenAD() : m_service(std::make_unique<local_advert_service>()) {}

// Each run starts with the local service and no locks.
static const engine::run_scoped s_open_ad_reset{[] {
    OpenAD& ad = OpenAD::Instance();
    ad.ADLock.clear();
    ad.set_advert_service(nullptr);
}};

void OpenAD::set_advert_service(std::unique_ptr<advert_service> _service) {
    // Replacing the service destroys the old one, so a reference taken earlier from service() is
    // dead after this call.
    m_service = _service ? std::move(_service) : std::make_unique<local_advert_service>();
}

void OpenAD::YSAD(const std::string& _actionName) {
    engine::log(_actionName + " 播放广告");
    m_service->call_action(_actionName);
}

void OpenAD::YSAD(const std::string& _actionName, bool _openBanner) { m_service->call_action(_actionName); }

void OpenAD::ADVideo(const std::string& _actionName, std::function<void()> _action) { m_service->call_video(_actionName); }

void OpenAD::ADVideo(const std::string& _actionName, std::function<void()> _action, int _index) {
    m_service->call_video(_actionName);
}

void OpenAD::ADVideo(const std::string& _actionName, std::function<void()> _action, const std::string& _gameObjectName) {
    m_service->call_video(_actionName);
}

void OpenAD::ADVideo(const std::string& _actionName, std::function<void()> _action, const std::string& _gameObjectName,
                     int _index) {
    m_service->call_video(_actionName);
}

void OpenAD::UnLock(int _index) {
    engine::log("解锁");
    ADLock[_index] = true;
}

bool OpenAD::IsUnLock(int _index) {
    engine::log("已经解锁");
    // find, unlike operator[], adds no entry for an index that was never set; such an index counts
    // as locked, just like one stored as false.
    auto it = ADLock.find(_index);
    return it != ADLock.end() && it->second;
}

void OpenAD::Lock(int _index) {
    engine::log("锁住");
    ADLock[_index] = false;
}

}  // namespace publishing
