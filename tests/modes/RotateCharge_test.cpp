// Rotate mode: the bottle and its charges, arming, turning tray pieces, the
// hold that lifts a piece while armed, and the drop that disarms.
#include <algorithm>

#include "core/GlobalEnv.h"
#include "engine/input/InputKind.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TextAtlas.h"
#include "square/shapes/MosaroPendingTile.h"
#include "tests/modes/RotateBombFixture.h"

namespace rotatebombtest {
namespace {

using combotest::kBar4Row;
using combotest::kSingle;

// Each test writes a saved rotate game, opens the screen from it and drives it with touches,
// reading the layer's fields between frames. The record must be written before the layer is
// created, because the layer restores it on opening.
class RotateChargeTest : public SquareModeTest {
protected:
    void SetUp() override {
        SquareModeTest::SetUp();
        MosaroGameManager::eCurGameMode = 1;
        // The base TearDown destroys the armature manager, so these registrations last for one
        // test and have to be made again here.
        addArmatures({"pingzitex", "pingzitexqipan", "nengliangp", "xinshou_shou1", "wenzi_4ge", "lianyi"});
    }

    // The saved rotate game the next layer restores.
    static void storeRotateGame(const std::vector<Cell>& filled, int score, std::initializer_list<Shape> tray,
                                int charges, int energy) {
        SRotateMatrixData& record = MosaroGameManager::playerRotateModeMatrixData;
        // Start from a blank record, so cells and tray slots not named by the caller hold nothing
        // from an earlier case in the same test.
        record = SRotateMatrixData{};
        // Cells are stored row by row: (9, 3) goes to index 93.
        for (const Cell& at : filled) record.cells[at.first * 10 + at.second] = 4;
        record.score = score;
        int i = 0;
        // The slot index is not checked, so a caller passes at most three shapes.
        for (const Shape& s : tray) record.tray[i++] = STrayPair{s.group, s.index};
        record.bottleCount = charges;
        record.bottleEnergy = energy;
    }

    // The default tray has the bar in slot 1 because a quarter turn changes its matrix visibly,
    // while a single looks the same turned. The one filled cell at (0, 0) has to be left out when
    // a test counts newly placed blocks.
    MosaroRotateLayer* openWith(int charges, int energy = 0, std::initializer_list<Shape> tray = {kSingle, kBar4Row, kSingle}) {
        storeRotateGame({{0, 0}}, 10, tray, charges, energy);
        return open<MosaroRotateLayer>();
    }

    void tapBottle(MosaroRotateLayer* layer) { tap(layer->bottlePos); }
    void tapSlot(MosaroRotateLayer* layer, int slot) { tap(layer->slotCentre(slot)); }

