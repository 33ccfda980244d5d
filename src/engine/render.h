#pragma once
// Rendering: cameras, render textures, textures and sprites, materials with properties by id,
// mesh renderers, lights, the two-point line renderer, particle systems, a full-screen post pass
// after a camera and screenshots.
//
// Everything here is plain data that works without a renderer (headless): components keep their
// state, particle systems simulate, render textures are created and destroyed. The OpenGL
// backend (render_gl.cpp), added to the runtime as a system, draws it every frame:
//   cameras in order of depth (lower first); each clears its target (a render texture, or the
//   window when it has none), draws the renderers whose object layer is in its culling mask
//   (opaque first, then blended back to front), then the canvases that name it as their camera,
//   then its post pass; overlay canvases (no camera) are drawn last, onto the window.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/mesh.h"

namespace engine {

class runtime;
class system;

// ---- textures ---------------------------------------------------------------------------

// Anything a material or a raw image can sample: a picture in memory or a render texture.
class texture {
public:
    texture();
    texture(const texture& _other);
    texture& operator=(const texture& _other);
    virtual ~texture();
    std::string m_name;
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Nearest (point) sampling unless filtering is asked for; clamped unless repeat is set.
    bool m_nearest = true;
    bool m_repeat = false;
    // Bumped when the pixels or the size change (the renderer re-uploads).
    uint64_t m_version = 1;
    // Names this texture to the renderer, which keeps its GPU objects under the id (a copy
    // gets its own id).
    uint64_t render_id() const { return m_render_id; }

protected:
    int m_width = 0;
    int m_height = 0;

private:
    uint64_t m_render_id = 0;
};

// A picture in memory: RGBA, 8 bits per channel, rows from the bottom up. Procedural textures
// are registered as resources of this type ("textures/flesh").
class texture2d : public texture {
public:
    texture2d() = default;
    texture2d(int _width, int _height, color _fill = color::white());
    void resize(int _width, int _height);
    void set_pixel(int _x, int _y, color _c);
    color get_pixel(int _x, int _y) const;
    std::vector<uint8_t> m_pixels;  // width * height * 4
};

// A picture for UI images: a texture and the part of it to show (uv rectangle x, y, w, h).
// Registered as resources of this type ("sprites/kb_move_sprite").
struct sprite {
    std::string name;
    std::shared_ptr<texture2d> tex;
    vec4 uv_rect{0.0f, 0.0f, 1.0f, 1.0f};
};

// A texture cameras render into, with an optional depth buffer. Sampled with nearest filtering,
// clamped. Textures made at run time have no name; a game registers the targets its scenes name
// as resources ("render_textures/<name>", resources::register_generator).
class render_texture : public texture {
public:
    enum class format { rgba8, rgba16f };
    render_texture(int _width, int _height, int _depth_bits = 24, format _format = format::rgba8);
    ~render_texture() override;
    int depth_bits() const { return m_depth_bits; }
    format color_format() const { return m_format; }
    // Frees the texture (its GPU storage and its pixels); it can no longer be a target.
    void destroy();
    bool destroyed() const { return m_destroyed; }
    // Live render textures (tests watch creation and destruction).
    static int live_count();

private:
    int m_depth_bits = 24;
    format m_format = format::rgba8;
    bool m_destroyed = false;
};

// ---- materials --------------------------------------------------------------------------

// Shaders by name. The renderer knows these (a game adds its own with render::register_shader):
//   "psx_lit"      vertex-lit (spot, point, directional and ambient lights; darkness beyond
//                  their range), _MainTex times _Color times vertex colour, vertex snapping
//   "unlit"        _MainTex times _Color times vertex colour
//   "unlit_transparent"  the same, alpha-blended
//   "particles_additive", "particles_alpha"   camera-facing particle quads (round blobs
//                  without a _MainTex)
//   "splat"        alpha-blended decal; _Color black and opaque means invisible
//   "ui"           canvases
//   "psx_dither"   the full-screen ordered-dither, reduced-colour post pass (_Levels steps per
//                  channel, _DitherStrength, _Color as a tint)
// Opaque shaders never read the vertex alpha as coverage (a wet surface keeps wetness there).
// Resources "materials/<name>" are JSON files under resources/materials/:
//   { "shader": "psx_lit", "properties": { "_Color": [1, 1, 1, 1], "_MainTex": "textures/flesh",
//     "_MainTex_ST": [scale x, scale y, offset x, offset y], "_Levels": 24 } }
class material {
public:
    material() = default;
    explicit material(std::string _shader) : m_shader(std::move(_shader)) {}

