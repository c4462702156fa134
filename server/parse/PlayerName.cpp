/*
 * Checks a name in one pass over its bytes: each UTF-8 sequence is decoded to a code point, tested
 * against the refused ranges and counted, and the first failure ends the pass with its reason.
 * Length is counted in code points, not bytes, so 16 four-byte characters still fit. Whether the
 * name is only spaces is known, and judged, after the loop.
 */
#include "server/parse/PlayerName.h"

#include <cstdint>

namespace velmora::scores {
namespace {

// Decodes one UTF-8 sequence at text[i]; returns false on any malformed,
// over-long or surrogate encoding.
bool nextCodePoint(std::string_view text, size_t& i, uint32_t& cp) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    size_t len = 0;
    uint32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return false;
    }
    // Tested before the continuation bytes are read, so a sequence cut off by the end of the text
    // fails here.
    if (i + len > text.size()) return false;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return false;
        // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // The minimum catches over-long forms: C0 AF decodes to 0x2F, below the two-byte minimum of
    // 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
    return true;
}

bool isInvisibleOrControl(uint32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return true;          // C0, DEL, C1
    if (cp == 0x061C || cp == 0x200E || cp == 0x200F) return true;      // bidi marks
    if (cp >= 0x202A && cp <= 0x202E) return true;                      // bidi embeddings, overrides
    if (cp >= 0x2066 && cp <= 0x2069) return true;                      // bidi isolates
    if (cp == 0x00AD || (cp >= 0x200B && cp <= 0x200D) || cp == 0x2060 || cp == 0xFEFF) return true;
    if (cp == 0x2028 || cp == 0x2029) return true;                      // line, paragraph separators
    if (cp >= 0xFFF9 && cp <= 0xFFFB) return true;                      // interlinear annotation
    // The mask ignores bit 0 and the plane bits, so the last two code points of each plane match,
    // such as 0xFFFE and 0x1FFFF.
    if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) return true;  // noncharacters
    if (cp >= 0xE0000 && cp <= 0xE007F) return true;                    // tags
    return false;
}

bool isSpace(uint32_t cp) { return cp == ' ' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200A); }

}  // namespace

std::string checkPlayerName(std::string_view name) {
    if (name.empty()) return "name is empty";
    size_t count = 0;
    bool onlySpaces = true;
    for (size_t i = 0; i < name.size();) {
        uint32_t cp = 0;
        if (!nextCodePoint(name, i, cp)) return "name is not valid UTF-8";
        if (isInvisibleOrControl(cp)) return "name holds a control or invisible formatting character";
        if (!isSpace(cp)) onlySpaces = false;
        if (++count > kMaxNameChars) return "name is longer than 16 characters";
    }
    if (onlySpaces) return "name is only spaces";
    return {};
}

}  // namespace velmora::scores
