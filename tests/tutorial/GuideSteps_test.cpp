// The tutorial's steps and the guide manager: which step comes next, the
// "guide" key, and the two scripted positions: the guided piece fills the
// targets exactly and that completes the lines the step is about.
#include <algorithm>
#include <set>

#include "tests/tutorial/GuideFixture.h"

namespace guidetest {
namespace {

using Cells = std::set<std::pair<int, int>>;

// Cells of a set moved so that the smallest row and column are 0.
Cells normalised(const Cells& cells) {
    // 99 lies above every row and column of the 10 by 10 board, so the first cell replaces it. The
    // set {(5,3), (6,3)} gives r0 = 5 and c0 = 3 and comes out as {(0,0), (1,0)}; an empty set
    // stays empty.
    int r0 = 99, c0 = 99;
    for (auto [r, c] : cells) {
        r0 = std::min(r0, r);
        c0 = std::min(c0, c);
    }
    Cells out;
    for (auto [r, c] : cells) out.insert({r - r0, c - c0});
    return out;
}

class GuideStepsTest : public GuideTest {};

TEST_F(GuideStepsTest, NextStepIsTheFirstNotDoneAndTheFirstWhenAllAreDone) {
    MosaroGuideManager* manager = MosaroGuideManager::getInstance();
    EXPECT_EQ(manager, MosaroGuideManager::getInstance());
    ASSERT_EQ(manager->steps().size(), 2u);
    // Addresses, not copies: getNextGuide() is compared with them by identity, so steps() has to
    // hand out the manager's own storage.
    const SGuideStep* first = &manager->steps()[0];
    const SGuideStep* second = &manager->steps()[1];
    struct Case {
        bool firstDone, secondDone;
        const SGuideStep* next;
        bool pending;
    } cases[] = {
        {false, false, first, true},
        {true, false, second, true},
        {false, true, first, true},
        {true, true, first, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstDone << c.secondDone);
        // The reset must come first. With both steps cleared, getNextGuide() on the next line is
        // the first step, so that line sets the first step's flag; left over from the row {true,
        // false}, it would reach the second step instead.
        manager->resetGuide();
        manager->getNextGuide()->done = c.firstDone;
        // The second step is written directly, because getNextGuide() does not return it while the
        // first is still open. steps() gives read-only access, hence the cast.
        const_cast<SGuideStep*>(second)->done = c.secondDone;
        EXPECT_EQ(manager->getNextGuide(), c.next);
        // The rows with nothing done and with everything done both answer `first`, so only
        // haveGuide() tells them apart.
        EXPECT_EQ(manager->haveGuide(), c.pending);
    }
    // The last row left both steps done, so this reset has two flags to clear.
    manager->resetGuide();
    EXPECT_FALSE(first->done);
    EXPECT_FALSE(second->done);
    EXPECT_EQ(manager->getNextGuide(), first);
}

TEST_F(GuideStepsTest, GuideKeyIsPendingOnAFreshStoreAndOverOnceSetToOne) {
    EXPECT_TRUE(MosaroGuideManager::isGuidePending());
    MosaroGuideManager::setGuidePending(false);
    // The stored number is the opposite of the pending flag: 1 means over, 0 means still pending.
    // The default of -1 can't be mistaken for either, so a key that was never written fails the
    // check.
    EXPECT_EQ(vm::KeyValueStore::instance().getInt("guide", -1), 1);
    EXPECT_FALSE(MosaroGuideManager::isGuidePending());
    MosaroGuideManager::setGuidePending(true);
    EXPECT_EQ(vm::KeyValueStore::instance().getInt("guide", -1), 0);
    EXPECT_TRUE(MosaroGuideManager::isGuidePending());
}

TEST_F(GuideStepsTest, HandCornersLieHalfACellFromTheCentre) {
    // The low bit of the corner picks the sign of x and the next bit the sign of y: 2 is binary
    // 10, so x is -35 and y is -35. Numbers outside 0 to 3, negative ones included, give no
    // offset.
    struct Case {
        int corner;
        vm::Vec2 offset;
    } cases[] = {{0, {-35, 35}}, {1, {35, 35}}, {2, {-35, -35}}, {3, {35, -35}},
                 {-1, {0, 0}}, {4, {0, 0}}, {99, {0, 0}}};
    for (const Case& c : cases) EXPECT_EQ(guideCornerOffset(c.corner), c.offset) << c.corner;
}

TEST_F(GuideStepsTest, GuidedPieceFillsTheTargetsAndCompletesTheStepsLines) {
    struct Case {
        const char* action;
        std::vector<int> rows, cols;  // the lines the filled targets complete
    } cases[] = {
        {"guideanim", {5, 6, 7, 8, 9}, {}},
        {"wenzianim", {4, 5}, {4, 5}},
    };
    const auto& steps = MosaroGuideManager::getInstance()->steps();
    // Fatal on purpose, since the loop uses the same index for both lists and would run past
    // `cases` if a step were added without a row here.
    ASSERT_EQ(steps.size(), std::size(cases));
    for (size_t i = 0; i < steps.size(); ++i) {
        const SGuideStep& step = steps[i];
        SCOPED_TRACE(step.actionName);
        EXPECT_EQ(step.actionName, cases[i].action);
        EXPECT_EQ(step.guidedSlot, SGuideStep::kMiddleSlot);
        EXPECT_FALSE(step.done);

        Cells targets;
        for (const STargetBlock& t : step.targets) {
            targets.insert({t.row, t.col});
            // The board is a flat list of ten cells a row, so row 5, column 3 is entry 53. A
            // negative entry counts as empty and 0 or more as filled, as in `filled` below.
            EXPECT_EQ(step.board[static_cast<size_t>(t.row * 10 + t.col)], -1) << t.row << "," << t.col;
        }
        // The set drops repeats, so equal sizes prove that no target is listed twice.
        EXPECT_EQ(targets.size(), step.targets.size());
        EXPECT_TRUE(step.isTarget(step.handRow, step.handCol));

        // The middle piece has exactly the targets' outline.
        const MosaroPendingTile* middle = shapeTable().getTiles(step.tray[1].group, step.tray[1].index);
        // Stops here when the shape table has no such piece, because the loops below read through
        // the pointer.
        ASSERT_NE(middle, nullptr);
        Cells blocks;
        for (int r = 0; r < MosaroPendingTile::kSize; ++r)
            for (int c = 0; c < MosaroPendingTile::kSize; ++c)
                if (middle->matrix[r][c] > 0) blocks.insert({r, c});
        // The piece is given in its own matrix and the targets in board cells, so both are moved
        // to the origin and only their outlines are compared.
        EXPECT_EQ(normalised(blocks), normalised(targets));

        // Board with the targets filled: exactly the step's lines are full.
        auto filled = [&](int r, int c) { return step.board[static_cast<size_t>(r * 10 + c)] >= 0 || targets.count({r, c}); };
        std::vector<int> fullRows, fullCols;
        // One pass tests row k and column k together by swapping the indices. As k rises, both
        // result lists come out ascending, so the expected lists above have to be ascending too.
        for (int k = 0; k < 10; ++k) {
            bool row = true, col = true;
            for (int j = 0; j < 10; ++j) {
                row = row && filled(k, j);
                col = col && filled(j, k);
            }
            if (row) fullRows.push_back(k);
            if (col) fullCols.push_back(k);
        }
        EXPECT_EQ(fullRows, cases[i].rows);
        EXPECT_EQ(fullCols, cases[i].cols);
        // Before the drop no line is full.
        for (int k = 0; k < 10; ++k) {
            bool row = true;
            for (int j = 0; j < 10; ++j) row = row && step.board[static_cast<size_t>(k * 10 + j)] >= 0;
            EXPECT_FALSE(row) << k;
        }
    }
}

TEST_F(GuideStepsTest, SideTraySlotsOfTheFirstStep) {
    const SGuideStep& first = MosaroGuideManager::getInstance()->steps()[0];
    // Left: the horizontal bar of five; right: a pair the table has no shape for (drawn at random).
    const MosaroPendingTile* left = shapeTable().getTiles(first.tray[0].group, first.tray[0].index);
    ASSERT_NE(left, nullptr);
    int blocks = 0;
    // Only row 2 of the matrix is counted, so the bar must lie in that row to reach five.
    for (int c = 0; c < MosaroPendingTile::kSize; ++c) blocks += left->matrix[2][c] > 0 ? 1 : 0;
    EXPECT_EQ(blocks, 5);
    EXPECT_EQ(shapeTable().getTiles(first.tray[2].group, first.tray[2].index), nullptr);
}

}  // namespace
}  // namespace guidetest
