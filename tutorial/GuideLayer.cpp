// GuideLayer: building the overlay, showing a step, moving on and ending the tutorial.
#include "tutorial/GuideLayer.h"

#include <algorithm>

#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/BackdropSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutActions.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "screens/Lettering.h"
#include "square/MosaroPendingNode.h"
#include "tutorial/MosaroGuideManager.h"

namespace {

vm::Size visibleSize() { return vm::Director::getInstance()->getVisibleSize(); }

// The window over the board, from its top-left corner: in portrait where
// the column puts the board; beside a landscape column, the same corner
// relative to the top-left cell.
vm::Vec2 windowCorner(const vm::Size& s) { return {s.width * 0.5f - 362.0f, s.height * 0.65f + 260.0f}; }
// Measured from the centre of cell (0, 0): with that centre at (100, 900) the window's corner
// falls at (53, 952). As a cell reaches 35 from its centre, this leaves a rim of 12 at the left
// and 17 above.
constexpr float kWindowLeftOfFirstCell = 47.0f, kWindowAboveFirstCell = 52.0f;
// A landscape screen: the step's words in its side column, between the
// score and the tray; the skip button at the column's foot.
constexpr float kLandscapeTipHeight = 0.75f;  // of the screen's height
// Taken off the wanted height so that the words, not the panel's origin, land there: on a screen
// 800 high, 600 - 305 puts the panel at 295 and the tips at 600.
constexpr float kTipAboveMiddle = 305.0f;      // the tips' place in "topmiddle"
constexpr float kLandscapeSkipY = 60.0f;
// The step's words keep this far from the blocks, the tray and the skip button.
constexpr float kTipMargin = 8.0f;
constexpr float kCellHalf = 35.0f;

// The comparisons are strict, so boxes that share no more than an edge, such as x 0 to 10 and x 10
// to 20, do not overlap.
bool overlaps(const vm::Rect& a, const vm::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

vm::Rect grown(const vm::Rect& r, float by) {
    return vm::Rect(r.minX() - by, r.minY() - by, r.size.width + 2 * by, r.size.height + 2 * by);
}

}  // namespace

bool GuideLayer::init() { return vm::Layer::init(); }

GuideLayer::~GuideLayer() {
    // Our copy of the layout's actions stops with us; other copies play on.
    if (layout_)
        if (vm::LayoutTimeline* timeline = vm::LayoutActions::instance().getTimeline(layout_)) timeline->stop();
}

// The null test makes a second call do nothing. setOwner should come first, because placeLayout
// asks the owner for its side column while this runs.
void GuideLayer::Init() {
    if (clipping_) return;
    const vm::Size size = visibleSize();
    const float w = size.width, h = size.height;

    stencil_ = vm::Node::create();
    clipping_ = vm::ClippingNode::create(stencil_);
    // Inverted, the stencil's sprites cut holes: the dimming shows where they are not, so adding a
    // sprite to stencil_ uncovers what lies beneath it.
    clipping_->setInverted(true);
    clipping_->setAlphaThreshold(kAlphaThreshold);
    // It dims everything the window shows, beside a centred game too.
    dimming_ = vm::BackdropSprite::create("layermask.png");
    if (dimming_) {
        clipping_->addChild(dimming_, kDimmingZ);
    }
    addChild(clipping_, kClippingZ);

    // Swallows every touch: the owner hears only what this overlay passes on.
    vm::TouchListener* listener = vm::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](vm::Touch* t, vm::TouchEvent* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](vm::Touch* t, vm::TouchEvent* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](vm::Touch* t, vm::TouchEvent* e) { onTouchEnded(t, e); };
    vm::Director::getInstance()->getTouchDispatcher().addListener(listener, this);

    hand_ = vm::Sprite::create("shouzhi.png");
    if (hand_) {
        // The hand's position is thus its top-left corner, the point from which fingertipOffset
        // and handEnd_ are reckoned.
        hand_->setAnchorPoint(vm::Vec2(0.0f, 1.0f));
        hand_->setVisible(false);
        addChild(hand_, kHandZ);
    }

