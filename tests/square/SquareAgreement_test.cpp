// The piece's scene-graph matching and the plain rules give the same answers:
// over many random boards (some with positions without a cell) and every
// shape in all four turns, at every anchor position.
#include <random>
#include <vector>

#include "tests/square/SquareFixture.h"

namespace squaretest {
namespace {

// Every table shape in each of its four turns, as owned copies.
std::vector<MosaroPendingTile> allTurns() {
    // The list is ordered by group, index and turn, so an entry's position modulo 4 is its turn;
    // the tests below rely on that in their trace messages.
    std::vector<MosaroPendingTile> out;
    PendingTileManager& table = shapeTable();
    for (int g = 0; g < table.groupCount(); ++g) {
        for (int i = 0; i < table.groupSize(g); ++i) {
            MosaroPendingTile t;
            t.cloneData(*table.getTiles(g, i));
            // Each state is stored before the turn, so the first of the four is the table's own
            // orientation and the result of the fourth turn is dropped. Symmetric shapes are
            // stored four times over, which keeps the total at 20 x 4 = 80.
            for (int turn = 0; turn < 4; ++turn) {
                out.push_back(t);
                t.rotate_90_degree();
            }
        }
    }
    return out;
}

// Fills cells with probability `density` and removes a few positions.
void randomise(SquareTestBoard& b, std::mt19937& rng, double density, int holes) {
    // The result depends only on the generator's state and the arguments, so two fresh boards
    // given equal generators come out the same. A density of 0.0 fills no cell and 1.0 fills every
    // one.
    std::bernoulli_distribution filled(density);
    std::uniform_int_distribution<int> pos(0, sq::kBoardSize - 1);
    for (int r = 0; r < sq::kBoardSize; ++r)
        for (int c = 0; c < sq::kBoardSize; ++c)
            if (filled(rng)) b.fill(r, c);
    // Removal runs after filling, so a removed cell may have been a filled one. Positions can
    // repeat, and a repeat finds no cell and is skipped, so `holes` is an upper limit on the cells
    // removed.
    for (int k = 0; k < holes; ++k) {
        const int r = pos(rng), c = pos(rng);
        if (b.cellAt(r, c)) b.removeCell(r, c);
    }
}

// Cell (4, 7) is filled first and then removed, so it must be missing from both masks: a position
// without a cell is not occupied, it does not exist.
TEST_F(SquareTest, OccupancyIsTheFilledAndExistingCells) {
    SquareTestBoard* b = makeBoard();
    b->fill({{0, 0}, {4, 7}, {9, 9}});
    b->removeCell(4, 7);
    b->removeCell(2, 3);
    b->cellAt(5, 5)->isMarked = true;  // marks are not occupancy
    const sq::SquareBoard plain = sq::occupancyOf(*b);
    EXPECT_EQ(plain.filled, cellsMask({{0, 0}, {9, 9}}));
    EXPECT_EQ(plain.exists, sq::BoardMask::all() & ~cellsMask({{4, 7}, {2, 3}}));
}

// Runs 38 boards with 80 shapes at 100 anchor positions each, 304,000 comparisons in total. The
// mixes go from an empty board to a full one, and one of them also has missing cells.
TEST_F(SquareTest, SceneGraphMatchingAgreesWithThePlainRules) {
    const std::vector<MosaroPendingTile> shapes = allTurns();
    ASSERT_EQ(shapes.size(), 80u);
    std::mt19937 rng(4242);
    const struct {
        double density;
        int holes;
        int boards;
    } mixes[] = {{0.0, 0, 1}, {0.2, 0, 8}, {0.45, 0, 8}, {0.7, 0, 8}, {0.9, 0, 6}, {0.35, 6, 6}, {1.0, 0, 1}};
    int fitsSeen = 0, refusalsSeen = 0;
    for (const auto& mix : mixes) {
        for (int n = 0; n < mix.boards; ++n) {
            SCOPED_TRACE(testing::Message() << "density " << mix.density << " board " << n);
            SquareTestBoard* b = makeBoard();
            randomise(*b, rng, mix.density, mix.holes);
            // One snapshot serves all 80 shapes. Matching leaves marks on the cells, and marks are
            // not part of the occupancy.
            const sq::SquareBoard plain = sq::occupancyOf(*b);
            for (size_t s = 0; s < shapes.size(); ++s) {
                SCOPED_TRACE(testing::Message() << "shape " << shapes[s].group << "," << shapes[s].index
                                                << " turn " << s % 4);
                MosaroPendingNode* piece = MosaroPendingNode::create();
                auto* copy = new MosaroPendingTile();
                copy->cloneData(shapes[s]);
                piece->setTile(copy, true);
                piece->configData();
                b->addChild(piece);
                const sq::SquareShape shape = piece->plainShape();
                const sq::BoardMask anchors = sq::fitAnchors(plain, shape);

                for (int r = 0; r < sq::kBoardSize; ++r) {
                    for (int c = 0; c < sq::kBoardSize; ++c) {
                        // Clears filled cells too, which resetTipsTiles would skip. Marks from the
                        // previous position would otherwise be counted in the comparison of marked
                        // cells below.
                        b->clearMarks();
                        const bool fits = piece->comboMatchTileByRowAndCol(r, c);
                        // The scene-graph answer is held against two plain forms, the test of a
                        // single position and the mask of all fitting anchors, so the two plain
                        // forms are also checked against each other.
                        ASSERT_EQ(fits, sq::fitsAt(plain, shape, r, c)) << "at " << r << "," << c;
                        ASSERT_EQ(fits, anchors.test(r, c)) << "at " << r << "," << c;
                        if (fits) {
                            ASSERT_EQ(b->marked(), shape.cellsAt(r, c)) << "at " << r << "," << c;
                            ++fitsSeen;
                        } else {
                            ++refusalsSeen;
                        }
                    }
                }
                // Fit-anywhere stops at the plain rules' first fit, marked.
                const bool none = piece->comboNoMatchTiles();
                // The marks are deliberately not cleared before the call above: the last position
                // tried may have left some, and the comparison below holds only if the search
                // drops them itself.
                ASSERT_EQ(none, !sq::fitsAnywhere(plain, shape));
                if (!none) {
                    // The result is a row-major cell index, so 47 stands for row 4, column 7.
                    const int first = sq::firstFit(plain, shape);
                    ASSERT_EQ(b->marked(), shape.cellsAt(first / sq::kBoardSize, first % sq::kBoardSize));
                }
                // Without this the 80 pieces would pile up as children of the same board.
                piece->removeFromParent();
            }
            // TearDown empties the slots only for the last board made, so each earlier one is
            // taken out here.
            clearSlots(b);
        }
    }
    // The boards exercised both answers plentifully.
    EXPECT_GT(fitsSeen, 10000);
    // These are lower bounds and not exact counts, because the standard does not fix the values
    // its random distributions produce, and they can differ between libraries.
    EXPECT_GT(refusalsSeen, 100000);
}

TEST_F(SquareTest, PreviewAtEveryCellCentreAgreesWithThePlainRules) {
    std::mt19937 rng(99);
    const std::vector<MosaroPendingTile> shapes = allTurns();
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(testing::Message() << "board " << n);
        SquareTestBoard* b = makeBoard();
        randomise(*b, rng, 0.4, 2);
        const sq::SquareBoard plain = sq::occupancyOf(*b);
        // A step of 3 shares no factor with the 4 turns, so the sample still visits every turn:
        // entries 0, 3, 6 and 9 are turns 0, 3, 2 and 1.
        for (size_t s = 0; s < shapes.size(); s += 3) {
            MosaroPendingNode* piece = MosaroPendingNode::create();
            auto* copy = new MosaroPendingTile();
            copy->cloneData(shapes[s]);
            piece->setTile(copy, true);
            piece->configData();
            b->addChild(piece);
            const sq::SquareShape shape = piece->plainShape();
            for (int r = 0; r < sq::kBoardSize; ++r) {
                for (int c = 0; c < sq::kBoardSize; ++c) {
                    if (!b->cellAt(r, c)) continue;  // the finger would snap to a neighbour
                    // The anchor block is put 15 units off the cell centre, since 12 and 9 are the
                    // sides of a right triangle with hypotenuse 15. That is inside the board's 42
                    // unit limit and nearer to this cell than to any other, so the snap must
                    // return (r, c).
                    putAnchorAt(piece, b->getPointByRowCol(r, c) + vm::Vec2(12, -9));
                    const bool expected = sq::fitsAt(plain, shape, r, c);
                    // No marks are cleared between positions, so the check of the marked cells
                    // passes only if comboMatchTiles removes the preview of the position before.
                    ASSERT_EQ(piece->comboMatchTiles(), expected) << "shape " << s << " at " << r << "," << c;
                    if (expected) {
                        ASSERT_EQ(b->marked(), shape.cellsAt(r, c));
                    }
                }
            }
            piece->removeFromParent();
        }
        clearSlots(b);
    }
}

// Fit-anywhere as the layers have always described it: clear the preview and
// try each position that holds a cell, in row-major order, up to the first fit.
bool fitsNowhereTryingEveryPosition(MosaroPendingNode& piece, SquareTestBoard& b) {
    for (int r = 0; r < sq::kBoardSize; ++r) {
        for (int c = 0; c < sq::kBoardSize; ++c) {
            if (!b.cellAt(r, c)) continue;
            // The reset before each try means that only the marks of the last position tried
            // remain. It skips filled cells, so stale marks on those survive the whole search, and
            // the fast search must leave them as well.
            b.resetTipsTiles();
            if (piece.matchTileByRowAndCol(&b, r, c)) return false;
        }
    }
    // When nothing fits, the board keeps whatever the last try left behind. A board with no cells
    // at all gets here without a single reset.
    return true;
}

// Stale marks from an earlier drag, on free and on filled cells alike.
void scatterMarks(SquareTestBoard& b, std::mt19937& rng) {
    // A random draw is made only for positions that hold a cell. Two boards therefore receive the
    // same marks from equal generators only if their missing cells are the same.
    std::bernoulli_distribution marked(0.15);
    for (int r = 0; r < sq::kBoardSize; ++r)
        for (int c = 0; c < sq::kBoardSize; ++c)
            if (MosaroGameElement* cell = b.cellAt(r, c); cell && marked(rng)) cell->isMarked = true;
}

// The answer and every mark fit-anywhere leaves (the first fit's, or the
// last position's when nothing fits) match trying every position.
TEST_F(SquareTest, FitAnywhereLeavesThePreviewAsTryingEveryPositionDoes) {
    // Compares the piece's own search with the slow one above on twin boards: 7 mixes, 3 boards
    // each and 16 shapes a board give 336 comparisons.
    const std::vector<MosaroPendingTile> shapes = allTurns();
    std::mt19937 rng(777);
    const struct {
        double density;
        int holes;
    } mixes[] = {{0.0, 0}, {0.5, 0}, {0.8, 0}, {0.95, 0}, {0.5, 8}, {1.0, 0}, {0.9, 30}};
    int nowhere = 0, somewhere = 0;
    for (const auto& mix : mixes) {
        for (int n = 0; n < 3; ++n) {
            SCOPED_TRACE(testing::Message() << "density " << mix.density << " holes " << mix.holes << " board " << n);
            SquareTestBoard* fast = makeBoard();
            // Created directly, because makeBoard would put this board into the layer slot and the
            // fixture's `board` member in place of the first.
            SquareTestBoard* reference = SquareTestBoard::create();
            fast->getParent()->addChild(reference);  // kept alive beside the board
            // The generator is copied before the first board uses it, so the second board replays
            // the same draws while `rng` advances only once. The marks further down are doubled in
            // the same way.
            std::mt19937 layout = rng;
            randomise(*fast, rng, mix.density, mix.holes);
            randomise(*reference, layout, mix.density, mix.holes);
            for (size_t s = 0; s < shapes.size(); s += 5) {
                SCOPED_TRACE(testing::Message() << "shape " << s);
                MosaroPendingNode* piece = MosaroPendingNode::create();
                auto* copy = new MosaroPendingTile();
                copy->cloneData(shapes[s]);
                piece->setTile(copy, true);
                piece->configData();
                fast->addChild(piece);
                std::mt19937 marks = rng;
                scatterMarks(*fast, rng);
                scatterMarks(*reference, marks);
                // The piece is a child of the fast board, but the slow search passes the reference
                // board explicitly, so its resets and marks go there.
                const bool expected = fitsNowhereTryingEveryPosition(*piece, *reference);
                ASSERT_EQ(piece->noMatchTiles(fast), expected);
                ASSERT_EQ(fast->marked(), reference->marked());
                // Searching may set marks but must not show them: showTipsTiles would give marked
                // cells the preview colour 0, and a colour other than -1 on any cell fails here.
                for (int i = 0; i < sq::kCellCount; ++i) {
                    const MosaroGameElement* cell = fast->cellAt(i / sq::kBoardSize, i % sq::kBoardSize);
                    if (cell) {
                        ASSERT_EQ(cell->colorIndex, -1) << "cell " << i;  // the empty look
                    }
                }
                (expected ? nowhere : somewhere)++;
                piece->removeFromParent();
            }
            clearSlots(fast);
        }
    }
    EXPECT_GT(nowhere, 20);
    EXPECT_GT(somewhere, 20);
}

// The marked cell is a free one, so the ordinary reset can clear it. Exactly one reset is
// expected, where trying every position of this board would make 100.
TEST_F(SquareTest, FitAnywhereWithoutAShapeOnlyClearsThePreview) {
    SquareTestBoard* b = makeBoard();
    b->cellAt(3, 3)->isMarked = true;
    MosaroPendingNode* piece = MosaroPendingNode::create();
    b->addChild(piece);
    EXPECT_TRUE(piece->noMatchTiles(b));
    EXPECT_EQ(b->marked(), sq::BoardMask{});
    EXPECT_EQ(b->resets, 1);
}

}  // namespace
}  // namespace squaretest
