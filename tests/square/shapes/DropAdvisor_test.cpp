// The drop advisor (autoplay and hint) on plain boards: always a legal drop while one
// exists, none when nothing fits, the line when one is there to take, and
// whole games on the plain rules with the game's own shape tables.
#include "hex/geometry/HexAdvisor.h"
#include "square/rules/SquareAdvisor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "hex/geometry/HexGeometry.h"
#include "hex/shapes/MosaroPendingTileManager_Hex.h"
#include "hex/shapes/MosaroPendingTile_Hex.h"
#include "square/rules/SquareRules.h"
#include "square/shapes/MosaroPendingTile.h"
#include "square/shapes/PendingTileManager.h"

namespace {

namespace sq = velmora::square;
namespace hx = velmora::hex;

std::vector<sq::SquareShape> squareShapes() {
    PendingTileManager table;
    table.init();
    std::vector<sq::SquareShape> shapes;
    for (int g = 0; g < table.groupCount(); ++g)
        for (int i = 0; i < table.groupSize(g); ++i)
            shapes.push_back(sq::SquareShape::fromMatrix(table.getTiles(g, i)->matrix));
    return shapes;
}

std::vector<hx::HexShape> hexShapes() {
    MosaroPendingTileManager_Hex table;
    table.init();
    std::vector<hx::HexShape> shapes;
    for (int g = 0; g < table.groupCount(); ++g)
        for (int i = 0; i < table.groupSize(g); ++i)
            shapes.push_back(hx::HexShape::fromMatrix(table.getTiles(g, i)->matrix));
    return shapes;
}

sq::SquareShape squareFrom(std::initializer_list<std::initializer_list<int>> rows) {
    int m[5][5] = {};
    int r = 0;
    for (auto row : rows) {
        int c = 0;
        for (int v : row) m[r][c++] = v;
        ++r;
    }
    return sq::SquareShape::fromMatrix(m);
}

TEST(DropAdvisorTest, TakesTheLineThatIsThereOnEitherBoard) {
    // Square: row 9 full but its first three cells; the bar of three fills them.
    sq::SquareBoard board;
    for (int c = 3; c < 10; ++c) board.filled.set(sq::cellBit(9, c));
    const sq::SquareShape single = squareFrom({{1}});
    const sq::SquareShape bar = squareFrom({{1, 1, 1}});
    const sq::SquareShape* tray[] = {&single, &bar};
    const velmora::advice::AdvisedDrop drop = sq::adviseDrop(board, tray);
    ASSERT_TRUE(drop.found());
    sq::SquareBoard after = board;
    const sq::MoveResult first = sq::playMove(after, *tray[drop.slot], drop.row, drop.col);
    ASSERT_TRUE(first.placed);
    // Whichever goes first, the line is cleared by the drop chosen when only
    // the bar could clear it: the first drop either takes it or leaves it.
    if (drop.slot == 1)
        EXPECT_EQ(first.lines.count(), 1);
    else
        EXPECT_TRUE(sq::fitsAt(after, bar, 9, 2));

    // Hex: the top row (cells (0,2)-(0,6)) but its last cell.
    hx::HexBoard hexBoard;
    for (int c = 2; c < 6; ++c) hexBoard.filled.set(hx::hexBit(0, c));
    int one[4][4] = {{1}};
    const hx::HexShape hexSingle = hx::HexShape::fromMatrix(one);
    const hx::HexShape* hexTray[] = {&hexSingle};
    const velmora::advice::AdvisedDrop hexDrop = hx::adviseDrop(hexBoard, hexTray);
    ASSERT_TRUE(hexDrop.found());
    EXPECT_EQ(hexDrop.row, 0);
    EXPECT_EQ(hexDrop.col, 6);
}

TEST(DropAdvisorTest, FindsNothingWhenNothingFitsAndSkipsEmptySlots) {
    sq::SquareBoard checker;
    for (int r = 0; r < sq::kBoardSize; ++r)
        for (int c = 0; c < sq::kBoardSize; ++c)
            if ((r + c) % 2 == 0) checker.filled.set(sq::cellBit(r, c));
    const sq::SquareShape domino = squareFrom({{1, 1}});
    const sq::SquareShape* tray[] = {nullptr, &domino, nullptr};
    EXPECT_FALSE(sq::adviseDrop(checker, tray).found());

    const sq::SquareShape single = squareFrom({{1}});
    const sq::SquareShape* withSingle[] = {nullptr, &domino, &single};
    const velmora::advice::AdvisedDrop drop = sq::adviseDrop(checker, withSingle);
    EXPECT_EQ(drop.slot, 2);

    hx::HexBoard full;
    full.filled = hx::kBoardCells;
    int one[4][4] = {{1}};
    const hx::HexShape hexSingle = hx::HexShape::fromMatrix(one);
    const hx::HexShape* hexTray[] = {&hexSingle};
    EXPECT_FALSE(hx::adviseDrop(full, hexTray).found());
}

struct HoleCase {
    const char* name;
    std::vector<std::pair<int, int>> filled;
    int holes;
};

TEST(DropAdvisorTest, CountsHolesOnTheSquareBoard) {
    const HoleCase cases[] = {
        {"empty board", {}, 0},
        {"corner shut by two blocks", {{0, 1}, {1, 0}}, 1},
        {"cell in the middle shut by four", {{4, 5}, {6, 5}, {5, 4}, {5, 6}}, 1},
        {"three sides only", {{4, 5}, {6, 5}, {5, 4}}, 0},
    };
    for (const HoleCase& c : cases) {
        sq::SquareBoard board;
        for (auto [r, col] : c.filled) board.filled.set(sq::cellBit(r, col));
        EXPECT_EQ(sq::holeCount(board), c.holes) << c.name;
    }
}

TEST(DropAdvisorTest, CountsHolesAndOpenSpaceOnTheHexBoard) {
    hx::HexBoard board;
    EXPECT_EQ(hx::isolatedHoles(board), 0);
    const int emptyOpen = hx::openSpace(board);
    EXPECT_GT(emptyOpen, 0);
    // Shut a middle cell in by its six neighbours.
    for (const hx::HexCoord& n : hx::neighbours(4, 4)) board.filled.set(hx::hexBit(n.row, n.col));
    EXPECT_EQ(hx::isolatedHoles(board), 1);
    EXPECT_LT(hx::openSpace(board), emptyOpen);
}

// Whole games on the plain rules: pieces drawn at random from the game's
// tables, the bot's drop played; every choice is legal, the bot only says
// "nothing" when the rules say the game is over, and it clears lines.
TEST(DropAdvisorTest, PlaysWholeSquareAndHexGamesOnThePlainRules) {
    const std::vector<sq::SquareShape> shapes = squareShapes();
    const std::vector<hx::HexShape> hexes = hexShapes();
    ASSERT_FALSE(shapes.empty());
    ASSERT_FALSE(hexes.empty());
    int squareTotal = 0, hexTotal = 0;
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        sq::SquareBoard board;
        int lines = 0;
        for (int turn = 0; turn < 100; ++turn) {
            std::vector<const sq::SquareShape*> tray;
            for (int i = 0; i < 3; ++i) tray.push_back(&shapes[rng() % shapes.size()]);
            while (true) {
                const velmora::advice::AdvisedDrop drop = sq::adviseDrop(board, tray);
                if (!drop.found()) {
                    bool anyLeft = false;
                    for (auto* s : tray) anyLeft = anyLeft || s;
                    if (anyLeft) {
                        EXPECT_TRUE(sq::isGameOver(board, tray)) << "seed " << seed;
                    }
                    break;
                }
                ASSERT_NE(tray[drop.slot], nullptr);
                const sq::MoveResult move = sq::playMove(board, *tray[drop.slot], drop.row, drop.col);
                ASSERT_TRUE(move.placed) << "seed " << seed << " turn " << turn;
                lines += move.lines.count();
                tray[drop.slot] = nullptr;
            }
            if (sq::isGameOver(board, tray) && std::any_of(tray.begin(), tray.end(), [](auto* s) { return s; })) break;
        }
        squareTotal += lines;

        hx::HexBoard hexBoard;
        int hexLines = 0;
        for (int turn = 0; turn < 100; ++turn) {
            std::vector<const hx::HexShape*> tray;
            for (int i = 0; i < 3; ++i) tray.push_back(&hexes[rng() % hexes.size()]);
            bool over = false;
            while (true) {
                const velmora::advice::AdvisedDrop drop = hx::adviseDrop(hexBoard, tray);
                if (!drop.found()) {
                    over = std::any_of(tray.begin(), tray.end(), [](auto* s) { return s; });
                    if (over) {
                        EXPECT_TRUE(hx::isGameOver(hexBoard, tray)) << "seed " << seed;
                    }
                    break;
                }
                ASSERT_NE(tray[drop.slot], nullptr);
                const hx::HexMoveResult move = hx::playMove(hexBoard, *tray[drop.slot], drop.row, drop.col);
                ASSERT_TRUE(move.placed) << "seed " << seed << " turn " << turn;
                hexLines += hx::lineCountOf(move.lines);
                tray[drop.slot] = nullptr;
            }
            if (over) break;
        }
        hexTotal += hexLines;
    }
    // Uniform draws from the whole table (the game favours small pieces at
    // low scores) end some hex games early; over the three games the bot
    // still clears lines steadily.
    EXPECT_GT(squareTotal, 60);
    EXPECT_GT(hexTotal, 30);
}

}  // namespace
