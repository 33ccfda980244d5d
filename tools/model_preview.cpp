// model_preview: draws the procedural models with the software rasteriser into a contact sheet
// and, optionally, one two-angle PNG per model. It builds from the model sources alone, so the
// models can be looked at without the game or a GPU (the game offers the same as --gallery).
//
//   model_preview OUT_DIR [--tile PIXELS] [--columns N] [--yaw DEG] [--pitch DEG]
//                         [--only NAME,NAME,...]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/models/model_catalogue.h"
#include "content/models/model_gallery.h"

namespace {

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= s.size()) {
        const size_t comma = s.find(',', start);
        const std::string part = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!part.empty()) out.push_back(part);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: model_preview OUT_DIR [--tile PIXELS] [--columns N] [--yaw DEG] "
                             "[--pitch DEG] [--only NAME,...]\n");
        return argc < 2 ? 2 : 0;
    }
    content::models::gallery_options options;
    for (int i = 2; i < argc; i += 2) {
        const std::string key = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "model_preview: %s needs a value\n", key.c_str());
            return 2;
        }
        const std::string value = argv[i + 1];
        if (key == "--tile") options.tile = std::atoi(value.c_str());
        else if (key == "--columns") options.columns = std::atoi(value.c_str());
        else if (key == "--yaw") options.front.yaw = static_cast<float>(std::atof(value.c_str()));
        else if (key == "--pitch") options.front.pitch = static_cast<float>(std::atof(value.c_str()));
        else if (key == "--only") options.only = split(value);
        else {
            std::fprintf(stderr, "model_preview: unknown option %s\n", key.c_str());
            return 2;
        }
    }
    std::string error;
    const int count = content::models::write_model_gallery(argv[1], options, error);
    if (count < 0) {
        std::fprintf(stderr, "model_preview: %s\n", error.c_str());
        return 1;
    }
    std::printf("model_preview: %d models -> %s/contact_sheet.png\n", count, argv[1]);
    return 0;
}
