// The game's render assets the engine draws with: the colon wall's shader and the two
// low-resolution targets its scenes render into.
#include "engine/render.h"
#include "engine/resources.h"

namespace game {
namespace {

engine::resources::registrar s_render_assets{[] {
    using namespace engine;
    // The colon wall: vertex colour is the flesh and paint, vertex alpha the wetness (a wet
    // highlight and the scrolling _WaterTex).
    render::register_shader("psx_colon", {render::shading::wet_vertex_alpha, true, true, render::blending::opaque});
    // The 3D view 480 pixels high and the UI 576 high (resized at run time to the window's aspect
    // ratio, never destroyed).
    resources::register_generator<render_texture>("render_textures/3d_low", [] {
        auto t = std::make_shared<render_texture>(854, 480, 24);
        t->m_name = "3d_low";
        return t;
    });
    resources::register_generator<render_texture>("render_textures/2d_low", [] {
        auto t = std::make_shared<render_texture>(1024, 576, 24);
        t->m_name = "2d_low";
        return t;
    });
}};

}  // namespace
}  // namespace game
