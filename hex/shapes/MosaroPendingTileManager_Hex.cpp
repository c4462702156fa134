// MosaroPendingTileManager_Hex: building the hex shape table and the draw core.
#include "hex/shapes/MosaroPendingTileManager_Hex.h"

#include <cstdlib>
#include <utility>

namespace {

// Each row of the box written as its four column values, left to right.
struct HexShapeDef {
    int group;
    // Four strings of four characters are needed: init reads every position without checking, and
    // a row left out would be a null pointer.
    const char* rows[MosaroPendingTile_Hex::kSize];
};

// The table in its fixed order; within a group the order gives the index,
// which saved games rely on.
const HexShapeDef kHexShapes[] = {
    {0, {"0000", "0010", "0000", "0000"}},
    {1, {"0010", "0110", "0001", "0000"}},
    {1, {"0100", "0110", "0010", "0000"}},
    {1, {"0001", "0111", "0000", "0000"}},
    {1, {"0110", "0100", "0100", "0000"}},
    {1, {"0111", "0100", "0000", "0000"}},
    {2, {"0001", "0010", "0010", "0100"}},
    {2, {"0100", "0100", "0010", "0010"}},
    {2, {"0000", "1111", "0000", "0000"}},
    {3, {"0010", "0110", "0010", "0000"}},
    {3, {"0011", "0110", "0000", "0000"}},
    {3, {"0110", "0110", "0000", "0000"}},
    {4, {"0111", "0010", "0000", "0000"}},
    {4, {"0010", "0111", "0000", "0000"}},
    {4, {"0110", "0100", "0010", "0000"}},
    {4, {"0001", "0110", "0010", "0000"}},
    {4, {"0010", "0110", "0100", "0000"}},
    {5, {"0010", "0100", "0011", "0000"}},
    {5, {"0110", "0010", "0010", "0000"}},
    {5, {"0011", "0101", "0000", "0000"}},
    {5, {"0010", "0010", "0110", "0000"}},
    {5, {"0101", "0110", "0000", "0000"}},
    {6, {"0100", "0110", "0100", "0000"}},
    {6, {"0010", "1100", "0010", "0000"}},
    {6, {"0100", "0110", "0100", "0000"}},
};

// Above the largest group, which has five records, so filling a group never reallocates it.
constexpr int kReservedPerGroup = 6;

}  // namespace

void MosaroPendingTileManager_Hex::init() {
    if (!groups_.empty()) return;  // pieces may already point into the table
    groups_.reserve(kGroupCount);
    for (int g = 0; g < kGroupCount; ++g) {
        groups_.emplace_back();
        groups_.back().reserve(kReservedPerGroup);
    }
    constexpr int n = MosaroPendingTile_Hex::kSize;
    for (const HexShapeDef& def : kHexShapes) {
        int cells[n][n] = {};
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) cells[r][c] = def.rows[r][c] == '1' ? 1 : 0;
        // The group number indexes the vector unchecked, so each one in the table must stay below
        // kGroupCount.
        auto& group = groups_[static_cast<size_t>(def.group)];
        MosaroPendingTile_Hex tile;
        tile.init(cells);
        tile.group = def.group;
        // Taken before the push, so the first record of a group gets index 0.
        tile.index = static_cast<int>(group.size());
        group.push_back(tile);
    }
}

int MosaroPendingTileManager_Hex::groupSize(int group) const {
    if (group < 0 || group >= groupCount()) return 0;
    return static_cast<int>(groups_[static_cast<size_t>(group)].size());
}

const MosaroPendingTile_Hex* MosaroPendingTileManager_Hex::getTiles(int group, int index) const {
    // An unknown group or an unbuilt table has size 0, so this one test rejects a bad group too.
    if (index < 0 || index >= groupSize(group)) return nullptr;
    return &groups_[static_cast<size_t>(group)][static_cast<size_t>(index)];
}

MosaroPendingTile_Hex* MosaroPendingTileManager_Hex::getTiles(int group, int index) {
    // as_const selects the const overload; without it this method would call itself forever.
    return const_cast<MosaroPendingTile_Hex*>(std::as_const(*this).getTiles(group, index));
}

int MosaroPendingTileManager_Hex::scoreFraction(int r, int score) {
    // Single precision is part of the result: other arithmetic could truncate differently near a
    // whole number and change the draw for the same seed.
    const float v = static_cast<float>(score) * (static_cast<float>(r) / 1000.0f);
    return static_cast<int>(v);
}

// With 7 groups the range is 5 or 6. Score 12000 with r = 500 gives 6000, so groups 0-5 can come
// up; at scores up to 5000, r of at most 999 keeps the fraction below 5000 and group 5 out.
int MosaroPendingTileManager_Hex::drawRange(int fraction, int groupCount) {
    // The last group never comes up; the one before it only on high fractions.
    return fraction > 4999 ? groupCount - 1 : groupCount - 2;
}

// Group first, then record, each evenly: over 5 groups the single piece of group 0 has a chance of
// 1/5, each of group 1's five pieces 1/25.
MosaroPendingTile_Hex* MosaroPendingTileManager_Hex::randTilesForScore(int score, vm::SeededRandom* random) {
    if (groups_.empty()) return nullptr;
    auto next = [random] { return random ? random->next() : lrand48(); };
    // The order and number of these draws must stay fixed, or a seeded game would deal other
    // pieces.
    const int r = static_cast<int>(next() % 1000);
    const int range = drawRange(scoreFraction(r, score), groupCount());
    if (range <= 0) return nullptr;
    const int g = static_cast<int>(next() % range);
    const int size = groupSize(g);
    // Guards the modulo below against division by zero.
    if (size == 0) return nullptr;
    const int i = static_cast<int>(next() % size);
    return getTiles(g, i);
}
