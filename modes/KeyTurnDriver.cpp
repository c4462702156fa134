// KeyTurnDriver: see KeyTurnDriver.h.
#include "modes/KeyTurnDriver.h"

#include <algorithm>
#include <deque>
#include <map>

#include "core/GameRecorder.h"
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
    hintGame_ = board_->game();
}

void KeyTurnDriver::followGame() {
    if (board_->game() == hintGame_) return;
    hintGame_ = board_->game();
    hinttally::reset();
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
    // The tutorial lets only its guided piece be picked up, as under a finger.
    if (board_->guided() && slot != board_->guidedSlot()) return;
    if (fingerDown_ && slot == slot_) return;
    if (fingerDown_) back();
    slot_ = slot;
    // There the piece is lifted over the step's cells: the drop is the lesson.
    if (board_->guided()) board_->guidedCell(slot_, row_, col_);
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
    if (board_->guided()) {
        choose(board_->guidedSlot());
        return;
    }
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
    followGame();
    hinttally::add();
    gamerecord::hinted();
    MosaroGameManager::playSoundEffect("anniu.mp3");
}

namespace {

using Intent = KeyTurnDriver::Intent;

struct Binding {
    int code;
    Intent intent;
};

// The one map from keys and pad buttons to intents.
constexpr Binding kKeys[] = {
    {vm::keycode::digit(1), Intent::ChooseLeft},   {vm::keycode::digit(2), Intent::ChooseMiddle},
    {vm::keycode::digit(3), Intent::ChooseRight},  {vm::keycode::kTab, Intent::ChooseNext},
    {vm::keycode::kLeft, Intent::MoveLeft},        {vm::keycode::kRight, Intent::MoveRight},
    {vm::keycode::kUp, Intent::MoveUp},            {vm::keycode::kDown, Intent::MoveDown},
    {vm::keycode::kPageUp, Intent::MoveUpRight},   {vm::keycode::letter('E'), Intent::MoveUpRight},
    {vm::keycode::kPageDown, Intent::MoveDownLeft}, {vm::keycode::letter('Z'), Intent::MoveDownLeft},
    {vm::keycode::kReturn, Intent::Drop},          {vm::keycode::kSpace, Intent::Drop},
    {vm::keycode::kBack, Intent::Back},            {vm::keycode::letter('R'), Intent::Turn},
    {vm::keycode::letter('B'), Intent::Bottle},    {vm::keycode::letter('H'), Intent::Hint},
};
constexpr Binding kPadButtons[] = {
    {vm::padbutton::kLeftShoulder, Intent::ChoosePrevious}, {vm::padbutton::kRightShoulder, Intent::ChooseNext},
    {vm::padbutton::kLeft, Intent::MoveLeft},               {vm::padbutton::kRight, Intent::MoveRight},
    {vm::padbutton::kUp, Intent::MoveUp},                   {vm::padbutton::kDown, Intent::MoveDown},
    {vm::padbutton::kA, Intent::Drop},                      {vm::padbutton::kB, Intent::Back},
    {vm::padbutton::kX, Intent::Turn},                      {vm::padbutton::kY, Intent::Bottle},
    {vm::padbutton::kBack, Intent::Hint},                   {vm::padbutton::kStart, Intent::Pause},
};

template <size_t N>
std::optional<Intent> intentOf(const Binding (&map)[N], int code) {
    for (const Binding& b : map)
        if (b.code == code) return b.intent;
    return std::nullopt;
}

}  // namespace

std::optional<KeyTurnDriver::Intent> KeyTurnDriver::intentOfKey(int keyCode) { return intentOf(kKeys, keyCode); }

std::optional<KeyTurnDriver::Intent> KeyTurnDriver::intentOfPadButton(int button) {
    return intentOf(kPadButtons, button);
}

void KeyTurnDriver::act(Intent intent) {
    using keyturn::Step;
    switch (intent) {
        case Intent::ChooseLeft: choose(0); break;
        case Intent::ChooseMiddle: choose(1); break;
        case Intent::ChooseRight: choose(2); break;
        case Intent::ChooseNext: chooseNext(1); break;
        case Intent::ChoosePrevious: chooseNext(-1); break;
        case Intent::MoveLeft: move(Step::Left); break;
        case Intent::MoveRight: move(Step::Right); break;
        case Intent::MoveUp: move(Step::Up); break;
        case Intent::MoveDown: move(Step::Down); break;
        case Intent::MoveUpRight: move(Step::UpRight); break;
        case Intent::MoveDownLeft: move(Step::DownLeft); break;
        case Intent::Drop: drop(); break;
        case Intent::Back: back(); break;
        case Intent::Turn: turnChosen(); break;
        case Intent::Bottle: tapBottle(); break;
        case Intent::Hint: showHint(); break;
        case Intent::Pause:
            if (!fingerDown_ && mayPause()) board_->pause();
            break;
    }
}

bool KeyTurnDriver::keyPressed(int code) {
    const std::optional<Intent> intent = intentOfKey(code);
    if (intent) act(*intent);
    return intent.has_value();
}

bool KeyTurnDriver::padPressed(int button) {
    const std::optional<Intent> intent = intentOfPadButton(button);
    if (intent) act(*intent);
    return intent.has_value();
}

void KeyTurnDriver::update(float dt) {
    if (hintLeft_ > 0 && (hintLeft_ -= dt) <= 0) clearHint();
    if (hintButton_) {
        hintButton_->setVisible(!board_->guided());
        const vm::Node* layer = board_->layer();
        const vm::Size now = layer ? layer->getContentSize() : placedFor_;
        if (now.width != placedFor_.width || now.height != placedFor_.height) placeHintButton();
    }
    followGame();
    const bool over = board_->gameOver();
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
