// image_diff A.png B.png [DIFF.png]: compares two screenshots pixel by pixel (red, green and
// blue; a screenshot is opaque). Prints the number of pixels that differ, the largest difference
// in any channel and the box around the differing pixels; DIFF.png, when given, shows the
// differing pixels white over the first picture dimmed to a quarter.
// Exit 0: the same; 1: they differ; 2: a picture cannot be read or the sizes differ.
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: image_diff A.png B.png [DIFF.png]\n");
        return 2;
    }
    int aw = 0, ah = 0, bw = 0, bh = 0, n = 0;
    unsigned char* a = stbi_load(argv[1], &aw, &ah, &n, 3);
    unsigned char* b = stbi_load(argv[2], &bw, &bh, &n, 3);
    if (!a || !b) {
        std::fprintf(stderr, "image_diff: cannot read %s\n", a ? argv[2] : argv[1]);
        return 2;
    }
    if (aw != bw || ah != bh) {
        std::fprintf(stderr, "image_diff: sizes differ: %dx%d and %dx%d\n", aw, ah, bw, bh);
        return 2;
    }
    const size_t pixels = size_t(aw) * size_t(ah);
    size_t differing = 0;
    int max_diff = 0;
    int x0 = aw, y0 = ah, x1 = -1, y1 = -1;
    std::vector<unsigned char> out(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[i * 3 + c]) - int(b[i * 3 + c])));
        for (int c = 0; c < 3; ++c) out[i * 3 + c] = d ? 255 : (unsigned char)(a[i * 3 + c] / 4);
        if (!d) continue;
        ++differing;
        max_diff = std::max(max_diff, d);
        const int x = int(i % size_t(aw)), y = int(i / size_t(aw));
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    std::printf("%dx%d: %zu of %zu pixels differ, largest channel difference %d", aw, ah, differing, pixels, max_diff);
    if (differing) std::printf(", within x %d..%d, y %d..%d", x0, x1, y0, y1);
    std::printf("\n");
    if (argc == 4 && !stbi_write_png(argv[3], aw, ah, 3, out.data(), aw * 3)) {
        std::fprintf(stderr, "image_diff: cannot write %s\n", argv[3]);
        return 2;
    }
    stbi_image_free(a);
    stbi_image_free(b);
    return differing ? 1 : 0;
}
