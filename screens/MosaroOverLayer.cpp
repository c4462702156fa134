#include "screens/MosaroOverLayer.h"
#include "screens/ChallengeLines.h"
#include "screens/HintLine.h"

#include <algorithm>
#include <string>

#include "core/BuildSettings.h"
#include "core/GameLayerHooks.h"
#include "core/GameRecorder.h"
#include "core/MosaroGameManager.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/input/FocusNavigator.h"
#include "engine/actions/Actions.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/scene/BackdropSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutActions.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "screens/CommonSure.h"
#include "screens/DialogOwnerKinds.h"
#include "screens/DialogParts.h"
#include "screens/EndedGameBest.h"
#include "screens/RatingPrompt.h"
#include "screens/SceneChange.h"
#include "screens/StorePage.h"

namespace {

constexpr const char* kLayoutFile = "over.json";
constexpr const char* kClick = "anniu.mp3";
// Over the layout (40) and the hint line (45).
constexpr int kRatingZ = 350;
constexpr float kRatingGap = 12;  // between the best score and the rating prompt

void openStorePage() {
    if (screens::storepage::available()) MosaroGlobalPlatform::openURL(screens::storepage::address());
}

// Does nothing for a missing label or one that is not a TextAtlas, so lookups can be passed in
// unchecked.
void setNumber(vm::Widget* label, int value) {
    if (auto* atlas = dynamic_cast<vm::TextAtlas*>(label)) atlas->setString(std::to_string(value));
}

}  // namespace

MosaroOverLayer* MosaroOverLayer::create() { return vm::makeObject<MosaroOverLayer>(); }

bool MosaroOverLayer::init() { return vm::Layer::init(); }

MosaroOverLayer::~MosaroOverLayer() = default;

void MosaroOverLayer::onEnter() {
    // The base class enters first; the menu is built on a layer that is already in the scene.
    vm::Layer::onEnter();
    InitMenu();
}

void MosaroOverLayer::onExit() {
    vm::LayoutActions::instance().releaseActions(kLayoutFile);
    vm::Layer::onExit();
}

void MosaroOverLayer::InitMenu() {
    // onEnter can run more than once for the same screen. The mask, the touch block and the focus
    // scope must be added a single time.
    if (!menuBuilt_) {
        menuBuilt_ = true;
        mask_ = screens::addDimmingMask(this, "layermask80.png", 0, false);
        screens::swallowAllTouches(this);
        // Home first: Return on this screen goes to the menu, as the back key does.
        vm::Director::getInstance()->getFocusNavigator().addScope(this, "btnhome");
    }
    LoadLayout();
    // Without its layout the screen has no buttons and would hold every
    // touch: it goes away (next frame, as it is still being entered) and
    // leaves the finished game with its own buttons.
    if (!layout_) runAction(vm::CallFunction::create([this] { removeFromParent(); }));
}

