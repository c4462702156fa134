// Color: an RGBA colour in 0..1 floats with the small helpers the painters
// use (hex parsing, mixing, lightening). Whether alpha is premultiplied
// depends on where the value lives: paints are straight, canvas pixels are
// premultiplied.
// Depends on: the standard library.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>

namespace ag {

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
};

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

inline Color rgba(uint32_t hex, float alpha = 1.0f) {
    return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, alpha};
}
// "#RRGGBB" or "RRGGBB"; black when malformed.
Color parseHex(const std::string& text);

inline Color mix(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
inline Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
inline Color lighten(Color c, float t) { return mix(c, {1, 1, 1, c.a}, t); }
inline Color darken(Color c, float t) { return mix(c, {0, 0, 0, c.a}, t); }
// Perceived brightness (Rec. 709 weights).
inline float luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
Color desaturate(Color c, float t);

}  // namespace ag
