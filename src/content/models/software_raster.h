#pragma once
// A small software rasteriser for looking at models without the game's renderer: a z-buffered
// RGB image, meshes lit per pixel by one lamp near the eye (as the probe's light falls on
// things), vertex colours, and a bitmap font for captions. Used by the model gallery and the
// preview tool; nothing in the game draws with it.
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/mesh.h"

namespace content::models {

// Where the eye looks from: turned `yaw` degrees about y from the model's front (+z) and raised
// `pitch` degrees. Views follow the game's left-handed axes (x right, y up, z forward).
struct view_angle {
    float yaw = 35.0f;
    float pitch = 25.0f;
};

class software_raster {
public:
    software_raster(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Red, green, blue bytes per pixel, rows from the top.
    const std::vector<unsigned char>& pixels() const { return m_rgb; }

    // Fills a square tile with a neutral background darkening downwards, and clears its depth.
    void clear_tile(int x0, int y0, int size, const engine::vec3& background);
    // Draws `m` framed to fill the square tile at (x0, y0).
    void draw_mesh(const engine::mesh& m, int x0, int y0, int size, const view_angle& view);
    // Copies an RGB picture (rows from the top) scaled with nearest sampling into the rectangle at
    // (x0, y0) of size out_w by out_h.
    void paste(const unsigned char* rgb, int w, int h, int x0, int y0, int out_w, int out_h);
    // Writes `text` (ASCII) with its top-left corner at (x, y), `scale` pixels per font unit.
    void draw_text(int x, int y, const std::string& text, const engine::vec3& colour, float scale);
    // Writes the image as a PNG; false when the file cannot be written.
    bool write_png(const std::string& path) const;

private:
    void put(int x, int y, const engine::vec3& c);

    int m_width = 0;
    int m_height = 0;
    std::vector<unsigned char> m_rgb;
    std::vector<float> m_depth;
};

}  // namespace content::models
