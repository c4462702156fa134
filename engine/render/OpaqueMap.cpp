// OpaqueMap: see OpaqueMap.h.
#include "engine/render/OpaqueMap.h"

#include <algorithm>

namespace vm {

// Keeps one bit per pixel for full opacity and another for showing at all, and answers rectangle
// questions from them. build fills both bitmaps from pixel alpha; buildFromRects fills only the
// opaque one, from painted rectangles, and treats the whole picture as showing. Both empty the
// caches, since remembered answers belong to the old picture. A uniform bitmap is dropped and its
// flags answer instead, so the queries must test the flags before reading a word. The queries clip
// to the picture, then look in caches they also write to, although they are const.
void OpaqueMap::build(const std::vector<uint8_t>& rgba, int width, int height) {
    width_ = width;
    height_ = height;
    // Each row starts on a fresh word, so a width of 65 takes two words and the unused high bits
    // stay 0.
    words_ = (width + 63) / 64;
    cache_.clear();
    bandCache_.clear();
    visibleCache_.clear();
    bits_.assign(size_t(words_) * size_t(std::max(height, 0)), 0);
    visible_.assign(bits_.size(), 0);
    size_t opaque = 0, showing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Reads the alpha byte, so rgba must hold at least width * height * 4 bytes; nothing
            // here checks its size.
            const uint8_t a = rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3];
            const size_t word = size_t(y) * size_t(words_) + size_t(x / 64);
            const uint64_t bit = uint64_t(1) << (x % 64);
            if (a == 255) {
                bits_[word] |= bit;
                ++opaque;
            }
            if (a != 0) {
                visible_[word] |= bit;
                ++showing;
            }
        }
    all_ = opaque == size_t(width) * size_t(height);
    none_ = opaque == 0;
    allVisible_ = showing == size_t(width) * size_t(height);
    noneVisible_ = showing == 0;
    hasBest_ = false;
    // Nothing to ask of a picture that is all one or the other.
    if (all_ || none_) std::vector<uint64_t>().swap(bits_);
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    if (allVisible_ || noneVisible_) std::vector<uint64_t>().swap(visible_);
}

void OpaqueMap::buildFromRects(int width, int height, const std::vector<std::array<int, 4>>& rects) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    words_ = (width_ + 63) / 64;
    cache_.clear();
    bandCache_.clear();
    visibleCache_.clear();
    std::vector<uint64_t>().swap(visible_);
    // With visible_ empty and this flag set, visibleBounds answers with the clipped rectangle
    // itself.
    allVisible_ = true;
    noneVisible_ = false;
    bits_.assign(size_t(words_) * size_t(height_), 0);
    hasBest_ = false;
    long bestArea = 0;
    for (const auto& r : rects) {
        const int x0 = std::max(r[0], 0), y0 = std::max(r[1], 0);
        const int x1 = std::min(r[2], width_), y1 = std::min(r[3], height_);
        // Only the part inside the picture counts towards the best area, and on a tie the earlier
        // rectangle stays.
        if (x1 > x0 && y1 > y0 && long(x1 - x0) * long(y1 - y0) > bestArea) {
            bestArea = long(x1 - x0) * long(y1 - y0);
            best_ = {x0, y0, x1, y1};
            hasBest_ = true;
        }
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) bits_[size_t(y) * size_t(words_) + size_t(x / 64)] |= uint64_t(1) << (x % 64);
    }
    // Counted from the bits and not by adding up areas, so overlaps count once: two 10 x 10
    // rectangles sharing 5 columns give 150 pixels, not 200.
    size_t opaque = 0;
    for (int y = 0; y < height_; ++y)
        for (int w = 0; w < words_; ++w) opaque += size_t(__builtin_popcountll(bits_[size_t(y) * size_t(words_) + size_t(w)]));
    // The size tests keep an empty picture from counting as all opaque, since 0 == 0 would
    // otherwise hold.
    all_ = width_ > 0 && height_ > 0 && opaque == size_t(width_) * size_t(height_);
    none_ = opaque == 0;
    if (all_ || none_) std::vector<uint64_t>().swap(bits_);
    if (all_ || none_) hasBest_ = false;
}

// Tests up to 64 pixels at a time by masking whole words. For x0 = 60, x1 = 70 it checks 4 bits
// from bit 60 of word 0, then 6 bits from bit 0 of word 1. Callers must pass a clipped range and
// make sure bits_ has not been dropped.
bool OpaqueMap::rowOpaque(int y, int x0, int x1) const {
    const uint64_t* row = bits_.data() + size_t(y) * size_t(words_);
    for (int x = x0; x < x1;) {
        const int word = x / 64, bit = x % 64;
        const int n = std::min(64 - bit, x1 - x);
        // A full word needs its own case because shifting a 64-bit value by 64 is undefined.
        const uint64_t want = (n == 64 ? ~uint64_t(0) : ((uint64_t(1) << n) - 1)) << bit;
        if ((row[word] & want) != want) return false;
        x += n;
    }
    return true;
}

