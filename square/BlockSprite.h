// BlockSprite: what every block picture of the game has in common, on the
// square and the hex boards and in their pieces: the (row, col) it stands
// at, the flags the layers keep on it, the fallback to a bare sprite of the
// block's size when its picture is missing, and the drop shadow under it.
// Pictures come from the loaded element sheet when it holds them, so a whole
// board of cells, shadows and blocks draws from one texture.
// Depends on: engine Sprite.
#pragma once
#include <string>

#include "engine/scene/Sprite.h"

class BlockSprite : public vm::Sprite {
public:
    using vm::Sprite::init;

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
    void setDisplayMode(int) {}  // no block uses display modes

    // Position in the board or the piece's matrix.
    int row = 0;
    int col = 0;
    // Kept for the layers; no rule reads them.
    int imgIndex = 0;
    bool isNeedRemove = false;
    bool isBlinking = false;
    bool ignoreCheck = false;
    int displayMode = 0;

protected:
    // Shows `file` (a sheet frame or the file); without it the sprite is empty but keeps `size`, so the
    // pictures centred on it and the layout around it stay where they belong.
    bool initPicture(const std::string& file, const vm::Size& size);
    // The drop shadow `file` under `parent`, its lower left corner at `at`;
    // null when the picture is missing.
    static vm::Sprite* addShadow(vm::Node* parent, const std::string& file, const vm::Vec2& at);
};
