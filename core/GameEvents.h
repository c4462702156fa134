// GameEvents: a process-wide list of observers told what happens in a game
// (screens shown, drops, cleared lines, score changes, game over, sounds,
// host calls, saves). Game code calls the emit functions at those points;
// with no observer subscribed every call returns at once, so the hooks cost
// nothing in a normal run. Callers that would have to build a board or a
// cell list first check `gameevents::active()` before doing that work.
//
// Nothing here knows nodes or layers: cells are plain (row, col) pairs and a
// board is the 100 cell values of the mode's saved record (10 x 10, cell
// (r, c) at r * 10 + c; the hex board uses rows and columns 0-8 of it).
// Every call is made on the main thread.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace gameevents {

struct GridCell {
    int row = 0;
    int col = 0;
    bool operator==(const GridCell&) const = default;
};
using CellList = std::vector<GridCell>;

// -1 empty, 0-11 a block colour, 12 a bomb.
using BoardCells = std::array<int, 100>;

// A shape table entry, as the tray and the saved records name it.
struct PieceId {
    int group = 0;
    int index = 0;
    bool operator==(const PieceId&) const = default;
};

// A piece waiting in the tray: its entry and its cells as (row, col)
// offsets from its anchor.
struct TrayPiece {
    PieceId piece;
    CellList cells;
    bool operator==(const TrayPiece&) const = default;
};

// Game modes by the numbers the game uses: 0 classic, 1 rotate, 3 bomb, 4 hex.
struct DropEvent {
    int mode = 0;
    PieceId piece;
    CellList cells;     // the board cells the drop fills
    BoardCells board{};  // the board just before the drop
};

struct ClearEvent {
    int mode = 0;
    std::vector<CellList> lines;  // each cleared line as its cells
};

// Every block fell to the bottom of its column (the classic gravity combo).
struct GravityEvent {
    int mode = 0;
    BoardCells board{};  // the board after the fall
};

struct ScoreEvent {
    int mode = 0;
    int from = 0;
    int to = 0;
};

struct GameOverEvent {
    int mode = 0;
    int score = 0;
    int best = 0;
    BoardCells board{};
    std::vector<TrayPiece> tray;
};

// A call the game made into its host application (adverts, leaderboards,
// links, ...): the host method and its arguments as text. They reach the
// observers by themselves (from MosaroGlobalPlatform); game code has no
// call to make for them.
struct HostCallEvent {
    std::string call;
    std::vector<std::string> args;
};

struct SaveEvent {
    std::string key;
    std::size_t bytes = 0;
    bool stored = true;  // the save reached the store file (not only memory)
};

class Observer {
public:
    virtual ~Observer() = default;
    virtual void onScene(const std::string& /*name*/) {}
    virtual void onDrop(const DropEvent&) {}
    virtual void onClear(const ClearEvent&) {}
    virtual void onScore(const ScoreEvent&) {}
    virtual void onGameOver(const GameOverEvent&) {}
    virtual void onSound(const std::string& /*name*/) {}
    virtual void onHostCall(const HostCallEvent&) {}
    virtual void onSave(const SaveEvent&) {}
    virtual void onGravity(const GravityEvent&) {}
};

// An observer is told in subscription order; subscribing twice is a no-op.
// An observer may unsubscribe itself (or another) while being told.
void subscribe(Observer* observer);
void unsubscribe(Observer* observer);
bool active();  // at least one observer subscribed

// The unqualified, readable name of a class.
std::string className(const std::type_info& type);

void scene(const std::string& name);
// The screen by its class name ("MosaroMainMenuLayer").
template <class T>
void sceneShown(const T& screen) {
    if (active()) scene(className(typeid(screen)));
}
void drop(const DropEvent& event);
void clear(const ClearEvent& event);
void score(int mode, int from, int to);  // skipped when from == to
void gameOver(const GameOverEvent& event);
void sound(const std::string& name);
void hostCall(const std::string& call, std::vector<std::string> args = {});
void save(const std::string& key, std::size_t bytes, bool stored = true);
void gravity(const GravityEvent& event);

// A board from a saved record's 100 cell values.
BoardCells boardFrom(const int* cells);

// The clear of `lines`, each a list of cells that answer getRow() and
// getCol() (square and hex cells alike); nothing for no lines.
template <class Cell>
void clearLines(int mode, const std::vector<std::vector<Cell*>>& lines) {
    if (!active() || lines.empty()) return;
    ClearEvent event;
    event.mode = mode;
    for (const auto& line : lines) {
        CellList cells;
        for (const Cell* cell : line)
            if (cell) cells.push_back({cell->getRow(), cell->getCol()});
        event.lines.push_back(std::move(cells));
    }
    clear(event);
}

}  // namespace gameevents
