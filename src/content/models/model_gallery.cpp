/*
 * Draws catalogue models to PNG files with the software rasteriser. The option filter picks the
 * names, each name becomes one merged mesh, and that mesh is drawn three times: once into its cell
 * of a shared sheet and twice into its own image. The sheet is saved only after every single image
 * has been written, so a failure part way leaves the earlier images on disk but no sheet.
 */
#include "content/models/model_gallery.h"

#include <algorithm>

#include "content/models/mesh_kit.h"
#include "content/models/model_catalogue.h"

namespace content::models {

namespace {

const engine::vec3 c_background{0.36f, 0.36f, 0.38f};
constexpr int c_label_height = 30;

}  // namespace

engine::mesh assembled_model(const std::string& name) {
    const auto root = make_model(name);
    if (!root) return {};
    engine::mesh out = *root;
    if (const assembly* a = find_assembly(name)) {
        for (const assembly_child& child : a->children) {
            if (child.model.empty()) continue;
            // The pose is applied directly in the root's space, which holds for children whose
            // parent is empty.
            if (const auto part = make_model(child.model)) merge(out, *part, trs(child.position, child.euler_deg));
        }
        out.recalculate_bounds();
    }
    return out;
}

std::vector<std::string> gallery_models(const gallery_options& options) {
    std::vector<std::string> names;
    // Walking the catalogue rather than options.only keeps gallery order and drops unknown names
    // silently.
    for (const model_entry& e : catalogue())
        if (options.only.empty() || std::find(options.only.begin(), options.only.end(), e.name) != options.only.end())
            names.push_back(e.name);
    return names;
}

int write_model_gallery(const std::filesystem::path& out_dir, const gallery_options& options, std::string& error) {
    const std::vector<std::string> names = gallery_models(options);
    if (names.empty()) {
        error = "no model matches";
        return -1;
    }
    std::error_code ec;
    std::filesystem::create_directories(out_dir, ec);
    if (ec) {
        error = "cannot create " + out_dir.string() + ": " + ec.message();
        return -1;
    }
    const int tile = std::max(32, options.tile);
    // The early return on an empty list matters here: std::clamp needs an upper bound of at least
    // 1.
    const int columns = std::clamp(options.columns, 1, static_cast<int>(names.size()));
    // Rounds up so a partly filled last row gets space: 9 models in 8 columns give (9 + 7) / 8 = 2
    // rows.
    const int rows = (static_cast<int>(names.size()) + columns - 1) / columns;
    software_raster sheet(columns * tile, rows * (tile + c_label_height));
    for (size_t i = 0; i < names.size(); ++i) {
        const engine::mesh m = assembled_model(names[i]);
        const int x = static_cast<int>(i) % columns * tile;
        // With 8 columns and 200-pixel tiles, index 9 lands at x = 200, y = 230.
        const int y = static_cast<int>(i) / columns * (tile + c_label_height);
        sheet.clear_tile(x, y, tile, c_background);
        sheet.draw_mesh(m, x, y, tile, options.front);
        sheet.draw_text(x + 4, y + tile + 2, names[i], engine::vec3{0.92f}, 1.5f);
        sheet.draw_text(x + 4, y + tile + 16, std::to_string(m.triangle_count()) + " tris", engine::vec3{0.6f}, 1.2f);

        software_raster single(tile * 2, tile);
        single.clear_tile(0, 0, tile, c_background);
        single.draw_mesh(m, 0, 0, tile, options.front);
        single.clear_tile(tile, 0, tile, c_background);
        single.draw_mesh(m, tile, 0, tile, options.back);
        const std::filesystem::path path = out_dir / (names[i] + ".png");
        if (!single.write_png(path.string())) {
            error = "cannot write " + path.string();
            return -1;
        }
    }
    const std::filesystem::path path = out_dir / "contact_sheet.png";
    if (!sheet.write_png(path.string())) {
        error = "cannot write " + path.string();
        return -1;
    }
    return static_cast<int>(names.size());
}

}  // namespace content::models
