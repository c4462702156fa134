#include "modes/ScorePopup.h"

#include <algorithm>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TextAtlas.h"

namespace {

constexpr int kPopupZ = 350;
// The score strip and the best score take this much of the top of every
// game screen; a popup's digits (46 high) stay below it.
constexpr float kTopStripDepth = 150;
constexpr float kHalfDigitHeight = 23;

}  // namespace

void showScorePopup(vm::Node* layer, const vm::Vec2& p, int value, float rise) {
    if (!layer) return;
    // A placement in the top rows rises less, or not at all, so the number
    // never covers the score it adds to.
    const float ceiling = layer->getContentSize().height - kTopStripDepth - kHalfDigitHeight;
    const vm::Vec2 at(p.x, std::min(p.y, ceiling));
    rise = std::clamp(ceiling - at.y, 0.0f, std::max(rise, 0.0f));
    auto flight = [rise] {
        return vm::Sequence::create(
            {vm::EaseExponentialOut(vm::MoveBy::create(0.5f, vm::Vec2(0, rise))),
             vm::Spawn::create({vm::EaseSineIn(vm::MoveBy::create(0.6f, vm::Vec2(0, -rise))), vm::FadeOut::create(0.6f)}),
             vm::RemoveSelf::create()});
    };
    if (vm::TextAtlas* number = vm::TextAtlas::create(std::to_string(value), "shuzijiafen.png", 32, 46, '0')) {
        number->setAnchorPoint(vm::Vec2(0, 0.5f));
        number->setPosition(at + vm::Vec2(3, 0));
        layer->addChild(number, kPopupZ);
        number->runAction(flight());
    }
    if (vm::Sprite* plus = vm::Sprite::create("shuzijiafen_jia.png")) {
        plus->setAnchorPoint(vm::Vec2(1, 0.5f));
        plus->setPosition(at + vm::Vec2(-3, 0));
        plus->setScale(1.1f);
        layer->addChild(plus, kPopupZ);
        plus->runAction(flight());
    }
}
