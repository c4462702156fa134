// MosaroPendingElement: one block picture of a pending piece, with its drop
// shadow, at matrix cell (row, col) of the piece's 5 x 5 matrix.
// Depends on: square/BlockSprite.h.
#pragma once
#include "square/BlockSprite.h"

class MosaroPendingElement : public BlockSprite {
public:
    static MosaroPendingElement* create(int row, int col) { return vm::makeObject<MosaroPendingElement>(row, col); }
    using BlockSprite::init;
    bool init(int row, int col);

    // Shows the block picture of that colour; the shadow stays.
    void setMyColor(int color);

    vm::Sprite* shadowSprite = nullptr;  // null when its picture is missing
};
