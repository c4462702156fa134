// MosaroGameElement: the cell's pictures, crush tips, particle names and its
// start and game-over fades. The bomb state is in MosaroGameElement_Bomb.cpp.
#include "square/MosaroGameElement.h"

#include <algorithm>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/ui/TextAtlas.h"

namespace {

constexpr vm::Vec2 kCellCentre{35.0f, 35.0f};
constexpr vm::Vec2 kShadowAt{-16.0f, -16.0f};
constexpr int kColorPictureZ = 100;
constexpr float kFadeTime = 0.16f;
constexpr float kInitFadeTime = 0.2f;
constexpr float kInitWaits[] = {0.16f, 0.06f, 0.12f, 0.08f, 0.05f};

uint8_t toOpacity(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// The scale-to-nothing fade of the game-over sequence.
vm::FiniteTimeAction* vanish() {
    return vm::Spawn::create({vm::ScaleTo::create(kFadeTime, 0.0f), vm::FadeOut::create(kFadeTime)});
}

}  // namespace

std::string MosaroGameElement::blockPicture(int color) { return "block_" + std::to_string(color) + ".png"; }

bool MosaroGameElement::init(int r, int c) {
    // Without its picture the cell keeps the board pitch as its size, so the
    // block pictures centred at (35, 35) still sit on it.
    if (!initPicture("ICON_DI.png", vm::Size(kCellSize, kCellSize))) return false;
    row = r;
    col = c;
    colorIndex = -1;
    isBomb = false;
    return true;
}

bool MosaroGameElement::ownsChild(const vm::Node* node) const {
    const auto& kids = getChildren();
    return node && std::find(kids.begin(), kids.end(), node) != kids.end();
}

void MosaroGameElement::removeChildList() {
    // Only pictures still on this cell are removed; the list may name one
    // that was taken off another way.
    for (vm::Node* node : childList)
        if (ownsChild(node)) removeChild(node);
    childList.clear();
}

void MosaroGameElement::forgetBomb() {
    if (ownsChild(bombAnimation)) removeChild(bombAnimation);
    if (ownsChild(bombLabel)) removeChild(bombLabel);
    bombAnimation = nullptr;
    bombLabel = nullptr;
}

void MosaroGameElement::setMyColor(int color) {
    isBomb = false;
    if (color < 0) color = -1;
    colorIndex = color;
    // Clearing the preview asks this of every empty cell: skip the child
    // searches when there is nothing to take off.
    if (!childList.empty()) removeChildList();
    // A block replaces a bomb's pictures as well: a cell that is no longer a
    // bomb must not go on showing one.
    if (bombAnimation || bombLabel) forgetBomb();
    colorSprite = nullptr;
    shadowSprite = nullptr;
    if (color == -1) return;

    colorSprite = vm::Sprite::createWithPicture(blockPicture(color));
    if (colorSprite) {
        colorSprite->setPosition(kCellCentre);
        addChild(colorSprite, kColorPictureZ);
        shadowSprite = addShadow(colorSprite, "ICON_yz.png", kShadowAt);
        childList.push_back(colorSprite);
    }
    isCrushing = false;
}

void MosaroGameElement::showCrushTips(int color) {
    if (tipColor == -1 && colorSprite) {
        tipColor = color;
        colorSprite->setPicture(blockPicture(color));
    }
    isTipShown = true;
}

void MosaroGameElement::hideCrushTips() {
    if (tipColor != -1) {
        tipColor = -1;
        if (colorSprite) colorSprite->setPicture(blockPicture(colorIndex));
    }
    isTipShown = false;
}

void MosaroGameElement::setChildOpacity(int opacity) {
    if (colorSprite) colorSprite->setOpacity(toOpacity(opacity));
}

void MosaroGameElement::showTipsTile(int opacity) {
    if (shadowSprite) shadowSprite->setOpacity(toOpacity(opacity));
}

std::string MosaroGameElement::getElementParticle(const MosaroGameElement* cell) {
    // The particle colour follows the crush tip: groups 9-11 borrow the
    // bursts of 3, 5 and 7.
    const int tip = cell ? cell->tipColor : -1;
    int file = 0;
    switch (tip) {
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: file = tip; break;
        case 9: file = 3; break;
        case 10: file = 5; break;
        case 11: file = 7; break;
        default: file = 0; break;
    }
    return "block_" + std::to_string(file) + ".plist";
}

void MosaroGameElement::runFadeAction(float delay) {
    if (!colorSprite && !bombAnimation) return;
    std::vector<vm::Node*> keep;
    for (vm::Node* node : childList) {
        if (node == colorSprite) keep.push_back(node);
        else if (ownsChild(node)) removeChild(node);
    }
    childList = keep;
    if (colorSprite) colorSprite->runAction(vm::Sequence::create({vm::Delay::create(delay), vanish()}));
    // The bomb pictures go away when their fade ends; the pointers are
    // dropped at that moment so nothing reaches a removed node.
    auto fadeAndDrop = [this, delay](vm::Node* node, auto member) {
        node->runAction(vm::Sequence::create({vm::Delay::create(delay), vanish(), vm::CallFunction::create([this, node, member] {
                                                  if (this->*member == node) this->*member = nullptr;
                                              }),
                                              vm::RemoveSelf::create()}));
    };
    if (bombAnimation) fadeAndDrop(bombAnimation, &MosaroGameElement::bombAnimation);
    if (bombLabel) fadeAndDrop(bombLabel, &MosaroGameElement::bombLabel);
}

void MosaroGameElement::runInitAction(const vm::Vec2& position) {
    // The draw comes first so the random sequence does not depend on how the
    // actions are built.
    const float wait = kInitWaits[static_cast<unsigned long>(lrand48()) % 5];
    setPosition(position);
    setOpacity(0);
    runAction(vm::Sequence::create({vm::Delay::create(wait), vm::FadeIn::create(kInitFadeTime)}));
}

void MosaroGameElement::playLightAnimation(int) {}
