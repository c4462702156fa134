// The recorder and the record player on the rotate screen, with the moves a
// bot does not make: a bottle tap, a quarter turn, a hint and an armed drop
// of the turned piece, played by keys, come out of the recorder as game
// actions, and the player plays them on a new screen with the same seed to
// the same board, tray and hint count.
#include <gtest/gtest.h>

#include "core/GameEvents.h"
#include "core/GameRecorder.h"
#include "core/GameSeed.h"
#include "core/HintTally.h"
#include "engine/input/KeyboardDispatcher.h"
#include "modes/KeyTurnDriver.h"
#include "modes/MosaroRotateLayer.h"
#include "modes/RecordPlayer.h"
#include "square/MosaroPendingNode.h"
#include "tests/modes/RotateBombFixture.h"

namespace combotest {
namespace {

using Kind = gamerecord::Move::Kind;

class RecordedMovesTest : public rotatebombtest::SquareModeTest {
protected:
    void SetUp() override {
        SquareModeTest::SetUp();
        MosaroGameManager::eCurGameMode = 1;
        addArmatures({"pingzitex", "pingzitexqipan", "nengliangp", "xinshou_shou1", "wenzi_4ge", "lianyi"});
    }
    void TearDown() override {
        RecordPlayer::instance().stop();
        SquareModeTest::TearDown();
    }
    void key(int code) {
        vm::Director::getInstance()->getKeyboardDispatcher().keyPressed(code);
        step();
        vm::Director::getInstance()->getKeyboardDispatcher().keyReleased(code);
        step();
    }
    // A fresh rotate game of `seed` with one bottle charge given to it.
    MosaroRotateLayer* openFresh(uint64_t seed) {
        MosaroGameManager::clearRecordsInMemory();
        gameseed::setNext(seed);
        auto* layer = open<MosaroRotateLayer>();
        layer->bottleCount = 1;
        stepUntil([&] { return layer->bTouchEnabled; }, 120);
        return layer;
    }
    static std::vector<int> boardOf(MosaroRotateLayer* layer) {
        std::vector<int> cells;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) cells.push_back(layer->cellAt(r, c)->isFilled ? layer->cellAt(r, c)->colorIndex : -1);
        return cells;
    }
    // The moves of the game on screen so far, as the recorder holds them:
    // read back through a finished record's listener.
    gamerecord::GameRecord finish(MosaroRotateLayer* layer) {
        gamerecord::GameRecord got;
        const int id = gamerecord::addFinishedListener([&](const gamerecord::GameRecord& r) { got = r; });
        gameevents::GameOverEvent e;
        e.mode = 1;
        e.score = layer->score;
        gameevents::gameOver(e);
        gamerecord::removeFinishedListener(id);
        return got;
    }
};

TEST_F(RecordedMovesTest, BottleTurnHintAndAnArmedDropAreRecordedAndPlayBack) {
    constexpr uint64_t kSeed = 0xBADC0FFEEULL;
    MosaroRotateLayer* played = openFresh(kSeed);
    key(vm::keycode::letter('H'));  // a hint
    key(vm::keycode::letter('B'));  // the bottle arms rotation
    ASSERT_TRUE(played->bRotateArmed);
    key(vm::keycode::digit(1));
    key(vm::keycode::letter('R'));  // a quarter turn of the first piece
    key(vm::keycode::digit(1));     // chosen again, and dropped where the cursor is, after the hold
    key(vm::keycode::kReturn);
    step(framesFor(MosaroRotateLayer::kHoldSeconds + 1.0f));
    const std::vector<int> board = boardOf(played);
    const int hints = hinttally::count();
    std::vector<STrayPair> tray;
    for (MosaroPendingNode* p : played->pendingNodes) tray.push_back({p->getTile()->group, p->getTile()->index});

    const gamerecord::GameRecord record = finish(played);
    ASSERT_EQ(record.seed, kSeed);
    std::vector<Kind> kinds;
    for (const gamerecord::Move& m : record.moves) kinds.push_back(m.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Hint, Kind::Bottle, Kind::Turn, Kind::Drop}));
    ASSERT_EQ(record.moves.size(), 4u);
    EXPECT_EQ(record.moves[2].slot, 0);
    EXPECT_EQ(record.moves[3].turns, 1);
    EXPECT_EQ(record.result.hints, 1u);
    EXPECT_NE(board, std::vector<int>(100, -1));

    // Played on a new screen with the same seed.
    RecordPlayer::instance().start(record);
    MosaroRotateLayer* replayed = openFresh(kSeed);
    EXPECT_TRUE(stepUntil([] { return RecordPlayer::instance().movesDone(); }, 60 * 20));
    EXPECT_EQ(RecordPlayer::instance().stalled(), "");
    step(framesFor(1.0f));
    EXPECT_EQ(boardOf(replayed), board);
    EXPECT_EQ(hinttally::count(), hints);
    std::vector<STrayPair> trayAgain;
    for (MosaroPendingNode* p : replayed->pendingNodes) trayAgain.push_back({p->getTile()->group, p->getTile()->index});
    EXPECT_EQ(trayAgain, tray);
}

}  // namespace
}  // namespace combotest
