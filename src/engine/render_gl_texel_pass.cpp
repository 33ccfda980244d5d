// The window's last pass made on the CPU for the GL renderer (render_gl_texel_pass.h).
#include "engine/render_gl_texel_pass.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#ifdef __linux__
#include <sched.h>
#endif

#include "engine/log.h"

namespace engine {

namespace {

// What the probes give the pass: the identity (a shader that passes colours through, its
// texel placed where the pass places it), and a dither that tells the 16 places apart: with 255
// steps and a strength of 16, value v comes out near v + place - 7.
gl_texel_pass::settings identity_settings() { return {}; }
gl_texel_pass::settings pattern_settings() {
    gl_texel_pass::settings s;
    // The shader's offset is ((m + 0.5) / 16 - 0.5) * 16 = m - 7.5 steps, so with its rounding
    // value 100 comes out near 93 at place 0 and 108 at place 15. Results are clamped to 0..255,
    // so a value close to either end cannot tell the places apart.
    s.strength = 16.0f;
    return s;
}

}  // namespace

// Needs a current GL context; without a renderer string the answer is false, and the pass stays
// with the GL.
bool gl_texel_pass::gl_draws_on_cpu() {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!r) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (std::strstr(r, soft)) return true;
    return false;
}

bool gl_texel_pass::pays_here() {
    if (!gl_draws_on_cpu()) return false;
    int cores = int(std::thread::hardware_concurrency());
#ifdef __linux__
    cpu_set_t allowed;
    // The affinity mask can be narrower than the machine, as under taskset, and the rasteriser's
    // threads share those cores, so the mask's count replaces the hardware's when it can be read.
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = CPU_COUNT(&allowed);
#endif
    return texel_pass::software_gl_threads(std::getenv("LP_NUM_THREADS"), cores) <= texel_pass::c_most_gl_threads;
}

// The names stay 0 until a probe makes the objects, so a pass that was never probed makes no GL
// calls here. Otherwise the context that made them must still be current.
gl_texel_pass::~gl_texel_pass() {
    if (m_probe_tex) glDeleteTextures(1, &m_probe_tex);
    if (m_value_fb) glDeleteFramebuffers(1, &m_value_fb);
    if (m_value_tex) glDeleteTextures(1, &m_value_tex);
}

bool gl_texel_pass::run(const pass& _p, const draw_fn& _draw) {
    auto give_up = [&](const std::string& _why) {
        // The refusal lasts until the geometry changes: later frames return false at once instead
        // of repeating probes that failed.
        m_usable = false;
        log_once("render: the " + _p.name + " is drawn by the GL: " + _why);
        return false;
    };
    // The tables keep the sizes and the texel map found by the probe, so the geometry vector must
    // change whenever a picture's size does. An empty vector equals the initial one and starts no
    // probe, leaving the pass refused.
    if (_p.geometry != m_geometry) {
        m_geometry = _p.geometry;
        m_have_table = false;
        m_pattern_checked = false;
        std::string why;
        m_usable = probe_geometry(_p, _draw, why);
        if (!m_usable) return give_up(why);
    }
    if (!m_usable) return false;
    // New settings, such as a fading tint, cost one small probe of the colours; the texel map does
    // not depend on them and is kept.
    if (!m_have_table || !(m_settings == _p.given)) {
        m_have_table = probe_table(_p, _draw, _p.given, m_tables);
        m_settings = _p.given;
        if (!m_have_table) return give_up("its colours are not opaque");
    }
    if (texel_pass::uses_pattern(m_tables) && !m_pattern_checked) {
        if (!_p.dithers || !probe_pattern(_p, _draw)) return give_up("its pattern is not that of the texels shown");
        m_pattern_checked = true;
    }
    read_into(_p.src_fb, _p.src_w, _p.src_h, m_src);
    m_dst.resize(size_t(_p.dst_w) * size_t(_p.dst_h) * 4);
    // With a texel for each pixel, the shaded rows are already the window's rows and go straight
    // into the upload buffer.
    if (m_tables.pixel_for_pixel) {
        uint32_t* window = reinterpret_cast<uint32_t*>(m_dst.data());
        m_split.run(_p.src_h, [&](int _row0, int _row1) {
            texel_pass::shade_rows(m_tables, m_src.data(), window, _row0, _row1);
        });
    } else {
        // When scaling, texels are shaded first and then spread over the window: 320x240 shown at
        // 1280x960 shades 76,800 texels instead of 1,228,800 pixels. The second split may read any
        // shaded row, so it has to start after the first has finished.
        m_shaded.resize(size_t(_p.src_w) * size_t(_p.src_h));
        m_split.run(_p.src_h, [this](int _row0, int _row1) {
            texel_pass::shade_rows(m_tables, m_src.data(), m_shaded.data(), _row0, _row1);
        });
        m_split.run(_p.dst_h, [this](int _y0, int _y1) {
            texel_pass::spread_rows(m_tables, m_shaded.data(), m_dst.data(), _y0, _y1);
        });
    }
    glBindTexture(GL_TEXTURE_2D, _p.dst_tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Replaces the whole window picture, including whatever the probes drew there. The texture
    // must already have storage of at least this size.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _p.dst_w, _p.dst_h, GL_RGBA, GL_UNSIGNED_BYTE, m_dst.data());
    return true;
}

bool gl_texel_pass::probe_geometry(const pass& _p, const draw_fn& _draw, std::string& _why) {
    // The coordinate probe holds 12 bits a coordinate.
    if (_p.src_w <= 0 || _p.src_h <= 0 || _p.src_w > 4096 || _p.src_h > 4096 || _p.dst_w <= 0 || _p.dst_h <= 0) {
        _why = "its picture is larger than 4096 texels a side";
        return false;
    }
    texel_pass::tables identity;
    // This comes before the coordinate probe because coordinates travel as colours: a shader that
    // altered them even by one step would give a wrong texel map.
    if (!probe_table(_p, _draw, identity_settings(), identity)) {
        _why = "its colours are not opaque";
        return false;
    }
    for (const auto& channel : identity.colour)
        for (const auto& place : channel)
            for (int v = 0; v < 256; ++v)
                if (place[size_t(v)] != v) {
                    _why = "it changes colours it should pass through";
                    return false;
                }
    // The sizes go in before read_texel_map, which is handed just the pixels and these tables.
    m_tables.src_w = _p.src_w;
    m_tables.src_h = _p.src_h;
    m_tables.dst_w = _p.dst_w;
    m_tables.dst_h = _p.dst_h;
    upload_probe(texel_pass::coordinate_probe(_p.src_w, _p.src_h), _p.src_w, _p.src_h, _p.src_tex);
    // Drawn into the window's own framebuffer with the pass's real geometry, so each pixel read
    // back tells which texel lands on it.
    _draw(m_probe_tex, identity_settings(), _p.dst_fb, _p.dst_w, _p.dst_h, false);
    if (!texel_pass::read_texel_map(read(_p.dst_fb, _p.dst_w, _p.dst_h), m_tables)) {
        _why = "its pixels show texels outside its picture";
        return false;
    }
    return true;
}

// Draws the probe values texel on pixel into a small private target, made on first use and kept,
// so the pass's scaling has no part in the result. False means the colours did not come back
// opaque.
bool gl_texel_pass::probe_table(const pass& _p, const draw_fn& _draw, const settings& _s, texel_pass::tables& _t) {
    constexpr int w = texel_pass::c_value_probe_w, h = texel_pass::c_value_probe_h;
    if (!m_value_fb) {
        glGenTextures(1, &m_value_tex);
        glBindTexture(GL_TEXTURE_2D, m_value_tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &m_value_fb);
        glBindFramebuffer(GL_FRAMEBUFFER, m_value_fb);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_value_tex, 0);
    }
    upload_probe(texel_pass::value_probe(), w, h, _p.src_tex);
    _draw(m_probe_tex, _s, m_value_fb, w, h, true);
    return texel_pass::read_colour_table(read(m_value_fb, w, h), _t);
}