// An empty rectangle passes, which the halving search in opaqueInset relies on for its upper end.
bool OpaqueMap::rectOpaque(int x0, int y0, int x1, int y1) const {
    for (int y = y0; y < y1; ++y)
        if (!rowOpaque(y, x0, x1)) return false;
    return true;
}

bool OpaqueMap::opaqueInset(int x0, int y0, int x1, int y1, std::array<int, 4>& inset) const {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    if (x1 <= x0 || y1 <= y0 || none_) return false;
    if (all_) {
        inset = {x0, y0, x1, y1};
        return true;
    }
    // The key is taken after clipping, so requests that differ only outside the picture share one
    // entry. Failures are stored as well, with 0 in front.
    const std::array<int, 4> key{x0, y0, x1, y1};
    if (auto it = cache_.find(key); it != cache_.end()) {
        inset = {it->second[1], it->second[2], it->second[3], it->second[4]};
        return it->second[0] != 0;
    }
    if (hasBest_) {
        // A picture drawn off-screen: its largest opaque rectangle, where
        // it lies in the asked-for one.
        const std::array<int, 4> b{std::max(best_[0], x0), std::max(best_[1], y0), std::min(best_[2], x1),
                                   std::min(best_[3], y1)};
        // The part of best_ inside the request need not be shrunk evenly, and smaller painted
        // rectangles are not tried when it misses.
        const bool found = b[2] > b[0] && b[3] > b[1];
        if (found) inset = b;
        cache_[key] = {found ? 1 : 0, b[0], b[1], b[2], b[3]};
        return found;
    }
    // Shrinking keeps an opaque rectangle opaque, so the smallest inset
    // that is all opaque can be found by halving.
    int lo = 0, hi = (std::min(x1 - x0, y1 - y0) + 1) / 2;  // hi: empty
    while (lo < hi) {
        const int k = (lo + hi) / 2;
        if (rectOpaque(x0 + k, y0 + k, x1 - k, y1 - k)) hi = k;
        else lo = k + 1;
    }
    const int k = lo;
    const bool found = x1 - k > x0 + k && y1 - k > y0 + k;
    inset = {x0 + k, y0 + k, x1 - k, y1 - k};
    cache_[key] = {found ? 1 : 0, inset[0], inset[1], inset[2], inset[3]};
    return found;
}

