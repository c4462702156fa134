// OpaqueMap: see OpaqueMap.h.
#include "engine/render/OpaqueMap.h"

#include <algorithm>

namespace vm {

void OpaqueMap::build(const std::vector<uint8_t>& rgba, int width, int height) {
    width_ = width;
    height_ = height;
    words_ = (width + 63) / 64;
    cache_.clear();
    bits_.assign(size_t(words_) * size_t(std::max(height, 0)), 0);
    size_t opaque = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] == 255) {
                bits_[size_t(y) * size_t(words_) + size_t(x / 64)] |= uint64_t(1) << (x % 64);
                ++opaque;
            }
    all_ = opaque == size_t(width) * size_t(height);
    none_ = opaque == 0;
    hasBest_ = false;
    // Nothing to ask of a picture that is all one or the other.
    if (all_ || none_) std::vector<uint64_t>().swap(bits_);
}

void OpaqueMap::buildFromRects(int width, int height, const std::vector<std::array<int, 4>>& rects) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    words_ = (width_ + 63) / 64;
    cache_.clear();
    bits_.assign(size_t(words_) * size_t(height_), 0);
    hasBest_ = false;
    long bestArea = 0;
    for (const auto& r : rects) {
        const int x0 = std::max(r[0], 0), y0 = std::max(r[1], 0);
        const int x1 = std::min(r[2], width_), y1 = std::min(r[3], height_);
        if (x1 > x0 && y1 > y0 && long(x1 - x0) * long(y1 - y0) > bestArea) {
            bestArea = long(x1 - x0) * long(y1 - y0);
            best_ = {x0, y0, x1, y1};
            hasBest_ = true;
        }
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) bits_[size_t(y) * size_t(words_) + size_t(x / 64)] |= uint64_t(1) << (x % 64);
    }
    size_t opaque = 0;
    for (int y = 0; y < height_; ++y)
        for (int w = 0; w < words_; ++w) opaque += size_t(__builtin_popcountll(bits_[size_t(y) * size_t(words_) + size_t(w)]));
    all_ = width_ > 0 && height_ > 0 && opaque == size_t(width_) * size_t(height_);
    none_ = opaque == 0;
    if (all_ || none_) std::vector<uint64_t>().swap(bits_);
    if (all_ || none_) hasBest_ = false;
}

bool OpaqueMap::rowOpaque(int y, int x0, int x1) const {
    const uint64_t* row = bits_.data() + size_t(y) * size_t(words_);
    for (int x = x0; x < x1;) {
        const int word = x / 64, bit = x % 64;
        const int n = std::min(64 - bit, x1 - x);
        const uint64_t want = (n == 64 ? ~uint64_t(0) : ((uint64_t(1) << n) - 1)) << bit;
        if ((row[word] & want) != want) return false;
        x += n;
    }
    return true;
}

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

}  // namespace vm
