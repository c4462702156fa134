// A game screen turned between portrait and landscape while it plays: it is
// laid out again for the new window (the board beside the score and tray in
// landscape, the designed column in portrait) and nothing of the game is
// lost: the board, the score, the tray, an open pause dialog with its
// dimming, a piece still sliding in, and the tutorial's step, whose guided
// slot still lifts its piece where the tray now is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameApplication.h"
#include "core/GlobalEnv.h"
#include "engine/scene/BackdropSprite.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "modes/MosaroComboLayer.h"
#include "screens/ModeCards.h"
#include "screens/MosaroPauseLayer.h"
#include "square/MosaroGameElement.h"
#include "square/MosaroPendingNode.h"
#include "tests/flow/FlowFixture.h"
#include "tests/support/ScreenItems.h"
#include "tutorial/GuideLayer.h"

namespace {

using namespace screenitems;

class LiveRefitTest : public screentest::FlowFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        vm::FileUtils::instance().setResourceRoots({testsupport::sourceDir() + "/assets/pack"});
        vm::Director::getInstance()->setFrameSize(720, 1280);
        for (const int mode : {1, 3, 4}) screens::modecards::markSeen(mode);
    }
    void turnTo(int w, int h) {
        vm::Director::getInstance()->setFrameSize(w, h);
        velmoraNativeStart()->applicationDidChangeFrameSize();
        step();
    }
    MosaroComboLayer* startClassic() {
        MosaroMainMenuLayer* menu = launchToMenu();
        if (!menu) return nullptr;
        tapButton(menu->getLayout(), "btn_classic");
        tapButton(menu->getLayout(), "btnplay");
        return dynamic_cast<MosaroComboLayer*>(screen());
    }
    // Every cell sits where the board now puts it.
    static void expectCellsInPlace(MosaroComboLayer* game) {
        for (int r = 0; r < SquareGameLayer::kBoardSize; ++r)
            for (int c = 0; c < SquareGameLayer::kBoardSize; ++c)
                if (MosaroGameElement* cell = game->board[r][c]) {
                    const vm::Vec2 at = cell->getPosition(), want = game->getPointByRowCol(r, c);
                    ASSERT_NEAR(at.x, want.x, 0.5f) << r << "," << c;
                    ASSERT_NEAR(at.y, want.y, 0.5f) << r << "," << c;
                }
    }
    static std::vector<int> colours(MosaroComboLayer* game) {
        std::vector<int> all;
        for (auto& row : game->board)
            for (MosaroGameElement* cell : row) all.push_back(cell && cell->isFilled ? cell->colorIndex : -1);
        return all;
    }
    static std::vector<const void*> tray(MosaroComboLayer* game) {
        std::vector<const void*> pieces;
        for (MosaroPendingNode* p : game->pendingNodes) pieces.push_back(p->getTile());
        return pieces;
    }
};

