#include "core/records/RotateTrayTurns.h"

#include "engine/store/KeyValueStore.h"

RotateTrayTurns RotateTrayTurns::load() {
    const int32_t packed = vm::KeyValueStore::instance().getInt(kStoreKey, 0);
    RotateTrayTurns state;
    // A value no game writes (negative, or bits above the armed bit) reads as none.
    if (packed < 0 || packed >= (1 << 7)) return state;
    for (int i = 0; i < 3; ++i) state.turns[static_cast<size_t>(i)] = (packed >> (2 * i)) & 3;
    state.armed = ((packed >> 6) & 1) != 0;
    return state;
}

void RotateTrayTurns::store() const {
    int32_t packed = 0;
    for (int i = 0; i < 3; ++i) packed |= (turns[static_cast<size_t>(i)] & 3) << (2 * i);
    if (armed) packed |= 1 << 6;
    vm::KeyValueStore::instance().setInt(kStoreKey, packed);
}
