// Canvas: a float RGBA picture (premultiplied alpha, y down, pixel centres at
// +0.5) that the painters draw on. Shapes are given as signed distance
// functions in pixels, which gives one-pixel anti-aliased edges for free.
// Depends on: art/Color, the standard library.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "art/Color.h"

namespace ag {

// Signed distance in pixels: negative inside, positive outside.
using Sdf = std::function<float(float x, float y)>;
// Straight-alpha colour at a point.
using Paint = std::function<Color(float x, float y)>;

struct Box {
    float x0, y0, x1, y1;
};

class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return w_; }
    int height() const { return h_; }

    // Premultiplied pixel access.
    Color& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
    const Color& at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

    // Draws `paint` where `shape` is inside, with `feather` extra pixels of
    // soft edge (0 = crisp anti-aliased edge). `bounds` limits the work.
    void fill(const Sdf& shape, const Paint& paint, float feather = 0.0f, const Box* bounds = nullptr);
    void fill(const Sdf& shape, Color color, float feather = 0.0f, const Box* bounds = nullptr);
    // Draws only the outline band of width `width` centred on the edge.
    void stroke(const Sdf& shape, Color color, float width, const Box* bounds = nullptr);

    // Composites `src` (premultiplied) over this canvas at (dx, dy), scaled
    // by `opacity`.
    void draw(const Canvas& src, int dx, int dy, float opacity = 1.0f);
    // Multiplies every pixel's alpha (and premultiplied colour) by a mask.
    void multiplyAlpha(const std::function<float(float x, float y)>& mask);
    // Separable box blur applied `passes` times (three passes look Gaussian).
    void blur(int radius, int passes = 3);
    // A copy whose colour is replaced by `color`, keeping the alpha shape.
    Canvas silhouette(Color color) const;
    void clear(Color color = {0, 0, 0, 0});
    // The smallest box holding every pixel with visible alpha, as a new
    // canvas with `pad` transparent pixels around it (1x1 when empty).
    Canvas trimmed(int pad = 0) const;
    // Bilinear resample to the given size (for shrinking text to fit).
    Canvas resized(int width, int height) const;

    // 8-bit straight-alpha RGBA rows, rounded.
    std::vector<unsigned char> rgba8() const;
    std::vector<unsigned char> encodePng() const;
    std::vector<unsigned char> encodeJpg(int quality) const;

private:
    int w_, h_;
    std::vector<Color> px_;
};

}  // namespace ag
