// KeyTurnDriver: see KeyTurnDriver.h.
#include "modes/KeyTurnDriver.h"

#include <algorithm>
#include <deque>
#include <map>

#include "core/HintTally.h"
#include "core/MosaroGameManager.h"
#include "engine/actions/Actions.h"
#include "engine/input/ControllerDispatcher.h"
#include "engine/input/FocusNavigator.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "screens/DialogOwnerKinds.h"
#include "screens/MosaroOverLayer.h"

namespace {
constexpr int kHintButtonZ = 45;  // with the screen's own buttons
constexpr float kHintButtonGap = 110.0f;
constexpr int kHintZ = 55;  // over the board and the tray, under a lifted piece
constexpr const char* kHintPicture = "tishikuang.png";
// A held finger that has moved, for armed rotation (a few points is a move).
const vm::Vec2 kNudge(0, 4);
}  // namespace

KeyTurnDriver* KeyTurnDriver::create(std::unique_ptr<keyturn::KeyTurnBoard> board) {
    return vm::makeObject<KeyTurnDriver>(std::move(board));
}

KeyTurnDriver* KeyTurnDriver::of(vm::Node* layer) {
    if (!layer) return nullptr;
    for (vm::Node* child : layer->getChildren())
        if (auto* d = dynamic_cast<KeyTurnDriver*>(child)) return d;
    return nullptr;
}

bool KeyTurnDriver::init(std::unique_ptr<keyturn::KeyTurnBoard> board) {
    if (!Node::init() || !board) return false;
    board_ = std::move(board);
    setName(kName);
    board_->startCell(row_, col_);
    touch_ = vm::Touch::create(kTouchId, vm::Vec2());
    touch_->retain();
    vm::Director* director = vm::Director::getInstance();
    vm::KeyListener* keys = vm::KeyListener::create();
    keys->onKeyPressed = [this](int code) { keyPressed(code); };
    director->getKeyboardDispatcher().addListener(keys, this);
    vm::ControllerListener* pads = vm::ControllerListener::create();
    pads->onButtonPressed = [this](int button) { padPressed(button); };
    director->getControllerDispatcher().addListener(pads, this);
    scheduleUpdate();
    return true;
}

KeyTurnDriver::~KeyTurnDriver() {
    if (touch_) touch_->release();
    // Marks still shown stay children of the screen, which is going too.
    for (vm::Node* mark : hintMarks_) mark->release();
}

// The front-most visible button called `name` under `node`.
static vm::Button* findButton(vm::Node* node, const std::string& name) {
    vm::Button* found = nullptr;
    for (vm::Node* child : node->getChildren()) {
        if (auto* b = dynamic_cast<vm::Button*>(child); b && b->getName() == name && b->isVisible()) found = b;
        if (vm::Button* deeper = findButton(child, name)) found = deeper;
    }
    return found;
}

void KeyTurnDriver::addHintButton() {
    vm::Node* layer = board_->layer();
    if (hintButton_ || !layer) return;
    hintButton_ = vm::Button::create("ui_btn_hint.png", "ui_btn_hint_p.png", "ui_btn_hint_d.png");
    if (!hintButton_) return;
    hintButton_->setName("btnhint");
    hintButton_->addTouchEventListener([this](vm::Ref*, int phase) {
        if (phase == vm::touchphase::kEnded) showHint();
    });
    layer->addChild(hintButton_, kHintButtonZ);
    placeHintButton();
}

// Beside the pause button, in the same bar; again whenever the window's
// shape changes, as the bar's buttons move with it.
void KeyTurnDriver::placeHintButton() {
    vm::Node* layer = board_->layer();
    if (!hintButton_ || !layer) return;
    // The size the screen is laid out for: it changes once the screen has
    // been laid out again for a new window shape, the pause button with it.
    placedFor_ = layer->getContentSize();
    if (vm::Button* pause = findButton(layer, "btnreplay")) {
        const vm::Vec2 at = layer->convertToNodeSpace(pause->convertToWorldSpaceAR(vm::Vec2()));
        hintButton_->setPosition(at - vm::Vec2(kHintButtonGap, 0));
    } else {
        hintButton_->setPosition(vm::Vec2(placedFor_.width - 170, placedFor_.height - 60));
    }
}

