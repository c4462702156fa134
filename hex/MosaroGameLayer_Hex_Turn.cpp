// MosaroGameLayer_Hex: picking up, dragging and dropping a piece, and the tray.
#include <algorithm>

#include "core/GameRecorder.h"
#include "core/GlobalEnv.h"
#include "core/MosaroGameManager.h"
#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "hex/HexEvents.h"
#include "hex/MosaroGameElement_Hex.h"
#include "hex/MosaroGameLayer_Hex.h"
#include "hex/MosaroPendingNode_Hex.h"
#include "hex/geometry/HexTileMatrix.h"
#include "modes/TrayTurn.h"
#include "hex/shapes/MosaroPendingTileManager_Hex.h"

namespace {

// Resting pieces lie above the board node at z-order 5, and a lifted piece lies above them.
constexpr int kTrayZ = 10;
constexpr int kLiftedZ = 20;

MosaroPendingTile_Hex* drawShape() {
    return gEnv && gEnv->hexTileManager ? gEnv->hexTileManager->randTiles() : nullptr;
}

}  // namespace

// Claims the touch in every case. The ripple and the scared fish come only when pickUp declines
// the touch and the game is still on.
bool MosaroGameLayer_Hex::onTouchBegan(vm::Touch* touch, vm::TouchEvent*) {
    if (bGameOver) return true;
    if (trayturn::pickUp(*this, touch, "fk_button_tongyong.mp3")) return true;
    const vm::Vec2 p = touch->getLocation();
    // A touch beside the tray puts a held piece back.
    if (selectedNode) {
        trayturn::putBack(*this);
        activeTouch = nullptr;
    }
    pond.addRipple(p, 1.0f);
    pond.scareFishNear(p);
    return true;
}

void MosaroGameLayer_Hex::onTouchMoved(vm::Touch* touch, vm::TouchEvent*) { trayturn::dragHeld(*this, touch); }

void MosaroGameLayer_Hex::onTouchEnded(vm::Touch* touch, vm::TouchEvent*) {
    if (bGameOver) {
        trayturn::putBack(*this);
        return;
    }
    // A second finger cannot drop the piece; with no activeTouch recorded, any touch may.
    if (!selectedNode || (activeTouch && touch != activeTouch)) return;
    MosaroPendingNode_Hex* piece = selectedNode;
    const bool fit = piece->matchTiles(this);
    const int color = piece->colorIndex();
    if (fit) {
        hexevents::dropping(*this, piece);
        const auto at = std::find(pendingNodes.begin(), pendingNodes.end(), piece);
        // The slot is the piece's index in the tray, 1 for the middle one, so it is taken before
        // land is given the piece.
        gamerecord::dropped(static_cast<int>(at - pendingNodes.begin()), piece->matchRow, piece->matchCol, 0);
    }
    for (int r = 0; r < velmora::hex::kGridSize; ++r)
        for (int c = 0; c < velmora::hex::kGridSize; ++c) trayturn::settleMarked(board[r][c], fit, color);
    if (fit) {
        trayturn::land(*this, piece);
        // Keeps the board unsettled until lineCheckStep. If lines are found, checkToCrush opens
        // its own step before this one is closed, so no game-over test can slip in between.
        turns_.beginUnsettled();
        runAfter(0.15f, [this] { lineCheckStep(); });
        MosaroGameManager::playSoundEffect("fangkuailuodaoqian.mp3");
    } else {
        MosaroGameManager::playSoundEffect("fangkuaianxiasongkai.mp3");
        fadeOut(piece);
    }
    selectedNode = nullptr;
    activeTouch = nullptr;
}

void MosaroGameLayer_Hex::fadeIn(MosaroPendingNode_Hex* piece, const vm::Vec2& p) { trayturn::lift(piece, p, kLiftedZ); }

// Shrinks and moves the piece home in the same 0.2 s. The z-order drops at once, so on its way
// back it already lies below a newly lifted piece.
void MosaroGameLayer_Hex::fadeOut(MosaroPendingNode_Hex* piece) {
    if (!piece) return;
    piece->setLocalZOrder(kTrayZ);
    piece->runAction(vm::Spawn::create({vm::ScaleTo::create(0.2f, kTrayScale), vm::MoveTo::create(0.2f, piece->homePos)}));
    piece->touchUpEvent();
}

MosaroPendingNode_Hex* MosaroGameLayer_Hex::makePiece(MosaroPendingTile_Hex* tile) {
    MosaroPendingNode_Hex* piece = MosaroPendingNode_Hex::create();
    if (!piece) return nullptr;
    // Set before configData, which takes no arguments and so can learn the shape only from the
    // piece. The tile may be null.
    piece->tile = tile;
    piece->configData();
    return piece;
}

// Asks shapeFor once per slot, from left to right, so random shapes are drawn in slot order. A
// piece that cannot be made is skipped, leaving the tray shorter.
void MosaroGameLayer_Hex::buildTray(const std::function<MosaroPendingTile_Hex*(int)>& shapeFor) {
    // The held piece goes with the old tray.
    trayturn::emptyTray(*this);
    activeTouch = nullptr;
    for (int i = 0; i < kTrayPieces; ++i) {
        MosaroPendingNode_Hex* piece = makePiece(shapeFor(i));
        if (!piece) continue;
        piece->setScale(kTrayScale);
        trayturn::placeInSlot(*this, piece, i, kTrayZ);
    }
}

void MosaroGameLayer_Hex::removePendingNode(MosaroPendingNode_Hex* piece) { trayturn::sendToBoard(*this, piece); }

// Draws a single shape for the incoming piece; makePiece may hand on null here.
void MosaroGameLayer_Hex::bornPendingNode() { trayturn::addIncoming(*this, makePiece(drawShape()), kTrayScale, kTrayZ); }

// A piece's index decides its slot: once the first of three is gone, the second has index 0 and
// slides to the left slot.
void MosaroGameLayer_Hex::resetAllPendingNode() {
    for (size_t i = 0; i < pendingNodes.size() && i < slotRects.size(); ++i) {
        MosaroPendingNode_Hex* piece = pendingNodes[i];
        piece->slotRect = slotRects[i];
        // The piece's own offset is taken off the slot centre: centre x 300 with offset 20 gives
        // home x 280. homePos is stored before the slide starts, so a fadeOut during it already
        // aims at the new slot.
        piece->homePos = slotCentre(static_cast<int>(i)) - piece->getOrginPos();
        piece->setLocalZOrder(kTrayZ);
        piece->runAction(vm::MoveTo::create(0.3f, piece->homePos));
    }
}
