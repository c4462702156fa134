// GameRecorder: writes down the game on screen as game actions (drops with
// their slot, anchor cell and quarter turns, bottle taps, turns, pause and
// resume, hints), each at its frame of the game, and hands every finished
// game's record to its listeners (--records, the leaderboard). The game
// screens call the hooks below at those few points; the result (score,
// lines, drops) comes from the game events, the hints from the hint tally.
// The record so far goes into the store with each save of the game in
// progress (core/records/RecordSoFar), so a game resumed from that save goes
// on with it; a game resumed without one, or the tutorial's, is not
// recorded: its beginning is not on the record.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "core/records/GameRecord.h"
#include "core/records/RecordSoFar.h"

namespace gamerecord {

// A new game of `mode` began on `screen` with `seed`; `recordable` is false
// for a game whose start cannot be replayed (the tutorial-button game).
void began(const void* screen, int mode, uint64_t seed, bool recordable = true);
// One frame of `screen`'s game went by (its per-frame update). Frames of the
// game are counted this way, so a screen held under a dialog (the rule card)
// counts none and a fading screen's frames never count for another's game.
void tick(const void* screen);
// The game on screen is not one to record (resumed, tutorial, screen gone).
void abandoned();
// The game on `screen` so far, to be saved with it: its record with the
// result so far (`score` the screen's) and its frame. Nothing when the game
// on that screen is not recorded.
std::optional<RecordSoFar> soFar(const void* screen, uint32_t score);
// The game on `screen` was resumed from a save that kept its record so far:
// recording goes on from there, frames counting on from the saved one (a
// pause it was saved under ends as it resumes).
void resumedFrom(const void* screen, const RecordSoFar& saved);
void dropped(int slot, int row, int col, int turns);
void bottleUsed();
void turned(int slot);
void paused();
void resumed();
void hinted();

// A record is being played on the game screen (watched again): its game is
// not kept and must not touch the player's saved game or bests.
void setReplaying(bool on);
bool replaying();
// This run watches a record in a store of its own (the launcher's --watch
// without --data-dir, the web page's ?watch=): the device's bests are not
// in it, so a game-over screen shows no best.
void setWatchedApart(bool on);
bool watchedApart();

// The daily challenge's date goes on the record of the game that begins next.
void markNextDaily(const Date& date);

// The frame of the game on screen (its updates since it began); -1 when
// none is recorded.
long gameFrame();
// The result so far of the game on screen.
Result currentResult();

using FinishedListener = std::function<void(const GameRecord&)>;
// Told of each finished game, in the order added; returns an id for removal.
int addFinishedListener(FinishedListener listener);
void removeFinishedListener(int id);

}  // namespace gamerecord
