// SquareGameLayer: picking up, dragging and dropping a piece, and the tray.
#include <algorithm>

#include "core/GameRecorder.h"
#include "core/GlobalEnv.h"
#include "core/MosaroGameManager.h"
#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "modes/SquareGameLayer.h"
#include "modes/TrayTurn.h"
#include "square/MosaroGameElement.h"
#include "square/MosaroPendingNode.h"
#include "square/SquareEvents.h"
#include "square/shapes/MosaroPendingTile.h"
#include "square/shapes/PendingTileManager.h"

// Carries a turn from the first touch to the drop, and fills and rearranges the tray. A touch
// picks a piece up and moves it; its end goes to guideMoveEnd while the tutorial runs and to
// commonMoveEnd otherwise. Both match the piece against the board, settle the marked cells, and
// then either land it through acceptDrop, which schedules the line check, or send it home with
// fadeOut. They share selectedNode, the piece being held, and clear it last because the steps
// before still read it. Trays are built by buildTray from drawn or stored shapes.
bool SquareGameLayer::onTouchBegan(vm::Touch* touch, vm::TouchEvent*) {
    if (bGameOver || !bTouchEnabled || bComboActive) return true;
    idleTime = 0;
    if (trayturn::pickUp(*this, touch, "fangkuaidianji.mp3")) return true;
    const vm::Vec2 p = touch->getLocation();
    // Reached when the touch picked up no piece. Only ripples the pond accepted are counted, and
    // none is asked for once the count is 10.
    if (rippleCount <= 9 && fishPond.addRipple(p, 1.0f)) ++rippleCount;
    scareFishNear(p);
    return true;
}

void SquareGameLayer::onTouchMoved(vm::Touch* touch, vm::TouchEvent*) {
    if (!bTouchEnabled) return;
    idleTime = 0;
    trayturn::dragHeld(*this, touch);
}

void SquareGameLayer::onTouchEnded(vm::Touch* touch, vm::TouchEvent*) {
    if (!bTouchEnabled) return;
    idleTime = 0;
    if (bGameOver) {
        // The game may have ended while a piece was held; it returns to the tray instead of being
        // dropped on a finished board.
        trayturn::putBack(*this);
        return;
    }
    // Another finger lifting must not drop the piece that activeTouch is holding.
    if (selectedNode && activeTouch && touch != activeTouch) return;
    if (guideRunning())
        guideMoveEnd();
    else
        commonMoveEnd();
    activeTouch = nullptr;
}

// Turns the marks left by matchTiles into the result of the drop. A refused drop comes through
// here as well, with fit false, so its marks are settled but nothing is reported.
void SquareGameLayer::settleMarkedCells(bool fit, int color) {
    if (fit) squareevents::dropping(*this, ownerKind(), selectedNode);
    if (fit && selectedNode) {
        const auto at = std::find(pendingNodes.begin(), pendingNodes.end(), selectedNode);
        // The recorded slot is the piece's index in pendingNodes, so this must run while the piece
        // is still listed; if it were not found, the index would equal the list's size.
        gamerecord::dropped(static_cast<int>(at - pendingNodes.begin()), selectedNode->matchRow, selectedNode->matchCol,
                            turnsOf(selectedNode));
    }
    // In these modes isJustPlaced tells the clearing wave which cells belong to the new piece.
    const bool markPlaced = clearsFromPlacedPiece();
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c) {
            MosaroGameElement* cell = cellAt(r, c);
            // settleMarked stands first in the condition because it has to run for every cell,
            // whatever markPlaced says.
            if (trayturn::settleMarked(cell, fit, color) && markPlaced) cell->isJustPlaced = true;
        }
}

// Lands a piece whose cells are already settled. Callers must hold a reference to it across this
// call.
void SquareGameLayer::acceptDrop(MosaroPendingNode* piece, float checkDelay) {
    MosaroGameManager::playSoundEffect("fangkuailuodaoqian.mp3");
    trayturn::land(*this, piece);
    // Taken before the check is scheduled, so no game-over test can judge the board during the
    // delay; lineCheckStep releases it.
    beginUnsettled();
    runAfter(checkDelay, [this] { lineCheckStep(); });
    afterAcceptedDrop();
}

void SquareGameLayer::commonMoveEnd() {
    MosaroPendingNode* piece = selectedNode;
    if (!piece) return;
    // The drop position decides, not the last preview.
    const bool fit = piece->matchTiles(this);
    settleMarkedCells(fit, selectedColor());
    if (fit) {
        // Keep the piece alive through its landing: it removes itself.
        vm::RefPtr<MosaroPendingNode> keep(piece);
        acceptDrop(piece, 0.15f);
    } else {
        MosaroGameManager::playSoundEffect("fangkuaianxiasongkai.mp3");
        fadeOut(piece);
    }
    selectedNode = nullptr;
}

// As commonMoveEnd, but a drop that fits the board must also lie wholly on the tutorial's target
// cells.
void SquareGameLayer::guideMoveEnd() {
    MosaroPendingNode* piece = selectedNode;
    if (!piece) return;
    bool fit = piece->matchTiles(this);
    // One marked cell outside the target refuses the drop, and the fit in both loop conditions
    // ends the search there. Without a guideLayer the board's match alone decides.
    if (fit && guideLayer)
        for (int r = 0; r < kBoardSize && fit; ++r)
            for (int c = 0; c < kBoardSize && fit; ++c)
                if (MosaroGameElement* cell = cellAt(r, c); cell && cell->isMarked)
                    fit = guideLayer->isInGuideTargetBlock(r, c);
    // Called after the target test, so a drop the tutorial refuses is neither recorded nor
    // announced, even if the board had room for it.
    settleMarkedCells(fit, selectedColor());
    if (fit) {
        vm::RefPtr<MosaroPendingNode> keep(piece);
        acceptDrop(piece, 0.12f);
        selectedNode = nullptr;
        if (guideLayer) {
            guideLayer->RemoveAllHighLights();
            guideLayer->RemoveAllBottomMask();
        }
    } else {
        MosaroGameManager::playSoundEffect("fangkuaianxiasongkai.mp3");
        fadeOut(piece);
        resetTipsTiles();
        // The lines the drag previewed are not cleared by a refused drop.
        resetCrushTips();
        selectedNode = nullptr;
    }
}

