/*
 * Shows a modal question over a dimmed screen and turns the end of a press on either answer into a
 * call of the owner's handler, followed by the dialog's removal. InitMenu builds the mask, the
 * layout and the two buttons; ask and keepBelow then change that layout, so they do nothing before
 * it or when the layout failed to load. The owner's handlers are held with a plain pointer to
 * their target, which must still exist when an answer is pressed.
 */
#include "screens/CommonSure.h"

#include <algorithm>

#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/input/FocusNavigator.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutActions.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "screens/DialogParts.h"
#include "screens/Lettering.h"

namespace {
constexpr const char* kLayoutFile = "rate.json";
// The rating question and its answers, in the player's language.
constexpr const char* kQuestion = "Congratulations! Enjoy Velmora ?";
constexpr const char* kQuestionZh = "恭喜!喜欢 Velmora 吗?";
constexpr const char* kRateYes = "Rate";
constexpr const char* kRateYesZh = "好评";
constexpr const char* kRateNo = "Later";
constexpr const char* kRateNoZh = "以后";
// keepBelow measures with this, so it must stay at the peak of the entrance in InitMenu, which
// runs from 0.8 to 1.0 and rests at 0.98.
constexpr float kPopScale = 1.0f;  // the largest scale of its entrance
}  // namespace

CommonSure* CommonSure::create() { return vm::makeObject<CommonSure>(); }

bool CommonSure::init() { return vm::Layer::init(); }

void CommonSure::onExit() {
    vm::LayoutActions::instance().releaseActions(kLayoutFile);
    vm::Layer::onExit();
}

void CommonSure::InitMenu(int) {
    // The mask counts too: when the layout fails to load, a second call would otherwise add
    // another mask and focus scope.
    if (layout_ || mask_) return;  // built once
    const vm::Size size = vm::Director::getInstance()->getVisibleSize();
    mask_ = screens::addDimmingMask(this, "layermask60.png", 30, true);
    screens::swallowAllTouches(this);
    vm::Director::getInstance()->getFocusNavigator().addScope(this, "btnno");  // the safe answer first

    layout_ = vm::LayoutReader::createFromFile(kLayoutFile);
    if (!layout_) return;
    layout_->setPosition(size.width * 0.5f, size.height * 0.5f);
    layout_->setScale(0.8f);
    addChild(layout_, 40);
    layout_->runAction(vm::Sequence::create(
        {vm::EaseSineOut(vm::ScaleTo::create(0.2f, 1.0f)), vm::ScaleTo::create(0.15f, 0.98f)}));
    screens::letterButton(screens::wireButton(layout_, "btnyes", [this](vm::Ref* s, int p) { onSure(s, p); }),
                          screens::inPlayersLanguage(kRateYes, kRateYesZh));
    screens::letterButton(screens::wireButton(layout_, "btnno", [this](vm::Ref* s, int p) { onNo(s, p); }),
                          screens::inPlayersLanguage(kRateNo, kRateNoZh));
    if (vm::Text* text = layout_->findByName<vm::Text>("textexp"))
        text->setString(screens::inPlayersLanguage(kQuestion, kQuestionZh));
}

void CommonSure::ask(const std::string& title, const std::string& words, const std::string& yes,
                     const std::string& no) {
    if (!layout_) return;
    if (vm::ImageView* head = layout_->findByName<vm::ImageView>("ratetitle")) head->loadTexture(title);
    if (vm::Text* text = layout_->findByName<vm::Text>("textexp")) text->setString(words);
    screens::letterButton(layout_->findByName<vm::Button>("btnyes"), yes);
    screens::letterButton(layout_->findByName<vm::Button>("btnno"), no);
}

void CommonSure::keepBelow(float top, float right) {
    if (!layout_) return;
    // Half the panel at its largest, so that it does not cross `top` even at the peak of its
    // entrance.
    const float half = layout_->getContentSize().height * 0.5f * kPopScale;
    const float halfWidth = layout_->getContentSize().width * 0.5f * kPopScale;
    const vm::Vec2 at = layout_->getPosition();
    // A low (landscape) screen has no room below: beside what stays in
    // sight instead, when the screen is wide enough.
    const float width = screens::screenFrameOf(this).width;
    // With half 300 and `top` 500 the panel would need 600, so it goes beside if the width allows.
    // The default `right` of 1e9 never fits, which leaves only the move down.
    if (top - 2 * half < 0 && right + 2 * halfWidth <= width) {
        layout_->setPosition(std::max(at.x, right + halfWidth), at.y);
        return;
    }
    // Down from the centre until its top edge clears `top`, never off the
    // bottom of the screen.
    layout_->setPosition(at.x, std::max(half, std::min(at.y, top - half)));
}

void CommonSure::onSure(vm::Ref* sender, int phase) {
    if (!screens::isEnded(phase)) return;
    // Removal, by the handler or below, may drop the last other reference; this one keeps the
    // dialog alive until the method returns.
    vm::RefPtr<CommonSure> keep(this);
    if (sureTarget_ && sure_) sure_(sender, phase);
    removeFromParent();
}

void CommonSure::onNo(vm::Ref* sender, int phase) {
    if (!screens::isEnded(phase)) return;
    vm::RefPtr<CommonSure> keep(this);
    // Unlike the yes answer, the dimming is gone before the handler runs.
    if (mask_) mask_->setVisible(false);
    if (cancelTarget_ && cancel_) cancel_(sender, phase);
    removeFromParent();
}
