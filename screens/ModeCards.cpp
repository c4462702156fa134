/*
 * Pairs each mode number with its card pictures through one constant table, and folds the
 * dismissed cards into a single stored integer, one bit for each mode.
 */
#include "screens/ModeCards.h"

#include "engine/store/KeyValueStore.h"

namespace screens::modecards {

namespace {

constexpr CardLook kCards[] = {
    {0, "KS_mosbutton01c.png", "wenzi2_classic-mode.png", "txt_rule_classic_en.png", "txt_rule_classic_zh.png"},
    {1, "KS_mosbutton02c.png", "wenzi2_timemode.png", "txt_rule_rotate_en.png", "txt_rule_rotate_zh.png"},
    {3, "KS_mosbutton03c.png", "wenzi2_bombmode.png", "txt_rule_bomb_en.png", "txt_rule_bomb_zh.png"},
    {4, "KS_mosbutton04c.png", "wenzi2_hexmode.png", "txt_rule_hex_en.png", "txt_rule_hex_zh.png"},
};

// A mode outside 0 to 29 gives 0, so seen() answers false for it and the shift stays inside a
// positive int; mode 3 gives 8.
int bitOf(int mode) { return (mode >= 0 && mode < 30) ? 1 << mode : 0; }

}  // namespace

const CardLook* lookOf(int mode) {
    for (const CardLook& c : kCards)
        if (c.mode == mode) return &c;
    return nullptr;
}

// Classic has its tutorial for a first game.
bool showsOnFirstVisit(int mode) { return mode == 1 || mode == 3 || mode == 4; }

bool seen(int mode) { return (vm::KeyValueStore::instance().getInt(kSeenKey, 0) & bitOf(mode)) != 0; }

void markSeen(int mode) {
    if (!lookOf(mode)) return;
    vm::KeyValueStore& store = vm::KeyValueStore::instance();
    // Or-ing keeps the other cards' bits: a stored 2 (mode 1 seen) becomes 2 | 8 = 10 once mode 3
    // is marked.
    store.setInt(kSeenKey, store.getInt(kSeenKey, 0) | bitOf(mode));
}

}  // namespace screens::modecards
