// BoardReplay: an independent check of an event log (`velmora --events`):
// every drop's board must be the previous drop's board with the previous
// piece placed and its full lines cleared, and each gravity fall (its board
// after the fall) must be that board with every block dropped to the bottom
// of its column, its own full lines cleared before the next drop. Square
// boards clear rows and columns; the hex board clears the lines of the hex
// geometry. A new game (after a game over, or a new screen) starts a new
// chain. Written from the rules, not from the game's code.
#pragma once
#include <string>

namespace longrun {

struct LogFigures {
    long games = 0;    // gameover events
    long drops = 0;
    long falls = 0;    // gravity events
    long checked = 0;  // drops and falls compared with the expected board
    std::string firstMismatch;  // empty when every board matched
};

LogFigures replayBoards(const std::string& eventLogText);

}  // namespace longrun
