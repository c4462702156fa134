// CharsToDouble: std::from_chars for double where the standard library has
// it, and a strtod-based stand-in with the same rules where it does not
// (Emscripten's libc++): no leading spaces or '+', no hexadecimal, the
// number ends where the longest valid prefix ends, overflow is out of range.
#pragma once
#include <charconv>
#include <system_error>

namespace vm {

std::from_chars_result charsToDoubleFallback(const char* first, const char* last, double& value);

inline std::from_chars_result charsToDouble(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    return std::from_chars(first, last, value);
#else
    return charsToDoubleFallback(first, last, value);
#endif
}

}  // namespace vm