    layout_ = vm::LayoutReader::createFromFile(kLayoutFile);
    if (layout_) {
        addChild(layout_, kLayoutZ);
        // Read before placeLayout moves the button, since a landscape screen overwrites its
        // position and a turn back to portrait needs the old one.
        if (vm::Widget* skip = layout_->findByName("btn_jump")) skipHome_ = skip->getPosition();
        // The words in the player's language: the second step's picture, and
        // the skip button's word lettered over its plain picture.
        const bool chinese = MosaroGlobalPlatform::isZh() != 0;
        if (auto* tip = layout_->findByName<vm::ImageView>("tip2")) tip->loadTexture(clearTipPicture(chinese));
        placeLayout(w, h);
        if (auto* skip = layout_->findByName<vm::Button>("btn_jump")) {
            screens::letterButton(skip, screens::inPlayersLanguage("Skip", "跳过"));
            skip->addTouchEventListener([this](vm::Ref* sender, int phase) { onBtnJump(sender, phase); });
        }
    }
    MosaroGuideManager::getInstance();
    // dragTipShown_ is still null here, so this loads the first picture. No step is current yet,
    // so the words are fitted in later, by DoNextGuide.
    followHands();
    scheduleUpdate();
}

const char* GuideLayer::dragTipPicture(vm::input::InputKind hands, bool chinese) {
    switch (hands) {
        case vm::input::InputKind::Keyboard: return chinese ? "txt_guide_tip1_keys_zh.png" : "txt_guide_tip1_keys_en.png";
        case vm::input::InputKind::Gamepad: return chinese ? "txt_guide_tip1_pad_zh.png" : "txt_guide_tip1_pad_en.png";
        case vm::input::InputKind::Touch: break;
    }
    return chinese ? "txt_guide_tip1_zh.png" : "txt_guide_tip1_en.png";
}

const char* GuideLayer::clearTipPicture(bool chinese) {
    return chinese ? "txt_guide_tip2_zh.png" : "txt_guide_tip2_en.png";
}

// Both are polled each frame: the overlay gets no call when the player changes hands or when the
// praise goes.
void GuideLayer::update(float) {
    followHands();
    nextStepOnceThePraiseIsOver();
}

void GuideLayer::followHands() {
    const char* want = dragTipPicture(vm::input::lastInputKind(), MosaroGlobalPlatform::isZh() != 0);
    // Compares the addresses of string literals, not their text, so a frame with the same hands
    // costs no picture load.
    if (want == dragTipShown_ || !layout_) return;
    dragTipShown_ = want;
    if (auto* tip = layout_->findByName<vm::ImageView>("tip1")) tip->loadTexture(want);
    // The new picture may have another size, so a place that was clear may no longer be.
    keepTipOffTheBlocks();
}

// Tries up to three places for each picture and takes the first clear one; when none is clear the
// picture stays at its layout place. It reads the panel's, the cells' and the tray's present
// positions, so it has to run after the layout has moved, not before.
void GuideLayer::keepTipOffTheBlocks() {
    vm::Widget* middle = layout_ ? layout_->findByName("topmiddle") : nullptr;
    if (!middle || !owner_ || !current_) return;
    const vm::Size screen = visibleSize();
    vm::Widget* skipButton = layout_->findByName("btn_jump");
    const vm::Rect skip = skipButton ? skipButton->getBoundingBox() : vm::Rect();
    float trayBottom = screen.height;
    for (int slot = 0; slot < 3; ++slot) trayBottom = std::min(trayBottom, owner_->traySlotRect(slot).minY());
    // The words must lie wholly on the screen, but the margin is kept from the other items, not
    // from the screen's edge.
    const auto clear = [&](const vm::Rect& words) {
        if (words.minX() < 0 || words.minY() < 0 || words.maxX() > screen.width || words.maxY() > screen.height)
            return false;
        const vm::Rect box = grown(words, kTipMargin);
        if (skipButton && overlaps(box, skip)) return false;
        for (int slot = 0; slot < 3; ++slot)
            if (overlaps(box, owner_->traySlotRect(slot))) return false;
        const vm::Size cell(2 * kCellHalf, 2 * kCellHalf);
        for (const STargetBlock& t : current_->targets)
            if (overlaps(box, vm::Rect::centred(owner_->getPointByRowCol(t.row, t.col), cell))) return false;
        // The board is row-major with ten columns: index 57 is row 5, column 7. Negative colours
        // are empty cells, which the words may cover unless they are targets.
        for (int i = 0; i < static_cast<int>(current_->board.size()); ++i)
            if (current_->board[static_cast<size_t>(i)] >= 0 &&
                overlaps(box, vm::Rect::centred(owner_->getPointByRowCol(i / 10, i % 10), cell)))
                return false;
        return true;
    };
    // Each of the words' pictures on its own (a step shows one of them),
    // from its place in the layout.
    if (tipHomes_.empty())
        for (vm::Node* child : middle->getChildren()) tipHomes_.push_back({child, child->getPosition()});
    const vm::Vec2 panel = middle->getPosition();
    // Each picture goes back to its layout place first, since an earlier call may have moved it;
    // tipHomes_ is filled once, before the first move.
    for (const auto& [tip, home] : tipHomes_) {
        tip->setPosition(home);
        const vm::Size size = tip->getContentSize();
        // The picture's box centre in the overlay, and the place that puts it at `centre`.
        const vm::Vec2 toCentre = tip->getAnchorPointInPoints() - vm::Vec2(size.width * 0.5f, size.height * 0.5f);
        const auto boxAt = [&](vm::Vec2 centre) { return vm::Rect::centred(centre, size); };
        // The picture's centre at its layout place. With the panel at (320, 500), home (0, 305), a
        // size of 200 x 60 and the anchor at the lower left, toCentre is (-100, -30) and the
        // centre (420, 835). The setPosition in the loop below reverses this sum.
        const vm::Vec2 own = panel + home - toCentre;
        // Under the tray, in the middle; else left of the skip button there.
        const vm::Vec2 underTray(screen.width * 0.5f, trayBottom * 0.5f);
        // Two margins, because clear grows the box by one: the grown box still ends 8 short of the
        // button.
        const vm::Vec2 leftOfSkip(skip.minX() - 2 * kTipMargin - size.width * 0.5f, underTray.y);
        for (const vm::Vec2 centre : {own, underTray, leftOfSkip}) {
            if (!clear(boxAt(centre))) continue;
            tip->setPosition(centre - panel + toCentre);
            break;
        }
    }
}

