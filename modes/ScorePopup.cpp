/*
 * Places a number and a plus sign on either side of one shared point, as two separate children of
 * the layer, and gives them the same rise, fall and fade so that they move as one.
 */
#include "modes/ScorePopup.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TextAtlas.h"

namespace {

constexpr int kPopupZ = 350;

}  // namespace

void showScorePopup(vm::Node* layer, const vm::Vec2& at, int value, float rise, float minX, float maxX) {
    if (!layer) return;
    vm::TextAtlas* number = vm::TextAtlas::create(std::to_string(value), "shuzijiafen.png", 32, 46, '0');
    vm::Sprite* plus = vm::Sprite::create("shuzijiafen_jia.png");
    // The number starts 3 right of the point, the plus ends 3 left of it.
    const float right = number ? 3 + number->getContentSize().width : 0;
    const float left = plus ? 3 + plus->getContentSize().width * 1.1f : 0;
    vm::Vec2 p = at;
    // With a number 96 wide, right is 99, so a drop at x 650 with maxX 700 moves to 601. The left
    // edge is tested last and wins if both cannot be kept.
    if (p.x + right > maxX) p.x = maxX - right;
    if (p.x - left < minX) p.x = minX + left;
    // A running action belongs to one node, so each part gets a sequence of its own.
    auto flight = [rise] {
        return vm::Sequence::create(
            {vm::EaseExponentialOut(vm::MoveBy::create(0.5f, vm::Vec2(0, rise))),
             vm::Spawn::create({vm::EaseSineIn(vm::MoveBy::create(0.6f, vm::Vec2(0, -rise))), vm::FadeOut::create(0.6f)}),
             vm::RemoveSelf::create()});
    };
    if (number) {
        number->setAnchorPoint(vm::Vec2(0, 0.5f));
        number->setPosition(p + vm::Vec2(3, 0));
        layer->addChild(number, kPopupZ);
        number->runAction(flight());
    }
    if (plus) {
        plus->setAnchorPoint(vm::Vec2(1, 0.5f));
        plus->setPosition(p + vm::Vec2(-3, 0));
        plus->setScale(1.1f);
        layer->addChild(plus, kPopupZ);
        plus->runAction(flight());
    }
}
