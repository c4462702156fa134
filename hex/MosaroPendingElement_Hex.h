// MosaroPendingElement_Hex: one cell of a hex piece in the tray, at (row, col)
// of the shape's 4 x 4 box: the hex block picture of the piece's colour with
// its drop shadow. A missing picture leaves an empty element of the block's
// size, so the piece still works.
// Depends on: square/BlockSprite.h.
#pragma once
#include "square/BlockSprite.h"

class MosaroPendingElement_Hex : public BlockSprite {
public:
    static MosaroPendingElement_Hex* create(int row, int col, int color) {
        return vm::makeObject<MosaroPendingElement_Hex>(row, col, color);
    }
    using BlockSprite::init;
    bool init(int row, int col, int color);

    vm::Sprite* shadowSprite = nullptr;  // null when its picture is missing
};