void MosaroOverLayer::LoadLayout() {
    if (mask_) mask_->setVisible(true);
    if (layout_) return;
    layout_ = vm::LayoutReader::createFromFile(kLayoutFile);
    if (!layout_) return;
    // The layout is drawn for the 720 x 1280 design: on a taller or wider
    // screen its card stays in the middle, and on a landscape one (lower
    // than the design) the card, less high than the layout, too.
    const vm::Size frame = screens::screenFrameOf(this);
    const vm::Size design = layout_->getContentSize();
    const float lift = (frame.height - design.height) * 0.5f;
    layout_->setPosition((frame.width - design.width) * 0.5f, frame.width > frame.height ? lift : std::max(0.0f, lift));
    addChild(layout_, 40);

    if (vm::BackdropSprite* ground = vm::BackdropSprite::create("KS_ground.jpg")) addChild(ground);

    auto bind = [this](void (MosaroOverLayer::*handler)(vm::Ref*, int)) {
        return [this, handler](vm::Ref* sender, int phase) { (this->*handler)(sender, phase); };
    };
    screens::wireButton(layout_, "btnplay", bind(&MosaroOverLayer::onBtnClose));
    screens::wireButton(layout_, "btnreplay", bind(&MosaroOverLayer::onBtnRestart));
    screens::wireButton(layout_, "btnshare", bind(&MosaroOverLayer::onBtnShare));
    screens::wireButton(layout_, "btnrate", bind(&MosaroOverLayer::onBtnRate));
    screens::wireButton(layout_, "btnleaderboard", bind(&MosaroOverLayer::onBtnLeaderboard));
    screens::wireButton(layout_, "btnhome", bind(&MosaroOverLayer::onBtnHome));
    screens::wireButton(layout_, "btn_cross", bind(&MosaroOverLayer::onBtnCross));
    // A build without a store page shows no button that would open one.
    if (!screens::storepage::available())
        for (const char* name : {"btnshare", "btnrate", "btn_cross"})
            if (vm::Widget* button = layout_->findByName(name)) button->setVisible(false);

    scoreLabel_ = layout_->findByName<vm::TextAtlas>("curscore");
    // Under the best score: the hints this game used, or that it needed none.
    if (vm::Node* best = layout_->findByName("maxScore"))
        screens::addHintLine(this, best->convertToWorldSpaceAR(vm::Vec2()) - vm::Vec2(0, 52), 45);
    // Under the card's bottom buttons: the daily challenge, the score to beat
    // and the code for a friend.
    if (vm::Node* home = layout_->findByName("btnhome")) {
        const float below = convertToNodeSpace(home->convertToWorldSpace(vm::Vec2())).y - 60;
        screens::addChallengeLines(this, ownerKind_, static_cast<unsigned>(std::max(0, MosaroGameManager::TotalScore)),
                                   vm::Vec2(frame.width * 0.5f, below), 34, 45);
    }
    setNumber(scoreLabel_, 0);
    setNumber(layout_->findByName("maxScore"), screens::bestScoreOfEndedGame(ownerKind_));
    // A run that watches a record apart from the player's store: their
    // bests are not there, and "Best 0" would be no one's. (The watch itself
    // has ended by the time its game-over screen opens.)
    if (gamerecord::watchedApart()) {
        vm::Node* title = layout_->findByName("besttitle");
        vm::Node* best = layout_->findByName("maxScore");
        for (vm::Node* node : {title, best})
            if (node) node->setVisible(false);
        // The hints line takes the best's place, between its title and number.
        if (vm::Node* hints = getChildByName("hintline"); hints && title && best)
            hints->setPosition((title->convertToWorldSpaceAR(vm::Vec2()) + best->convertToWorldSpaceAR(vm::Vec2())) * 0.5f);
    }
    // The new-record banner has come and gone by now: the card keeps saying
    // that this score is the new best (not in a watch apart from the
    // player's store, where every score beats an empty one).
    if (MosaroGameManager::bNewRecord && !gamerecord::watchedApart()) addNewBestMark();

    const int quotient = MosaroGameManager::TotalScore / 50;
    countStep_ = quotient > 8 ? quotient : 6;
    MosaroGameManager::playSoundEffect("jiesuanshuzi.mp3");
    scheduleUpdate();

    vm::KeyListener* keys = vm::KeyListener::create();
    keys->swallowKeys = true;  // the game behind would take the back key for its pause button
    keys->onKeyReleased = [this](int code) {
        if (code == vm::keycode::kBack || code == vm::keycode::kBackspace || code == vm::keycode::kReturn)
            onBtnHome(nullptr, vm::touchphase::kEnded);
    };
    vm::Director::getInstance()->getKeyboardDispatcher().addListener(keys, this);
}

void MosaroOverLayer::addNewBestMark() {
    vm::Widget* best = layout_ ? layout_->findByName("maxScore") : nullptr;
    vm::Sprite* mark = vm::Sprite::create(MosaroGlobalPlatform::isZh() != 0 ? "anim_record_cn.png" : "anim_record_en.png");
    if (!best || !mark) return;
    mark->setName(kNewBestMarkName);
    // Beside the best score, tilted like a stamp, and breathing gently.
    const vm::Vec2 at = convertToNodeSpace(best->convertToWorldSpaceAR(vm::Vec2()));
    // Left of it: a rating prompt may stand on its right (landscape).
    mark->setPosition(at + vm::Vec2(-175, 22));
    mark->setRotation(-10);
    mark->setScale(0.42f);
    addChild(mark, 41);
    mark->runAction(vm::RepeatForever::create(
        vm::Sequence::create({vm::ScaleTo::create(0.6f, 0.46f), vm::ScaleTo::create(0.6f, 0.42f)})));
}

float MosaroOverLayer::scoreBottom() const {
    float bottom = vm::Director::getInstance()->getVisibleSize().height;
    for (const char* name : {"curscore", "maxScore"}) {
        vm::Widget* w = layout_ ? layout_->findByName(name) : nullptr;
        if (!w) continue;
        // The count-up pulses the score: its largest size counts.
        const vm::Size size = w->getContentSize();
        const vm::Vec2 centre = w->convertToWorldSpace(vm::Vec2(size.width * 0.5f, size.height * 0.5f));
        const float halfHeight = centre.y - w->convertToWorldSpace(vm::Vec2()).y;
        bottom = std::min(bottom, centre.y - halfHeight * (name == std::string("curscore") ? 1.3f : 1.0f));
    }
    // The line under the best score (hints used, or none) stays in sight too.
    if (const vm::Node* hints = getChildByName("hintline")) {
        const vm::Vec2 low = hints->convertToWorldSpace(vm::Vec2());
        const vm::Vec2 high = hints->convertToWorldSpace(vm::Vec2(0, hints->getContentSize().height));
        bottom = std::min(bottom, std::min(low.y, high.y));
    }
    return bottom;
}

