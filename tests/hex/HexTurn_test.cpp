// One turn on the hex layer through injected touches: lifting, dragging with
// the preview, refused and accepted drops, and the tray refill.
#include "tests/hex/HexLayerFixture.h"

namespace hextest {
namespace {

// Plays single turns by sending touches to a live layer and reading its selection, board and tray
// afterwards. SetUp gives each test the same start: an empty board, score 20, and a rhombus, a
// bent four and a single in slots 0 to 2. A touch on a slot selects its piece, moves update the
// preview on the board, and the end of the touch either places the piece or sends it home.
// Selection and preview change at once, but travel and points take time, so tests step the clock
// before checking those.
class HexTurnTest : public HexLayerTest {
protected:
    // The effects are cleared last, after the layer has opened, so that the sound counts in the
    // tests start from zero.
    void SetUp() override {
        HexLayerTest::SetUp();
        storeGame({}, 20, {kRhombus, kBentFour, kSingle});
        layer = openLayer();
        clearEffects();
    }
    MosaroGameLayer_Hex* layer = nullptr;
};

TEST_F(HexTurnTest, TouchingASlotLiftsItsPieceAndAnotherSlotSwapsIt) {
    MosaroPendingNode_Hex* left = layer->pendingNodes[0];
    MosaroPendingNode_Hex* middle = layer->pendingNodes[1];
    touchBegan(layer->slotCentre(0));
    stepSeconds(0.1f);
    EXPECT_EQ(layer->selectedNode, left);
    EXPECT_FLOAT_EQ(left->getScale(), 1.0f);
    EXPECT_EQ(left->getLocalZOrder(), 20);
    EXPECT_EQ(countEffect("fk_button_tongyong.mp3"), 1);
    touchEnded(layer->slotCentre(0));

    touchBegan(layer->slotCentre(0));
    touchBegan(layer->slotCentre(1), 1);
    // The wait lets the first piece travel back. At rest a piece has scale 0.6 and z-order 10,
    // while a held one has 1.0 and 20.
    stepSeconds(0.3f);
    EXPECT_EQ(layer->selectedNode, middle);
    EXPECT_FLOAT_EQ(left->getScale(), 0.6f);
    EXPECT_EQ(left->getPosition(), left->homePos);
    EXPECT_EQ(left->getLocalZOrder(), 10);
}

TEST_F(HexTurnTest, TouchingTheBoardWhileAPieceIsHeldPutsItBack) {
    MosaroPendingNode_Hex* left = layer->pendingNodes[0];
    touchBegan(layer->slotCentre(0));
    step();
    // This is a second touch, with id 1, made while the first one is still down on the slot.
    touchBegan(layer->getPointByRowCol(2, 3), 1);
    stepSeconds(0.3f);
    EXPECT_EQ(layer->selectedNode, nullptr);
    EXPECT_EQ(left->getPosition(), left->homePos);
    EXPECT_FLOAT_EQ(left->getScale(), 0.6f);
}

TEST_F(HexTurnTest, DraggingBelowTheFloorCancelsTheDrag) {
    MosaroPendingNode_Hex* left = layer->pendingNodes[0];
    touchBegan(layer->slotCentre(0));
    step();
    touchMoved(vm::Vec2(300, layer->dragFloorY - 1));
    EXPECT_EQ(layer->selectedNode, nullptr);
    // The finger comes back over the board without lifting, yet the cancelled drag must not
    // resume, so the end of the touch places nothing.
    touchMoved(layer->getPointByRowCol(4, 4));
    touchEnded(layer->getPointByRowCol(4, 4));
    stepSeconds(0.3f);
    EXPECT_EQ(left->getPosition(), left->homePos);
    EXPECT_EQ(occupancy(layer).filled.count(), 0);
    EXPECT_EQ(layer->pendingNodes[0], left);
}

TEST_F(HexTurnTest, TheDragPreviewMarksTheLandingCellsInThePiecesColour) {
    MosaroPendingNode_Hex* left = layer->pendingNodes[0];
    touchBegan(layer->slotCentre(0));
    const vm::Vec2 target = dropPoint(layer, 0, 3, 3);
    // Moves the finger in eight equal parts with a step before each; i = 8 ends exactly on the
    // target.
    for (int i = 1; i <= 8; ++i) {
        step();
        touchMoved(layer->slotCentre(0) + (target - layer->slotCentre(0)) * (static_cast<float>(i) / 8));
    }
    int marked = 0;
    for (auto& row : layer->board)
        for (MosaroGameElement_Hex* cell : row)
            if (cell && cell->isMarked) {
                ++marked;
                EXPECT_EQ(cell->colorIndex, left->colorIndex());
                EXPECT_EQ(cell->getOpacity(), 160);
            }
    EXPECT_EQ(marked, 4);
    EXPECT_TRUE(layer->board[4][4]->isMarked);  // rhombus from an odd row: (3,3) (4,3) (4,4) (5,3)
}

TEST_F(HexTurnTest, APreviewThatWouldCompleteALineTintsIt) {
    // The line is filled by hand except for (0, 4), so the single held over that gap would
    // complete it.
    for (const auto& c : allBut(lineCells(kTopRow), {0, 4})) {
        layer->board[c.row][c.col]->setMyColor(2);
        layer->board[c.row][c.col]->isFilled = true;
    }
    MosaroPendingNode_Hex* single = layer->pendingNodes[2];
    touchBegan(layer->slotCentre(2));
    step(6);
    touchMoved(dropPoint(layer, 2, 0, 4));
    for (const auto& c : lineCells(kTopRow)) {
        EXPECT_TRUE(layer->board[c.row][c.col]->isTipShown);
        // The tint has its own field and follows the held piece, not the colour 2 that the blocks
        // were given.
        EXPECT_EQ(layer->board[c.row][c.col]->tipColor, single->colorIndex());
    }
    // Moving away clears the tint.
    touchMoved(dropPoint(layer, 2, 6, 4));
    for (const auto& c : lineCells(kTopRow)) EXPECT_FALSE(layer->board[c.row][c.col]->isTipShown);
}

TEST_F(HexTurnTest, ADropFarFromTheBoardIsRefused) {
    MosaroPendingNode_Hex* left = layer->pendingNodes[0];
    // The piece rises just 60 from its slot, too far from any cell to land, so it goes home and
    // the score stays 20.
    drag(layer->slotCentre(0), layer->slotCentre(0) + vm::Vec2(0, 60));
    stepSeconds(0.3f);
    EXPECT_EQ(countEffect("fangkuaianxiasongkai.mp3"), 1);
    EXPECT_EQ(layer->pendingNodes[0], left);
    EXPECT_EQ(left->getPosition(), left->homePos);
    EXPECT_EQ(occupancy(layer).filled.count(), 0);
    EXPECT_EQ(layer->score, 20);
}

TEST_F(HexTurnTest, ADropOntoAFilledCellIsRefused) {
    layer->board[4][4]->setMyColor(1);
    layer->board[4][4]->isFilled = true;
    dropPiece(layer, 0, 3, 3);  // the rhombus would cover (4, 4)
    EXPECT_EQ(countEffect("fangkuaianxiasongkai.mp3"), 1);
    // One blocked cell refuses the whole piece: the count of 1 is the blocker itself, and (3, 3),
    // (4, 3) and (5, 3) stay empty.
    EXPECT_EQ(occupancy(layer).filled.count(), 1);
}

TEST_F(HexTurnTest, AnAcceptedDropFillsTheCellsAndRefillsTheTrayFromTheRight) {
    MosaroPendingNode_Hex* left = layer->pendingNodes[0];
    MosaroPendingNode_Hex* middle = layer->pendingNodes[1];
    MosaroPendingNode_Hex* right = layer->pendingNodes[2];
    const vm::RefPtr<MosaroPendingNode_Hex> keep(left);  // to see it leave
    dropPiece(layer, 0, 3, 3);
    EXPECT_EQ(countEffect("fangkuailuodaoqian.mp3"), 1);
    hx::HexBoard expected;
    for (auto [r, c] : {std::pair{3, 3}, {4, 3}, {4, 4}, {5, 3}}) expected.filled.set(hx::hexBit(r, c));
    EXPECT_EQ(occupancy(layer), expected);
    EXPECT_EQ(layer->board[4][3]->colorIndex, kRhombus.group);
    ASSERT_EQ(layer->pendingNodes.size(), 3u);
    // The pieces in slots 1 and 2 move down to 0 and 1, and the new one joins at 2, starting
    // beyond the right edge of the screen.
    EXPECT_EQ(layer->pendingNodes[0], middle);
    EXPECT_EQ(layer->pendingNodes[1], right);
    MosaroPendingNode_Hex* born = layer->pendingNodes[2];
    EXPECT_NE(born, left);
    EXPECT_FLOAT_EQ(born->getScale(), 0.6f);
    EXPECT_GT(born->getPositionX(), vm::Director::getInstance()->getVisibleSize().width);

    stepSeconds(0.5f);
    EXPECT_EQ(left->getParent(), nullptr);  // slid onto the board and left
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(layer->pendingNodes[static_cast<size_t>(i)]->getPosition(), layer->pendingNodes[static_cast<size_t>(i)]->homePos);
        EXPECT_EQ(layer->pendingNodes[static_cast<size_t>(i)]->slotRect, layer->slotRect(i));
    }
    // 20 stored plus 4 cells times 10 is 60.
    EXPECT_EQ(layer->score, 20 + 40);
}

}  // namespace
}  // namespace hextest
