// MosaroGameElement_Hex: colour pictures, crush tint and the game-over fall.
#include "hex/MosaroGameElement_Hex.h"

#include <cstdlib>
#include <string>

#include "engine/actions/Actions.h"

namespace {

// Half of the 77 x 84 slot in each direction, so a colour picture sits centred on its cell.
constexpr vm::Vec2 kColorPictureAt{38.5f, 42.0f};
constexpr vm::Vec2 kShadowAt{-10.0f, -10.0f};
constexpr int kColorPictureZ = 100;
constexpr float kFallWaits[] = {0.36f, 0.46f, 0.56f, 0.66f, 0.76f};

}  // namespace

std::string MosaroGameElement_Hex::blockPicture(int n) { return "block_hex_" + std::to_string(n) + ".png"; }

bool MosaroGameElement_Hex::init(int r, int c) {
    // Without its picture the cell keeps its size, so colour pictures and
    // hit positions stay where they belong.
    if (!initPicture("block_hex_shadow.png", vm::Size(kSlotWidth, kSlotHeight))) return false;
    row = r;
    col = c;
    return true;
}

// Replaces the picture rather than recolouring it: the old sprite is removed, and shadowSprite is
// cleared with it so neither pointer is left dangling. colorIndex is set before the new picture is
// loaded, so a missing file still leaves the cell with its colour.
void MosaroGameElement_Hex::setMyColor(int n) {
    if (n < 0) n = -1;
    setLocalZOrder(1);
    colorIndex = n;
    if (colorSprite) {
        colorSprite->removeFromParent();
        colorSprite = nullptr;
        shadowSprite = nullptr;
    }
    if (n == -1) {
        // While a crush tint is shown tipColor survives the loss of the colour, so
        // getElementParticle can still choose the burst from it.
        if (!isTipShown) tipColor = -1;
        return;
    }
    colorSprite = vm::Sprite::createWithPicture(blockPicture(n));
    if (!colorSprite) return;
    colorSprite->setPosition(kColorPictureAt);
    addChild(colorSprite, kColorPictureZ);
    shadowSprite = addShadow(colorSprite, "hex_shadow.png", kShadowAt);
}

// The first tint wins until hideCrushTips, so a cell on two full lines is changed once. The flag
// is set even without a picture, so resetCrushTips still visits the cell.
void MosaroGameElement_Hex::showCrushTips(int n) {
    isTipShown = true;
    if (tipColor != -1 || !colorSprite) return;
    tipColor = n;
    colorSprite->setPicture(blockPicture(n));
}

void MosaroGameElement_Hex::hideCrushTips() {
    if (tipColor != -1) {
        tipColor = -1;
        // The block's own picture comes back from colorIndex, which the tint never touched.
        if (colorSprite) colorSprite->setPicture(blockPicture(colorIndex));
    }
    isTipShown = false;
}

void MosaroGameElement_Hex::showTipsTile(int opacity) {
    if (shadowSprite) shadowSprite->setOpacity(static_cast<uint8_t>(opacity < 0 ? 0 : opacity > 255 ? 255 : opacity));
}

void MosaroGameElement_Hex::runDropAction() {
    // The draw comes first so the game's random sequence does not depend on
    // how the actions are built.
    const float wait = kFallWaits[lrand48() % 5];
    // The two delays add up to between 0.86 and 1.26 seconds, so cells start falling at different
    // moments.
    runAction(vm::Sequence::create({vm::Delay::create(0.5f), vm::Delay::create(wait),
                                    vm::MoveBy::create(0.5f, vm::Vec2(0, -2500.0f))}));
}

// A tint of 3 gives block_3.plist; a null cell or a tint outside 1 to 8, including 0 and -1, falls
// back to block_0.plist.
std::string MosaroGameElement_Hex::getElementParticle(const MosaroGameElement_Hex* cell) {
    if (!cell || cell->tipColor < 1 || cell->tipColor > 8) return "block_0.plist";
    return "block_" + std::to_string(cell->tipColor) + ".plist";
}
