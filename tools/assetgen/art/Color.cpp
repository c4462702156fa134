/*
 * Parses six-digit hex text, checking its length and every digit before rgba splits the packed
 * value, and greys colours by mixing them towards their own luma with alpha kept.
 */
#include "art/Color.h"

namespace ag {

Color parseHex(const std::string& text) {
    std::string s = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (s.size() != 6) return {0, 0, 0, 1};
    uint32_t v = 0;
    for (char ch : s) {
        int d = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10 : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10 : -1;
        if (d < 0) return {0, 0, 0, 1};
        v = v * 16 + static_cast<uint32_t>(d);
    }
    return rgba(v);
}

Color desaturate(Color c, float t) {
    float l = luma(c);
    return mix(c, {l, l, l, c.a}, t);
}

}  // namespace ag
