#pragma once
// Loads the options when its scene object is created: starts the storefront placeholder, then
// reads "options.json". It sits in the scene the game starts with, so that the options are read
// before any screen uses them.
#include "engine/component.h"

namespace game {

class game_options_loader : public engine::component {
public:
    void awake() override;
};

}  // namespace game
