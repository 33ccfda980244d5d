// The OpenGL 3.3 core renderer (through libepoxy). Draws every camera into its target, the
// canvases, the post passes, and the window's picture; writes screenshots.
#include <epoxy/gl.h>

// stb is compiled into this file privately; the functions it does not use are expected.
#pragma GCC diagnostic ignored "-Wunused-function"
// Private to this file, so that no other user of stb can clash with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/clock.h"
#include "engine/font.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/render_backend.h"
#include "engine/render_gl_shaders.h"
#include "engine/render_gl_texel_pass.h"
#include "engine/tube_view.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/system.h"
#include "engine/ui.h"
#include "engine/window.h"

namespace engine {

namespace {

// One interleaved vertex: position, normal, colour, uv.
struct vertex {
    vec3 pos;
    vec3 normal;
    vec4 col;
    vec2 uv;
};

GLuint compile(GLenum _type, const char* _src, const char* _label) {
    GLuint s = glCreateShader(_type);
    glShaderSource(s, 1, &_src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log_error(std::string("render: shader ") + _label + " failed: " + buf);
    }
    return s;
}

GLuint link(const char* _vs, const char* _fs, const char* _label) {
    GLuint p = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, _vs, _label);
    GLuint f = compile(GL_FRAGMENT_SHADER, _fs, _label);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        log_error(std::string("render: program ") + _label + " failed: " + buf);
    }
    return p;
}

// Uniform locations looked up once per program, by the address of the name: callers pass
// string literals, so a lookup is a pointer hash rather than a string built and compared.
struct program {
    GLuint id = 0;
    std::unordered_map<const char*, GLint> locs;
    GLint loc(const char* _name) {
        auto it = locs.find(_name);
        if (it != locs.end()) return it->second;
        GLint l = glGetUniformLocation(id, _name);
        locs.emplace(_name, l);
        return l;
    }
};

enum class blend { opaque, alpha, additive };

// The world program's mode that writes depth alone.
constexpr int c_depth_only = 4;

struct shader_traits {
    int mode = 0;      // fragment mode of the world shader
    bool lit = true;
    bool snap = true;
    blend blending = blend::opaque;
};

shader_traits traits_of(const std::string& _shader) {
    const render::shader_desc* d = render::find_shader(_shader);
    if (!d) {
        log_once("render: unknown shader \"" + _shader + "\", drawn as psx_lit");
        d = render::find_shader("psx_lit");
    }
    const blend b = d->blend == render::blending::alpha ? blend::alpha : d->blend == render::blending::additive ? blend::additive : blend::opaque;
    return {int(d->model), d->lit, d->snap, b};
}

// A framebuffer with a colour texture and, when asked, a depth buffer, made by the renderer (the
// window's picture, post-pass scratch targets).
struct fbo {
    GLuint fb = 0, color = 0, depth = 0;
    int w = 0, h = 0;
    void ensure(int _w, int _h, bool _depth = true) {
        if (fb && w == _w && h == _h && (depth != 0) == _depth) return;
        release();
        w = _w;
        h = _h;
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &fb);
        glBindFramebuffer(GL_FRAMEBUFFER, fb);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        if (_depth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
    }
    void release() {
        if (fb) glDeleteFramebuffers(1, &fb);
        if (color) glDeleteTextures(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        fb = color = depth = 0;
        w = h = 0;
    }
};

struct light_data {
    vec4 pos, dir, col;
    float dist2 = 0.0f;
};

// A blended item waiting for the back-to-front pass.
struct blended_item {
    float depth = 0.0f;
    std::function<void()> draw;
};

// The GPU side of a texture (and the framebuffer of a render texture), under its render_id().
struct gpu_texture {
    GLuint handle = 0;
    uint64_t version = 0;
    GLuint framebuffer = 0;
    GLuint depth = 0;
    int width = 0, height = 0;
    void release() {
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (handle) glDeleteTextures(1, &handle);
        *this = {};
    }
};

// A run of a big mesh's triangles, in the order the mesh lists them, with the box around them:
// a colon is one mesh many units long, and most of it is behind the camera, outside its view or
// beyond the darkness.
struct mesh_cluster {
    uint32_t first_index = 0, index_count = 0;
    uint32_t min_vertex = 0, max_vertex = 0;
    bounds local;
};

// An uploaded mesh, one for each mesh however many renderers draw it; freed once the mesh has
// gone. `owner` tells a mesh from a later one made at the same address.
struct gpu_mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::weak_ptr<const mesh> owner;
    uint64_t version = 0;
    size_t index_count = 0;
    bounds local;  // around every vertex, as uploaded
    std::vector<mesh_cluster> clusters;  // empty: a mesh small enough to be drawn whole
    std::vector<uint32_t> indices;  // as uploaded, for a mesh that changes (see upload_mesh)
    size_t indexed_vertices = 0;    // the vertex count `indices` were checked against
    bool every_triangle = false;    // all of the mesh's triangles were uploaded, in its order
    void release() {
        if (vao) glDeleteVertexArrays(1, &vao);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
        *this = {};
    }
};

class gl_renderer final : public system {
public:
    explicit gl_renderer(render::window_pass _window_pass) {
        window::retain_context();
        const bool cpu = _window_pass == render::window_pass::cpu ||
                         (_window_pass == render::window_pass::automatic && gl_texel_pass::pays_here());
        if (cpu) m_texel_pass = std::make_unique<gl_texel_pass>();
        m_ui.id = link(gl_shaders::c_ui_vs, gl_shaders::c_ui_fs, "ui");
        m_blit.id = link(gl_shaders::c_fullscreen_vs, gl_shaders::c_blit_fs, "blit");
        m_dither.id = link(gl_shaders::c_fullscreen_vs, gl_shaders::c_dither_fs.c_str(), "dither");
        m_dither_scaled.id = link(gl_shaders::c_ui_vs, gl_shaders::c_dither_scaled_fs.c_str(), "scaled dither");
        m_first_layer.id = link(gl_shaders::c_ui_vs, gl_shaders::c_first_layer_fs, "first layer");
        glGenVertexArrays(1, &m_empty_vao);
        glGenVertexArrays(1, &m_stream_vao);
        glGenBuffers(1, &m_stream_vbo);
        glBindVertexArray(m_stream_vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_stream_vbo);
        set_vertex_layout();
        glBindVertexArray(0);
        make_default_textures();
        auto& hooks = render_backend::current_hooks();
        hooks.release_texture = [this](uint64_t _id) {
            auto it = m_gpu_textures.find(_id);
            if (it == m_gpu_textures.end()) return;
            it->second.release();
            m_gpu_textures.erase(it);
            m_target_memos.erase(_id);
            m_target_content.erase(_id);
            if (m_skipped_post.target == _id) m_skipped_post = {};
        };
        // Uploads belong to meshes, not to the renderers drawing them: they go with their mesh
        // (release_unused_meshes), so a renderer going away frees nothing.
        hooks.release_mesh = [](uint64_t) {};
        hooks.read_frame = [this](std::vector<uint8_t>& px, int& w, int& h) {
            if (!m_screen.fb) return false;
            w = m_screen.w;
            h = m_screen.h;
            px.resize(size_t(w) * size_t(h) * 4);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_screen.fb);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            return true;
        };
        render_backend::set_available(true);
    }

    ~gl_renderer() override {
        render_backend::set_available(false);
        render_backend::current_hooks() = {};
        m_screen.release();
        for (auto& [k, f] : m_scratch) f.release();
        if (m_first_layer.id) glDeleteProgram(m_first_layer.id);
        if (m_dither_scaled.id) glDeleteProgram(m_dither_scaled.id);
        for (auto& by_lit : m_worlds)
            for (world_program& w : by_lit)
                if (w.id) glDeleteProgram(w.id);
        // Textures and meshes that outlive us keep only their ids: our GPU objects go with us.
        for (auto& [id, t] : m_gpu_textures) t.release();
        for (auto& [id, m] : m_gpu_meshes) m.release();
        window::release_context();
    }

    const char* name() const override { return "render_gl"; }
    system_slot slot() const override { return system_slot::renderer; }

    void render(runtime& _rt) override {
        int ww = std::max(1, window::width()), wh = std::max(1, window::height());
        gather(_rt);
        render_backend::counters() = {};
        // The window's picture needs a depth buffer only when a camera draws into it.
        bool window_cameras = false;
        for (camera* c : m_cameras) window_cameras |= !c->m_target;
        m_screen.ensure(ww, wh, window_cameras);
        // Overlay canvases: onto the window's picture, last.
        // A canvas whose camera is gone draws nowhere rather than onto the window.
        std::vector<ui_draw_list> overlays;
        for (canvas* cv : m_canvases)
            if (!cv->m_world_camera) overlays.push_back(ui::build_draw_list(*cv));
        // When the first thing drawn onto the window is a full-window camera picture (the game's
        // render canvas shows the 3D picture, then the 2D one), it is written over black in a
        // pass that sets every pixel: the window is not cleared and that picture not blended.
        const bool first_layer = !window_cameras && !overlays.empty() && covers_window(overlays.front());
        if (!first_layer) {
            glBindFramebuffer(GL_FRAMEBUFFER, m_screen.fb);
            glViewport(0, 0, ww, wh);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | (window_cameras ? GL_DEPTH_BUFFER_BIT : 0));
        }
        // The canvases each camera draws into its target, in canvas order.
        std::unordered_map<const camera*, std::vector<ui_draw_list>> camera_lists;
        for (canvas* cv : m_canvases)
            if (cv->m_world_camera) camera_lists[cv->world_camera()].push_back(ui::build_draw_list(*cv));
        const window_post folded = first_layer ? post_onto_window(overlays, camera_lists, ww, wh) : window_post{};
        resolve_skipped_post(folded.cam);
        find_flat_pictures(overlays, camera_lists, first_layer);
        for (camera* c : m_cameras) {
            if (c->m_target && m_flat_pictures.count(c->m_target->render_id())) continue;
            auto it = camera_lists.find(c);
            draw_camera(*c, it != camera_lists.end() ? std::move(it->second) : std::vector<ui_draw_list>{}, c == folded.cam);
        }
        for (size_t i = 0; i < overlays.size(); ++i) {
            const bool skip = i == 0 && first_layer;
            if (skip && folded.cam) ++render_backend::counters().post_passes_on_window;
            const skipped_post* post = folded.cam ? &m_skipped_post : nullptr;
            if (skip && first_layer_on_cpu(overlays[i], ww, wh, post, folded.pixel_for_pixel)) {
                ++render_backend::counters().window_passes_on_cpu;
            } else if (skip && folded.cam && folded.pixel_for_pixel) {
                run_post_pass(*m_skipped_post.post, m_skipped_post.scratch->color, m_screen.fb, ww, wh);
            } else if (skip) {
                draw_first_layer(overlays[i], ww, wh, post);
            }
            draw_canvas(overlays[i], m_screen.fb, ww, wh, skip ? 1 : 0);
        }
        release_unused_meshes();
        auto requests = render_backend::take_screenshot_requests();
        for (const auto& path : requests) write_screenshot(path, ww, wh);
        if (window::current_mode() == window::mode::windowed) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_screen.fb);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, ww, wh, 0, 0, ww, wh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            window::swap_buffers();
        }
    }

