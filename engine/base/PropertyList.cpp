// PropertyList: see PropertyList.h. The XML is parsed by tinyxml2; this file
// only walks the element tree and checks each value strictly.
#include "engine/base/PropertyList.h"

#include <tinyxml2.h>  // the XML parser

#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "engine/base/CharsToDouble.h"
#include "engine/base/Log.h"  // warning for skipped <data>

namespace vm {

// Turns XML text into a PlistValue tree by recursive descent, or into one error message.
// parsePropertyList checks the size, runs the XML parser, unwraps an optional plist element and
// hands the single value inside to a Walker. Walker::value picks a reader by element name, and the
// array and dict readers call it again with depth + 1. A failure travels up as nullopt through
// every caller, while its text waits in Walker::error until it is copied into the result.
const PlistValue* PlistDict::find(std::string_view key) const {
    // A linear scan; the pointer returned leads into entries, so it dangles once that vector
    // reallocates.
    for (const auto& [k, v] : entries)
        if (k == key) return &v;
    return nullptr;
}

std::optional<double> PlistValue::asNumber() const {
    // Integers beyond 2^53 in magnitude may be rounded, as a double holds 53 significant bits.
    if (const auto* i = asInteger()) return static_cast<double>(*i);
    if (const auto* d = asReal()) return *d;
    return std::nullopt;
}

const char* plistTypeName(PlistType type) {
    switch (type) {
        case PlistType::Bool: return "boolean";
        case PlistType::Integer: return "integer";
        case PlistType::Real: return "real";
        case PlistType::String: return "string";
        case PlistType::Data: return "data";
        case PlistType::Array: return "array";
        case PlistType::Dict: return "dict";
    }
    return "?";
}

namespace {

// Returns a view into the argument's own characters, so it must not outlive them. For " 42\n" b is
// 1 and e is 2, giving "42"; text of white space alone gives an empty view.
std::string_view trimmed(std::string_view s) {
    const char* ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// Holds the state of one walk: the value count, the one-time data warning and the first error.
// None of it is reset, so each document needs a new Walker, and the source name and limits must
// outlive it because they are kept by reference.
class Walker {
public:
    Walker(const std::string& source, const PlistLimits& limits) : source_(source), limits_(limits) {}

    std::optional<PlistValue> value(const tinyxml2::XMLElement& e, int depth) {
        // Counts containers as well as leaves, but not dict keys. The increment comes first, so
        // exactly maxValues values pass and the next one fails.
        if (++values_ > limits_.maxValues) return fail(e, "more than " + std::to_string(limits_.maxValues) + " values");
        const char* name = e.Name();
        if (std::strcmp(name, "dict") == 0) return dict(e, depth);
        if (std::strcmp(name, "array") == 0) return array(e, depth);
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            // Any child node counts as content here, even a comment.
            if (e.FirstChild()) return fail(e, std::string("<") + name + "> must be empty");
            return PlistValue(name[0] == 't');
        }
        auto text = textOf(e);
        if (!text) return std::nullopt;
        // String text is kept untrimmed, unlike numbers.
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) return PlistValue(std::move(*text));
        if (std::strcmp(name, "integer") == 0) return integer(e, *text);
        if (std::strcmp(name, "real") == 0) return real(e, *text);
        if (std::strcmp(name, "data") == 0) {
            if (!warnedData_) {
                warnedData_ = true;
                logWarning(source_ + ": <data> values are not supported and were skipped");
            }
            return PlistValue(PlistData{text->size()});
        }
        return fail(e, std::string("unknown element <") + name + ">");
    }

    std::string error;

private:
    // Returns nullopt so that a caller can report and bail out in one statement, whatever its
    // optional type. Only the first message is kept.
    std::nullopt_t fail(const tinyxml2::XMLElement& e, const std::string& what) {
        if (error.empty()) error = source_ + ": line " + std::to_string(e.GetLineNum()) + ": " + what;
        return std::nullopt;
    }

    // Text of a leaf element; an element inside a leaf is an error.
    std::optional<std::string> textOf(const tinyxml2::XMLElement& e) {
        std::string out;
        // Joins all text nodes and passes over comments, so text split by a comment comes out
        // whole. No children gives an empty string, not a failure.
        for (const tinyxml2::XMLNode* n = e.FirstChild(); n; n = n->NextSibling()) {
            if (n->ToElement()) return fail(e, std::string("<") + e.Name() + "> may not contain elements");
            if (const auto* t = n->ToText()) out += t->Value();
        }
        return out;
    }

