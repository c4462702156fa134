// RecordSoFar: the record of a game in progress, kept with its saved game so
// a game resumed later (after a quit, or the process being ended) still
// gives its whole record, from its first move. One store key per mode
// ("recordsofar0", "recordsofar1", "recordsofar3", "recordsofar4") beside
// the mode's saved record and its seed ("gameseed<mode>"), staged before the
// records save that commits all three in one transaction, so after a kill
// the saved game and its record never disagree.
//
// The value is text: "at FRAME" (the game's frame when it was saved), then
// "energy BITS" when the classic bottle held some (its exact content, the
// float's 32 bits as a whole number: the classic record keeps only its whole
// part), then the record as docs/records.md
// writes it, its result line holding the result so far (score, lines,
// drops, hints). A saved game without the key (an older store, or one saved
// while a step of its turn was still under way) resumes unrecorded.
// Depends on: core/records/GameRecord, engine store.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/records/GameRecord.h"

struct RecordSoFar {
    long frame = 0;
    std::optional<float> energy;
    gamerecord::GameRecord record;
    bool operator==(const RecordSoFar&) const = default;

    static std::string storeKey(int mode);
    // Staged in the store; the next records save commits it. A record past
    // the reader's limit could not be read back: the key is cleared instead
    // and the answer is false.
    bool store(int mode) const;
    static void clear(int mode);

    std::string text() const;
    std::string header() const;  // the lines before the record
    // False with a one-line reason on anything else.
    static bool parse(std::string_view text, RecordSoFar& out, std::string& error);

    enum class Found { None, Damaged, Kept };
    // The record so far of mode's saved game, checked against that game (its
    // seed, its score): None when no record is stored, Damaged (with why)
    // when it cannot be read or does not belong to the saved game.
    static Found load(int mode, uint64_t seed, uint32_t score, RecordSoFar& out, std::string& why);
};
