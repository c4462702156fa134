// A scripted hex game writes the event lines a reader of the log expects:
// the screen, the restored score, the drop with its cells and the board
// before it, the cleared line, the new score, and the game over with the
// board and the tray.
#include "screens/SceneChange.h"
#include "tests/events/EventLogLines.h"
#include "tests/hex/HexLayerFixture.h"

namespace hextest {
namespace {

using eventtest::json;

std::vector<hx::HexCoord> everyCell() {
    std::vector<hx::HexCoord> all;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if (hx::isHexCell(r, c)) all.push_back({r, c});
    return all;
}

json cellsJson(const std::vector<hx::HexCoord>& cells) {
    json list = json::array();
    for (const hx::HexCoord& c : cells) list.push_back({c.row, c.col});
    return list;
}

// The board as the log writes it: the record's 10 x 10 layout.
json boardJson(const std::vector<hx::HexCoord>& filled, int color) {
    std::vector<int> cells(100, -1);
    for (const hx::HexCoord& c : filled) cells[static_cast<size_t>(c.row * 10 + c.col)] = color;
    return cells;
}

class HexGameEventsTest : public HexLayerTest {
protected:
    // Opens the hex screen the way the game changes screens.
    MosaroGameLayer_Hex* openThroughSceneChange() {
        runInScene(nullptr);
        MosaroGameLayer_Hex* layer = MosaroGameLayer_Hex::create();
        EXPECT_TRUE(screens::replaceAtOnce(layer));
        step();
        return layer;
    }
    eventtest::MemoryLog log_;
};

TEST_F(HexGameEventsTest, DropClearAndScoreOfALineCompletedByTheLastCell) {
    const std::vector<hx::HexCoord> line = lineCells(kTopRow);
    const hx::HexCoord last = line.back();
    const std::vector<hx::HexCoord> filled = allBut(line, last);
    storeGame(filled, 40, {kSingle, kRhombus, kBentFour}, 2);
    MosaroGameLayer_Hex* layer = openThroughSceneChange();
    dropPiece(layer, 0, last.row, last.col);
    stepSeconds(1.5f);

    const auto scenes = log_.of("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].at("name"), "MosaroGameLayer_Hex");

    const auto drops = log_.of("drop");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].at("mode"), 4);
    EXPECT_EQ(drops[0].at("piece"), json({kSingle.group, kSingle.index}));
    EXPECT_EQ(drops[0].at("cells"), cellsJson({last}));
    EXPECT_EQ(drops[0].at("board"), boardJson(filled, 2));

    const auto clears = log_.of("clear");
    ASSERT_EQ(clears.size(), 1u);
    ASSERT_EQ(clears[0].at("lines").size(), 1u);
    json clearedCells = clears[0].at("lines")[0];
    std::sort(clearedCells.begin(), clearedCells.end());
    json lineSorted = cellsJson(line);
    std::sort(lineSorted.begin(), lineSorted.end());
    EXPECT_EQ(clearedCells, lineSorted);

    // The restored score first, then the points of the clearing drop.
    const auto scores = log_.of("score");
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[0].at("from"), 0);
    EXPECT_EQ(scores[0].at("to"), 40);
    EXPECT_EQ(scores[1].at("from"), 40);
    EXPECT_EQ(scores[1].at("to"), layer->score);
    EXPECT_GT(layer->score, 40);

    // In the order they happened, each line stamped with its frame.
    const auto all = log_.lines();
    auto indexOf = [&](const char* kind) {
        return std::find_if(all.begin(), all.end(), [&](const json& l) { return l.at("ev") == kind; }) - all.begin();
    };
    EXPECT_LT(indexOf("drop"), indexOf("clear"));
    EXPECT_LE(drops[0].at("frame").get<uint64_t>(), clears[0].at("frame").get<uint64_t>());
}

TEST_F(HexGameEventsTest, GameOverCarriesScoreBestBoardAndTray) {
    MosaroGameManager::playerDataV2.hexMaxScore = 100;
    const std::vector<hx::HexCoord> filled = allBut(everyCell(), {4, 4});
    storeGame(filled, 300, {kRhombus, kRowBar, kBentFour}, 5);
    MosaroGameLayer_Hex* layer = openThroughSceneChange();
    layer->checkGameOver();
    ASSERT_TRUE(stepUntil([&] { return !log_.of("gameover").empty(); }, 60 * 10));

    const json over = log_.of("gameover").at(0);
    EXPECT_EQ(over.at("mode"), 4);
    EXPECT_EQ(over.at("score"), 300);
    EXPECT_EQ(over.at("best"), 300);  // this game is the new best
    EXPECT_EQ(over.at("board"), boardJson(filled, 5));
    ASSERT_EQ(over.at("tray").size(), 3u);
    const Shape tray[] = {kRhombus, kRowBar, kBentFour};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const json& piece = over.at("tray")[i];
        EXPECT_EQ(piece.at("piece"), json({tray[i].group, tray[i].index}));
        const json& cells = piece.at("cells");
        ASSERT_EQ(cells.size(), static_cast<size_t>(layer->pendingNodes[i]->getScore()));
        EXPECT_EQ(cells[0], json({0, 0}));  // the anchor itself
    }
}

}  // namespace
}  // namespace hextest
