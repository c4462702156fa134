// Image: PNG/JPEG decoding and PNG writing through stb (Debian's compiled
// libstb; implementations are not compiled here).
#include "engine/render/Image.h"

#include <climits>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace vm {
namespace {

// stb leaves its reason unset for some refusals; a refusal must still say why.
std::string failureReason(const char* fallback) {
    const char* reason = stbi_failure_reason();
    return (reason && *reason) ? reason : fallback;
}

}  // namespace

std::optional<DecodedImage> decodeImage(const uint8_t* data, size_t size, std::string& error) {
    if (!data || size == 0) {
        error = "empty file";
        return std::nullopt;
    }
    if (size > size_t(INT_MAX)) {
        error = "file too large";
        return std::nullopt;
    }
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, int(size), &w, &h, &comp)) {
        error = failureReason("not an image");
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        error = "image size " + std::to_string(w) + "x" + std::to_string(h) + " out of range";
        return std::nullopt;
    }
    unsigned char* pixels = stbi_load_from_memory(data, int(size), &w, &h, &comp, 4);
    if (!pixels) {
        error = failureReason("decode failed");
        return std::nullopt;
    }
    DecodedImage img;
    img.width = w;
    img.height = h;
    img.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return img;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace vm
