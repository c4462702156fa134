// LayoutData: parsing and checking a layout file into plain data. Faults
// are thrown inside as LayoutFormatError and turned into an error text at
// parseLayout, the one boundary; nothing escapes it.
#include "engine/ui/LayoutData.h"

#include "engine/ui/JsonFields.h"
#include "engine/ui/TimelineParser.h"

namespace vm {

using namespace layoutjson;

namespace {

// The JSON parser and the value destructor may recurse per nesting level;
// refuse absurd nesting before parsing so hostile input cannot exhaust the
// stack. Well above what the widget depth limit needs.
constexpr int kMaxJsonNesting = 256;

// Counts open brackets outside strings, so it needs constant stack whatever the input. 256 nested
// arrays pass and the 257th opening bracket is refused. Mismatched pairs such as "[}" are not
// noticed here; the JSON parser rejects them afterwards.
bool nestingWithinLimit(std::string_view text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // A backslash shields exactly one following character. In "a\"[" the escaped quote
            // does not end the string, so the bracket after it is not counted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonNesting) return false;
        } else if (c == ']' || c == '}') --depth;
    }
    return true;
}

struct KindName {
    const char* name;
    WidgetKind kind;
};
constexpr KindName kKinds[] = {
    {"panel", WidgetKind::Panel},           {"button", WidgetKind::Button},
    {"image", WidgetKind::Image},           {"atlasLabel", WidgetKind::AtlasLabel},
    {"text", WidgetKind::Text},             {"loadingBar", WidgetKind::LoadingBar},
};

WidgetKind readKind(const Json& v, const std::string& path) {
    std::string s = readString(v, path, 64);
    // The match is exact and case-sensitive, so "Button" is a fault. fail does not return, which
    // is why nothing follows it. A new kind needs a row in kKinds, a case in WidgetParser::parse
    // and one in the reader's makeWidget.
    for (const auto& k : kKinds)
        if (s == k.name) return k.kind;
    fail(path, "unknown widget type \"" + s +
                   "\" (expected panel, button, image, atlasLabel, text or loadingBar)");
}

// The fallback applies when the key is absent. A value that is present goes through readString and
// can raise a fault, so a bad value is not replaced by the default.
std::string optString(const Json& obj, const char* key, const std::string& path, size_t maxBytes,
                      std::string fallback = {}) {
    const Json* v = find(obj, key);
    return v ? readString(*v, member(path, key), maxBytes) : fallback;
}

std::string optImage(const Json& obj, const char* key, const std::string& path) {
    return optString(obj, key, path, LayoutLimits::kMaxFileNameBytes);
}