void KeyTurnDriver::onEnter() {
    Node::onEnter();
    addHintButton();
    // A screen opened on a new or a saved game: its hints start from none.
    hinttally::reset();
    lastScore_ = board_->score();
    wasOver_ = board_->gameOver();
}

bool KeyTurnDriver::canAct() const {
    vm::Director* director = vm::Director::getInstance();
    return board_->playable() && !director->isInTransition() && !director->getFocusNavigator().activeScope();
}

vm::Vec2 KeyTurnDriver::fingerAtCursor() const { return board_->fingerFor(slot_, row_, col_); }

void KeyTurnDriver::press(vm::Vec2 at) {
    touch_->init(kTouchId, at);
    fingerDown_ = true;
    board_->touchBegan(touch_);
}

void KeyTurnDriver::moveFinger(vm::Vec2 at) {
    if (!fingerDown_) return;
    touch_->moveTo(at);
    board_->touchMoved(touch_);
}

void KeyTurnDriver::release(vm::Vec2 at) {
    if (!fingerDown_) return;
    touch_->moveTo(at);
    fingerDown_ = false;
    nudged_ = needAim_ = dropWhenLifted_ = false;
    board_->touchEnded(touch_);
}

void KeyTurnDriver::lift() {
    if (board_->rotationArmed()) {
        // An armed screen lifts only a moved press held its hold time;
        // update() aims the piece once the screen has lifted it.
        if (!nudged_) moveFinger(board_->slotPoint(slot_) + kNudge);
        nudged_ = needAim_ = true;
        return;
    }
    moveFinger(fingerAtCursor());
}

void KeyTurnDriver::choose(int slot) {
    if (!canAct() || slot < 0 || slot >= board_->trayCount()) return;
    if (fingerDown_ && slot == slot_) return;
    if (fingerDown_) back();
    slot_ = slot;
    // A long piece held over the bottom rows would hang below the drag floor
    // and go back at once: its cursor starts higher up.
    for (int tries = 0; tries < 16 && !board_->keepsPiece(fingerAtCursor()); ++tries)
        if (!board_->step(keyturn::Step::Up, row_, col_)) break;
    press(board_->slotPoint(slot_));
    // Armed, a press only selects (a quick release turns the piece).
    if (!board_->rotationArmed() && board_->lifted(slot_)) moveFinger(fingerAtCursor());
}

void KeyTurnDriver::chooseNext(int delta) {
    const int n = board_->trayCount();
    if (n <= 0) return;
    choose(slot_ < 0 || slot_ >= n ? 0 : ((slot_ + delta) % n + n) % n);
}

void KeyTurnDriver::move(keyturn::Step s) {
    if (!canAct()) return;
    if (!fingerDown_) {
        chooseNext(0);
        if (!fingerDown_) return;
    }
    // A step that would take the finger below the drag floor is not taken:
    // there it would put the piece back.
    int r = row_, c = col_;
    if (board_->step(s, r, c) && board_->keepsPiece(board_->fingerFor(slot_, r, c))) {
        row_ = r;
        col_ = c;
    }
    if (board_->lifted(slot_))
        moveFinger(fingerAtCursor());
    else
        lift();
}

