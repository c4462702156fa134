/*
 * Rasterises distance-function shapes into float pixels, then composites, filters, resamples and
 * encodes them. Paint colours arrive with straight alpha and are premultiplied on the way in by
 * blendOver, clear and silhouette. From there draw, blur, multiplyAlpha and resized work on
 * premultiplied values, which keeps transparent pixels from tinting their neighbours. rgba8
 * divides the alpha out again, and both encoders start from its result. The solid fill and stroke
 * are thin wrappers that end in the general fill.
 */
#include "art/Canvas.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace ag {

// Pixels start as transparent black through the defaults of Color. The width is widened before the
// multiplication so a large picture does not overflow int.
Canvas::Canvas(int width, int height) : w_(width), h_(height), px_(static_cast<size_t>(width) * height) {}

// Takes a straight colour and overwrites the pixels instead of blending. Red at alpha 0.5 is
// stored as (0.5, 0, 0, 0.5).
void Canvas::clear(Color color) {
    Color p{color.r * color.a, color.g * color.a, color.b * color.a, color.a};
    std::fill(px_.begin(), px_.end(), p);
}

namespace {

// Source-over blending of a straight colour onto a premultiplied pixel, with coverage folded into
// the alpha. White at alpha 0.5 with full coverage over opaque black gives 0.5 grey with alpha 1.
void blendOver(Color& dst, Color src, float coverage) {
    float a = src.a * coverage;
    if (a <= 0) return;
    float k = 1 - a;
    dst.r = src.r * a + dst.r * k;
    dst.g = src.g * a + dst.g * k;
    dst.b = src.b * a + dst.b * k;
    dst.a = a + dst.a * k;
}

}  // namespace

void Canvas::fill(const Sdf& shape, const Paint& paint, float feather, const Box* bounds) {
    int x0 = 0, y0 = 0, x1 = w_, y1 = h_;
    if (bounds) {
        // The 2 extra pixels keep the soft edge when bounds fit the shape tightly. Coverage
        // reaches (1 + feather) / 2 pixels outside the edge, so tight bounds serve a feather of up
        // to 3; a wider one needs larger bounds.
        x0 = std::max(0, static_cast<int>(std::floor(bounds->x0)) - 2);
        y0 = std::max(0, static_cast<int>(std::floor(bounds->y0)) - 2);
        x1 = std::min(w_, static_cast<int>(std::ceil(bounds->x1)) + 2);
        y1 = std::min(h_, static_cast<int>(std::ceil(bounds->y1)) + 2);
    }
    float soft = 1.0f + feather;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            float d = shape(fx, fy);
            // Coverage is one half exactly on the edge and falls linearly across soft pixels. With
            // no feather it is full at d = -0.5, 0.25 at d = 0.25 and zero from d = 0.5 on.
            float cov = clamp01(0.5f - d / soft);
            if (cov <= 0) continue;
            blendOver(at(x, y), paint(fx, fy), cov);
        }
    }
}

void Canvas::fill(const Sdf& shape, Color color, float feather, const Box* bounds) {
    fill(shape, [color](float, float) { return color; }, feather, bounds);
}

void Canvas::stroke(const Sdf& shape, Color color, float width, const Box* bounds) {
    float half = width * 0.5f;
    // Taking the absolute distance and subtracting half the width turns the outline into a shape
    // of its own: a width of 3 covers distances from -1.5 to 1.5.
    fill([&](float x, float y) { return std::fabs(shape(x, y)) - half; }, color, 0.0f, bounds);
}