float MosaroOverLayer::scoreRight() const {
    float right = 0;
    std::vector<const vm::Node*> shown;
    for (const char* name : {"curscore", "maxScore", "scoretitle"})
        if (vm::Widget* w = layout_ ? layout_->findByName(name) : nullptr) shown.push_back(w);
    if (const vm::Node* hints = getChildByName("hintline")) shown.push_back(hints);
    if (const vm::Node* mark = getChildByName(kNewBestMarkName)) shown.push_back(mark);
    for (const vm::Node* n : shown) {
        const vm::Size size = n->getContentSize();
        // The count-up pulses the score: room for its largest size.
        const vm::Vec2 a = n->convertToWorldSpace(vm::Vec2()), b = n->convertToWorldSpace(vm::Vec2(size.width, size.height));
        const float centre = (a.x + b.x) * 0.5f, half = std::abs(b.x - a.x) * 0.5f * 1.3f;
        right = std::max(right, centre + half);
    }
    return right;
}

void MosaroOverLayer::update(float) {
    const int total = MosaroGameManager::TotalScore;
    if (shownScore_ < total) {
        if (scoreLabel_ && scoreLabel_->getNumberOfRunningActions() == 0)
            scoreLabel_->runAction(
                vm::Sequence::create({vm::ScaleTo::create(0.5f, 1.3f), vm::ScaleTo::create(0.5f, 1.0f)}));
        shownScore_ = std::min(shownScore_ + countStep_, total);
        setNumber(scoreLabel_, shownScore_);
        return;
    }
    if (screens::rating::shouldPromptNow(total)) {
        if (CommonSure* prompt = CommonSure::create()) {
            prompt->InitMenu(0);
            prompt->keepBelow(scoreBottom() - kRatingGap, scoreRight() + kRatingGap);
            prompt->RegisterSureCallBack(this, &MosaroOverLayer::onRateYes);
            prompt->RegisterCancelCallBack(this, &MosaroOverLayer::onRateNo);
            addChild(prompt, kRatingZ);
        }
    }
    unscheduleUpdate();
}

void MosaroOverLayer::onBtnClose(vm::Ref*, int phase) {
    if (!screens::isEnded(phase)) return;
    MosaroGameManager::playSoundEffect(kClick);
    MosaroGlobalPlatform::showLeaderboards();
}

void MosaroOverLayer::onBtnRestart(vm::Ref*, int phase) {
    if (!screens::isEnded(phase)) return;
    // The restart may drop the references that keep this screen alive, and removeFromParent still
    // needs it afterwards.
    vm::RefPtr<MosaroOverLayer> keep(this);
    // If the owner is gone, the screen just closes.
    if (IDialogOwner* owner = liveOwner()) owner->restart();
    removeFromParent();
}

void MosaroOverLayer::onBtnShare(vm::Ref*, int phase) {
    if (!screens::isEnded(phase)) return;
    MosaroGameManager::playSoundEffect(kClick);
    openStorePage();
}

void MosaroOverLayer::onBtnRate(vm::Ref*, int phase) {
    if (screens::isEnded(phase)) openStorePage();
}

void MosaroOverLayer::onBtnLeaderboard(vm::Ref*, int phase) {
    if (screens::isEnded(phase)) MosaroGlobalPlatform::showLeaderboards();
}

void MosaroOverLayer::onBtnHome(vm::Ref*, int phase) {
    // The back keys still reach the screen during the fade; one menu is enough.
    if (!screens::isEnded(phase) || leaving_) return;
    // Keeps the result of the call: after a false one a later press may try again.
    leaving_ = screens::goToMainMenu();
}

void MosaroOverLayer::onBtnCross(vm::Ref*, int phase) {
    if (screens::isEnded(phase)) openStorePage();
}

void MosaroOverLayer::onRateYes(vm::Ref*, int phase) {
    if (!screens::isEnded(phase)) return;
    screens::rating::recordAccepted();
    openStorePage();
}

void MosaroOverLayer::onRateNo(vm::Ref*, int phase) {
    if (screens::isEnded(phase)) screens::rating::recordDeclined();
}