std::optional<keyturn::Step> KeyTurnDriver::stepTowards(int row, int col, const std::vector<keyturn::Step>& steps) const {
    if (row == row_ && col == col_) return std::nullopt;
    // Breadth first over the board's cells; each cell remembers its first step.
    std::map<std::pair<int, int>, keyturn::Step> first;
    std::deque<std::pair<int, int>> queue{{row_, col_}};
    std::map<std::pair<int, int>, bool> seen{{{row_, col_}, true}};
    while (!queue.empty()) {
        const auto at = queue.front();
        queue.pop_front();
        for (keyturn::Step s : steps) {
            int r = at.first, c = at.second;
            if (!board_->step(s, r, c) || seen[{r, c}]) continue;
            if (slot_ >= 0 && slot_ < board_->trayCount() && !board_->keepsPiece(board_->fingerFor(slot_, r, c))) continue;
            seen[{r, c}] = true;
            first[{r, c}] = at == std::make_pair(row_, col_) ? s : first[at];
            if (r == row && c == col) return first[{r, c}];
            queue.push_back({r, c});
        }
    }
    return std::nullopt;
}

bool KeyTurnDriver::readyToDrop() const {
    return fingerDown_ && !needAim_ && board_->lifted(slot_) && board_->settled(slot_);
}

void KeyTurnDriver::drop() {
    if (!fingerDown_ || !canAct()) return;
    if (readyToDrop()) {
        release(fingerAtCursor());
        return;
    }
    // Still growing to its lifted size, or (armed rotation, where a release
    // now would turn it) not lifted yet: the finger lets go once it is.
    dropWhenLifted_ = true;
    if (!board_->lifted(slot_)) lift();
}

void KeyTurnDriver::back() {
    if (fingerDown_) {
        // Below the drag floor a finger puts its piece back.
        moveFinger(board_->putBackPoint());
        release(board_->putBackPoint());
        return;
    }
    if (mayPause()) board_->pause();
}

bool KeyTurnDriver::mayPause() const {
    // The pause button keeps its own guards (none after game over) and
    // works between the steps of a turn too, so only a dialog or a scene
    // change in front holds the key back, and the tutorial, whose overlay
    // keeps the pause button out of reach: the keys do what the screen's
    // buttons allow.
    vm::Director* director = vm::Director::getInstance();
    return !director->isInTransition() && !director->getFocusNavigator().activeScope() && !board_->guided();
}

void KeyTurnDriver::turnChosen() {
    if (!canAct() || !board_->rotationArmed()) return;
    if (fingerDown_ && nudged_) return;  // already being lifted
    if (!fingerDown_) {
        if (slot_ < 0 || slot_ >= board_->trayCount()) slot_ = 0;
        if (slot_ >= board_->trayCount()) return;
        press(board_->slotPoint(slot_));
    }
    release(board_->slotPoint(slot_));
}

void KeyTurnDriver::tapBottle() {
    if (!canAct() || !board_->hasBottle() || fingerDown_) return;
    press(board_->bottlePoint());
    release(board_->bottlePoint());
}

void KeyTurnDriver::clearHint() {
    for (vm::Node* mark : hintMarks_) {
        mark->removeFromParent();
        mark->release();
    }
    hintMarks_.clear();
    hintLeft_ = 0;
}

void KeyTurnDriver::showHint() {
    if (!canAct() || board_->guided()) return;
    const auto advice = board_->advice();
    if (!advice) return;
    clearHint();
    vm::Node* layer = board_->layer();
    auto addMark = [&](vm::Vec2 at, float scale) {
        vm::Sprite* mark = vm::Sprite::create(kHintPicture);
        if (!mark) return;
        mark->setPosition(at);
        mark->setScale(scale);
        mark->runAction(vm::RepeatForever::create(vm::Sequence::create(
            {vm::FadeTo::create(0.25f, 120), vm::FadeTo::create(0.25f, 255)})));
        layer->addChild(mark, kHintZ);
        mark->retain();
        hintMarks_.push_back(mark);
    };
    for (const auto& [r, c] : board_->adviceCells(*advice)) addMark(board_->cellPoint(r, c), 1.0f);
    addMark(layer->convertToNodeSpace(board_->slotPoint(advice->slot)), 1.8f);
    hintLeft_ = kHintSeconds;
    hinttally::add();
    MosaroGameManager::playSoundEffect("anniu.mp3");
}

