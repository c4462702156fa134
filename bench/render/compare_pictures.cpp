// Compares two PNG pictures pixel by pixel (drawing changes checked against
// the pictures of an earlier build):
//   velmora_compare_pictures BEFORE.png AFTER.png
// prints how many pixels differ, by how much at most, and the bounds of
// the pixels that differ; exit code 0 when identical, 1 when not, 2 when a
// picture cannot be read or the sizes differ.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"

namespace {
std::optional<vm::DecodedImage> load(const char* path) {
    auto bytes = vm::FileUtils::readFileAtPath(path);
    if (!bytes) return std::nullopt;
    std::string error;
    return vm::decodeImage(bytes->data(), bytes->size(), error);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s BEFORE.png AFTER.png\n", argv[0]);
        return 2;
    }
    auto a = load(argv[1]), b = load(argv[2]);
    if (!a || !b || a->width != b->width || a->height != b->height) {
        std::printf("%s: cannot compare (unreadable or of another size)\n", argv[2]);
        return 2;
    }
    long off = 0, offByOne = 0;
    int most = 0, x0 = a->width, y0 = a->height, x1 = -1, y1 = -1;
    for (int y = 0; y < a->height; ++y)
        for (int x = 0; x < a->width; ++x) {
            const size_t i = (size_t(y) * size_t(a->width) + size_t(x)) * 4;
            int here = 0;
            for (size_t c = 0; c < 3; ++c) here = std::max(here, std::abs(int(a->rgba[i + c]) - int(b->rgba[i + c])));
            if (!here) continue;
            ++off;
            if (here == 1) ++offByOne;
            most = std::max(most, here);
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    if (!off) {
        std::printf("%s: byte-identical\n", argv[2]);
        return 0;
    }
    std::printf("%s: %ld pixels differ (%ld by one step), by at most %d, within x %d..%d, y %d..%d\n", argv[2], off,
                offByOne, most, x0, x1, y0, y1);
    return 1;
}
