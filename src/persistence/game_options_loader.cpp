#include "persistence/game_options_loader.h"

#include "core/help_lib_services.h"
#include "engine/registry.h"
#include "persistence/game_options.h"

namespace game {

// Runs before other gameplay components so that options are loaded first in its scene.
static engine::component_registrar<game_options_loader> s_game_options_loader_reg{"game_options_loader", -900};

void game_options_loader::awake() {
    help_lib::try_init_steam();
    game_options::read_options_file();
}

}  // namespace game
