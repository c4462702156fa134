// BoardScreenRefit: a board screen (square or hex) laid out again, while it
// plays, for the window's new shape: portrait column or landscape pair
// (BoardScreenShape). What the screen shows moves, nothing of the game
// changes: the turn under way, a piece sliding in, cells falling, the
// tutorial step and an open dialog go on where they now stand. Each screen
// places its board, tray and extras for the new shape; this moves the
// rest: the scene's size, the board's cells, the tray pieces and whatever
// stands over the screen (dialogs, the new-record animation).
// Depends on: engine scene and actions, modes BoardScreenShape, TrayTurn.
#pragma once
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "modes/BoardScreenShape.h"
#include "modes/GameScreenParts.h"
#include "modes/TrayTurn.h"

namespace screenparts {

// Items at or above this z-order stand over the screen, centred on it.
inline constexpr int kOverScreenZ = 999;

// True when the window's shape no longer matches the one `screen` was laid
// out for.
inline bool needsRefit(const vm::Node* screen) {
    const vm::Size now = vm::Director::getInstance()->getVisibleSize();
    const vm::Size laid = screen->getContentSize();
    return now.width > 0 && now.height > 0 && (now.width != laid.width || now.height != laid.height);
}

// `layer` (a square or hex screen) laid out for the window's shape now.
// `placeOwn(shape)` places the screen's own board, tray and extras (it
// updates originX/Y, trayX/Y and the slot rectangles); `keep` is a child
// of the layer that moves itself (the tutorial overlay) or null.
template <class Layer, class PlaceOwn>
void refitBoardScreen(Layer& layer, vm::Node* keep, PlaceOwn placeOwn) {
    const vm::Size before = layer.getContentSize();
    const vm::Size now = vm::Director::getInstance()->getVisibleSize();
    const vm::Vec2 oldOrigin(layer.originX, layer.originY), oldTray(layer.trayX, layer.trayY);
    layer.setContentSize(now);
    if (vm::Node* scene = layer.getParent()) scene->setContentSize(now);
    const BoardScreenShape shape = boardScreenShape(now.width, now.height);
    placeGameLayout(&layer, shape);
    placeOwn(shape);

    // The screen placed its board frame and tray panel itself, in canvas
    // units: neither moves again, nor does a still layer holding the frame
    // (its wells are drawn where their cells are).
    const vm::Vec2 boardShift = vm::Vec2(layer.originX, layer.originY) - oldOrigin;
    const vm::Node* frame = layer.boardFrameNode();
    const vm::Node* frameLayer = frame ? frame->getParent() : nullptr;
    for (vm::Node* part : layer.boardNode->getChildren())
        if (part != frame && part != frameLayer && part != layer.trayPanel) part->shiftWithActions(boardShift);

    // Pieces that were sliding in leave the tray's clip (it is made again
    // where the tray now is) and slide on to their new slots.
    trayturn::settleIncoming(layer);
    layer.removeChildByName(trayturn::kIncomingClipName, true);
    const vm::Vec2 trayShift = vm::Vec2(layer.trayX, layer.trayY) - oldTray;
    for (size_t i = 0; i < layer.pendingNodes.size(); ++i) {
        auto* piece = layer.pendingNodes[i];
        const int slot = static_cast<int>(i);
        piece->homePos = layer.slotCentre(slot) - piece->getOrginPos();
        piece->slotRect = layer.slotRect(slot);
        // A held piece follows its finger (or keys) from the next move on.
        if (piece != layer.selectedNode) piece->shiftWithActions(trayShift);
    }

    for (vm::Node* child : layer.getChildren())
        if (auto* keys = dynamic_cast<KeyTurnDriver*>(child)) keys->placeHintButton();

    const vm::Vec2 centreShift((now.width - before.width) * 0.5f, (now.height - before.height) * 0.5f);
    for (vm::Node* child : layer.getChildren())
        if (child != keep && child->getLocalZOrder() >= kOverScreenZ) child->shiftWithActions(centreShift);
}

}  // namespace screenparts
