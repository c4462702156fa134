// Values: every type round-trips through the file, staged changes are
// visible before a flush, and types do not bleed into each other.
#include <climits>

#include "tests/engine/store/StoreTestSupport.h"

namespace vm::storetest {
namespace {

using namespace std::string_literals;

// One set of values for all four types, written and checked by the same object. No key appears
// under two types, so no value replaces another.
struct Sample {
    std::vector<std::pair<std::string, bool>> bools{{"soundeffect", true}, {"rate", false}};
    // Includes both ends of the 32-bit range, zero and a negative number.
    std::vector<std::pair<std::string, int32_t>> ints{
        {"curGameMode", 3}, {"min", INT32_MIN}, {"max", INT32_MAX}, {"zero", 0}, {"minus one", -1}};
    // Quotes and SQL text appear in keys as well as values, so neither may be pasted into a
    // statement. The s suffix keeps the zero bytes: the last value is four characters long, where
    // a plain literal would stop after the first.
    std::vector<std::pair<std::string, std::string>> strings{
        {"empty", ""},
        {"quotes", "it's \"quoted\"'); DROP TABLE kv; --"},
        {"it's a \"key\"; --", "value"},
        {"ключ 键 🎲", "värde 値 🧩"},
        {"nul inside", "a\0b\0"s},
    };
    // Covers zero bytes at the start, middle and end, quote characters, and a value with no bytes.
    std::vector<std::pair<std::string, DataValue>> data{
        {"data", pattern(16)},
        {"bombmatrixdata", pattern(1232, 3)},
        {"zeros", DataValue(64, 0)},
        {"nul ends", DataValue{0, 'x', 0, '\'', '"', 0}},
        {"emptydata", DataValue{}},
    };

    void setAll(KeyValueStore& s) const {
        for (const auto& [k, v] : bools) s.setBool(k, v);
        for (const auto& [k, v] : ints) s.setInt(k, v);
        for (const auto& [k, v] : strings) s.setString(k, v);
        for (const auto& [k, v] : data) s.setData(k, v);
    }
    void expectAll(KeyValueStore& s) const {
        // The default is the opposite of the stored value, so a missing key cannot pass. The
        // defaults for numbers and strings below are likewise absent from the samples.
        for (const auto& [k, v] : bools) EXPECT_EQ(s.getBool(k, !v), v) << k;
        for (const auto& [k, v] : ints) EXPECT_EQ(s.getInt(k, 12345), v) << k;
        for (const auto& [k, v] : strings) EXPECT_EQ(s.getString(k, "default"), v) << k;
        for (const auto& [k, v] : data) EXPECT_EQ(s.getData(k), v) << k;
    }
};

using StoreValues = StoreTest;

TEST_F(StoreValues, EveryTypeIsVisibleStagedAndSurvivesReopen) {
    const std::string dir = tmp / "store";
    ASSERT_TRUE(store.open(dir));
    EXPECT_EQ(store.path(), dir + "/store.sqlite");
    const Sample sample;
    sample.setAll(store);
    sample.expectAll(store);  // staged, not yet written
    ASSERT_TRUE(store.flush());
    store.close();
    EXPECT_TRUE(store.path().empty());

    ASSERT_TRUE(store.open(dir));
    // After the reopen the values can come only from the file, since the staged ones went with the
    // close.
    sample.expectAll(store);
    EXPECT_TRUE(log.warnings.empty());
}

TEST_F(StoreValues, AbsentKeysGiveTheDefaults) {
    ASSERT_TRUE(store.open(tmp / "store"));
    EXPECT_TRUE(store.getBool("nothing", true));
    EXPECT_FALSE(store.getBool("nothing"));
    EXPECT_EQ(store.getInt("nothing", -7), -7);
    EXPECT_EQ(store.getString("nothing", "dflt"), "dflt");
    EXPECT_TRUE(store.getData("nothing").empty());
}

TEST_F(StoreValues, LargeDataValueRoundTrips) {
    const std::string dir = tmp / "store";
    // The pattern changes from one 256-byte block to the next and repeats only after 64 KiB, so
    // blocks swapped nearby would show up in the comparison.
    const DataValue big = pattern(2 * 1024 * 1024, 11);
    ASSERT_TRUE(store.open(dir));
    store.setData("big", big);
    ASSERT_TRUE(store.flush());
    store.close();
    ASSERT_TRUE(store.open(dir));
    EXPECT_EQ(store.getData("big"), big);
}

TEST_F(StoreValues, LaterWritesReplaceEarlierOnes) {
    const std::string dir = tmp / "store";
    ASSERT_TRUE(store.open(dir));
    store.setInt("score", 10);
    ASSERT_TRUE(store.flush());
    // Two staged writes now lie over the committed 10. The last must win both before the flush and
    // after the reopen.
    store.setInt("score", 20);
    store.setInt("score", 30);
    EXPECT_EQ(store.getInt("score"), 30);
    ASSERT_TRUE(store.flush());
    store.close();
    ASSERT_TRUE(store.open(dir));
    EXPECT_EQ(store.getInt("score"), 30);
}

// A key read as another type than it was stored gives the default, whether
// the value is still staged or already in the file.
TEST_F(StoreValues, ReadingAnotherTypeGivesTheDefault) {
    const std::string dir = tmp / "store";
    // Both passes use the same folder, so the second sets every key again with its first type.
    // That turns n from text back into a number.
    for (const bool committed : {false, true}) {
        SCOPED_TRACE(committed ? "committed" : "staged");
        ASSERT_TRUE(store.open(dir));
        store.setInt("n", 5);
        store.setBool("b", true);
        store.setString("s", "1");
        store.setData("d", DataValue{1});
        if (committed) {
            ASSERT_TRUE(store.flush());
            store.close();
            ASSERT_TRUE(store.open(dir));
        }
        EXPECT_TRUE(store.getBool("n", true));
        EXPECT_EQ(store.getString("n", "x"), "x");
        EXPECT_TRUE(store.getData("n").empty());
        // Without the type check these reads could give 1, from true or from the text "1", so a
        // default of 9 tells the two apart.
        EXPECT_EQ(store.getInt("b", 9), 9);
        EXPECT_EQ(store.getInt("s", 9), 9);
        EXPECT_EQ(store.getString("d", "x"), "x");
        // Setting another type replaces the value.
        store.setString("n", "now text");
        EXPECT_EQ(store.getInt("n", 9), 9);
        EXPECT_EQ(store.getString("n"), "now text");
        store.close();
    }
}

TEST_F(StoreValues, OpeningAnotherFolderSavesThePendingChangesFirst) {
    const std::string first = tmp / "first";
    const std::string second = tmp / "second";
    ASSERT_TRUE(store.open(first));
    store.setInt("moved", 1);
    // There is no flush or close before this, so opening the second folder has to write the
    // pending change to the first.
    ASSERT_TRUE(store.open(second));
    EXPECT_EQ(store.getInt("moved", 0), 0);  // not carried over
    ASSERT_TRUE(store.open(first));
    EXPECT_EQ(store.getInt("moved", 0), 1);
}

}  // namespace
}  // namespace vm::storetest
