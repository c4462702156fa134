// RotateTrayTurns: what the rotate record does not hold of a rotate game in
// progress: how many quarter turns each tray piece has had and whether
// rotation is armed (its charge already spent). It lives under its own store
// key beside the 436-byte rotate record, whose layout stays as it is; a
// store without the key (an older one) reads as nothing turned, not armed.
// Stored as one whole number: two bits of turns per slot, then the armed bit.
// Depends on: engine store.
#pragma once
#include <array>

struct RotateTrayTurns {
    static constexpr const char* kStoreKey = "rotatetrayturns";
    std::array<int, 3> turns{};  // quarter turns clockwise of tray pieces 0-2, each 0-3
    bool armed = false;

    bool operator==(const RotateTrayTurns&) const = default;

    static RotateTrayTurns load();
    // Staged in the store; the next records save commits it.
    void store() const;
};
