// Tray pieces fit their slots: a five-long piece is drawn smaller where the
// mode's tray scale would let it cross its slot (the bomb tray's 0.55), and
// keeps the mode's scale where it fits (classic's 0.45); two five-long rows
// side by side never overlap. Checked on the blocks' drawn bounds.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/ClippingNode.h"
#include "tests/modes/RotateBombFixture.h"

namespace rotatebombtest {
namespace {

using combotest::kSingle;

// Measures tray pieces in world coordinates and compares them with the slot rectangles the layer
// reports. One test covers resting pieces in two modes with different tray scales. The other two
// follow a refill, which starts inside a clipping node and becomes a direct child of the layer
// once it has slid in or has been picked up.
constexpr Shape kBar5Row{4, 0};
constexpr Shape kBar5Column{4, 1};

vm::Rect blockBounds(const MosaroPendingNode* piece) {
    // The limits start inverted so that the first corner replaces them all. A piece without
    // matching blocks would keep them and give a rectangle of negative size.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const vm::Node* block : piece->getChildren()) {
        // Only children on the block layer count; anything else attached to the piece would widen
        // the bounds.
        if (block->getLocalZOrder() != SquareGameLayer::kPieceCellZ) continue;
        const vm::Size s = block->getContentSize();
        for (vm::Vec2 corner : {vm::Vec2(0, 0), vm::Vec2(s.width, s.height)}) {
            // Converting to world space includes the piece's scale and position, so the result is
            // the size as drawn.
            const vm::Vec2 w = block->convertToWorldSpace(corner);
            minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
            minY = std::min(minY, w.y), maxY = std::max(maxY, w.y);
        }
    }
    return vm::Rect(minX, minY, maxX - minX, maxY - minY);
}

vm::Rect worldOf(const vm::Node* node) {
    const vm::Size s = node->getContentSize();
    const vm::Vec2 a = node->convertToWorldSpace(vm::Vec2(0, 0)), b = node->convertToWorldSpace(vm::Vec2(s.width, s.height));
    // Taking the smaller corner and the absolute size keeps the rectangle valid even if a parent's
    // transform mirrors the node.
    return vm::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

class TrayFitTest : public SquareModeTest {};

TEST_F(TrayFitTest, FiveLongPiecesStayInsideTheirSlots) {
    struct Case {
        const char* mode;
        float modeScale;
        bool shrunk;  // a five-long piece is drawn smaller than the mode's scale
    };
    // The same three pieces run through both modes. Only the bomb tray's larger scale should force
    // them to shrink.
    for (const Case c : {Case{"classic", SquareGameLayer::kTrayScale, false},
                         Case{"bomb", MosaroGameLayer_Bomb::kBombTrayScale, true}}) {
        SCOPED_TRACE(c.mode);
        const bool bomb = std::string(c.mode) == "bomb";
        MosaroGameManager::eCurGameMode = bomb ? 3 : 0;
        SquareGameLayer* layer = nullptr;
        if (bomb) {
            storeBombGame({{0, 0}}, {}, 10, 0, {kBar5Row, kBar5Row, kBar5Column});
            layer = open<MosaroGameLayer_Bomb>();
        } else {
            storeGame({{0, 0}}, 10, {kBar5Row, kBar5Row, kBar5Column});
            layer = openLayer();
        }
        ASSERT_NE(layer, nullptr);
        // Lets the tray settle before it is measured.
        step(30);
        vm::Rect previous;
        for (int slot = 0; slot < SquareGameLayer::kTrayPieces; ++slot) {
            const MosaroPendingNode* piece = layer->trayPiece(slot);
            ASSERT_NE(piece, nullptr) << slot;
            const vm::Rect drawn = blockBounds(piece);
            // The half point of tolerance in the checks below absorbs rounding in the transforms.
            const vm::Rect room = layer->traySlotRect(slot);
            EXPECT_GE(drawn.minX(), room.minX() - 0.5f) << slot;
            EXPECT_LE(drawn.maxX(), room.maxX() + 0.5f) << slot;
            EXPECT_GE(drawn.minY(), room.minY() - 0.5f) << slot;
            EXPECT_LE(drawn.maxY(), room.maxY() + 0.5f) << slot;
            if (slot > 0) {
                // Slots run from left to right, so comparing neighbours is enough to rule out
                // overlap. Slot 0 has no neighbour before it.
                EXPECT_LE(previous.maxX(), drawn.minX()) << "slots " << slot - 1 << " and " << slot;
            }
            previous = drawn;
            if (c.shrunk) {
                EXPECT_LT(piece->getScaleX(), c.modeScale) << slot;
            } else {
                EXPECT_FLOAT_EQ(piece->getScaleX(), c.modeScale) << slot;
            }
        }
        // Takes this mode's layer out of the scene before the next mode opens its own.
        layer->removeFromParent();
        step();
    }
}

TEST_F(TrayFitTest, AnIncomingPieceShowsOnlyInsideTheTrayWhileItSlidesIn) {
    MosaroGameManager::eCurGameMode = 0;
    storeGame({{0, 0}}, 10, {kSingle, kBar5Row, kBar5Column});
    MosaroComboLayer* layer = openLayer();
    ASSERT_NE(layer, nullptr);
    step(30);
    // The tray: the three slots, the bottle beside them, inside the screen.
    const vm::Rect left = layer->traySlotRect(0), right = layer->traySlotRect(2);
    // Placing the single uses up slot 0, and the refill is added at the end of the list.
    dropPiece(layer, 0, 5, 5);
    ASSERT_EQ(layer->pendingNodes.size(), 3u) << "the tray was refilled";
    MosaroPendingNode* incoming = layer->pendingNodes.back();
    // Holds a counted reference, so the piece stays valid while it changes parent from the clip to
    // the layer.
    const vm::RefPtr<MosaroPendingNode> keep(incoming);
    auto* clip = dynamic_cast<vm::ClippingNode*>(incoming->getParent());
    ASSERT_NE(clip, nullptr) << "the incoming piece slides in clipped";
    EXPECT_EQ(clip->getParent(), layer);
    const vm::Rect face = worldOf(clip->getStencil());
    EXPECT_GE(face.minX(), 0);
    EXPECT_LE(face.maxX(), layer->getContentSize().width) << "nothing shows beside the tray";
    EXPECT_LE(face.minX(), left.minX());
    // On the right the face need only pass the middle of the last slot, because it must also end
    // within the layer's width.
    EXPECT_GE(face.maxX(), right.midX());
    // Asks for 80 points above and below the slot's middle, 160 in all.
    EXPECT_LE(face.minY(), left.midY() - 80);
    EXPECT_GE(face.maxY(), left.midY() + 80) << "a five-long piece at tray size fits the face";
    // Slid in, it is an ordinary tray piece of the screen again, in its slot.
    stepSeconds(0.5f);
    EXPECT_EQ(incoming->getParent(), layer);
    // The resting place depends on the scale this piece was given, so the expected position is
    // computed with that scale.
    EXPECT_EQ(incoming->getPosition(), incoming->getCalcPos(layer->trayScaleOf(incoming)));
}

TEST_F(TrayFitTest, APieceStillSlidingInIsLiftedOutOfTheClip) {
    MosaroGameManager::eCurGameMode = 0;
    storeGame({{0, 0}}, 10, {kSingle, kSingle, kSingle});
    MosaroComboLayer* layer = openLayer();
    ASSERT_NE(layer, nullptr);
    step(30);
    dropPiece(layer, 0, 5, 5);
    MosaroPendingNode* incoming = layer->pendingNodes.back();
    ASSERT_NE(dynamic_cast<vm::ClippingNode*>(incoming->getParent()), nullptr);
    step(5);  // a quick player: the new piece is still on its way
    // The press is made at the centre of the last slot although the piece has not arrived there,
    // and it must still pick up that piece.
    touchBegan(layer->slotCentre(2));
    EXPECT_EQ(layer->selectedNode, incoming);
    // Picking it up has to change its parent at once; left in the clip, the piece would vanish as
    // soon as it was dragged out of the tray.
    EXPECT_EQ(incoming->getParent(), layer) << "dragged whole, not clipped to the tray";
    touchEnded(layer->slotCentre(2));
    stepSeconds(0.5f);
    // After the release no piece may stay in a clip, neither the one let go nor the others in the
    // tray.
    for (MosaroPendingNode* piece : layer->pendingNodes) EXPECT_EQ(piece->getParent(), layer);
}

}  // namespace
}  // namespace rotatebombtest
