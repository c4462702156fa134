// Font files through our FreeType wrapper: a font is read or refused with a
// reason, and text drawn with one always has the pixels its size promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/ui/FontRasterizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    vm::FontPtr font = vm::parseFont(std::vector<unsigned char>(data, data + size), error);
    if (!font) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (float px : {9.0f, 41.5f}) {
        const vm::RasterizedText t =
            vm::rasterizeWithFont(*font, nullptr, "Ag 0123\nW\xc3\xa9\xe4\xb8\xad!", px, vm::TextAlign::Center);
        if (t.width < 0 || t.height < 0 || t.width > vm::kMaxImageSide || t.height > vm::kMaxImageSide) std::abort();
        if (t.coverage.size() != size_t(t.width) * size_t(t.height)) std::abort();
    }
    return 0;
}
