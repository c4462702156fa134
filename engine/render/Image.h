// Image: decoding PNG and JPEG files (chosen by signature; nothing else is
// accepted) into RGBA8, and writing PNG files.
// Decoding refuses pictures larger than kMaxImageSide on a side so a hostile
// header cannot make us allocate gigabytes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vm {

constexpr int kMaxImageSide = 8192;

struct DecodedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, row 0 at the top
};

// Decodes from memory; on failure returns nullopt and sets `error`.
std::optional<DecodedImage> decodeImage(const uint8_t* data, size_t size, std::string& error);

// Writes RGBA8 (row 0 at the top) as PNG; false on failure, with the reason
// in `error` when given.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error = nullptr);

}  // namespace vm
