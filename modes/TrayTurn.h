// TrayTurn: the steps of a turn that do not depend on the board's geometry,
// written once for the square and the hex game layers: lifting a tray piece,
// dragging it with the landing preview, putting it back, landing it and
// refilling the tray. Each step is a template over the layer, which keeps
// its tray and held piece under the same names (pendingNodes, selectedNode,
// activeTouch, fadeIn / fadeOut, resetCrushTips ...) and is the board its
// pieces match against; the geometry stays with the layer and the piece.
// Depends on: engine actions, Director and Touch; core MosaroGameManager
// (sounds).
#pragma once
#include <algorithm>
#include <vector>

#include "core/MosaroGameManager.h"
#include "engine/actions/Actions.h"
#include "engine/input/Touch.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace trayturn {

// The face of the tray panel ("YX_bottom.png", 700 x 206, less its rims),
// centred on (trayPanelX, trayY): an incoming piece shows only there
// while it slides in.
inline constexpr float kTrayFaceWidth = 676, kTrayFaceHeight = 182;
// The slide into the slot takes 0.3 s (resetAllPendingNode); a little more.
inline constexpr float kIncomingSlideSeconds = 0.35f;
inline constexpr const char* kIncomingClipName = "incoming";
inline constexpr int kSettleIncomingTag = 0x7A1;  // the layer's timed settle

// Pieces that have slid in (or are picked up) leave the clip for the layer,
// still moving, at the clip's (the tray's) z-order.
template <class Layer>
void settleIncoming(Layer& layer) {
    vm::Node* clip = layer.getChildByName(kIncomingClipName);
    if (!clip) return;
    const int z = clip->getLocalZOrder();
    const std::vector<vm::Node*> pieces = clip->getChildren();
    for (vm::Node* piece : pieces) {
        piece->retain();
        piece->removeFromParentAndCleanup(false);
        layer.addChild(piece, z);
        piece->release();
    }
}

// The clip of the tray's face on `layer`, made on first use.
template <class Layer>
vm::Node* incomingClip(Layer& layer, int z) {
    if (vm::Node* clip = layer.getChildByName(kIncomingClipName)) return clip;
    vm::ColorLayer* face = vm::ColorLayer::create(vm::Color4B{255, 255, 255, 255});
    vm::ClippingNode* clip = face ? vm::ClippingNode::create(face) : nullptr;
    if (!clip) return nullptr;
    face->setContentSize(vm::Size(kTrayFaceWidth, kTrayFaceHeight));
    face->setPosition(vm::Vec2(layer.trayPanelX - kTrayFaceWidth * 0.5f,
                               layer.trayY - kTrayFaceHeight * 0.5f));
    clip->setName(kIncomingClipName);
    layer.addChild(clip, z);
    return clip;
}

// The held piece goes back to its slot and is no longer held.
template <class Layer>
void putBack(Layer& layer) {
    layer.fadeOut(layer.selectedNode);
    layer.selectedNode = nullptr;
}

// A touch on a tray slot lifts its piece (a piece held before goes back)
// with `sound`; true when the touch was on a piece.
template <class Layer>
bool pickUp(Layer& layer, vm::Touch* touch, const char* sound) {
    const vm::Vec2 p = touch->getLocation();
    for (auto* piece : layer.pendingNodes) {
        if (!piece->slotRect.containsPoint(p)) continue;
        if (layer.selectedNode == piece) return true;
        if (layer.selectedNode) layer.fadeOut(layer.selectedNode);
        settleIncoming(layer);  // a piece still sliding in is dragged out whole
        layer.selectedNode = piece;
        layer.fadeIn(piece, p);
        layer.activeTouch = touch;
        MosaroGameManager::playSoundEffect(sound);
        return true;
    }
    return false;
}

