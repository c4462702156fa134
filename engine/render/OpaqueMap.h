// OpaqueMap: which pixels of a picture are fully opaque, one bit each, kept
// after the pixels themselves are dropped, so a renderer can tell where a
// picture hides what lies under it.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace vm {

class OpaqueMap {
public:
    // From RGBA8 rows (row 0 at the top); alpha 255 counts as opaque.
    void build(const std::vector<uint8_t>& rgba, int width, int height);
    // From rectangles known to be painted opaquely ({x0, y0, x1, y1}, pixels,
    // ends exclusive, clipped to the size): a picture drawn off-screen.
    void buildFromRects(int width, int height, const std::vector<std::array<int, 4>>& rects);
    bool allOpaque() const { return all_; }
    bool noneOpaque() const { return none_; }
    // The largest rectangle inside [x0, x1) x [y0, y1) (pixels, y down),
    // shrunk by the same amount on every side, whose pixels are all opaque;
    // false when there is none. Answers are remembered per rectangle.
    bool opaqueInset(int x0, int y0, int x1, int y1, std::array<int, 4>& inset) const;
    // Where filtering reads opaque texels only, inside a rectangle of a
    // picture that is opaque in part (rounded corners, say): up to `most`
    // rectangles one above the other ({x0, y0, x1, y1}, ends exclusive)
    // covering as much of it as such rectangles can (a large rectangle is
    // looked at in squares of cells, at most kMostBandSide on a side).
    // Counted in sample cells: cell (i, j) is where linear filtering reads
    // texels i and i + 1 of rows j and j + 1, texel positions [i + 0.5,
    // i + 1.5) x [j + 0.5, j + 1.5). Empty when there is none, for a
    // picture opaque everywhere and for one drawn off-screen.
    static constexpr int kMostBandSide = 128;
    const std::vector<std::array<int, 4>>& opaqueBands(int x0, int y0, int x1, int y1, int most) const;
    // The bounds of the pixels that show at all (alpha above 0) inside
    // [x0, x1) x [y0, y1); false when none does. A picture drawn off-screen
    // counts as showing everywhere.
    bool visibleBounds(int x0, int y0, int x1, int y1, std::array<int, 4>& bounds) const;

private:
    bool rowOpaque(int y, int x0, int x1) const;
    bool rectOpaque(int x0, int y0, int x1, int y1) const;

    int width_ = 0, height_ = 0, words_ = 0;  // words per row
    std::vector<uint64_t> bits_;
    bool all_ = false, none_ = true;
    // Built from rectangles: the largest of them, which a query answers
    // with when it is larger than the evenly shrunk rectangle.
    std::array<int, 4> best_{};
    bool hasBest_ = false;
    mutable std::map<std::array<int, 4>, std::array<int, 5>> cache_;  // rect -> found, inset
    mutable std::map<std::array<int, 5>, std::vector<std::array<int, 4>>> bandCache_;  // rect, most -> bands
    // Pixels with alpha above 0, one bit each; empty when all or none show.
    std::vector<uint64_t> visible_;
    bool allVisible_ = true, noneVisible_ = false;
    mutable std::map<std::array<int, 4>, std::array<int, 5>> visibleCache_;  // rect -> found, bounds
};

}  // namespace vm