bool KeyTurnDriver::keyPressed(int code) {
    using namespace vm::keycode;
    using keyturn::Step;
    switch (code) {
        case digit(1): choose(0); return true;
        case digit(2): choose(1); return true;
        case digit(3): choose(2); return true;
        case kTab: chooseNext(1); return true;
        case kLeft: move(Step::Left); return true;
        case kRight: move(Step::Right); return true;
        case kUp: move(Step::Up); return true;
        case kDown: move(Step::Down); return true;
        case kPageUp:
        case letter('E'): move(Step::UpRight); return true;
        case kPageDown:
        case letter('Z'): move(Step::DownLeft); return true;
        case kReturn:
        case kSpace: drop(); return true;
        case kBack: back(); return true;
        case letter('R'): turnChosen(); return true;
        case letter('B'): tapBottle(); return true;
        case letter('H'): showHint(); return true;
        default: return false;
    }
}

bool KeyTurnDriver::padPressed(int button) {
    using namespace vm::padbutton;
    using keyturn::Step;
    switch (button) {
        case kLeftShoulder: chooseNext(-1); return true;
        case kRightShoulder: chooseNext(1); return true;
        case kLeft: move(Step::Left); return true;
        case kRight: move(Step::Right); return true;
        case kUp: move(Step::Up); return true;
        case kDown: move(Step::Down); return true;
        case kA: drop(); return true;
        case kB: back(); return true;
        case kX: turnChosen(); return true;
        case kY: tapBottle(); return true;
        case kBack: showHint(); return true;
        case kStart:
            if (!fingerDown_ && mayPause()) board_->pause();
            return true;
        default: return false;
    }
}

void KeyTurnDriver::update(float dt) {
    if (hintLeft_ > 0 && (hintLeft_ -= dt) <= 0) clearHint();
    if (hintButton_) {
        hintButton_->setVisible(!board_->guided());
        const vm::Node* layer = board_->layer();
        const vm::Size now = layer ? layer->getContentSize() : placedFor_;
        if (now.width != placedFor_.width || now.height != placedFor_.height) placeHintButton();
    }
    // A new game on the same screen: restarted, or played again after game over.
    const int score = board_->score();
    const bool over = board_->gameOver();
    // A score that falls outside a game over is a restart; some screens zero
    // the score as their game ends, so a fall is only trusted a frame later.
    if (resetPending_ && !over) hinttally::reset();
    resetPending_ = score < lastScore_ && !over && !wasOver_;
    // Played again from the game-over screen (a game may also come back
    // from the brink of its game over, which is no new game).
    bool overScreen = false;
    // Dialogs stand at the dialog z-order; the type is asked of those only,
    // not of every cell and burst of a busy board.
    for (vm::Node* child : board_->layer()->getChildren())
        overScreen = overScreen ||
                     (child->getLocalZOrder() == screens::kDialogZ && dynamic_cast<MosaroOverLayer*>(child));
    if (overScreenUp_ && !overScreen) hinttally::reset();
    overScreenUp_ = overScreen;
    lastScore_ = score;
    wasOver_ = over;
    if (!fingerDown_) return;
    // The game ended under the held piece (a bomb, say): the finger lets go
    // and the screen's own game-over rule sends the piece back.
    if (over) {
        release(touch_->getLocation());
        return;
    }
    // The screen let go of the piece (game over, a refill) or a real finger took over.
    if (!board_->holdsAny() || board_->heldBy() != touch_) {
        fingerDown_ = nudged_ = needAim_ = dropWhenLifted_ = false;
        return;
    }
    if (needAim_ && board_->lifted(slot_)) {
        needAim_ = false;
        moveFinger(fingerAtCursor());
    }
    if (dropWhenLifted_ && readyToDrop()) {
        moveFinger(fingerAtCursor());  // the preview at full size, then the drop
        release(fingerAtCursor());
    }
}