class WidgetParser {
public:
    // Recurses once per widget, parent before children. The root comes in at depth 1, so 32 levels
    // pass and a widget on level 33 fails. Both limits are tested before the value is examined,
    // which bounds the work done on an oversized tree.
    WidgetData parse(const Json& v, const std::string& path, int depth) {
        if (depth > LayoutLimits::kMaxDepth)
            fail(path, "the widget tree is deeper than " + std::to_string(LayoutLimits::kMaxDepth) + " levels");
        // The counter is shared by the whole tree because one parser object handles all the
        // recursion: the 4097th widget fails wherever it stands.
        if (++count_ > LayoutLimits::kMaxWidgets)
            fail(path, "the file has more than " + std::to_string(LayoutLimits::kMaxWidgets) + " widgets");
        expectObject(v, path);

        WidgetData w;
        // The kind has to be known before readCommon runs, since the default anchor depends on it.
        w.kind = readKind(require(v, "type", path), member(path, "type"));
        readCommon(v, path, w);
        switch (w.kind) {
            case WidgetKind::Panel: readPanel(v, path, w); break;
            case WidgetKind::Button: readButton(v, path, w); break;
            case WidgetKind::Image: w.image = optImage(v, "image", path); break;
            case WidgetKind::AtlasLabel: readAtlas(v, path, w); break;
            case WidgetKind::Text: readText(v, path, w); break;
            case WidgetKind::LoadingBar: readBar(v, path, w); break;
        }
        if (const Json* kids = find(v, "children")) {
            const std::string kp = member(path, "children");
            // Checking the array's length first also bounds the reserve below. The limit on the
            // total across all arrays is left to count_.
            expectArray(*kids, kp, size_t(LayoutLimits::kMaxWidgets));
            w.children.reserve(kids->size());
            for (size_t i = 0; i < kids->size(); ++i)
                w.children.push_back(parse((*kids)[i], element(kp, i), depth + 1));
        }
        return w;
    }

private:
    // Reads what every kind shares. Absent keys keep the defaults of WidgetData, apart from the
    // anchor, whose default is chosen here.
    static void readCommon(const Json& v, const std::string& path, WidgetData& w) {
        constexpr float C = LayoutLimits::kMaxCoordinate;
        w.name = optString(v, "name", path, LayoutLimits::kMaxNameBytes);
        if (const Json* p = find(v, "position")) w.position = readPoint(*p, member(path, "position"), -C, C);
        // The kind's default is stored first and then overwritten if the file gives an anchor.
        w.anchor = w.kind == WidgetKind::Panel ? Vec2(0, 0) : Vec2(0.5f, 0.5f);
        if (const Json* p = find(v, "anchor")) w.anchor = readPoint(*p, member(path, "anchor"), -10, 10);
        // An absent size stays an empty optional, which is different from a size of zero: the
        // reader tests for presence to decide whether pictures set the widget's size.
        if (const Json* p = find(v, "size")) w.size = readSize(*p, member(path, "size"), C);
        if (const Json* p = find(v, "scale")) w.scale = readScale(*p, member(path, "scale"));
        if (const Json* p = find(v, "rotation")) w.rotation = float(readNumber(*p, member(path, "rotation"), -C, C));
        // The range check makes the narrowing cast lossless; without it 256 would become 0.
        if (const Json* p = find(v, "opacity")) w.opacity = uint8_t(readInt(*p, member(path, "opacity"), 0, 255));
        if (const Json* p = find(v, "visible")) w.visible = readBool(*p, member(path, "visible"));
        if (const Json* p = find(v, "zOrder")) w.zOrder = readInt(*p, member(path, "zOrder"), -100000, 100000);
        if (const Json* p = find(v, "tag")) w.tag = readInt(*p, member(path, "tag"), -1, 1 << 30);
        if (const Json* p = find(v, "color")) {
            // A fourth channel is accepted but dropped, so [255, 0, 0, 128] gives plain red. A
            // widget's transparency is set through "opacity".
            Color4B c = readColor(*p, member(path, "color"));
            w.color = Color3B{c.r, c.g, c.b};
        }
    }

    // Accepts one number for both axes or a pair: 2 gives (2, 2), while [2, 0.5] scales the axes
    // separately. Negative factors are allowed down to -1000.
    static Vec2 readScale(const Json& v, const std::string& path) {
        constexpr float S = LayoutLimits::kMaxScale;
        if (v.is_array()) return readPoint(v, path, -S, S);
        float s = float(readNumber(v, path, -S, S));
        return {s, s};
    }

    static void readPanel(const Json& v, const std::string& path, WidgetData& w) {
        if (const Json* p = find(v, "backgroundColor")) w.backgroundColor = readColor(*p, member(path, "backgroundColor"));
    }

    static void readButton(const Json& v, const std::string& path, WidgetData& w) {
        w.normalImage = optImage(v, "normal", path);
        w.pressedImage = optImage(v, "pressed", path);
        w.disabledImage = optImage(v, "disabled", path);
        if (const Json* p = find(v, "enabled")) w.enabled = readBool(*p, member(path, "enabled"));
    }

    // Unlike the other kinds, an atlas label has required keys: the image, the cell size and the
    // first character have no usable defaults. The string to show stays optional.
    static void readAtlas(const Json& v, const std::string& path, WidgetData& w) {
        w.charMap = readString(require(v, "charMap", path), member(path, "charMap"), LayoutLimits::kMaxFileNameBytes);
        if (w.charMap.empty()) fail(member(path, "charMap"), "must name an image");
        w.cellWidth = readInt(require(v, "cellWidth", path), member(path, "cellWidth"), 1, 4096);
        w.cellHeight = readInt(require(v, "cellHeight", path), member(path, "cellHeight"), 1, 4096);
        const std::string sp = member(path, "startChar");
        std::string start = readString(require(v, "startChar", path), sp, 8);
        // The size test comes first, so start[0] is read only when there is exactly one byte. The
        // 8-byte limit above lets a single multi-byte character such as "é" get this far and
        // receive the clearer message. Control characters are refused too.
        if (start.size() != 1 || start[0] < 32 || start[0] > 126)
            fail(sp, "must be exactly one ASCII character");
        w.startChar = start[0];
        w.string = optString(v, "string", path, LayoutLimits::kMaxLabelBytes);
    }

