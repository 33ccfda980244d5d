// Built with the game's flags by the boundary tests: must NOT build, Bullet is the engine's.
#include <btBulletDynamicsCommon.h>

#include "engine/physics.h"

namespace game {
float boundary_probe() { return float(btVector3(0, 1, 0).y()); }
}  // namespace game
