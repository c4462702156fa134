// JsonFields: see JsonFields.h.
#include "engine/ui/JsonFields.h"

#include <cmath>
#include <cstdint>

namespace vm::layoutjson {

// Checks parsed JSON values and converts them to the engine's types, throwing at the first one
// that does not fit. The readers take the value's path, which member() and element() extend on the
// way down, so the error names the exact spot. fail() does not return, so the code after a check
// can rely on what was checked. Points, sizes and colours are built from readNumber() and
// readInt().
void fail(const std::string& path, const std::string& what) { throw LayoutFormatError(path, what); }

// "root" and "size" give "root.size"; an empty path gives just "size", without a leading dot.
std::string member(const std::string& path, const char* key) {
    return path.empty() ? std::string(key) : path + "." + key;
}

std::string element(const std::string& path, size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// Null means the key is absent; a key whose value is JSON null still gives a pointer. It points
// into `object`, so it must not outlive it.
const Json* find(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const Json& require(const Json& object, const char* key, const std::string& path) {
    const Json* v = find(object, key);
    if (!v) fail(member(path, key), "is required");
    return *v;
}

void expectObject(const Json& v, const std::string& path) {
    if (!v.is_object()) fail(path, "must be an object");
}

void expectArray(const Json& v, const std::string& path, size_t maxSize) {
    if (!v.is_array()) fail(path, "must be an array");
    if (v.size() > maxSize) fail(path, "has more than " + std::to_string(maxSize) + " entries");
}

static std::string rangeText(double lo, double hi) {
    auto fmt = [](double x) {
        // Whole numbers print without decimals, 255 as "255" but 0.5 as "0.500000". The 1e15 limit
        // keeps the cast within long long.
        if (x == std::floor(x) && std::fabs(x) < 1e15) return std::to_string(static_cast<long long>(x));
        return std::to_string(x);
    };
    return fmt(lo) + " to " + fmt(hi);
}

double readNumber(const Json& v, const std::string& path, double lo, double hi) {
    if (!v.is_number()) fail(path, "must be a number " + rangeText(lo, hi));
    double d = v.get<double>();
    // Both bounds are allowed values. NaN would pass the two comparisons, so isfinite has to catch
    // it.
    if (!std::isfinite(d) || d < lo || d > hi) fail(path, "must be a number " + rangeText(lo, hi));
    return d;
}

int readInt(const Json& v, const std::string& path, int lo, int hi) {
    const std::string what = "must be an integer " + rangeText(lo, hi);
    if (v.is_number_integer()) {
        // Compare as 64-bit so huge literals do not wrap into range.
        if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX)) fail(path, what);
        // The value fits by now: 18446744073709551615 was refused above, where this conversion
        // would have made it -1.
        int64_t i = v.get<int64_t>();
        if (i < lo || i > hi) fail(path, what);
        return int(i);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // A float is taken when it is whole: 3.0 reads as 3, 3.5 is refused. The range test also
        // keeps the cast to int from overflowing.
        if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) fail(path, what);
        return int(d);
    }
    fail(path, what);
}

bool readBool(const Json& v, const std::string& path) {
    if (!v.is_boolean()) fail(path, "must be true or false");
    return v.get<bool>();
}

std::string readString(const Json& v, const std::string& path, size_t maxBytes) {
    if (!v.is_string()) fail(path, "must be a string");
    const auto& s = v.get_ref<const std::string&>();
    // Counts UTF-8 bytes, not characters: three Chinese characters usually take nine.
    if (s.size() > maxBytes) fail(path, "is longer than " + std::to_string(maxBytes) + " bytes");
    return s;
}

Vec2 readPoint(const Json& v, const std::string& path, float lo, float hi) {
    // The length is checked before v[0] and v[1] are read.
    if (!v.is_array() || v.size() != 2) fail(path, "must be an array of two numbers");
    return {float(readNumber(v[0], element(path, 0), lo, hi)), float(readNumber(v[1], element(path, 1), lo, hi))};
}

Size readSize(const Json& v, const std::string& path, float hi) {
    if (!v.is_array() || v.size() != 2) fail(path, "must be an array of two numbers [width, height]");
    return {float(readNumber(v[0], element(path, 0), 0, hi)), float(readNumber(v[1], element(path, 1), 0, hi))};
}

Color4B readColor(const Json& v, const std::string& path) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) fail(path, "must be [r, g, b] or [r, g, b, a]");
    Color4B c;
    c.r = uint8_t(readInt(v[0], element(path, 0), 0, 255));
    c.g = uint8_t(readInt(v[1], element(path, 1), 0, 255));
    c.b = uint8_t(readInt(v[2], element(path, 2), 0, 255));
    // With three entries the colour is fully opaque.
    c.a = v.size() == 4 ? uint8_t(readInt(v[3], element(path, 3), 0, 255)) : 255;
    return c;
}

}  // namespace vm::layoutjson
