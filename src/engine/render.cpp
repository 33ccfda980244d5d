// The data side of rendering: textures, materials, cameras, lights, line renderers and particle
// simulation, and their registration. Nothing here needs a GL context.
#include "engine/render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/clock.h"
#include "engine/json_map.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/render_backend.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/window.h"

namespace engine {

// ---- backend hooks -------------------------------------------------------------------------

namespace render_backend {
namespace {
// Functions supplied by the renderer. Any of them may be empty, so the code here tests a hook
// before calling it, which lets textures and meshes exist without a renderer.
hooks s_hooks;
bool s_available = false;
// Paths wait here from request_screenshot() until the renderer collects them.
std::vector<std::string> s_screenshot_requests;
int s_screenshots_written = 0;
}  // namespace
hooks& current_hooks() { return s_hooks; }
void set_available(bool _available) { s_available = _available; }
namespace {
uint64_t s_next_object_id = 0;
}
// The first id is 1, so 0 is free to mean none. Ids are not reused, so a released one cannot be
// confused with a newer object's.
uint64_t new_object_id() { return ++s_next_object_id; }
// Returns the list and empties it in one step, so a request is handed out once.
std::vector<std::string> take_screenshot_requests() { return std::exchange(s_screenshot_requests, {}); }
void screenshot_written() { ++s_screenshots_written; }
frame_counters& counters() {
    static frame_counters s_counters;
    return s_counters;
}
}  // namespace render_backend

namespace render {
bool available() { return render_backend::s_available; }
// True means only that the request was queued; screenshots_written() tells how many were finished.
bool request_screenshot(std::string _path) {
    if (!render_backend::s_available) {
        log_once("render: no renderer, screenshots are not taken (use --offscreen)");
        return false;
    }
    render_backend::s_screenshot_requests.push_back(std::move(_path));
    return true;
}
int screenshots_written() { return render_backend::s_screenshots_written; }
// False both when there is no hook and when the hook itself fails, so the outputs count only on
// true.
bool read_frame(std::vector<uint8_t>& _rgba, int& _width, int& _height) {
    auto& f = render_backend::current_hooks().read_frame;
    return f && f(_rgba, _width, _height);
}
namespace {
// A function-local static, so the built-in entries are already there when the first
// register_shader() call arrives, even during static initialisation.
std::unordered_map<std::string, shader_desc>& shaders() {
    // The engine's own; games add theirs.
    static std::unordered_map<std::string, shader_desc> s_shaders{
        {"psx_lit", {shading::vertex_lit, true, true, blending::opaque}},
        {"unlit", {shading::vertex_lit, false, true, blending::opaque}},
        {"unlit_transparent", {shading::coverage, false, true, blending::alpha}},
        {"particles_additive", {shading::coverage, false, false, blending::additive}},
        {"particles_alpha", {shading::coverage, false, false, blending::alpha}},
        {"splat", {shading::decal, true, true, blending::alpha}},
    };
    return s_shaders;
}
}  // namespace
// Registering a name again replaces its description, and that includes the built-in ones.
void register_shader(std::string _name, shader_desc _desc) { shaders()[std::move(_name)] = _desc; }
// The pointer stays valid while other shaders are registered, because an unordered_map does not
// move its elements. Registering the same name again changes what it points to.
const shader_desc* find_shader(std::string_view _name) {
    auto& all = shaders();
    auto it = all.find(std::string(_name));
    return it == all.end() ? nullptr : &it->second;
}
frame_stats last_frame_stats() {
    const auto& c = render_backend::counters();
    // The values are matched by position, so their order must follow the members of frame_stats.
    return {c.cameras, c.draw_calls, c.triangles, c.post_passes, c.post_passes_on_window, c.flat_pictures, c.window_passes_on_cpu};
}
}  // namespace render

// ---- textures ------------------------------------------------------------------------------

namespace {
// Clamped before scaling, as a value outside 0..255 would not fit a byte. Rounds to the nearest:
// 0.5 gives 127.5 and so 128.
uint8_t to_byte(float _v) { return uint8_t(std::lround(std::clamp(_v, 0.0f, 1.0f) * 255.0f)); }
// Raised by the render_texture constructor and lowered by destroy().
int s_live_render_textures = 0;
}  // namespace

texture::texture() : m_render_id(render_backend::new_object_id()) {}
// A copy takes an id of its own. With a shared id, destroying one texture would release what the
// renderer holds for the other.
texture::texture(const texture& _other)
    : m_name(_other.m_name), m_nearest(_other.m_nearest), m_repeat(_other.m_repeat), m_version(_other.m_version),
      m_width(_other.m_width), m_height(_other.m_height), m_render_id(render_backend::new_object_id()) {}
// The id is kept, since this is still the same texture to the renderer. The new version lies above
// both old ones, 3 and 7 giving 8, so it differs from whichever the renderer saw last.
texture& texture::operator=(const texture& _other) {
    if (this == &_other) return *this;
    m_name = _other.m_name;
    m_nearest = _other.m_nearest;
    m_repeat = _other.m_repeat;
    m_width = _other.m_width;
    m_height = _other.m_height;
    // Another picture in this texture: the renderer uploads it again.
    m_version = std::max(m_version, _other.m_version) + 1;
    return *this;
}
texture::~texture() {
    if (auto& release = render_backend::current_hooks().release_texture) release(m_render_id);
}

texture2d::texture2d(int _width, int _height, color _fill) {
    resize(_width, _height);
    // The fill's four bytes worked out once and copied along the rows (the font atlas alone is a
    // million pixels).
    const uint8_t px[4] = {to_byte(_fill.r), to_byte(_fill.g), to_byte(_fill.b), to_byte(_fill.a)};
    // A pixel takes four bytes, so each step is one pixel; resize() has made the length a multiple
    // of four.
    for (size_t i = 0; i < m_pixels.size(); i += 4) std::memcpy(&m_pixels[i], px, 4);
}

void texture2d::resize(int _width, int _height) {
    // Negative sizes become 0, which gives an empty texture.
    m_width = std::max(0, _width);
    m_height = std::max(0, _height);
    // The old picture is dropped, not scaled: the pixels all become transparent black. The sizes
    // are widened before multiplying, since 50000 by 50000 would overflow an int.
    m_pixels.assign(size_t(m_width) * size_t(m_height) * 4, 0);
    ++m_version;
}

void texture2d::set_pixel(int _x, int _y, color _c) {
    // Writes outside the picture are ignored and leave the version alone, so they cause no new
    // upload.
    if (_x < 0 || _y < 0 || _x >= m_width || _y >= m_height) return;
    // Rows follow one another with four bytes to a pixel: at width 4, pixel (1, 2) starts at byte
    // (2 * 4 + 1) * 4 = 36.
    uint8_t* p = &m_pixels[(size_t(_y) * size_t(m_width) + size_t(_x)) * 4];
    p[0] = to_byte(_c.r);
    p[1] = to_byte(_c.g);
    p[2] = to_byte(_c.b);
    p[3] = to_byte(_c.a);
    ++m_version;
}

color texture2d::get_pixel(int _x, int _y) const {
    // Reading outside gives a clear colour; coordinates do not wrap here, even for a repeating
    // texture.
    if (_x < 0 || _y < 0 || _x >= m_width || _y >= m_height) return color::clear();
    const uint8_t* p = &m_pixels[(size_t(_y) * size_t(m_width) + size_t(_x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

render_texture::render_texture(int _width, int _height, int _depth_bits, format _format)
    : m_depth_bits(_depth_bits), m_format(_format) {
    // At least one pixel each way, unlike texture2d, which may be empty.
    m_width = std::max(1, _width);
    m_height = std::max(1, _height);
    m_nearest = true;
    m_repeat = false;
    ++s_live_render_textures;
}

render_texture::~render_texture() { destroy(); }

void render_texture::destroy() {
    // The destructor calls this too, so without the test a texture destroyed by hand would be
    // counted down twice. The object outlives the call, and cameras that still hold it fall back
    // to the window's size.
    if (m_destroyed) return;
    m_destroyed = true;
    --s_live_render_textures;
    if (auto& release = render_backend::current_hooks().release_texture) release(render_id());
}

int render_texture::live_count() { return s_live_render_textures; }

// ---- materials -----------------------------------------------------------------------------

namespace {
// One table for all materials. A property's id is its index, and names are only appended, so an id
// stays valid for the whole run.
std::vector<std::string>& property_names() {
    static std::vector<std::string> s_names;
    return s_names;
}
}  // namespace

// An unknown name is added, so ids depend on the order of first use and can differ between runs.
// Data kept in files must use the names. The search is linear, so code that runs often should keep
// the id, as main_color() does.
int material::property_to_id(std::string_view _name) {
    auto& names = property_names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == _name) return int(i);
    names.emplace_back(_name);
    return int(names.size() - 1);
}

// The view points into the table. Use it before another name is added, because growing the table
// can move the strings.
std::string_view material::property_name(int _id) {
    auto& names = property_names();
    if (_id < 0 || size_t(_id) >= names.size()) return {};
    return names[size_t(_id)];
}

// Colours, floats and vectors share one map, so setting any of them replaces what the id held. A
// float sits in x: after set_float() with 0.5, get_color() gives (0.5, 0, 0, 0).
void material::set_color(int _id, color _c) { m_vectors[_id] = vec4(_c.r, _c.g, _c.b, _c.a); }
color material::get_color(int _id) const {
    auto it = m_vectors.find(_id);
    // An unset colour is white, which leaves a picture unchanged when multiplied with it.
    if (it == m_vectors.end()) return color::white();
    return {it->second.x, it->second.y, it->second.z, it->second.w};
}
void material::set_float(int _id, float _v) { m_vectors[_id] = vec4(_v, 0.0f, 0.0f, 0.0f); }
float material::get_float(int _id, float _default) const {
    auto it = m_vectors.find(_id);
    return it == m_vectors.end() ? _default : it->second.x;
}
void material::set_vector(int _id, vec4 _v) { m_vectors[_id] = _v; }
vec4 material::get_vector(int _id, vec4 _default) const {
    auto it = m_vectors.find(_id);
    return it == m_vectors.end() ? _default : it->second;
}
// An id that has only a texture offset or scale counts as well, since setting those creates the
// texture entry.
bool material::has_property(int _id) const { return m_vectors.count(_id) || m_textures.count(_id); }

color material::main_color() const {
    // Looked up once; the id does not change afterwards.
    static const int c_color = property_to_id("_Color");
    return get_color(c_color);
}
void material::set_main_color(color _c) {
    static const int c_color = property_to_id("_Color");
    set_color(c_color, _c);
}

// Only the picture is replaced; an offset or scale already set for this id stays. The order of the
// calls therefore does not matter, and from_json() depends on that, as "_MainTex_ST" may come
// before "_MainTex".
void material::set_texture(int _id, std::shared_ptr<texture> _t) { m_textures[_id].tex = std::move(_t); }
std::shared_ptr<texture> material::get_texture(int _id) const {
    auto it = m_textures.find(_id);
    return it == m_textures.end() ? nullptr : it->second.tex;
}
void material::set_texture_offset(int _id, vec2 _o) { m_textures[_id].offset = _o; }
vec2 material::get_texture_offset(int _id) const {
    auto it = m_textures.find(_id);
    return it == m_textures.end() ? vec2(0.0f) : it->second.offset;
}
void material::set_texture_scale(int _id, vec2 _s) { m_textures[_id].scale = _s; }
vec2 material::get_texture_scale(int _id) const {
    auto it = m_textures.find(_id);
    return it == m_textures.end() ? vec2(1.0f) : it->second.scale;
}

// The first bad entry ends the load: each error is thrown to the one handler at the end, which
// logs it with the path, and the half-built material is discarded.
std::shared_ptr<material> material::from_json(std::string_view _path, std::string_view _text) {
    try {
        auto j = json_map::parse(_text);
        if (!j.is_object()) throw data_error("not a JSON object");
        auto m = std::make_shared<material>(json_map::get<std::string>(j.value("shader", json("psx_lit")), "shader"));
        json_map::read_member(j, "render_queue", m->m_render_queue);
        if (j.contains("properties")) {
            const auto& props = j.at("properties");
            if (!props.is_object()) throw data_error("\"properties\" is not an object");
            for (auto it = props.begin(); it != props.end(); ++it) {
                std::string key = it.key();
                const auto& v = it.value();
                // "_MainTex_ST": scale x, scale y, offset x, offset y of the texture "_MainTex".
                if (key.size() > 3 && key.ends_with("_ST")) {
                    if (!v.is_array() || v.size() != 4) throw data_error(key + ": expected [sx, sy, ox, oy]");
                    // Cuts off the three characters of "_ST", so the values land on the texture's
                    // own id. [2, 2, 0.5, 0] sets scale (2, 2) and offset (0.5, 0).
                    int id = property_to_id(key.substr(0, key.size() - 3));
                    m->set_texture_scale(id, {json_map::get<float>(v[0], key), json_map::get<float>(v[1], key)});
                    m->set_texture_offset(id, {json_map::get<float>(v[2], key), json_map::get<float>(v[3], key)});
                } else if (v.is_string()) {
                    auto tex = resources::load<texture2d>(v.get<std::string>());
                    std::shared_ptr<texture> t = tex;
                    // A path that gives no image is tried as a render texture before it counts as
                    // unknown.
                    if (!t) t = resources::load<render_texture>(v.get<std::string>());
                    if (!t) throw data_error(key + ": unknown texture \"" + v.get<std::string>() + "\"");
                    m->set_texture(property_to_id(key), t);
                } else if (v.is_number()) {
                    m->set_float(property_to_id(key), json_map::get<float>(v, key));
                } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
                    // Three numbers get 1 as the fourth, so a colour without alpha is opaque.
                    m->set_vector(property_to_id(key),
                                  vec4(json_map::get<float>(v[0], key), json_map::get<float>(v[1], key),
                                       json_map::get<float>(v[2], key), v.size() == 4 ? json_map::get<float>(v[3], key) : 1.0f));
                } else {
                    // Reached by booleans, null, objects and lists of another length.
                    throw data_error(key + ": expected a number, a colour or a texture path");
                }
            }
        }
        return m;
    } catch (const std::exception& e) {
        log_error("render: material \"" + std::string(_path) + "\": " + e.what());
        return nullptr;
    }
}

// ---- renderers -----------------------------------------------------------------------------

material* renderer::get_material() {
    // The first call gives this renderer a material of its own, so changes made through the
    // pointer do not reach other renderers sharing the old one. Later calls return that same copy.
    if (!m_private) {
        auto copy = m_material ? std::make_shared<material>(*m_material) : std::make_shared<material>();
        // Must come before m_material is overwritten, which may release the last hold on the
        // source.
        if (m_material) resources::note_copy(copy, m_material.get());
        m_material = std::move(copy);
        m_private = true;
    }
    return m_material.get();
}

mesh_renderer::mesh_renderer() : m_render_id(render_backend::new_object_id()) {}

mesh_renderer::~mesh_renderer() {
    if (auto& release = render_backend::current_hooks().release_mesh) release(m_render_id);
}

void line_renderer::set_position(int _index, vec3 _p) {
    // A line has two ends, so indices other than 0 and 1 are ignored.
    if (_index >= 0 && _index < 2) m_positions[size_t(_index)] = _p;
}
vec3 line_renderer::get_position(int _index) const {
    return (_index >= 0 && _index < 2) ? m_positions[size_t(_index)] : vec3(0.0f);
}
vec3 line_renderer::world_position(int _index) const {
    vec3 p = get_position(_index);
    // Local points go through the transform, so the line follows its object; world-space points
    // stay where they were set.
    return m_use_world_space ? p : get_transform().transform_point(p);
}

// ---- cameras -------------------------------------------------------------------------------

namespace {
// Cameras add and remove themselves here; the list does not own them.
std::vector<const camera*>& live_cameras() {
    static std::vector<const camera*> s_live;
    return s_live;
}
}  // namespace

camera::camera() { live_cameras().push_back(this); }
camera::~camera() { std::erase(live_cameras(), this); }
// Compares addresses without reading through the pointer, so it may be asked about a camera that
// has already been destroyed.
bool camera::is_live(const camera* _c) {
    if (!_c) return false;
    const auto& l = live_cameras();
    return std::find(l.begin(), l.end(), _c) != l.end();
}

int camera::pixel_width() const {
    // A destroyed target no longer counts, and the size comes from the window instead.
    if (m_target && !m_target->destroyed()) return m_target->width();
    return window::width();
}
int camera::pixel_height() const {
    if (m_target && !m_target->destroyed()) return m_target->height();
    return window::height();
}
float camera::aspect() const {
    int h = pixel_height();
    // A window of height 0 gives 1 instead of a division by zero.
    return h > 0 ? float(pixel_width()) / float(h) : 1.0f;
}

mat4 camera::view_matrix() const {
    // The game's axes are left-handed with z forward; GL eye space looks down -z. Mirror z.
    // Built from position and rotation only, so that a scaled parent does not skew the view.
    vec3 pos = get_transform().position();
    quat rot = get_transform().rotation();
    mat4 cam = glm::translate(mat4(1.0f), pos) * glm::mat4_cast(rot);
    // The inverse of the camera's pose takes world points into the camera's own axes.
    mat4 view = glm::inverse(cam);
    mat4 flip = glm::scale(mat4(1.0f), vec3(1.0f, 1.0f, -1.0f));
    // The flip is applied last, in camera space: a point 5 units ahead has z 5 there and -5 in the
    // result.
    return flip * view;
}

mat4 camera::projection_matrix() const {
    float a = aspect();
    // The orthographic size is half the height of the view: size 5 at aspect 2 shows 10 units up
    // and 20 across.
    if (m_orthographic)
        return glm::ortho(-m_orthographic_size * a, m_orthographic_size * a, -m_orthographic_size,
                          m_orthographic_size, m_near_clip, m_far_clip);
    // The field of view is the vertical angle in degrees; the horizontal one follows from the
    // aspect.
    return glm::perspective(glm::radians(m_field_of_view), a, m_near_clip, m_far_clip);
}

vec3 camera::world_to_viewport_point(vec3 _p) const {
    vec4 eye = view_matrix() * vec4(_p, 1.0f);
    vec4 clip = projection_matrix() * eye;
    // w is 0 for a point in the camera's own plane under perspective, so a tiny value replaces it
    // to keep the division finite.
    float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    vec3 ndc = vec3(clip) / w;
    // Moves -1..1 to 0..1, so 0.5 becomes 0.75. z is the distance ahead of the camera in world
    // units; a negative z means the point lies behind, where x and y do not give a usable place on
    // screen.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -eye.z};
}

void camera::viewport_point_to_ray(vec2 _vp, vec3& _origin, vec3& _direction) const {
    mat4 inv = glm::inverse(projection_matrix() * view_matrix());
    // The way back from 0..1 to -1..1: the centre 0.5 becomes 0.
    vec2 ndc = _vp * 2.0f - 1.0f;
    // The same screen point is taken back to the world on the near plane (-1) and on the far plane
    // (1); the line between the two is the ray.
    vec4 n = inv * vec4(ndc, -1.0f, 1.0f);
    vec4 f = inv * vec4(ndc, 1.0f, 1.0f);
    // Dividing by w undoes the perspective; without it the two points would not be world
    // positions.
    vec3 pn = vec3(n) / n.w;
    vec3 pf = vec3(f) / f.w;
    // Perspective rays all leave from the camera's position, while orthographic ones are parallel,
    // so each starts at its own point on the near plane.
    _origin = m_orthographic ? pn : get_transform().position();
    _direction = glm::normalize(pf - pn);
}

std::vector<camera*> camera::all_sorted() {
    std::vector<camera*> out;
    runtime* rt = runtime::current();
    // Without a running game there are no objects to walk, so the list is empty.
    if (!rt) return out;
    rt->for_each_active_object([&](game_object& o) {
        for (camera* c : o.get_components<camera>())
            if (c->enabled()) out.push_back(c);
        return true;
    });
    // Lower depth comes first. The sort is stable, so cameras of equal depth keep the order of the
    // walk and do not swap between frames.
    std::stable_sort(out.begin(), out.end(), [](const camera* a, const camera* b) { return a->m_depth < b->m_depth; });
    return out;
}

// ---- particles -----------------------------------------------------------------------------

void particle_system::awake() {
    if (m_play_on_awake) play();
}

void particle_system::play() {
    // Calling play() on a playing system changes nothing, so it does not lengthen a run limited by
    // m_duration.
    if (!m_playing) m_play_time = 0.0f;
    m_playing = true;
}

void particle_system::stop(bool _clear) {
    m_playing = false;
    // Drops the fraction of a particle still owed, so the next play() starts from zero. Living
    // particles fly on until their lifetime ends unless _clear is set.
    m_emit_accumulator = 0.0f;
    if (_clear) clear();
}

void particle_system::clear() { m_particles.clear(); }

void particle_system::emit(int _count) {
    const transform& t = get_transform();
    // The limit counts the living particles, and those beyond it are not made up for later.
    // Emitting works on a stopped system too.
    for (int i = 0; i < _count && int(m_particles.size()) < m_max_particles; ++i) {
        particle p;
        vec3 local_dir{0.0f, 0.0f, 1.0f};
        vec3 local_pos{0.0f};
        if (m_shape == shape_kind::sphere) {
            local_dir = random::on_unit_sphere();
            // The distance from the centre is drawn evenly, so particles are denser towards the
            // middle. Each moves straight outwards from there.
            local_pos = local_dir * (m_shape_radius * random::value());
        } else {
            // A direction inside the cone around forward, uniform over the cap.
            float half = glm::radians(std::clamp(m_cone_angle, 0.0f, 180.0f));
            // The cone angle is measured from the axis, not across the cone: at 90 degrees
            // cos(half) is 0, cos_t runs evenly over 0..1 and the directions fill a half sphere.
            float cos_t = 1.0f - random::value() * (1.0f - std::cos(half));
            float sin_t = std::sqrt(std::max(0.0f, 1.0f - cos_t * cos_t));
            float phi = random::range(0.0f, 2.0f * math::pi);
            local_dir = {sin_t * std::cos(phi), sin_t * std::sin(phi), cos_t};
            // Cone particles start on a disc that faces along forward.
            vec2 disc = random::inside_unit_circle() * m_shape_radius;
            local_pos = {disc.x, disc.y, 0.0f};
        }
        float speed = random::range(m_start_speed_min, m_start_speed_max);
        // World-space particles use the transform once, at birth, and do not follow the object
        // afterwards. The others are kept in the object's own axes.
        if (m_world_space) {
            p.position = t.transform_point(local_pos);
            // Normalised after the transform, so the particle gets exactly the speed drawn.
            p.velocity = glm::normalize(t.transform_direction(local_dir)) * speed;
        } else {
            p.position = local_pos;
            p.velocity = local_dir * speed;
        }
        // A range of 0 or below still gives a short positive life.
        p.lifetime = std::max(0.001f, random::range(m_start_lifetime_min, m_start_lifetime_max));
        p.size = random::range(m_start_size_min, m_start_size_max);
        // One draw for the whole colour keeps it on the line between the two ends; a draw per
        // channel would give mixed hues.
        float k = random::value();
        p.start_color = lerp(m_start_color_min, m_start_color_max, k);
        m_particles.push_back(p);
    }
}

void particle_system::simulate(float _dt) {
    // With no time passed nothing ages, moves or is emitted.
    if (_dt <= 0.0f) return;
    // Age and move the living.
    vec3 g{0.0f, -9.81f * m_gravity, 0.0f};
    // Gravity points down in the world, so for particles kept in local axes it has to be turned
    // into those axes.
    if (!m_world_space) g = get_transform().inverse_transform_direction(g);
    for (auto& p : m_particles) {
        p.age += _dt;
        // Velocity is updated first and the position then uses the new value, so the order of
        // these two lines affects the path.
        p.velocity += g * _dt;
        p.position += p.velocity * _dt;
    }
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                     [](const particle& p) { return p.age >= p.lifetime; }),
                      m_particles.end());
    // A stopped system still ages and moves its particles above; only the emission ends here.
    if (!m_playing) return;
    m_play_time += _dt;
    // A looping system ignores the duration and goes on until stop() is called.
    if (!m_looping && m_play_time > m_duration) {
        m_playing = false;
        return;
    }
    // Carries fractions from step to step: at 10 per second and steps of 0.016 s each adds 0.16,
    // so the seventh reaches 1.12, emits one particle and keeps 0.12.
    m_emit_accumulator += std::max(0.0f, m_emission_rate) * _dt;
    int n = int(m_emit_accumulator);
    if (n > 0) {
        // Subtracted whether or not emit() has room, so a full system does not build up a backlog
        // that would burst out later.
        m_emit_accumulator -= float(n);
        emit(n);
    }
}

void particle_system::update() { simulate(clock::delta_time()); }

// ---- resources and registration --------------------------------------------------------------

namespace {

// In each of these lists the position of a name is the enumeration's value, so the order must
// match the declaration. Scene data holds the names, so renaming one makes existing data fail to
// load.
const char* const c_light_kinds[] = {"spot", "point", "directional", "ambient"};
const char* const c_clear_modes[] = {"solid_color", "depth_only", "nothing"};
const char* const c_particle_shapes[] = {"cone", "sphere"};

}  // namespace

static resources::registrar s_render_resources{[] {
    resources::register_file_loader<material>([](std::string_view path) -> std::shared_ptr<material> {
        auto text = resources::load_text(path);
        // Missing text gives null without a log line here, while a broken material is logged by
        // from_json().
        if (!text) return nullptr;
        return material::from_json(path, *text);
    });
}};

// Registers the fields shared by the renderer components below. The member pointers are cast from
// renderer to T, so this one template serves each of those types.
template <class T>
static void describe_renderer(fields<T>& f) {
    f.field("material", static_cast<std::shared_ptr<material> T::*>(&renderer::m_material));
    f.field("visible", static_cast<bool T::*>(&renderer::m_visible));
}

// The order of -100 puts cameras ahead of the components registered below with order 0, as lower
// orders are created and updated first.
static component_registrar<camera> s_camera_reg{"camera", -100, [](fields<camera>& f) {
    f.field("field_of_view", &camera::m_field_of_view);
    f.field("near_clip", &camera::m_near_clip);
    f.field("far_clip", &camera::m_far_clip);
    f.field("orthographic", &camera::m_orthographic);
    f.field("orthographic_size", &camera::m_orthographic_size);
    f.field("clear_mode", &camera::m_clear_mode, c_clear_modes);
    f.field("background", &camera::m_background);
    f.field("culling_mask", &camera::m_culling_mask);
    f.field("depth", &camera::m_depth);
    f.field("darkness_start", &camera::m_darkness_start);
    f.field("darkness_end", &camera::m_darkness_end);
    f.field("target", &camera::m_target);
}};

static component_registrar<light> s_light_reg{"light", 0, [](fields<light>& f) {
    f.field("kind", &light::m_kind, c_light_kinds);
    f.field("color", &light::m_color);
    f.field("intensity", &light::m_intensity);
    f.field("range", &light::m_range);
    f.field("spot_angle", &light::m_spot_angle);
}};

static component_registrar<mesh_renderer> s_mesh_renderer_reg{"mesh_renderer", 0, [](fields<mesh_renderer>& f) {
    describe_renderer(f);
    f.field("mesh", &mesh_renderer::m_mesh);
}};

static component_registrar<line_renderer> s_line_renderer_reg{"line_renderer", 0, [](fields<line_renderer>& f) {
    describe_renderer(f);
    // The two ends are not kept in a vector, so they pass through one here and appear in JSON as a
    // list of two vectors.
    f.property("positions", "array",
               [](line_renderer& l, const json& j, load_context& ctx) {
                   std::vector<vec3> v;
                   field_traits<std::vector<vec3>>::read(j, v, ctx);
                   // Checked on the temporary list, so a wrong count leaves the line's positions
                   // unchanged.
                   if (v.size() != 2) throw data_error("a line has two positions");
                   l.m_positions = {v[0], v[1]};
               },
               [](const line_renderer& l) {
                   return field_traits<std::vector<vec3>>::write({l.m_positions[0], l.m_positions[1]});
               });
    f.field("use_world_space", &line_renderer::m_use_world_space);
    f.field("start_width", &line_renderer::m_start_width);
    f.field("end_width", &line_renderer::m_end_width);
    f.field("width_multiplier", &line_renderer::m_width_multiplier);
    f.field("start_color", &line_renderer::m_start_color);
    f.field("end_color", &line_renderer::m_end_color);
}};

// Only settings are registered. Living particles, the play time and the playing state are not, so
// a copy made with instantiate() starts without them.
static component_registrar<particle_system> s_particles_reg{"particle_system", 0, [](fields<particle_system>& f) {
    describe_renderer(f);
    f.field("play_on_awake", &particle_system::m_play_on_awake);
    f.field("looping", &particle_system::m_looping);
    f.field("duration", &particle_system::m_duration);
    f.field("emission_rate", &particle_system::m_emission_rate);
    f.field("max_particles", &particle_system::m_max_particles);
    f.field("start_lifetime_min", &particle_system::m_start_lifetime_min);
    f.field("start_lifetime_max", &particle_system::m_start_lifetime_max);
    f.field("start_speed_min", &particle_system::m_start_speed_min);
    f.field("start_speed_max", &particle_system::m_start_speed_max);
    f.field("start_size_min", &particle_system::m_start_size_min);
    f.field("start_size_max", &particle_system::m_start_size_max);
    f.field("start_color_min", &particle_system::m_start_color_min);
    f.field("start_color_max", &particle_system::m_start_color_max);
    f.field("end_color", &particle_system::m_end_color);
    f.field("gravity", &particle_system::m_gravity);
    f.field("shape", &particle_system::m_shape, c_particle_shapes);
    f.field("cone_angle", &particle_system::m_cone_angle);
    f.field("shape_radius", &particle_system::m_shape_radius);
    f.field("world_space", &particle_system::m_world_space);
}};

}  // namespace engine
