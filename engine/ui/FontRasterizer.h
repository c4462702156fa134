// FontRasterizer: draws UTF-8 text with TrueType/OpenType fonts (FreeType,
// unhinted) into an 8-bit coverage image. Fonts are asked for by bare file name: first
// through the asset search folders, then in the system font folders; a
// missing or damaged font falls back to DejaVu Sans (one warning names it). Characters
// the font lacks come from WenQuanYi Micro Hei when it is installed, so
// Chinese text draws with the default font too.
// Depends on: base (FileUtils, AssetReport), FreeType.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/LayoutData.h"

namespace vm {

constexpr const char* kDefaultFontName = "DejaVuSans.ttf";
constexpr const char* kFallbackCjkFontName = "wqy-microhei.ttc";

struct RasterizedText {
    int width = 0, height = 0;  // pixels; 0 x 0 for empty text
    std::vector<uint8_t> coverage;  // width * height, row 0 at the top
};

struct LoadedFont;
struct LoadedFontDelete {
    void operator()(LoadedFont* font) const;
};
using FontPtr = std::unique_ptr<LoadedFont, LoadedFontDelete>;

class FontLibrary {
public:
    static FontLibrary& instance();
    // Null when neither the font nor the default can be found.
    const LoadedFont* font(const std::string& name);
    const LoadedFont* cjkFallback();
    void clear();
    ~FontLibrary();
    FontLibrary() = default;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

private:
    const LoadedFont* load(const std::string& name, bool warn);
    std::unordered_map<std::string, FontPtr> fonts_;  // null entry: not found
};

// Reads a font from its file's bytes; null with a reason when FreeType
// refuses it or it has no usable outlines.
FontPtr parseFont(std::vector<unsigned char> bytes, std::string& error);

// Lines split at '\n'; each line is placed by `align` within the widest.
// The image is at most kMaxImageSide on each side (the rest is cut off).
RasterizedText rasterizeText(const std::string& utf8, const std::string& fontName, float pixelHeight,
                             TextAlign align);
// The same with a font at hand; `fallback` (may be empty) is asked once, on
// the first character `font` lacks beyond ASCII.
RasterizedText rasterizeWithFont(const LoadedFont& font, const std::function<const LoadedFont*()>& fallback,
                                 const std::string& utf8, float pixelHeight, TextAlign align);

}  // namespace vm