const std::vector<std::array<int, 4>>& OpaqueMap::opaqueBands(int x0, int y0, int x1, int y1, int most) const {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    const std::array<int, 5> key{x0, y0, x1, y1, most};
    if (auto it = bandCache_.find(key); it != bandCache_.end()) return it->second;
    // Creates the entry at once, so the early return below remembers an empty answer too. Map
    // nodes do not move, so the returned reference outlives later queries, but not a rebuild,
    // which clears bandCache_.
    std::vector<std::array<int, 4>>& bands = bandCache_[key];
    // Cells: columns x0 .. x1 - 2, rows y0 .. y1 - 2; a large rectangle
    // is looked at in squares of cells (safe when all of theirs are), at
    // most kMostBandSide on a side, so finding its bands stays quick.
    const int fw = x1 - x0 - 1, fn = y1 - y0 - 1;
    if (fw <= 0 || fn <= 0 || most <= 0 || none_ || all_ || hasBest_ || bits_.empty()) return bands;
    // Rounds up so that neither side has more than kMostBandSide squares. With a longer side of
    // 129 cells, step is 2 and that side has 65 squares, the last only one cell wide.
    const int step = (std::max(fw, fn) + kMostBandSide - 1) / kMostBandSide;
    const int w = (fw + step - 1) / step, n = (fn + step - 1) / step;
    auto opaqueAt = [&](int x, int y) { return (bits_[size_t(y) * size_t(words_) + size_t(x / 64)] >> (x % 64) & 1) != 0; };
    // A cell is safe when the four texels it reads are opaque.
    std::vector<char> safe(size_t(w) * size_t(n), 1);
    for (int j = 0; j < fn; ++j)
        for (int i = 0; i < fw; ++i)
            if (!(opaqueAt(x0 + i, y0 + j) && opaqueAt(x0 + i + 1, y0 + j) && opaqueAt(x0 + i, y0 + j + 1) &&
                  opaqueAt(x0 + i + 1, y0 + j + 1)))
                safe[size_t(j / step) * size_t(w) + size_t(i / step)] = 0;
    // The widest run of columns safe in every row of [a, b), for each band.
    struct Run {
        int start = 0, length = 0;
    };
    // Indexed by start row a and exclusive end row b, which can equal n, hence n + 1 entries per
    // start.
    std::vector<Run> run(size_t(n) * size_t(n + 1));
    std::vector<char> common(static_cast<size_t>(w));
    for (int a = 0; a < n; ++a) {
        std::fill(common.begin(), common.end(), 1);
        for (int b = a + 1; b <= n; ++b) {
            Run best, here;
            for (int i = 0; i < w; ++i) {
                // common carries over from the band one row shorter, so adding a row costs one
                // pass over the columns instead of a rescan of the whole band.
                common[size_t(i)] = common[size_t(i)] && safe[size_t(b - 1) * size_t(w) + size_t(i)];
                if (common[size_t(i)]) {
                    if (here.length == 0) here.start = i;
                    if (++here.length > best.length) best = here;
                } else {
                    here.length = 0;
                }
            }
            run[size_t(a) * size_t(n + 1) + size_t(b)] = best;
        }
    }
    // The most area with k bands in rows below j (bands need not touch).
    const int k = most;
    // Row 0 and column 0 stay 0: no bands or no rows cover nothing. Areas are counted in squares,
    // so a cut-off square at the edge weighs as much as a full one.
    std::vector<long> area(size_t(k + 1) * size_t(n + 1), 0);
    std::vector<int> from(size_t(k + 1) * size_t(n + 1), -1);  // band start, or -1: row j - 1 unused
    auto at = [&](int kk, int j) { return size_t(kk) * size_t(n + 1) + size_t(j); };
    for (int kk = 1; kk <= k; ++kk)
        for (int j = 1; j <= n; ++j) {
            // Starts from leaving row j - 1 unused; a band ending at j must beat that strictly, so
            // one that adds no area is not picked.
            area[at(kk, j)] = area[at(kk, j - 1)];
            from[at(kk, j)] = -1;
            for (int a = 0; a < j; ++a) {
                // Best area above row a with one band fewer, plus the widest safe run over rows a
                // to j - 1.
                const long here = area[at(kk - 1, a)] + long(run[size_t(a) * size_t(n + 1) + size_t(j)].length) * (j - a);
                if (here > area[at(kk, j)]) {
                    area[at(kk, j)] = here;
                    from[at(kk, j)] = a;
                }
            }
        }
    // Walks the choices back from the bottom, stepping over unused rows and jumping to the start
    // of each chosen band.
    for (int kk = k, j = n; kk > 0 && j > 0;) {
        const int a = from[at(kk, j)];
        if (a < 0) {
            --j;
            continue;
        }
        const Run& r = run[size_t(a) * size_t(n + 1) + size_t(j)];
        if (r.length > 0)
            bands.push_back({x0 + r.start * step, y0 + a * step, x0 + std::min((r.start + r.length) * step, fw),
                             y0 + std::min(j * step, fn)});
        j = a;
        --kk;
    }
    // Largest first, so a caller that uses only some of the bands gets the most cover from the
    // front.
    std::sort(bands.begin(), bands.end(), [](const auto& p, const auto& q) {
        return long(p[2] - p[0]) * (p[3] - p[1]) > long(q[2] - q[0]) * (q[3] - q[1]);
    });
    return bands;
}

bool OpaqueMap::visibleBounds(int x0, int y0, int x1, int y1, std::array<int, 4>& bounds) const {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    if (x1 <= x0 || y1 <= y0 || noneVisible_) return false;
    if (allVisible_ || visible_.empty()) {
        bounds = {x0, y0, x1, y1};
        return true;
    }
    const std::array<int, 4> key{x0, y0, x1, y1};
    if (auto it = visibleCache_.find(key); it != visibleCache_.end()) {
        bounds = {it->second[1], it->second[2], it->second[3], it->second[4]};
        return it->second[0] != 0;
    }
    // Starts inside out, so the first showing pixel sets all four sides, and if none shows bx1
    // stays below bx0 and found is false.
    int bx0 = x1, by0 = y1, bx1 = x0, by1 = y0;
    for (int y = y0; y < y1; ++y) {
        const uint64_t* row = visible_.data() + size_t(y) * size_t(words_);
        for (int x = x0; x < x1; ++x)
            if (row[x / 64] >> (x % 64) & 1) {
                bx0 = std::min(bx0, x);
                bx1 = std::max(bx1, x + 1);
                by0 = std::min(by0, y);
                by1 = std::max(by1, y + 1);
            }
    }
    const bool found = bx1 > bx0;
    bounds = {bx0, by0, bx1, by1};
    visibleCache_[key] = {found ? 1 : 0, bx0, by0, bx1, by1};
    return found;
}

}  // namespace vm