TEST_F(LiveRefitTest, TurningAGameWithItsPauseDialogOpenKeepsTheGameAndTheDialog) {
    vm::KeyValueStore::instance().setInt("guide", 1);
    MosaroComboLayer* game = startClassic();
    ASSERT_NE(game, nullptr);
    stepSeconds(1.5f);
    // A piece placed: its tray slot refills and the new piece slides in.
    game->score = 120;
    const std::vector<int> board = colours(game);
    const std::vector<const void*> pieces = tray(game);
    tapButton(dynamic_cast<vm::Widget*>(game->getChildByName("game.json")), "btnreplay");
    step(10);
    MosaroPauseLayer* pause = nullptr;
    for (vm::Node* child : game->getChildren())
        if (auto* p = dynamic_cast<MosaroPauseLayer*>(child)) pause = p;
    ASSERT_NE(pause, nullptr);

    turnTo(1280, 720);
    const vm::Rect bounds = vm::Director::getInstance()->getCanvasBounds();
    EXPECT_NEAR(bounds.size.width, 1600, 0.5f);
    EXPECT_NEAR(bounds.size.height, 900, 0.5f);
    EXPECT_TRUE(game->landscape);
    EXPECT_LT(game->getPointByRowCol(0, 9).x, bounds.midX()) << "the board on the left";
    EXPECT_GT(game->slotCentre(0).x, bounds.midX()) << "the tray on the right";
    expectCellsInPlace(game);
    EXPECT_EQ(colours(game), board);
    EXPECT_EQ(tray(game), pieces);
    EXPECT_EQ(game->score, 120);
    // The dialog is still open, in the middle of the new window, and the
    // dimming behind it covers the whole window.
    ASSERT_EQ(pause->getParent(), game);
    vm::Widget* panel = vm::findWidgetByName(pause, "pausebg");
    ASSERT_NE(panel, nullptr);
    EXPECT_NEAR(worldBox(panel).midX(), bounds.midX(), 1.0f);
    EXPECT_NEAR(worldBox(panel).midY(), bounds.midY(), 1.0f);
    ASSERT_NE(game->maskLayer, nullptr);
    const vm::Rect mask = worldBox(game->maskLayer);
    EXPECT_NEAR(mask.size.width, bounds.size.width, 0.5f);
    EXPECT_NEAR(mask.minX(), bounds.minX(), 0.5f);
    // Its resume button answers a tap where it now is.
    tapButton(pause->getLayout(), "btnplay");
    step(5);
    for (vm::Node* child : game->getChildren()) EXPECT_EQ(dynamic_cast<MosaroPauseLayer*>(child), nullptr);
    // Each tray piece comes to rest in its new slot.
    stepSeconds(0.5f);
    for (size_t i = 0; i < game->pendingNodes.size(); ++i) {
        MosaroPendingNode* piece = game->pendingNodes[i];
        EXPECT_TRUE(game->slotRect(static_cast<int>(i)).containsPoint(piece->getPosition() + piece->getOrginPos()))
            << "slot " << i;
    }

    turnTo(720, 1280);  // and back: the designed column again
    EXPECT_FALSE(game->landscape);
    EXPECT_NEAR(game->originX, 720 * 0.5f - 315, 0.01f);
    expectCellsInPlace(game);
    EXPECT_EQ(colours(game), board);
}

TEST_F(LiveRefitTest, TheTutorialStepFollowsTheBoardAndTray) {
    vm::KeyValueStore::instance().setInt("guide", 0);
    MosaroComboLayer* game = startClassic();
    ASSERT_NE(game, nullptr);
    stepSeconds(1.0f);
    ASSERT_TRUE(game->guideRunning());
    const std::vector<int> board = colours(game);

    turnTo(1280, 720);
    ASSERT_TRUE(game->guideRunning()) << "the step goes on";
    EXPECT_TRUE(game->landscape);
    EXPECT_EQ(colours(game), board);
    expectCellsInPlace(game);
    // The guided slot (the middle one) lifts its piece where it now is.
    const vm::Rect slot = game->traySlotRect(IGuideOwner::kMiddleSlot);
    EXPECT_GT(slot.midX(), vm::Director::getInstance()->getCanvasBounds().midX());
    touchBegan(vm::Vec2(slot.midX(), slot.midY()));
    step();
    EXPECT_EQ(game->selectedNode, game->trayPiece(IGuideOwner::kMiddleSlot));
    touchEnded(vm::Vec2(slot.midX(), slot.midY()));
    step();
}

}  // namespace

namespace {

// The star and the best score read as one pair centred under the score,
// however long the best is, in both arrangements.
TEST_F(LiveRefitTest, TheStarAndTheBestScoreStayCentredUnderTheScore) {
    vm::KeyValueStore::instance().setInt("guide", 1);
    MosaroComboLayer* game = startClassic();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->bestIcon, nullptr);
    ASSERT_NE(game->bestLabel, nullptr);
    for (const bool landscape : {false, true}) {
        if (landscape) turnTo(1280, 720);
        for (const char* best : {"0", "120", "1234567"}) {
            SCOPED_TRACE(testing::Message() << best << (landscape ? " landscape" : " portrait"));
            game->bestLabel->setString(best);
            step();
            const vm::Rect star = worldBox(game->bestIcon), number = worldBox(game->bestLabel);
            const float middle = (star.minX() + number.maxX()) * 0.5f;
            const float strip = game->scoreLabel->convertToWorldSpaceAR(vm::Vec2()).x;
            EXPECT_NEAR(middle, strip, 1.0f);
            EXPECT_LT(star.maxX(), number.minX()) << "the star before the number";
        }
    }
}

}  // namespace