    // Numeric id of a property name ("_Color" -> the same id every time).
    static int property_to_id(std::string_view _name);
    static std::string_view property_name(int _id);

    const std::string& shader() const { return m_shader; }
    void set_shader(std::string _shader) { m_shader = std::move(_shader); }

    // ---- colours, floats and vectors
    void set_color(int _id, color _c);
    color get_color(int _id) const;  // white when unset
    void set_float(int _id, float _v);
    float get_float(int _id, float _default = 0.0f) const;
    void set_vector(int _id, vec4 _v);
    vec4 get_vector(int _id, vec4 _default = vec4(0.0f)) const;
    bool has_property(int _id) const;
    // The main colour "_Color".
    color main_color() const;
    void set_main_color(color _c);

    // ---- textures with offset and scale per property
    void set_texture(int _id, std::shared_ptr<texture> _t);
    std::shared_ptr<texture> get_texture(int _id) const;
    void set_texture_offset(int _id, vec2 _o);
    vec2 get_texture_offset(int _id) const;
    void set_texture_scale(int _id, vec2 _s);
    vec2 get_texture_scale(int _id) const;

    // Blended and drawn after opaque ones; lower queues draw first.
    int m_render_queue = 2000;

    // Loads "materials/<name>" (the resource loader uses it); null with a logged error on bad data.
    static std::shared_ptr<material> from_json(std::string_view _path, std::string_view _text);

    struct tex_slot {
        std::shared_ptr<texture> tex;
        vec2 offset{0.0f};
        vec2 scale{1.0f};
    };
    const std::unordered_map<int, vec4>& vectors() const { return m_vectors; }
    const std::unordered_map<int, tex_slot>& textures() const { return m_textures; }

private:
    std::string m_shader = "psx_lit";
    std::unordered_map<int, vec4> m_vectors;  // colours, floats (in x) and vectors
    std::unordered_map<int, tex_slot> m_textures;
};

// ---- components -------------------------------------------------------------------------

// Something drawn by cameras; the object's layer decides which cameras see it.
class renderer : public component {
public:
    // The shared material; material() gives this renderer its own copy on first use.
    std::shared_ptr<material> m_material;
    material* get_material();
    const std::shared_ptr<material>& shared_material() const { return m_material; }
    void set_shared_material(std::shared_ptr<material> _m) { m_material = std::move(_m); m_private = false; }
    bool has_private_material() const { return m_private; }
    // Hidden without disabling the component.
    bool m_visible = true;

private:
    bool m_private = false;
};

// Draws a mesh with the object's transform.
class mesh_renderer : public renderer {
public:
    std::shared_ptr<mesh> m_mesh;
    mesh_renderer();
    ~mesh_renderer() override;
    // Names this renderer to the backend, which keeps the uploaded mesh under the id.
    uint64_t render_id() const { return m_render_id; }

private:
    uint64_t m_render_id = 0;
};

// A line between two points (the laser beam): a camera-facing strip.
class line_renderer : public renderer {
public:
    std::array<vec3, 2> m_positions{vec3(0.0f), vec3(0.0f, 0.0f, 1.0f)};
    bool m_use_world_space = true;  // otherwise relative to the object
    float m_start_width = 0.05f;
    float m_end_width = 0.05f;
    float m_width_multiplier = 1.0f;
    color m_start_color = color::white();
    color m_end_color = color::white();
    void set_position(int _index, vec3 _p);
    vec3 get_position(int _index) const;
    // The two ends in world space.
    vec3 world_position(int _index) const;
};

// A light for the vertex-lit shaders. Ambient lights add their colour everywhere.
class light : public component {
public:
    enum class kind { spot, point, directional, ambient };
    kind m_kind = kind::point;
    color m_color = color::white();
    float m_intensity = 1.0f;
    float m_range = 10.0f;
    float m_spot_angle = 30.0f;  // full cone angle, degrees
};

// A camera: renders what its culling mask shows into its target, in order of depth.
class camera : public component {
public:
    camera();
    ~camera() override;
    // True while `_c` points at a camera that exists (canvases keep plain pointers to theirs).
    static bool is_live(const camera* _c);
    enum class clear_mode { solid_color, depth_only, nothing };
    float m_field_of_view = 60.0f;  // vertical, degrees
    float m_near_clip = 0.03f;
    float m_far_clip = 1000.0f;
    bool m_orthographic = false;
    float m_orthographic_size = 5.0f;  // half height in world units
    clear_mode m_clear_mode = clear_mode::solid_color;
    color m_background = color(0.0f, 0.0f, 0.0f, 1.0f);
    int m_culling_mask = -1;  // bit per layer
    float m_depth = 0.0f;     // drawing order: lower first
    // Lit surfaces fade to black from this distance to that one (the dark beyond the light).
    float m_darkness_start = 12.0f;
    float m_darkness_end = 28.0f;
    // Target; null renders to the window.
    std::shared_ptr<render_texture> m_target;

