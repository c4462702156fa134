// FontRasterizer: see FontRasterizer.h.
#include "engine/ui/FontRasterizer.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>

#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"

namespace vm {

struct LoadedFont {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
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

std::unique_ptr<LoadedFont> openFont(const std::string& name) {
    std::optional<std::vector<unsigned char>> bytes = FileUtils::instance().readBytes(name);
    if (!bytes && isBareName(name)) {
        for (const char* folder : kSystemFontFolders)
            if ((bytes = FileUtils::readFileAtPath(std::string(folder) + name))) break;
    }
    // Far smaller than any real font: not worth handing to the parser.
    if (!bytes || bytes->size() < 64) return nullptr;
    auto font = std::make_unique<LoadedFont>();
    font->data = std::move(*bytes);
    int offset = stbtt_GetFontOffsetForIndex(font->data.data(), 0);
    if (offset < 0 || size_t(offset) >= font->data.size()) return nullptr;
    if (!stbtt_InitFont(&font->info, font->data.data(), offset)) return nullptr;
    return font;
}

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
    int index;
    float scale;
    float x;  // pen position of the glyph's origin
};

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
    std::unique_ptr<LoadedFont> f = openFont(name);
    if (!f && warn) AssetReport::instance().missing("font", name);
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
    RasterizedText out;
    if (utf8.empty() || !(pixelHeight > 0)) return out;
    FontLibrary& lib = FontLibrary::instance();
    const LoadedFont* main = lib.font(fontName);
    if (!main) return out;
    const LoadedFont* extra = nullptr;
    bool extraLooked = false;

    const float mainScale = stbtt_ScaleForPixelHeight(&main->info, pixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&main->info, &ascent, &descent, &gap);
    const float lineHeight = float(ascent - descent + gap) * mainScale;
    const float baseline = float(ascent) * mainScale;

    // Lay the glyphs out line by line.
    std::vector<Line> lines(1);
    const LoadedFont* prevFont = nullptr;  // for kerning within one font
    int prevIndex = 0;
    for (uint32_t cp : decodeUtf8(utf8)) {
        if (cp == '\n') {
            lines.emplace_back();
            prevFont = nullptr;
            continue;
        }
        if (cp == '\r') continue;
        Glyph g{main, stbtt_FindGlyphIndex(&main->info, int(cp)), mainScale, 0};
        if (g.index == 0 && cp > 0x7F) {
            if (!extraLooked) {
                extra = lib.cjkFallback();
                extraLooked = true;
            }
            if (extra) {
                int idx = stbtt_FindGlyphIndex(&extra->info, int(cp));
                if (idx != 0) g = Glyph{extra, idx, stbtt_ScaleForPixelHeight(&extra->info, pixelHeight), 0};
            }
        }
        Line& line = lines.back();
        if (prevFont == g.font)
            line.width += float(stbtt_GetGlyphKernAdvance(&g.font->info, prevIndex, g.index)) * g.scale;
        g.x = line.width;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&g.font->info, g.index, &advance, &bearing);
        line.width += float(advance) * g.scale;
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

    std::vector<unsigned char> scratch;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const float shift = align == TextAlign::Left ? 0.0f
                            : align == TextAlign::Center ? std::floor((widest - line.width) * 0.5f)
                                                         : std::floor(widest - line.width);
        const int lineBase = int(std::lround(float(li) * lineHeight + baseline));
        for (const Glyph& g : line.glyphs) {
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphBitmapBox(&g.font->info, g.index, g.scale, g.scale, &x0, &y0, &x1, &y1);
            const int gw = x1 - x0, gh = y1 - y0;
            if (gw <= 0 || gh <= 0 || gw > kMaxImageSide || gh > kMaxImageSide) continue;
            scratch.assign(size_t(gw) * size_t(gh), 0);
            stbtt_MakeGlyphBitmap(&g.font->info, scratch.data(), gw, gh, gw, g.scale, g.scale, g.index);
            const int ox = int(std::floor(g.x + shift)) + x0, oy = lineBase + y0;
            for (int y = 0; y < gh; ++y) {
                const int ty = oy + y;
                if (ty < 0 || ty >= out.height) continue;
                for (int x = 0; x < gw; ++x) {
                    const int tx = ox + x;
                    if (tx < 0 || tx >= out.width) continue;
                    uint8_t& dst = out.coverage[size_t(ty) * size_t(out.width) + size_t(tx)];
                    dst = std::max(dst, scratch[size_t(y) * size_t(gw) + size_t(x)]);
                }
            }
        }
    }
    return out;
}

}  // namespace vm
