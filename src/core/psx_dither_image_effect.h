#pragma once
// PSX_Dither_ImageEffect: the ordered-dither, reduced-colour look. On the camera whose picture it
// processes; while enabled, that camera's image is copied to its target through m_material (a
// full-screen pass of the "psx_dither" shader: _Levels steps per channel, _DitherStrength).
// The scene's instance is help_lib::get_dither_effect() (below the class).
#include <memory>

#include "core/generic_singleton.h"
#include "engine/render.h"

namespace game {

class PSX_Dither_ImageEffect : public generic_singleton<PSX_Dither_ImageEffect> {
public:
    // ---- scene data
    std::shared_ptr<engine::material> m_material;

    void on_enable() override;
    void on_disable() override;

private:
    engine::camera* own_camera() const;
};

namespace help_lib {
// The camera's dithering effect, or null.
inline PSX_Dither_ImageEffect* get_dither_effect() { return PSX_Dither_ImageEffect::get(); }
}  // namespace help_lib

}  // namespace game
