// PendingTileManager: the square shape table (20 shapes in 12 groups) and its
// score-weighted random draw. Built once at launch and never changed, so
// pointers into it stay valid for the life of the process.
//
// The table and the draw core (`randTilesForScore`) are node-free; the three
// named draws read the live layer's score through gEnv and are defined in
// square/PendingTileManager_Draws.cpp, part of the game library.
// Depends on: MosaroPendingTile, engine/base/SeededRandom (a game's own
// generator), else the C library's lrand48.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/base/SeededRandom.h"
#include "square/shapes/MosaroPendingTile.h"

class PendingTileManager {
public:
    static constexpr int kGroupCount = 12;

    // Builds the table; a second call leaves the built table untouched.
    void init();

    // The entry (group, index), or null outside the table. Table entries are
    // shared: callers must not change or free them.
    MosaroPendingTile* getTiles(int group, int index);
    const MosaroPendingTile* getTiles(int group, int index) const;

    int groupCount() const { return static_cast<int>(groups_.size()); }
    int groupSize(int group) const;

    // One draw for a given score: exactly three numbers of `random` (the
    // game's generator; null: lrand48) for the fraction of the score, the
    // group and the index. Null only when the table is empty.
    MosaroPendingTile* randTilesForScore(int score, vm::SeededRandom* random = nullptr);
    // Same draw, answered as a private copy the caller owns (it may rotate it).
    std::unique_ptr<MosaroPendingTile> randTilesCopyForScore(int score, vm::SeededRandom* random = nullptr);

    // The score fraction of a draw: (r / 1000) * score in single precision,
    // truncated toward zero.
    static int scoreFraction(int r, int score);
    // How many leading groups a draw may pick from for that fraction.
    static int availableGroups(int fraction);

    // Draws with the score of the live classic, bomb and rotate layer.
    MosaroPendingTile* randComboTiles();
    MosaroPendingTile* randBombTiles();
    // A new private copy; the receiving piece owns and deletes it.
    MosaroPendingTile* randRotateTiles();

private:
    std::vector<std::vector<MosaroPendingTile>> groups_;
};