// The held piece follows the lifting finger and shows where it would land
// and which lines that would clear. A finger below the drag floor puts it
// back, whichever finger it is; so does the end of the game.
template <class Layer>
void dragHeld(Layer& layer, vm::Touch* touch) {
    if (layer.bGameOver) {
        putBack(layer);
        return;
    }
    const vm::Vec2 p = touch->getLocation();
    auto* piece = layer.selectedNode;
    if (!piece) return;
    if (p.y < layer.dragFloorY) {
        putBack(layer);
        return;
    }
    if (layer.activeTouch && touch != layer.activeTouch) return;
    piece->setPosition(p + piece->getOffsetSize());
    layer.resetCrushTips();
    if (piece->matchTiles(&layer)) layer.checkAndShowCrushTips();
}

// A piece picked up: on top at z-order `z`, full size, under the finger.
template <class Piece>
void lift(Piece* piece, const vm::Vec2& p, int z) {
    if (!piece) return;
    piece->setLocalZOrder(z);
    piece->stopAllActions();
    piece->runAction(vm::ScaleTo::create(0.06f, 1.0f));
    piece->setPosition(p + piece->getOffsetSize());
    piece->touchDownEvent();
}

// A board cell under a dropped piece: filled with `color` (fading in) when
// the drop fits, unmarked either way. False for a cell the piece did not mark.
template <class Cell>
bool settleMarked(Cell* cell, bool fit, int color) {
    if (!cell || !cell->isMarked) return false;
    if (fit) {
        cell->setMyColor(color);
        cell->runAction(vm::FadeIn::create(0.1f));
        cell->isFilled = true;
    }
    cell->isMarked = false;
    return true;
}

// An accepted piece leaves the tray for the board; the drop's score and the
// point its popup rises from are kept for the line check.
template <class Layer, class Piece>
void land(Layer& layer, Piece* piece) {
    layer.removePendingNode(piece);
    layer.placedCells = piece->getScore();
    layer.scorePopupPos = piece->getMatchPos(&layer);
}

// removePendingNode: out of the tray, slid onto its landing cells, and the
// tray refilled from the right.
template <class Layer, class Piece>
void sendToBoard(Layer& layer, Piece* piece) {
    auto it = std::find(layer.pendingNodes.begin(), layer.pendingNodes.end(), piece);
    if (it != layer.pendingNodes.end()) layer.pendingNodes.erase(it);
    piece->touchUpEvent();
    piece->moveToMatch(&layer);
    layer.bornPendingNode();
    layer.resetAllPendingNode();
}

// A new piece at tray size just off the right edge, last in the tray;
// resetAllPendingNode then moves it to its slot. It shows only inside the
// tray's face while it slides in (not over the rim, nor over the pond
// beside a game centred in a wide window), then it is an ordinary tray
// piece of the layer. Nothing without a piece.
template <class Layer, class Piece>
void addIncoming(Layer& layer, Piece* piece, float trayScale, int z) {
    if (!piece) return;
    piece->setScale(trayScale);
    const float w = vm::Director::getInstance()->getVisibleSize().width;
    piece->setPosition(vm::Vec2(w + piece->pieceSize.width, 0));
    if (vm::Node* clip = incomingClip(layer, z)) {
        clip->addChild(piece);
        // Timed on the layer: its turn is still running while a piece slides in.
        layer.stopActionByTag(kSettleIncomingTag);
        vm::Action* settle = vm::Sequence::create({vm::Delay::create(kIncomingSlideSeconds),
                                                   vm::CallFunction::create([&layer] { settleIncoming(layer); })});
        settle->setTag(kSettleIncomingTag);
        layer.runAction(settle);
    } else {
        layer.addChild(piece, z);
    }
    layer.pendingNodes.push_back(piece);
}

// A piece of a new tray, resting centred in slot i, last in the tray.
template <class Layer, class Piece>
void placeInSlot(Layer& layer, Piece* piece, int i, int z) {
    piece->homePos = layer.slotCentre(i) - piece->getOrginPos();
    piece->setPosition(piece->homePos);
    piece->slotRect = layer.slotRect(i);
    layer.addChild(piece, z);
    layer.pendingNodes.push_back(piece);
}

// The old tray goes, with the piece held from it.
template <class Layer>
void emptyTray(Layer& layer) {
    layer.selectedNode = nullptr;
    for (auto* piece : layer.pendingNodes) piece->removeFromParent();
    layer.pendingNodes.clear();
}

}  // namespace trayturn
