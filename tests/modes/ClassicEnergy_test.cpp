// The classic energy bottle: flights, the fill test and its prediction, the
// drain, and the gravity combo a full bottle fires.
#include "square/rules/SquareRules.h"
#include "tests/modes/ComboLayerFixture.h"

namespace combotest {
namespace {

class ClassicEnergyTest : public ComboLayerTest {
protected:
    static float trayScale(const MosaroComboLayer* layer, int i) {
        return layer->pendingNodes[static_cast<size_t>(i)]->getScale();
    }
};

TEST_F(ClassicEnergyTest, AmountsAndDrainRates) {
    const int amounts[][2] = {{1, 15}, {2, 30}, {3, 45}, {4, 60}, {5, 70}, {7, 70}};
    for (const auto& a : amounts) EXPECT_EQ(MosaroComboLayer::energyForLines(a[0]), a[1]) << a[0] << " lines";
    const std::pair<int, float> rates[] = {{0, 0.6f},      {20000, 0.6f},   {20001, 0.63f},  {30001, 0.69f},
                                           {50001, 0.75f}, {70001, 0.84f},  {100000, 0.84f}, {100001, 0.9f}};
    for (const auto& [score, rate] : rates) EXPECT_FLOAT_EQ(MosaroComboLayer::drainRate(score), rate) << score;
}

struct DrainCase {
    const char* name;
    int score;
    int mode;
    bool paused;
    float afterOneSecond;
    bool willFill = false;  // a flight under way is expected to fill the bottle
};

TEST_F(ClassicEnergyTest, DrainRunsOnlyInAnUnpausedClassicGame) {
    const DrainCase cases[] = {
        {"classic", 500, 0, false, 60 - 0.6f},
        {"classic at a high score", 25000, 0, false, 60 - 0.63f},
        {"paused", 500, 0, true, 60},
        {"game after the tutorial", 500, 3, false, 60},
        {"a predicted fill on its way", 500, 0, false, 60, true},
    };
    for (const DrainCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        MosaroGameManager::eCurGameMode = c.mode;
        storeGame({{0, 0}}, c.score, {kSingle, kSingle, kSingle}, 60);
        MosaroComboLayer* layer = openLayer();
        layer->bPaused = c.paused;
        layer->bEnergyWillFill = c.willFill;
        const float before = layer->energy;  // the frame of opening may have drained already
        stepSeconds(1.0f);
        EXPECT_NEAR(layer->energy, c.afterOneSecond - (60 - before), 1e-3);
        TearDown();
    }
}

struct FillCase {
    const char* name;
    bool drain;
    int flightsToFill;
};

TEST_F(ClassicEnergyTest, EightSingleLinesFillTheBottleOnlyWithoutDrainBetweenThem) {
    const FillCase cases[] = {{"no drain", false, 8}, {"drain between flights", true, 9}};
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        storeGame({{0, 0}}, 10, {kSingle, kSingle, kSingle});
        MosaroComboLayer* layer = openLayer();
        layer->bPaused = !c.drain;
        int flights = 0;
        while (flights < 12 && countEffect("zhadan.mp3") == 0) {
            layer->startEnergyFlight(1);
            ++flights;
            stepSeconds(2.0f);
        }
        EXPECT_EQ(flights, c.flightsToFill);
        EXPECT_FLOAT_EQ(layer->energy, 0);
        TearDown();
    }
}

// The prediction adds the flight's energy units to the bottle's percentage.
struct PredictionCase {
    const char* name;
    int energy;     // in the bottle when the flight starts
    int lines;      // of the clearing that sends it
    bool predicted; // tray hidden and drain stopped for the flight
    bool fills;
};

TEST_F(ClassicEnergyTest, AFlightPredictedToFillHidesTheTrayAndStopsTheDrainUntilItLands) {
    const PredictionCase cases[] = {
        // Five lines add 70: from 50 the bottle fills (41 + 70 > 99), the
        // drain stopped while the flight flies.
        {"five lines from 50", 50, 5, true, true},
        // One line from 106 (88 + 15 > 99) lands on exactly 120.
        {"one line from 106", 106, 1, true, true},
        // From 40 (33 + 70 > 99) the flight is predicted and does not fill
        // (110 < 120): the tray hides for the flight and comes back.
        {"seventy from 40", 40, 5, true, false},
        // From 60 (50 + 15 = 65) nothing is predicted and nothing fills.
        {"one line from 60", 60, 1, false, false},
    };
    for (const PredictionCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        storeGame({{0, 0}}, 10, {kSingle, kBar4Row, kBar4Col}, c.energy);
        MosaroComboLayer* layer = openLayer();
        layer->energy = static_cast<float>(c.energy);  // as stored, before any drain
        layer->startEnergyFlight(c.lines);
        EXPECT_EQ(layer->bEnergyWillFill, c.predicted);
        EXPECT_EQ(layer->bComboActive, c.predicted);
        step(framesFor(0.3f) + 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(trayScale(layer, i), c.predicted ? 0.0f : SquareGameLayer::kTrayScale) << i;
        touchBegan(layer->slotCentre(1));
        EXPECT_EQ(layer->selectedNode != nullptr, !c.predicted) << "a piece is picked up only from a shown tray";
        touchEnded(layer->slotCentre(1));
        if (c.predicted) {
            EXPECT_FLOAT_EQ(layer->energy, static_cast<float>(c.energy)) << "the drain stopped";
        }
        ASSERT_TRUE(stepUntil([&] { return layer->energyParticles.empty(); }, framesFor(MosaroComboLayer::kFlightSeconds) + 1));
        EXPECT_FALSE(layer->bEnergyWillFill);
        EXPECT_EQ(countEffect("zhadan.mp3"), c.fills ? 1 : 0);
        if (c.fills) {
            EXPECT_TRUE(layer->bComboActive);
            EXPECT_FLOAT_EQ(layer->energy, 0);
        } else {
            EXPECT_NEAR(layer->energy, std::min(c.energy + MosaroComboLayer::energyForLines(c.lines), 120), 1.0);
            // The tray grows back and play goes on.
            EXPECT_TRUE(stepUntil([&] { return !layer->bComboActive; }, framesFor(0.3f) + 2));
            for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(trayScale(layer, i), SquareGameLayer::kTrayScale) << i;
            EXPECT_FALSE(layer->bGameOver);
        }
        TearDown();
    }
}

// Two flights in the air, neither predicted to fill on its own (58 + 30 =
// 88), together fill the bottle: the landing that fills it hides the tray
// and starts the combo as a predicted fill does.
TEST_F(ClassicEnergyTest, TwoFlightsThatFillTogetherStartTheComboAtTheLandingThatFills) {
    storeGame({{0, 0}}, 10, {kSingle, kBar4Row, kBar4Col}, 70);
    MosaroComboLayer* layer = openLayer();
    layer->energy = 70;
    layer->startEnergyFlight(2);
    step(framesFor(0.2f));
    layer->startEnergyFlight(2);
    EXPECT_FALSE(layer->bEnergyWillFill);
    EXPECT_FALSE(layer->bComboActive);
    ASSERT_TRUE(stepUntil([&] { return layer->energyParticles.size() == 1; }, framesFor(MosaroComboLayer::kFlightSeconds) + 1));
    EXPECT_FALSE(layer->bComboActive);
    EXPECT_EQ(countEffect("zhadan.mp3"), 0);
    ASSERT_TRUE(stepUntil([&] { return layer->energyParticles.empty(); }, framesFor(0.2f) + 2));
    EXPECT_EQ(countEffect("zhadan.mp3"), 1);
    EXPECT_TRUE(layer->bComboActive);
    EXPECT_FLOAT_EQ(layer->energy, 0);
    step(framesFor(0.3f) + 1);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(trayScale(layer, i), 0.0f) << i;
    // The fall and its line check end the combo: the tray is back.
    EXPECT_TRUE(stepUntil([&] { return !layer->bComboActive; }, framesFor(2.0f)));
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(trayScale(layer, i), SquareGameLayer::kTrayScale) << i;
}

TEST_F(ClassicEnergyTest, TheFlightPredictedToFillTakesBackTheHeldPieceToItsSlotCentre) {
    storeGame({{0, 0}}, 10, {kSingle, kBar4Row, kBar4Col}, 110);
    MosaroComboLayer* layer = openLayer();
    touchBegan(layer->slotCentre(2));
    step(3);
    touchMoved(vm::Vec2(360, 700));
    ASSERT_NE(layer->selectedNode, nullptr);
    MosaroPendingNode* held = layer->selectedNode;
    layer->startEnergyFlight(1);
    EXPECT_EQ(layer->selectedNode, nullptr);
    EXPECT_TRUE(layer->bComboActive);
    step(framesFor(0.2f));
    // Where a tray piece of its scale rests: centred in its slot.
    EXPECT_EQ(held->getPosition(), held->getCalcPos(SquareGameLayer::kTrayScale));
    step(framesFor(0.3f) + 1);
    EXPECT_FLOAT_EQ(held->getScale(), 0);
    touchEnded(vm::Vec2(360, 700));
    EXPECT_EQ(filledCount(layer), 1);
    ASSERT_TRUE(stepUntil([&] { return countEffect("zhadan.mp3") == 1; }, framesFor(MosaroComboLayer::kFlightSeconds) + 1));
    EXPECT_TRUE(layer->bComboActive);
}

TEST_F(ClassicEnergyTest, GravityDropsEachColumnToTheBottomKeepingItsOrder) {
    storeGame({}, 10, {kSquare3, kSquare3, kSquare3});
    MosaroGameManager::playerComboMatrixData.cells[2 * 10 + 3] = 4;
    MosaroGameManager::playerComboMatrixData.cells[5 * 10 + 3] = 7;
    MosaroComboLayer* layer = openLayer();
    clearEffects();
    layer->moveTiles();
    EXPECT_FALSE(filled(layer, 2, 3));
    EXPECT_FALSE(filled(layer, 5, 3));
    EXPECT_TRUE(filled(layer, 8, 3));
    EXPECT_TRUE(filled(layer, 9, 3));
    // Each block takes its colour when it lands: 4 rows in 0.2 s, 6 rows in 0.3 s.
    const int landed9 = framesUntil([&] { return layer->board[9][3]->colorIndex == 7; });
    EXPECT_EQ(landed9, framesFor(0.2f));
    const int landed8 = framesUntil([&] { return layer->board[8][3]->colorIndex == 4; });
    EXPECT_EQ(landed9 + landed8, framesFor(0.3f));
    // The line check follows after at least 0.5 s.
    const int checked = framesUntil([&] { return countEffect("luoxia.mp3") == 1; });
    EXPECT_EQ(landed9 + landed8 + checked, framesFor(0.5f));
    EXPECT_EQ(layer->board[2][3]->colorIndex, -1);
    EXPECT_EQ(layer->board[5][3]->colorIndex, -1);
}

TEST_F(ClassicEnergyTest, AFullBottleFiresTheGravityComboAndScoresThePieceAgain) {
    // Row 9 waits for column 0; the bar in column 0 completes it and sends 15,
    // enough to fill the bottle even after the frame of opening drained it.
    storeGame(rowCells(9, {0}), 100, {kBar4Col, kSingle, kSingle}, 106);
    MosaroComboLayer* layer = openLayer();
    layer->bPaused = true;  // keep the bottle above 105 until the flight stops the drain itself
    dropPiece(layer, 0, 6, 0);
    ASSERT_TRUE(stepUntil([&] { return layer->score == 240; }, 30));
    EXPECT_EQ(layer->energyParticles.size(), 1u);

    ASSERT_TRUE(stepUntil([&] { return countEffect("zhadan.mp3") == 1; }, 120));
    layer->bPaused = false;
    EXPECT_TRUE(layer->bComboActive);
    EXPECT_FLOAT_EQ(layer->energy, 0);
    for (MosaroPendingNode* piece : layer->pendingNodes) EXPECT_EQ(pieceOpacity(piece), 66);
    const vm::Vec2 boardAt = layer->boardNode->getPosition();
    ASSERT_TRUE(stepUntil([&] { return countEffect("luoxia.mp3") == 1; }, 120));
    EXPECT_EQ(layer->boardNode->getPosition(), boardAt);  // the shake ends where it began
    // The bar's three cells left above the cleared row fall onto the bottom.
    EXPECT_FALSE(filled(layer, 6, 0));
    for (int r = 7; r <= 9; ++r) EXPECT_TRUE(filled(layer, r, 0)) << r;
    // No line after the fall: the last piece scores again and the tray returns.
    EXPECT_EQ(layer->score, 240 + 40);
    EXPECT_TRUE(stepUntil([&] { return !layer->bComboActive; }, framesFor(0.3f) + 1));
    for (MosaroPendingNode* piece : layer->pendingNodes) EXPECT_EQ(pieceOpacity(piece), 255);
    stepSeconds(0.5f);
    EXPECT_FALSE(layer->bGameOver);
}

TEST_F(ClassicEnergyTest, AfterAComboThatLeavesNoRoomThePiecesThatFitNowhereAreDimmed) {
    // Odd columns hold rows 1-9, even columns 2-8 only row 9, column 0 waits
    // for the bar. Row 9 clears, the bottle fills, and after the fall every
    // three neighbouring columns include one with only two free rows.
    std::vector<Cell> cells;
    for (int c = 1; c < 10; c += 2)
        for (int r = 1; r < 10; ++r) cells.push_back({r, c});
    for (int c = 2; c < 10; c += 2) cells.push_back({9, c});
    storeGame(cells, 100, {kBar4Col, kSquare3, kSquare3}, 106);
    MosaroComboLayer* layer = openLayer();
    layer->bPaused = true;
    dropPiece(layer, 0, 6, 0);
    ASSERT_TRUE(stepUntil([&] { return countEffect("zhadan.mp3") == 1; }, 240));
    layer->bPaused = false;
    ASSERT_TRUE(stepUntil([&] { return countEffect("luoxia.mp3") == 1; }, 240));
    EXPECT_EQ(filledCount(layer), 5 * 8 + 3);  // odd columns keep eight each, column 0 three
    ASSERT_TRUE(stepUntil([&] { return !layer->bComboActive; }, 60));
    const velmora::square::SquareBoard board = velmora::square::occupancyOf(*layer);
    const bool thirdFits =
        velmora::square::fitsAnywhere(board, layer->pendingNodes[2]->plainShape());
    EXPECT_EQ(pieceOpacity(layer->pendingNodes[0]), SquareGameLayer::kDimmedOpacity);
    EXPECT_EQ(pieceOpacity(layer->pendingNodes[1]), SquareGameLayer::kDimmedOpacity);
    EXPECT_EQ(pieceOpacity(layer->pendingNodes[2]), thirdFits ? 255 : SquareGameLayer::kDimmedOpacity);
    // The game-over test follows the end of the combo.
    stepSeconds(0.5f);
    EXPECT_EQ(layer->bGameOver, !thirdFits);
}

}  // namespace
}  // namespace combotest