    // This is not the opposite of hintsHidden: with one arrow showing and two hidden, both return
    // false. A null hint fails here but counts as hidden there.
    static bool hintsVisible(const MosaroRotateLayer* layer) {
        return std::all_of(layer->rotateHints.begin(), layer->rotateHints.end(),
                           [](const vm::Armature* h) { return h && h->isVisible(); });
    }
    static bool hintsHidden(const MosaroRotateLayer* layer) {
        return std::none_of(layer->rotateHints.begin(), layer->rotateHints.end(),
                            [](const vm::Armature* h) { return h && h->isVisible(); });
    }
    // Presses tray piece `slot`, moves a little and holds until it is lifted.
    void pressMoveAndHold(MosaroRotateLayer* layer, int slot) {
        // The small move is essential: while armed, the hold timer does not run for a finger that
        // stays still. The two extra frames carry the timer past the threshold. The finger is
        // still down on return, so the caller must finish the gesture, normally with
        // moveAndRelease.
        const vm::Vec2 at = layer->slotCentre(slot);
        touchBegan(at);
        step();
        touchMoved(at + vm::Vec2(0, 6));
        step(framesFor(MosaroRotateLayer::kHoldSeconds) + 2);
    }
    // Moves in six equal steps with a frame after each, so the layer sees a drag and not a jump;
    // the sixth step is 6/6 and lands exactly on the target. The start should be where the finger
    // already is, which after pressMoveAndHold is the slot centre plus (0, 6).
    void moveAndRelease(vm::Vec2 from, vm::Vec2 to) {
        for (int i = 1; i <= 6; ++i) {
            touchMoved(from + (to - from) * (static_cast<float>(i) / 6.0f));
            step();
        }
        touchEnded(to);
        step();
    }
};

TEST_F(RotateChargeTest, TappingTheBottleArmsOnlyWithAChargeAndOnlyOnce) {
    // With no charge a tap does nothing. With two charges and two taps, the first tap arms and
    // leaves 1, and the second finds rotation already armed and spends nothing, so 1 remains.
    struct Case {
        int charges;
        int taps;
        int chargesAfter;
        bool armed;
    } cases[] = {{0, 1, 0, false}, {1, 1, 0, true}, {2, 2, 1, true}};
    for (const Case& c : cases) {
        MosaroRotateLayer* layer = openWith(c.charges);
        ASSERT_EQ(layer->bottleCount, c.charges);
        for (int i = 0; i < c.taps; ++i) tapBottle(layer);
        EXPECT_EQ(layer->bottleCount, c.chargesAfter) << c.charges;
        EXPECT_EQ(layer->bRotateArmed, c.armed) << c.charges;
        ASSERT_NE(layer->bottleCountLabel, nullptr);
        EXPECT_EQ(layer->bottleCountLabel->getString(), std::to_string(c.chargesAfter));
        if (!c.armed) {
            EXPECT_TRUE(hintsHidden(layer));
            continue;
        }
        EXPECT_TRUE(hintsVisible(layer));
        // Under the pieces they spin round: the shapes stay in sight.
        for (const vm::Armature* hint : layer->rotateHints)
            for (const MosaroPendingNode* piece : layer->pendingNodes) {
                EXPECT_LT(hint->getLocalZOrder(), piece->getLocalZOrder());
            }
        // Read straight after the taps, because the 60 frames below move the arrows on to their
        // looping movement.
        EXPECT_EQ(movementOf(layer->rotateHints[0]), "xuanzhuan1");
        // The bottle shows the charges left after arming: one charge spent to 0 puts it back to
        // its plain state, while two spent to 1 keeps the full look.
        EXPECT_EQ(movementOf(layer->bottleArmature), c.chargesAfter > 0 ? "nlp_nenglmanle" : "nlp_changtai");
        // The arming movement gives way to the looping one.
        step(60);
        for (const vm::Armature* hint : layer->rotateHints) EXPECT_EQ(movementOf(hint), "xuanzhuan2");
    }
}

TEST_F(RotateChargeTest, TheHandPointsAtAFullBottleUntilItHasBeenTappedFiveTimes) {
    struct Case {
        int shownBefore;
        bool hand;
    } cases[] = {{0, true}, {4, true}, {5, false}};
    for (const Case& c : cases) {
        // The count must be in the store before the screen opens, since the hand is already
        // expected right after opening.
        vm::KeyValueStore::instance().setInt("rotateguide", c.shownBefore);
        MosaroRotateLayer* layer = openWith(1);
        EXPECT_EQ(layer->handHint != nullptr, c.hand) << c.shownBefore;
        tapBottle(layer);
        EXPECT_EQ(layer->handHint, nullptr);
        // A tap is counted only if the hand was showing: 4 becomes 5, but 5 stays 5, so the count
        // stops at the limit.
        EXPECT_EQ(vm::KeyValueStore::instance().getInt("rotateguide", 0), c.shownBefore + (c.hand ? 1 : 0));
    }
}

// Armed, the pieces stay readable: each arrow is a small, see-through sign
// at its slot's lower right, not a disc behind the piece; a line under the
// tray says what is armed, in the words of the hands in use. The armed
// drop spends the charge: arrows and line go.
TEST_F(RotateChargeTest, ArmedTheArrowsSitBesideThePiecesAndALineSaysWhatIsArmedUntilTheChargeIsSpent) {
    MosaroRotateLayer* layer = openWith(1);
    ASSERT_NE(layer->armedLine, nullptr);
    EXPECT_FALSE(layer->armedLine->isVisible());
    tapBottle(layer);
    step();
    ASSERT_TRUE(layer->bRotateArmed);
    EXPECT_TRUE(layer->armedLine->isVisible());
    // Compares just the end of the texture's name, so a folder in front of the picture does not
    // matter. The length test comes first because the unsigned subtraction after it would wrap
    // round for a shorter name.
    const auto shows = [layer](const std::string& picture) {
        const vm::Texture* t = layer->armedLine->getTexture();
        return t && t->name().size() >= picture.size() &&
               t->name().compare(t->name().size() - picture.size(), picture.size(), picture) == 0;
    };
    EXPECT_TRUE(shows("txt_rotate_armed_en.png"));
    // Under the tray panel, clear of the pieces.
    for (int i = 0; i < 3; ++i) EXPECT_LT(layer->armedLine->getBoundingBox().maxY(), layer->slotRect(i).minY());
    for (int i = 0; i < 3; ++i) {
        const vm::Armature* hint = layer->rotateHints[static_cast<size_t>(i)];
        const vm::Rect& slot = layer->slotRect(i);
        EXPECT_LT(hint->getScale(), 0.75f);
        EXPECT_LT(hint->getOpacity(), 255);
        // The arrow's centre must lie in the outer quarter of the slot: for a slot 200 wide
        // starting at x = 0, the middle is 100 and the arrow has to be beyond 150. The height is
        // checked the same way towards the bottom.
        EXPECT_GT(hint->getPosition().x, slot.midX() + slot.size.width / 4) << "right of the piece's middle";
        EXPECT_LT(hint->getPosition().y, slot.midY() - slot.size.height / 4) << "below it";
    }
    const struct {
        vm::input::InputKind hands;
        const char* picture;
    } hands[] = {{vm::input::InputKind::Keyboard, "txt_rotate_armed_keys_en.png"},
                 {vm::input::InputKind::Gamepad, "txt_rotate_armed_pad_en.png"},
                 {vm::input::InputKind::Touch, "txt_rotate_armed_en.png"}};
    for (const auto& h : hands) {
        // Changing the kind of input does not touch the layer itself; the frame that follows lets
        // it notice the change and swap the picture while still armed.
        vm::input::setLastInputKind(h.hands);
        step();
        EXPECT_TRUE(shows(h.picture)) << h.picture;
    }
    pressMoveAndHold(layer, 0);
    ASSERT_TRUE(layer->bHoldDragging);
    moveAndRelease(layer->slotCentre(0) + vm::Vec2(0, 6), dropPointOn(layer, 0, 5, 5));
    ASSERT_FALSE(layer->bRotateArmed);
    // The last input kind is global state that outlives this layer, so it is left at touch for
    // whatever runs next.
    vm::input::setLastInputKind(vm::input::InputKind::Touch);
    EXPECT_TRUE(hintsHidden(layer));
    EXPECT_FALSE(layer->armedLine->isVisible());
}

// The hand points at a bottle with a charge to spend, never at one already
// armed: a charge made while armed waits until the armed drop.
TEST_F(RotateChargeTest, TheHandNeverPointsAtAnArmedBottleAndComesBackOnceTheChargeIsSpent) {
    vm::KeyValueStore::instance().setInt("rotateguide", 0);
    MosaroRotateLayer* layer = openWith(1);
    ASSERT_NE(layer->handHint, nullptr);
    tapBottle(layer);
    ASSERT_TRUE(layer->bRotateArmed);
    EXPECT_EQ(layer->handHint, nullptr);
    // A charge made while armed.
    layer->bottleEnergy = 150;
    // Called directly to make a charge without an energy flight. Arming has taken the count from 1
    // to 0, and 150 is above the 100 a charge costs, so the count returns to 1 while rotation
    // stays armed.
    layer->update_NLP_State();
    EXPECT_EQ(layer->bottleCount, 1);
    EXPECT_EQ(layer->handHint, nullptr) << "not at an armed bottle";
    // Further frames show that the per-frame work does not bring the hand back either.
    step(30);
    EXPECT_EQ(layer->handHint, nullptr);
    pressMoveAndHold(layer, 0);
    moveAndRelease(layer->slotCentre(0) + vm::Vec2(0, 6), dropPointOn(layer, 0, 5, 5));
    ASSERT_FALSE(layer->bRotateArmed);
    // The first tap raised the stored count from 0 to 1, still below five, so the hand is due
    // again as soon as the bottle is no longer armed.
    EXPECT_NE(layer->handHint, nullptr) << "the charge still held is pointed at";
}

TEST_F(RotateChargeTest, FourQuickTapsTurnAPieceBackWithoutTouchingTheShapeTable) {
    MosaroRotateLayer* layer = openWith(1);
    tapBottle(layer);
    MosaroPendingNode* piece = layer->pendingNodes[1];
    // A copy of the matrix is needed because the piece's own tile changes with each turn; a
    // pointer to it would compare the tile with itself.
    MosaroPendingTile start;
    start.cloneData(*piece->tile);
    // This is the shared table entry that other pieces of the same shape are made from. Turning it
    // in place would turn those too, so it is compared with its own copy at the end.
    const MosaroPendingTile* entry = combotest::shapeTable().getTiles(kBar4Row.group, kBar4Row.index);
    MosaroPendingTile tableBefore;
    tableBefore.cloneData(*entry);

    tapSlot(layer, 1);
    EXPECT_FALSE(piece->tile->sameMatrix(start));
    int inMiddleColumn = 0;
    for (int r = 0; r < MosaroPendingTile::kSize; ++r) inMiddleColumn += piece->tile->matrix[r][2] > 0 ? 1 : 0;
    EXPECT_EQ(inMiddleColumn, 4);  // the row of four stands upright
    // Ownership shows that the turn worked on a private tile, which is what keeps the table entry
    // unchanged.
    EXPECT_TRUE(piece->ownsTile);
    EXPECT_EQ(layer->selectedNode, nullptr);
    EXPECT_TRUE(hintsVisible(layer));
    EXPECT_FLOAT_EQ(piece->getScale(), layer->pieceTrayScale);  // never lifted
    // Three more quarter turns after the first make a full circle, so the matrix must equal the
    // starting one cell for cell.
    for (int i = 0; i < 3; ++i) tapSlot(layer, 1);
    EXPECT_TRUE(piece->tile->sameMatrix(start));
    EXPECT_TRUE(entry->sameMatrix(tableBefore));
    // The pair still names the unturned table shape, because the saved game stores this pair and
    // not the matrix.
    EXPECT_EQ(piece->tile->group, kBar4Row.group);
    EXPECT_EQ(piece->tile->index, kBar4Row.index);
    EXPECT_TRUE(layer->bRotateArmed);  // turning does not disarm
}

TEST_F(RotateChargeTest, APressWithoutMovingNeverLiftsAndItsReleaseTurns) {
    MosaroRotateLayer* layer = openWith(1);
    tapBottle(layer);
    MosaroPendingNode* piece = layer->pendingNodes[1];
    MosaroPendingTile start;
    start.cloneData(*piece->tile);
    touchBegan(layer->slotCentre(1));
    // Far longer than a quick tap, yet the hold time stays at 0 because the finger has not moved.
    // The piece is selected and the arrows hide, but it keeps its tray size, and the release
    // therefore counts as a turn.
    step(180);
    EXPECT_EQ(layer->selectedNode, piece);
    EXPECT_TRUE(hintsHidden(layer));
    EXPECT_FALSE(layer->bHoldDragging);
    EXPECT_FLOAT_EQ(layer->holdTime, 0);
    EXPECT_FLOAT_EQ(piece->getScale(), layer->pieceTrayScale);
    touchEnded(layer->slotCentre(1));
    step();
    EXPECT_FALSE(piece->tile->sameMatrix(start));
    EXPECT_TRUE(layer->bRotateArmed);
}

TEST_F(RotateChargeTest, TheTurnedShapeIsPlacedAndTheTablePairIsSaved) {
    MosaroRotateLayer* layer = openWith(1);
    tapBottle(layer);
    tapSlot(layer, 1);  // the row of four becomes a column of four
    MosaroPendingNode* piece = layer->pendingNodes[1];

    layer->saveMatrixData();
    EXPECT_EQ(MosaroGameManager::playerRotateModeMatrixData.tray[1], (STrayPair{kBar4Row.group, kBar4Row.index}));

    pressMoveAndHold(layer, 1);
    EXPECT_TRUE(layer->bHoldDragging);
    EXPECT_EQ(layer->selectedNode, piece);
    // The target is worked out from the anchor block's present position in the piece, so it must
    // be computed after the turn, which can move that block.
    const vm::Vec2 target = dropPointOn(layer, 1, 3, 6);
    moveAndRelease(layer->slotCentre(1) + vm::Vec2(0, 6), target);

    std::vector<Cell> covered;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if (isFilled(layer, r, c) && !(r == 0 && c == 0)) covered.push_back({r, c});
    ASSERT_EQ(covered.size(), 4u);
    // Four blocks sharing column 6 prove that the turned matrix was placed; the unturned bar would
    // have covered four different columns of one row.
    for (const Cell& at : covered) EXPECT_EQ(at.second, 6) << at.first;
    EXPECT_FALSE(layer->bRotateArmed);
    EXPECT_FALSE(layer->bHoldMoved);
    EXPECT_FALSE(layer->bHoldDragging);
    EXPECT_TRUE(hintsHidden(layer));
}

TEST_F(RotateChargeTest, ARefusedDropAfterTheHoldKeepsRotationArmed) {
    MosaroRotateLayer* layer = openWith(1);
    tapBottle(layer);
    pressMoveAndHold(layer, 0);
    ASSERT_TRUE(layer->bHoldDragging);
    // Above the board: nothing fits there.
    moveAndRelease(layer->slotCentre(0) + vm::Vec2(0, 6), vm::Vec2(360, 1250));
    // Armed state is given up by a successful drop, so a refused one costs the player nothing. The
    // hold flag and timer go back to their start, and the next press has to move and wait afresh.
    EXPECT_TRUE(layer->bRotateArmed);
    EXPECT_FALSE(layer->bHoldMoved);
    EXPECT_FLOAT_EQ(layer->holdTime, 0);
    EXPECT_TRUE(hintsVisible(layer));
    EXPECT_EQ(layer->pendingNodes.size(), 3u);
}

TEST_F(RotateChargeTest, BelowTheFloorWhileArmedTheHeldPieceGoesBackAndTheHintsReturn) {
    MosaroRotateLayer* layer = openWith(1);
    tapBottle(layer);
    touchBegan(layer->slotCentre(2));
    step();
    touchMoved(layer->slotCentre(2) + vm::Vec2(0, 4));
    step();
    ASSERT_TRUE(layer->bHoldMoved);
    // One unit below the floor is enough to send the piece back while the finger is still down.
    // The later release then has no selected piece and must neither fail nor disarm.
    touchMoved(vm::Vec2(layer->slotCentre(2).x, layer->dragFloorY - 1));
    step();
    EXPECT_EQ(layer->selectedNode, nullptr);
    EXPECT_FALSE(layer->bHoldMoved);
    EXPECT_TRUE(hintsVisible(layer));
    touchEnded(vm::Vec2(layer->slotCentre(2).x, layer->dragFloorY - 1));
    step();
    EXPECT_TRUE(layer->bRotateArmed);
}

TEST_F(RotateChargeTest, ADragEndingOverTheBottleEndsTheDragAndSpendsACharge) {
    MosaroRotateLayer* layer = openWith(1);
    // Rotation is not armed yet, so this is an ordinary drag. Its release over the bottle puts the
    // piece back in the tray and also acts as a bottle tap, taking the count from 1 to 0.
    drag(layer->slotCentre(0), layer->bottlePos);
    EXPECT_EQ(layer->selectedNode, nullptr);
    EXPECT_EQ(layer->pendingNodes.size(), 3u);
    EXPECT_TRUE(layer->bRotateArmed);
    EXPECT_EQ(layer->bottleCount, 0);
}

TEST_F(RotateChargeTest, TouchesOnTheBottleMakeNoRipple) {
    MosaroRotateLayer* layer = openWith(0);
    // Counts children whose armature name begins with the ripple's name; rfind from position 0 can
    // match only at the start.
    auto ripples = [layer] {
        int n = 0;
        for (vm::Node* child : layer->getChildren())
            if (auto* a = dynamic_cast<vm::Armature*>(child); a && a->getArmatureName().rfind("lianyi", 0) == 0) ++n;
        return n;
    };
    const int before = ripples();
    tapBottle(layer);
    EXPECT_EQ(ripples(), before);
    for (int i = 0; i < 12; ++i) tap(vm::Vec2(400, 1200));
    // No limit on their number.
    EXPECT_EQ(ripples(), before + 12);
}

TEST_F(RotateChargeTest, ExactlyOneHundredPointsWaitForTheNextArrival) {
    // Row 9 misses only (9, 0): the single there clears it and sends 10 points.
    std::vector<Cell> row9 = combotest::rowCells(9, {0});
    // Energy starts at exactly 100 and the frames after opening must not turn it into a charge:
    // the amount has to exceed 100.
    storeRotateGame(row9, 10, {kSingle, kSingle, kSingle}, 0, 100);
    MosaroRotateLayer* layer = open<MosaroRotateLayer>();
    step(60);
    EXPECT_EQ(layer->bottleEnergy, 100);
    EXPECT_EQ(layer->bottleCount, 0);
    EXPECT_EQ(movementOf(layer->bottleArmature), "nlp_changtai");

    dropOn(layer, 0, 9, 0);
    // The line check runs some frames after the drop, so no particle can be in flight yet.
    ASSERT_EQ(layer->energyParticles.size(), 0u);
    ASSERT_TRUE(stepUntil([&] { return !layer->energyParticles.empty(); }, 30));
    // The tag carries the energy the particle will deliver, here 10 for one line.
    EXPECT_EQ(layer->energyParticles.front()->getTag(), 10);
    ASSERT_TRUE(stepUntil([&] { return layer->bottleEnergy != 100; }, 120));
    EXPECT_EQ(layer->bottleEnergy, 110);  // arrived; the charge waits for the bottle's movement
    EXPECT_EQ(layer->bottleCount, 0);
    EXPECT_EQ(movementOf(layer->bottleArmature), "nlp_liangyici");
    ASSERT_TRUE(stepUntil([&] { return layer->bottleCount == 1; }, 60));
    // The charge is made when the bottle's movement ends, and takes 100 from 110, leaving 10
    // towards the next one.
    EXPECT_EQ(layer->bottleEnergy, 10);
    EXPECT_EQ(movementOf(layer->bottleArmature), "nlp_nenglmanle");
    EXPECT_TRUE(layer->energyParticles.empty());
}

TEST_F(RotateChargeTest, SingleLineSoundsRotateByTheRotateScreensOwnCounter) {
    storeRotateGame(combotest::rowCells(9, {0}), 10, {kSingle, kSingle, kSingle}, 0, 0);
    SquareGameLayer::crushSoundCounter = 0;
    // The counter is static and is set before the drop, so the clear must play the sound belonging
    // to 2 and then step to 3. The base screen's counter starts at 0 and must still be 0
    // afterwards.
    MosaroRotateLayer::rotateCrushSoundCounter = 2;
    MosaroRotateLayer* layer = open<MosaroRotateLayer>();
    clearEffects();
    dropOn(layer, 0, 9, 0);
    // The clearing sound comes after a delay of 0.15 seconds; the extra frame makes sure that step
    // has run.
    step(framesFor(0.15f) + 1);
    EXPECT_EQ(countEffect("fangkuaibaozhasanhang.mp3"), 1);
    EXPECT_EQ(MosaroRotateLayer::rotateCrushSoundCounter, 3);
    EXPECT_EQ(SquareGameLayer::crushSoundCounter, 0);
}

TEST_F(RotateChargeTest, EnergyByLines) {
    // Indexed by the number of lines: three lines give 20, and the amount levels off at 35 from
    // five lines on.
    const int expected[] = {0, 10, 15, 20, 30, 35, 35};
    for (int lines = 0; lines <= 6; ++lines) EXPECT_EQ(MosaroRotateLayer::energyForLines(lines), expected[lines]);
}

}  // namespace
}  // namespace rotatebombtest
