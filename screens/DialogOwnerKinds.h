// The owner kinds a game screen gives the dialogs it opens.
#pragma once

namespace screens {

inline constexpr int kOwnerClassic = 0;
inline constexpr int kOwnerRotate = 1;
inline constexpr int kOwnerBomb = 3;
inline constexpr int kOwnerHex = 4;

// A game screen puts its dialogs (pause, game over) and the dimming behind
// them in front of everything of its own: its effects reach z-order 6666,
// and nothing of the game may draw over an open dialog.
inline constexpr int kDialogZ = 10000;
inline constexpr int kDialogMaskZ = kDialogZ - 1;
// The new-record banner, its fireworks and the dimming behind them end a
// game over everything of the game's own (its effects, the tutorial), yet
// under the game-over screen that follows them.
inline constexpr int kRecordZ = kDialogZ - 2;
inline constexpr int kRecordMaskZ = kDialogZ - 3;

// A dialog acts on its owner only for these four kinds.
inline bool isOwnerKind(int kind) {
    return kind == kOwnerClassic || kind == kOwnerRotate || kind == kOwnerBomb || kind == kOwnerHex;
}

}  // namespace screens
