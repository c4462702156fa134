// PendingTileManager: building the square shape table and the draw core.
#include "square/shapes/PendingTileManager.h"

#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace {

// Row and column in the 5 x 5 matrix, both 0 to 4 with row 0 on top. init() uses them as array
// indices without a range check.
struct CellRC {
    int row, col;
};

struct ShapeDef {
    int group;
    std::initializer_list<CellRC> cells;
};

// The table in its fixed order; within a group the order gives the index.
const ShapeDef kShapes[] = {
    {0, {{2, 2}}},
    {1, {{2, 1}, {2, 2}}},
    {1, {{1, 2}, {2, 2}}},
    {2, {{2, 1}, {2, 2}, {2, 3}}},
    {2, {{1, 2}, {2, 2}, {3, 2}}},
    {3, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
    {3, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
    {4, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}},
    {4, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
    {5, {{2, 2}, {2, 3}, {3, 2}}},
    {5, {{2, 1}, {2, 2}, {3, 2}}},
    {6, {{1, 2}, {1, 3}, {2, 2}, {2, 3}}},
    {7, {{0, 2}, {1, 2}, {2, 2}, {2, 3}, {2, 4}}},
    {7, {{2, 0}, {2, 1}, {2, 2}, {3, 2}, {4, 2}}},
    {7, {{0, 2}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}},
    {7, {{2, 2}, {2, 3}, {2, 4}, {3, 2}, {4, 2}}},
    {8, {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}}},
    {9, {{1, 2}, {2, 2}, {2, 3}, {3, 2}}},
    {10, {{1, 2}, {1, 3}, {2, 2}, {3, 2}, {3, 3}}},
    {11, {{1, 2}, {2, 1}, {2, 2}, {2, 3}, {3, 2}}},
};

// Above the largest group, the four shapes of group 7, so filling a group never reallocates it.
constexpr int kReservedPerGroup = 6;

}  // namespace

void PendingTileManager::init() {
    if (!groups_.empty()) return;  // pieces may already point into the table
    groups_.resize(kGroupCount);
    for (auto& g : groups_) g.reserve(kReservedPerGroup);
    for (const ShapeDef& def : kShapes) {
        // Zeroed for every shape because the loop below sets only the block cells.
        int cells[MosaroPendingTile::kSize][MosaroPendingTile::kSize] = {};
        for (const CellRC& rc : def.cells) cells[rc.row][rc.col] = 1;
        auto& group = groups_[static_cast<size_t>(def.group)];
        MosaroPendingTile tile;
        tile.init(cells);
        tile.group = def.group;
        // Taken before the push, so index equals the entry's position in its group: the two shapes
        // of group 1 get 0 and 1.
        tile.index = static_cast<int>(group.size());
        group.push_back(tile);
    }
}

int PendingTileManager::groupSize(int group) const {
    if (group < 0 || group >= groupCount()) return 0;
    return static_cast<int>(groups_[static_cast<size_t>(group)].size());
}

// groupSize() answers 0 for a bad group or an unbuilt table, so the index test alone rejects those
// too.
const MosaroPendingTile* PendingTileManager::getTiles(int group, int index) const {
    if (index < 0 || index >= groupSize(group)) return nullptr;
    return &groups_[static_cast<size_t>(group)][static_cast<size_t>(index)];
}

MosaroPendingTile* PendingTileManager::getTiles(int group, int index) {
    // as_const selects the const overload; without it this method would call itself forever.
    return const_cast<MosaroPendingTile*>(std::as_const(*this).getTiles(group, index));
}

// For r = 500 and score 40000 the result is 20000, which opens 11 groups.
int PendingTileManager::scoreFraction(int r, int score) {
    // Single precision on purpose: the thresholds are tested against it.
    const float x = static_cast<float>(r) / 1000.0f * static_cast<float>(score);
    return static_cast<int>(x);
}

// Nine groups means 0 to 8. As r stops at 999, a score of exactly 10000 yields at most 9990 and
// still draws from nine.
int PendingTileManager::availableGroups(int fraction) {
    if (fraction >= 40000) return 12;
    if (fraction >= 20000) return 11;
    if (fraction >= 10000) return 10;
    return 9;
}

// The group is drawn before the shape, so shapes in small groups come up more often: with nine
// groups open, group 0's single shape has about 1 chance in 9, each of group 7's four about 1 in
// 36.
MosaroPendingTile* PendingTileManager::randTilesForScore(int score, vm::SeededRandom* random) {
    if (groups_.empty()) return nullptr;
    auto next = [random] { return random ? random->next() : lrand48(); };
    // The order of the three draws is part of the result: swapping them changes which pieces a
    // given seed produces.
    const int r = static_cast<int>(next() % 1000);
    int n = availableGroups(scoreFraction(r, score));
    if (n > groupCount()) n = groupCount();
    const int g = static_cast<int>(next() % n);
    const int size = groupSize(g);
    if (size == 0) return nullptr;
    const int i = static_cast<int>(next() % size);
    return getTiles(g, i);
}

std::unique_ptr<MosaroPendingTile> PendingTileManager::randTilesCopyForScore(int score, vm::SeededRandom* random) {
    const MosaroPendingTile* entry = randTilesForScore(score, random);
    if (!entry) return nullptr;
    auto copy = std::make_unique<MosaroPendingTile>();
    // Turning the shared entry itself would alter the shape for every later draw.
    copy->cloneData(*entry);
    return copy;
}
