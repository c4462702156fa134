// PendingTileManager: the shape table, lookups and the score-weighted draw.
#include "square/shapes/PendingTileManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "square/rules/SquareShape.h"

namespace {

// Same reading rules as the pictures of the other tests: '/' starts a row, '#' and '.' take one
// column each, and spaces are skipped. The caller must keep to five rows of five marks, since the
// indices are not checked.
MosaroPendingTile fromPicture(const std::string& picture) {
    MosaroPendingTile t;
    int r = 0, c = 0;
    for (char ch : picture) {
        if (ch == '/') {
            ++r;
            c = 0;
        } else if (ch == '#' || ch == '.') {
            t.matrix[r][c++] = ch == '#' ? 1 : 0;
        }
    }
    return t;
}

// GoogleTest builds a new fixture object for each test, so every test has its own freshly filled
// table. The random generator is different: its state belongs to the whole process, so a test that
// depends on the draws calls srand48 itself.
class PendingTileManagerTest : public testing::Test {
protected:
    void SetUp() override { manager.init(); }
    PendingTileManager manager;
};

// One expected shape: its place in the table, its number of blocks and its picture. The block
// count is written out separately so that blockCount is checked against a number that does not
// come from the matrix.
struct TableEntry {
    int group, index, blocks;
    const char* picture;
};

// The table as drawn, row by row.
const TableEntry kTable[] = {
    {0, 0, 1, "..... / ..... / ..#.. / ..... / ....."}, {1, 0, 2, "..... / ..... / .##.. / ..... / ....."},
    {1, 1, 2, "..... / ..#.. / ..#.. / ..... / ....."}, {2, 0, 3, "..... / ..... / .###. / ..... / ....."},
    {2, 1, 3, "..... / ..#.. / ..#.. / ..#.. / ....."}, {3, 0, 4, "..#.. / ..#.. / ..#.. / ..#.. / ....."},
    {3, 1, 4, "..... / ..... / .#### / ..... / ....."}, {4, 0, 5, "..... / ..... / ##### / ..... / ....."},
    {4, 1, 5, "..#.. / ..#.. / ..#.. / ..#.. / ..#.."}, {5, 0, 3, "..... / ..... / ..##. / ..#.. / ....."},
    {5, 1, 3, "..... / ..... / .##.. / ..#.. / ....."}, {6, 0, 4, "..... / ..##. / ..##. / ..... / ....."},
    {7, 0, 5, "..#.. / ..#.. / ..### / ..... / ....."}, {7, 1, 5, "..... / ..... / ###.. / ..#.. / ..#.."},
    {7, 2, 5, "..#.. / ..#.. / ###.. / ..... / ....."}, {7, 3, 5, "..... / ..... / ..### / ..#.. / ..#.."},
    {8, 0, 9, "..... / .###. / .###. / .###. / ....."}, {9, 0, 4, "..... / ..#.. / ..##. / ..#.. / ....."},
    {10, 0, 5, "..... / ..##. / ..#.. / ..##. / ....."}, {11, 0, 5, "..... / ..#.. / .###. / ..#.. / ....."},
};

TEST_F(PendingTileManagerTest, TableMatchesThePictures) {
    // The sizes add up to 20, the number of rows in kTable, so together the two checks leave no
    // room for an extra shape or a missing one. A shape added to the table needs a change in both
    // places.
    const std::array<int, 12> sizes = {1, 2, 2, 2, 2, 2, 1, 4, 1, 1, 1, 1};
    ASSERT_EQ(manager.groupCount(), 12);
    for (int g = 0; g < 12; ++g) EXPECT_EQ(manager.groupSize(g), sizes[static_cast<size_t>(g)]) << "group " << g;
    for (const TableEntry& e : kTable) {
        const MosaroPendingTile* t = manager.getTiles(e.group, e.index);
        // An assertion rather than an expectation, because the next lines dereference the pointer.
        ASSERT_NE(t, nullptr) << e.group << "," << e.index;
        EXPECT_TRUE(t->sameMatrix(fromPicture(e.picture))) << e.group << "," << e.index;
        EXPECT_EQ(t->blockCount(), e.blocks);
    }
}

// Drawn tiles are recognised by their group and index alone, so the pair stored in an entry must
// lead back to that same entry. The last check compares addresses, which also rules out lookups
// that hand out copies.
TEST_F(PendingTileManagerTest, EveryEntryNamesItsOwnPlace) {
    for (int g = 0; g < manager.groupCount(); ++g) {
        for (int i = 0; i < manager.groupSize(g); ++i) {
            const MosaroPendingTile* t = manager.getTiles(g, i);
            EXPECT_EQ(t->group, g);
            EXPECT_EQ(t->index, i);
            EXPECT_EQ(manager.getTiles(t->group, t->index), t);
        }
    }
}

struct Lookup {
    int group, index;
    bool found;
};

void PrintTo(const Lookup& c, std::ostream* os) { *os << "(" << c.group << ", " << c.index << ")"; }

// Takes the filled table from the fixture and adds only the parameter, so each Lookup runs against
// a newly initialised manager.
class GetTilesTest : public PendingTileManagerTest, public testing::WithParamInterface<Lookup> {};

TEST_P(GetTilesTest, AnswersNullOutsideTheTable) {
    EXPECT_EQ(manager.getTiles(GetParam().group, GetParam().index) != nullptr, GetParam().found);
}

// The pairs sit on the edges of the table: the last index of the largest group, the last group,
// one index past a group of one, one group past the end, and a negative value in either position.
INSTANTIATE_TEST_SUITE_P(Pairs, GetTilesTest,
                         testing::Values(Lookup{7, 3, true}, Lookup{11, 0, true}, Lookup{8, 1, false},
                                         Lookup{12, 0, false}, Lookup{-1, 0, false}, Lookup{0, -1, false},
                                         Lookup{0, 1, false}));

TEST_F(PendingTileManagerTest, SevenThreeIsTheCornerWithArmsRightAndDown) {
    EXPECT_TRUE(manager.getTiles(7, 3)->sameMatrix(fromPicture("..... / ..... / ..### / ..#.. / ..#..")));
}

// Pointers from getTiles may be held across a repeated init, so the second call must neither
// rebuild nor append. An append would show as a size of 8 for group 7, and a rebuild could move
// the entry.
TEST_F(PendingTileManagerTest, SecondInitKeepsTheTableAndItsAddresses) {
    const MosaroPendingTile* before = manager.getTiles(7, 2);
    manager.init();
    EXPECT_EQ(manager.getTiles(7, 2), before);
    EXPECT_EQ(manager.groupSize(7), 4);
}

// Uses a plain TEST with its own manager because the fixture would already have called init. With
// no table, both kinds of draw and the lookup must answer null, whatever the score.
TEST(PendingTileManagerEmpty, DrawsNothingBeforeInit) {
    PendingTileManager manager;
    srand48(1);
    EXPECT_EQ(manager.randTilesForScore(0), nullptr);
    EXPECT_EQ(manager.randTilesCopyForScore(50000), nullptr);
    EXPECT_EQ(manager.getTiles(0, 0), nullptr);
}

// Expected picks for seed 20240611, worked out with an independent model of
// the 48-bit generator (X' = 0x5DEECE66D X + 11 mod 2^48, value X' >> 17).
struct SeededCase {
    int score;
    std::vector<std::pair<int, int>> picks;
};

void PrintTo(const SeededCase& c, std::ostream* os) { *os << "score " << c.score; }

class SeededDraws : public PendingTileManagerTest, public testing::WithParamInterface<SeededCase> {};

// The seed is set once, before the loop, so each pick continues from the state the previous one
// left. A change in how many numbers a draw takes, or in their order, therefore shifts the picks
// that follow, even if the odds stay the same.
TEST_P(SeededDraws, FollowTheGeneratorInOrder) {
    srand48(20240611);
    for (const auto& [g, i] : GetParam().picks) {
        const MosaroPendingTile* t = manager.randTilesForScore(GetParam().score);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->group, g);
        EXPECT_EQ(t->index, i);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scores, SeededDraws,
    testing::Values(SeededCase{0, {{8, 0}, {3, 0}, {1, 0}, {0, 0}, {5, 1}, {0, 0}, {8, 0}, {2, 1}}},
                    SeededCase{25000, {{8, 0}, {2, 0}, {7, 2}, {0, 0}, {5, 1}, {0, 0}, {8, 0}, {9, 0}}},
                    SeededCase{100000, {{8, 0}, {0, 0}, {4, 0}, {5, 1}, {5, 1}, {0, 0}, {2, 1}, {5, 1}}}));

// Measures consumption by comparing the next number: after one draw, lrand48 must return the
// fourth number of the sequence for that seed. The scores cover the case where the group count is
// fixed at nine and cases where it can vary, so the cost of a draw must not depend on the score.
TEST_F(PendingTileManagerTest, EachDrawUsesExactlyThreeNumbers) {
    for (int score : {0, 15000, 100000}) {
        srand48(7);
        manager.randTilesForScore(score);
        const long afterDraw = lrand48();
        srand48(7);
        for (int k = 0; k < 3; ++k) lrand48();
        EXPECT_EQ(afterDraw, lrand48()) << "score " << score;
    }
}

// At score 0 the fraction is 0 for every r, which is below the first threshold of 10000, so groups
// 9 to 11 stay out of reach. The seed makes the 5000 draws repeatable.
TEST_F(PendingTileManagerTest, ScoreZeroDrawsOnlyTheFirstNineGroups) {
    srand48(99);
    for (int k = 0; k < 5000; ++k) EXPECT_LT(manager.randTilesForScore(0)->group, 9);
}

// Inputs r and score, the fraction expected from them, and the group count expected for that
// fraction.
struct FractionCase {
    int r, score, fraction, groups;
};

void PrintTo(const FractionCase& c, std::ostream* os) { *os << "r " << c.r << " score " << c.score; }

class ScoreFraction : public testing::TestWithParam<FractionCase> {};

// The fraction is score times r thousandths, cut down to a whole number: r 999 at score 10010 is
// 9999.99 and gives 9999. Because of the cut, a single-precision product just under a whole number
// loses one, so r 19 at score 50000 gives 949 although the exact value is 950. The group count is
// 9 below 10000, 10 below 20000, 11 below 40000 and 12 from there on.
TEST_P(ScoreFraction, SinglePrecisionAndThresholds) {
    const FractionCase& c = GetParam();
    EXPECT_EQ(PendingTileManager::scoreFraction(c.r, c.score), c.fraction);
    // Fed with the expected fraction instead of the computed one, so a fault in the first function
    // does not hide or cause a failure in the second.
    EXPECT_EQ(PendingTileManager::availableGroups(c.fraction), c.groups);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreFraction,
    testing::Values(
        // score 100 000: the number of groups by r
        FractionCase{0, 100000, 0, 9}, FractionCase{99, 100000, 9900, 9}, FractionCase{100, 100000, 10000, 10},
        FractionCase{199, 100000, 19900, 10}, FractionCase{200, 100000, 20000, 11},
        FractionCase{399, 100000, 39900, 11}, FractionCase{400, 100000, 40000, 12},
        FractionCase{999, 100000, 99900, 12},
        // single precision: double arithmetic would give 950 and 3549
        FractionCase{999, 10010, 9999, 9}, FractionCase{19, 50000, 949, 9}, FractionCase{71, 50000, 3550, 9},
        // exact boundaries of the group count
        FractionCase{500, 19998, 9999, 9}, FractionCase{500, 20000, 10000, 10}, FractionCase{500, 39998, 19999, 10},
        FractionCase{500, 79998, 39999, 11}, FractionCase{500, 80000, 40000, 12}));

// The draw picks a group first and then a shape inside it, so a shape's chance depends on how many
// share its group. Group 0's only shape comes up about once in 9 draws, each of group 7's four
// about once in 36.
TEST_F(PendingTileManagerTest, GroupsAreEquallyLikelyWhateverTheirSize) {
    // 90 000 draws at score 0: 10 000 expected per group, standard deviation
    // about 94; a 5 % tolerance is over five deviations.
    srand48(424242);
    std::array<int, 12> perGroup{};
    std::array<int, 4> cornerIndex{};
    constexpr int kDraws = 90000;
    for (int k = 0; k < kDraws; ++k) {
        const MosaroPendingTile* t = manager.randTilesForScore(0);
        ++perGroup[static_cast<size_t>(t->group)];
        if (t->group == 7) ++cornerIndex[static_cast<size_t>(t->index)];
    }
    // Integer arithmetic throughout: 90000 / 9 is 10000 and a twentieth of that is 500, so counts
    // from 9500 to 10500 pass.
    for (int g = 0; g < 9; ++g) EXPECT_NEAR(perGroup[static_cast<size_t>(g)], kDraws / 9, kDraws / 9 / 20) << g;
    for (int g = 9; g < 12; ++g) EXPECT_EQ(perGroup[static_cast<size_t>(g)], 0);
    // group 7's four shapes share its ninth: 2 500 each, 10 % tolerance
    for (int count : cornerIndex) EXPECT_NEAR(count, perGroup[7] / 4, perGroup[7] / 40);
}

TEST_F(PendingTileManagerTest, CopyIsPrivateAndRotatesBackAfterFourTurns) {
    srand48(3);
    auto copy = manager.randTilesCopyForScore(60000);
    ASSERT_NE(copy, nullptr);
    const MosaroPendingTile* entry = manager.getTiles(copy->group, copy->index);
    ASSERT_NE(entry, nullptr);
    // The copy must be a separate object, otherwise turning it would turn the table's shape for
    // every later draw.
    ASSERT_NE(entry, copy.get());
    EXPECT_TRUE(copy->sameMatrix(*entry));
    // Held by value, since a pointer to the entry would only compare the entry with itself. It is
    // checked after each turn because four turns bring a matrix back, so a single check at the end
    // could miss a changed entry.
    const MosaroPendingTile original = *entry;
    for (int turn = 0; turn < 4; ++turn) {
        copy->rotate_90_degree();
        EXPECT_TRUE(entry->sameMatrix(original));
    }
    EXPECT_TRUE(copy->sameMatrix(*entry));
}

// The rules' view of every table shape: the anchor is the rightmost block of
// the top block row, and the block offsets rebuild the matrix.
TEST_F(PendingTileManagerTest, RulesShapesMirrorTheTable) {
    using velmora::square::SquareShape;
    for (int g = 0; g < manager.groupCount(); ++g) {
        for (int i = 0; i < manager.groupSize(g); ++i) {
            const MosaroPendingTile* t = manager.getTiles(g, i);
            const SquareShape s = SquareShape::fromMatrix(t->matrix);
            EXPECT_EQ(s.cellCount(), t->blockCount());
            int topRow = 0;
            // The row sum is 0 only for a row without blocks, so the loop stops at the first row
            // holding one.
            while (topRow < 5 && t->matrix[topRow][0] + t->matrix[topRow][1] + t->matrix[topRow][2] +
                                         t->matrix[topRow][3] + t->matrix[topRow][4] ==
                                     0)
                ++topRow;
            // The scan runs leftwards from the last column and ends because topRow holds at least
            // one block. For group 5, index 0, the top row is 2 with blocks in columns 2 and 3, so
            // the anchor is (2, 3).
            int rightmost = 4;
            while (t->matrix[topRow][rightmost] == 0) --rightmost;
            EXPECT_EQ(s.anchorRow(), topRow) << g << "," << i;
            EXPECT_EQ(s.anchorCol(), rightmost) << g << "," << i;
            MosaroPendingTile rebuilt;
            // Offsets are relative to the anchor and may be negative in the column. With the
            // anchor at (2, 3), the offset (1, -1) restores the block at (3, 2).
            for (const auto& o : s) rebuilt.matrix[s.anchorRow() + o.dr][s.anchorCol() + o.dc] = 1;
            EXPECT_TRUE(rebuilt.sameMatrix(*t)) << g << "," << i;
        }
    }
}

}  // namespace
