// MosaroPendingTile: construction, copying and quarter turns.
#include "square/shapes/MosaroPendingTile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A 5 x 5 picture, rows top to bottom separated by '/', '#' for a block.
MosaroPendingTile fromPicture(const std::string& picture) {
    // The tile's own zero matrix is the background, so fromPicture relies on what StartsAllZero
    // checks.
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

TEST(MosaroPendingTile, StartsAllZero) {
    MosaroPendingTile t;
    EXPECT_EQ(t.blockCount(), 0);
    EXPECT_EQ(t.group, 0);
    EXPECT_EQ(t.index, 0);
}

// The pair is set before init, and to values other than zero, so an init that reset group or index
// would be noticed.
TEST(MosaroPendingTile, InitCopiesMatrixAndKeepsPair) {
    MosaroPendingTile t;
    t.group = 7;
    t.index = 2;
    const MosaroPendingTile src = fromPicture("..... / ..... / .##.. / ..... / .....");
    t.init(src.matrix);
    EXPECT_TRUE(t.sameMatrix(src));
    EXPECT_EQ(t.group, 7);
    EXPECT_EQ(t.index, 2);
}

TEST(MosaroPendingTile, CloneDataCopiesEverything) {
    MosaroPendingTile src = fromPicture("..#.. / ..#.. / ..### / ..... / .....");
    src.group = 7;
    src.index = 0;
    MosaroPendingTile copy;
    copy.cloneData(src);
    EXPECT_TRUE(copy.sameMatrix(src));
    EXPECT_EQ(copy.group, 7);
    EXPECT_EQ(copy.index, 0);
}

struct RotationCase {
    const char* before;
    const char* after;
};

// GoogleTest finds this by argument-dependent lookup and shows the picture in the test's parameter
// text. Without it the struct would be printed as raw bytes.
void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.before; }

class QuarterTurn : public testing::TestWithParam<RotationCase> {};

// A clockwise quarter turn takes the block at (r, c) to (c, 4 - r). The domino's cells (2,1) and
// (2,2) go to (1,2) and (2,2): the centre stays where it is and the shape is not shifted back to
// an edge afterwards. The pair is checked as well, because a turned tile still names the table
// entry it came from.
TEST_P(QuarterTurn, TurnsClockwiseAboutTheCentre) {
    MosaroPendingTile t = fromPicture(GetParam().before);
    t.group = 5;
    t.index = 1;
    t.rotate_90_degree();
    EXPECT_TRUE(t.sameMatrix(fromPicture(GetParam().after)));
    EXPECT_EQ(t.group, 5);
    EXPECT_EQ(t.index, 1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, QuarterTurn,
                         testing::Values(
                             // horizontal domino becomes the vertical one
                             RotationCase{"..... / ..... / .##.. / ..... / .....", "..... / ..#.. / ..#.. / ..... / ....."},
                             // arms up and right become arms right and down
                             RotationCase{"..#.. / ..#.. / ..### / ..... / .....", "..... / ..... / ..### / ..#.. / ..#.."},
                             // an off-centre corner cell goes round the edge
                             RotationCase{"#.... / ..... / ..... / ..... / .....", "....# / ..... / ..... / ..... / ....."},
                             RotationCase{"..... / ..... / ..... / ..... / ....#", "..... / ..... / ..... / ..... / #...."}));

TEST(MosaroPendingTile, FourTurnsRestoreTheMatrix) {
    // The picture must have no rotational symmetry, or an earlier turn would already match. Here a
    // half turn would take the block at (0,2) to (4,2), which is empty, so only the fourth turn
    // can give the start again. The block count is compared at each turn to catch a turn that
    // overwrites cells before reading them.
    const MosaroPendingTile start = fromPicture("#.#.. / .##.. / ..### / ...#. / #...#");
    MosaroPendingTile t = start;
    for (int turn = 1; turn <= 4; ++turn) {
        t.rotate_90_degree();
        EXPECT_EQ(t.blockCount(), start.blockCount());
        EXPECT_EQ(t.sameMatrix(start), turn == 4) << "after " << turn << " turns";
    }
}

}  // namespace
