// SpriteSheet: see SpriteSheet.h.
#include "engine/render/SpriteSheet.h"

#include <charconv>
#include <cmath>
#include <unordered_set>

#include "engine/base/CharsToDouble.h"

namespace vm {

namespace {

// A cursor over a geometry string; every read skips leading spaces.
struct Cursor {
    // A view, not a copy: the text must outlive the cursor.
    std::string_view s;
    size_t i = 0;

    void skipSpaces() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
    // On a mismatch the spaces stay consumed but the character does not, so the cursor rests on
    // the offending one.
    bool expect(char c) {
        skipSpaces();
        if (i >= s.size() || s[i] != c) return false;
        ++i;
        return true;
    }
    // Moves the cursor only on success. The finite test is needed beside the size limit, because a
    // NaN compares false with 1e9 and would slip through.
    std::optional<float> number() {
        skipSpaces();
        double v = 0;
        auto [end, ec] = charsToDouble(s.data() + i, s.data() + s.size(), v);
        if (ec != std::errc() || !std::isfinite(v) || std::fabs(v) > 1e9) return std::nullopt;
        i = static_cast<size_t>(end - s.data());
        return static_cast<float>(v);
    }
    // Reads "{a,b}". A failure leaves the cursor part way through, so callers give up rather than
    // try another shape.
    std::optional<Vec2> pair() {
        if (!expect('{')) return std::nullopt;
        auto a = number();
        if (!a || !expect(',')) return std::nullopt;
        auto b = number();
        if (!b || !expect('}')) return std::nullopt;
        return Vec2(*a, *b);
    }
    // Lets trailing spaces pass but nothing else, which is how "{1,2}x" gets rejected.
    bool atEnd() {
        skipSpaces();
        return i == s.size();
    }
};

std::string describe(const std::string& sheet, const std::string& frame, const std::string& what) {
    return sheet + ": frame \"" + frame + "\": " + what;
}

// Reads the keyed values of one frame dict, remembering the first problem.
class FrameReader {
public:
    // Keeps references to all three arguments, so the dict and both names must outlive the reader.
    FrameReader(const PlistDict& d, const std::string& sheet, const std::string& name)
        : d_(d), sheet_(sheet), name_(name) {}

    // Without a fallback the key is required. A fallback covers only an absent key: a value that
    // is present but malformed is still an error.
    std::optional<float> number(const char* key, std::optional<float> fallback = std::nullopt) {
        const PlistValue* v = d_.find(key);
        if (!v) return fallback ? fallback : missing(key);
        auto n = v->asNumber();
        if (!n || std::fabs(*n) > 1e9) return bad(key, "a number");
        return static_cast<float>(*n);
    }
    // Absent means false. A value of the wrong type also returns false, so the caller can tell it
    // apart only by looking at `error` afterwards, as readFrame does at its end.
    bool flag(const char* key) {
        const PlistValue* v = d_.find(key);
        if (!v) return false;
        if (!v->asBool()) {
            bad(key, "true or false");
            return false;
        }
        return *v->asBool();
    }
    // Follows the same rule as number: the fallback stands in for an absent key, never for a bad
    // value. Callers must spell out T, as it can't be deduced from a plain value or nullopt passed
    // as the fallback.
    template <class T, class Parse>
    std::optional<T> geometry(const char* key, Parse parse, const char* shape, std::optional<T> fallback) {
        const PlistValue* v = d_.find(key);
        if (!v) return fallback ? fallback : missing(key);
        const std::string* s = v->asString();
        std::optional<T> out = s ? parse(*s) : std::nullopt;
        if (!out) return bad(key, shape);
        return out;
    }
    // Gives the value unchecked and records no error, for keys whose type the caller tests itself.
    const PlistValue* raw(const char* key) const { return d_.find(key); }

    std::string error;

private:
    // Returns nullopt_t so that one helper can end readers of differing optional types. Only the
    // first problem is kept, as later ones must not hide it.
    std::nullopt_t missing(const char* key) {
        if (error.empty()) error = describe(sheet_, name_, std::string("no \"") + key + "\"");
        return std::nullopt;
    }
    std::nullopt_t bad(const char* key, const char* expected) {
        if (error.empty()) error = describe(sheet_, name_, std::string("\"") + key + "\" is not " + expected);
        return std::nullopt;
    }

