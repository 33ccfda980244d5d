// Built with the game's flags by the boundary tests: the control case, which must build (so a
// failure of the other probes is the boundary, not a broken set-up).
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace game {
float boundary_probe() { return engine::physics::gravity().y; }
}  // namespace game