// Parts of src that fall outside this canvas are skipped, so dx and dy may be negative.
void Canvas::draw(const Canvas& src, int dx, int dy, float opacity) {
    for (int y = 0; y < src.h_; ++y) {
        int ty = y + dy;
        if (ty < 0 || ty >= h_) continue;
        for (int x = 0; x < src.w_; ++x) {
            int tx = x + dx;
            if (tx < 0 || tx >= w_) continue;
            const Color& s = src.at(x, y);
            float a = s.a * opacity;
            if (a <= 0) continue;
            Color& d = at(tx, ty);
            float k = 1 - a;
            // The source colour already contains its alpha, so it is scaled by opacity alone;
            // multiplying by s.a again would darken soft edges.
            d.r = s.r * opacity + d.r * k;
            d.g = s.g * opacity + d.g * k;
            d.b = s.b * opacity + d.b * k;
            d.a = a + d.a * k;
        }
    }
}

void Canvas::multiplyAlpha(const std::function<float(float, float)>& mask) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            // The clamp means a mask can only fade. Scaling all four channels alike keeps the
            // pixel validly premultiplied.
            float m = clamp01(mask(x + 0.5f, y + 0.5f));
            Color& c = at(x, y);
            c.r *= m;
            c.g *= m;
            c.b *= m;
            c.a *= m;
        }
}

// Each pass slides a window of 2 * radius + 1 pixels along a line with a running sum, so the cost
// per pixel does not grow with the radius.
void Canvas::blur(int radius, int passes) {
    if (radius <= 0) return;
    std::vector<Color> line;
    auto pass = [&](bool horizontal) {
        int n = horizontal ? w_ : h_;
        int lines = horizontal ? h_ : w_;
        line.resize(static_cast<size_t>(n));
        float inv = 1.0f / (2 * radius + 1);
        for (int l = 0; l < lines; ++l) {
            auto px = [&](int i) -> Color& { return horizontal ? at(i, l) : at(l, i); };
            // The line is copied first because pixels are overwritten while their old values are
            // still needed by the window.
            for (int i = 0; i < n; ++i) line[static_cast<size_t>(i)] = px(i);
            Color sum{};
            // Positions beyond the ends count as transparent while the divisor stays the same, so
            // content touching the border fades there.
            auto sample = [&](int i) -> const Color& {
                static const Color zero{};
                return (i < 0 || i >= n) ? zero : line[static_cast<size_t>(i)];
            };
            for (int i = -radius; i <= radius; ++i) {
                const Color& c = sample(i);
                sum.r += c.r; sum.g += c.g; sum.b += c.b; sum.a += c.a;
            }
            for (int i = 0; i < n; ++i) {
                px(i) = {sum.r * inv, sum.g * inv, sum.b * inv, sum.a * inv};
                // Moves the window one step on. With radius 2 at i = 5 it covers 3 to 7, so pixel
                // 8 is added and pixel 3 removed.
                const Color& add = sample(i + radius + 1);
                const Color& sub = sample(i - radius);
                sum.r += add.r - sub.r; sum.g += add.g - sub.g; sum.b += add.b - sub.b; sum.a += add.a - sub.a;
            }
        }
    };
    for (int p = 0; p < passes; ++p) {
        pass(true);
        pass(false);
    }
}

Canvas Canvas::silhouette(Color color) const {
    Canvas out(w_, h_);
    for (size_t i = 0; i < px_.size(); ++i) {
        float a = px_[i].a * color.a;
        out.px_[i] = {color.r * a, color.g * a, color.b * a, a};
    }
    return out;
}

Canvas Canvas::trimmed(int pad) const {
    // The box starts inverted, and x1 stays -1 if no pixel passes the test. The threshold of 1/512
    // lies just under the alpha that rgba8 would round up to 1.
    int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (at(x, y).a > 1.0f / 512) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return Canvas(1, 1);
    // Both ends are inclusive, hence the + 1. Columns 3 to 7 with a pad of 2 give a width of 9.
    Canvas out(x1 - x0 + 1 + 2 * pad, y1 - y0 + 1 + 2 * pad);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.at(x - x0 + pad, y - y0 + pad) = at(x, y);
    return out;
}