void SquareGameLayer::fadeIn(MosaroPendingNode* piece, const vm::Vec2& p) { trayturn::lift(piece, p, liftedZOrder); }

void SquareGameLayer::fadeOut(MosaroPendingNode* piece) {
    if (!piece) return;
    // Gives up the raised order the piece had while it was held.
    piece->setLocalZOrder(returnZOrder);
    const float scale = trayScaleOf(piece);
    // The resting position depends on the scale, so it is computed for the scale the piece will
    // have on arrival.
    const vm::Vec2 home = piece->getCalcPos(scale);
    piece->runAction(vm::Spawn::create({vm::ScaleTo::create(0.2f, scale), vm::MoveTo::create(0.2f, home)}));
    piece->touchUpEvent();
}

// ---- the tray ----

MosaroPendingNode* SquareGameLayer::makePiece(MosaroPendingTile* shape) {
    MosaroPendingNode* piece = MosaroPendingNode::create();
    if (!piece) return nullptr;
    // Ownership of the shape is passed on only when there is a shape and this mode owns the ones
    // it draws.
    piece->setTile(shape, shape && ownsDrawnShapes());
    piece->configData();
    return piece;
}

PendingTileManager* SquareGameLayer::squareShapes() { return gEnv ? gEnv->squareTileManager : nullptr; }

// Falls back to a drawn shape when the table or the entry is missing, so a stored tray does not
// get a piece without a shape for that reason.
MosaroPendingTile* SquareGameLayer::storedShape(int group, int index) {
    PendingTileManager* table = squareShapes();
    MosaroPendingTile* tile = table ? table->getTiles(group, index) : nullptr;
    return tile ? tile : drawShape();
}

void SquareGameLayer::clearTray() { trayturn::emptyTray(*this); }

// Replaces the whole tray, asking shapeFor once for each slot from left index to right. With
// growIn false the pieces appear at full tray scale and the touch flag is left alone.
void SquareGameLayer::buildTray(const std::function<MosaroPendingTile*(int)>& shapeFor, bool growIn) {
    clearTray();
    for (int i = 0; i < kTrayPieces; ++i) {
        MosaroPendingNode* piece = makePiece(shapeFor(i));
        // A piece that could not be created is skipped, which leaves pendingNodes shorter than
        // kTrayPieces.
        if (!piece) continue;
        trayturn::placeInSlot(*this, piece, i, trayZOrder);
        const float scale = trayScaleOf(piece);
        piece->reCalcPosition(scale);
        if (!growIn) {
            piece->setScale(scale);
            continue;
        }
        piece->setScale(0);
        // The middle piece grows for 0.5 s and the others for 0.36 s, so when its callback gives
        // the touches back the whole tray is at full size. restart switches them off before
        // building the tray.
        if (i == 1)
            piece->runAction(vm::Sequence::create({vm::ScaleTo::create(0.5f, scale),
                                                   vm::CallFunction::create([this] { bTouchEnabled = true; })}));
        else
            piece->runAction(vm::ScaleTo::create(0.36f, scale));
    }
    // Without a middle piece nothing would give the touches back.
    if (growIn && pendingNodes.size() < 2) runAfter(0.5f, [this] { bTouchEnabled = true; });
}

void SquareGameLayer::buildNewTray() {
    buildTray([this](int) { return drawShape(); }, true);
}

// The lambda runs only inside buildTray, so tray need not outlive this call, but it must hold
// kTrayPieces entries.
void SquareGameLayer::buildStoredTray(const STrayPair* tray) {
    buildTray([this, tray](int i) { return storedShape(tray[i].group, tray[i].index); }, false);
}

void SquareGameLayer::removePendingNode(MosaroPendingNode* piece) { trayturn::sendToBoard(*this, piece); }

void SquareGameLayer::bornPendingNode() {
    MosaroPendingNode* piece = makePiece(drawShape());
    trayturn::addIncoming(*this, piece, trayScaleOf(piece), trayZOrder);
}

// Sends the pieces to the slots that match their present order in pendingNodes.
void SquareGameLayer::resetAllPendingNode() {
    // Bounded by both lists: a piece without a slot rectangle stays where it is.
    for (size_t i = 0; i < pendingNodes.size() && i < slotRects.size(); ++i) {
        MosaroPendingNode* piece = pendingNodes[i];
        const vm::Vec2 centre = slotCentre(static_cast<int>(i));
        piece->slotRect = vm::Rect::centred(centre, vm::Size(kSlotSide, kSlotSide));
        // Set before getCalcPos is asked for the target, along with slotRect, so that the piece
        // belongs to its new slot from here on, not just when the 0.3 s slide ends.
        piece->homePos = centre - piece->getOrginPos();
        piece->setLocalZOrder(trayZOrder);
        const float scale = trayScaleOf(piece);
        const vm::Vec2 target = piece->getCalcPos(scale);
        piece->runAction(vm::Spawn::create({vm::ScaleTo::create(0.3f, scale), vm::MoveTo::create(0.3f, target)}));
    }
}
