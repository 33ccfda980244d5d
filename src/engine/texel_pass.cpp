// A full-window picture pass made on the CPU from tables the shader filled (texel_pass.h).
#include "engine/texel_pass.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine::texel_pass {

// Reads and writes only its own rows, so disjoint row ranges may run on two threads at once. The
// picture's alpha is ignored.
void shade_rows(const tables& _t, const uint8_t* _src, uint32_t* _shaded, int _row0, int _row1) {
    const size_t w = size_t(_t.src_w);
    for (int ty = _row0; ty < _row1; ++ty) {
        const uint8_t* in = _src + size_t(ty) * w * 4;
        uint32_t* out = _shaded + size_t(ty) * w;
        // The row's four places repeat along it: their tables are looked up once.
        const size_t row_place = size_t(ty & 3) << 2;
        // Texel (5, 6) has row_place (6 & 3) << 2 = 8 and j = 5 & 3 = 1, so it reads the tables of
        // place 9.
        const uint8_t* r[4];
        const uint8_t* g[4];
        const uint8_t* b[4];
        for (size_t j = 0; j < 4; ++j) {
            r[j] = _t.colour[0][row_place | j].data();
            g[j] = _t.colour[1][row_place | j].data();
            b[j] = _t.colour[2][row_place | j].data();
        }
        for (size_t tx = 0; tx < w; ++tx) {
            const uint8_t* p = in + tx * 4;
            const size_t j = tx & 3;
            out[tx] = uint32_t(r[j][p[0]]) | uint32_t(g[j][p[1]]) << 8 | uint32_t(b[j][p[2]]) << 16 | 0xff000000u;
        }
    }
}

// Window rows may show texels from anywhere in the picture, so shading must be finished for all
// the rows they show before this starts.
void spread_rows(const tables& _t, const uint32_t* _shaded, uint8_t* _dst, int _y0, int _y1) {
    const size_t w = size_t(_t.dst_w), dst_row = w * 4;
    for (int y = _y0; y < _y1; ++y) {
        uint8_t* out = _dst + size_t(y) * dst_row;
        // The first row of a range is never copied: the row below it belongs to another range,
        // perhaps not yet written, and row 0 has none.
        if (y > _y0 && _t.repeats[size_t(y)]) {
            std::memcpy(out, out - dst_row, dst_row);
            continue;
        }
        const uint32_t* texel = &_t.texel[size_t(y) * w];
        uint32_t* px = reinterpret_cast<uint32_t*>(out);
        // The mask drops the place byte; the place was already used up in shading.
        for (size_t x = 0; x < w; ++x) px[x] = _shaded[texel[x] & 0xffffffu];
    }
}

// ---- probes ------------------------------------------------------------------------------------

std::vector<uint8_t> value_probe() {
    std::vector<uint8_t> px(size_t(c_value_probe_w) * c_value_probe_h * 4);
    for (int y = 0; y < c_value_probe_h; ++y)
        for (int x = 0; x < c_value_probe_w; ++x) {
            uint8_t* p = &px[(size_t(y) * c_value_probe_w + size_t(x)) * 4];
            // Column 803 holds value 200 and stands at pattern column 3; 256 values times 4
            // columns make the width of 1024.
            p[0] = p[1] = p[2] = uint8_t(x >> 2);
            p[3] = 255;
        }
    return px;
}

bool read_colour_table(const std::vector<uint8_t>& _out, tables& _t) {
    if (_out.size() != size_t(c_value_probe_w) * c_value_probe_h * 4) return false;
    for (int y = 0; y < c_value_probe_h; ++y)
        for (int x = 0; x < c_value_probe_w; ++x) {
            const uint8_t* p = &_out[(size_t(y) * c_value_probe_w + size_t(x)) * 4];
            // Entries read before this pixel have already been overwritten when it returns false.
            if (p[3] != 255) return false;
            // The inverse of value_probe: pixel (803, 2) gives place 2 * 4 + 3 = 11 and value 200.
            const int place = y * 4 + (x & 3), value = x >> 2;
            for (int c = 0; c < 3; ++c) _t.colour[size_t(c)][size_t(place)][size_t(value)] = p[c];
        }
    return true;
}

std::vector<uint8_t> coordinate_probe(int _w, int _h) {
    std::vector<uint8_t> px(size_t(_w) * size_t(_h) * 4);
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) {
            uint8_t* p = &px[(size_t(y) * size_t(_w) + size_t(x)) * 4];
            p[0] = uint8_t(x & 255);
            // The middle channel is shared: column bits 8 to 11 below, row bits 0 to 3 above.
            // Texel (1000, 37) is written as 232, 83, 2. Columns and rows from 4096 up would wrap.
            p[1] = uint8_t(((x >> 8) & 15) | ((y & 15) << 4));
            p[2] = uint8_t((y >> 4) & 255);
            p[3] = 255;
        }
    return px;
}

