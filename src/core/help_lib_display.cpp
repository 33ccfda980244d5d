// help_lib's display operations: the low-resolution render targets, the resolution list and the
// canvas helpers.
#include "core/help_lib_display.h"

#include "core/help_lib_constants.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace game {

namespace {

// Sizes the low-resolution render targets to the window's aspect ratio, reduces the platform's
// display modes to distinct sizes, and points canvases at the 2D or 3D camera. A resize computes
// the new width, builds a texture modelled on the old one, hands it to the camera and the raw
// image, and then destroys the old one. The two textures recognised by name as scene assets are
// spared. The canvas helpers do nothing for a null object or one without the component.
void insert_camera(engine::game_object* _go, std::string_view _camera_path) {
    if (!_go) return;
    auto* cv = _go->get_component<engine::canvas>();
    if (!cv) return;
    engine::game_object* cam_go = engine::find_object(_camera_path);
    // When the path finds no object, or one without a camera, the canvas gets a null camera
    // instead of keeping its previous one.
    cv->set_world_camera(cam_go ? cam_go->get_component<engine::camera>() : nullptr);
}

}  // namespace

namespace help_lib_display {

void resize_render_texture(engine::camera* _cam, engine::raw_image* _raw_image, int _window_width,
                           int _window_height, int _target_height) {
    if (!_cam) return;
    // Both sizes must be positive: the height is a divisor in the width computation, and a zero
    // width would give a texture without columns.
    if (_window_width <= 0 || _window_height <= 0) {
        engine::log_error("display: window size " + std::to_string(_window_width) + "x" +
                          std::to_string(_window_height) + " cannot size a render target; kept the old one");
        return;
    }
    // This shared pointer keeps the old texture alive after the camera lets go of it; its format
    // is read first and it is destroyed last.
    std::shared_ptr<engine::render_texture> old = _cam->target_texture();
    const int w = help_lib::compute_new_resolution_width_and_maintain_aspect_ratio(_window_width, _window_height,
                                                                                  _target_height);
    auto fresh = help_lib::create_new_render_texture_from_old(old, w, _target_height);
    // The camera and the raw image take the new texture before the old one is destroyed, so
    // neither is left showing a destroyed target.
    _cam->set_target_texture(fresh);
    if (_raw_image) _raw_image->set_texture(fresh);
    help_lib::destroy_old_render_texture(old);
}

// Compares each mode with those already kept, so 800x600, 1024x768, 800x600 gives 800x600,
// 1024x768. An empty list gives an empty list.
std::vector<engine::window::display_mode> unique_resolutions(const std::vector<engine::window::display_mode>& _modes) {
    std::vector<engine::window::display_mode> out;
    for (const auto& m : _modes) {
        bool seen = false;
        for (const auto& k : out)
            if (k.width == m.width && k.height == m.height) {
                seen = true;
                break;
            }
        if (!seen) out.push_back(m);
    }
    return out;
}

}  // namespace help_lib_display

namespace help_lib {

const int32_t s_shader_color_prop = engine::material::property_to_id("_Color");
const int32_t s_shader_maintex_prop = engine::material::property_to_id("_MainTex");

// _old_height must not be zero. A 1366x768 window at height 480 gives 853.75, so 854. The casts
// come before the division because whole-number division would turn 1366 / 768 into 1.
int32_t compute_new_resolution_width_and_maintain_aspect_ratio(int32_t _old_width, int32_t _old_height,
                                                        int32_t _new_height) {
    // Single precision on purpose: these are the widths the targets were designed at.
    const float w = static_cast<float>(_old_width) / static_cast<float>(_old_height) * static_cast<float>(_new_height);
    return engine::math::round_to_int(w);
}

std::shared_ptr<engine::render_texture> create_new_render_texture_from_old(
    const std::shared_ptr<engine::render_texture>& _rt, int32_t _width, int32_t _height) {
    // Without an old texture to model on, the new one gets 24 depth bits and rgba8.
    const int depth = _rt ? _rt->depth_bits() : 24;
    const auto format = _rt ? _rt->color_format() : engine::render_texture::format::rgba8;
    auto t = std::make_shared<engine::render_texture>(_width, _height, depth, format);
    t->m_nearest = true;
    t->m_repeat = false;
    return t;
}

bool render_texture_is_original(const engine::render_texture* _rt) {
    // The new textures made above carry no name, so they fail this test and the next resize
    // destroys them.
    return _rt && (_rt->m_name == c_3d_rt_name || _rt->m_name == c_2d_rt_name);
}

void destroy_old_render_texture(const std::shared_ptr<engine::render_texture>& _rt) {
    if (!_rt || render_texture_is_original(_rt.get())) return;
    _rt->destroy();
}

std::vector<engine::window::display_mode> get_supported_resolutions() {
    return help_lib_display::unique_resolutions(engine::window::display_modes());
}

void enable_canvas_components(engine::game_object* _go, bool _value) {
    if (!_go) return;
    if (auto* c = _go->get_component<engine::canvas>()) c->set_enabled(_value);
    if (auto* s = _go->get_component<engine::canvas_scaler>()) s->set_enabled(_value);
}

void insert_2d_camera_into_canvas(engine::game_object* _go) { insert_camera(_go, "/2d_camera"); }
void insert_3d_camera_into_canvas(engine::game_object* _go) { insert_camera(_go, "/3d_camera"); }

}  // namespace help_lib

}  // namespace game
