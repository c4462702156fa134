// Classic clearing: the line check after a drop, points, sounds, praise and
// the wave in which the cells go, frame by frame.
#include <map>
#include <set>

#include "core/GameEvents.h"
#include "engine/ui/Button.h"
#include "screens/MosaroPauseLayer.h"
#include "tests/screens/PauseRestart.h"
#include "tests/modes/ComboLayerFixture.h"

namespace combotest {
namespace {

// A drop goes through three stages that these tests stop between. The line check at 0.15 s fills
// crushList and plays the line sound, 0.05 s later the points are added and each cell gets its own
// delay, and then the cells empty one after another.
class ClassicClearingTest : public ComboLayerTest {};

struct ClearCase {
    const char* name;
    std::vector<Cell> filled;
    Shape piece;
    // The anchor is the piece's top right cell: a four-cell row bar at (9, 3) covers columns 0 to
    // 3.
    int row, col;  // where its anchor lands
    int lines;
    // Ten for each placed cell plus 50 * n * (n + 1) for n lines. Three rows closed by the
    // nine-cell square give 90 + 600 = 690.
    int points;
    const char* sound;
    const char* praise;  // null: none
    // A cell shared by a row and a column counts once here, so that case has 10 + 10 - 1 = 19.
    int cleared;         // distinct cells that go
};

TEST_F(ClassicClearingTest, LinesPointsSoundsAndPraiseByLineCount) {
    const ClearCase cases[] = {
        {"one row, four cells", rowCells(9, {0, 1, 2, 3}), kBar4Row, 9, 3, 1, 140, "fangkuaibaozhayihang.mp3", nullptr, 10},
        {"row and column through one cell", join({rowCells(9, {4}), colCells(4, {9})}), kSingle, 9, 4, 2, 310,
         "fangkuaibaozhayihang.mp3", "wenzi_good.mp3", 19},
        {"three rows", join({rowCells(7, {7, 8, 9}), rowCells(8, {7, 8, 9}), rowCells(9, {7, 8, 9})}), kSquare3, 7, 9,
         3, 690, "fangkuaibaozhaerhang.mp3", "wenzi_great.mp3", 30},
        {"four rows", join({rowCells(6, {0}), rowCells(7, {0}), rowCells(8, {0}), rowCells(9, {0})}), kBar4Col, 6, 0, 4,
         1040, "fangkuaibaozhasanhang.mp3", "wenzi_incredible.mp3", 40},
        {"five rows", join({rowCells(5, {0}), rowCells(6, {0}), rowCells(7, {0}), rowCells(8, {0}), rowCells(9, {0})}),
         kBar5Col, 5, 0, 5, 1550, "fangkuaibaozhasanhang.mp3", "wenzi_perfect.mp3", 50},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh fixture. The test framework has already called SetUp once and
        // calls TearDown again at the end, so both must bear being repeated.
        SetUp();
        storeGame(c.filled, 100, {c.piece, kSingle, kSingle});
        MosaroComboLayer* layer = openLayer();
        const int before = filledCount(layer);
        clearEffects();
        dropPiece(layer, 0, c.row, c.col);
        // Stops on the frame of the line check. Stepping on for 0.05 s would empty the list and
        // add the points, and the checks below would miss the state in between.
        ASSERT_TRUE(stepUntil([&] { return !layer->crushList.empty(); }, 20));
        EXPECT_EQ(layer->lineCount, c.lines);
        EXPECT_EQ(countEffect(c.sound), 1);
        // The counter rises once per line check and not once per line, so five rows also leave it
        // at 1.
        EXPECT_EQ(SquareGameLayer::crushSoundCounter, 1);
        EXPECT_EQ(layer->score, 100);  // points come when the cells are scheduled

        stepSeconds(0.1f);
        EXPECT_TRUE(layer->crushList.empty());
        EXPECT_EQ(layer->score, 100 + c.points);
        stepSeconds(2.0f);
        const std::string praises[] = {"wenzi_good.mp3", "wenzi_great.mp3", "wenzi_incredible.mp3", "wenzi_perfect.mp3"};
        // The null test must come first, since a std::string may not be compared with a null
        // pointer.
        for (const std::string& p : praises) EXPECT_EQ(countEffect(p), c.praise && p == c.praise ? 1 : 0) << p;
        // At most ten of the cells sound.
        EXPECT_EQ(countEffect("fangkuaibaozha.mp3"), std::min(c.lines * 10, 10));
        // For the crossing lines, 18 cells before plus 1 placed minus 19 cleared leaves 0.
        // Subtracting 20 would count the crossing twice.
        EXPECT_EQ(filledCount(layer), before + layer->placedCells - c.cleared);
        EXPECT_EQ(layer->shownScore, layer->score);
        EXPECT_EQ(layer->pendingNodes.size(), 3u);
        TearDown();
    }
}

TEST_F(ClassicClearingTest, TheCellWhereARowAndAColumnCrossIsScheduledTwice) {
    storeGame(join({rowCells(9, {4}), colCells(4, {9})}), 10, {kSingle, kSingle, kSingle});
    MosaroComboLayer* layer = openLayer();
    dropPiece(layer, 0, 9, 4);
    ASSERT_TRUE(stepUntil([&] { return !layer->crushList.empty(); }, 20));
    ASSERT_EQ(layer->crushList.size(), 2u);
    // A multiset keeps duplicates, so the 20 entries stay visible although they name only 19
    // different cells.
    std::multiset<Cell> scheduled;
    for (const auto& line : layer->crushList)
        for (const MosaroGameElement* cell : line) scheduled.insert({cell->row, cell->col});
    EXPECT_EQ(scheduled.size(), 20u);
    EXPECT_EQ(scheduled.count({9, 4}), 2u);
    // Rows come first, each line in board order.
    EXPECT_EQ(layer->crushList[0].front()->row, 9);
    EXPECT_EQ(layer->crushList[1].front()->row, 0);
    EXPECT_EQ(layer->crushList[1].front()->col, 4);
}

TEST_F(ClassicClearingTest, ANewGameBetweenTheLineCheckAndTheClearingDropsTheOldLines) {
    storeGame(rowCells(9, {0, 1, 2, 3}), 100, {kBar4Row, kSingle, kSingle});
    MosaroComboLayer* layer = openLayer();
    dropPiece(layer, 0, 9, 3);
    // The restart has to fall after the lines are found and before they are scheduled, a gap of
    // only 0.05 s.
    ASSERT_TRUE(stepUntil([&] { return !layer->crushList.empty(); }, 20));
    clearEffects();
    layer->restart();
    stepSeconds(2.0f);
    EXPECT_EQ(layer->score, 0);
    EXPECT_EQ(countEffect("fangkuaibaozha.mp3"), 0);
    // The old lines must not send energy into the new game either.
    EXPECT_TRUE(layer->energyParticles.empty());
}

class ClearCounter : public gameevents::Observer {
public:
    void onClear(const gameevents::ClearEvent& e) override { clears.push_back(e.lines); }
    std::vector<std::vector<gameevents::CellList>> clears;
};

// The pause button within a moment of a clearing drop (before its line
// check, between the check and the clearing, just after), then Restart on
// the dialog: the new game's first clearing clears its own line only, and
// nothing of the old board reaches it.
TEST_F(ClassicClearingTest, ARestartFromThePauseDialogRightAfterAClearingDropKeepsNoOldLine) {
    for (const float wait : {0.1f, 0.16f, 0.19f, 0.25f}) {
        SCOPED_TRACE(wait);
        SetUp();
        storeGame(rowCells(9, {0, 1, 2, 3}), 100, {kBar4Row, kSingle, kSingle});
        MosaroComboLayer* layer = openLayer();
        ClearCounter counter;
        gameevents::subscribe(&counter);
        dropPiece(layer, 0, 9, 3);
        stepSeconds(wait);
        layer->enterBtnRefresh(nullptr, vm::touchphase::kEnded);
        MosaroPauseLayer* pause = pauserestart::pauseDialogOf(layer);
        ASSERT_NE(pause, nullptr);
        EXPECT_TRUE(pauserestart::pressRestartAndAgree(pause)) << "a game with points asks first";
        stepSeconds(2.0f);
        EXPECT_EQ(layer->score, 0);
        EXPECT_EQ(filledCount(layer), 0);
        counter.clears.clear();
        for (int c = 0; c < 10; ++c) {
            layer->cellAt(0, c)->setMyColor(2);
            layer->cellAt(0, c)->isFilled = true;
        }
        layer->checkToCrush();
        stepSeconds(2.0f);
        ASSERT_EQ(counter.clears.size(), 1u);
        ASSERT_EQ(counter.clears[0].size(), 1u) << "a line of the old board came along";
        EXPECT_EQ(filledCount(layer), 0);
        gameevents::unsubscribe(&counter);
        TearDown();
    }
}

// A finger still holding a piece of the old tray when Restart comes (a
// second finger pressed pause): its moves and its release reach nothing of
// the old game, and the new tray is whole.
TEST_F(ClassicClearingTest, AFingerHoldingAnOldPieceThroughARestartMovesNothing) {
    storeGame(rowCells(5), 400, {kSingle, kBar4Row, kSingle});
    MosaroComboLayer* layer = openLayer();
    touchBegan(layer->slotCentre(1), 1);
    step(3);
    touchMoved(vm::Vec2(360, 700), 1);
    ASSERT_NE(layer->selectedNode, nullptr);
    layer->enterBtnRefresh(nullptr, vm::touchphase::kEnded);
    MosaroPauseLayer* pause = pauserestart::pauseDialogOf(layer);
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pauserestart::pressRestartAndAgree(pause)) << "a game with points asks first";
    EXPECT_EQ(layer->selectedNode, nullptr);
    touchMoved(vm::Vec2(360, 650), 1);
    touchEnded(vm::Vec2(360, 650), 1);
    stepSeconds(1.0f);
    EXPECT_EQ(filledCount(layer), 0);
    ASSERT_EQ(layer->pendingNodes.size(), 3u);
    for (const MosaroPendingNode* piece : layer->pendingNodes) EXPECT_EQ(piece->getParent(), layer);
}

struct WaveCase {
    const char* name;
    int pieceCol;                // the bar's column, rows 6-9; row 9 completes there
    std::vector<float> delays;   // per column of row 9
};

TEST_F(ClassicClearingTest, RowWaveStartsAtTheLastPlacedCellFrameByFrame) {
    std::vector<float> fromLeft, bothWays;
    for (int c = 0; c < 10; ++c) fromLeft.push_back(0.06f + 0.1f * static_cast<float>(c));
    // The delay grows with the distance from column 4: that column goes at 0.06 s, column 0 at
    // 0.62 s and column 9 last, at 0.76 s.
    for (int c = 0; c < 10; ++c) bothWays.push_back(0.06f + 0.14f * static_cast<float>(std::abs(c - 4)));
    const WaveCase cases[] = {{"column 0, step 0.1", 0, fromLeft}, {"column 4, both ways, step 0.14", 4, bothWays}};
    for (const WaveCase& w : cases) {
        SCOPED_TRACE(w.name);
        SetUp();
        storeGame(rowCells(9, {w.pieceCol}), 10, {kBar4Col, kSingle, kSingle});
        MosaroComboLayer* layer = openLayer();
        dropPiece(layer, 0, 6, w.pieceCol);
        // Frames since the release: the check at 0.15 s, the scheduling 0.05 s later.
        const int scheduledAt = framesFor(0.15f) + framesFor(0.05f);
        std::map<int, int> clearedAt;
        // The board is read before each step, so frame n is the state after n - 1 steps of this
        // loop; swapping the two would shift every result by one. The limit of 120 ends the loop
        // if a cell never clears.
        for (int frame = 1; frame <= 120 && clearedAt.size() < 10; ++frame) {
            for (int c = 0; c < 10; ++c)
                if (!clearedAt.count(c) && !filled(layer, 9, c)) clearedAt[c] = frame;
            step();
        }
        ASSERT_EQ(clearedAt.size(), 10u);
        for (int c = 0; c < 10; ++c)
            EXPECT_EQ(clearedAt[c], scheduledAt + framesFor(w.delays[static_cast<size_t>(c)])) << "column " << c;
        // The bar's cells above the row stay.
        for (int r = 6; r <= 8; ++r) EXPECT_TRUE(filled(layer, r, w.pieceCol));
        TearDown();
    }
}

TEST_F(ClassicClearingTest, SingleLineSoundsRotateThroughThree) {
    storeGame(join({rowCells(0, {0}), rowCells(2, {0}), rowCells(4, {0})}), 10, {kSingle, kSingle, kSingle});
    MosaroComboLayer* layer = openLayer();
    // Each drop takes the left single; the next single slides into its place.
    const std::pair<int, const char*> drops[] = {
        {0, "fangkuaibaozhayihang.mp3"}, {2, "fangkuaibaozhaerhang.mp3"}, {4, "fangkuaibaozhasanhang.mp3"}};
    // Each drop completes exactly one row, so the line count stays 1 and only the running counter
    // can change the sound.
    for (const auto& [row, sound] : drops) {
        SCOPED_TRACE(sound);
        // Gives the tray time to close up, so that slot 0 holds a piece again before the next
        // drop.
        stepSeconds(0.4f);
        clearEffects();
        dropPiece(layer, 0, row, 0);
        stepSeconds(0.3f);
        EXPECT_EQ(countEffect(sound), 1);
        EXPECT_EQ(layer->lineCount, 1);
    }
    EXPECT_EQ(SquareGameLayer::crushSoundCounter, 3);
}

TEST_F(ClassicClearingTest, TheShownScoreCountsUpByAThirtiethOfTheGapAndAtLeastFive) {
    storeGame({{0, 0}}, 10, {kSingle, kSingle, kSingle});
    MosaroComboLayer* layer = openLayer();
    // A gap of 12 moves by the minimum of 5 and then stops at the score instead of passing it. A
    // gap of 3000 moves by 100, then 2900 / 30 = 96, then 2804 / 30 = 93, always from what remains
    // and rounded down.
    struct Case {
        int gap;
        std::vector<int> shown;  // after each frame, relative to the start
    } cases[] = {{12, {5, 10, 12, 12}}, {3000, {100, 196, 289}}, {5, {5, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        // Both values start equal, so the gap is exactly the amount added next.
        const int start = layer->shownScore = layer->score;
        layer->score += c.gap;
        for (int expected : c.shown) {
            step();
            EXPECT_EQ(layer->shownScore - start, expected);
        }
        layer->shownScore = layer->score;
    }
}

}  // namespace
}  // namespace combotest
