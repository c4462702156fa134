// MosaroPendingElement_Hex: one cell of a hex piece in the tray, at (row, col)
// of the shape's 4 x 4 box: the hex block picture of the piece's colour with
// its drop shadow. A missing picture leaves an empty element of the block's
// size, so the piece still works.
// Depends on: engine Sprite.
#pragma once
#include "engine/scene/Sprite.h"

class MosaroPendingElement_Hex : public vm::Sprite {
public:
    static MosaroPendingElement_Hex* create(int row, int col, int color) {
        return vm::makeObject<MosaroPendingElement_Hex>(row, col, color);
    }
    using vm::Sprite::init;
    bool init(int row, int col, int color);

    virtual int getRow() const { return row; }
    virtual void setRow(int r) { row = r; }
    virtual int getCol() const { return col; }
    virtual void setCol(int c) { col = c; }
    virtual int getImgIndex() const { return imgIndex; }
    virtual void setImgIndex(int i) { imgIndex = i; }
    virtual bool getIsNeedRemove() const { return isNeedRemove; }
    virtual void setIsNeedRemove(bool b) { isNeedRemove = b; }
    virtual bool getIsBlinking() const { return isBlinking; }
    virtual void setIsBlinking(bool b) { isBlinking = b; }
    virtual bool getIgnoreCheck() const { return ignoreCheck; }
    virtual void setIgnoreCheck(bool b) { ignoreCheck = b; }
    virtual int getDisplayMode() const { return displayMode; }

    int row = 0;
    int col = 0;
    int imgIndex = 0;
    bool isNeedRemove = false;
    bool isBlinking = false;
    bool ignoreCheck = false;
    int displayMode = 0;

    vm::Sprite* shadowSprite = nullptr;  // null when its picture is missing
};
