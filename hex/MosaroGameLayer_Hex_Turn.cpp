// MosaroGameLayer_Hex: picking up, dragging and dropping a piece, and the tray.
#include <algorithm>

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
#include "hex/shapes/MosaroPendingTileManager_Hex.h"

namespace {

constexpr int kTrayZ = 10;
constexpr int kLiftedZ = 20;

MosaroPendingTile_Hex* drawShape() {
    return gEnv && gEnv->hexTileManager ? gEnv->hexTileManager->randTiles() : nullptr;
}

}  // namespace

bool MosaroGameLayer_Hex::onTouchBegan(vm::Touch* touch, vm::TouchEvent*) {
    if (bGameOver) return true;
    const vm::Vec2 p = touch->getLocation();
    for (MosaroPendingNode_Hex* piece : pendingNodes) {
        if (!piece->slotRect.containsPoint(p)) continue;
        if (selectedNode == piece) return true;
        if (selectedNode) fadeOut(selectedNode);
        selectedNode = piece;
        fadeIn(piece, p);
        activeTouch = touch;
        MosaroGameManager::playSoundEffect("fk_button_tongyong.mp3");
        return true;
    }
    // A touch beside the tray puts a held piece back.
    if (selectedNode) {
        fadeOut(selectedNode);
        selectedNode = nullptr;
        activeTouch = nullptr;
    }
    pond.addRipple(p, 1.0f);
    pond.scareFishNear(p);
    return true;
}

void MosaroGameLayer_Hex::onTouchMoved(vm::Touch* touch, vm::TouchEvent*) {
    if (bGameOver) {
        fadeOut(selectedNode);
        selectedNode = nullptr;
        return;
    }
    const vm::Vec2 p = touch->getLocation();
    if (!selectedNode) return;
    if (p.y < dragFloorY) {
        fadeOut(selectedNode);
        selectedNode = nullptr;
        return;
    }
    if (activeTouch && touch != activeTouch) return;
    selectedNode->setPosition(p + selectedNode->getOffsetSize());
    resetCrushTips();
    if (selectedNode->matchTiles()) checkAndShowCrushTips();
}

void MosaroGameLayer_Hex::onTouchEnded(vm::Touch* touch, vm::TouchEvent*) {
    if (bGameOver) {
        fadeOut(selectedNode);
        selectedNode = nullptr;
        return;
    }
    if (!selectedNode || (activeTouch && touch != activeTouch)) return;
    MosaroPendingNode_Hex* piece = selectedNode;
    const bool fit = piece->matchTiles();
    const int color = piece->colorIndex();
    if (fit) hexevents::dropping(*this, piece);
    for (int r = 0; r < velmora::hex::kGridSize; ++r)
        for (int c = 0; c < velmora::hex::kGridSize; ++c) {
            MosaroGameElement_Hex* cell = board[r][c];
            if (!cell || !cell->isMarked) continue;
            if (fit) {
                cell->setMyColor(color);
                cell->runAction(vm::FadeIn::create(0.1f));
                cell->isFilled = true;
            }
            cell->isMarked = false;
        }
    if (fit) {
        removePendingNode(piece);
        placedCells = piece->getScore();
        scorePopupPos = piece->getMatchPos();
        runAfter(0.15f, [this] { checkToCrush(); });
        MosaroGameManager::playSoundEffect("fangkuailuodaoqian.mp3");
    } else {
        MosaroGameManager::playSoundEffect("fangkuaianxiasongkai.mp3");
        fadeOut(piece);
    }
    selectedNode = nullptr;
    activeTouch = nullptr;
}

void MosaroGameLayer_Hex::fadeIn(MosaroPendingNode_Hex* piece, const vm::Vec2& p) {
    if (!piece) return;
    piece->setLocalZOrder(kLiftedZ);
    piece->stopAllActions();
    piece->runAction(vm::ScaleTo::create(0.06f, 1.0f));
    piece->setPosition(p + piece->getOffsetSize());
    piece->touchDownEvent();
}

void MosaroGameLayer_Hex::fadeOut(MosaroPendingNode_Hex* piece) {
    if (!piece) return;
    piece->setLocalZOrder(kTrayZ);
    piece->runAction(vm::Spawn::create({vm::ScaleTo::create(0.2f, kTrayScale), vm::MoveTo::create(0.2f, piece->homePos)}));
    piece->touchUpEvent();
}

MosaroPendingNode_Hex* MosaroGameLayer_Hex::makePiece(MosaroPendingTile_Hex* tile) {
    MosaroPendingNode_Hex* piece = MosaroPendingNode_Hex::create();
    if (!piece) return nullptr;
    piece->tile = tile;
    piece->configData();
    return piece;
}

void MosaroGameLayer_Hex::buildTray(const std::function<MosaroPendingTile_Hex*(int)>& shapeFor) {
    // The held piece goes with the old tray.
    selectedNode = nullptr;
    activeTouch = nullptr;
    for (MosaroPendingNode_Hex* piece : pendingNodes) piece->removeFromParent();
    pendingNodes.clear();
    for (int i = 0; i < kTrayPieces; ++i) {
        MosaroPendingNode_Hex* piece = makePiece(shapeFor(i));
        if (!piece) continue;
        piece->homePos = slotCentre(i) - piece->getOrginPos();
        piece->setPosition(piece->homePos);
        piece->setScale(kTrayScale);
        addChild(piece, kTrayZ);
        piece->slotRect = slotRects[static_cast<size_t>(i)];
        pendingNodes.push_back(piece);
    }
}

void MosaroGameLayer_Hex::removePendingNode(MosaroPendingNode_Hex* piece) {
    auto it = std::find(pendingNodes.begin(), pendingNodes.end(), piece);
    if (it != pendingNodes.end()) pendingNodes.erase(it);
    piece->touchUpEvent();
    piece->moveToMatch();
    bornPendingNode();
    resetAllPendingNode();
}

void MosaroGameLayer_Hex::bornPendingNode() {
    MosaroPendingNode_Hex* piece = makePiece(drawShape());
    if (!piece) return;
    piece->setScale(kTrayScale);
    const float w = vm::Director::getInstance()->getVisibleSize().width;
    piece->setPosition(vm::Vec2(w + piece->pieceSize.width, 0));
    addChild(piece, kTrayZ);
    pendingNodes.push_back(piece);
}

void MosaroGameLayer_Hex::resetAllPendingNode() {
    for (size_t i = 0; i < pendingNodes.size() && i < slotRects.size(); ++i) {
        MosaroPendingNode_Hex* piece = pendingNodes[i];
        piece->slotRect = slotRects[i];
        piece->homePos = slotCentre(static_cast<int>(i)) - piece->getOrginPos();
        piece->setLocalZOrder(kTrayZ);
        piece->runAction(vm::MoveTo::create(0.3f, piece->homePos));
    }
}
