// MosaroRotateLayer: the touch gesture. Unarmed it is the square layer's
// drag (ripples only away from the bottle); armed, a press selects a piece
// without lifting it, a quick release turns it, and a press that has moved
// and is held past 0.36 s lifts it for an ordinary drag. Every release
// scares nearby fish and, over the bottle, spends a charge.
#include <algorithm>

#include "core/MosaroGameManager.h"
#include "engine/input/Touch.h"
#include "modes/MosaroRotateLayer.h"
#include "square/MosaroPendingNode.h"

MosaroPendingNode* MosaroRotateLayer::pieceAt(const vm::Vec2& p) const {
    for (MosaroPendingNode* piece : pendingNodes)
        if (piece->slotRect.containsPoint(p)) return piece;
    return nullptr;
}

bool MosaroRotateLayer::onTouchBegan(vm::Touch* touch, vm::TouchEvent* event) {
    if (bGameOver || !bTouchEnabled) return true;
    const vm::Vec2 p = touch->getLocation();
    MosaroPendingNode* piece = pieceAt(p);
    if (!bRotateArmed && piece) return SquareGameLayer::onTouchBegan(touch, event);
    idleTime = 0;
    if (!bRotateArmed) {
        // The bottle is a button: touching it stirs no water.
        if (!bottleRect.containsPoint(p)) {
            fishPond.addRipple(p, 1.0f);
            fishPond.scareFishNear(p);
        }
        return true;
    }
    if (!piece) return true;
    showRotateHints(false);
    if (selectedNode == piece) return true;
    if (selectedNode) fadeOut(selectedNode);
    // Selected, not lifted: a quick release turns it in its slot.
    selectedNode = piece;
    activeTouch = touch;
    MosaroGameManager::playSoundEffect("fangkuaidianji.mp3");
    return true;
}

void MosaroRotateLayer::onTouchMoved(vm::Touch* touch, vm::TouchEvent* event) {
    if (!bTouchEnabled || bGameOver || !bRotateArmed) {
        SquareGameLayer::onTouchMoved(touch, event);
        return;
    }
    idleTime = 0;
    if (!selectedNode) return;
    const vm::Vec2 p = touch->getLocation();
    if (p.y < dragFloorY) {
        fadeOut(selectedNode);
        selectedNode = nullptr;
        if (bHoldMoved) {
            bHoldMoved = false;
            holdTime = 0;
            bHoldDragging = false;
            showRotateHints(true);
        }
        return;
    }
    bHoldMoved = true;
    holdPos = p;
    if (holdTime <= kHoldSeconds) return;
    bHoldDragging = true;
    fadeIn(selectedNode, p);
    // From here on it is the ordinary drag step.
    SquareGameLayer::onTouchMoved(touch, event);
}

void MosaroRotateLayer::onTouchEnded(vm::Touch* touch, vm::TouchEvent* event) {
    if (!bTouchEnabled || bGameOver) {
        SquareGameLayer::onTouchEnded(touch, event);
        return;
    }
    if (selectedNode && activeTouch && touch != activeTouch) return;
    const vm::Vec2 p = touch->getLocation();
    if (selectedNode && bRotateArmed && (!bHoldMoved || holdTime < kHoldSeconds)) {
        idleTime = 0;
        turnPiece(selectedNode);
        activeTouch = nullptr;
    } else {
        SquareGameLayer::onTouchEnded(touch, event);
    }
    fishPond.scareFishNear(p);
    if (bottleRect.containsPoint(p)) useMoFaPing();
}

void MosaroRotateLayer::commonMoveEnd() {
    MosaroPendingNode* piece = selectedNode;
    SquareGameLayer::commonMoveEnd();
    if (!piece || !bRotateArmed || !bHoldMoved) return;
    // An accepted drop has taken the piece out of the tray.
    const bool accepted = std::find(pendingNodes.begin(), pendingNodes.end(), piece) == pendingNodes.end();
    bHoldMoved = false;
    holdTime = 0;
    bHoldDragging = false;
    if (accepted) bRotateArmed = false;
    showRotateHints(!accepted);
    // The charge is spent: the arrows and the armed line go; a charge still
    // held is pointed at again.
    if (accepted) {
        followArmedState();
        pointAtTheBottle();
    }
}
