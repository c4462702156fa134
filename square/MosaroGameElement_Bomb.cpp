// MosaroGameElement: the bomb state of a cell in bomb mode. The count-down
// reaches the live bomb layer only through gEnv; without a bomb layer the
// warning and explosion pictures still play but nothing ends.
#include <string>

#include "core/GlobalEnv.h"
#include "engine/anim/Armature.h"
#include "engine/ui/TextAtlas.h"
#include "square/MosaroGameElement.h"
#include "square/SquareBoard.h"

namespace {

constexpr vm::Vec2 kCellCentre{35.0f, 35.0f};
constexpr vm::Vec2 kShadowAt{-16.0f, -16.0f};
constexpr int kBombZ = 200;
constexpr int kLabelZ = 300;
constexpr int kParticleZ = 1001;

IBombLayerHooks* liveBombLayer() { return gEnv ? gEnv->bombLayer.as<IBombLayerHooks>() : nullptr; }

// The explosion's burst. The engine has no particle node yet, so the burst
// is left out the way a missing particle file would be.
void addExplosionBurst(vm::Node*, const std::string&, const vm::Vec2&, int) {}

}  // namespace

void MosaroGameElement::changeToBomb() {
    isBomb = true;
    bombCount = kBombStartCount;
    removeAllChildren();
    childList.clear();
    colorSprite = nullptr;
    shadowSprite = nullptr;
    bombAnimation = nullptr;
    bombLabel = nullptr;

    bombAnimation = vm::Armature::create("zhadan_2");
    if (bombAnimation) {
        bombAnimation->setPosition(kCellCentre);
        addChild(bombAnimation, kBombZ);
        bombAnimation->getAnimation()->play("Animation1");
        bombAnimation->getAnimation()->setFrameEventCallFunc(
            [this](vm::Bone*, const std::string& name, int, int) { onBombFrameEvent(name); });
    }
    bombLabel = vm::TextAtlas::create(std::to_string(bombCount), "number_10.png", 21, 31, '0');
    if (bombLabel) {
        bombLabel->setPosition(kCellCentre);
        addChild(bombLabel, kLabelZ);
    }
    shadowSprite = vm::Sprite::create("ICON_yz.png");
    if (shadowSprite) {
        shadowSprite->setAnchorPoint(vm::Vec2(0, 0));
        shadowSprite->setPosition(kShadowAt);
        addChild(shadowSprite, -1);
        childList.push_back(shadowSprite);
    }
}

void MosaroGameElement::setBombCount(int count) {
    bombCount = count;
    if (bombLabel) bombLabel->setString(std::to_string(count));
    if (count == kBombWarningCount && bombAnimation) bombAnimation->getAnimation()->play("Animation2");
    if (count < 1) {
        if (IBombLayerHooks* layer = liveBombLayer()) layer->setGameOverFlag(true);
        if (bombAnimation) bombAnimation->getAnimation()->play("Animation3");
        if (bombLabel) bombLabel->setVisible(false);
    }
}

void MosaroGameElement::onBombFrameEvent(const std::string& eventName) {
    if (eventName != "zhandan2") return;
    addExplosionBurst(this, "zhadan2.plist", kCellCentre, kParticleZ);
    if (IBombLayerHooks* layer = liveBombLayer()) layer->shakeScreen();
}
