// Built with the game's flags by the boundary tests: must NOT build, SDL is the engine's.
#include <SDL.h>

#include "engine/render.h"

namespace game {
int boundary_probe() { return SDL_GetTicks() > 0 ? 1 : 0; }
}  // namespace game
