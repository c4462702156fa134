// MosaroPendingTileManager_Hex: the hex shape table (25 records in 7 groups)
// and its score-weighted random draw. Built once at launch and never changed,
// so pieces keep pointers into it.
//
// The table and the draw core (`randTilesForScore`) are node-free; `randTiles`
// reads the live hex layer's score through gEnv and is defined in
// hex/MosaroPendingTileManager_Hex_Draws.cpp, part of the game library.
// Depends on: MosaroPendingTile_Hex, engine/base/SeededRandom (a game's own
// generator), else the C library's lrand48.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/base/SeededRandom.h"
#include "hex/shapes/MosaroPendingTile_Hex.h"

class MosaroPendingTileManager_Hex {
public:
    static constexpr int kGroupCount = 7;

    // Builds the table; a second call leaves the built table untouched.
    void init();

    // The record (group, index), or null outside the table. Records are
    // shared: callers must not change or free them.
    MosaroPendingTile_Hex* getTiles(int group, int index);
    const MosaroPendingTile_Hex* getTiles(int group, int index) const;

    int groupCount() const { return static_cast<int>(groups_.size()); }
    int groupSize(int group) const;

    // One draw for a given score: exactly three numbers of `random` (the
    // game's generator; null: lrand48) for the fraction of the score, the
    // group and the index. Null when the table is not built.
    MosaroPendingTile_Hex* randTilesForScore(int score, vm::SeededRandom* random = nullptr);

    // The score fraction of a draw: score * (r / 1000) in single precision,
    // truncated toward zero.
    static int scoreFraction(int r, int score);
    // How many leading groups a draw picks from, for a fraction and a table size.
    static int drawRange(int fraction, int groupCount);

    // Draw with the score of the live hex layer.
    MosaroPendingTile_Hex* randTiles();

private:
    std::vector<std::vector<MosaroPendingTile_Hex>> groups_;
};
