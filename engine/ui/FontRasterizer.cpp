// FontRasterizer: see FontRasterizer.h.
#include "engine/ui/FontRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"

namespace vm {

namespace {

FT_Library freetype() {
    // One library for the process; it is only used from the main thread
    // (and from the font fuzz target, which is single-threaded too).
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        return FT_Init_FreeType(&lib) == 0 ? lib : nullptr;
    }();
    return library;
}

}  // namespace

struct LoadedFont {
    std::vector<unsigned char> data;  // FreeType reads the face from here
    FT_Face face = nullptr;
    float unitsPerPixelHeight = 0;    // font units from descent to ascent
    mutable float sizedFor = -1;      // the scale the face is set to now
    ~LoadedFont() {
        if (face) FT_Done_Face(face);
    }
};

namespace {

constexpr const char* kSystemFontFolders[] = {
    "/usr/share/fonts/truetype/dejavu/",
    "/usr/share/fonts/truetype/wqy/",
    "/usr/share/fonts/truetype/",
};

// Only bare names are looked up in system folders, so a layout cannot point
// the reader at an arbitrary path.
bool isBareName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

std::optional<std::vector<unsigned char>> readFontFile(const std::string& name) {
    std::optional<std::vector<unsigned char>> bytes = FileUtils::instance().readBytes(name);
    if (!bytes && isBareName(name)) {
        for (const char* folder : kSystemFontFolders)
            if ((bytes = FileUtils::readFileAtPath(std::string(folder) + name))) break;
    }
    return bytes;
}

}  // namespace

void LoadedFontDelete::operator()(LoadedFont* font) const { delete font; }

FontPtr parseFont(std::vector<unsigned char> bytes, std::string& error) {
    FT_Library lib = freetype();
    if (!lib) {
        error = "the font library could not start";
        return nullptr;
    }
    FontPtr font(new LoadedFont);
    font->data = std::move(bytes);
    if (font->data.empty() ||
        FT_New_Memory_Face(lib, font->data.data(), FT_Long(font->data.size()), 0, &font->face) != 0) {
        font->face = nullptr;
        error = "not a font file FreeType can read";
        return nullptr;
    }
    FT_Face face = font->face;
    const long height = long(face->ascender) - long(face->descender);
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || height <= 0 || height > 0x7fff * 2) {
        error = "the font has no usable outlines or metrics";
        return nullptr;
    }
    font->unitsPerPixelHeight = float(height);
    return font;
}

