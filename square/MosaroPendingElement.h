// MosaroPendingElement: one block picture of a pending piece, with its drop
// shadow, at matrix cell (row, col) of the piece's 5 x 5 matrix.
// Depends on: engine Sprite.
#pragma once
#include "engine/scene/Sprite.h"

class MosaroPendingElement : public vm::Sprite {
public:
    static MosaroPendingElement* create(int row, int col) { return vm::makeObject<MosaroPendingElement>(row, col); }
    using vm::Sprite::init;
    bool init(int row, int col);

    // Shows the block picture of that colour; the shadow stays.
    void setMyColor(int color);

    int getRow() const { return row; }
    void setRow(int r) { row = r; }
    int getCol() const { return col; }
    void setCol(int c) { col = c; }
    int getImgIndex() const { return imgIndex; }
    void setImgIndex(int i) { imgIndex = i; }
    bool getIsNeedRemove() const { return isNeedRemove; }
    void setIsNeedRemove(bool b) { isNeedRemove = b; }
    bool getIsBlinking() const { return isBlinking; }
    void setIsBlinking(bool b) { isBlinking = b; }
    bool getIgnoreCheck() const { return ignoreCheck; }
    void setIgnoreCheck(bool b) { ignoreCheck = b; }
    int getDisplayMode() const { return displayMode; }
    void setDisplayMode(int) {}

    int row = 0;
    int col = 0;
    int imgIndex = 0;
    bool isNeedRemove = false;
    bool isBlinking = false;
    bool ignoreCheck = false;
    int displayMode = 0;

    vm::Sprite* shadowSprite = nullptr;  // null when its picture is missing
};