private:
    // ---- set-up ---------------------------------------------------------------------------
    static void set_vertex_layout() {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(vertex), reinterpret_cast<void*>(offsetof(vertex, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(vertex), reinterpret_cast<void*>(offsetof(vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(vertex), reinterpret_cast<void*>(offsetof(vertex, col)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(vertex), reinterpret_cast<void*>(offsetof(vertex, uv)));
    }

    void make_default_textures() {
        m_white = std::make_shared<texture2d>(1, 1, color::white());
        const int d = 8;
        m_particle_disc = std::make_shared<texture2d>(d, d, color::clear());
        for (int y = 0; y < d; ++y)
            for (int x = 0; x < d; ++x) {
                float dx = (float(x) + 0.5f) / d - 0.5f, dy = (float(y) + 0.5f) / d - 0.5f;
                if (dx * dx + dy * dy <= 0.25f) m_particle_disc->set_pixel(x, y, color::white());
            }
        // The default water on wet walls: soft bright ripples on grey, tiling.
        const int n = 64;
        m_water = std::make_shared<texture2d>(n, n);
        m_water->m_repeat = true;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float u = float(x) / n * 2.0f * math::pi, v = float(y) / n * 2.0f * math::pi;
                float w = 0.5f + 0.25f * std::sin(u * 3.0f + std::sin(v * 2.0f) * 1.5f) +
                          0.25f * std::sin(v * 5.0f + std::cos(u * 2.0f) * 2.0f);
                w = std::pow(std::clamp(w, 0.0f, 1.0f), 3.0f);
                m_water->set_pixel(x, y, color(w, w, w * 0.95f, 1.0f));
            }
    }

    // ---- per frame ------------------------------------------------------------------------
    void gather(runtime& _rt) {
        m_cameras = camera::all_sorted();
        m_canvases = ui::all_canvases();
        m_meshes.clear();
        m_lines.clear();
        m_particles.clear();
        m_lights.clear();
        _rt.for_each_active_object([&](game_object& o) {
            for (const auto& c : o.components()) {
                if (!c->enabled() || c->destroy_pending()) continue;
                component* p = c.get();
                if (auto* m = dynamic_cast<mesh_renderer*>(p)) m_meshes.push_back(m);
                else if (auto* l = dynamic_cast<line_renderer*>(p)) m_lines.push_back(l);
                else if (auto* ps = dynamic_cast<particle_system*>(p)) m_particles.push_back(ps);
                else if (auto* li = dynamic_cast<light*>(p)) m_lights.push_back(li);
            }
            return true;
        });
    }

    GLuint texture_id(const std::shared_ptr<texture>& _t) {
        texture* t = _t.get();
        if (!t) return texture_id(m_white);
        if (auto* rt = dynamic_cast<render_texture*>(t)) {
            if (rt->destroyed()) return texture_id(m_white);
            return ensure_target(*rt).handle;
        }
        auto* t2 = static_cast<texture2d*>(t);
        gpu_texture& g = m_gpu_textures[t2->render_id()];
        if (!g.handle) glGenTextures(1, &g.handle);
        glBindTexture(GL_TEXTURE_2D, g.handle);
        if (g.version != t2->m_version) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            if (t2->width() > 0 && t2->height() > 0)
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             t2->m_pixels.data());
            GLint filter = t2->m_nearest ? GL_NEAREST : GL_LINEAR;
            GLint wrap = t2->m_repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            g.version = t2->m_version;
        }
        return g.handle;
    }

    gpu_texture& ensure_target(render_texture& _rt) {
        gpu_texture& g = m_gpu_textures[_rt.render_id()];
        if (g.framebuffer && g.width == _rt.width() && g.height == _rt.height()) return g;
        g.release();
        m_target_memos.erase(_rt.render_id());
        m_target_content.erase(_rt.render_id());
        glGenTextures(1, &g.handle);
        glBindTexture(GL_TEXTURE_2D, g.handle);
        bool hdr = _rt.color_format() == render_texture::format::rgba16f;
        glTexImage2D(GL_TEXTURE_2D, 0, hdr ? GL_RGBA16F : GL_RGBA8, _rt.width(), _rt.height(), 0, GL_RGBA,
                     hdr ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &g.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.handle, 0);
        if (_rt.depth_bits() > 0) {
            glGenRenderbuffers(1, &g.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _rt.width(), _rt.height());
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.depth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            log_once("render: a render texture's framebuffer is incomplete");
        g.width = _rt.width();
        g.height = _rt.height();
        // Start black rather than with whatever the driver left there.
        glViewport(0, 0, _rt.width(), _rt.height());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return g;
    }

    gpu_mesh& upload_mesh(const std::shared_ptr<mesh>& _mesh) {
        _mesh->bring_up_to_date();
        const mesh& m = *_mesh;
        gpu_mesh& g = m_gpu_meshes[&m];
        // The same mesh (not a later one made where a freed one was) at the same version.
        const bool same = !g.owner.owner_before(_mesh) && !_mesh.owner_before(g.owner);
        if (g.vao && same && g.version == m.version) return g;
        g.owner = _mesh;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            set_vertex_layout();
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        }
        size_t n = m.positions.size();
        std::vector<vec3> normals;
        const std::vector<vec3>* nrm = &m.normals;
        if (m.normals.size() != n) {
            // No normals given: smooth ones from the triangles.
            normals.assign(n, vec3(0.0f));
            for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
                if (a >= n || b >= n || c >= n) continue;
                vec3 fn = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
                normals[a] += fn;
                normals[b] += fn;
                normals[c] += fn;
            }
            for (auto& v : normals) v = glm::length(v) > 1e-12f ? glm::normalize(v) : vec3(0, 1, 0);
            nrm = &normals;
        }
        m_vertices.resize(n);
        g.local = bounds{n ? m.positions[0] : vec3(0.0f), n ? m.positions[0] : vec3(0.0f)};
        for (size_t i = 0; i < n; ++i) {
            vertex& v = m_vertices[i];
            v.pos = m.positions[i];
            g.local.min = glm::min(g.local.min, v.pos);
            g.local.max = glm::max(g.local.max, v.pos);
            v.normal = (*nrm)[i];
            v.col = m.colors.size() == n ? vec4(m.colors[i].r, m.colors[i].g, m.colors[i].b, m.colors[i].a) : vec4(1.0f);
            v.uv = m.uvs.size() == n ? m.uvs[i] : vec2(0.0f);
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(n * sizeof(vertex)), m_vertices.data(), GL_DYNAMIC_DRAW);
        g.version = m.version;
        // A mesh whose vertices move every frame (the colon breathing) keeps its triangles: they
        // are uploaded again only when they change, and its runs only get their new boxes.
        if (same && !g.indices.empty() && g.indexed_vertices == n && g.indices == m.indices) {
            refresh_cluster_bounds(g);
            return g;
        }
        // Indices past the vertices would read out of bounds on the GPU: drop those triangles.
        std::vector<uint32_t> idx;
        idx.reserve(m.indices.size());
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
            if (m.indices[i] < n && m.indices[i + 1] < n && m.indices[i + 2] < n)
                idx.insert(idx.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_DYNAMIC_DRAW);
        g.index_count = idx.size();
        g.every_triangle = idx.size() == m.indices.size();
        make_clusters(g, idx);
        // Kept for a mesh that changes after its first upload, when every triangle was kept.
        if (same && idx == m.indices) g.indices = std::move(idx);
        else g.indices.clear();
        g.indexed_vertices = n;
        return g;
    }

    // Meshes of many triangles are cut into runs of consecutive triangles, each culled on its
    // own; a mesh made ring after ring (the colon) keeps each run in one stretch of it.
    static constexpr size_t c_cluster_triangles = 512;
    void make_clusters(gpu_mesh& _g, const std::vector<uint32_t>& _idx) {
        _g.clusters.clear();
        const size_t triangles = _idx.size() / 3;
        if (triangles < 4 * c_cluster_triangles) return;
        for (size_t t = 0; t < triangles; t += c_cluster_triangles) {
            mesh_cluster c;
            c.first_index = uint32_t(t * 3);
            c.index_count = uint32_t(std::min(c_cluster_triangles, triangles - t) * 3);
            c.min_vertex = c.max_vertex = _idx[c.first_index];
            for (uint32_t i = c.first_index; i < c.first_index + c.index_count; ++i) {
                c.min_vertex = std::min(c.min_vertex, _idx[i]);
                c.max_vertex = std::max(c.max_vertex, _idx[i]);
            }
            c.local = bounds_of(c, _idx);
            _g.clusters.push_back(c);
        }
    }
    // The box round a run's vertices as they are now (in m_vertices).
    bounds bounds_of(const mesh_cluster& _c, const std::vector<uint32_t>& _idx) const {
        const vec3 p0 = m_vertices[_idx[_c.first_index]].pos;
        bounds b{p0, p0};
        for (uint32_t i = _c.first_index; i < _c.first_index + _c.index_count; ++i) {
            b.min = glm::min(b.min, m_vertices[_idx[i]].pos);
            b.max = glm::max(b.max, m_vertices[_idx[i]].pos);
        }
        return b;
    }
    void refresh_cluster_bounds(gpu_mesh& _g) const {
        for (mesh_cluster& c : _g.clusters) c.local = bounds_of(c, _g.indices);
    }

    // Uploads whose mesh has gone.
    void release_unused_meshes() {
        for (auto it = m_gpu_meshes.begin(); it != m_gpu_meshes.end();)
            if (it->second.owner.expired()) {
                it->second.release();
                it = m_gpu_meshes.erase(it);
            } else {
                ++it;
            }
    }

    // ---- drawing a camera -----------------------------------------------------------------
    // `_lists`: the canvases drawn into the camera's target. `_fold`: its post pass goes onto the
    // window instead of into its target (post_onto_window).
    void draw_camera(camera& _cam, std::vector<ui_draw_list> _lists, bool _fold) {
        GLuint target_fb = m_screen.fb;
        int tw = m_screen.w, th = m_screen.h;
        if (_cam.m_target) {
            if (_cam.m_target->destroyed()) return;
            target_fb = ensure_target(*_cam.m_target).framebuffer;
            tw = _cam.m_target->width();
            th = _cam.m_target->height();
        }
        ++render_backend::counters().cameras;
        const material* post = _cam.post_pass().get();
        std::vector<ui_draw_list> lists = std::move(_lists);
        // A camera that clears its own texture and draws only canvases into it, with the same
        // lists as last time, would leave the same picture there: it is not drawn again. A static
        // panel costs nothing; a fade or a pulse changes its list and is redrawn.
        target_memo memo;
        bool remember = false;
        if (_cam.m_target) {
            const uint64_t id = _cam.m_target->render_id();
            if (!post && _cam.m_clear_mode == camera::clear_mode::solid_color && !draws_world(_cam)) {
                remember = memo_of(_cam, target_fb, tw, th, std::move(lists), memo);
                note_content(id, memo.lists, _cam.m_background, tw, th);
                if (remember) {
                    auto it = m_target_memos.find(id);
                    if (it != m_target_memos.end() && same_memo(it->second, memo)) return;
                }
                lists = std::move(memo.lists);
            } else {
                m_target_content.erase(id);
            }
            if (!remember) m_target_memos.erase(id);
        }
        GLuint draw_fb = target_fb;
        fbo* scratch = nullptr;
        if (post) {
            scratch = &m_scratch[&_cam];
            scratch->ensure(tw, th);
            draw_fb = scratch->fb;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, draw_fb);
        glViewport(0, 0, tw, th);
        // The scratch target starts from what the target holds, as drawing into it would; a
        // camera that clears needs none of it.
        if (post && _cam.m_clear_mode != camera::clear_mode::solid_color) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target_fb);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw_fb);
            glBlitFramebuffer(0, 0, tw, th, 0, 0, tw, th, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, draw_fb);
        }
        glDepthMask(GL_TRUE);
        if (_cam.m_clear_mode == camera::clear_mode::solid_color) {
            glClearColor(_cam.m_background.r, _cam.m_background.g, _cam.m_background.b, _cam.m_background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (_cam.m_clear_mode == camera::clear_mode::depth_only) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        draw_world(_cam, tw, th);
        for (const ui_draw_list& l : lists) draw_canvas(l, draw_fb, tw, th);
        if (post && _fold) {
            m_skipped_post = {_cam.m_target->render_id(), _cam.post_pass(), scratch, target_fb, tw, th};
        } else if (post) {
            run_post_pass(*post, scratch->color, target_fb, tw, th);
        }
        if (remember) {
            memo.lists = std::move(lists);
            m_target_memos[_cam.m_target->render_id()] = std::move(memo);
        }
    }

    // ---- canvas-only cameras drawn once while nothing changes --------------------------------
    // What a canvas-only camera last left in its target.
    struct target_memo {
        const camera* cam = nullptr;
        GLuint framebuffer = 0;
        int width = 0, height = 0;
        color background;
        std::vector<ui_draw_list> lists;
        std::vector<uint64_t> versions;  // of each batch's texture, in order
    };

    // Where a canvas-only camera that clears to transparent black drew into its target (pixels);
    // the rest of the target is transparent black, which blending it onto anything leaves as
    // it was.
    void note_content(uint64_t _target, const std::vector<ui_draw_list>& _lists, const color& _bg, int _w, int _h) {
        if (_bg.r != 0.0f || _bg.g != 0.0f || _bg.b != 0.0f || _bg.a != 0.0f) {
            m_target_content.erase(_target);
            return;
        }
        vec2 lo{float(_w), float(_h)}, hi{0.0f, 0.0f};
        for (const ui_draw_list& l : _lists) {
            if (!(l.size.x > 0.0f) || !(l.size.y > 0.0f)) continue;
            const vec2 k(float(_w) / l.size.x, float(_h) / l.size.y);
            for (const ui_batch& b : l.batches)
                for (uint32_t i = b.first_index; i < b.first_index + b.index_count; ++i) {
                    const vec2 p = l.vertices[l.indices[i]].position * k;
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
        }
        m_target_content[_target] = ui_rect{lo.x, lo.y, std::max(0.0f, hi.x - lo.x), std::max(0.0f, hi.y - lo.y)};
    }

    // The part of a batch's clip (canvas units) that can change the picture: a single quad
    // showing a target whose drawn part is known covers only that part. False: nothing to draw.
    bool useful_clip(const ui_draw_list& _l, const ui_batch& _b, ui_rect& _clip) const {
        _clip = _b.clip;
        const auto* rt = dynamic_cast<const render_texture*>(_b.tex.get());
        if (!rt || _b.index_count != 6) return true;
        auto it = m_target_content.find(rt->render_id());
        if (it == m_target_content.end()) return true;
        if (it->second.width <= 0.0f || it->second.height <= 0.0f) return false;
        const ui_vertex& a = _l.vertices[_l.indices[_b.first_index]];
        const ui_vertex& c = _l.vertices[_l.indices[_b.first_index + 2]];
        const vec2 du = c.uv - a.uv, dp = c.position - a.position;
        if (du.x <= 0.0f || du.y <= 0.0f || dp.x <= 0.0f || dp.y <= 0.0f) return true;
        // Texels to canvas units through the quad's uv mapping, a texel wider each side.
        const vec2 texels(float(rt->width()), float(rt->height()));
        auto to_canvas = [&](vec2 _t) { return a.position + ((_t / texels) - a.uv) / du * dp; };
        const vec2 lo = to_canvas(vec2(it->second.x, it->second.y) - 1.0f);
        const vec2 hi = to_canvas(vec2(it->second.x + it->second.width, it->second.y + it->second.height) + 1.0f);
        const float x0 = std::max(_clip.x, lo.x), y0 = std::max(_clip.y, lo.y);
        const float x1 = std::min(_clip.x + _clip.width, hi.x), y1 = std::min(_clip.y + _clip.height, hi.y);
        if (x1 <= x0 || y1 <= y0) return false;
        _clip = ui_rect{x0, y0, x1 - x0, y1 - y0};
        return true;
    }

    // True when the camera's culling mask shows any renderer.
    bool draws_world(const camera& _cam) const {
        if (_cam.m_culling_mask == 0) return false;
        auto shown = [&](const renderer* r) { return r->m_visible && (_cam.m_culling_mask & (1 << (r->object().layer() & 31))); };
        return std::any_of(m_meshes.begin(), m_meshes.end(), shown) ||
               std::any_of(m_lines.begin(), m_lines.end(), shown) ||
               std::any_of(m_particles.begin(), m_particles.end(), shown);
    }

    // The memo of drawing `_lists`; false when the picture cannot be remembered (a canvas shows
    // a camera's picture, which changes without a version). The lists are moved into it.
    static bool memo_of(const camera& _cam, GLuint _fb, int _w, int _h, std::vector<ui_draw_list>&& _lists,
                        target_memo& _out) {
        _out.cam = &_cam;
        _out.framebuffer = _fb;
        _out.width = _w;
        _out.height = _h;
        _out.background = _cam.m_background;
        _out.lists = std::move(_lists);
        bool ok = true;
        for (const ui_draw_list& l : _out.lists)
            for (const ui_batch& b : l.batches) {
                if (dynamic_cast<const render_texture*>(b.tex.get())) ok = false;
                _out.versions.push_back(b.tex ? b.tex->m_version : 0);
            }
        return ok;
    }

    static bool same_memo(const target_memo& _a, const target_memo& _b) {
        auto same_color = [](const color& x, const color& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
        auto same_vertex = [&](const ui_vertex& x, const ui_vertex& y) {
            return x.position == y.position && x.uv == y.uv && same_color(x.tint, y.tint);
        };
        auto same_batch = [](const ui_batch& x, const ui_batch& y) {
            return x.tex == y.tex && x.premultiplied == y.premultiplied && x.clip.x == y.clip.x && x.clip.y == y.clip.y &&
                   x.clip.width == y.clip.width && x.clip.height == y.clip.height && x.first_index == y.first_index &&
                   x.index_count == y.index_count;
        };
        if (_a.cam != _b.cam || _a.framebuffer != _b.framebuffer || _a.width != _b.width || _a.height != _b.height ||
            !same_color(_a.background, _b.background) || _a.versions != _b.versions || _a.lists.size() != _b.lists.size())
            return false;
        for (size_t i = 0; i < _a.lists.size(); ++i) {
            const ui_draw_list& x = _a.lists[i];
            const ui_draw_list& y = _b.lists[i];
            if (x.size != y.size || x.indices != y.indices || x.vertices.size() != y.vertices.size() ||
                x.batches.size() != y.batches.size())
                return false;
            if (!std::equal(x.vertices.begin(), x.vertices.end(), y.vertices.begin(), same_vertex)) return false;
            if (!std::equal(x.batches.begin(), x.batches.end(), y.batches.begin(), same_batch)) return false;
        }
        return true;
    }

    // ---- the window's picture ------------------------------------------------------------
    // True when the list's first batch is a camera picture on one quad over the whole canvas
    // with one tint: drawn over black, it sets every pixel of the window.
    static bool covers_window(const ui_draw_list& _l) {
        if (_l.batches.empty()) return false;
        const ui_batch& b = _l.batches.front();
        if (b.index_count != 6 || !b.premultiplied) return false;
        const auto* rt = dynamic_cast<const render_texture*>(b.tex.get());
        if (!rt || rt->destroyed()) return false;
        if (b.clip.x != 0.0f || b.clip.y != 0.0f || b.clip.width != _l.size.x || b.clip.height != _l.size.y) return false;
        // The quad's two triangles over the whole canvas, as the UI writes them.
        const vec2 s = _l.size;
        const vec2 corners[6] = {{0, 0}, {s.x, 0}, {s.x, s.y}, {0, 0}, {s.x, s.y}, {0, s.y}};
        const uint32_t* idx = &_l.indices[b.first_index];
        const color t0 = _l.vertices[idx[0]].tint;
        for (int k = 0; k < 6; ++k) {
            const ui_vertex& v = _l.vertices[idx[k]];
            if (v.position != corners[k] || v.tint.r != t0.r || v.tint.g != t0.g || v.tint.b != t0.b || v.tint.a != t0.a)
                return false;
        }
        return true;
    }

    // ---- a post pass run onto the window ----------------------------------------------------
    // When the window's first layer is a camera's post-passed picture with no tint and nothing
    // else shows that target this frame, the post pass is run onto the window as the picture is
    // put there: straight onto it when the picture is shown pixel for pixel (the target the
    // window's size, the quad's texels on the window's pixels), else while it is scaled
    // (c_dither_scaled_fs). One full-window pass fewer, the same pixels. The target is then left
    // as it was; its post pass is run into it at the start of the first frame that may show it
    // otherwise (resolve_skipped_post).
    //
    // A camera's post pass that went onto the window rather than into its target: the target
    // (render id, 0 for none), the pass and the camera's picture before it, in the scratch.
    struct skipped_post {
        uint64_t target = 0;
        std::shared_ptr<material> post;
        fbo* scratch = nullptr;
        GLuint target_fb = 0;
        int w = 0, h = 0;
    };
    struct window_post {
        const camera* cam = nullptr;  // null: none this frame
        bool pixel_for_pixel = false;
    };
    window_post post_onto_window(const std::vector<ui_draw_list>& _overlays,
                                 const std::unordered_map<const camera*, std::vector<ui_draw_list>>& _camera_lists,
                                 int _w, int _h) const {
        const ui_draw_list& l = _overlays.front();
        const ui_batch& first = l.batches.front();
        const auto* rt = static_cast<const render_texture*>(first.tex.get());
        // A target of half floats rounds the dithered colours on their way to the window.
        if (rt->color_format() != render_texture::format::rgba8 || !(l.size.x > 0.0f) || !(l.size.y > 0.0f)) return {};
        bool same_pixels = rt->width() == _w && rt->height() == _h;
        for (uint32_t i = first.first_index; i < first.first_index + first.index_count; ++i) {
            const ui_vertex& v = l.vertices[l.indices[i]];
            if (v.tint.r != 1.0f || v.tint.g != 1.0f || v.tint.b != 1.0f) return {};
            same_pixels &= v.uv == v.position / l.size;
        }
        const camera* drawer = nullptr;
        for (const camera* c : m_cameras) {
            if (c->m_target.get() != rt) continue;
            if (drawer || !c->post_pass() || c->m_clear_mode != camera::clear_mode::solid_color) return {};
            drawer = c;
        }
        if (!drawer) return {};
        auto shows = [rt](const std::vector<ui_draw_list>& _lists, size_t _skip_first) {
            for (const ui_draw_list& dl : _lists)
                for (size_t b = &dl == &_lists.front() ? _skip_first : 0; b < dl.batches.size(); ++b)
                    if (dl.batches[b].tex.get() == rt) return true;
            return false;
        };
        if (shows(_overlays, 1)) return {};
        for (const auto& [cam, lists] : _camera_lists)
            if (shows(lists, 0)) return {};
        if (sampled_by_a_material(rt)) return {};
        return {drawer, same_pixels};
    }

    // A target whose post pass went onto the window gets it now, unless `_folded` (this frame's
    // camera whose post goes onto the window) draws that target again.
    void resolve_skipped_post(const camera* _folded) {
        skipped_post& s = m_skipped_post;
        if (!s.target) return;
        if (_folded && _folded->m_target && _folded->m_target->render_id() == s.target) return;
        auto it = m_gpu_textures.find(s.target);
        if (it != m_gpu_textures.end() && it->second.framebuffer == s.target_fb && it->second.width == s.w &&
            it->second.height == s.h)
            run_post_pass(*s.post, s.scratch->color, s.target_fb, s.w, s.h);
        s = {};
    }

    // ---- pictures of one flat black ---------------------------------------------------------
    // A canvas-only camera whose whole picture is a single black quad over transparent black (a
    // fade to or from black), and which only the window shows, is not drawn: where the window
    // shows its picture, that black is blended on directly. Drawn, the picture would hold black
    // with the quad's alpha in every pixel, and showing it would blend exactly that.
    void find_flat_pictures(const std::vector<ui_draw_list>& _overlays,
                            const std::unordered_map<const camera*, std::vector<ui_draw_list>>& _camera_lists,
                            bool _first_layer) {
        m_flat_pictures.clear();
        for (const camera* c : m_cameras) {
            float alpha = 0.0f;
            if (!c->m_target || c->m_target->destroyed() || c->post_pass() || !flat_black_camera(*c, _camera_lists, alpha))
                continue;
            const render_texture* rt = c->m_target.get();
            if (!shown_only_as_it_is(rt, _overlays, _camera_lists, _first_layer)) continue;
            const uint64_t id = rt->render_id();
            m_flat_pictures[id] = alpha;
            ++render_backend::counters().flat_pictures;
            // What the target holds is no longer this picture: it is drawn again when it stops being flat.
            m_target_memos.erase(id);
            m_target_content.erase(id);
        }
    }

    // The camera clears to transparent black and its canvases draw one black quad over all of it.
    bool flat_black_camera(const camera& _cam, const std::unordered_map<const camera*, std::vector<ui_draw_list>>& _lists,
                           float& _alpha) const {
        const color& bg = _cam.m_background;
        if (_cam.m_clear_mode != camera::clear_mode::solid_color || bg.r != 0.0f || bg.g != 0.0f || bg.b != 0.0f ||
            bg.a != 0.0f || _cam.m_target->color_format() != render_texture::format::rgba8 || draws_world(_cam))
            return false;
        for (const camera* c : m_cameras)
            if (c != &_cam && c->m_target == _cam.m_target) return false;
        auto it = _lists.find(&_cam);
        if (it == _lists.end()) return false;
        const ui_draw_list* quad_list = nullptr;
        const ui_batch* quad = nullptr;
        for (const ui_draw_list& l : it->second)
            for (const ui_batch& b : l.batches) {
                if (b.index_count == 0) continue;
                if (quad) return false;
                quad_list = &l;
                quad = &b;
            }
        if (!quad || quad->tex || quad->premultiplied || quad->index_count != 6 ||
            size_t(quad->first_index) + 6 > quad_list->indices.size())
            return false;
        const ui_draw_list& l = *quad_list;
        const ui_rect& clip = quad->clip;
        if (clip.x > 0.0f || clip.y > 0.0f || clip.x + clip.width < l.size.x || clip.y + clip.height < l.size.y) return false;
        // Two triangles (a, b, c) and (a, c, d) round the corners of a rectangle over the canvas.
        const uint32_t* ix = &l.indices[quad->first_index];
        if (ix[3] != ix[0] || ix[4] != ix[2]) return false;
        const uint32_t corners[4] = {ix[0], ix[1], ix[2], ix[5]};
        for (uint32_t k : corners)
            if (k >= l.vertices.size()) return false;
        const ui_vertex &a = l.vertices[corners[0]], &b = l.vertices[corners[1]];
        const ui_vertex &c = l.vertices[corners[2]], &d = l.vertices[corners[3]];
        const bool b_on_a_row = b.position == vec2(c.position.x, a.position.y) && d.position == vec2(a.position.x, c.position.y);
        const bool b_on_a_column = b.position == vec2(a.position.x, c.position.y) && d.position == vec2(c.position.x, a.position.y);
        if (!b_on_a_row && !b_on_a_column) return false;
        const vec2 lo = glm::min(a.position, c.position), hi = glm::max(a.position, c.position);
        if (lo.x > 0.0f || lo.y > 0.0f || hi.x < l.size.x || hi.y < l.size.y) return false;
        for (const ui_vertex* v : {&a, &b, &c, &d})
            if (v->tint.r != 0.0f || v->tint.g != 0.0f || v->tint.b != 0.0f || v->tint.a != a.tint.a) return false;
        if (!(a.tint.a >= 0.0f && a.tint.a <= 1.0f)) return false;
        _alpha = a.tint.a;
        return true;
    }

    // Only the window's canvases show the picture, each time as it is (premultiplied, at full
    // alpha) and never as the window's first layer; no other canvas and no material samples it.
    bool shown_only_as_it_is(const render_texture* _rt, const std::vector<ui_draw_list>& _overlays,
                             const std::unordered_map<const camera*, std::vector<ui_draw_list>>& _camera_lists,
                             bool _first_layer) const {
        for (const ui_draw_list& l : _overlays)
            for (size_t i = 0; i < l.batches.size(); ++i) {
                const ui_batch& b = l.batches[i];
                if (b.tex.get() != _rt) continue;
                if ((_first_layer && &l == &_overlays.front() && i == 0) || !b.premultiplied) return false;
                for (uint32_t k = b.first_index; k < b.first_index + b.index_count; ++k)
                    if (l.vertices[l.indices[k]].tint.a != 1.0f) return false;
            }
        for (const auto& [cam, lists] : _camera_lists)
            for (const ui_draw_list& l : lists)
                for (const ui_batch& b : l.batches)
                    if (b.tex.get() == _rt) return false;
        return !sampled_by_a_material(_rt);
    }

    bool sampled_by_a_material(const render_texture* _rt) const {
        static const int c_main = material::property_to_id("_MainTex");
        static const int c_water = material::property_to_id("_WaterTex");
        auto samples = [&](const material* _m) {
            return _m && (_m->get_texture(c_main).get() == _rt || _m->get_texture(c_water).get() == _rt);
        };
        for (const mesh_renderer* r : m_meshes)
            if (samples(r->m_material.get())) return true;
        for (const line_renderer* r : m_lines)
            if (samples(r->m_material.get())) return true;
        for (const particle_system* r : m_particles)
            if (samples(r->m_material.get())) return true;
        return false;
    }

    // `_post`: the picture's post pass, run as it is scaled onto the window (post_onto_window).
    // How a picture is put onto the window or into a target by a full-picture pass: the program
    // and what it is given. The GL paths and the CPU pass's probes all draw through this, so the
    // probes read what the GL would draw.
    using pass_settings = gl_texel_pass::settings;
    struct picture_draw {
        program* prog = nullptr;
        pass_settings given;
        bool dithers = false;      // the program takes the dither's steps and strength
        bool full_screen = false;  // a full-screen triangle, texels on pixels, not a layer's quad
    };

    // A camera's post pass over its whole target: the dither, or any other material copied.
    picture_draw post_pass_draw(const material& _m) {
        picture_draw d;
        d.full_screen = true;
        d.dithers = _m.shader() == "psx_dither";
        d.prog = d.dithers ? &m_dither : &m_blit;
        if (d.dithers) d.given = dither_settings_of(_m);
        return d;
    }

    // The window's first layer: its picture scaled onto the window, through the camera's dither
    // when that was folded into it (`_post`), else tinted by the layer. A post pass other than
    // the dither copies the picture's colours, all this layer shows.
    picture_draw first_layer_draw(const ui_draw_list& _l, const skipped_post* _post) {
        picture_draw d;
        d.dithers = _post && _post->post->shader() == "psx_dither";
        d.prog = d.dithers ? &m_dither_scaled : &m_first_layer;
        if (d.dithers) {
            d.given = dither_settings_of(*_post->post);
        } else {
            const ui_batch& b = _l.batches.front();
            const color t = _l.vertices[_l.indices[b.first_index]].tint;
            d.given.tint[0] = t.r;
            d.given.tint[1] = t.g;
            d.given.tint[2] = t.b;
        }
        return d;
    }

    static std::vector<vertex> first_layer_quad(const ui_draw_list& _l) {
        const ui_batch& b = _l.batches.front();
        std::vector<vertex> verts;
        for (uint32_t i = b.first_index; i < b.first_index + b.index_count; ++i) {
            const ui_vertex& v = _l.vertices[_l.indices[i]];
            verts.push_back(vertex{{v.position, 0}, {0, 0, 1}, {1, 1, 1, 1}, v.uv});
        }
        return verts;
    }

    // Draws `_src` into `_fb` (`_w` x `_h`) as `_d` says, with `_s` in place of its settings;
    // unblended, every pixel written. A quad is in canvas units (`_canvas`); `_count` counts it
    // among the frame's draws.
    void draw_picture(const picture_draw& _d, const pass_settings& _s, GLuint _src, GLuint _fb, int _w, int _h,
                      const std::vector<vertex>& _quad, vec2 _canvas, bool _count) {
        glBindFramebuffer(GL_FRAMEBUFFER, _fb);
        glViewport(0, 0, _w, _h);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        program& p = *_d.prog;
        glUseProgram(p.id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, _src);
        glUniform1i(p.loc("u_tex"), 0);
        if (_d.dithers) {
            glUniform1f(p.loc("u_levels"), _s.levels);
            glUniform1f(p.loc("u_strength"), _s.strength);
        }
        if (&p != &m_blit) glUniform4f(p.loc("u_tint"), _s.tint[0], _s.tint[1], _s.tint[2], 1.0f);
        if (_d.full_screen) {
            glBindVertexArray(m_empty_vao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        } else {
            const mat4 proj = glm::ortho(0.0f, _canvas.x, 0.0f, _canvas.y, -1.0f, 1.0f);
            glUniformMatrix4fv(p.loc("u_proj"), 1, GL_FALSE, glm::value_ptr(proj));
            stream_draw(_quad, GL_TRIANGLES, _count);
        }
        glDepthMask(GL_TRUE);
    }

    void draw_first_layer(const ui_draw_list& _l, int _w, int _h, const skipped_post* _post = nullptr) {
        // Before any binding: a target made now binds its own framebuffer.
        const GLuint tex = _post ? _post->scratch->color : texture_id(_l.batches.front().tex);
        if (_post) ++render_backend::counters().post_passes;
        const picture_draw d = first_layer_draw(_l, _post);
        draw_picture(d, d.given, tex, m_screen.fb, _w, _h, first_layer_quad(_l), _l.size, true);
    }

    // The window's first layer made on the CPU (gl_texel_pass), as draw_first_layer, or
    // run_post_pass onto the window when `_pixel_for_pixel`, would draw it. False: not made.
    bool first_layer_on_cpu(const ui_draw_list& _l, int _w, int _h, const skipped_post* _post, bool _pixel_for_pixel) {
        if (!m_texel_pass) return false;
        gl_texel_pass::pass pass;
        if (_post) {
            pass.src_tex = _post->scratch->color;
            pass.src_fb = _post->scratch->fb;
            pass.src_w = _post->scratch->w;
            pass.src_h = _post->scratch->h;
        } else {
            auto* rt = static_cast<render_texture*>(_l.batches.front().tex.get());
            // Half floats would be rounded to bytes on their way to the CPU.
            if (rt->color_format() != render_texture::format::rgba8) return false;
            const gpu_texture& g = ensure_target(*rt);
            pass.src_tex = g.handle;
            pass.src_fb = g.framebuffer;
            pass.src_w = rt->width();
            pass.src_h = rt->height();
        }
        const picture_draw d = _pixel_for_pixel && _post ? post_pass_draw(*_post->post) : first_layer_draw(_l, _post);
        pass.name = d.dithers ? "window's dither" : "window's first picture";
        pass.dithers = d.dithers;
        pass.dst_tex = m_screen.color;
        pass.dst_fb = m_screen.fb;
        pass.dst_w = _w;
        pass.dst_h = _h;
        pass.given = d.given;
        const std::vector<vertex> quad = d.full_screen ? std::vector<vertex>{} : first_layer_quad(_l);
        const int kind = d.full_screen ? 2 : d.dithers ? 1 : 0;
        pass.geometry = {float(kind), float(pass.src_w), float(pass.src_h), float(_w), float(_h), _l.size.x, _l.size.y};
        for (const vertex& v : quad) pass.geometry.insert(pass.geometry.end(), {v.pos.x, v.pos.y, v.uv.x, v.uv.y});
        auto draw = [&](GLuint _src, const pass_settings& _s, GLuint _fb, int _tw, int _th, bool _one_to_one) {
            if (!_one_to_one || d.full_screen) {
                draw_picture(d, _s, _src, _fb, _tw, _th, quad, _l.size, false);
                return;
            }
            // Texels on pixels over the whole target, through the layer's program.
            const vec2 size{float(_tw), float(_th)};
            std::vector<vertex> whole;
            for (const vec2& c : {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1)})
                whole.push_back(vertex{{c * size, 0}, {0, 0, 1}, {1, 1, 1, 1}, c});
            draw_picture(d, _s, _src, _fb, _tw, _th, whole, size, false);
        };
        if (!m_texel_pass->run(pass, draw)) return false;
        if (_post) ++render_backend::counters().post_passes;
        return true;
    }

    static pass_settings dither_settings_of(const material& _m) {
        static const int c_levels = material::property_to_id("_Levels");
        static const int c_strength = material::property_to_id("_DitherStrength");
        static const int c_color = material::property_to_id("_Color");
        const color tint = _m.get_color(c_color);
        pass_settings s;
        s.levels = _m.get_float(c_levels, 24.0f);
        s.strength = _m.get_float(c_strength, 1.0f);
        s.tint[0] = tint.r;
        s.tint[1] = tint.g;
        s.tint[2] = tint.b;
        return s;
    }

    void run_post_pass(const material& _m, GLuint _src, GLuint _dst_fb, int _w, int _h) {
        ++render_backend::counters().post_passes;
        const picture_draw d = post_pass_draw(_m);
        draw_picture(d, d.given, _src, _dst_fb, _w, _h, {}, {}, false);
    }

    void gather_lights(const camera& _cam) {
        vec3 cam_pos = _cam.get_transform().position();
        vec3 ambient{0.0f};
        std::vector<light_data> list;
        for (light* l : m_lights) {
            vec3 col = vec3(l->m_color.r, l->m_color.g, l->m_color.b) * l->m_intensity;
            if (l->m_kind == light::kind::ambient) {
                ambient += col;
                continue;
            }
            const transform& t = l->get_transform();
            light_data d;
            float kind = l->m_kind == light::kind::spot ? 0.0f : l->m_kind == light::kind::point ? 1.0f : 2.0f;
            d.pos = vec4(t.position(), kind);
            d.dir = vec4(glm::normalize(t.forward()), std::cos(glm::radians(std::clamp(l->m_spot_angle, 1.0f, 179.0f) * 0.5f)));
            d.col = vec4(col, l->m_range);
            d.dist2 = kind == 2.0f ? -1.0f : glm::dot(t.position() - cam_pos, t.position() - cam_pos);
            list.push_back(d);
        }
        // The nearest eight (directional lights first).
        std::sort(list.begin(), list.end(), [](const light_data& a, const light_data& b) { return a.dist2 < b.dist2; });
        if (list.size() > 8) list.resize(8);
        for (size_t i = 0; i < 8; ++i) {
            m_pass.light_pos[i] = i < list.size() ? list[i].pos : vec4(0.0f);
            m_pass.light_dir[i] = i < list.size() ? list[i].dir : vec4(0.0f);
            m_pass.light_col[i] = i < list.size() ? list[i].col : vec4(0.0f);
        }
        m_pass.light_count = int(list.size());
        m_pass.ambient = ambient;
    }

    // The world program for a shader's fragment mode and lighting, built on first use, in use
    // and given this pass's camera, time and lights.
    program& use_world(const shader_traits& _t) {
        const int mode = std::clamp(_t.mode, 0, c_depth_only);
        world_program& w = m_worlds[mode][_t.lit ? 1 : 0];
        if (!w.id) {
            const std::string head = "#version 330 core\n#define MODE " + std::to_string(mode) + "\n#define LIT " +
                                     (_t.lit ? "1" : "0") + "\n";
            w.id = link((head + gl_shaders::c_world_vs).c_str(), (head + gl_shaders::c_world_fs).c_str(), "world");
        }
        if (m_current_world != &w) {
            glUseProgram(w.id);
            m_current_world = &w;
        }
        if (w.pass != m_pass.serial) {
            w.pass = m_pass.serial;
            glUniformMatrix4fv(w.loc("u_view"), 1, GL_FALSE, glm::value_ptr(m_pass.view));
            glUniformMatrix4fv(w.loc("u_proj"), 1, GL_FALSE, glm::value_ptr(m_pass.proj));
            glUniform3f(w.loc("u_cam_pos"), m_pass.cam_pos.x, m_pass.cam_pos.y, m_pass.cam_pos.z);
            glUniform1f(w.loc("u_time"), m_pass.time);
            glUniform2f(w.loc("u_fog"), m_pass.fog.x, m_pass.fog.y);
            glUniform3f(w.loc("u_ambient"), m_pass.ambient.x, m_pass.ambient.y, m_pass.ambient.z);
            w.lights_set = false;
        }
        return w;
    }

    // The pass's lights that can light something in a world box (centre, half extent), as bits
    // in their order: beyond its range a spot or point light adds exactly nothing (its
    // attenuation is zero), so a vertex need not work it out. A little margin keeps a vertex on
    // the box's face, placed by the GPU's own rounding, from being left unlit.
    uint32_t lights_reaching(const vec3& _c, const vec3& _e) const {
        uint32_t mask = 0;
        for (int i = 0; i < m_pass.light_count; ++i) {
            const vec4& p = m_pass.light_pos[i];
            if (p.w > 1.5f) {  // directional
                mask |= 1u << i;
                continue;
            }
            const float range = std::max(m_pass.light_col[i].w, 0.0001f);
            const vec3 d = glm::max(glm::abs(vec3(p) - _c) - _e, vec3(0.0f));
            if (glm::length(d) < range * 1.001f + 0.001f) mask |= 1u << i;
        }
        return mask;
    }
    uint32_t all_lights() const { return m_pass.light_count >= 32 ? ~0u : (1u << m_pass.light_count) - 1u; }

    // Gives the program in use the pass's lights picked by `_mask`, in the pass's order.
    void use_lights(uint32_t _mask) {
        world_program& w = *m_current_world;
        if (w.lights_set && w.light_mask == _mask) return;
        vec4 pos[8], dir[8], col[8];
        int n = 0;
        for (int i = 0; i < m_pass.light_count; ++i) {
            if (!(_mask & (1u << i))) continue;
            pos[n] = m_pass.light_pos[i];
            dir[n] = m_pass.light_dir[i];
            col[n] = m_pass.light_col[i];
            ++n;
        }
        for (int i = n; i < 8; ++i) pos[i] = dir[i] = col[i] = vec4(0.0f);
        glUniform1i(w.loc("u_light_count"), GLint(n));
        glUniform4fv(w.loc("u_light_pos"), 8, glm::value_ptr(pos[0]));
        glUniform4fv(w.loc("u_light_dir"), 8, glm::value_ptr(dir[0]));
        glUniform4fv(w.loc("u_light_col"), 8, glm::value_ptr(col[0]));
        w.lights_set = true;
        w.light_mask = _mask;
    }

    void set_blend(blend _b) {
        if (_b == blend::opaque) {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            return;
        }
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        if (_b == blend::additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    // Material uniforms and textures for one draw.
    shader_traits bind_material(const material* _m, int _tw, int _th) {
        static const int c_color = material::property_to_id("_Color");
        static const int c_main = material::property_to_id("_MainTex");
        static const int c_water = material::property_to_id("_WaterTex");
        static const material s_default;
        // Within one camera's pass nothing changes a material: the next draw with the same one
        // needs only its blending again.
        if (m_material_bound && _m == m_bound_material && _tw == m_bound_size.x && _th == m_bound_size.y) {
            set_blend(m_bound_traits.blending);
            return m_bound_traits;
        }
        const material& m = _m ? *_m : s_default;
        shader_traits tr = traits_of(m.shader());
        program& p = use_world(tr);
        color c = m.get_color(c_color);
        glUniform4f(p.loc("u_color"), c.r, c.g, c.b, c.a);
        vec2 s = m.get_texture_scale(c_main), o = m.get_texture_offset(c_main);
        glUniform4f(p.loc("u_main_st"), s.x, s.y, o.x, o.y);
        vec2 ws = m.get_texture_scale(c_water), wo = m.get_texture_offset(c_water);
        glUniform4f(p.loc("u_water_st"), ws.x, ws.y, wo.x, wo.y);
        glUniform2f(p.loc("u_snap_res"), tr.snap ? float(_tw) : 0.0f, tr.snap ? float(_th) : 0.0f);
        glActiveTexture(GL_TEXTURE0);
        auto main_tex = m.get_texture(c_main);
        // Particles without a picture are small round blobs rather than squares.
        if (!main_tex && tr.mode == 3) main_tex = m_particle_disc;
        glBindTexture(GL_TEXTURE_2D, texture_id(main_tex));
        glUniform1i(p.loc("u_main_tex"), 0);
        glActiveTexture(GL_TEXTURE1);
        auto water = m.get_texture(c_water);
        glBindTexture(GL_TEXTURE_2D, texture_id(water ? water : std::shared_ptr<texture>(m_water)));
        glUniform1i(p.loc("u_water_tex"), 1);
        glActiveTexture(GL_TEXTURE0);
        set_blend(tr.blending);
        m_bound_material = _m;
        m_material_bound = true;
        m_bound_size = {_tw, _th};
        m_bound_traits = tr;
        return tr;
    }

    // The depth-only program for a draw of `_m`'s surface, colour writes off: its vertices are
    // placed by the same shader code as in the material's own program (and snapped as the
    // material asks). end_depth_only() turns colour back on.
    void bind_depth_only(const material* _m, int _tw, int _th) {
        static const material s_default;
        const shader_traits tr = traits_of((_m ? *_m : s_default).shader());
        program& p = use_world({c_depth_only, true, tr.snap, blend::opaque});
        glUniform2f(p.loc("u_snap_res"), tr.snap ? float(_tw) : 0.0f, tr.snap ? float(_th) : 0.0f);
        set_blend(blend::opaque);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        m_material_bound = false;  // the program in use is not the material's
    }
    void end_depth_only() { glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE); }

    void set_model(const mat4& _model) {
        program& p = *m_current_world;
        glUniformMatrix4fv(p.loc("u_model"), 1, GL_FALSE, glm::value_ptr(_model));
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(_model)));
        glUniformMatrix3fv(p.loc("u_normal_mat"), 1, GL_FALSE, glm::value_ptr(nm));
    }

    // `_count`: among the frame's draws (the CPU pass's probes are not).
    void stream_draw(const std::vector<vertex>& _v, GLenum _prim, bool _count = true) {
        if (_v.empty()) return;
        glBindVertexArray(m_stream_vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_stream_vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_v.size() * sizeof(vertex)), _v.data(), GL_STREAM_DRAW);
        glDrawArrays(_prim, 0, GLsizei(_v.size()));
        if (_count) count_draw(_prim == GL_TRIANGLE_STRIP ? int64_t(_v.size()) - 2 : int64_t(_v.size() / 3));
    }

    // The index ranges of a mesh that may show from where the camera is: a tube's stretches that
    // its openings leave in view, and whatever follows its stretches; all of it for other meshes.
    // `_seen`: what the camera sees of it, null when it is not a tube the camera is inside.
    static std::vector<std::pair<uint32_t, uint32_t>> tube_index_ranges(const mesh& _m, const gpu_mesh& _g,
                                                                        const tube_sections* _seen) {
        constexpr uint32_t c_rest = std::numeric_limits<uint32_t>::max();
        const tube_layout& t = _m.tube;
        if (!_seen || _seen->all || !_g.every_triangle) return {{0u, c_rest}};
        const uint32_t per_stretch = 6 * t.ring_vertices;
        const uint64_t stretches_end = uint64_t(t.rings - 1) * per_stretch;
        if (stretches_end > _g.index_count) return {{0u, c_rest}};
        const tube_sections& v = *_seen;
        if (v.first > v.last) return {{uint32_t(stretches_end), c_rest}};
        return {{v.first * per_stretch, (v.last + 1) * per_stretch}, {uint32_t(stretches_end), c_rest}};
    }

    void draw_world(camera& _cam, int _tw, int _th) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        mat4 view = _cam.view_matrix();
        mat4 proj = _cam.projection_matrix();
        vec3 cam_pos = _cam.get_transform().position();
        vec3 cam_fwd = _cam.get_transform().forward();
        // What every world program of this pass is given, once it is first used in it.
        ++m_pass.serial;
        m_pass.view = view;
        m_pass.proj = proj;
        m_pass.cam_pos = cam_pos;
        m_pass.time = clock::time();
        // Darkness beyond the light: lit surfaces fade to black towards the far reach.
        float fog_end = std::min(_cam.m_far_clip, std::max(_cam.m_darkness_end, 0.01f));
        m_pass.fog = vec2(std::min(_cam.m_darkness_start, fog_end), fog_end);
        gather_lights(_cam);
        m_current_world = nullptr;
        m_material_bound = false;
        auto visible = [&](const renderer& r) {
            return r.m_visible && (_cam.m_culling_mask & (1 << (r.object().layer() & 31)));
        };
        // What the camera sees: meshes outside its frustum are not drawn (the frustum's sides
        // are widened by two pixels, more than vertex snapping moves a corner).
        const mat4 view_proj = proj * view;
        auto row = [&](int i) { return vec4(view_proj[0][i], view_proj[1][i], view_proj[2][i], view_proj[3][i]); };
        const float kx = 1.0f + 4.0f / float(std::max(_tw, 1)), ky = 1.0f + 4.0f / float(std::max(_th, 1));
        const vec4 planes[6] = {row(3) * kx + row(0), row(3) * kx - row(0), row(3) * ky + row(1),
                                row(3) * ky - row(1), row(3) + row(2),      row(3) - row(2)};
        struct placed {
            mesh_renderer* r;
            shader_traits tr;
            vec3 centre, extent;  // world box
        };
        // A local box in world space (centre and half extent) and whether it is in view.
        auto world_box = [](const mat4& _model, const bounds& _b, vec3& _c, vec3& _e) {
            _c = vec3(_model * vec4(_b.center(), 1.0f));
            const vec3 h = _b.size() * 0.5f;
            _e = glm::abs(vec3(_model[0])) * h.x + glm::abs(vec3(_model[1])) * h.y + glm::abs(vec3(_model[2])) * h.z;
        };
        auto in_view = [&](const vec3& _c, const vec3& _e) {
            for (const vec4& pl : planes)
                if (glm::dot(vec3(pl), _c) + pl.w + glm::dot(glm::abs(vec3(pl)), _e) < 0.0f) return false;
            return true;
        };
        const vec2 px(4.0f / float(std::max(_tw, 1)), 4.0f / float(std::max(_th, 1)));  // two pixels
        // The tubes the camera is inside (the colon) and what of them it sees: what lies wholly in
        // a tube's stretches out of sight (or outside its wall) is hidden.
        std::vector<std::pair<const mesh_renderer*, tube_view>> tubes;
        for (mesh_renderer* r : m_meshes) {
            if (!visible(*r) || !r->m_mesh || r->m_mesh->tube.rings < 2) continue;
            r->m_mesh->bring_up_to_date();
            tube_view v(*r->m_mesh, r->get_transform().local_to_world(), view_proj, cam_pos, px);
            if (!v.sections().all) tubes.emplace_back(r, std::move(v));
        }
        auto hidden_in_a_tube = [&](const mesh_renderer* _r, const vec3& _c, const vec3& _e) {
            for (const auto& [t, v] : tubes)
                if (t != _r && !v.may_show(_c, _e)) return true;
            return false;
        };
        std::vector<placed> seen;
        for (mesh_renderer* r : m_meshes) {
            if (!visible(*r) || !r->m_mesh || r->m_mesh->positions.empty()) continue;
            const material* m = r->m_material.get();
            const shader_traits tr = traits_of(m ? m->shader() : "psx_lit");
            const gpu_mesh& g = upload_mesh(r->m_mesh);
            vec3 c, e;
            world_box(r->get_transform().local_to_world(), g.local, c, e);
            if (in_view(c, e) && !hidden_in_a_tube(r, c, e)) seen.push_back({r, tr, c, e});
        }
        // Lit surfaces are black from the darkness's far end on. Over a black background such a
        // mesh looks the same drawn or not, unless something not darkened lies behind it: it is
        // left out when its nearest point is beyond the darkness and beyond everything else.
        auto darkened = [](const shader_traits& _t) { return _t.lit && _t.mode <= 2; };
        const color bg = _cam.m_background;
        const bool black_behind = _cam.m_clear_mode == camera::clear_mode::solid_color && bg.r == 0.0f &&
                                  bg.g == 0.0f && bg.b == 0.0f && bg.a == 1.0f;
        auto near_of = [&](const vec3& _c, const vec3& _e) {
            const vec3 d = glm::max(glm::abs(cam_pos - _c) - _e, vec3(0.0f));
            return glm::length(d);
        };
        auto near_distance = [&](const placed& _p) { return near_of(_p.centre, _p.extent); };
        // What is not darkened (unlit, blended, lines, particles): its far reach and where it
        // lies on the target. A darkened box beyond the darkness hides none of it when each such
        // thing is nearer than the box or elsewhere on the target.
        struct shown_other {
            float far;
            vec4 rect;  // normalized device x, y from (min) and to (max)
        };
        auto screen_rect = [&](const vec3& _c, const vec3& _e) {
            vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
            for (int i = 0; i < 8; ++i) {
                const vec3 corner = _c + _e * vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
                const vec4 q = view_proj * vec4(corner, 1.0f);
                // A box reaching behind the camera may cover any part of the target.
                if (q.w <= 1e-4f) return vec4(-2.0f, -2.0f, 2.0f, 2.0f);
                lo = glm::min(lo, vec2(q) / q.w);
                hi = glm::max(hi, vec2(q) / q.w);
            }
            return vec4(lo - px, hi + px);
        };
        std::vector<shown_other> others;
        auto add_other = [&](const vec3& _c, const vec3& _e) {
            others.push_back({glm::length(glm::abs(cam_pos - _c) + _e), screen_rect(_c, _e)});
        };
        if (black_behind) {
            for (const placed& pm : seen)
                if (!darkened(pm.tr)) add_other(pm.centre, pm.extent);
            for (line_renderer* l : m_lines) {
                if (!visible(*l)) continue;
                const vec3 a = l->world_position(0), b = l->world_position(1);
                const float w = std::max(l->m_start_width, l->m_end_width) * l->m_width_multiplier;
                add_other((a + b) * 0.5f, glm::abs(b - a) * 0.5f + vec3(std::max(w, 0.0f)));
            }
            for (particle_system* ps : m_particles) {
                if (!visible(*ps) || ps->particles().empty()) continue;
                const mat4 pm = ps->m_world_space ? mat4(1.0f) : ps->get_transform().local_to_world();
                vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
                for (const auto& pt : ps->particles()) {
                    const vec3 at = vec3(pm * vec4(pt.position, 1.0f));
                    lo = glm::min(lo, at - vec3(pt.size));
                    hi = glm::max(hi, at + vec3(pt.size));
                }
                add_other((lo + hi) * 0.5f, (hi - lo) * 0.5f);
            }
        }
        // True when a darkened box (centre, half extent) would be drawn black and hide nothing.
        auto lost_in_dark = [&](const vec3& _c, const vec3& _e) {
            const float near = near_of(_c, _e);
            if (!(near > fog_end)) return false;
            bool rect_made = false;
            vec4 r;
            for (const shown_other& o : others) {
                if (o.far < near) continue;
                if (!rect_made) {
                    r = screen_rect(_c, _e);
                    rect_made = true;
                }
                if (r.x <= o.rect.z && o.rect.x <= r.z && r.y <= o.rect.w && o.rect.y <= r.w) return false;
            }
            return true;
        };
        // An opaque lit surface wholly beyond the darkness that is drawn all the same, because
        // something not darkened lies behind it, is drawn black onto black: only its depth counts.
        auto depth_only = [&](const shader_traits& _t, const vec3& _c, const vec3& _e) {
            return black_behind && darkened(_t) && _t.blending == blend::opaque && _t.mode <= 1 &&
                   near_of(_c, _e) > fog_end;
        };
        // Opaque meshes nearest first: what lies behind them fails the depth test before it is
        // shaded (llvmpipe tests depth ahead of a shader that never discards).
        std::vector<std::pair<float, const placed*>> order;
        order.reserve(seen.size());
        for (const placed& pm : seen) {
            const float near = near_distance(pm);
            if (black_behind && darkened(pm.tr) && lost_in_dark(pm.centre, pm.extent)) continue;
            order.emplace_back(pm.tr.blending == blend::opaque ? near : 0.0f, &pm);
        }
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<blended_item> blended;
        for (const auto& [near, placed_mesh] : order) {
            const placed& pm = *placed_mesh;
            mesh_renderer* r = pm.r;
            const shader_traits tr = pm.tr;
            // The runs of a cut mesh that can show, neighbours lit by the same lights (or drawn
            // for their depth alone) joined into one draw; a whole mesh is one run.
            struct lit_run {
                mesh_cluster range;
                uint32_t lights;
                bool depth_only;
            };
            std::vector<lit_run> runs;
            const gpu_mesh& gm = upload_mesh(r->m_mesh);
            if (gm.clusters.empty()) {
                const bool dark = depth_only(tr, pm.centre, pm.extent);
                runs.push_back({{0, uint32_t(gm.index_count), 0, uint32_t(r->m_mesh->positions.size() - 1), gm.local},
                                dark ? 0u : lights_reaching(pm.centre, pm.extent), dark});
            } else {
                const mat4& model = r->get_transform().local_to_world();
                const bool may_darken = black_behind && darkened(tr);
                const tube_sections* sections = nullptr;
                for (const auto& [t, v] : tubes)
                    if (t == r) sections = &v.sections();
                const auto shown = tube_index_ranges(*r->m_mesh, gm, sections);
                for (const mesh_cluster& cl : gm.clusters) {
                    vec3 c, e;
                    world_box(model, cl.local, c, e);
                    if (!in_view(c, e)) continue;
                    if (may_darken && lost_in_dark(c, e)) continue;
                    const bool dark = depth_only(tr, c, e);
                    const uint32_t lights = dark ? 0u : lights_reaching(c, e);
                    for (const auto& [from, to] : shown) {
                        const uint32_t first = std::max(cl.first_index, from);
                        const uint32_t end = std::min(cl.first_index + cl.index_count, to);
                        if (first >= end) continue;
                        if (!runs.empty() && runs.back().lights == lights && runs.back().depth_only == dark &&
                            runs.back().range.first_index + runs.back().range.index_count == first) {
                            mesh_cluster& last = runs.back().range;
                            last.index_count = end - last.first_index;
                            last.min_vertex = std::min(last.min_vertex, cl.min_vertex);
                            last.max_vertex = std::max(last.max_vertex, cl.max_vertex);
                        } else {
                            mesh_cluster piece = cl;
                            piece.first_index = first;
                            piece.index_count = end - first;
                            runs.push_back({piece, lights, dark});
                        }
                    }
                }
                if (runs.empty()) continue;
            }
            auto draw = [this, r, _tw, _th, tr, runs = std::move(runs)] {
                const gpu_mesh& g = upload_mesh(r->m_mesh);
                const mat4& model = r->get_transform().local_to_world();
                if (tr.mode == 2) {
                    glEnable(GL_POLYGON_OFFSET_FILL);
                    glPolygonOffset(-1.0f, -4.0f);
                }
                glBindVertexArray(g.vao);
                int bound = -1;  // what the program in use draws: 0 the material, 1 depth alone
                for (const lit_run& run : runs) {
                    if (int(run.depth_only) != bound) {
                        if (run.depth_only) {
                            bind_depth_only(r->m_material.get(), _tw, _th);
                        } else {
                            if (bound == 1) end_depth_only();
                            bind_material(r->m_material.get(), _tw, _th);
                        }
                        set_model(model);
                        bound = int(run.depth_only);
                    }
                    if (!run.depth_only) use_lights(run.lights);
                    const mesh_cluster& cl = run.range;
                    const void* at = reinterpret_cast<const void*>(uintptr_t(cl.first_index) * sizeof(uint32_t));
                    glDrawRangeElements(GL_TRIANGLES, cl.min_vertex, cl.max_vertex, GLsizei(cl.index_count), GL_UNSIGNED_INT, at);
                    count_draw(int64_t(cl.index_count / 3));
                }
                if (bound == 1) end_depth_only();
                glDisable(GL_POLYGON_OFFSET_FILL);
            };
            if (tr.blending == blend::opaque) draw();
            else blended.push_back({glm::dot(r->get_transform().position() - cam_pos, cam_fwd), draw});
        }
        for (line_renderer* l : m_lines) {
            if (!visible(*l)) continue;
            float w0 = l->m_start_width * l->m_width_multiplier, w1 = l->m_end_width * l->m_width_multiplier;
            if (w0 <= 0.0f && w1 <= 0.0f) continue;
            vec3 a = l->world_position(0), b = l->world_position(1);
            auto draw = [this, l, a, b, w0, w1, cam_pos, _tw, _th] {
                bind_material(l->m_material.get(), _tw, _th);
                use_lights(all_lights());
                set_model(mat4(1.0f));
                vec3 d = b - a;
                vec3 mid = (a + b) * 0.5f;
                vec3 side = glm::cross(d, cam_pos - mid);
                side = glm::length(side) > 1e-8f ? glm::normalize(side) : vec3(1, 0, 0);
                vec3 n = glm::normalize(cam_pos - mid);
                auto c0 = l->m_start_color, c1 = l->m_end_color;
                vec4 k0(c0.r, c0.g, c0.b, c0.a), k1(c1.r, c1.g, c1.b, c1.a);
                std::vector<vertex> v = {
                    {a - side * w0 * 0.5f, n, k0, {0, 0}}, {a + side * w0 * 0.5f, n, k0, {0, 1}},
                    {b - side * w1 * 0.5f, n, k1, {1, 0}}, {b + side * w1 * 0.5f, n, k1, {1, 1}}};
                stream_draw(v, GL_TRIANGLE_STRIP);
            };
            const material* m = l->m_material.get();
            if (traits_of(m ? m->shader() : "psx_lit").blending == blend::opaque) draw();
            else blended.push_back({glm::dot(mid_point(a, b) - cam_pos, cam_fwd), draw});
        }
        // Camera-facing quads: the camera's right and up in world space.
        vec3 right = _cam.get_transform().right(), up = _cam.get_transform().up();
        for (particle_system* ps : m_particles) {
            if (!visible(*ps) || ps->particles().empty()) continue;
            auto draw = [this, ps, right, up, _tw, _th] {
                bind_material(ps->m_material.get(), _tw, _th);
                use_lights(all_lights());
                mat4 model = ps->m_world_space ? mat4(1.0f) : ps->get_transform().local_to_world();
                set_model(mat4(1.0f));
                std::vector<vertex> v;
                v.reserve(ps->particles().size() * 6);
                const color e = ps->m_end_color;
                for (const auto& pt : ps->particles()) {
                    float t = std::clamp(pt.age / pt.lifetime, 0.0f, 1.0f);
                    color c = pt.start_color;
                    vec4 k(c.r * math::lerp(1.0f, e.r, t), c.g * math::lerp(1.0f, e.g, t),
                           c.b * math::lerp(1.0f, e.b, t), c.a * math::lerp(1.0f, e.a, t));
                    vec3 pos = vec3(model * vec4(pt.position, 1.0f));
                    float h = pt.size * 0.5f;
                    vec3 r = right * h, u = up * h;
                    vec3 n = glm::cross(right, up);
                    vertex q[4] = {{pos - r - u, n, k, {0, 0}}, {pos + r - u, n, k, {1, 0}},
                                   {pos + r + u, n, k, {1, 1}}, {pos - r + u, n, k, {0, 1}}};
                    v.insert(v.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
                }
                stream_draw(v, GL_TRIANGLES);
            };
            const material* m = ps->m_material.get();
            if (traits_of(m ? m->shader() : "particles_alpha").blending == blend::opaque) draw();
            else blended.push_back({glm::dot(ps->get_transform().position() - cam_pos, cam_fwd), draw});
        }
        std::stable_sort(blended.begin(), blended.end(), [](const blended_item& a, const blended_item& b) { return a.depth > b.depth; });
        for (auto& b : blended) b.draw();
        set_blend(blend::opaque);
    }

    static vec3 mid_point(vec3 a, vec3 b) { return (a + b) * 0.5f; }
    static void count_draw(int64_t _triangles) {
        auto& c = render_backend::counters();
        ++c.draw_calls;
        c.triangles += _triangles;
    }

    // ---- canvases -------------------------------------------------------------------------
    // The UI builds each canvas's draw list (ui::build_draw_list); here it is only submitted.
    void draw_canvas(const ui_draw_list& list, GLuint _fb, int _w, int _h, size_t _first_batch = 0) {
        if (_first_batch >= list.batches.size()) return;
        glBindFramebuffer(GL_FRAMEBUFFER, _fb);
        glViewport(0, 0, _w, _h);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glEnable(GL_SCISSOR_TEST);
        program& p = m_ui;
        glUseProgram(p.id);
        mat4 proj = glm::ortho(0.0f, list.size.x, 0.0f, list.size.y, -1.0f, 1.0f);
        glUniformMatrix4fv(p.loc("u_proj"), 1, GL_FALSE, glm::value_ptr(proj));
        glUniform1i(p.loc("u_tex"), 0);
        const vec2 px_per_unit = list.size.x > 0 && list.size.y > 0
                                     ? vec2(float(_w) / list.size.x, float(_h) / list.size.y) : vec2(1.0f);
        std::vector<vertex> verts;
        for (size_t bi = _first_batch; bi < list.batches.size(); ++bi) {
            const ui_batch& b = list.batches[bi];
            if (b.index_count == 0) continue;
            ui_rect clip;
            if (!useful_clip(list, b, clip)) continue;
            verts.clear();
            verts.reserve(b.index_count);
            const vec3 n(0, 0, 1);
            // A flat picture (find_flat_pictures) is its black, at full alpha here.
            const auto* rt = dynamic_cast<const render_texture*>(b.tex.get());
            auto flat = rt ? m_flat_pictures.find(rt->render_id()) : m_flat_pictures.end();
            const bool is_flat = flat != m_flat_pictures.end();
            for (uint32_t i = b.first_index; i < b.first_index + b.index_count; ++i) {
                const ui_vertex& v = list.vertices[list.indices[i]];
                const vec4 tint = is_flat ? vec4(0.0f, 0.0f, 0.0f, flat->second) : vec4(v.tint.r, v.tint.g, v.tint.b, v.tint.a);
                verts.push_back(vertex{{v.position, 0}, n, tint, v.uv});
            }
            glScissor(GLint(std::floor(clip.x * px_per_unit.x)), GLint(std::floor(clip.y * px_per_unit.y)),
                      GLsizei(std::ceil(clip.width * px_per_unit.x)), GLsizei(std::ceil(clip.height * px_per_unit.y)));
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, b.tex && !is_flat ? texture_id(b.tex) : texture_id(m_white));
            if (b.premultiplied) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            stream_draw(verts, GL_TRIANGLES);
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }

    // ---- screenshots ----------------------------------------------------------------------
    void write_screenshot(const std::string& _path, int _w, int _h) {
        std::vector<uint8_t> px(size_t(_w) * size_t(_h) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_screen.fb);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, _w, _h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // The picture is opaque whatever the blending left in the alpha channel.
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
        std::error_code ec;
        auto parent = std::filesystem::path(_path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        // GL rows run bottom-up; PNG rows top-down.
        stbi_flip_vertically_on_write(1);
        int ok = stbi_write_png(_path.c_str(), _w, _h, 4, px.data(), _w * 4);
        stbi_flip_vertically_on_write(0);
        if (ok) {
            render_backend::screenshot_written();
            log("render: screenshot written to " + _path);
        } else {
            log_error("render: cannot write the screenshot " + _path);
        }
    }

    uint32_t m_generation = 0;
    program m_ui, m_blit, m_dither, m_dither_scaled;
    // The world programs by fragment mode and lit (1) or not (0); the one in use in this pass.
    struct world_program : program {
        uint64_t pass = 0;  // the pass whose uniforms it holds
        bool lights_set = false;  // in this pass: the lights of light_mask
        uint32_t light_mask = 0;
    };
    world_program m_worlds[c_depth_only + 1][2];
    world_program* m_current_world = nullptr;
    // The camera pass being drawn: what every world program is given.
    struct pass_uniforms {
        uint64_t serial = 0;
        mat4 view{1.0f}, proj{1.0f};
        vec3 cam_pos{0.0f};
        float time = 0.0f;
        vec2 fog{0.0f};
        int light_count = 0;
        vec4 light_pos[8], light_dir[8], light_col[8];
        vec3 ambient{0.0f};
    } m_pass;
    GLuint m_empty_vao = 0, m_stream_vao = 0, m_stream_vbo = 0;
    fbo m_screen;
    std::map<const camera*, fbo> m_scratch;
    std::shared_ptr<texture2d> m_white, m_water, m_particle_disc;
    std::vector<camera*> m_cameras;
    std::vector<canvas*> m_canvases;
    std::vector<mesh_renderer*> m_meshes;
    std::vector<line_renderer*> m_lines;
    std::vector<particle_system*> m_particles;
    std::vector<light*> m_lights;
    std::vector<vertex> m_vertices;
    std::unordered_map<uint64_t, gpu_texture> m_gpu_textures;
    std::unordered_map<const mesh*, gpu_mesh> m_gpu_meshes;
    // By target render id: what canvas-only cameras last drew there.
    std::unordered_map<uint64_t, target_memo> m_target_memos;
    std::unordered_map<uint64_t, ui_rect> m_target_content;
    program m_first_layer;
    // The window's first layer made on the CPU; null where the GL makes it.
    std::unique_ptr<gl_texel_pass> m_texel_pass;
    // The camera's post pass that went onto the window rather than into its target.
    skipped_post m_skipped_post;
    // This frame's flat pictures (find_flat_pictures): target render id, the alpha of its black.
    std::unordered_map<uint64_t, float> m_flat_pictures;
    // The material whose uniforms and textures are bound in the current camera pass (null: the
    // default one), when m_material_bound.
    const material* m_bound_material = nullptr;
    bool m_material_bound = false;
    glm::ivec2 m_bound_size{0};
    shader_traits m_bound_traits;
};

}  // namespace

namespace render {

std::unique_ptr<system> create_gl_renderer(window_pass _window_pass) {
    if (!window::has_gl_context()) {
        log_error("render: no OpenGL context (create the platform in windowed or offscreen mode first)");
        return nullptr;
    }
    int major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < 33) {
        log_error("render: no OpenGL 3.3 context (got " + std::to_string(major) + "." + std::to_string(minor) +
                  "); install the Mesa drivers (libgl1-mesa-dri) or update the graphics driver");
        return nullptr;
    }
    return std::make_unique<gl_renderer>(_window_pass);
}

}  // namespace render

}  // namespace engine