bool read_texel_map(const std::vector<uint8_t>& _out, tables& _t) {
    const size_t w = size_t(_t.dst_w), h = size_t(_t.dst_h);
    // A texel's index has to fit in the 24 bits under the place byte, hence the limit on the
    // picture's size.
    if (w == 0 || h == 0 || _out.size() != w * h * 4 || size_t(_t.src_w) * size_t(_t.src_h) > (1u << 24)) return false;
    _t.texel.assign(w * h, 0);
    _t.repeats.assign(h, 0);
    for (size_t i = 0; i < w * h; ++i) {
        const uint8_t* p = &_out[i * 4];
        const uint32_t tx = p[0] | uint32_t(p[1] & 15) << 8, ty = uint32_t(p[1] >> 4) | uint32_t(p[2]) << 4;
        if (tx >= uint32_t(_t.src_w) || ty >= uint32_t(_t.src_h)) return false;
        // With src_w 1920, texel (1000, 37) has index 37 * 1920 + 1000 = 72040 and place 1 * 4 + 0
        // = 4 in the top byte.
        _t.texel[i] = (ty * uint32_t(_t.src_w) + tx) | ((ty & 3) << 2 | (tx & 3)) << 24;
    }
    // Row 0 has no row below and keeps its 0.
    for (size_t y = 1; y < h; ++y)
        _t.repeats[y] = std::equal(&_t.texel[y * w], &_t.texel[y * w] + w, &_t.texel[(y - 1) * w]);
    _t.pixel_for_pixel = w == size_t(_t.src_w) && h == size_t(_t.src_h);
    // Equal sizes are not enough: the loop ends at the first pixel that shows a texel other than
    // its own.
    for (size_t i = 0; i < w * h && _t.pixel_for_pixel; ++i) _t.pixel_for_pixel = (_t.texel[i] & 0xffffffu) == i;
    return true;
}

bool uses_pattern(const tables& _t) {
    for (const auto& channel : _t.colour)
        for (const auto& place : channel)
            if (place != channel[0]) return true;
    return false;
}

int telling_value(const tables& _t) {
    for (int v = 0; v < 256; ++v) {
        bool seen[256] = {};
        bool distinct = true;
        for (int m = 0; m < 16 && distinct; ++m) {
            // Red alone is looked at, as check_pattern also recognises places by red alone.
            const uint8_t o = _t.colour[0][size_t(m)][size_t(v)];
            distinct = !seen[o];
            seen[o] = true;
        }
        if (distinct) return v;
    }
    return -1;
}

bool check_pattern(const std::vector<uint8_t>& _out, const tables& _probe, int _value, const tables& _t) {
    const size_t n = size_t(_t.dst_w) * size_t(_t.dst_h);
    // The -1 of telling_value is turned away here, before it could index a table.
    if (_value < 0 || _value > 255 || _out.size() != n * 4 || _t.texel.size() != n) return false;
    int place_of[256];
    for (int& p : place_of) p = -1;
    // Turns the table round, from red output to place. This needs a value whose 16 outputs differ,
    // or a later place would replace an earlier one. Outputs the table never gives stay -1 and
    // match no place.
    for (int m = 0; m < 16; ++m) place_of[_probe.colour[0][size_t(m)][size_t(_value)]] = m;
    for (size_t i = 0; i < n; ++i)
        if (place_of[_out[i * 4]] != int(_t.texel[i] >> 24)) return false;
    return true;
}

// ---- where it pays ---------------------------------------------------------------------------

int software_gl_threads(const char* _lp_num_threads, int _cores) {
    // At least one core, which also keeps the bounds of the clamp below in order.
    const int cores = std::max(_cores, 1);
    if (!_lp_num_threads || !*_lp_num_threads) return cores;
    char* end = nullptr;
    const long n = std::strtol(_lp_num_threads, &end, 10);
    if (end == _lp_num_threads) return cores;
    // On 8 cores, "0" gives 1, "3" gives 3 and "64" gives 8.
    return int(std::clamp(n, 1L, long(cores)));
}

// ---- the work split in two -------------------------------------------------------------------

row_split::row_split() {
    // Started in the body, when the mutex and the conditions it uses are already built. An unknown
    // core count is reported as 0 and gets no worker.
    if (std::thread::hardware_concurrency() > 1) m_thread = std::thread([this] { work(); });
}

row_split::~row_split() {
    if (!m_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
        m_quit = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void row_split::run(int _n, const std::function<void(int, int)>& _fn) {
    if (!m_thread.joinable() || _n < 2) {
        _fn(0, _n);
        return;
    }
    // With 5 rows the caller takes [0, 2) and the worker [2, 5).
    const int half = _n / 2;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only a pointer is kept: the function outlives its use because run() waits for the worker
        // before returning. The fields hold one job, so calls must not overlap.
        m_fn = &_fn;
        m_y0 = half;
        m_y1 = _n;
        m_busy = true;
    }
    m_wake.notify_one();
    _fn(0, half);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return !m_busy; });
}

void row_split::work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_busy || m_quit; });
        if (m_quit) return;
        const auto* fn = m_fn;
        const int y0 = m_y0, y1 = m_y1;
        // The job is copied out under the lock and run without it, so a long half never holds up a
        // thread that needs the mutex.
        lock.unlock();
        (*fn)(y0, y1);
        // Clearing m_busy under the mutex means the waiting caller cannot miss it, and sees all
        // the worker wrote.
        lock.lock();
        m_busy = false;
        m_done.notify_one();
    }
}

}  // namespace engine::texel_pass
