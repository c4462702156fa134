// The hex layer's line check, clearing order, scores, praise and sounds.
#include <set>
#include <utility>

#include "engine/anim/Armature.h"
#include "tests/hex/HexLayerFixture.h"

namespace hextest {
namespace {

// Checks what happens between a full line and its score. Each test stores a game, opens the layer
// on it, then either drops a piece through touches or fills cells by hand and calls checkToCrush
// itself. The check leaves the full lines in crushList, which empties again once their clearing is
// scheduled, so the list has to be read before more frames run. Scores, sounds and emptied cells
// are checked after stepping far enough. Sound counts add up over a test, so clearEffects comes
// right before the part being measured.
class HexClearingTest : public HexLayerTest {
protected:
    // Steps until the line check of a drop has filled the clearing list.
    bool waitForCrushList(MosaroGameLayer_Hex* layer) {
        // Stops on the first frame with a line waiting, while the caller can still read the list.
        // False after 60 frames means the drop completed no line.
        return stepUntil([&] { return !layer->crushList.empty(); }, 60);
    }
    // How many burst sounds each clearing frame played, for `frames` frames.
    std::vector<int> burstSoundsPerFrame(int frames) {
        std::vector<int> perFrame;
        int before = countEffect("fangkuaibaozha.mp3");
        for (int i = 0; i < frames; ++i) {
            step();
            const int now = countEffect("fangkuaibaozha.mp3");
            // Silent frames are left out, so the result has one entry for each frame that sounded
            // and says nothing of the gaps between them.
            if (now > before) perFrame.push_back(now - before);
            before = now;
        }
        return perFrame;
    }
    // Turns cell pointers into coordinates in the same order, so a waiting line can be compared
    // directly with lineCells.
    static std::vector<hx::HexCoord> coordsOf(const std::vector<MosaroGameElement_Hex*>& line) {
        std::vector<hx::HexCoord> out;
        for (const MosaroGameElement_Hex* cell : line) out.push_back({cell->row, cell->col});
        return out;
    }
};

// The id is the number lineCells takes; first and last are the ends in clearing order, so swapping
// them would describe a line that clears backwards.
struct LineCase {
    int id;
    int length;
    hx::HexCoord first, last;
};

// Every line of the board, found by the layer's check when it alone is full.
TEST_F(HexClearingTest, EachOfTheTwentySevenLinesClearsAloneWithItsLength) {
    const LineCase cases[] = {
        {0, 5, {0, 2}, {0, 6}},   {1, 6, {1, 1}, {1, 6}},   {2, 7, {2, 1}, {2, 7}},   {3, 8, {3, 0}, {3, 7}},
        {4, 9, {4, 0}, {4, 8}},   {5, 8, {5, 0}, {5, 7}},   {6, 7, {6, 1}, {6, 7}},   {7, 6, {7, 1}, {7, 6}},
        {8, 5, {8, 2}, {8, 6}},   {9, 5, {0, 2}, {4, 0}},   {10, 6, {0, 3}, {5, 0}},  {11, 7, {0, 4}, {6, 1}},
        {12, 8, {0, 5}, {7, 1}},  {13, 9, {0, 6}, {8, 2}},  {14, 8, {1, 6}, {8, 3}},  {15, 7, {2, 7}, {8, 4}},
        {16, 6, {3, 7}, {8, 5}},  {17, 5, {4, 8}, {8, 6}},  {18, 5, {8, 2}, {4, 0}},  {19, 6, {8, 3}, {3, 0}},
        {20, 7, {8, 4}, {2, 1}},  {21, 8, {8, 5}, {1, 1}},  {22, 9, {8, 6}, {0, 2}},  {23, 8, {7, 6}, {0, 3}},
        {24, 7, {6, 7}, {0, 4}},  {25, 6, {5, 7}, {0, 5}},  {26, 5, {4, 8}, {0, 6}},
    };
    storeGame({}, 50, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Hex* layer = openLayer();
    for (const LineCase& c : cases) {
        SCOPED_TRACE("line " + std::to_string(c.id));
        // Array entries off the hexagon are null, hence the test before each write. Emptying the
        // board keeps the previous case's line from being found again.
        for (auto& row : layer->board)
            for (MosaroGameElement_Hex* cell : row)
                if (cell) cell->isFilled = false;
        for (const auto& at : lineCells(c.id)) layer->board[at.row][at.col]->isFilled = true;
        // No frame runs between two cases, so the last line is still waiting here and would make
        // the size 2. The one placed cell stands in for a drop, since checkToCrush is called
        // directly.
        layer->crushList.clear();
        layer->placedCells = 1;
        layer->checkToCrush();
        EXPECT_EQ(layer->lineCount, 1);
        ASSERT_EQ(layer->crushList.size(), 1u);
        const auto cells = coordsOf(layer->crushList[0]);
        ASSERT_EQ(static_cast<int>(cells.size()), c.length);
        EXPECT_EQ(cells.front(), c.first);
        EXPECT_EQ(cells.back(), c.last);
        // With the right length and the right ends, steps between neighbours leave only the
        // straight line: no cell can be skipped or visited out of order.
        for (size_t k = 1; k < cells.size(); ++k)
            EXPECT_TRUE(hx::areNeighbours(cells[k - 1], cells[k])) << "cells " << k - 1 << " and " << k;
    }
}

TEST_F(HexClearingTest, CentreRowAndLongDiagonalWithAFourBarScore340AndClearTheCrossingCellTwice) {
    // Row 4 lacks columns 3-6; the long diagonal lacks only (4, 4).
    std::vector<hx::HexCoord> filled;
    // Keeps columns 0, 1, 2, 7 and 8 of the row. The bar dropped at (4, 3) covers columns 3 to 6
    // and so fills (4, 4) for the diagonal too.
    for (const auto& c : lineCells(kCentreRow))
        if (c.col < 3 || c.col > 6) filled.push_back(c);
    filled = join({filled, allBut(lineCells(kLongDownLeft), {4, 4})});
    storeGame(filled, 10, {kRowBar, kRhombus, kRhombus});
    MosaroGameLayer_Hex* layer = openLayer();
    clearEffects();

    dropPiece(layer, 0, 4, 3);
    ASSERT_TRUE(waitForCrushList(layer));
    EXPECT_EQ(layer->lineCount, 2);
    ASSERT_EQ(layer->crushList.size(), 2u);
    // A multiset keeps both entries of the crossing cell: two lines of nine give 18, where a plain
    // set would hold 17.
    std::multiset<std::pair<int, int>> scheduled;
    for (const auto& line : layer->crushList)
        for (const MosaroGameElement_Hex* cell : line) scheduled.insert({cell->row, cell->col});
    EXPECT_EQ(scheduled.size(), 18u);  // the serial numbers run to 18
    EXPECT_EQ(scheduled.count({4, 4}), 2u);
    EXPECT_EQ(countEffect("fangkuaibaozhayihang.mp3"), 1);

    stepSeconds(2.0f);
    // The four placed cells give 40 and the two lines together 300, on top of the stored 10.
    EXPECT_EQ(layer->score, 10 + 340);
    EXPECT_EQ(countEffect("fangkuaibaozha.mp3"), 10);  // at most ten bursts sound
    EXPECT_EQ(countEffect("wenzi_good.mp3"), 1);
    // The armature may be absent, and then only the praise sound above is checked.
    if (layer->praiseArmature) {
        EXPECT_EQ(layer->praiseArmature->getAnimation()->getCurrentMovementID(), "wenzi_good");
    }
    // The 5 row cells, 8 diagonal cells and 4 dropped ones were all part of a full line, so
    // nothing may remain. The tray is back at three although just one piece was used.
    EXPECT_EQ(occupancy(layer).filled.count(), 0);
    EXPECT_EQ(layer->pendingNodes.size(), 3u);
}

TEST_F(HexClearingTest, SingleCellOnTheCentreCompletesThreeLinesFor610) {
    // All three nine-cell lines cross at (4, 4). Eight cells of each are stored, 24 in all, and
    // the single is the 25th.
    const auto filled =
        allBut(join({lineCells(kCentreRow), lineCells(kLongDownLeft), lineCells(kLongUpLeft)}), {4, 4});
    storeGame(filled, 0, {kSingle, kRhombus, kRhombus});
    MosaroGameLayer_Hex* layer = openLayer();
    clearEffects();

    dropPiece(layer, 0, 4, 4);
    ASSERT_TRUE(waitForCrushList(layer));
    EXPECT_EQ(layer->lineCount, 3);
    EXPECT_EQ(countEffect("fangkuaibaozhaerhang.mp3"), 1);
    stepSeconds(2.0f);
    // One placed cell gives 10 and three lines at once give 600.
    EXPECT_EQ(layer->score, 610);
    EXPECT_EQ(countEffect("wenzi_great.mp3"), 1);
    EXPECT_EQ(occupancy(layer).filled.count(), 0);
}

TEST_F(HexClearingTest, LongerLinesClearFirstWhatEverTheirCheckOrder) {
    // Row 0 (five cells, checked first) and the long diagonal from (0, 6)
    // (nine cells, checked later) both wait for (0, 6).
    const auto filled = allBut(join({lineCells(kTopRow), lineCells(kLongDownLeft)}), {0, 6});
    storeGame(filled, 5, {kSingle, kRhombus, kRhombus});
    MosaroGameLayer_Hex* layer = openLayer();

    dropPiece(layer, 0, 0, 6);
    ASSERT_TRUE(waitForCrushList(layer));
    ASSERT_EQ(layer->crushList.size(), 2u);
    EXPECT_EQ(coordsOf(layer->crushList[0]), lineCells(kLongDownLeft));
    EXPECT_EQ(coordsOf(layer->crushList[1]), lineCells(kTopRow));
    // Only serial numbers up to 10 sound. Both lines start together, so the
    // first frame sounds twice (diagonal 1, row 10) and every later one once:
    // the nine diagonal cells hold 1 to 9.
    clearEffects();
    // Row 0 holds the numbers 10 to 14, so just its first cell sounds. The entries add up to the
    // ten allowed bursts, and 90 frames outlast the nine cells at six frames apart.
    EXPECT_EQ(burstSoundsPerFrame(90), (std::vector<int>{2, 1, 1, 1, 1, 1, 1, 1, 1}));
    stepSeconds(1.0f);
    EXPECT_EQ(layer->score, 5 + 310);
}

TEST_F(HexClearingTest, ALineClearsFromItsFirstCellToItsLastATenthOfASecondApart) {
    // The line is already full in the stored game, so no drop is needed and the check is called by
    // hand.
    storeGame(lineCells(kLongUpLeft), 1, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Hex* layer = openLayer();
    layer->placedCells = 1;
    layer->checkToCrush();
    ASSERT_TRUE(stepUntil([&] { return layer->crushList.empty(); }, 10));  // the clearing was scheduled
    const auto cells = lineCells(kLongUpLeft);
    // Minus one marks a cell not yet seen empty. Only the first empty frame is kept, so the
    // differences below are the delays between cells.
    std::vector<int> clearedAt(cells.size(), -1);
    for (int frame = 1; frame <= 90; ++frame) {
        step();
        for (size_t k = 0; k < cells.size(); ++k)
            if (clearedAt[k] < 0 && !layer->board[cells[k].row][cells[k].col]->isFilled) clearedAt[k] = frame;
    }
    for (size_t k = 0; k < cells.size(); ++k) ASSERT_GT(clearedAt[k], 0) << k;
    // 0.06 s is 3.6 frames, so the fourth step is the earliest from scheduling; the bound leaves
    // one frame of slack.
    EXPECT_LE(clearedAt[0], 5);  // 0.06 s
    for (size_t k = 1; k < cells.size(); ++k) EXPECT_EQ(clearedAt[k] - clearedAt[k - 1], 6) << k;  // 0.1 s at 60 fps
}

TEST_F(HexClearingTest, PushToCrushListKeepsLongestFirst) {
    storeGame({}, 1, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Hex* layer = openLayer();
    auto lineOf = [&](int id) {
        std::vector<MosaroGameElement_Hex*> cells;
        for (const auto& c : lineCells(id)) cells.push_back(layer->board[c.row][c.col]);
        return cells;
    };
    // The lines go in with lengths 5, 9, 6, 9 and 5. Only lengths are compared below, so the order
    // of two equally long lines is left open.
    for (int id : {0, 4, 1, 13, 8}) layer->pushToCrushList(lineOf(id));
    std::vector<size_t> lengths;
    for (const auto& l : layer->crushList) lengths.push_back(l.size());
    EXPECT_EQ(lengths, (std::vector<size_t>{9, 9, 6, 5, 5}));
}

TEST_F(HexClearingTest, APlacementWithoutALineScoresTenPerCellAndTheLabelCountsUpByThree) {
    // A stored score of 0 is no game to resume: the tray is a fresh draw.
    storeGame({}, 0, {kBentFour, kRhombus, kRhombus});
    MosaroGameLayer_Hex* layer = openLayer();
    // Read before the drop, while the piece is still in the tray. Its shape is drawn, so the
    // expected points come from its own cell count.
    const int points = 10 * layer->pendingNodes[0]->getScore();
    dropPiece(layer, 0, 2, 3);
    ASSERT_TRUE(stepUntil([&] { return layer->score > 0; }, 60));
    EXPECT_EQ(layer->score, points);
    EXPECT_EQ(layer->lineCount, 0);
    const int before = layer->shownScore;
    step();
    // The last step may be shorter than three: 40 points count up through 39 and then stop at 40.
    // The second stepped below is enough for 180 points.
    EXPECT_EQ(layer->shownScore, std::min(before + 3, points));
    stepSeconds(1.0f);
    EXPECT_EQ(layer->shownScore, points);
}

TEST_F(HexClearingTest, SingleLineClearingsRotateThroughTheThreeSounds) {
    // Three single-line clearings in a row: row 0 again and again.
    storeGame(allBut(lineCells(kTopRow), {0, 2}), 1, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Hex* layer = openLayer();
    clearEffects();
    std::vector<std::string> sounds;
    for (int turn = 0; turn < 3; ++turn) {
        for (const auto& c : allBut(lineCells(kTopRow), {0, 2})) {
            layer->board[c.row][c.col]->setMyColor(1);
            layer->board[c.row][c.col]->isFilled = true;
        }
        layer->board[0][2]->setMyColor(0);
        layer->board[0][2]->isFilled = true;
        layer->placedCells = 1;
        layer->checkToCrush();
        // Lets the five cells finish clearing before the next turn fills the row again.
        stepSeconds(1.5f);
    }
    // Keeps names that start with the burst's name but are not the burst itself, which leaves one
    // line sound for each clearing.
    for (const std::string& e : effects())
        if (e.rfind("fangkuaibaozha", 0) == 0 && e != "fangkuaibaozha.mp3") sounds.push_back(e);
    ASSERT_EQ(sounds.size(), 3u);
    // Consecutive clearings never repeat the sound; together they use all three.
    EXPECT_EQ(std::set<std::string>(sounds.begin(), sounds.end()).size(), 3u);
}

}  // namespace
}  // namespace hextest
