#pragma once
// GLSL 3.30 sources of the renderer's shaders. One vertex layout for everything:
// 0 position, 1 normal, 2 colour, 3 uv.
#include <string>

namespace engine::gl_shaders {

// Shared by the 3D shaders. The PSX look: lighting per vertex, positions snapped to the target's
// pixel grid (the wobble of fixed-point hardware), textures mapped without perspective.
// The world shaders are built once for each fragment mode and for lit or unlit (MODE and LIT
// defined before the source): llvmpipe runs every side of a branch on a uniform, so an unlit
// draw would pay for the lights and every draw for all four fragment modes, and a discard
// anywhere in the program would keep its depth test from rejecting hidden pixels early.
inline const char* c_world_vs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_proj;
uniform mat3 u_normal_mat;
uniform vec4 u_main_st;
uniform vec4 u_water_st;
uniform vec3 u_cam_pos;
uniform vec2 u_snap_res;
uniform vec3 u_ambient;
uniform int u_light_count;
uniform vec4 u_light_pos[8];   // xyz position, w kind (0 spot, 1 point, 2 directional)
uniform vec4 u_light_dir[8];   // xyz direction the light points, w cos of half the cone
uniform vec4 u_light_col[8];   // rgb colour times intensity, w range
uniform float u_time;
uniform vec2 u_fog;            // distance where darkness starts and where it is complete
out vec4 v_color;
noperspective out vec2 v_uv;
noperspective out vec2 v_water_uv;
out vec3 v_light;
out float v_spec;
out float v_fog;
// Where a vertex lands on the target. A depth-only draw places its vertices with this same
// code as the full program does.
vec4 placed(vec4 world) {
    vec4 clip = u_proj * u_view * world;
    // Snap to the target's pixel grid.
    if (u_snap_res.x > 0.0 && clip.w > 0.0) {
        vec2 ndc = clip.xy / clip.w;
        ndc = floor(ndc * u_snap_res * 0.5 + 0.5) / (u_snap_res * 0.5);
        clip.xy = ndc * clip.w;
    }
    return clip;
}
#if MODE == 4
// Depth only: a surface beyond the darkness is black over black, but still hides what is
// behind it.
void main() {
    gl_Position = placed(u_model * vec4(a_pos, 1.0));
}
#else
void main() {
    vec4 world = u_model * vec4(a_pos, 1.0);
    vec3 n = normalize(u_normal_mat * a_normal);
    vec3 to_cam = u_cam_pos - world.xyz;
    // Two-sided: the inside of a tube is lit like its outside.
    if (dot(n, to_cam) < 0.0) n = -n;
    vec3 light = u_ambient;
    float spec = 0.0;
#if LIT || MODE == 1
    vec3 view_dir = normalize(to_cam);
    for (int i = 0; i < u_light_count; ++i) {
        int kind = int(u_light_pos[i].w + 0.5);
        vec3 l;
        float atten = 1.0;
        if (kind == 2) {
            l = -u_light_dir[i].xyz;
        } else {
            vec3 d = u_light_pos[i].xyz - world.xyz;
            float dist = length(d);
            l = d / max(dist, 0.0001);
            float r = max(u_light_col[i].w, 0.0001);
            float k = clamp(1.0 - dist / r, 0.0, 1.0);
            atten = k * k;
            if (kind == 0) {
                float c = dot(-l, u_light_dir[i].xyz);
                float outer = u_light_dir[i].w;
                float inner = mix(outer, 1.0, 0.35);
                atten *= smoothstep(outer, inner, c);
            }
        }
        float ndl = max(dot(n, l), 0.0);
        light += u_light_col[i].rgb * ndl * atten;
        vec3 h = normalize(l + view_dir);
        spec += pow(max(dot(n, h), 0.0), 24.0) * atten * (ndl > 0.0 ? 1.0 : 0.0) *
                dot(u_light_col[i].rgb, vec3(0.333));
    }
#endif
#if LIT
    v_light = light;
#else
    v_light = vec3(1.0);
#endif
    v_spec = spec;
    v_color = a_color;
    v_uv = a_uv * u_main_st.xy + u_main_st.zw;
    v_water_uv = a_uv * u_water_st.xy + u_water_st.zw + vec2(u_time * 0.05, u_time * 0.13);
    float dist = length(to_cam);
#if LIT
    v_fog = clamp((dist - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
#else
    v_fog = 0.0;
#endif
    gl_Position = placed(world);
}
#endif
)";

// MODE: 0 opaque, lit or unlit; 1 the colon wall; 2 splat; 3 blended (particles, transparent);
// 4 depth only (drawn with colour writes off)
inline const char* c_world_fs = R"(
in vec4 v_color;
noperspective in vec2 v_uv;
noperspective in vec2 v_water_uv;
in vec3 v_light;
in float v_spec;
in float v_fog;
uniform sampler2D u_main_tex;
uniform sampler2D u_water_tex;
uniform vec4 u_color;
out vec4 o_color;
void main() {
#if MODE == 4
    o_color = vec4(0.0, 0.0, 0.0, 1.0);
#else
    vec4 tex = texture(u_main_tex, v_uv);
#if MODE == 1
    // Vertex colour: the flesh and the paint on it; vertex alpha: how wet the wall is.
    float wet = clamp(v_color.a, 0.0, 1.0);
    vec3 base = tex.rgb * u_color.rgb * v_color.rgb;
    vec3 water = texture(u_water_tex, v_water_uv).rgb;
    vec3 lit = base * v_light * (1.0 - 0.25 * wet);
    lit += v_light * water * wet * 0.18;
    lit += vec3(1.0, 0.95, 0.9) * v_spec * wet * (0.6 + 0.8 * water.r);
    o_color = vec4(mix(lit, vec3(0.0), v_fog), 1.0);
#elif MODE == 2
    // A splat's colour strength is its coverage: black (the not-yet-shown colour) is invisible.
    float strength = max(u_color.r, max(u_color.g, u_color.b));
    float a = tex.a * v_color.a * u_color.a * strength;
    if (a < 0.004) discard;
    vec3 rgb = u_color.rgb / max(strength, 0.0001) * tex.rgb * v_color.rgb * v_light;
    o_color = vec4(mix(rgb, vec3(0.0), v_fog), a);
#elif MODE == 3
    o_color = tex * u_color * v_color;
#else
    // Opaque: the vertex alpha may carry other data (the colon's wetness), never coverage.
    vec4 c = tex * u_color * v_color;
    o_color = vec4(mix(c.rgb * v_light, vec3(0.0), v_fog), 1.0);
#endif
#endif
}
)";

inline const char* c_ui_vs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_proj;
out vec4 v_color;
out vec2 v_uv;
void main() {
    v_color = a_color;
    v_uv = a_uv;
    gl_Position = u_proj * vec4(a_pos.xy, 0.0, 1.0);
}
)";