namespace {

// Decodes UTF-8; a malformed sequence yields U+FFFD and resynchronises.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
        bool ok = extra > 0 && i + extra < n;
        for (size_t k = 1; ok && k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

struct Glyph {
    const LoadedFont* font;
    FT_UInt index;
    float scale;  // pixels per font unit
    float x;      // pen position of the glyph's origin
};

// Sizes the face for `scale` pixels per font unit. Hinting is off: it runs
// the font's own byte code, and outlines scale evenly without it.
bool sizeFace(const LoadedFont& f, float scale) {
    // Setting a size recomputes the face's metrics; glyphs of one text share it.
    if (f.sizedFor == scale) return true;
    f.sizedFor = -1;
    const float em = scale * float(f.face->units_per_EM);
    const FT_F26Dot6 size = FT_F26Dot6(std::lround(std::clamp(em, 1.0f, 4096.0f) * 64.0f));
    if (FT_Set_Char_Size(f.face, 0, size, 72, 72) != 0) return false;
    f.sizedFor = scale;
    return true;
}

constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

// Horizontal advance in pixels; 0 for a glyph that cannot be loaded.
float advanceOf(const Glyph& g) {
    if (!sizeFace(*g.font, g.scale) || FT_Load_Glyph(g.font->face, g.index, kLoadFlags) != 0) return 0;
    return float(g.font->face->glyph->linearHoriAdvance) / 65536.0f;
}

float kerningOf(const Glyph& prev, const Glyph& g) {
    if (!FT_HAS_KERNING(g.font->face)) return 0;
    FT_Vector k{};
    if (!sizeFace(*g.font, g.scale) || FT_Get_Kerning(g.font->face, prev.index, g.index, FT_KERNING_UNFITTED, &k) != 0)
        return 0;
    return float(k.x) / 64.0f;
}

float scaleFor(const LoadedFont& f, float pixelHeight) { return pixelHeight / f.unitsPerPixelHeight; }

struct Line {
    std::vector<Glyph> glyphs;
    float width = 0;
};

}  // namespace

FontLibrary& FontLibrary::instance() {
    static FontLibrary lib;
    return lib;
}

FontLibrary::~FontLibrary() = default;

const LoadedFont* FontLibrary::load(const std::string& name, bool warn) {
    auto it = fonts_.find(name);
    if (it != fonts_.end()) return it->second.get();
    FontPtr f;
    std::string why = "not found";
    if (auto bytes = readFontFile(name)) f = parseFont(std::move(*bytes), why);
    if (!f && warn) {
        if (name != kDefaultFontName) why += "; drawing with " + std::string(kDefaultFontName);
        AssetReport::instance().missing("font", name, why);
    }
    const LoadedFont* raw = f.get();
    fonts_[name] = std::move(f);
    return raw;
}

const LoadedFont* FontLibrary::font(const std::string& name) {
    if (const LoadedFont* f = load(name, true)) return f;
    return name == kDefaultFontName ? nullptr : load(kDefaultFontName, true);
}

const LoadedFont* FontLibrary::cjkFallback() { return load(kFallbackCjkFontName, false); }

void FontLibrary::clear() { fonts_.clear(); }

RasterizedText rasterizeText(const std::string& utf8, const std::string& fontName, float pixelHeight,
                             TextAlign align) {
    if (utf8.empty() || !(pixelHeight > 0)) return {};
    FontLibrary& lib = FontLibrary::instance();
    const LoadedFont* main = lib.font(fontName);
    if (!main) return {};
    return rasterizeWithFont(*main, [&lib] { return lib.cjkFallback(); }, utf8, pixelHeight, align);
}

RasterizedText rasterizeWithFont(const LoadedFont& mainFont, const std::function<const LoadedFont*()>& fallback,
                                 const std::string& utf8, float pixelHeight, TextAlign align) {
    RasterizedText out;
    if (utf8.empty() || !(pixelHeight > 0) || pixelHeight > float(kMaxImageSide)) return out;
    const LoadedFont* main = &mainFont;
    const LoadedFont* extra = nullptr;
    bool extraLooked = false;

    const float mainScale = scaleFor(*main, pixelHeight);
    const FT_Face mf = main->face;
    // A real font's line is a little over its ascent-to-descent height and
    // a glyph a little over an em wide; a damaged one may claim anything, so
    // both are held to a few times the text height (this also bounds the
    // image a few bytes of font can make us allocate).
    const float maxStep = 4.0f * pixelHeight;
    const float lineHeight = std::clamp(
        float(mf->height > 0 ? mf->height : mf->ascender - mf->descender) * mainScale, 1.0f, maxStep);
    const float baseline = float(mf->ascender) * mainScale;

    // Lay the glyphs out line by line.
    std::vector<Line> lines(1);
    const LoadedFont* prevFont = nullptr;  // for kerning within one font
    FT_UInt prevIndex = 0;
    for (uint32_t cp : decodeUtf8(utf8)) {
        if (cp == '\n') {
            lines.emplace_back();
            prevFont = nullptr;
            continue;
        }
        if (cp == '\r') continue;
        Glyph g{main, FT_Get_Char_Index(mf, FT_ULong(cp)), mainScale, 0};
        if (g.index == 0 && cp > 0x7F) {
            if (!extraLooked) {
                extra = fallback ? fallback() : nullptr;
                extraLooked = true;
            }
            if (extra) {
                const FT_UInt idx = FT_Get_Char_Index(extra->face, FT_ULong(cp));
                if (idx != 0) g = Glyph{extra, idx, scaleFor(*extra, pixelHeight), 0};
            }
        }
        Line& line = lines.back();
        if (prevFont == g.font) line.width += kerningOf(Glyph{g.font, prevIndex, g.scale, 0}, g);
        g.x = line.width;
        const float advance = advanceOf(g);
        // A hostile font can claim any advance; keep the line within an image.
        line.width += std::clamp(advance, 0.0f, maxStep);
        line.width = std::min(line.width, float(kMaxImageSide) * 2);
        line.glyphs.push_back(g);
        prevFont = g.font;
        prevIndex = g.index;
    }

    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    out.width = std::min(int(std::ceil(widest)), kMaxImageSide);
    out.height = std::min(int(std::ceil(lineHeight * float(lines.size()))), kMaxImageSide);
    if (out.width <= 0 || out.height <= 0) {
        out.width = out.height = 0;
        return out;
    }
    out.coverage.assign(size_t(out.width) * size_t(out.height), 0);

    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const float shift = align == TextAlign::Left ? 0.0f
                            : align == TextAlign::Center ? std::floor((widest - line.width) * 0.5f)
                                                         : std::floor(widest - line.width);
        const int lineBase = int(std::lround(float(li) * lineHeight + baseline));
        for (const Glyph& g : line.glyphs) {
            if (!sizeFace(*g.font, g.scale) || FT_Load_Glyph(g.font->face, g.index, kLoadFlags) != 0) continue;
            const FT_GlyphSlot slot = g.font->face->glyph;
            if (slot->format != FT_GLYPH_FORMAT_OUTLINE) continue;
            // Outline points far outside the text's box would make FreeType
            // draw (and us scan) a huge bitmap for nothing visible.
            FT_BBox box{};
            FT_Outline_Get_CBox(&slot->outline, &box);
            const float limit = 2.0f * maxStep * 64.0f;
            if (float(box.xMax - box.xMin) > limit || float(box.yMax - box.yMin) > limit) continue;
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
            const FT_Bitmap& bm = slot->bitmap;
            if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || !bm.buffer) continue;
            const int gw = int(bm.width), gh = int(bm.rows);
            if (gw <= 0 || gh <= 0 || gw > kMaxImageSide || gh > kMaxImageSide) continue;
            const int ox = int(std::floor(g.x + shift)) + slot->bitmap_left, oy = lineBase - slot->bitmap_top;
            for (int y = 0; y < gh; ++y) {
                const int ty = oy + y;
                if (ty < 0 || ty >= out.height) continue;
                for (int x = 0; x < gw; ++x) {
                    const int tx = ox + x;
                    if (tx < 0 || tx >= out.width) continue;
                    uint8_t& dst = out.coverage[size_t(ty) * size_t(out.width) + size_t(tx)];
                    const unsigned char* row = bm.pitch >= 0 ? bm.buffer + ptrdiff_t(y) * bm.pitch
                                                             : bm.buffer + ptrdiff_t(gh - 1 - y) * -bm.pitch;
                    dst = std::max(dst, row[x]);
                }
            }
        }
    }
    return out;
}

}  // namespace vm
