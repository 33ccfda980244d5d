#pragma once
// PSX_Dither_ImageEffect: the ordered-dither, reduced-colour look. On the camera whose picture it
// processes; while enabled, that camera's image is copied to its target through m_material (a
// full-screen pass of the "psx_dither" shader: _Levels steps per channel, _DitherStrength).
// One per scene.
#include <memory>

#include "engine/component.h"
#include "engine/render.h"

namespace game {

class PSX_Dither_ImageEffect : public engine::component {
public:
    // ---- scene data
    std::shared_ptr<engine::material> m_material;

    // The scene's instance (set on creation, cleared on destruction).
    static PSX_Dither_ImageEffect* s_instance;

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    engine::camera* own_camera() const;
};

}  // namespace game
