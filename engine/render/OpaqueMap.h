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
};

}  // namespace vm