    std::shared_ptr<render_texture> target_texture() const { return m_target; }
    void set_target_texture(std::shared_ptr<render_texture> _t) { m_target = std::move(_t); }
    // Pixel size of the target (the window's drawable size when it has none).
    int pixel_width() const;
    int pixel_height() const;
    float aspect() const;

    // Full-screen pass after this camera has rendered (the dither effect): the image is copied
    // to the target through this material. Null: none.
    void set_post_pass(std::shared_ptr<material> _m) { m_post_pass = std::move(_m); }
    const std::shared_ptr<material>& post_pass() const { return m_post_pass; }

    // ---- projection helpers
    mat4 view_matrix() const;        // world to camera (right-handed GL eye space)
    mat4 projection_matrix() const;  // eye to clip space
    // World point to viewport (0..1 from the bottom-left, z = distance ahead of the camera).
    vec3 world_to_viewport_point(vec3 _p) const;
    // A ray through a viewport point (0..1): origin and unit direction.
    void viewport_point_to_ray(vec2 _vp, vec3& _origin, vec3& _direction) const;

    // Every enabled camera of the loaded scenes, sorted by depth.
    static std::vector<camera*> all_sorted();

private:
    std::shared_ptr<material> m_post_pass;
};

// CPU particles drawn as camera-facing quads with the renderer's material.
class particle_system : public renderer {
public:
    enum class shape_kind { cone, sphere };
    // ---- what a scene sets
    bool m_play_on_awake = true;
    bool m_looping = true;
    float m_duration = 5.0f;       // seconds of emission when not looping
    float m_emission_rate = 10.0f; // particles per second
    int m_max_particles = 500;
    float m_start_lifetime_min = 1.0f, m_start_lifetime_max = 1.0f;
    float m_start_speed_min = 1.0f, m_start_speed_max = 1.0f;
    float m_start_size_min = 0.1f, m_start_size_max = 0.1f;
    color m_start_color_min = color::white(), m_start_color_max = color::white();
    color m_end_color = color(1.0f, 1.0f, 1.0f, 0.0f);  // colour at the end of life (multiplied)
    float m_gravity = 0.0f;        // multiplier of 9.81 downwards
    shape_kind m_shape = shape_kind::cone;
    float m_cone_angle = 25.0f;    // degrees between the object's forward and the cone's side
    float m_shape_radius = 0.0f;   // emission from a disc (cone) or a ball (sphere)
    bool m_world_space = true;     // particles stay where emitted when the object moves

