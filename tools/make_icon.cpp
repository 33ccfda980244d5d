// Draws the game's icon at build time: a cross-section of the colon (a wet, ridged ring of flesh
// around a dark lumen) with the probe's light shining in from the lower left. Writes one square
// PNG: make_icon OUT.png SIZE
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <stb/stb_image_write.h>

namespace {

float smoothstep(float _a, float _b, float _x) {
    const float t = std::clamp((_x - _a) / (_b - _a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon OUT.png SIZE\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "make_icon: SIZE must be 16..1024\n");
        return 2;
    }
    std::vector<unsigned char> px(size_t(size) * size * 4, 0);
    const float c = float(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Centre-relative coordinates in -1..1, y up.
            const float u = (float(x) + 0.5f - c) / c;
            const float v = (c - float(y) - 0.5f) / c;
            const float r = std::sqrt(u * u + v * v);
            const float a = std::atan2(v, u);
            // The wall's outline ripples with its folds; the lumen is a squeezed star.
            const float outer = 0.94f + 0.03f * std::sin(a * 7.0f);
            const float inner = 0.30f + 0.09f * std::sin(a * 5.0f + 0.6f);
            const float folds = 0.5f + 0.5f * std::sin((r - inner) * 26.0f + std::sin(a * 5.0f) * 2.0f);
            // The probe's spot light from the lower left, and a wet highlight on the folds.
            const float light = std::clamp(1.1f - std::hypot(u + 0.45f, v + 0.45f) * 0.9f, 0.15f, 1.0f);
            const float wet = std::pow(folds, 12.0f) * light;
            float red = (0.55f + 0.35f * folds) * light + wet * 0.5f;
            float green = (0.10f + 0.12f * folds) * light + wet * 0.45f;
            float blue = (0.14f + 0.10f * folds) * light + wet * 0.45f;
            // The dark lumen keeps a faint red glow at its rim.
            const float lumen = smoothstep(inner + 0.02f, inner - 0.05f, r);
            red = red * (1.0f - lumen) + 0.08f * lumen * (1.0f - r / inner * 0.5f);
            green *= 1.0f - lumen;
            blue *= 1.0f - lumen;
            const float alpha = smoothstep(outer + 0.01f, outer - 0.02f, r);
            unsigned char* p = &px[(size_t(y) * size + x) * 4];
            p[0] = (unsigned char)(std::clamp(red, 0.0f, 1.0f) * 255.0f);
            p[1] = (unsigned char)(std::clamp(green, 0.0f, 1.0f) * 255.0f);
            p[2] = (unsigned char)(std::clamp(blue, 0.0f, 1.0f) * 255.0f);
            p[3] = (unsigned char)(alpha * 255.0f);
        }
    if (!stbi_write_png(argv[1], size, size, 4, px.data(), size * 4)) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
