// PropertyList: reads the XML property-list format (the one sprite packers and
// particle editors export) into a plain value tree.
//
// Supported values: dict, array, string, integer, real, true, false; date is
// kept as its text; data is skipped (its value becomes an empty Data node and
// one warning is logged). Every malformed input yields an error string, never
// a crash: the readers on top of this are fed untrusted files.
// Depends on: tinyxml2, base/Log.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vm {

class PlistValue;
struct PlistEntry;

// Keys in file order; a key may appear once. (Entries are a struct of our own
// rather than std::pair, which may not hold the still incomplete value type.)
struct PlistDict {
    std::vector<PlistEntry> entries;
    const PlistValue* find(std::string_view key) const;
    size_t size() const;
};

using PlistArray = std::vector<PlistValue>;

// The payload of a skipped <data> element (only its encoded length is kept).
struct PlistData {
    size_t encodedLength = 0;
};

enum class PlistType { Bool, Integer, Real, String, Data, Array, Dict };

class PlistValue {
public:
    PlistValue() = default;
    // Defined below, once every alternative is a complete type.
    explicit PlistValue(bool b);
    explicit PlistValue(int64_t i);
    explicit PlistValue(double d);
    explicit PlistValue(std::string s);
    explicit PlistValue(PlistData d);
    explicit PlistValue(PlistArray a);
    explicit PlistValue(PlistDict d);

    PlistType type() const { return static_cast<PlistType>(v_.index()); }
    bool isBool() const { return type() == PlistType::Bool; }
    bool isInteger() const { return type() == PlistType::Integer; }
    bool isReal() const { return type() == PlistType::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return type() == PlistType::String; }
    bool isArray() const { return type() == PlistType::Array; }
    bool isDict() const { return type() == PlistType::Dict; }

    // Typed access; null when the value is of another type.
    const bool* asBool() const { return std::get_if<bool>(&v_); }
    const int64_t* asInteger() const { return std::get_if<int64_t>(&v_); }
    const double* asReal() const { return std::get_if<double>(&v_); }
    const std::string* asString() const { return std::get_if<std::string>(&v_); }
    const PlistArray* asArray() const { return std::get_if<PlistArray>(&v_); }
    const PlistDict* asDict() const { return std::get_if<PlistDict>(&v_); }
    // Integer or real as a double (packers and editors mix the two freely).
    std::optional<double> asNumber() const;

private:
    std::variant<bool, int64_t, double, std::string, PlistData, PlistArray, PlistDict> v_;  // a default value is false
};

struct PlistEntry {
    PlistEntry(std::string key, PlistValue value) : first(std::move(key)), second(std::move(value)) {}
    std::string first;
    PlistValue second;
};

inline size_t PlistDict::size() const { return entries.size(); }
inline PlistValue::PlistValue(bool b) : v_(b) {}
inline PlistValue::PlistValue(int64_t i) : v_(i) {}
inline PlistValue::PlistValue(double d) : v_(d) {}
inline PlistValue::PlistValue(std::string s) : v_(std::move(s)) {}
inline PlistValue::PlistValue(PlistData d) : v_(d) {}
inline PlistValue::PlistValue(PlistArray a) : v_(std::move(a)) {}
inline PlistValue::PlistValue(PlistDict d) : v_(std::move(d)) {}

const char* plistTypeName(PlistType type);

// Limits against hostile files. The XML parser itself also stops at 100
// nested elements, so maxDepth is kept below that.
struct PlistLimits {
    size_t maxBytes = 16u * 1024u * 1024u;  // whole document
    int maxDepth = 32;                      // nested arrays/dicts
    size_t maxValues = 500000;              // values in the whole tree
};

struct PlistResult {
    std::optional<PlistValue> value;  // the root value on success
    std::string error;                // what was wrong, on failure
    bool ok() const { return value.has_value(); }
};

// `sourceName` only labels warnings and errors.
PlistResult parsePropertyList(std::string_view xml, const std::string& sourceName = "property list",
                              const PlistLimits& limits = {});

}  // namespace vm