    static void readText(const Json& v, const std::string& path, WidgetData& w) {
        w.text = optString(v, "text", path, LayoutLimits::kMaxTextBytes);
        // The default font already stored in w is passed as the fallback, so the check below
        // catches a file that gives an empty name, not one that leaves the key out.
        w.font = optString(v, "font", path, LayoutLimits::kMaxFileNameBytes, w.font);
        if (w.font.empty()) fail(member(path, "font"), "must name a font file");
        if (const Json* p = find(v, "fontSize")) w.fontSize = float(readNumber(*p, member(path, "fontSize"), 1, 512));
        if (const Json* p = find(v, "align")) {
            const std::string ap = member(path, "align");
            std::string a = readString(*p, ap, 16);
            if (a == "left") w.align = TextAlign::Left;
            else if (a == "center") w.align = TextAlign::Center;
            else if (a == "right") w.align = TextAlign::Right;
            else fail(ap, "must be \"left\", \"center\" or \"right\"");
        }
    }

    static void readBar(const Json& v, const std::string& path, WidgetData& w) {
        w.image = optImage(v, "image", path);
        if (const Json* p = find(v, "percent")) w.percent = float(readNumber(*p, member(path, "percent"), 0, 100));
        if (const Json* p = find(v, "direction")) {
            const std::string dp = member(path, "direction");
            std::string d = readString(*p, dp, 16);
            if (d == "leftToRight") w.direction = BarDirection::LeftToRight;
            else if (d == "rightToLeft") w.direction = BarDirection::RightToLeft;
            else fail(dp, "must be \"leftToRight\" or \"rightToLeft\"");
        }
    }

    // Widgets met so far in this document; parseDocument makes a new parser each time, so it
    // starts at zero.
    int count_ = 0;
};

// Checks the version before anything else, so a file of another format version is refused for that
// reason and not for some unfamiliar key. A version of 2 passes the range in readInt and then
// fails with "version: must be 1".
LayoutData parseDocument(const Json& doc) {
    expectObject(doc, "(top level)");
    const Json& version = require(doc, "version", "");
    if (readInt(version, "version", 0, 1 << 30) != 1) fail("version", "must be 1");
    LayoutData out;
    out.root = WidgetParser().parse(require(doc, "root", ""), "root", 1);
    // Actions are optional; without the key the list stays empty and the layout is still valid.
    if (const Json* actions = find(doc, "actions")) out.actions = parseTimelineActions(*actions, "actions");
    return out;
}

}  // namespace

// Runs the cheap tests first: size, then nesting, then the JSON parse, then the checks of
// parseDocument. On return either layout is set or error holds a text. A file of exactly 4194304
// bytes is accepted.
LayoutParseResult parseLayout(std::string_view text) {
    LayoutParseResult result;
    if (text.size() > LayoutLimits::kMaxFileBytes) {
        result.error = "the file is larger than 4 MiB";
        return result;
    }
    if (!nestingWithinLimit(text)) {
        result.error = "the JSON is nested too deeply";
        return result;
    }
    try {
        Json doc;
        // The inner handler marks syntax errors as "not valid JSON". A library exception raised
        // later, while the fields are read, falls to the last handler and is reported as an
        // unreadable layout.
        try {
            doc = Json::parse(text.begin(), text.end());
        } catch (const Json::exception& e) {
            result.error = std::string("not valid JSON (") + e.what() + ")";
            return result;
        }
        result.layout = parseDocument(doc);
    } catch (const LayoutFormatError& e) {
        result.layout.reset();
        result.error = e.what();
    } catch (const std::exception& e) {
        result.layout.reset();
        result.error = std::string("unreadable layout: ") + e.what();
    }
    return result;
}

// With duplicate names the first match in depth-first order wins. The pointer refers into the
// caller's tree, so it is valid only as long as that tree exists and its child vectors are not
// changed.
const WidgetData* findWidgetData(const WidgetData& root, const std::string& name) {
    if (root.name == name) return &root;
    for (const auto& child : root.children)
        if (const WidgetData* found = findWidgetData(child, name)) return found;
    return nullptr;
}

}  // namespace vm
