/*
 * Turns UTF-8 text into a white coverage mask with stb_truetype. The text is decoded to code
 * points, and layout gives each one a face, a glyph index, a scale and a pen position along a
 * single baseline. Measuring stops at the resulting width, while rendering goes on to rasterise
 * the glyphs, so both agree on spacing. Broken font files and malformed text end in exceptions
 * rather than in partial output.
 */
#include "art/Font.h"

#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace ag {

// stb_truetype keeps a pointer into the font bytes instead of copying them, so data must stay
// unchanged and live as long as info.
struct FontFace::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

FontFace::FontFace(const std::string& path, int faceIndex) : path_(path), impl_(std::make_unique<Impl>()) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("font not found: " + path + " (install fonts-dejavu-core and fonts-wqy-microhei)");
    impl_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A face index that the file does not hold gives -1, which must be caught before the offset is
    // used to initialise the font.
    int offset = stbtt_GetFontOffsetForIndex(impl_->data.data(), faceIndex);
    if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset))
        throw std::runtime_error("not a usable font: " + path);
}

// Defined here because unique_ptr can only destroy Impl where the type is complete.
FontFace::~FontFace() = default;

// Index 0 is the font's "missing glyph" entry, so it counts as not having the character.
bool FontFace::hasGlyph(char32_t cp) const { return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0; }

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte tell how many continuation bytes follow; a continuation
        // byte in lead position matches none of the patterns and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A multi-byte sequence must end inside the text: with one byte left and extra = 1, i + 1
        // reaches size() and throws. For plain ASCII the bound is one higher, so the last
        // character passes.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0))
            throw std::runtime_error("text is not valid UTF-8: " + text);
        // The shifted mask keeps the payload bits of the lead byte, and each further byte adds
        // six. For C3 A9: C3 & 1F = 3, then 3 << 6 | 29 = E9 (hex).
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

const FontFace& FontStack::faceFor(char32_t cp) const {
    // When neither face has the character the primary is used, so its missing-glyph shape is
    // drawn.
    if (primary_.hasGlyph(cp) || !fallback_.hasGlyph(cp)) return primary_;
    return fallback_;
}

namespace {

struct Glyph {
    const FontFace* face;
    int index;
    float scale;
    float x;  // pen position
};

struct Line {
    std::vector<Glyph> glyphs;
    float width = 0;
    float ascent = 0, descent = 0;  // of the primary face, in pixels
};

}  // namespace

static Line layout(const std::u32string& cps, const TextStyle& style, const FontFace& primary,
                   const std::function<const FontFace&(char32_t)>& faceFor) {
    Line line;
    stbtt_fontinfo& pinfo = primary.impl().info;
    float pscale = stbtt_ScaleForPixelHeight(&pinfo, style.pixelHeight);
    int asc, desc, gap;
    stbtt_GetFontVMetrics(&pinfo, &asc, &desc, &gap);
    line.ascent = asc * pscale;
    // stb reports the descent as negative below the baseline; the sign is turned so that ascent +
    // descent is the line height.
    line.descent = -desc * pscale;
    float pen = 0;
    const FontFace* prevFace = nullptr;
    int prevIndex = 0;
    for (char32_t cp : cps) {
        const FontFace& face = faceFor(cp);
        stbtt_fontinfo& info = face.impl().info;
        // Each face has its own units, so the scale is worked out per glyph to bring both faces to
        // the same pixel height.
        float scale = stbtt_ScaleForPixelHeight(&info, style.pixelHeight);
        int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        // Kerning pairs exist only within one font, so none is applied at the start or where the
        // face changes.
        if (prevFace == &face) pen += stbtt_GetGlyphKernAdvance(&info, prevIndex, index) * scale;
        line.glyphs.push_back({&face, index, scale, pen});
        int adv, lsb;
        stbtt_GetGlyphHMetrics(&info, index, &adv, &lsb);
        pen += adv * scale + style.tracking;
        prevFace = &face;
        prevIndex = index;
    }
    // Tracking was added after the last glyph too and is taken off again: three glyphs with
    // tracking 2 keep 4 extra pixels, not 6.
    line.width = cps.empty() ? 0 : pen - style.tracking;
    return line;
}

float FontStack::measure(const std::string& text, const TextStyle& style) const {
    return layout(decodeUtf8(text), style, primary_, [this](char32_t c) -> const FontFace& { return faceFor(c); }).width;
}

Canvas FontStack::render(const std::string& text, const TextStyle& style, int pad) const {
    Line line = layout(decodeUtf8(text), style, primary_, [this](char32_t c) -> const FontFace& { return faceFor(c); });
    int w = static_cast<int>(std::ceil(line.width)) + 2 * pad + 2;
    int h = static_cast<int>(std::ceil(line.ascent + line.descent)) + 2 * pad;
    Canvas out(w, h);
    float baseline = pad + line.ascent;
    std::vector<unsigned char> bitmap;
    for (const Glyph& g : line.glyphs) {
        stbtt_fontinfo& info = g.face->impl().info;
        float x = pad + g.x;
        // The pen position is split: at x = 12.3 the glyph is rasterised with a shift of 0.3 and
        // placed at column 12. The box and the bitmap need the same shift, or their sizes would
        // disagree.
        float shift = x - std::floor(x);
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBoxSubpixel(&info, g.index, g.scale, g.scale, shift, 0, &x0, &y0, &x1, &y1);
        int gw = x1 - x0, gh = y1 - y0;
        // Spaces have no outline and give an empty box; layout has already moved the pen past
        // them.
        if (gw <= 0 || gh <= 0) continue;
        bitmap.assign(static_cast<size_t>(gw) * gh, 0);
        stbtt_MakeGlyphBitmapSubpixel(&info, bitmap.data(), gw, gh, gw, g.scale, g.scale, shift, 0, g.index);
        int ox = static_cast<int>(std::floor(x)) + x0;
        int oy = static_cast<int>(std::lround(baseline)) + y0;
        for (int yy = 0; yy < gh; ++yy)
            for (int xx = 0; xx < gw; ++xx) {
                int tx = ox + xx, ty = oy + yy;
                // Parts of a glyph that reach beyond the padded canvas are cut off here, since
                // at() is given raw coordinates.
                if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                float a = bitmap[static_cast<size_t>(yy) * gw + xx] / 255.0f;
                Color& d = out.at(tx, ty);
                float na = std::min(1.0f, d.a + a);  // glyph boxes may overlap a little
                d = {na, na, na, na};
            }
    }
    return out;
}

}  // namespace ag
