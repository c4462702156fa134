// Where the hex screen puts its board, tray and drag floor on short and tall
// screens, and how a point snaps to a cell.
#include <string>

#include "core/GameApplication.h"
#include "tests/hex/HexLayerFixture.h"

namespace hextest {
namespace {

// Checks the positions a new layer derives from the frame size, the snapping of points back to
// cells, and the background fill. The frame size is set before each layer opens, since the
// expected values belong to that height.
class HexLayoutTest : public HexLayerTest {};

// From height 1280 to 1600 the board origin rises by 211.2, the tray by 115.2 and the drag floor
// by 66, while the left edge stays at 40.
TEST_F(HexLayoutTest, BoardTrayAndFloorFollowTheVisibleHeight) {
    struct Case {
        int height;
        float originY, trayY, floorY;
    } cases[] = {
        {1280, 1017.3f, 296.3f, 100.0f},
        {1600, 1228.5f, 411.5f, 166.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        vm::Director::getInstance()->setFrameSize(720, c.height);
        MosaroGameLayer_Hex* layer = openLayer();
        EXPECT_FLOAT_EQ(layer->originX, 40.0f);
        EXPECT_NEAR(layer->originY, c.originY, 1e-3);
        EXPECT_NEAR(layer->trayY, c.trayY, 1e-3);
        EXPECT_NEAR(layer->dragFloorY, c.floorY, 1e-3);
        EXPECT_EQ(layer->slotCentre(0), vm::Vec2(360.0f - 220.8f, layer->trayY));
        EXPECT_EQ(layer->slotRect(2), vm::Rect::centred(vm::Vec2(360.0f + 220.8f, layer->trayY), vm::Size(160, 138)));
        // Columns are 80 apart and rows 69. Row 3 is odd and so shifted right by 40, and it lies 3
        // * 69 = 207 below the origin.
        EXPECT_EQ(layer->getPointByRowCol(3, 2), vm::Vec2(40.0f + 160.0f + 40.0f, layer->originY - 207.0f));
        for (const MosaroPendingNode_Hex* piece : layer->pendingNodes) EXPECT_FLOAT_EQ(piece->getScale(), 0.6f);
    }
}

TEST_F(HexLayoutTest, PointsSnapToTheNearestCellWithinFortyEightUnits) {
    MosaroGameLayer_Hex* layer = openLayer();
    struct Case {
        vm::Vec2 offset;
        hx::HexCoord from;
        bool found;
        hx::HexCoord expected;
    } cases[] = {
        {{0, 0}, {4, 4}, true, {4, 4}},
        {{30, 20}, {4, 4}, true, {4, 4}},
        {{0, -47}, {0, 2}, true, {1, 1}},   // closer to the row below
        {{-60, 0}, {4, 0}, false, {4, 0}},  // left of the board
        {{0, 300}, {0, 4}, false, {0, 4}},
    };
    // In the third case (0,2) is 47 away, but (1,1) lies 40 across and 22 down, about 45.7 away,
    // and wins. A refused point still reports its nearest cell: 60 left of (4,0) is beyond 48, yet
    // row and col hold (4,0).
    for (const Case& c : cases) {
        int row = -1, col = -1;
        const vm::Vec2 p = layer->getPointByRowCol(c.from.row, c.from.col) + c.offset;
        EXPECT_EQ(layer->getRowAndColByPoint(p, row, col), c.found) << p.x << "," << p.y;
        EXPECT_EQ((hx::HexCoord{row, col}), c.expected) << p.x << "," << p.y;
    }
}

TEST_F(HexLayoutTest, TheScreenIsFilledWithoutTintingWhatIsOnIt) {
    MosaroGameLayer_Hex* layer = openLayer();
    step();
    const auto& quads = renderer().lastFrame();
    // The fill is found by its source, the layer itself. The cell must still display white at full
    // opacity, so the fill colour must not pass down to the children.
    auto fill = std::find_if(quads.begin(), quads.end(), [&](const vm::RecordedQuad& q) { return q.source == layer; });
    ASSERT_NE(fill, quads.end());
    EXPECT_EQ(fill->color, (vm::Color4B{32, 42, 54, 255}));
    EXPECT_EQ(layer->board[4][4]->getDisplayedColor(), vm::Color3B::white());
    EXPECT_EQ(layer->board[4][4]->getDisplayedOpacity(), 255);
}

// Every cell of the hexagon's lowest and highest rows can be reached by a
// finger in a portrait and in a landscape window: a lifted piece is held
// above the finger, so the lowest row needs room under the board and a drag
// floor below it.
TEST_F(HexLayoutTest, AFingerReachesTheTopAndBottomRowsInEveryWindowShape) {
    const vm::Size windows[] = {{720, 1280}, {720, 1600}, {1600, 900}, {1920, 1080}};
    for (const vm::Size& window : windows)
        for (const int row : {0, hx::kGridSize - 1})
            for (int col = 0; col < hx::kGridSize; ++col) {
                if (!hx::isHexCell(row, col)) continue;
                SCOPED_TRACE(std::to_string(int(window.width)) + "x" + std::to_string(int(window.height)) + " cell " +
                             std::to_string(row) + "," + std::to_string(col));
                SetUp();
                vm::Director::getInstance()->setFrameSize(window.width, window.height);
                GameApplication::fitCanvasToFrame();
                storeGame({}, 10, {kSingle, kSingle, kSingle});
                MosaroGameLayer_Hex* layer = openLayer();
                const vm::Size canvas = layer->getContentSize();
                ASSERT_EQ(canvas.width > canvas.height, window.width > window.height);
                EXPECT_GE(dropPoint(layer, 0, row, col).y, layer->dragFloorY) << "the finger would be under the floor";
                dropPiece(layer, 0, row, col);
                stepSeconds(0.5f);
                EXPECT_EQ(occupancy(layer).filled.count(), 1) << "the piece did not land";
                TearDown();
            }
}

}  // namespace
}  // namespace hextest
