// MosaroGameElement: the bomb state of a cell in bomb mode. The count-down
// reaches the live bomb layer only through gEnv; without a bomb layer the
// warning and explosion pictures still play but nothing ends.
#include <string>

#include "core/GlobalEnv.h"
#include "engine/anim/Armature.h"
#include "engine/fx/ParticleSystem.h"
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

// The explosion's burst; it removes itself when its last particle is gone.
// A missing particle file only leaves the burst out.
void addExplosionBurst(vm::Node* cell, const std::string& file, const vm::Vec2& at, int zOrder) {
    vm::ParticleSystem* burst = vm::ParticleSystem::create(file);
    if (!burst) return;
    burst->setPosition(at);
    burst->setAutoRemoveOnFinish(true);
    cell->addChild(burst, zOrder);
}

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
    shadowSprite = vm::Sprite::createWithPicture("ICON_yz.png");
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
