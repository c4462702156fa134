// KeyTurnBoard: what the keyboard and pad turn needs of a game screen, so
// one driver plays the square and the hex screens. Every step goes through
// the screen's own touch handlers (the same pick-up, preview, drop, refusal
// and sounds as a finger); the geometry stays with the screen.
#pragma once
#include <memory>
#include <optional>

#include "engine/base/Geometry.h"
#include "modes/TrayAdvice.h"

namespace vm {
class Node;
class Touch;
}  // namespace vm

class SquareGameLayer;
class MosaroGameLayer_Hex;

namespace keyturn {

// One cell over: the square board uses the first four; on the hex board Up
// and Down go to the upper-left and lower-right neighbours and the last two
// to the other diagonals.
enum class Step { Left, Right, Up, Down, UpRight, DownLeft };

class KeyTurnBoard {
public:
    virtual ~KeyTurnBoard() = default;
    virtual vm::Node* layer() const = 0;
    // A turn may start: the game is on, not over, paused or busy with a combo.
    virtual bool playable() const = 0;
    virtual int trayCount() const = 0;
    virtual vm::Vec2 slotPoint(int slot) const = 0;
    // Where the finger holds piece `slot` to land its anchor on (row, col).
    virtual vm::Vec2 fingerFor(int slot, int row, int col) const = 0;
    // Below the drag floor: a finger there puts a held piece back.
    virtual vm::Vec2 putBackPoint() const = 0;
    // A finger at `p` keeps its piece (it is above the drag floor).
    virtual bool keepsPiece(vm::Vec2 p) const = 0;
    virtual bool isCell(int row, int col) const = 0;
    virtual void startCell(int& row, int& col) const = 0;
    // Moves (row, col) one cell; false when that leaves the board.
    virtual bool step(Step s, int& row, int& col) const = 0;

    virtual void touchBegan(vm::Touch* touch) = 0;
    virtual void touchMoved(vm::Touch* touch) = 0;
    virtual void touchEnded(vm::Touch* touch) = 0;
    // The piece in `slot` is the one held, and lifted over the board.
    virtual bool lifted(int slot) const = 0;
    virtual bool holdsAny() const = 0;
    // The piece in `slot` has finished growing to its lifted size (a drop
    // before that would be matched at the wrong size).
    virtual bool settled(int slot) const = 0;
    virtual vm::Touch* heldBy() const = 0;
    // The screen's pause button.
    virtual void pause() = 0;

    // Rotation (the rotate screen; the others answer false and do nothing).
    virtual bool rotationArmed() const { return false; }
    virtual bool hasBottle() const { return false; }
    virtual vm::Vec2 bottlePoint() const { return {}; }

    virtual std::optional<trayadvice::AdvisedDrop> advice() = 0;
    virtual trayadvice::Cells adviceCells(const trayadvice::AdvisedDrop& drop) const = 0;
    // Layer point of a board cell's centre.
    virtual vm::Vec2 cellPoint(int row, int col) const = 0;
    virtual int score() const = 0;
    virtual bool gameOver() const = 0;
    // Which game is on the screen: it changes whenever one begins (new,
    // restored, played again), and only then.
    virtual unsigned game() const = 0;
    // The tutorial runs on the screen (it shows the drop itself: no hint).
    virtual bool guided() const { return false; }
    // In the tutorial: the one slot that may be picked up now (-1 none),
    // and the cell whose anchor lands piece `slot` on the step's cells.
    virtual int guidedSlot() const { return -1; }
    virtual bool guidedCell(int slot, int& row, int& col) const {
        (void)slot, (void)row, (void)col;
        return false;
    }
};

std::unique_ptr<KeyTurnBoard> boardOf(SquareGameLayer* layer);
std::unique_ptr<KeyTurnBoard> boardOf(MosaroGameLayer_Hex* layer);

}  // namespace keyturn