Canvas Canvas::resized(int width, int height) const {
    Canvas out(width, height);
    float sx = static_cast<float>(w_) / width, sy = static_cast<float>(h_) / height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Box filter over the source footprint keeps shrunk text smooth.
            float fx0 = x * sx, fx1 = (x + 1) * sx, fy0 = y * sy, fy1 = (y + 1) * sy;
            Color sum{};
            float wsum = 0;
            // Each source pixel is weighted by the area it shares with the footprint. Shrinking 10
            // columns to 4 makes sx 2.5, so output column 1 spans 2.5 to 5 and takes half of
            // column 2 and all of 3 and 4. The min keeps rounding from reading past the last row
            // or column.
            for (int yy = static_cast<int>(fy0); yy < std::min(h_, static_cast<int>(std::ceil(fy1))); ++yy)
                for (int xx = static_cast<int>(fx0); xx < std::min(w_, static_cast<int>(std::ceil(fx1))); ++xx) {
                    float wx = std::min(fx1, xx + 1.0f) - std::max(fx0, static_cast<float>(xx));
                    float wy = std::min(fy1, yy + 1.0f) - std::max(fy0, static_cast<float>(yy));
                    float wgt = wx * wy;
                    const Color& c = at(xx, yy);
                    sum.r += c.r * wgt; sum.g += c.g * wgt; sum.b += c.b * wgt; sum.a += c.a * wgt;
                    wsum += wgt;
                }
            // Dividing by the weight actually gathered keeps brightness right where the footprint
            // was cut at the edge.
            if (wsum > 0) out.at(x, y) = {sum.r / wsum, sum.g / wsum, sum.b / wsum, sum.a / wsum};
        }
    return out;
}

std::vector<unsigned char> Canvas::rgba8() const {
    std::vector<unsigned char> out(px_.size() * 4);
    auto q = [](float v) { return static_cast<unsigned char>(std::lround(clamp01(v) * 255.0f)); };
    for (size_t i = 0; i < px_.size(); ++i) {
        const Color& c = px_[i];
        float a = clamp01(c.a);
        unsigned char qa = q(a);
        // This test also keeps the divisions below away from a zero alpha.
        if (qa == 0) {
            // Fully transparent pixels carry no colour, so equal pictures give equal bytes.
            out[i * 4 + 0] = out[i * 4 + 1] = out[i * 4 + 2] = out[i * 4 + 3] = 0;
            continue;
        }
        out[i * 4 + 0] = q(c.r / a);
        out[i * 4 + 1] = q(c.g / a);
        out[i * 4 + 2] = q(c.b / a);
        out[i * 4 + 3] = qa;
    }
    return out;
}

namespace {
// stb may deliver the encoded data in several pieces, so each call appends to the vector passed as
// context.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    auto* p = static_cast<unsigned char*>(data);
    out->insert(out->end(), p, p + size);
}
}  // namespace

std::vector<unsigned char> Canvas::encodePng() const {
    std::vector<unsigned char> pixels = rgba8();
    std::vector<unsigned char> out;
    // This is a global of stb_image_write, so it also applies to later PNG writes elsewhere in the
    // process.
    stbi_write_png_compression_level = 9;
    stbi_write_png_to_func(appendBytes, &out, w_, h_, 4, pixels.data(), w_ * 4);
    return out;
}

std::vector<unsigned char> Canvas::encodeJpg(int quality) const {
    std::vector<unsigned char> rgba = rgba8();
    std::vector<unsigned char> rgb(static_cast<size_t>(w_) * h_ * 3);
    for (size_t i = 0; i < static_cast<size_t>(w_) * h_; ++i) {
        // JPEG has no alpha: flatten onto black.
        float a = rgba[i * 4 + 3] / 255.0f;
        for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = static_cast<unsigned char>(std::lround(rgba[i * 4 + k] * a));
    }
    std::vector<unsigned char> out;
    stbi_write_jpg_to_func(appendBytes, &out, w_, h_, 3, rgb.data(), quality);
    return out;
}

}  // namespace ag