// The portrait places are set first and placeForColumn overrides them where there is a side
// column, so one call serves a turn in either direction. At 720 x 1280 "topmiddle" goes to (360,
// 700).
void GuideLayer::placeLayout(float w, float h) {
    if (!layout_) return;
    if (vm::Widget* corner = layout_->findByName("topright")) corner->setPosition(vm::Vec2(w, h));
    if (vm::Widget* middle = layout_->findByName("topmiddle")) middle->setPosition(vm::Vec2(w * 0.5f, h * 0.5f + 60.0f));
    if (vm::Widget* skip = layout_->findByName("btn_jump")) skip->setPosition(skipHome_);
    placeForColumn();
}

// The layout moves even without a step; the rest needs one. placeHand must precede startHand,
// which copies the start and end into the new actions.
void GuideLayer::refit() {
    const vm::Size size = visibleSize();
    placeLayout(size.width, size.height);
    if (!owner_ || !current_) return;
    keepTipOffTheBlocks();
    if (window_) window_->setPosition(windowCornerNow());
    for (size_t i = 0; i < highlights_.size() && i < current_->targets.size(); ++i)
        highlights_[i]->setPosition(owner_->getPointByRowCol(current_->targets[i].row, current_->targets[i].col));
    // The guided piece's cut-outs follow it to its new slot.
    if (!cutOuts_.empty()) {
        // loadBottomMask appends, so the old sprites go first. After an accepted drop the list is
        // empty and this is skipped, which keeps the holes from coming back.
        for (vm::Sprite* cutOut : cutOuts_) cutOut->removeFromParent();
        cutOuts_.clear();
        loadBottomMask();
    }
    placeHand();
    // A running MoveTo would go on to the old end point, so the loop is begun again; a hand hidden
    // by the player's touch stays hidden.
    if (hand_ && hand_->isVisible()) startHand();
}

void GuideLayer::placeForColumn() {
    const float column = owner_ ? owner_->sideColumnX() : -1;
    if (!layout_ || column < 0) return;
    const float h = visibleSize().height;
    if (vm::Widget* middle = layout_->findByName("topmiddle"))
        middle->setPosition(vm::Vec2(column, h * kLandscapeTipHeight - kTipAboveMiddle));
    if (vm::Widget* skip = layout_->findByName("btn_jump")) skip->setPosition(vm::Vec2(column, kLandscapeSkipY));
}

// Init must have run before this: DoNextGuide uses stencil_ without a null check.
void GuideLayer::LoadLayout() { DoNextGuide(); }

void GuideLayer::playAction(const std::string& name) {
    // Our own copy of the layout, not whichever copy was loaded last.
    if (!layout_) return;
    if (vm::LayoutTimeline* timeline = vm::LayoutActions::instance().getTimeline(layout_)) timeline->play(name);
}

