// PointerAim: where a finger goes to play a tray piece, for every game
// layer (square and hex keep their tray and pieces under the same names):
// the centre of the piece's tray slot, and the point a lifted piece must be
// held at so its anchor block lands on a board cell. The keyboard and pad
// turn and the autoplay both aim with it, so they play the touch path.
#pragma once
#include "engine/base/Geometry.h"

namespace pointeraim {

// Canvas point of the centre of the piece's tray slot.
template <class Layer, class Piece>
vm::Vec2 slotPoint(const Layer& layer, const Piece& piece) {
    const vm::Rect& slot = piece.slotRect;
    return layer.convertToWorldSpace(slot.origin + vm::Vec2(slot.size.width / 2, slot.size.height / 2));
}

// Canvas point of the finger that holds the lifted piece's anchor over
// (row, col): a lifted piece keeps this offset from the finger.
template <class Layer, class Piece>
vm::Vec2 fingerForCell(Layer& layer, const Piece& piece, int row, int col) {
    vm::Vec2 lift = piece.getOffsetSize();
    if (piece.anchorElement) lift = lift + piece.anchorElement->getPosition();
    return layer.convertToWorldSpace(layer.getPointByRowCol(row, col) - lift);
}

}  // namespace pointeraim
