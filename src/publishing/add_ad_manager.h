#pragma once
// AddADManager: starts the advert service when the game starts: makes the "ADManager" object
// from its template unless one is there, and asks for the start-up advert ("HomePage").
//
// Nothing but statics outlives a scene in this engine, so the object cannot be carried from scene
// to scene: EnsureService() makes it again, in the scene of the moment, whenever an advert needs
// it.
#include "engine/component.h"
#include "engine/routine.h"

namespace engine {
class game_object;
}

namespace publishing {

class LocalADCard;

class AddADManager : public engine::component {
public:
    static constexpr const char* c_service_name = "ADManager";
    static constexpr float c_await_delay = 1.5f;

    engine::game_object* aDManager = nullptr;  // the advert service's object
    inline static bool theFirstTime = true;
    inline static bool Await = false;

    void awake() override;
    void NoAwait() { Await = true; }

    // The advert service's card: the "ADManager" object found, or made from the template;
    // null when there is no scene to make it in or no template.
    static LocalADCard* EnsureService();

private:
    engine::routine no_await_later();
};

}  // namespace publishing
