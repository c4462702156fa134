// MosaroGameElement: one cell of the square 10 x 10 board. A sprite showing
// the empty-cell picture and, when it holds a block, the block picture of its
// colour with a drop shadow. It carries the flags the layers and the pending
// pieces share (filled, marked, crushing, just placed), the crush-tip
// recolouring, and in bomb mode a counting-down bomb whose end reaches the
// live bomb layer through gEnv. Missing pictures and animations are skipped.
// Depends on: square/BlockSprite.h, Armature, TextAtlas, particles; core GlobalEnv;
// square/SquareBoard.h (IBombLayerHooks).
#pragma once
#include <string>
#include <vector>

#include "square/BlockSprite.h"

namespace vm {
class Armature;
class Bone;
class TextAtlas;
}  // namespace vm

class MosaroGameElement : public BlockSprite {
public:
    static constexpr float kCellSize = 70.0f;
    static constexpr int kBombStartCount = 9;
    static constexpr int kBombWarningCount = 5;

    static MosaroGameElement* create(int row, int col) { return vm::makeObject<MosaroGameElement>(row, col); }
    using BlockSprite::init;
    bool init(int row, int col);

    // -1 (any negative) empties the cell; 0-11 shows the block of that
    // colour. Either way a bomb on the cell is removed.
    void setMyColor(int color);
    void resetGameElement() { setMyColor(-1); }
    void showCrushTips(int color);
    void hideCrushTips();
    void setChildOpacity(int opacity);  // opacity of the block picture, 0-255
    void showTipsTile(int opacity);     // opacity of the drop shadow, 0-255
    // Particle file for clearing this cell, chosen by its crush-tip colour.
    static std::string getElementParticle(const MosaroGameElement* cell);
    void runFadeAction(float delay);
    void runInitAction(const vm::Vec2& position);
    void changeToBomb();
    void setBombCount(int count);
    void subBombCount() { setBombCount(bombCount - 1); }
    int getBombCount() const { return bombCount; }
    void playLightAnimation(int type);  // square cells have no light animation

    // Frame events of the bomb animation ("zhandan2": particles and shake).
    void onBombFrameEvent(const std::string& eventName);
    // "block_%d.png" for a colour number.
    static std::string blockPicture(int color);

    int colorIndex = -1;        // -1: no block picture
    bool isFilled = false;      // a placed block occupies the cell
    bool isMarked = false;      // landing cell of the piece being dragged
    bool isCrushing = false;    // scheduled to be cleared
    bool isJustPlaced = false;  // filled by the last drop
    int tipColor = -1;          // crush-tip preview colour, -1 none
    bool isTipShown = false;
    bool isBomb = false;
    int bombCount = 0;

    // Children (owned by the scene graph; null when absent or not loadable).
    vm::Sprite* colorSprite = nullptr;
    vm::Sprite* shadowSprite = nullptr;
    vm::Armature* bombAnimation = nullptr;
    vm::TextAtlas* bombLabel = nullptr;
    // Pictures that setMyColor and runFadeAction remove.
    std::vector<vm::Node*> childList;

private:
    bool ownsChild(const vm::Node* node) const;
    void removeChildList();
    void forgetBomb();
};
