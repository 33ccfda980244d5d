#pragma once
// The window's last pass made on the CPU (texel_pass.h) for the GL renderer: the probes drawn
// through the pass's own shader and read back, then each frame the picture read back, the pass
// run on two threads and the result written into the window's picture. Worth it only where the
// GL itself draws with the CPU (llvmpipe) on a few threads: there a read-back is a copy in
// memory, and the shader costs several times these tables; on many threads the shader is
// spread wider than the copies.
#include <functional>
#include <string>
#include <vector>

#include "engine/texel_pass.h"

namespace engine {

class gl_texel_pass {
public:
    using gl_name = unsigned int;  // a GL object's name (GLuint)
    // What the pass's shader is given besides its picture: the dither's steps and strength, and
    // a tint.
    struct settings {
        float levels = 256.0f, strength = 0.0f;
        float tint[3] = {1.0f, 1.0f, 1.0f};
        bool operator==(const settings& _o) const {
            return levels == _o.levels && strength == _o.strength && tint[0] == _o.tint[0] && tint[1] == _o.tint[1] &&
                   tint[2] == _o.tint[2];
        }
    };
    // Draws the pass the GL way: picture `_src` into framebuffer `_fb` (`_w` x `_h`) with `_s`.
    // `_one_to_one`: over the whole target with texels on pixels, instead of the pass's geometry.
    using draw_fn = std::function<void(gl_name _src, const settings& _s, gl_name _fb, int _w, int _h, bool _one_to_one)>;

    struct pass {
        std::string name;                 // names the pass in the log
        bool dithers = false;             // its shader's levels and strength are used
        gl_name src_tex = 0, src_fb = 0;  // the picture and a framebuffer to read it from
        int src_w = 0, src_h = 0;
        gl_name dst_tex = 0, dst_fb = 0;  // the window's picture
        int dst_w = 0, dst_h = 0;
        settings given;
        std::vector<float> geometry;      // whatever decides where texels land (a change re-probes)
    };

    // True when the GL of the current context is a software rasteriser.
    static bool gl_draws_on_cpu();
    // True when it is one drawing on few enough threads for the pass to pay
    // (texel_pass::c_most_gl_threads).
    static bool pays_here();

    ~gl_texel_pass();
    // The window's picture through the pass; false (nothing written) when the probes say this
    // pass and geometry are not of the tables' form, and the caller draws it the GL way.
    bool run(const pass& _p, const draw_fn& _draw);

private:
    bool probe_geometry(const pass& _p, const draw_fn& _draw, std::string& _why);
    bool probe_table(const pass& _p, const draw_fn& _draw, const settings& _s, texel_pass::tables& _t);
    bool probe_pattern(const pass& _p, const draw_fn& _draw);
    void upload_probe(const std::vector<uint8_t>& _px, int _w, int _h, gl_name _like);
    static std::vector<uint8_t> read(gl_name _fb, int _w, int _h);
    static void read_into(gl_name _fb, int _w, int _h, std::vector<uint8_t>& _px);

    std::vector<float> m_geometry;     // what the map below was probed for
    std::string m_name;
    bool m_usable = false;             // the probes of m_geometry agreed with the tables' form
    bool m_pattern_checked = false;    // the map's places were checked against the shader's
    bool m_have_table = false;
    settings m_settings;               // what the colour table was probed with
    texel_pass::tables m_tables;
    gl_name m_probe_tex = 0;
    gl_name m_value_fb = 0, m_value_tex = 0;
    std::vector<uint8_t> m_src, m_dst;
    std::vector<uint32_t> m_shaded;
    texel_pass::row_split m_split;
};

}  // namespace engine
