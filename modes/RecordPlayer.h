// RecordPlayer: plays a game record on the game screen of its mode through
// the turn flow the keyboard and the pad use (the screen's own touch
// handlers with a finger of the player's own, via KeyTurnBoard): each drop
// presses its tray slot a few frames before the recorded frame, lands the
// anchor on the recorded cell and lets go on that frame; bottle taps, turns,
// pause, resume and hints happen on theirs. It acts from a frame observer
// of the director, before the frame runs, where a window's input acts.
// A move the screen cannot take in time is taken as soon as it can; a
// record that cannot be played to its end is reported as stalled.
#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "core/records/GameRecord.h"

namespace vm {
class Node;
class Touch;
}  // namespace vm

namespace keyturn {
class KeyTurnBoard;
}

class RecordPlayer {
public:
    static RecordPlayer& instance();

    // Plays `record` on the game of its mode and seed that begins next (or
    // has just begun). Replaces a record being played.
    void start(gamerecord::GameRecord record);
    void stop();
    bool playing() const { return record_.has_value(); }
    // Every move has been given.
    bool movesDone() const { return playing() && next_ >= record_->moves.size(); }
    // Why the record could not be played on (empty while it can).
    const std::string& stalled() const { return stalled_; }

private:
    RecordPlayer() = default;
    void onFrame();
    bool playMove(const gamerecord::Move& move, long frame);
    bool playDrop(const gamerecord::Move& move, long frame);
    vm::Node* liveLayer() const;

    std::optional<gamerecord::GameRecord> record_;
    size_t next_ = 0;
    bool observing_ = false;
    bool begun_ = false;
    bool pressed_ = false;
    bool moved_ = false;
    // The frames of the watch since it began, and the one a due move began
    // to wait at: counted whether or not the game's own frames run (a game
    // held under its pause dialog counts none, and would wait for ever).
    // The game's frame standing still that long with moves left stalls too.
    long ticks_ = 0;
    long waitingSince_ = -1;
    long lastFrame_ = -1;
    long stillSince_ = 0;  // the tick the game's frame last moved at
    std::string stalled_;
    vm::Touch* touch_ = nullptr;
    vm::Node* layer_ = nullptr;
    std::unique_ptr<keyturn::KeyTurnBoard> board_;
};