// Callers take -1 as no guided slot: placeHand then allows no touch and loadBottomMask cuts
// nothing out.
int GuideLayer::trayIndexOf(int32_t guidedSlot) {
    switch (guidedSlot) {
        case SGuideStep::kMiddleSlot: return IGuideOwner::kMiddleSlot;
        case SGuideStep::kLeftSlot: return IGuideOwner::kLeftSlot;
        case SGuideStep::kRightSlot: return IGuideOwner::kRightSlot;
        default: return -1;
    }
}

// The fingertip lies below the picture's top edge and y grows upwards, hence the minus. A picture
// 150 wide gives (21, -18); a missing or zero-width one counts as 100 wide and gives (14, -12).
vm::Vec2 GuideLayer::fingertipOffset() const {
    const float scale = hand_ && hand_->getContentSize().width > 0 ? hand_->getContentSize().width / 100.0f : 1.0f;
    return {kFingertipX * scale, -kFingertipY * scale};
}

// The order matters. The stencil is emptied before loadFromGuide, whose call back to
// loadBottomMask adds the new cut-outs, and current_ is set before it, as the owner takes the step
// from stepBoard and stepTray.
void GuideLayer::DoNextGuide() {
    MosaroGuideManager* manager = MosaroGuideManager::getInstance();
    if (!manager->haveGuide()) return;
    if (!owner_) {
        vm::logWarning("tutorial overlay: no game screen to guide");
        return;
    }
    // Undoes RemoveAllBottomMask, which shut out new touches when the last drop was accepted.
    forwarding_ = true;
    clearStencil();
    addWindow();

    current_ = manager->getNextGuide();
    if (hand_) hand_->setVisible(true);
    playAction(current_->actionName);

    placeHand();
    startHand();
    addHighlights();
    owner_->loadFromGuide();
    keepTipOffTheBlocks();
}

// With a hand picture 100 wide, a step without a corner ends the hand at (-14, +12) from the
// cell's centre, so the fingertip rests on it; corner 3 ends it at (+35, -35), the cell's lower
// right.
void GuideLayer::placeHand() {
    allowed_.clear();
    handStart_ = vm::Vec2(0, 0);
    if (const int slot = trayIndexOf(current_->guidedSlot); slot >= 0) {
        const vm::Rect rect = owner_->traySlotRect(slot);
        allowed_.push_back(rect);
        handStart_ = vm::Vec2(rect.midX(), rect.midY());
    }
    handEnd_ = owner_->getPointByRowCol(current_->handRow, current_->handCol) + guideCornerOffset(current_->handCorner);
    // Without a corner the fingertip, not the picture's corner, rests on the cell centre.
    if (guideCornerOffset(current_->handCorner) == vm::Vec2()) handEnd_ = handEnd_ - fingertipOffset();
}

void GuideLayer::addWindow() {
    vm::Sprite* window = vm::Sprite::create("zhezhao.png");
    if (!window) return;
    window->setAnchorPoint(vm::Vec2(0.0f, 1.0f));
    window->setPosition(windowCornerNow());
    stencil_->addChild(window, kStencilZ);
    window_ = window;
}

void GuideLayer::startHand() {
    if (!hand_) return;
    // Without this the old loop would run beside the new one, both moving the hand.
    hand_->stopAllActions();
    const vm::Vec2 start = handStart_;
    // A round lasts 1.8 seconds, 1.6 of travel and 0.2 of fading. Its first action undoes the
    // round before, which left the hand transparent and at its end point.
    hand_->runAction(vm::RepeatForever::create(vm::Sequence::create({
        vm::CallFunctionN::create([start](vm::Node* hand) {
            hand->setOpacity(255);
            hand->setPosition(start);
        }),
        vm::MoveTo::create(kHandTravel, handEnd_),
        vm::FadeOut::create(kHandFade),
    })));
}

void GuideLayer::addHighlights() {
    RemoveAllHighLights();
    for (const STargetBlock& target : current_->targets) {
        vm::Sprite* mark = vm::Sprite::create("tishikuang.png");
        if (!mark) continue;
        mark->setPosition(owner_->getPointByRowCol(target.row, target.col));
        // A child of the overlay, not of the clipping node, and above it in z-order, so the
        // dimming does not cover the mark.
        addChild(mark, kHighlightZ);
        highlights_.push_back(mark);
    }
}

