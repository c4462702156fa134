// The commit listener: told once per commit that reached the store file
// (the browser copies the file to lasting storage then), never for a flush
// with nothing to write or a store kept in memory.
#include "tests/engine/store/StoreTestSupport.h"

namespace vm::storetest {
namespace {

class StoreCommitListener : public StoreTest {
protected:
    void TearDown() override {
        store.setCommitListener(nullptr);
        StoreTest::TearDown();
    }
    int commits = 0;
};

TEST_F(StoreCommitListener, ToldOncePerCommitToTheFile) {
    ASSERT_TRUE(store.open(tmp / "store"));
    store.setCommitListener([this] { ++commits; });
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(commits, 0) << "nothing staged, nothing written";
    store.setInt("score", 1);
    store.setString("name", "a");
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(commits, 1) << "one commit for every change staged before it";
    store.setInt("score", 2);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(commits, 2);
    // Closing flushes what is staged: that commit is told too.
    store.setInt("score", 3);
    store.close();
    EXPECT_EQ(commits, 3);
}

TEST_F(StoreCommitListener, NotToldWhenTheStoreLivesInMemory) {
    // A file where the folder should be: the store falls back to memory.
    { std::ofstream(tmp / "blocked") << "x"; }
    EXPECT_FALSE(store.open(tmp / "blocked"));
    store.setCommitListener([this] { ++commits; });
    store.setInt("score", 1);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(commits, 0);
}

TEST_F(StoreCommitListener, AnEmptyListenerRemovesIt) {
    ASSERT_TRUE(store.open(tmp / "store"));
    store.setCommitListener([this] { ++commits; });
    store.setCommitListener(nullptr);
    store.setInt("score", 1);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(commits, 0);
}

}  // namespace
}  // namespace vm::storetest
