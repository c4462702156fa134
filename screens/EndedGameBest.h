// EndedGameBest: the stored best score the game-over screen shows, chosen
// by the game that ended: classic, rotate, bomb, hex, or the classic
// screen's game after the tutorial (which keeps a best of its own).
#pragma once

namespace screens {

// `ownerKind` is the kind of the game screen that opened the game-over
// screen; any other kind falls back to the bomb best after a bomb game
// and the rotate best otherwise.
int bestScoreOfEndedGame(int ownerKind);

}  // namespace screens
