// CharsToDouble: see CharsToDouble.h.
#include "engine/base/CharsToDouble.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace vm {

// Vets the first character, lets strtod parse a copy, and maps where it stopped back onto the
// caller's range. The value is written only on success.
std::from_chars_result charsToDoubleFallback(const char* first, const char* last, double& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // strtod would also take spaces, '+' and hexadecimal; from_chars takes none.
    bool digits = p != last && ((*p >= '0' && *p <= '9') || *p == '.' || *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N');
    if (!digits) return {first, std::errc::invalid_argument};
    std::string text(first, last);
    // Cutting after the zero makes "-0x1F" parse as "-0", stopping at the 'x'.
    if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) text.resize(size_t(p - first) + 1);
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // ERANGE is also set on underflow; the size test lets tiny results through as successes.
    if (errno == ERANGE && (v > 1.0 || v < -1.0)) return {stop, std::errc::result_out_of_range};
    value = v;
    return {stop, std::errc()};
}

}  // namespace vm
