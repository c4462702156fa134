// GuideContracts: the two sides of the tutorial overlay's bargain with the
// game screen it runs on. The screen (the owner) asks the overlay about the
// step in progress through IGuideOverlay; the overlay reaches the screen's
// board, tray and touch handlers through IGuideOwner. Both live here, below
// the game screens, so the overlay never needs a screen's header.
// Depends on: core SavedRecords (the tray pair), engine geometry.
#pragma once
#include <cstdint>

#include "core/SavedRecords.h"
#include "engine/base/Geometry.h"

namespace vm {
class Touch;
class TouchEvent;
}  // namespace vm

class MosaroPendingNode;

// What the game screen asks of the overlay.
class IGuideOverlay {
public:
    virtual ~IGuideOverlay() = default;
    // True when (row, col) is one of the cells the current step asks for;
    // false while no step is shown.
    virtual bool isInGuideTargetBlock(int row, int col) = 0;
    // Called when the screen accepts the guided drop.
    virtual void RemoveAllHighLights() = 0;
    virtual void RemoveAllBottomMask() = 0;
    // Called at the end of the screen's loadFromGuide, once the step's tray exists.
    virtual void loadBottomMask() = 0;
    // Called when the line clearing after an accepted drop has finished.
    virtual void showGuideSuccessLayer() = 0;
    // The current step: 100 cell colours in row-major order (-1 empty) and
    // the three tray pairs (left, middle, right). Null without a step.
    virtual const int32_t* stepBoard() const = 0;
    virtual const STrayPair* stepTray() const = 0;
    // The screen was laid out again for a new window shape: the overlay
    // follows its board and tray, the step going on.
    virtual void refit() {}
    // The tray slot (0 left, 1 middle, 2 right) the step lets the player
    // pick up now; -1 when none (no step, or its drop was accepted).
    virtual int guidedTraySlot() const { return -1; }
    // A touch begun by the keys' or the pad's finger: judged as a finger's
    // (only on the guided slot reaches the owner, the hand then goes), but
    // the step's words stay, since the drop is still to be pressed.
    virtual void touchBeganFromKeys(vm::Touch* touch) { (void)touch; }
    // Held: the overlay stands hidden and still (a card is read over the
    // screen first); released, its step starts showing from the beginning.
    virtual void setHeld(bool held) { (void)held; }
};

// What the overlay asks of the game screen it is attached to. Points and
// rectangles are in the screen's coordinates; the overlay sits at its origin.
class IGuideOwner {
public:
    static constexpr int kLeftSlot = 0;
    static constexpr int kMiddleSlot = 1;
    static constexpr int kRightSlot = 2;

    virtual ~IGuideOwner() = default;
    // Centre of board cell (row, col).
    virtual vm::Vec2 getPointByRowCol(int row, int col) = 0;
    // Tray slot rectangle and the piece waiting in it (0 left, 1 middle,
    // 2 right); the piece is null when the slot is empty.
    virtual vm::Rect traySlotRect(int slot) const = 0;
    virtual MosaroPendingNode* trayPiece(int slot) const = 0;
    // Centre x of the column beside the board that holds the score and the
    // tray on a landscape screen; negative on a portrait one (the overlay
    // then keeps its own places).
    virtual float sideColumnX() const { return -1; }
    // The praise words of a clearing are still on screen (the next step
    // waits for them).
    virtual bool praiseShowing() const { return false; }
    // Replaces the board and the tray by the overlay's step, then calls the
    // overlay's loadBottomMask.
    virtual void loadFromGuide() = 0;
    // Starts the ordinary game (restored or new) once the tutorial is over.
    virtual void showGameData() = 0;
    // Detaches and drops the overlay.
    virtual void hideGuideLayer() = 0;
    // The screen's own touch handlers; the overlay passes touches through them.
    virtual bool onTouchBegan(vm::Touch* touch, vm::TouchEvent* event) = 0;
    virtual void onTouchMoved(vm::Touch* touch, vm::TouchEvent* event) = 0;
    virtual void onTouchEnded(vm::Touch* touch, vm::TouchEvent* event) = 0;
};
