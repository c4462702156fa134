// AutoplayScreen: what the running screen shows, read for the autoplay and
// for replays: which game screen is on (and its mode), whether the turn is
// back with the player, where a finger goes to drop a tray piece, the
// game-over screen and the buttons a player can see.
#pragma once
#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "square/rules/DropLookAhead.h"

namespace vm {
class Button;
class Node;
}  // namespace vm

class MosaroGameLayer_Hex;
class MosaroMainMenuLayer;
class MosaroOverLayer;
class MosaroPauseLayer;
class ModeCard;
class SquareGameLayer;

namespace autoplay {

struct LiveGame {
    vm::Node* layer = nullptr;
    SquareGameLayer* square = nullptr;  // one of the two is set
    MosaroGameLayer_Hex* hex = nullptr;
    int mode = 0;  // 0 classic, 1 rotate, 3 bomb, 4 hex
    explicit operator bool() const { return layer != nullptr; }
};

// The first layer of the running scene, once no scene change is under way.
vm::Node* settledScreen();
MosaroMainMenuLayer* mainMenu();
LiveGame liveGame();

// The game-over screen over `game`, if it is up; the same for the pause dialog.
MosaroOverLayer* overLayerOf(const LiveGame& game);
MosaroPauseLayer* pauseLayerOf(const LiveGame& game);
// The rule card a mode's first game opens under (a tap takes it away).
ModeCard* modeCardOf(const LiveGame& game);
// The board as text, row by row: '.' empty, 'a'-'l' a block of colour
// 0-11, '*' a bomb; the hex board's 9 x 9 grid has '-' where no cell is.
std::string boardText(const LiveGame& game);
int scoreOf(const LiveGame& game);
bool tutorialRunning(const LiveGame& game);
// The rotate screen's turning is armed (a press then turns a piece, and only
// a moved press held a moment lifts it); that hold, in frames of 1/60 s.
bool rotationArmed(const LiveGame& game);
int liftHoldFrames();

// Whether the board takes a drop now: nothing clearing, scoring, growing in
// or flying back, and no game over.
bool turnReady(const LiveGame& game);
// The board as a still picture shows it: the turn is back with the player,
// no dialog or mode card is up, no cell is still changing and nothing passes
// over the board (score popups, bursts, energy flights, a new record).
bool boardAtRest(const LiveGame& game);

struct PlannedDrop {
    velmora::advice::AdvisedDrop drop;
    vm::Vec2 from;  // where the finger picks the piece up (its tray slot)
    vm::Vec2 to;    // where it lets go so the anchor lands on the chosen cell
};
// The bot's choice on the screen's own cells and tray, in canvas points.
std::optional<PlannedDrop> planDrop(const LiveGame& game);

// A careless player's drop on a square board: lines cleared as rarely as
// it can, and the least room left for big pieces (the 3 x 3 square, the bars
// of five), so the game ends soon; the page's tests finish games with it.
std::optional<PlannedDrop> carelessDrop(const LiveGame& game);

// The front-most button called `name` that a player can see and press,
// under `root` (the running scene when null).
vm::Button* visibleButton(const std::string& name, vm::Node* root = nullptr);
vm::Vec2 buttonCentre(const vm::Button* button);

// The main menu's button for a mode; null for a mode the game does not have.
const char* modeButtonName(int mode);

}  // namespace autoplay
