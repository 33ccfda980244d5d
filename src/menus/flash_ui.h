#pragma once
// The full-screen flash layer (the shotgun shell's blast): a canvas drawn through the 3D camera
// that hides itself when its scene starts; activating its object shows the flash. Its look is
// scene data.
#include "core/generic_singleton.h"

namespace game {

class flash_ui : public generic_singleton<flash_ui> {
public:
    void start() override;
};

namespace help_lib {
// The scene's flash layer, or null.
inline flash_ui* get_flash_ui() { return flash_ui::get(); }
}  // namespace help_lib

}  // namespace game
