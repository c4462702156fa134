// Picture files through our decoder, with its size limits: a decoded image
// always has the pixels its dimensions promise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto image = vm::decodeImage(data, size, error);
    if (!image) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (image->width <= 0 || image->height <= 0) std::abort();
    if (image->rgba.size() != static_cast<size_t>(image->width) * image->height * 4) std::abort();
    return 0;
}
