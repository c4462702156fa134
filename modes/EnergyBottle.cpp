// EnergyBottle: building the bottle.
#include "modes/EnergyBottle.h"

#include "engine/anim/Armature.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"

namespace {

// Builds the bottle from separately ordered parts and later shifts them together. Back, clip and
// bottle are children of the layer, while glass and liquid are children of the clip, so these
// orders rank parts only within their own parent: the liquid's 1000 still lies under the bottle's
// 110. A part that could not be made stays null, and later steps test for that.
constexpr int kBackZ = 80;
constexpr int kGlassZ = 90;
constexpr int kClipZ = 100;
constexpr int kBottleZ = 110;
constexpr int kLiquidZ = 1000;

}  // namespace

EnergyBottle buildEnergyBottle(vm::Node* layer, const vm::Vec2& at, float liquidY, const char* idleMovement,
                               const char* liquidMovement, const std::function<void(vm::Armature*)>& listen) {
    EnergyBottle parts;
    if (vm::Sprite* back = vm::Sprite::create("1xz_label01.png")) {
        back->setPosition(at);
        layer->addChild(back, kBackZ);
        parts.back = back;
    }
    vm::Node* stencil = vm::Node::create();
    if (vm::Sprite* inner = vm::Sprite::create("xz_label02.png")) {
        inner->setPosition(at);
        stencil->addChild(inner);
    }
    // The clip stays at the layer's origin so that everything inside it,
    // the liquid level included, is placed in layer units.
    if (vm::ClippingNode* clip = vm::ClippingNode::create(stencil)) {
        clip->setInverted(false);
        clip->setAlphaThreshold(0.05f);
        clip->setPosition(vm::Vec2(0, 0));
        layer->addChild(clip, kClipZ);
        parts.clip = clip;
        if (vm::Sprite* glass = vm::Sprite::create("xz_label01.png")) {
            glass->setPosition(at);
            clip->addChild(glass, kGlassZ);
        }
    }
    parts.bottle = vm::Armature::create("pingzitex");
    if (parts.bottle) {
        parts.bottle->setPosition(at);
        layer->addChild(parts.bottle, kBottleZ);
        // Wired before play, so the listener is in place when the idle movement starts.
        if (listen) listen(parts.bottle);
        parts.bottle->getAnimation()->play(idleMovement);
    }
    // The liquid lives inside the clip; without one it is not created at all, since on the bare
    // layer nothing would cut it to the bottle's shape.
    parts.liquid = parts.clip ? vm::Armature::create("nengliangp") : nullptr;
    if (parts.liquid) {
        // Only x comes from the bottle's centre; y is the level itself, in layer units.
        parts.liquid->setPosition(vm::Vec2(at.x, liquidY));
        parts.clip->addChild(parts.liquid, kLiquidZ);
        parts.liquid->getAnimation()->setSpeedScale(0.5f);
        parts.liquid->getAnimation()->play(liquidMovement);
    }
    return parts;
}

void shiftEnergyBottle(const EnergyBottle& bottle, const vm::Vec2& by) {
    if (bottle.back) bottle.back->shiftWithActions(by);
    if (bottle.bottle) bottle.bottle->shiftWithActions(by);
    // The clip stays at the layer's origin; what it holds and its stencil move.
    if (auto* clip = dynamic_cast<vm::ClippingNode*>(bottle.clip)) {
        // Glass and liquid are both reached here as the clip's children. Shifting the liquid
        // through its own pointer as well would move it twice.
        for (vm::Node* part : clip->getChildren()) part->shiftWithActions(by);
        // The stencil's picture must move by the same amount, or the opening would stay where the
        // bottle used to be.
        if (vm::Node* stencil = clip->getStencil())
            for (vm::Node* part : stencil->getChildren()) part->shiftWithActions(by);
    }
}
