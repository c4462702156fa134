// Tray pieces fit their slots: a five-long piece is drawn smaller where the
// mode's tray scale would let it cross its slot (the bomb tray's 0.55), and
// keeps the mode's scale where it fits (classic's 0.45); two five-long rows
// side by side never overlap. Checked on the blocks' drawn bounds.
#include <algorithm>
#include <string>

#include "tests/modes/RotateBombFixture.h"

namespace rotatebombtest {
namespace {

using combotest::kSingle;

constexpr Shape kBar5Row{4, 0};
constexpr Shape kBar5Column{4, 1};

vm::Rect blockBounds(const MosaroPendingNode* piece) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const vm::Node* block : piece->getChildren()) {
        if (block->getLocalZOrder() != SquareGameLayer::kPieceCellZ) continue;
        const vm::Size s = block->getContentSize();
        for (vm::Vec2 corner : {vm::Vec2(0, 0), vm::Vec2(s.width, s.height)}) {
            const vm::Vec2 w = block->convertToWorldSpace(corner);
            minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
            minY = std::min(minY, w.y), maxY = std::max(maxY, w.y);
        }
    }
    return vm::Rect(minX, minY, maxX - minX, maxY - minY);
}

class TrayFitTest : public SquareModeTest {};

TEST_F(TrayFitTest, FiveLongPiecesStayInsideTheirSlots) {
    struct Case {
        const char* mode;
        float modeScale;
        bool shrunk;  // a five-long piece is drawn smaller than the mode's scale
    };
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
        step(30);
        vm::Rect previous;
        for (int slot = 0; slot < SquareGameLayer::kTrayPieces; ++slot) {
            const MosaroPendingNode* piece = layer->trayPiece(slot);
            ASSERT_NE(piece, nullptr) << slot;
            const vm::Rect drawn = blockBounds(piece);
            const vm::Rect room = layer->traySlotRect(slot);
            EXPECT_GE(drawn.minX(), room.minX() - 0.5f) << slot;
            EXPECT_LE(drawn.maxX(), room.maxX() + 0.5f) << slot;
            EXPECT_GE(drawn.minY(), room.minY() - 0.5f) << slot;
            EXPECT_LE(drawn.maxY(), room.maxY() + 0.5f) << slot;
            if (slot > 0) {
                EXPECT_LE(previous.maxX(), drawn.minX()) << "slots " << slot - 1 << " and " << slot;
            }
            previous = drawn;
            if (c.shrunk) {
                EXPECT_LT(piece->getScaleX(), c.modeScale) << slot;
            } else {
                EXPECT_FLOAT_EQ(piece->getScaleX(), c.modeScale) << slot;
            }
        }
        layer->removeFromParent();
        step();
    }
}

}  // namespace
}  // namespace rotatebombtest
