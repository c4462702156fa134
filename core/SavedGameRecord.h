// SavedGameRecord: the game screens' side of the record so far kept with a
// game in progress (core/records/RecordSoFar): staged with each save of the
// game, read back and checked when the game resumes, dropped with it.
#pragma once
#include <cstdint>
#include <optional>

#include "core/records/RecordSoFar.h"

namespace savedrecord {

// Stages, with the save of mode's game in progress on `screen`, its record
// so far; clears the key instead when that game is not recorded or a step
// of its turn is still on its way (`atRest` false): the save would not hold
// what a record played from the start has at that frame.
// False when the game is recorded but not at rest: the screen saves it
// again once it is, so the record is kept with the game after all.
bool stage(const void* screen, int mode, int score, bool atRest, std::optional<float> energy = std::nullopt);
// The record so far of mode's saved game being resumed (its seed and score
// checked). Nothing, with one line in the log, when there is none (an older
// save) or it is damaged (a warning): that game resumes unrecorded.
std::optional<RecordSoFar> take(int mode, uint64_t seed, int score);
// Mode's game in progress is gone: so is its record.
void forget(int mode);

}  // namespace savedrecord