inline const char* c_ui_fs = R"(#version 330 core
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
    o_color = texture(u_tex, v_uv) * v_color;
}
)";

// The first camera picture on the window, over black: premultiplied by its alpha, so over black
// it is its colour times the tint, and the window stays opaque. Written unblended to every pixel,
// it needs no clear; a single plain texture fetch keeps llvmpipe on its fast path (a shader
// blending several pictures in one pass measured slower there than this and one blended pass).
inline const char* c_first_layer_fs = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_tex;
uniform vec4 u_tint;
out vec4 o_color;
void main() { o_color = vec4(texture(u_tex, v_uv).rgb * u_tint.rgb, 1.0); }
)";

// A full-screen triangle from gl_VertexID.
inline const char* c_fullscreen_vs = R"(#version 330 core
out vec2 v_uv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline const char* c_blit_fs = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_tex;
out vec4 o_color;
void main() { o_color = vec4(texture(u_tex, v_uv).rgb, 1.0); }
)";

// Ordered dither with a 4x4 Bayer matrix in target pixels, then each channel reduced to
// u_levels steps: the banding of 15-bit colour, broken up into a regular pattern. `dither` takes
// the colour and its place `p` (0..3 on each axis) in the matrix; both dither programs share it.
// The matrix's entry comes from the bits of x xor y and y, interleaved and reversed
// (0 8 2 10 / 12 4 14 6 / 3 11 1 9 / 15 7 13 5): a table indexed per pixel is a gather for each
// pixel on llvmpipe, several times the cost of these few integer operations.
inline const char* c_dither_head = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_tex;
uniform float u_levels;
uniform float u_strength;
uniform vec4 u_tint;
out vec4 o_color;
vec3 dither(vec3 c, ivec2 p) {
    int q = p.x ^ p.y;
    int m = ((q & 1) << 3) | ((p.y & 1) << 2) | (q & 2) | ((p.y >> 1) & 1);
    float threshold = (float(m) + 0.5) / 16.0 - 0.5;
    float levels = max(u_levels, 2.0) - 1.0;
    return clamp(floor(c * levels + 0.5 + threshold * u_strength) / levels, 0.0, 1.0);
}
)";

inline const std::string c_dither_fs = std::string(c_dither_head) + R"(
void main() {
    vec3 c = texture(u_tex, v_uv).rgb * u_tint.rgb;
    o_color = vec4(dither(c, ivec2(gl_FragCoord.xy) & 3), 1.0);
}
)";

// The ordered dither above run while a picture is scaled onto the window: each window pixel
// takes the texel nearest sampling gives it, and that texel's place in the matrix, so the
// window shows what dithering the picture and then scaling it shows (one pass instead of two).
// The colour comes through the sampler rather than texelFetch: the same texel, and on llvmpipe
// about a fifth of the pass cheaper.
inline const std::string c_dither_scaled_fs = std::string(c_dither_head) + R"(
void main() {
    ivec2 size = textureSize(u_tex, 0);
    ivec2 texel = clamp(ivec2(floor(v_uv * vec2(size))), ivec2(0), size - 1);
    vec3 c = texture(u_tex, v_uv).rgb * u_tint.rgb;
    o_color = vec4(dither(c, texel & 3), 1.0);
}
)";

}  // namespace engine::gl_shaders
