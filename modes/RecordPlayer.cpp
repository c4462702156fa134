#include "modes/RecordPlayer.h"

#include "core/GameLayerHooks.h"
#include "core/GameRecorder.h"
#include "core/GlobalEnv.h"
#include "engine/scene/ChildOf.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "hex/MosaroGameLayer_Hex.h"
#include "modes/KeyTurnBoard.h"
#include "modes/KeyTurnDriver.h"
#include "modes/SquareGameLayer.h"
#include "screens/MosaroPauseLayer.h"

namespace {

constexpr int kTouchId = 93;  // apart from the mouse, fingers, the autoplay and the key driver
// Frames before its drop that a piece is pressed: it lifts and grows to its
// drag size in 0.06 s. Armed rotation lifts a moved press after its hold.
constexpr long kLiftLead = 6;
constexpr long kArmedLiftLead = 30;
// How long a move may wait for the screen to take it: longer than any
// clearing, combo or bomb sequence.
constexpr long kMovePatience = 60 * 30;

using vm::childOf;

}  // namespace

RecordPlayer& RecordPlayer::instance() {
    static RecordPlayer player;
    return player;
}

void RecordPlayer::start(gamerecord::GameRecord record) {
    stop();
    record_ = std::move(record);
    gamerecord::setReplaying(true);
    if (!touch_) {
        touch_ = vm::Touch::create(kTouchId, vm::Vec2());
        touch_->retain();
    }
    if (!observing_) {
        observing_ = true;
        vm::Director::getInstance()->addFrameObserver([this](uint64_t) { onFrame(); });
    }
}

void RecordPlayer::stop() {
    if (record_) gamerecord::setReplaying(false);
    record_.reset();
    next_ = 0;
    ticks_ = 0;
    lastFrame_ = -1;
    stillSince_ = 0;
    begun_ = false;
    pressed_ = false;
    waitingSince_ = -1;
    stalled_.clear();
    layer_ = nullptr;
    board_.reset();
}

vm::Node* RecordPlayer::liveLayer() const {
    if (!record_ || !gEnv) return nullptr;
    switch (record_->mode) {
        case 0: return gEnv->comboLayer.node();
        case 1: return gEnv->rotateLayer.node();
        case 3: return gEnv->bombLayer.node();
        case 4: return gEnv->hexLayer.node();
        default: return nullptr;
    }
}

void RecordPlayer::onFrame() {
    if (!record_ || !stalled_.empty()) return;
    vm::Node* layer = liveLayer();
    if (!begun_) {
        // The game of the record begins when its screen deals from its seed.
        auto* square = dynamic_cast<SquareGameLayer*>(layer);
        auto* hex = dynamic_cast<MosaroGameLayer_Hex*>(layer);
        const bool seeded = (square && square->gameSeed() == record_->seed) || (hex && hex->gameSeed() == record_->seed);
        if (!seeded || gamerecord::gameFrame() < 0) return;
        begun_ = true;
        layer_ = layer;
        board_ = square ? keyturn::boardOf(square) : keyturn::boardOf(hex);
    }
    if (layer != layer_) {
        stalled_ = "the game screen was closed";
        return;
    }
    const long frame = gamerecord::gameFrame();
    ++ticks_;
    if (frame != lastFrame_) {
        lastFrame_ = frame;
        stillSince_ = ticks_;
    } else if (next_ < record_->moves.size() && ticks_ - stillSince_ > kMovePatience) {
        // Held under a dialog no move of the record closes (a pause never resumed).
        stalled_ = "the move of frame " + std::to_string(record_->moves[next_].frame) +
                   " could not be played (the game stood still at frame " + std::to_string(frame) + ")";
        return;
    }
    while (next_ < record_->moves.size()) {
        const gamerecord::Move& move = record_->moves[next_];
        if (!playMove(move, frame)) {
            if (waitingSince_ < 0 && frame >= move.frame) waitingSince_ = ticks_;
            if (waitingSince_ >= 0 && ticks_ - waitingSince_ > kMovePatience)
                stalled_ = "the move of frame " + std::to_string(move.frame) + " could not be played";
            return;
        }
        ++next_;
        waitingSince_ = -1;
    }
}

bool RecordPlayer::playMove(const gamerecord::Move& move, long frame) {
    using Kind = gamerecord::Move::Kind;
    if (move.kind == Kind::Drop) return playDrop(move, frame);
    if (frame < move.frame) return false;
    switch (move.kind) {
        case Kind::Bottle:
        case Kind::Turn: {
            if (!board_->playable()) return false;
            if (move.kind == Kind::Bottle && !board_->hasBottle()) return true;
            if (move.kind == Kind::Turn && move.slot >= board_->trayCount()) return false;
            const vm::Vec2 at = move.kind == Kind::Bottle ? board_->bottlePoint() : board_->slotPoint(move.slot);
            touch_->init(kTouchId, at);
            board_->touchBegan(touch_);
            board_->touchEnded(touch_);
            return true;
        }
        case Kind::Pause:
            board_->pause();
            return true;
        case Kind::Resume:
            if (MosaroPauseLayer* pause = childOf<MosaroPauseLayer>(layer_)) {
                pause->onBtnClose(nullptr, vm::touchphase::kEnded);
                return true;
            }
            return false;
        case Kind::Hint:
            if (KeyTurnDriver* driver = KeyTurnDriver::of(layer_)) driver->showHint();
            return true;
        case Kind::Drop: break;
    }
    return true;
}

bool RecordPlayer::playDrop(const gamerecord::Move& move, long frame) {
    if (!pressed_) {
        const long lead = board_->rotationArmed() ? kArmedLiftLead : kLiftLead;
        if (frame < move.frame - lead || !board_->playable() || move.slot >= board_->trayCount()) return false;
        touch_->init(kTouchId, board_->slotPoint(move.slot));
        board_->touchBegan(touch_);
        if (!board_->holdsAny()) return false;
        pressed_ = true;
        moved_ = false;
        return false;
    }
    // Held: the finger goes where the anchor lands on the cell, and again
    // whenever that point changes as the piece lifts (an armed hold lifts it
    // once it has been held long enough; a move while lifted lifts it anew).
    const vm::Vec2 target = board_->fingerFor(move.slot, move.row, move.col);
    if (!moved_ || target != touch_->getLocation()) {
        touch_->moveTo(target);
        board_->touchMoved(touch_);
        moved_ = true;
    }
    if (frame < move.frame || !board_->lifted(move.slot) || !board_->settled(move.slot)) return false;
    board_->touchEnded(touch_);
    moved_ = false;
    pressed_ = false;
    return true;
}
