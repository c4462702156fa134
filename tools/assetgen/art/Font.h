// Font: TrueType text rendering with stb_truetype. A FontStack holds a
// primary face and a fallback (Latin face first, CJK face for the rest) and
// renders one line of UTF-8 text into a coverage mask.
// Depends on: stb_truetype (compiled libstb), art/Canvas.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "art/Canvas.h"

namespace ag {

class FontFace {
public:
    // Reads a .ttf or the first face of a .ttc; throws std::runtime_error
    // naming the file when it is missing or not a font.
    FontFace(const std::string& path, int faceIndex = 0);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool hasGlyph(char32_t cp) const;
    const std::string& path() const { return path_; }
    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    std::string path_;
    std::unique_ptr<Impl> impl_;
};

std::u32string decodeUtf8(const std::string& text);

struct TextStyle {
    float pixelHeight = 48;   // ascent-to-descent height of a line
    float tracking = 0;       // extra pixels between characters
};

class FontStack {
public:
    FontStack(const FontFace& primary, const FontFace& fallback) : primary_(primary), fallback_(fallback) {}
    // A white coverage mask of the text, `pad` pixels of margin on each side;
    // the baseline sits at pad + ascent.
    Canvas render(const std::string& text, const TextStyle& style, int pad) const;
    // Width in pixels of the rendered line (without padding).
    float measure(const std::string& text, const TextStyle& style) const;

private:
    const FontFace& faceFor(char32_t cp) const;
    const FontFace& primary_;
    const FontFace& fallback_;
};

}  // namespace ag