// Without a side column the corner comes from the screen's size alone: 720 x 1280 gives (-2,
// 1092).
vm::Vec2 GuideLayer::windowCornerNow() const {
    if (owner_ && owner_->sideColumnX() >= 0)
        return owner_->getPointByRowCol(0, 0) + vm::Vec2(-kWindowLeftOfFirstCell, kWindowAboveFirstCell);
    return windowCorner(visibleSize());
}

// Removal may free the sprites, so the pointers to them are dropped at once; refit and
// RemoveAllBottomMask would otherwise use them.
void GuideLayer::clearStencil() {
    stencil_->removeAllChildren();
    window_ = nullptr;
    cutOuts_.clear();
}

void GuideLayer::loadBottomMask() {
    if (!current_ || !owner_) return;
    const int slot = trayIndexOf(current_->guidedSlot);
    MosaroPendingNode* piece = slot >= 0 ? owner_->trayPiece(slot) : nullptr;
    if (!piece) return;
    std::vector<vm::Vec2> cells;
    piece->getAllValidPos(cells);
    for (const vm::Vec2& at : cells) {
        vm::Sprite* cutOut = vm::Sprite::create("block_0.png");
        if (!cutOut) continue;
        // Stencil sprites are placed in the clipping node's space, so the piece's points are
        // converted to it.
        cutOut->setPosition(clipping_->convertToNodeSpace(at));
        cutOut->setScale(kCutOutScale);
        stencil_->addChild(cutOut, kStencilZ);
        cutOuts_.push_back(cutOut);
    }
}

bool GuideLayer::isInGuideTargetBlock(int row, int col) { return current_ && current_->isTarget(row, col); }

void GuideLayer::RemoveAllHighLights() {
    for (vm::Sprite* mark : highlights_) mark->removeFromParent();
    highlights_.clear();
}

// The window stays in the stencil, so the board is still seen while its lines clear. New touches
// are held back from the owner until DoNextGuide.
void GuideLayer::RemoveAllBottomMask() {
    for (vm::Sprite* cutOut : cutOuts_) cutOut->removeFromParent();
    cutOuts_.clear();
    forwarding_ = false;
    if (current_) current_->done = true;
}

const int32_t* GuideLayer::stepBoard() const { return current_ ? current_->board.data() : nullptr; }

const STrayPair* GuideLayer::stepTray() const { return current_ ? current_->tray.data() : nullptr; }

// The wait is an action of the overlay itself, so finish can cancel it with stopAllActions if the
// player skips meanwhile.
void GuideLayer::showGuideSuccessLayer() {
    runAction(vm::Sequence::create({vm::Delay::create(kNextStepDelay), vm::CallFunction::create([this] {
                                        nextStepWaiting_ = true;
                                        nextStepOnceThePraiseIsOver();
                                    })}));
}

void GuideLayer::nextStepOnceThePraiseIsOver() {
    // The praise of the step's clearing goes before the next board comes.
    if (!nextStepWaiting_ || (owner_ && owner_->praiseShowing())) return;
    // Cleared before the step is shown, or the next update would move on once more.
    nextStepWaiting_ = false;
    if (MosaroGuideManager::getInstance()->haveGuide())
        DoNextGuide();
    else
        finish();
}

// current_ stays set after an accepted drop, so it is forwarding_ that turns the answer to -1.
int GuideLayer::guidedTraySlot() const { return current_ && forwarding_ && !held_ ? trayIndexOf(current_->guidedSlot) : -1; }

// Besides hiding the overlay, held_ is tested by onTouchBegan and touchBeganFromKeys, which then
// pass nothing to the owner.
void GuideLayer::setHeld(bool held) {
    if (held == held_) return;
    held_ = held;
    setVisible(!held);
    if (held) {
        if (hand_) hand_->stopAllActions();
        return;
    }
    // Released: the step shows from its beginning, its words and its hand.
    if (!current_ || !forwarding_) return;
    playAction(current_->actionName);
    if (hand_) {
        hand_->setVisible(true);
        startHand();
    }
}

void GuideLayer::finish() {
    if (finished_) return;
    // Set before the owner is called, so a second press of the skip button or a nested call
    // returns at once.
    finished_ = true;
    nextStepWaiting_ = false;
    stopAllActions();
    // Recorded even when there is no owner, and before showGameData starts the ordinary game.
    MosaroGuideManager::setGuidePending(false);
    if (!owner_) return;
    // The owner drops this overlay while one of its callbacks (the skip
    // button's, for one) is still running: stay alive to the end of the frame.
    retain();
    autorelease();
    IGuideOwner* owner = owner_;
    owner->showGameData();
    owner->hideGuideLayer();
}
