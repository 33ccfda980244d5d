#pragma once
// OpenAD: the advert facade. The game asks for adverts by action name ("HomePage", "Show30s",
// "NextLevel", "GetProperty"); the facade passes each request to the platform's advert service
// and hears nothing back. On a phone the service is the platform's; this build has a local
// service that logs each request and, in place of an advert, shows a short skippable card from
// the clinic (the "ADManager" object); dismissing the card of a rewarded video gives the reward.
// set_advert_service lets another service take its place.
//
// A player who wants none of it sets the store's "ADInterval" to 0: no card appears, no timed
// request is made and the tool allowances stay full.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "publishing/singleton.h"

namespace publishing {

// Whatever shows the adverts: called with the action name of each request.
class advert_service {
public:
    virtual ~advert_service() = default;
    // An interstitial or banner action ("HomePage", "Show30s", "NextLevel").
    virtual void call_action(const std::string& _actionName) = 0;
    // A rewarded video ("GetProperty"); the reward reaches the game by its own path.
    virtual void call_video(const std::string& _actionName) = 0;
};

// The store key of the seconds of play between timed adverts (30 when missing); 0 turns every
// advert prompt off.
inline constexpr const char* c_advert_interval_key = "ADInterval";
inline constexpr int c_default_advert_interval = 30;
// The interval from the store (negative values count as 0).
int advert_interval();
bool adverts_enabled();

// The service of this build: one log line per request, "广告服务 <action>", and the clinic's
// card when adverts are on.
class local_advert_service final : public advert_service {
public:
    void call_action(const std::string& _actionName) override;
    void call_video(const std::string& _actionName) override;
};

class OpenAD : public Singleton<OpenAD> {
public:
    OpenAD();

    // Per-index lock flags (no game code reads them).
    std::map<int, bool> ADLock;

    // Logs "<action> 播放广告", then requests the action.
    void YSAD(const std::string& _actionName);
    // The same request without the log line; the banner flag is not passed on.
    void YSAD(const std::string& _actionName, bool _openBanner);
    // Rewarded videos; the facade never calls `_action` itself.
    void ADVideo(const std::string& _actionName, std::function<void()> _action);
    void ADVideo(const std::string& _actionName, std::function<void()> _action, int _index);
    void ADVideo(const std::string& _actionName, std::function<void()> _action, const std::string& _gameObjectName);
    void ADVideo(const std::string& _actionName, std::function<void()> _action, const std::string& _gameObjectName,
                 int _index);
    void UnLock(int _index);
    bool IsUnLock(int _index);
    void Lock(int _index);

    // The service requests go to (the local one until another is set; null restores it).
    void set_advert_service(std::unique_ptr<advert_service> _service);
    advert_service& service() { return *m_service; }

private:
    std::unique_ptr<advert_service> m_service;
};

}  // namespace publishing
