/*
 * Builds the record of the game in play from two sources: the free functions append moves stamped
 * with the current frame, while game events add up drops and cleared lines. Both reach one
 * process-wide Recorder, subscribed to events only while it holds a live record. A game enters
 * through began or resumedFrom, advances by tick, and is either dropped by abandoned or handed to
 * the finished listeners at game over.
 */
#include "core/GameRecorder.h"

#include <map>
#include <optional>
#include <utility>

#include "core/GameEvents.h"
#include "core/HintTally.h"

namespace gamerecord {

namespace {

class Recorder : public gameevents::Observer {
public:
    void begin(const void* screen, int mode, uint64_t seed, bool recordable) {
        abandon();
        screen_ = screen;
        // The daily mark is used up here even when the game is not recordable, so it cannot stick
        // to a later one.
        std::optional<Date> daily = std::exchange(nextDaily_, std::nullopt);
        if (!recordable) return;
        GameRecord r;
        r.mode = mode;
        r.seed = seed;
        r.daily = daily;
        live_ = std::move(r);
        frames_ = 0;
        hintsBefore_ = 0;
        gameevents::subscribe(this);
    }
    void resume(const void* screen, const RecordSoFar& saved) {
        abandon();
        nextDaily_.reset();
        screen_ = screen;
        live_ = saved.record;
        frames_ = saved.frame;
        // The hints of the game before the save; the tally counts the rest.
        hintsBefore_ = saved.record.result.hints;
        // Score and hints are filled in again by soFar and at game over; drops and lines keep
        // their saved counts and grow from there.
        live_->result.score = 0;
        live_->result.hints = 0;
        long pauses = 0;
        // Pause counts +1 and Resume -1: Pause, Resume, Pause leaves 1, so one Resume is appended
        // at the saved frame.
        for (const Move& m : live_->moves) pauses += m.kind == Move::Kind::Pause ? 1 : m.kind == Move::Kind::Resume ? -1 : 0;
        // Saved under the pause dialog: the game goes on from here as its resume would.
        if (pauses > 0) live_->moves.push_back({frames_, Move::Kind::Resume});
        gameevents::subscribe(this);
    }
    std::optional<RecordSoFar> soFar(const void* screen, uint32_t score) const {
        if (!live_ || screen != screen_) return std::nullopt;
        RecordSoFar r;
        r.frame = frames_;
        r.record = *live_;
        r.record.result.score = score;
        r.record.result.hints = hintsBefore_ + static_cast<uint32_t>(hinttally::count());
        return r;
    }
    void tick(const void* screen) {
        if (live_ && screen == screen_) ++frames_;
    }
    void abandon() {
        live_.reset();
        // Does nothing when not subscribed, so begin and resume can call this with no game live.
        gameevents::unsubscribe(this);
    }
    void add(Move m) {
        if (!live_) return;
        // Replaces the 0 the callers pass as the frame.
        m.frame = frame();
        live_->moves.push_back(m);
    }
    long frame() const { return live_ ? frames_ : -1; }
    Result result() const { return live_ ? live_->result : Result{}; }
    void markDaily(const Date& d) { nextDaily_ = d; }

    int addListener(FinishedListener l) {
        // Ids count up from 1 and are not reused; the map's order tells listeners in the order
        // they were added.
        listeners_[++lastId_] = std::move(l);
        return lastId_;
    }
    void removeListener(int id) { listeners_.erase(id); }

    void onDrop(const gameevents::DropEvent& e) override {
        if (live_ && e.mode == live_->mode) ++live_->result.drops;
    }
    void onClear(const gameevents::ClearEvent& e) override {
        if (live_ && e.mode == live_->mode) live_->result.lines += static_cast<uint32_t>(e.lines.size());
    }
    void onGameOver(const gameevents::GameOverEvent& e) override {
        if (!live_ || e.mode != live_->mode) return;
        GameRecord done = std::move(*live_);
        // Must come before the listeners run: afterwards it would wipe a game that one of them had
        // just begun.
        abandon();
        // A negative score would wrap to a huge unsigned number, so it is kept as 0.
        done.result.score = static_cast<uint32_t>(e.score < 0 ? 0 : e.score);
        done.result.hints = hintsBefore_ + static_cast<uint32_t>(hinttally::count());
        // A listener may start the next game (watch again): copy the list first.
        const auto listeners = listeners_;
        // Since this is a copy, a listener removed by an earlier one is still told this time.
        for (const auto& [id, listener] : listeners) listener(done);
    }

private:
    std::optional<GameRecord> live_;
    std::optional<Date> nextDaily_;
    const void* screen_ = nullptr;
    long frames_ = 0;
    uint32_t hintsBefore_ = 0;
    std::map<int, FinishedListener> listeners_;
    int lastId_ = 0;
};

Recorder& recorder() {
    static Recorder r;
    return r;
}

}  // namespace

void began(const void* screen, int mode, uint64_t seed, bool recordable) {
    recorder().begin(screen, mode, seed, recordable);
}
void tick(const void* screen) { recorder().tick(screen); }
void abandoned() { recorder().abandon(); }
std::optional<RecordSoFar> soFar(const void* screen, uint32_t score) { return recorder().soFar(screen, score); }
void resumedFrom(const void* screen, const RecordSoFar& saved) { recorder().resume(screen, saved); }
void dropped(int slot, int row, int col, int turns) {
    recorder().add({0, Move::Kind::Drop, slot, row, col, turns});
}
void bottleUsed() { recorder().add({0, Move::Kind::Bottle}); }
void turned(int slot) { recorder().add({0, Move::Kind::Turn, slot}); }
void paused() { recorder().add({0, Move::Kind::Pause}); }
void resumed() { recorder().add({0, Move::Kind::Resume}); }
void hinted() { recorder().add({0, Move::Kind::Hint}); }
namespace {
// Held outside the Recorder, so beginning or abandoning a game leaves both flags as they were set.
bool& replayingFlag() {
    static bool on = false;
    return on;
}
bool& apartFlag() {
    static bool on = false;
    return on;
}
}  // namespace

void setReplaying(bool on) { replayingFlag() = on; }
void setWatchedApart(bool on) { apartFlag() = on; }
bool watchedApart() { return apartFlag(); }
bool replaying() { return replayingFlag(); }
void markNextDaily(const Date& date) { recorder().markDaily(date); }
long gameFrame() { return recorder().frame(); }
Result currentResult() { return recorder().result(); }
int addFinishedListener(FinishedListener l) { return recorder().addListener(std::move(l)); }
void removeFinishedListener(int id) { recorder().removeListener(id); }

}  // namespace gamerecord