    const PlistDict& d_;
    const std::string& sheet_;
    const std::string& name_;
};

constexpr const char* kPointShape = "a point \"{x,y}\"";
constexpr const char* kSizeShape = "a size \"{w,h}\"";
constexpr const char* kRectShape = "a rectangle \"{{x,y},{w,h}}\"";

// Fills a frame from the keys its format uses and returns nothing on failure, with the reason left
// in r.error. Format 3 also appends the frame's other names to `aliases`. The texture file is left
// for the caller to set.
std::optional<SpriteFrame> readFrame(FrameReader& r, int format, std::vector<std::string>& aliases,
                                     const std::string& sheet, const std::string& name) {
    SpriteFrame f;
    if (format == 0) {
        // All four are read before the test, in this order, so with both "x" and "width" absent
        // the message names "x".
        auto x = r.number("x"), y = r.number("y"), w = r.number("width"), h = r.number("height");
        if (!x || !y || !w || !h) return std::nullopt;
        f.rect = Rect(*x, *y, *w, *h);
        auto ox = r.number("offsetX", 0.0f), oy = r.number("offsetY", 0.0f);
        // An untrimmed picture may omit these: its original size is then the size of its
        // rectangle.
        auto ow = r.number("originalWidth", *w), oh = r.number("originalHeight", *h);
        if (!ox || !oy || !ow || !oh) return std::nullopt;
        f.offset = Vec2(*ox, *oy);
        f.originalSize = Size(*ow, *oh);
    } else if (format == 1 || format == 2) {
        auto rect = r.geometry<Rect>("frame", parsePlistRect, kRectShape, std::nullopt);
        if (!rect) return std::nullopt;
        f.rect = *rect;
        auto off = r.geometry<Vec2>("offset", parsePlistPoint, kPointShape, Vec2());
        auto src = r.geometry<Size>("sourceSize", parsePlistSize, kSizeShape, rect->size);
        // The value goes unused, but a malformed one still fails the frame.
        auto colorRect = r.geometry<Rect>("sourceColorRect", parsePlistRect, kRectShape, Rect());
        if (!off || !src || !colorRect) return std::nullopt;
        f.offset = *off;
        f.originalSize = *src;
        if (format == 2) f.rotated = r.flag("rotated");
    } else {
        auto rect = r.geometry<Rect>("textureRect", parsePlistRect, kRectShape, std::nullopt);
        if (!rect) return std::nullopt;
        f.rect = *rect;
        auto off = r.geometry<Vec2>("spriteOffset", parsePlistPoint, kPointShape, Vec2());
        auto src = r.geometry<Size>("spriteSourceSize", parsePlistSize, kSizeShape, rect->size);
        if (!off || !src) return std::nullopt;
        f.offset = *off;
        f.originalSize = *src;
        f.rotated = r.flag("textureRotated");
        if (const PlistValue* a = r.raw("aliases")) {
            const PlistArray* list = a->asArray();
            if (!list) {
                r.error = describe(sheet, name, "\"aliases\" is not an array");
                return std::nullopt;
            }
            for (const PlistValue& item : *list) {
                if (!item.asString() || item.asString()->empty()) {
                    r.error = describe(sheet, name, "an alias is not a non-empty string");
                    return std::nullopt;
                }
                aliases.push_back(*item.asString());
            }
        }
    }
    // Catches a malformed flag, which returns a plain false and so passes the checks above.
    if (!r.error.empty()) return std::nullopt;
    if (f.rect.size.width < 0 || f.rect.size.height < 0 || f.rect.origin.x < 0 || f.rect.origin.y < 0) {
        r.error = describe(sheet, name, "negative rectangle");
        return std::nullopt;
    }
    if (f.originalSize.width < 0 || f.originalSize.height < 0) {
        r.error = describe(sheet, name, "negative source size");
        return std::nullopt;
    }
    return f;
}

// The rectangle keeps its unrotated size, so width and height swap for a rotated frame. A 30x50
// frame at (100,0) in a 140x60 texture fits upright (100+30 is 130), but rotated it reaches
// 100+50, which is 150, and is rejected. Touching the edge exactly is allowed.
bool insideTexture(const SpriteFrame& f, Size tex) {
    if (tex.width <= 0 || tex.height <= 0) return true;  // size unknown: nothing to check against
    float w = f.rotated ? f.rect.size.height : f.rect.size.width;
    float h = f.rotated ? f.rect.size.width : f.rect.size.height;
    return f.rect.origin.x + w <= tex.width && f.rect.origin.y + h <= tex.height;
}

// "ui/elements.plist" gives "elements.png". The folder is cut first, so a dot in a folder name is
// not taken for the extension; a name without a dot just gains ".png".
std::string defaultTextureName(const std::string& sheetName) {
    std::string base = bareFileName(sheetName);
    size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.erase(dot);
    return base + ".png";
}

}  // namespace

// The end check makes the whole text count, so a valid point followed by anything but spaces or
// tabs is refused.
std::optional<Vec2> parsePlistPoint(std::string_view text) {
    Cursor c{text};
    auto p = c.pair();
    if (!p || !c.atEnd()) return std::nullopt;
    return p;
}

std::optional<Size> parsePlistSize(std::string_view text) {
    auto p = parsePlistPoint(text);
    if (!p) return std::nullopt;
    return Size(p->x, p->y);
}

// For "{{2,3},{10,20}}" the outer brace is taken first, then pair reads 2,3 as the origin and,
// after the comma, 10,20 as the size. Signs are not judged here; readFrame refuses negative
// values.
std::optional<Rect> parsePlistRect(std::string_view text) {
    Cursor c{text};
    if (!c.expect('{')) return std::nullopt;
    auto o = c.pair();
    if (!o || !c.expect(',')) return std::nullopt;
    auto s = c.pair();
    if (!s || !c.expect('}') || !c.atEnd()) return std::nullopt;
    return Rect(o->x, o->y, s->x, s->y);
}

// A path without a separator comes back whole, and one ending in a separator gives an empty name.
std::string bareFileName(std::string_view path) {
    size_t cut = path.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

SpriteSheetResult parseSpriteSheet(std::string_view xml, const std::string& sheetName) {
    PlistResult plist = parsePropertyList(xml, sheetName);
    if (!plist.ok()) return {std::nullopt, plist.error};
    return parseSpriteSheet(*plist.value, sheetName);
}

// All or nothing: the first problem discards the frames gathered so far and returns only its
// message. The metadata is read before the frames, because it decides which keys readFrame looks
// for and which bounds insideTexture checks.
SpriteSheetResult parseSpriteSheet(const PlistValue& root, const std::string& sheetName) {
    auto failed = [&](const std::string& what) { return SpriteSheetResult{std::nullopt, sheetName + ": " + what}; };
    const PlistDict* top = root.asDict();
    if (!top) return failed("the top level is not a dict");
    const PlistValue* framesValue = top->find("frames");
    if (!framesValue) return failed("no \"frames\" dict");
    const PlistDict* frames = framesValue->asDict();
    if (!frames) return failed("\"frames\" is not a dict");

    SpriteSheet sheet;
    std::string texture;
    // Metadata may be absent altogether; the format then stays 0 and the texture size zero, which
    // turns the bounds check off.
    if (const PlistValue* metaValue = top->find("metadata")) {
        const PlistDict* meta = metaValue->asDict();
        if (!meta) return failed("\"metadata\" is not a dict");
        if (const PlistValue* fmt = meta->find("format")) {
            const int64_t* n = fmt->asInteger();
            if (!n) return failed("metadata \"format\" is not an integer");
            if (*n < 0 || *n > 3) return failed("frame list format " + std::to_string(*n) + " is not supported");
            sheet.format = static_cast<int>(*n);
        }
        // The order sets the preference. The second key is type-checked even when the first gave a
        // name, and is used when the first is absent or leaves an empty bare name.
        for (const char* key : {"realTextureFileName", "textureFileName"}) {
            const PlistValue* v = meta->find(key);
            if (!v) continue;
            if (!v->asString()) return failed(std::string("metadata \"") + key + "\" is not a string");
            if (texture.empty()) texture = bareFileName(*v->asString());
        }
        if (const PlistValue* v = meta->find("size")) {
            auto size = v->asString() ? parsePlistSize(*v->asString()) : std::nullopt;
            if (!size || size->width < 0 || size->height < 0) return failed("metadata \"size\" is not a size \"{w,h}\"");
            sheet.textureSize = *size;
        }
    }
    sheet.textureFile = texture.empty() ? defaultTextureName(sheetName) : texture;

    std::unordered_set<std::string> names;
    // Not a pure test: it also records the name, so each name must be asked about just once.
    auto known = [&](const std::string& n) { return !names.insert(n).second; };
    for (const auto& [name, value] : frames->entries) {
        if (name.empty()) return failed("a frame has an empty name");
        const PlistDict* d = value.asDict();
        if (!d) return failed("frame \"" + name + "\" is not a dict");
        FrameReader reader(*d, sheetName, name);
        std::vector<std::string> aliases;
        auto frame = readFrame(reader, sheet.format, aliases, sheetName, name);
        if (!frame) return {std::nullopt, reader.error};
        if (!insideTexture(*frame, sheet.textureSize))
            return {std::nullopt, describe(sheetName, name, "rectangle lies outside the texture")};
        // Set before the frame is copied into the list, so that the aliases carry the texture name
        // too.
        frame->textureFile = sheet.textureFile;
        if (known(name)) return failed("frame \"" + name + "\" is named twice");
        sheet.frames.emplace_back(name, *frame);
        for (const std::string& alias : aliases) {
            // Aliases share one set with frame names, so an alias repeating its own frame's name
            // fails here. If it matches a frame further down the file, that later frame is the one
            // reported as named twice.
            if (known(alias)) return failed("alias \"" + alias + "\" of frame \"" + name + "\" is already a frame name");
            sheet.frames.emplace_back(alias, *frame);
        }
    }
    return {std::move(sheet), {}};
}

}  // namespace vm