bool gl_texel_pass::probe_pattern(const pass& _p, const draw_fn& _draw) {
    texel_pass::tables probe;
    if (!probe_table(_p, _draw, pattern_settings(), probe)) return false;
    // A negative value means no grey separates the places, so the pattern cannot be verified and
    // the GL keeps the pass.
    const int value = texel_pass::telling_value(probe);
    if (value < 0) return false;
    // One flat grey everywhere leaves the dither as the sole cause of differences between pixels,
    // so each result shows the place the shader used there, to compare with the place the map
    // gives.
    std::vector<uint8_t> flat(size_t(_p.src_w) * size_t(_p.src_h) * 4, uint8_t(value));
    upload_probe(flat, _p.src_w, _p.src_h, _p.src_tex);
    _draw(m_probe_tex, pattern_settings(), _p.dst_fb, _p.dst_w, _p.dst_h, false);
    return texel_pass::check_pattern(read(_p.dst_fb, _p.dst_w, _p.dst_h), probe, value, m_tables);
}

// The probe picture, sampled as the pass samples its own picture `_like`.
void gl_texel_pass::upload_probe(const std::vector<uint8_t>& _px, int _w, int _h, GLuint _like) {
    GLint params[4] = {GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    const GLenum names[4] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};
    glBindTexture(GL_TEXTURE_2D, _like);
    for (int i = 0; i < 4; ++i) glGetTexParameteriv(GL_TEXTURE_2D, names[i], &params[i]);
    if (!m_probe_tex) glGenTextures(1, &m_probe_tex);
    glBindTexture(GL_TEXTURE_2D, m_probe_tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Allocates anew on each call, since the value and coordinate probes share this texture but
    // differ in size.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _w, _h, 0, GL_RGBA, GL_UNSIGNED_BYTE, _px.data());
    // Copying the filters makes the probe round to texels as the real picture does. They must be
    // set in any case: a new texture's default filter expects mipmaps, and with level 0 alone it
    // would be incomplete.
    for (int i = 0; i < 4; ++i) glTexParameteri(GL_TEXTURE_2D, names[i], params[i]);
}

std::vector<uint8_t> gl_texel_pass::read(GLuint _fb, int _w, int _h) {
    std::vector<uint8_t> px;
    read_into(_fb, _w, _h, px);
    return px;
}

// Resizing the caller's buffer lets m_src keep its memory from frame to frame. glReadPixels waits
// for drawing to finish and returns the bottom row first, the order glTexSubImage2D takes, so no
// flip is needed.
void gl_texel_pass::read_into(GLuint _fb, int _w, int _h, std::vector<uint8_t>& _px) {
    _px.resize(size_t(_w) * size_t(_h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _fb);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _w, _h, GL_RGBA, GL_UNSIGNED_BYTE, _px.data());
}

}  // namespace engine
