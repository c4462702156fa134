// JsonFields: checked readers for the layout parser. Each reader takes the
// JSON path of the value it reads so a fault can be reported as
// "root.children[2].opacity: must be an integer 0-255". Faults are thrown as
// LayoutFormatError and caught at the parser's boundary (LayoutData.cpp).
// Depends on: nlohmann::json, base (Geometry).
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Geometry.h"

namespace vm::layoutjson {

using Json = nlohmann::json;

class LayoutFormatError : public std::runtime_error {
public:
    LayoutFormatError(const std::string& path, const std::string& what)
        : std::runtime_error(path.empty() ? what : path + ": " + what) {}
};

[[noreturn]] void fail(const std::string& path, const std::string& what);

// Path of a member or an element below `path`.
std::string member(const std::string& path, const char* key);
std::string element(const std::string& path, size_t index);

// The value under `key` of an object, or null when absent.
const Json* find(const Json& object, const char* key);
const Json& require(const Json& object, const char* key, const std::string& path);

void expectObject(const Json& v, const std::string& path);
void expectArray(const Json& v, const std::string& path, size_t maxSize);
double readNumber(const Json& v, const std::string& path, double lo, double hi);
int readInt(const Json& v, const std::string& path, int lo, int hi);
bool readBool(const Json& v, const std::string& path);
std::string readString(const Json& v, const std::string& path, size_t maxBytes);
Vec2 readPoint(const Json& v, const std::string& path, float lo, float hi);
Size readSize(const Json& v, const std::string& path, float hi);
// [r, g, b] or [r, g, b, a]; a is 255 when absent.
Color4B readColor(const Json& v, const std::string& path);

}  // namespace vm::layoutjson
