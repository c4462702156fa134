// Scripted square games (classic and bomb) write the event lines a reader of
// the log expects: the drop with its piece, cells and the board before it
// (bombs as 12), the cleared line, every score change, and the game over
// with score, best, board and tray.
#include "modes/MosaroComboLayer.h"
#include "modes/MosaroGameLayer_Bomb.h"
#include "tests/events/EventLogLines.h"
#include "tests/modes/RotateBombFixture.h"

namespace combotest {
namespace {

using eventtest::json;

json cellsJson(const std::vector<Cell>& cells) {
    json list = json::array();
    for (const Cell& c : cells) list.push_back({c.first, c.second});
    return list;
}

json boardJson(const std::vector<Cell>& filled, int color, std::initializer_list<Cell> bombs = {}) {
    std::vector<int> cells(100, -1);
    for (const Cell& c : filled) cells[static_cast<size_t>(c.first * 10 + c.second)] = color;
    for (const Cell& c : bombs) cells[static_cast<size_t>(c.first * 10 + c.second)] = 12;
    return cells;
}

json sorted(json list) {
    std::sort(list.begin(), list.end());
    return list;
}

class SquareGameEventsTest : public rotatebombtest::SquareModeTest {
protected:
    eventtest::MemoryLog log_;
};

TEST_F(SquareGameEventsTest, ClassicDropThatCompletesARow) {
    const std::vector<Cell> filled = rowCells(9, {9});
    storeGame(filled, 40, {kSingle, kBar3Row, kSquare3});
    auto* layer = open<MosaroComboLayer>();
    dropOn(layer, 0, 9, 9);
    step(framesFor(1.5f));

    const auto drops = log_.of("drop");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].at("mode"), 0);
    EXPECT_EQ(drops[0].at("piece"), json({kSingle.group, kSingle.index}));
    EXPECT_EQ(drops[0].at("cells"), cellsJson({{9, 9}}));
    EXPECT_EQ(drops[0].at("board"), boardJson(filled, 2));

    const auto clears = log_.of("clear");
    ASSERT_EQ(clears.size(), 1u);
    ASSERT_EQ(clears[0].at("lines").size(), 1u);
    EXPECT_EQ(sorted(clears[0].at("lines")[0]), cellsJson(rowCells(9)));

    // The restored score, then the points of the drop and its line.
    const auto scores = log_.of("score");
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[0].at("from"), 0);
    EXPECT_EQ(scores[0].at("to"), 40);
    EXPECT_EQ(scores[1].at("from"), 40);
    EXPECT_EQ(scores[1].at("to"), layer->score);
    EXPECT_GT(layer->score, 40);
}

TEST_F(SquareGameEventsTest, AGravityFallLogsTheBoardAfterTheFall) {
    // Two blocks of column 3 over empty rows, a third in column 7 at the bottom.
    storeGame({{2, 3}, {5, 3}, {9, 7}}, 40, {kSquare3, kSquare3, kSquare3});
    auto* layer = open<MosaroComboLayer>();
    layer->energy = MosaroComboLayer::kEnergyFull;
    layer->checkMoveTile();
    ASSERT_TRUE(stepUntil([&] { return countEffect("luoxia.mp3") == 1; }, 120));
    const auto falls = log_.of("gravity");
    ASSERT_EQ(falls.size(), 1u);
    EXPECT_EQ(falls[0].at("mode"), 0);
    EXPECT_EQ(falls[0].at("board"), boardJson({{8, 3}, {9, 3}, {9, 7}}, 2));
}

TEST_F(SquareGameEventsTest, BombBoardShowsBombsAsTwelve) {
    storeBombGame({{5, 5}}, {{0, 0, 6}}, 10, 0, {kSingle, kSingle, kSingle});
    auto* layer = open<MosaroGameLayer_Bomb>();
    dropOn(layer, 0, 3, 3);
    step(framesFor(1.5f));
    const auto drops = log_.of("drop");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].at("mode"), 3);
    EXPECT_EQ(drops[0].at("cells"), cellsJson({{3, 3}}));
    EXPECT_EQ(drops[0].at("board"), boardJson({{5, 5}}, 3, {{0, 0}}));
}

TEST_F(SquareGameEventsTest, ClassicGameOverCarriesScoreBestBoardAndTray) {
    auto* layer = open<MosaroComboLayer>();
    playToTheEnd(layer, 300);
    ASSERT_TRUE(stepUntil([&] { return !log_.of("gameover").empty(); }, 60 * 10));

    const json over = log_.of("gameover").at(0);
    EXPECT_EQ(over.at("mode"), 0);
    EXPECT_EQ(over.at("score"), layer->score);
    EXPECT_EQ(over.at("best"), MosaroGameManager::playerDataV2.comboMaxScore);
    const json& board = over.at("board");
    ASSERT_EQ(board.size(), 100u);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            const MosaroGameElement* cell = layer->board[r][c];
            EXPECT_EQ(board[static_cast<size_t>(r * 10 + c)], cell && cell->isFilled ? cell->colorIndex : -1)
                << r << "," << c;
        }
    ASSERT_EQ(over.at("tray").size(), layer->pendingNodes.size());
    for (size_t i = 0; i < layer->pendingNodes.size(); ++i) {
        const MosaroPendingNode* piece = layer->pendingNodes[i];
        const json& entry = over.at("tray")[i];
        EXPECT_EQ(entry.at("piece"), json({piece->tile->group, piece->tile->index}));
        json offsets = json::array();
        for (const auto& o : piece->plainShape()) offsets.push_back({o.dr, o.dc});
        EXPECT_EQ(entry.at("cells"), offsets);
    }
    // Every drop of the game was logged, each with the cells of its piece.
    const auto drops = log_.of("drop");
    EXPECT_GT(drops.size(), 5u);
    for (const json& d : drops) EXPECT_FALSE(d.at("cells").empty());
}

}  // namespace
}  // namespace combotest