    // ---- control
    void play();
    void stop(bool _clear = false);  // stops emitting; living particles finish unless cleared
    void emit(int _count);
    void clear();
    bool is_playing() const { return m_playing; }
    bool is_alive() const { return m_playing || !m_particles.empty(); }
    float emission_rate() const { return m_emission_rate; }
    void set_emission_rate(float _rate) { m_emission_rate = _rate; }
    int particle_count() const { return int(m_particles.size()); }

    struct particle {
        vec3 position{0.0f};  // world space, or local when not world space
        vec3 velocity{0.0f};
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 0.1f;
        color start_color = color::white();
    };
    const std::vector<particle>& particles() const { return m_particles; }
    // Advances by dt seconds (update() does this each frame).
    void simulate(float _dt);

    void awake() override;
    void update() override;

private:
    std::vector<particle> m_particles;
    bool m_playing = false;
    float m_emit_accumulator = 0.0f;
    float m_play_time = 0.0f;
};

// ---- the renderer facility ------------------------------------------------------------------
namespace render {

// True when a backend draws frames (false headless).
bool available();
// Writes the next rendered frame (the window's picture) to a PNG file; false when no renderer.
// The file is written at the end of that frame; screenshots_written() counts them.
bool request_screenshot(std::string _path);
// Number of screenshots written so far (tools and tests wait for it).
int screenshots_written();
// Reads back the window's picture of the last rendered frame: RGBA rows from the bottom up.
// False when no renderer.
bool read_frame(std::vector<uint8_t>& _rgba, int& _width, int& _height);
// What the last frame drew (tests and benchmarks).
struct frame_stats {
    int cameras = 0;
    int draw_calls = 0;
    int64_t triangles = 0;
    int post_passes = 0;
    int post_passes_on_window = 0;  // of them, run onto the window as the picture was put there
    int flat_pictures = 0;          // canvas-only pictures of one flat black, blended straight onto the window
    int window_passes_on_cpu = 0;   // the window's first picture made on the CPU (create_gl_renderer)
};
frame_stats last_frame_stats();
// How the world pass draws a shader named by materials.
enum class shading {
    vertex_lit = 0,        // _MainTex times _Color times vertex colour
    wet_vertex_alpha = 1,  // vertex colour is the surface, vertex alpha its wetness: a wet
                           // highlight and the scrolling _WaterTex where it is wet
    decal = 2,             // alpha-blended onto a surface; _Color black and opaque is invisible
    coverage = 3,          // vertex alpha (times texture and _Color alpha) is coverage
};
enum class blending { opaque, alpha, additive };
struct shader_desc {
    shading model = shading::vertex_lit;
    bool lit = true;   // by the scene's lights (else full bright)
    bool snap = true;  // vertices snapped to the low-resolution grid
    blending blend = blending::opaque;
};
// Adds (or replaces) a shader under `_name`; the game registers its own before its scenes load.
void register_shader(std::string _name, shader_desc _desc);
// The shader registered under `_name`; null when none is.
const shader_desc* find_shader(std::string_view _name);

// The OpenGL backend; needs the platform's GL context (platform_sdl) to exist.
// Where the window's first picture (the 3D picture put onto it, dithered or tinted) is made:
// by the GL, or on the CPU from tables the GL's own shader fills, to the same pixels.
// `automatic`: on the CPU where the GL itself draws with the CPU (Mesa's llvmpipe) on at most
// four threads, there several times cheaper than the shader; on more the shader is cheaper.
enum class window_pass { automatic, gl, cpu };
std::unique_ptr<system> create_gl_renderer(window_pass _window_pass = window_pass::automatic);

}  // namespace render

}  // namespace engine
