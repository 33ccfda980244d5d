#pragma once
// A full-window picture pass made on the CPU. The window's last pass puts the 3D picture onto
// the window, dithered or tinted, scaled or pixel for pixel: each window pixel is a function of
// one texel of the picture and of that texel's place in the dither's 4x4 pattern, nothing else.
// Where the GL draws with the CPU anyway (llvmpipe), tables of that function make the pass
// several times cheaper than the shader, and the shader fills the tables itself (probes below),
// so the pixels are the shader's to the bit. No GL here: render_gl runs the probes.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::texel_pass {

// What the pass does: for each window pixel, the texel it shows (column and row of the
// picture) and, per channel, the colour that texel's value gives at its place in the pattern.
struct tables {
    int src_w = 0, src_h = 0, dst_w = 0, dst_h = 0;
    // Per window pixel (GL order, bottom row first): the texel it shows, row * src_w + column,
    // with its place in the pattern in the top byte. A texel's edge that falls exactly on pixel
    // centres is met on either side by the quad's two triangles, so rows and columns alone
    // would not say it.
    std::vector<uint32_t> texel;
    std::vector<uint8_t> repeats;  // per window row: 1 when it shows the texels of the row below
    bool pixel_for_pixel = false;  // each window pixel shows its own texel: shaded is the window
    // [channel][place][value], place = (row & 3) * 4 + (column & 3) of the texel shown.
    std::array<std::array<std::array<uint8_t, 256>, 16>, 3> colour{};
};

// The pass in two steps, each split by rows at will. First each texel of the picture's rows
// [_row0, _row1) shaded at its place: `_src` is the picture (src_w x src_h, RGBA, GL order),
// `_shaded` as many RGBA pixels. Then window rows [_y0, _y1) of `_dst` (dst_w x dst_h, RGBA,
// opaque) take the shaded texels they show.
void shade_rows(const tables& _t, const uint8_t* _src, uint32_t* _shaded, int _row0, int _row1);
void spread_rows(const tables& _t, const uint32_t* _shaded, uint8_t* _dst, int _y0, int _y1);

// ---- probes: pictures run through the shader, and what its output says ----------------------
// Every value at every place of the pattern: texel (4 v + x, y) of a 1024 x 4 picture holds
// value v in each channel at place (y, x).
constexpr int c_value_probe_w = 1024, c_value_probe_h = 4;
std::vector<uint8_t> value_probe();
// The shader's output for the value probe, drawn pixel for pixel: the colour table. False when
// the output is not opaque (a pass that is no function of the texel alone).
bool read_colour_table(const std::vector<uint8_t>& _out, tables& _t);
// Each texel's own column and row, in 12 bits each over the three channels.
std::vector<uint8_t> coordinate_probe(int _w, int _h);
// The coordinate probe drawn onto the window by a pass that passes colours through unchanged:
// which texel each window pixel shows. False when one lies outside the picture.
bool read_texel_map(const std::vector<uint8_t>& _out, tables& _t);
// Whether a table's colours depend on the place in the pattern.
bool uses_pattern(const tables& _t);
// For a pattern probe: a value whose colours differ at all 16 places of a table (-1 if none).
int telling_value(const tables& _t);
// A picture of one value drawn onto the window, through the pass whose table is `_probe`:
// true when each window pixel's place is that of the texel the map says it shows.
bool check_pattern(const std::vector<uint8_t>& _out, const tables& _probe, int _value, const tables& _t);

// ---- where it pays ---------------------------------------------------------------------------
// How many threads a software GL rasterises with: llvmpipe's own setting `LP_NUM_THREADS` when
// it is a number (0 draws on the calling thread), else one per core; never more than the `_cores`
// the process may run on, as threads beyond them draw nothing in parallel.
int software_gl_threads(const char* _lp_num_threads, int _cores);
// The most threads at which the pass pays. Measured on the sandbox's frame: well ahead of the
// shader on 2 threads, ahead on 4, level on 5 and 6, behind on 8 and 15 (the read-back and the
// upload cost the same however many threads draw).
constexpr int c_most_gl_threads = 4;

// ---- the work split in two -------------------------------------------------------------------
// Runs `_fn(y0, y1)` over [0, _n) in two halves, one on a worker thread of its own, the other
// on the caller's; returns when both are done. On a one-core machine, all on the caller's.
class row_split {
public:
    row_split();
    ~row_split();
    row_split(const row_split&) = delete;
    row_split& operator=(const row_split&) = delete;
    void run(int _n, const std::function<void(int, int)>& _fn);

private:
    void work();
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    const std::function<void(int, int)>* m_fn = nullptr;
    int m_y0 = 0, m_y1 = 0;
    bool m_busy = false, m_quit = false;
};

}  // namespace engine::texel_pass
