// Sixty games' saves on a nearly full disk: every best a game reaches is
// the best stored, from 64 KiB free upwards. Runs on a small tmpfs and
// skips where none can be mounted.
#include <gtest/gtest.h>

#include "RecordFixtures.h"
#include "tests/engine/store/SmallDisk.h"

namespace records_test {
namespace {

using M = MosaroGameManager;

class RecordsOnASmallDisk : public ::testing::TestWithParam<std::size_t> {
protected:
    void TearDown() override {
        vm::KeyValueStore::instance().close();
        M::clearRecordsInMemory();
    }
};

// A bomb game as the saves see it: pauses that write its board, then the
// decision that clears it and raises the best in one save.
void playGame(int game) {
    for (int pause = 0; pause < 4; ++pause) {
        SBombMatrixData& board = M::playerBombMatrixData;
        for (int i = 0; i < kBoardCells; ++i)
            board.cells[i] = (i * 7 + game + pause) % 3 == 0 ? SBombCell{(i + game) % 12, 0, 0} : SBombCell{};
        board.score = game * 100 + pause;
        board.movesSinceBomb = pause;
        M::saveData();
    }
    M::SaveBatch batch;
    M::resetBombMatrixData();
    M::playerData.bombMaxScore = game * 100 + 50;  // as the best-score setter raises it
    M::saveData();
}

TEST_P(RecordsOnASmallDisk, EveryBestReachedIsTheBestStored) {
    const std::size_t freeBytes = GetParam();
    vm::storetest::SmallDisk disk(freeBytes);
    if (!disk.ok()) GTEST_SKIP() << disk.why();
    vm::KeyValueStore& store = vm::KeyValueStore::instance();
    M::clearRecordsInMemory();
    store.open(disk.path());
    M::loadData();
    int reachedAfter = 0;
    for (int game = 1; game <= 60; ++game) {
        playGame(game);
        if (store.reachedStorage("data")) ++reachedAfter;
    }
    const int reached = M::playerData.bombMaxScore;
    store.close();
    M::clearRecordsInMemory();
    store.open(disk.path());
    M::loadData();
    EXPECT_EQ(M::playerData.bombMaxScore, reached) << "best stored against best reached, " << freeBytes / 1024
                                                   << " KiB free";
    EXPECT_EQ(reachedAfter, 60) << "games whose best reached the disk at once";
}

INSTANTIATE_TEST_SUITE_P(Free, RecordsOnASmallDisk, ::testing::Values(64u * 1024, 256u * 1024, 1024u * 1024),
                         [](const auto& info) { return std::to_string(info.param / 1024) + "KiB"; });

}  // namespace
}  // namespace records_test
