// Digits: a text that is a decimal number and nothing else (no sign, no
// spaces, no trailing bytes) as a number, for every number the service
// reads from a request, a ticket or a record.
#pragma once

#include <charconv>
#include <string_view>

namespace velmora::scores {

// False, and `out` untouched, for anything but digits or a number too large for T.
template <class T>
bool parseDigits(std::string_view text, T& out) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

}  // namespace velmora::scores
