// MosaroGameElement_Hex: one cell of the hex board. A sprite showing the
// empty-slot picture and, while it holds a colour, the hex block picture of
// that colour with a drop shadow. It carries the flags the layer and the
// pieces share (filled, marked, crush tint) and the game-over fall. A missing
// picture only leaves that picture out: the cell still works.
// Depends on: engine Sprite and actions.
#pragma once
#include <string>

#include "engine/scene/Sprite.h"

class MosaroGameElement_Hex : public vm::Sprite {
public:
    // The empty-slot picture's size; a colour picture centred at this
    // point covers it.
    static constexpr float kSlotWidth = 77.0f;
    static constexpr float kSlotHeight = 84.0f;

    static MosaroGameElement_Hex* create(int row, int col) { return vm::makeObject<MosaroGameElement_Hex>(row, col); }
    using vm::Sprite::init;
    bool init(int row, int col);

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

    // Shows colour n (0-6); -1 (or any negative value) removes the colour.
    void setMyColor(int n);
    // Tints the colour picture with colour n while a line through the cell
    // would clear.
    void showCrushTips(int n);
    void hideCrushTips();
    // Opacity of the drop shadow, if there is one.
    void showTipsTile(int opacity);
    // The game-over fall: a short random wait, then down off the screen.
    void runDropAction();
    // The burst file for clearing `cell`, by its crush tint colour.
    static std::string getElementParticle(const MosaroGameElement_Hex* cell);
    static std::string blockPicture(int n);

    int row = 0;
    int col = 0;
    int imgIndex = 0;
    bool isNeedRemove = false;
    bool isBlinking = false;
    bool ignoreCheck = false;
    int displayMode = 0;

    bool isFilled = false;
    bool isMarked = false;
    int colorIndex = -1;
    int tipColor = -1;
    bool isTipShown = false;
    // Children (owned by the scene graph); null when absent or not loadable.
    vm::Sprite* colorSprite = nullptr;
    vm::Sprite* shadowSprite = nullptr;
};
