// ModeCards: the short card that tells a mode's one rule. The rotate, bomb
// and hex modes show theirs the first time a player opens them; the menu's
// help button shows the chosen mode's card again (classic included). Which
// cards were seen is kept in the store under "modecardsseen": bit
// (1 << mode) is set once that mode's card has been dismissed.
#pragma once

namespace screens::modecards {

inline constexpr const char* kSeenKey = "modecardsseen";

struct CardLook {
    int mode;
    const char* tile;    // the mode's highlighted menu tile
    const char* title;   // its name, English over Chinese
    const char* ruleEn;  // the rule, in each language
    const char* ruleZh;
};

// The card of `mode` (0 classic, 1 rotate, 3 bomb, 4 hex); null for another.
const CardLook* lookOf(int mode);
// Whether opening a game of `mode` shows its card unprompted (once).
bool showsOnFirstVisit(int mode);
// Whether the card of `mode` was dismissed before.
bool seen(int mode);
void markSeen(int mode);

}  // namespace screens::modecards
