// MosaroGameElement_Hex: one cell of the hex board. A sprite showing the
// empty-slot picture and, while it holds a colour, the hex block picture of
// that colour with a drop shadow. It carries the flags the layer and the
// pieces share (filled, marked, crush tint) and the game-over fall. A missing
// picture only leaves that picture out: the cell still works.
// Depends on: square/BlockSprite.h, engine actions.
#pragma once
#include <string>

#include "square/BlockSprite.h"

class MosaroGameElement_Hex : public BlockSprite {
public:
    // The empty-slot picture's size; a colour picture centred at this
    // point covers it.
    static constexpr float kSlotWidth = 77.0f;
    static constexpr float kSlotHeight = 84.0f;

    static MosaroGameElement_Hex* create(int row, int col) { return vm::makeObject<MosaroGameElement_Hex>(row, col); }
    using BlockSprite::init;
    bool init(int row, int col);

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

    bool isFilled = false;
    bool isMarked = false;
    int colorIndex = -1;
    int tipColor = -1;
    bool isTipShown = false;
    // Children (owned by the scene graph); null when absent or not loadable.
    vm::Sprite* colorSprite = nullptr;
    vm::Sprite* shadowSprite = nullptr;
};
