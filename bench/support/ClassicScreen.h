// ClassicScreen: a classic game screen on a chosen position, reached the
// way a player reaches it: the position is stored as the classic game in
// progress, and the screen restores it when it opens. Touch points put a
// tray piece's anchor on a board cell, as a finger would.
#pragma once
#include <array>

#include "core/SavedRecords.h"
#include "engine/base/Geometry.h"
#include "square/rules/SquareBoard.h"

class MosaroComboLayer;

namespace bench {

class BenchWorld;

// The classic record holds `board` (filled cells in `color`), the score and
// the three tray shapes (group, index); the tutorial counts as seen.
void storeClassicGame(const velmora::square::SquareBoard& board, int score, const std::array<STrayPair, 3>& tray,
                      int color = 2);

// Opens the classic screen in a new scene and lets the cells settle.
MosaroComboLayer* openClassicScreen(BenchWorld& world);

// Touch point that lands tray piece `slot`'s anchor on (row, col) once lifted.
vm::Vec2 dropPoint(MosaroComboLayer* layer, int slot, int row, int col);

// Picks up tray piece `slot`, moves it in `steps` frames to land its anchor
// on (row, col) and lets go; one frame runs after the release.
void dropPiece(BenchWorld& world, MosaroComboLayer* layer, int slot, int row, int col, int steps = 8);

// The busy screen: the previous screen closed (it saves as it leaves), a
// classic game on the full board with the corner gap opened, and the 3 x 3
// dropped into the gap, so a six-line clearing wave has just begun. Null
// with a reason when any step failed.
MosaroComboLayer* startSixLineClearing(BenchWorld& world, const char*& error);

}  // namespace bench