    std::optional<PlistValue> integer(const tinyxml2::XMLElement& e, std::string_view text) {
        std::string_view t = trimmed(text);
        // from_chars takes a leading minus but not a plus, so "+12" is cut to "12" first.
        if (!t.empty() && t.front() == '+') t.remove_prefix(1);
        int64_t v = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        // Comparing end with the end of the text rejects trailing characters: "12px" parses as 12
        // but stops at the p. Values that do not fit 64 bits fail through ec.
        if (t.empty() || ec != std::errc() || end != t.data() + t.size())
            return fail(e, "\"" + std::string(text) + "\" is not an integer (or out of range)");
        return PlistValue(v);
    }

    std::optional<PlistValue> real(const tinyxml2::XMLElement& e, std::string_view text) {
        std::string_view t = trimmed(text);
        if (!t.empty() && t.front() == '+') t.remove_prefix(1);
        double v = 0;
        auto [end, ec] = charsToDouble(t.data(), t.data() + t.size(), v);
        if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v))
            return fail(e, "\"" + std::string(text) + "\" is not a finite real number");
        return PlistValue(v);
    }

    // Called for arrays and dicts only. The top value has depth 0, so a maxDepth of 32 admits
    // containers at depths 0 to 31, and leaves may sit one deeper.
    bool enter(const tinyxml2::XMLElement& e, int depth) {
        if (depth >= limits_.maxDepth) {
            fail(e, "nested deeper than " + std::to_string(limits_.maxDepth) + " levels");
            return false;
        }
        return true;
    }

    std::optional<PlistValue> array(const tinyxml2::XMLElement& e, int depth) {
        if (!enter(e, depth)) return std::nullopt;
        PlistArray items;
        for (const auto* c = e.FirstChildElement(); c; c = c->NextSiblingElement()) {
            auto v = value(*c, depth + 1);
            // One bad item discards the whole array; no partial result is returned.
            if (!v) return std::nullopt;
            items.push_back(std::move(*v));
        }
        return PlistValue(std::move(items));
    }

    std::optional<PlistValue> dict(const tinyxml2::XMLElement& e, int depth) {
        if (!enter(e, depth)) return std::nullopt;
        PlistDict d;
        std::unordered_set<std::string> seen;
        // Each turn consumes two sibling elements, a key and its value. With key a, integer, key
        // b, true, the first turn sets k to the integer and the loop's own step then lands on key
        // b.
        for (const auto* k = e.FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::strcmp(k->Name(), "key") != 0)
                return fail(*k, std::string("expected <key> in <dict>, found <") + k->Name() + ">");
            auto key = textOf(*k);
            if (!key) return std::nullopt;
            const auto* ve = k->NextSiblingElement();
            if (!ve) return fail(*k, "key \"" + *key + "\" has no value");
            // The set keeps this test cheap for large dicts, where calling find() for every key
            // would take quadratic time. It stores a copy, since the key itself is moved into the
            // entry below.
            if (!seen.insert(*key).second) return fail(*k, "key \"" + *key + "\" appears twice");
            auto v = value(*ve, depth + 1);
            if (!v) return std::nullopt;
            d.entries.emplace_back(std::move(*key), std::move(*v));
            k = ve;
        }
        return PlistValue(std::move(d));
    }

    const std::string& source_;
    const PlistLimits& limits_;
    size_t values_ = 0;
    bool warnedData_ = false;
};

}  // namespace

PlistResult parsePropertyList(std::string_view xml, const std::string& sourceName, const PlistLimits& limits) {
    PlistResult result;
    // Tested before parsing, so an oversized document never costs the memory of an element tree.
    if (xml.size() > limits.maxBytes) {
        result.error = sourceName + ": file is larger than " + std::to_string(limits.maxBytes) + " bytes";
        return result;
    }
    if (xml.empty()) {
        result.error = sourceName + ": file is empty";
        return result;
    }
    // The first argument turns on entity decoding; the second keeps the spaces and line breaks
    // inside string text as written.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    // The length is passed because a string_view need not end in a null character.
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        const char* why = doc.ErrorStr();
        result.error = sourceName + ": malformed XML: " + (why ? why : "unknown error");
        return result;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) {
        result.error = sourceName + ": no root element";
        return result;
    }
    const tinyxml2::XMLElement* top = root;
    // The plist wrapper is optional: any other root element is itself read as the value.
    if (std::strcmp(root->Name(), "plist") == 0) {
        top = root->FirstChildElement();
        if (!top) {
            result.error = sourceName + ": <plist> holds no value";
            return result;
        }
        if (top->NextSiblingElement()) {
            result.error = sourceName + ": line " + std::to_string(top->NextSiblingElement()->GetLineNum()) +
                           ": <plist> holds more than one value";
            return result;
        }
    }
    Walker walker(sourceName, limits);
    result.value = walker.value(*top, 0);
    // Every nullopt from the walk goes through fail() first, so the error is not empty here.
    if (!result.value) result.error = walker.error;
    return result;
}

}  // namespace vm
