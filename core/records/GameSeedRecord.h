// GameSeedRecord: the game seed of a game in progress and how many numbers
// its generator has given, so a resumed game goes on dealing the sequence it
// was dealing. One store key per mode ("gameseed0", "gameseed1", "gameseed3",
// "gameseed4") beside the mode's saved record, whose layout stays as it is.
// A store without the key (an older one) or with a damaged value reads as
// nothing: that game resumes with a fresh seed.
// Stored as text: "SEED DRAWN", two unsigned decimals.
// Depends on: engine store.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct GameSeedRecord {
    uint64_t seed = 0;
    uint64_t drawn = 0;
    bool operator==(const GameSeedRecord&) const = default;

    static std::string storeKey(int mode);
    static std::optional<GameSeedRecord> load(int mode);
    // Staged in the store; the next records save commits it.
    void store(int mode) const;
    static void clear(int mode);

    std::string text() const;
    static std::optional<GameSeedRecord> parse(const std::string& text);
};
