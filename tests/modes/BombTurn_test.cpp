// Bomb mode: the wider tray, the bomb every fifth accepted drop, the count
// down with its warning, the explosion with the shake, bombs cleared with
// their lines, and the clearing without a wave from the placed piece.
#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TextAtlas.h"
#include "modes/EndNotice.h"
#include "tests/modes/RotateBombFixture.h"

namespace rotatebombtest {
namespace {

using combotest::kBar4Row;
using combotest::kSingle;

class BombTurnTest : public SquareModeTest {
protected:
    void SetUp() override {
        SquareModeTest::SetUp();
        MosaroGameManager::eCurGameMode = 3;
        addArmatures({"zhadan_2", "wenzi_4ge", "lianyi"});
    }
    MosaroGameLayer_Bomb* openBomb() { return open<MosaroGameLayer_Bomb>(); }
    static MosaroGameElement* onlyBomb(const MosaroGameLayer_Bomb* layer) {
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (layer->board[r][c] && layer->board[r][c]->isBomb) return layer->board[r][c];
        return nullptr;
    }
    // A drop that completes no line, with time for its line check.
    void plainDrop(MosaroGameLayer_Bomb* layer) {
        dropWithoutLine(layer, 0);
        step(framesFor(0.15f) + 1);
    }
};

TEST_F(BombTurnTest, TheTrayIsWiderAndItsPiecesLarger) {
    storeBombGame({{0, 0}}, {}, 10, 0, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Bomb* layer = openBomb();
    const float w = 720, h = 1280;
    EXPECT_FLOAT_EQ(layer->originX, w * 0.5f - 315);
    EXPECT_FLOAT_EQ(layer->originY, h * 0.68f + 210 - 35);
    EXPECT_FLOAT_EQ(layer->slotCentre(0).x, w * 0.5f - 252);
    EXPECT_FLOAT_EQ(layer->slotCentre(1).x, w * 0.5f);
    EXPECT_FLOAT_EQ(layer->slotCentre(2).x, w * 0.5f + 252);
    EXPECT_FLOAT_EQ(layer->slotRect(2).midX(), w * 0.5f + 252);
    EXPECT_FLOAT_EQ(layer->pendingNodes[0]->getScale(), 0.55f);
    EXPECT_EQ(gEnvObj.bombLayer.get(), layer);

    touchBegan(layer->slotCentre(1));
    step();
    // Lifted, it draws over the other tray pieces; sent back, among them.
    EXPECT_GT(layer->pendingNodes[1]->getLocalZOrder(), layer->pendingNodes[0]->getLocalZOrder());
    EXPECT_GT(layer->pendingNodes[1]->getLocalZOrder(), layer->pendingNodes[2]->getLocalZOrder());
    touchMoved(vm::Vec2(layer->slotCentre(1).x, layer->dragFloorY - 1));
    step();
    EXPECT_EQ(layer->pendingNodes[1]->getLocalZOrder(), layer->pendingNodes[0]->getLocalZOrder());
    touchEnded(vm::Vec2(layer->slotCentre(1).x, layer->dragFloorY - 1));
    step();
}

TEST_F(BombTurnTest, TheFifthAcceptedDropPlacesABombThatCountsDownAndExplodesAtTheFourteenth) {
    storeBombGame({{0, 0}}, {}, 10, 0, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Bomb* layer = openBomb();
    for (int drop = 1; drop <= 4; ++drop) {
        plainDrop(layer);
        EXPECT_EQ(bombCount(layer), 0) << drop;
        EXPECT_EQ(layer->movesSinceBomb, drop);
    }
    plainDrop(layer);
    MosaroGameElement* bomb = onlyBomb(layer);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bombCount(layer), 1);
    EXPECT_EQ(bomb->bombCount, 9);
    EXPECT_TRUE(bomb->isFilled);
    ASSERT_NE(bomb->bombLabel, nullptr);
    EXPECT_EQ(bomb->bombLabel->getString(), "9");
    EXPECT_EQ(layer->movesSinceBomb, 0);

    // The shown count after each later drop; the fifth of them warns.
    const int shown[] = {8, 7, 6, 5, 4, 3, 2, 1};
    for (int expected : shown) {
        plainDrop(layer);
        ASSERT_EQ(onlyBomb(layer), bomb);
        EXPECT_EQ(bomb->bombCount, expected);
        EXPECT_EQ(bomb->bombLabel->getString(), std::to_string(expected));
        if (expected == 5) {
            EXPECT_EQ(movementOf(bomb->bombAnimation), "Animation2");
        }
        ASSERT_FALSE(layer->bGameOver) << expected;
    }
    // Every piece still fits, and the fourteenth drop ends the game.
    for (MosaroPendingNode* piece : layer->pendingNodes) ASSERT_FALSE(piece->noMatchTiles(layer));
    clearEffects();
    plainDrop(layer);
    EXPECT_TRUE(layer->bGameOver);
    EXPECT_EQ(bomb->bombCount, 0);
    EXPECT_EQ(movementOf(bomb->bombAnimation), "Animation3");
    EXPECT_FALSE(bomb->bombLabel->isVisible());

    // The explosion's frame event shakes the layer, which ends where it began.
    ASSERT_TRUE(stepUntil([&] { return layer->getPosition() != vm::Vec2(0, 0); }, 60));
    EXPECT_FALSE(MosaroGameManager::validBombMatrixData());
    EXPECT_EQ(countEffect("gameover.mp3"), 0);
    ASSERT_TRUE(stepUntil([] { return countEffect("gameover.mp3") == 1; }, 60));
    EXPECT_EQ(layer->getPosition(), vm::Vec2(0, 0));
}

TEST_F(BombTurnTest, ABombInAFullLineIsClearedWithItAndNeverCounted) {
    // Row 5 misses (5, 0); its other end holds a bomb about to go off, the last
    // cell the line clears (still filled at the bomb step 0.9 s later).
    struct Case {
        int bombCol;
    } cases[] = {{1}, {9}};
    for (const Case& c : cases) {
        storeBombGame(combotest::rowCells(5, {0, c.bombCol}), {{5, c.bombCol, 1}}, 10, 2, {kSingle, kSingle, kSingle});
        MosaroGameLayer_Bomb* layer = openBomb();
        dropOn(layer, 0, 5, 0);
        step(framesFor(0.15f) + framesFor(0.9f) + 2);
        EXPECT_FALSE(layer->bGameOver) << c.bombCol;
        EXPECT_EQ(layer->movesSinceBomb, 3);
        step(framesFor(1.0f));
        EXPECT_EQ(bombCount(layer), 0) << c.bombCol;
        EXPECT_FALSE(isFilled(layer, 5, c.bombCol));
        EXPECT_FALSE(layer->bGameOver);
        EXPECT_EQ(layer->score, 10 + 10 * (5 + 5 + 1));
    }
}

TEST_F(BombTurnTest, ABombPlacedOnTheLastCellOfAClearingLineGoesWithIt) {
    // Only row 5 holds blocks; the fifth drop completes it. At its bomb step
    // (0.9 s) only the row's last cell is still filled (cleared at 0.96 s).
    storeBombGame(combotest::rowCells(5, {0}), {}, 10, 4, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Bomb* layer = openBomb();
    dropOn(layer, 0, 5, 0);
    step(framesFor(0.15f) + framesFor(0.9f) + 1);
    ASSERT_EQ(bombCount(layer), 1);
    EXPECT_TRUE(cell(layer, 5, 9)->isBomb);
    EXPECT_EQ(layer->movesSinceBomb, 0);
    step(framesFor(0.2f));
    EXPECT_EQ(bombCount(layer), 0);
    EXPECT_FALSE(isFilled(layer, 5, 9));
    EXPECT_EQ(layer->movesSinceBomb, 0);
}

TEST_F(BombTurnTest, WithoutTheBombAnimationAnExplosionStillEndsTheGame) {
    vm::ArmatureDataManager::destroyInstance();  // no "zhadan_2": no frame event will come
    storeBombGame({{0, 0}}, {{4, 4, 1}}, 10, 1, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Bomb* layer = openBomb();
    ASSERT_EQ(cell(layer, 4, 4)->bombAnimation, nullptr);
    clearEffects();
    plainDrop(layer);
    EXPECT_TRUE(layer->bGameOver);
    EXPECT_FALSE(MosaroGameManager::validBombMatrixData());
    ASSERT_TRUE(stepUntil([] { return countEffect("gameover.mp3") == 1; }, 60));
}

// A bomb's end is told as a classic game's "No More Moves" is: a sound as
// it goes off and the words where the praise stands, before "gameover.mp3".
TEST_F(BombTurnTest, TheExplosionIsHeardAndToldBeforeTheGameOverSound) {
    vm::ArmatureDataManager::destroyInstance();
    storeBombGame({{0, 0}}, {{4, 4, 1}}, 10, 1, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Bomb* layer = openBomb();
    clearEffects();
    plainDrop(layer);
    ASSERT_TRUE(layer->bGameOver);
    ASSERT_TRUE(stepUntil([] { return countEffect("gameover.mp3") == 1; }, 60));
    EXPECT_EQ(countEffect("zhadan.mp3"), 1);
    vm::Node* notice = layer->getChildByName(squarefx::kEndNoticeName);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    auto* words = dynamic_cast<vm::Sprite*>(notice);
    ASSERT_TRUE(words && words->getTexture());
    EXPECT_NE(words->getTexture()->name().find("txt_bomb_went_off_en.png"), std::string::npos) << "the player's language";
    if (layer->praiseArmature) {
        EXPECT_EQ(notice->getPosition(), layer->praiseArmature->getPosition());
    }
}

TEST_F(BombTurnTest, RandBombOnABombRestartsItAtNine) {
    storeBombGame({}, {{4, 4, 3}}, 10, 0, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Bomb* layer = openBomb();
    ASSERT_EQ(onlyBomb(layer)->bombCount, 3);
    layer->randBomb();
    EXPECT_EQ(bombCount(layer), 1);
    EXPECT_EQ(onlyBomb(layer)->bombCount, 9);
    EXPECT_EQ(layer->movesSinceBomb, 0);
}

TEST_F(BombTurnTest, WithNothingFilledTheBombWaitsForTheNextDrop) {
    storeBombGame({}, {}, 10, 4, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Bomb* layer = openBomb();
    layer->randBomb();
    EXPECT_EQ(bombCount(layer), 0);
    EXPECT_EQ(layer->movesSinceBomb, 4);
    plainDrop(layer);
    EXPECT_EQ(bombCount(layer), 1);
    EXPECT_EQ(layer->movesSinceBomb, 0);
}

TEST_F(BombTurnTest, RefusedDropsAndTouchesOnEmptySpaceNeverCountBombsDown) {
    storeBombGame({{3, 3}}, {{0, 0, 7}}, 10, 2, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Bomb* layer = openBomb();
    drag(layer->slotCentre(0), dropPointOn(layer, 0, 3, 3));  // onto a filled cell
    for (int i = 0; i < 12; ++i) tap(vm::Vec2(600, 1150));
    step(framesFor(1.5f));
    EXPECT_EQ(onlyBomb(layer)->bombCount, 7);
    EXPECT_EQ(layer->movesSinceBomb, 2);
    EXPECT_EQ(layer->pendingNodes.size(), 3u);
}

TEST_F(BombTurnTest, LinesClearInLineOrderWithTheBombCounterAndScoreByThree) {
    storeBombGame(combotest::rowCells(5, {4}), {}, 10, 0, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Bomb* layer = openBomb();
    clearEffects();
    MosaroGameLayer_Bomb::bombCrushSoundCounter = 1;
    dropOn(layer, 0, 5, 4);
    EXPECT_FALSE(layer->board[5][4]->isJustPlaced);
    step(framesFor(0.15f) - 1);
    // The line check clears at once: every cell is scheduled in that frame.
    ASSERT_TRUE(layer->board[5][0]->isCrushing);
    EXPECT_EQ(MosaroGameLayer_Bomb::bombCrushSoundCounter, 2);
    EXPECT_EQ(countEffect("fangkuaibaozhaerhang.mp3"), 1);
    // Left to right, 0.1 s apart, from 0.06 s.
    const int frame0 = framesFor(0.06f);
    step(frame0);
    EXPECT_FALSE(isFilled(layer, 5, 0));
    EXPECT_TRUE(isFilled(layer, 5, 1));
    step(framesFor(0.1f));
    EXPECT_FALSE(isFilled(layer, 5, 1));
    EXPECT_TRUE(isFilled(layer, 5, 9));
    // The label climbs by 3 a frame.
    const int before = layer->shownScore;
    step();
    EXPECT_EQ(layer->shownScore, std::min(before + 3, layer->score));
}

}  // namespace
}  // namespace rotatebombtest
