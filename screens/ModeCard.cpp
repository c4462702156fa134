#include "screens/ModeCard.h"

#include <algorithm>
#include <cmath>

#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/actions/Actions.h"
#include "engine/input/Touch.h"
#include "engine/input/FocusNavigator.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SubtreePause.h"
#include "screens/DialogParts.h"
#include "screens/ModeCards.h"

ModeCard* ModeCard::create(int mode, bool holdsParent) { return vm::makeObject<ModeCard>(mode, holdsParent); }

bool ModeCard::init(int mode, bool holdsParent) {
    const screens::modecards::CardLook* look = screens::modecards::lookOf(mode);
    if (!look || !vm::Layer::init()) return false;
    mode_ = mode;
    holdsParent_ = holdsParent;
    const vm::Size size = vm::Director::getInstance()->getVisibleSize();
    const vm::Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    screens::addDimmingMask(this, "layermask60.png", 0, true);

    vm::Node* panel = vm::Sprite::create("ui_panel_card.png");
    if (!panel) panel = vm::Node::create();
    panel->setPosition(centre);
    addChild(panel, 10);
    panel_ = panel;
    // Parts placed from the panel's centre, top to bottom.
    const vm::Size p = panel->getContentSize();
    auto place = [&](const char* picture, float dy) {
        if (vm::Sprite* s = vm::Sprite::create(picture)) {
            s->setPosition(p.width * 0.5f, p.height * 0.5f + dy);
            panel->addChild(s);
        }
    };
    place(look->tile, 165);
    place(look->title, 55);
    // The title names the mode in both languages; what it says is in the
    // player's language only.
    const bool zh = MosaroGlobalPlatform::isZh() != 0;
    place(zh ? look->ruleZh : look->ruleEn, -70);
    // Over a first game a tap starts it; from the menu's help button a tap
    // only closes the card, and the card says so.
    if (holdsParent)
        place(zh ? "txt_tap_to_play_zh.png" : "txt_tap_to_play_en.png", -195);
    else
        place(zh ? "txt_tap_to_close_zh.png" : "txt_tap_to_close_en.png", -195);
    panel->setScale(0.8f);
    panel->runAction(vm::EaseSineOut(vm::ScaleTo::create(0.2f, 1.0f)));

    vm::TouchListener* touches = vm::TouchListener::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](vm::Touch*, vm::TouchEvent*) { return true; };
    touches->onTouchEnded = [this](vm::Touch*, vm::TouchEvent*) { dismiss(); };
    vm::Director::getInstance()->getTouchDispatcher().addListener(touches, this);
    screens::onBackKey(this, [this] { dismiss(); });
    vm::Director::getInstance()->getFocusNavigator().addScope(this);
    return true;
}

// The corners are converted to world space, so the box follows the opening scale from 0.8 to 1.
// Taking the minimum and the absolute difference keeps the size positive even if the panel is
// mirrored.
vm::Rect ModeCard::focusBox() const {
    if (!panel_) return vm::Rect(vm::Vec2(0, 0), vm::Director::getInstance()->getVisibleSize());
    const vm::Size s = panel_->getContentSize();
    const vm::Vec2 a = panel_->convertToWorldSpace(vm::Vec2(0, 0)), b = panel_->convertToWorldSpace(vm::Vec2(s.width, s.height));
    return vm::Rect(vm::Vec2(std::min(a.x, b.x), std::min(a.y, b.y)), vm::Size(std::fabs(b.x - a.x), std::fabs(b.y - a.y)));
}

void ModeCard::onEnter() {
    vm::Layer::onEnter();
    // A card that comes with a new game screen enters with it: the hold
    // waits one frame, until every part of the game has entered.
    if (holdsParent_ && !heldParent_)
        runAction(vm::CallFunction::create([this] { holdParent(); }));
}

// Covers a card removed without dismiss, whose parent would otherwise stay paused.
void ModeCard::onExit() {
    releaseParent();
    vm::Layer::onExit();
}

void ModeCard::holdParent() {
    // The card may have been dismissed or removed in the frame since this was scheduled.
    if (dismissed_ || heldParent_ || !getParent()) return;
    heldParent_ = getParent();
    vm::pauseSubtree(heldParent_, this);
}

void ModeCard::releaseParent() {
    if (!heldParent_) return;
    vm::resumeSubtree(heldParent_, this);
    heldParent_ = nullptr;
}

void ModeCard::dismiss() {
    if (dismissed_) return;
    dismissed_ = true;
    // Removal may drop the last outside reference; this one keeps the card alive until the
    // function returns.
    vm::RefPtr<ModeCard> keep(this);
    screens::modecards::markSeen(mode_);
    releaseParent();
    // The handler is moved out first, so it runs after the game has resumed and the card has left.
    std::function<void()> done = std::move(onDismissed);
    removeFromParent();
    if (done) done();
}
