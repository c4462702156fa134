// GuideLayer: the touches the overlay lets through to its owner, and the
// skip button.
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "tutorial/GuideLayer.h"

void GuideLayer::onBtnJump(vm::Ref*, int phase) {
    if (phase != vm::touchphase::kEnded) return;
    finish();
}

bool GuideLayer::onTouchBegan(vm::Touch* touch, vm::TouchEvent* event) {
    // Returning true still claims the touch, so while a step is held or its drop is accepted the
    // touch is swallowed and the owner does not hear it begin.
    if (!forwarding_ || !owner_ || held_) return true;
    const vm::Vec2 p = touch->getLocation();
    for (const vm::Rect& rect : allowed_) {
        if (!rect.containsPoint(p)) continue;
        owner_->onTouchBegan(touch, event);
        if (hand_ && hand_->isVisible()) {
            hand_->stopAllActions();
            hand_->setVisible(false);
            playAction(kHandHiddenAction);
        }
        break;
    }
    return true;
}

void GuideLayer::onTouchMoved(vm::Touch* touch, vm::TouchEvent* event) {
    // Once finish has run the owner is in its ordinary game, so the rest of a touch begun during
    // the tutorial is kept from it.
    if (owner_ && !finished_) owner_->onTouchMoved(touch, event);
}

void GuideLayer::onTouchEnded(vm::Touch* touch, vm::TouchEvent* event) {
    if (owner_ && !finished_) owner_->onTouchEnded(touch, event);
}

// No event exists for such a touch, so the owner's onTouchBegan gets null. Unlike onTouchBegan
// here, this plays no kHandHiddenAction, which keeps the words.
void GuideLayer::touchBeganFromKeys(vm::Touch* touch) {
    if (!forwarding_ || !owner_ || held_) return;
    const vm::Vec2 p = touch->getLocation();
    for (const vm::Rect& rect : allowed_) {
        if (!rect.containsPoint(p)) continue;
        owner_->onTouchBegan(touch, nullptr);
        if (hand_ && hand_->isVisible()) {
            hand_->stopAllActions();
            hand_->setVisible(false);
        }
        return;
    }
}
