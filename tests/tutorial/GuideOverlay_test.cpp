// The guide overlay over a stand-in game screen: what a step shows, which
// touches get through, the hand, moving on after a clearing, skipping and
// ending, and missing pictures.
#include <algorithm>

#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "engine/base/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/LayoutTimeline.h"
#include "tests/tutorial/GuideFixture.h"

namespace guidetest {
namespace {

class GuideOverlayTest : public GuideTest {};

constexpr vm::Vec2 kOutsideSlot{600, 700};

TEST_F(GuideOverlayTest, DimsEverythingButTheBoardWindowAndTheGuidedPiece) {
    OwnerStandIn* o = openOwner();
    GuideLayer* g = o->overlay;
    ASSERT_NE(g->clipping(), nullptr);
    EXPECT_TRUE(g->clipping()->isInverted());
    EXPECT_FLOAT_EQ(g->clipping()->getAlphaThreshold(), 0.05f);
    EXPECT_EQ(g->clipping()->getStencil(), g->stencilRoot());
    EXPECT_EQ(g->clipping()->getLocalZOrder(), 100);
    ASSERT_NE(g->dimmingMask(), nullptr);
    EXPECT_EQ(g->dimmingMask()->getParent(), g->clipping());
    EXPECT_FLOAT_EQ(g->dimmingMask()->getScale(), 1280.0f / 128.0f);

    // The window over the board and one cut-out per block of the vertical bar of five.
    const auto& stencil = g->stencilRoot()->getChildren();
    // Six children are the window plus five cut-outs. The window has to come first, since the next
    // line takes it from the front.
    ASSERT_EQ(stencil.size(), 6u);
    const vm::Node* window = stencil.front();
    // Works out to (-2, 1092). With the anchor at the top left corner, the window starts just past
    // the canvas's left edge and hangs down from y = 1092.
    EXPECT_EQ(window->getPosition(), vm::Vec2(360 - 362, 1280 * 0.65f + 260));
    EXPECT_EQ(window->getAnchorPoint(), vm::Vec2(0, 1));
    ASSERT_EQ(g->cutOuts().size(), 5u);
    std::vector<vm::Vec2> blocks;
    // The cut-outs are compared with these positions index by index, so the overlay must keep the
    // order getAllValidPos gives.
    o->trayPiece(IGuideOwner::kMiddleSlot)->getAllValidPos(blocks);
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(g->cutOuts()[i]->getPosition(), blocks[i]);
        EXPECT_FLOAT_EQ(g->cutOuts()[i]->getScale(), 0.6f);
    }
    // Highlights on the targets, in front of the dimming.
    ASSERT_EQ(g->highlights().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(g->highlights()[static_cast<size_t>(i)]->getPosition(), o->getPointByRowCol(5 + i, 5));
        EXPECT_GT(g->highlights()[static_cast<size_t>(i)]->getLocalZOrder(), g->clipping()->getLocalZOrder());
    }
    EXPECT_EQ(o->loads, 1);
    // Exactly one rectangle may let touches through; an extra one would open another slot or part
    // of the board.
    EXPECT_EQ(g->allowedRects(), std::vector<vm::Rect>{o->traySlotRect(IGuideOwner::kMiddleSlot)});
}

TEST_F(GuideOverlayTest, DrawnFrameClipsTheDimmingByTheWindowAndTheCutOuts) {
    OwnerStandIn* o = openOwner();
    // Counts quads of the most recent frame whose texture name contains `picture` and which
    // satisfy `pred`. It reads lastFrame on each call, so a change on the overlay shows up only
    // after another step.
    auto count = [&](const std::string& picture, auto pred) {
        int n = 0;
        for (const vm::RecordedQuad& q : renderer().lastFrame())
            if (q.textureName.find(picture) != std::string::npos && pred(q)) ++n;
        return n;
    };
    // A quad drawn into the stencil shapes the clip and is not itself seen; a quad with clip depth
    // 1 is content cut by it; depth 0 lies outside any clipping node.
    auto asMask = [](const vm::RecordedQuad& q) { return q.stencil && q.clipInverted; };
    auto dimmed = [](const vm::RecordedQuad& q) { return !q.stencil && q.clipDepth == 1 && q.clipInverted; };
    auto unclipped = [](const vm::RecordedQuad& q) { return q.clipDepth == 0; };
    step();
    EXPECT_EQ(count("zhezhao", asMask), 1);
    EXPECT_EQ(count("block_0", asMask), 5);
    EXPECT_EQ(count("layermask", dimmed), 1);
    EXPECT_EQ(count("tishikuang", unclipped), 5);
    EXPECT_EQ(count("shouzhi", unclipped), 1);

    // The accepted drop takes the cut-outs and the marks away; the window stays.
    o->overlay->RemoveAllHighLights();
    o->overlay->RemoveAllBottomMask();
    // Without a new frame the counts below would still see the old cut-outs and marks.
    step();
    EXPECT_EQ(count("zhezhao", asMask), 1);
    EXPECT_EQ(count("block_0", asMask), 0);
    EXPECT_EQ(count("tishikuang", unclipped), 0);
}

TEST_F(GuideOverlayTest, StepsLoadTheirBoardTrayAndTargets) {
    struct Case {
        int doneBefore;
        std::vector<STrayPair> tray;
        std::vector<std::pair<int, int>> targets;
        std::vector<std::pair<int, int>> notTargets;
    } cases[] = {
        {0, {{4, 0}, {4, 1}, {3, 6}}, {{5, 5}, {7, 5}, {9, 5}}, {{4, 5}, {5, 4}, {0, 0}}},
        {1, {{3, 0}, {6, 0}, {8, 0}}, {{4, 4}, {4, 5}, {5, 4}, {5, 5}}, {{6, 5}, {3, 4}, {5, 6}}},
    };
    // Each round resets the guide and opens a fresh screen, so the cases do not depend on each
    // other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doneBefore);
        markDone(c.doneBefore);
        OwnerStandIn* o = openOwner();
        GuideLayer* g = o->overlay;
        ASSERT_NE(g->stepTray(), nullptr);
        EXPECT_EQ(std::vector<STrayPair>(g->stepTray(), g->stepTray() + 3), c.tray);
        // Compares addresses: the overlay hands out the step's own board, not a copy.
        EXPECT_EQ(g->stepBoard(), g->currentStep()->board.data());
        for (auto [r, col] : c.targets) EXPECT_TRUE(g->isInGuideTargetBlock(r, col)) << r << "," << col;
        for (auto [r, col] : c.notTargets) EXPECT_FALSE(g->isInGuideTargetBlock(r, col)) << r << "," << col;
        // The first case lists only three of its five targets as samples, the second lists all
        // four of its own; the list's length therefore tells the cases apart.
        EXPECT_EQ(g->highlights().size(), c.targets.size() == 3 ? 5u : 4u);
    }
}

TEST_F(GuideOverlayTest, HandTravelsFromTheGuidedSlotToItsCellAndStartsOver) {
    struct Case {
        int doneBefore;
        int row, col;
        vm::Vec2 fingertipOrCorner;  // where the hand's reference point ends, from the cell centre
        bool fingertip;
    } cases[] = {
        {0, 6, 5, {0, 0}, true},       // no corner: the fingertip on the cell centre
        {1, 4, 4, {35, -35}, false},   // corner 3: the picture's corner at the lower right of the cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doneBefore);
        markDone(c.doneBefore);
        OwnerStandIn* o = openOwner();
        vm::Sprite* hand = o->overlay->hand();
        ASSERT_NE(hand, nullptr);
        EXPECT_TRUE(hand->isVisible());
        EXPECT_EQ(hand->getAnchorPoint(), vm::Vec2(0, 1));
        EXPECT_EQ(hand->getLocalZOrder(), 2000);
        const vm::Rect slot = o->traySlotRect(IGuideOwner::kMiddleSlot);
        EXPECT_EQ(o->overlay->handStart(), vm::Vec2(slot.midX(), slot.midY()));

        // The travel lasts 1.6 s (96 frames); then the hand fades for 0.2 s and starts over.
        int travel = 0;
        // Full opacity means the hand is still travelling. The limit of 200 makes a hand that
        // never fades fail the check below instead of looping forever.
        while (hand->getOpacity() == 255 && travel < 200) {
            step();
            ++travel;
        }
        EXPECT_NEAR(travel, 96, 2);
        // The node's position is the picture's top left corner, so the fingertip case has to add
        // the offset to get the point that should meet the cell centre.
        const vm::Vec2 reference = hand->getPosition() + (c.fingertip ? o->overlay->fingertipOffset() : vm::Vec2());
        const vm::Vec2 expected = o->getPointByRowCol(c.row, c.col) + c.fingertipOrCorner;
        EXPECT_NEAR(reference.x, expected.x, 0.01f);
        EXPECT_NEAR(reference.y, expected.y, 0.01f);
        int fade = 0;
        // Opacity back at 255 marks the start of the next round; 0.2 s at 60 frames per second is
        // 12 frames.
        while (hand->getOpacity() != 255 && fade < 200) {
            step();
            ++fade;
        }
        EXPECT_NEAR(fade, 12, 2);
        // The new round may already have moved by one frame when the loop ends, so one frame's
        // travel is allowed. In the second case that is 505 units over 96 frames, about 5.3.
        const float perFrame = (o->overlay->handEnd() - o->overlay->handStart()).length() / 96.0f;
        EXPECT_LE((hand->getPosition() - o->overlay->handStart()).length(), perFrame + 0.01f);
    }
}

TEST_F(GuideOverlayTest, FingertipOffsetFollowsTheHandPicture) {
    OwnerStandIn* o = openOwner();
    // The offset is given for a picture 100 wide and grows with it: a width of 50 would give (7,
    // -6). The y part is negative because the tip lies below the top left anchor.
    const float scale = o->overlay->hand()->getContentSize().width / 100.0f;
    EXPECT_EQ(o->overlay->fingertipOffset(), vm::Vec2(14 * scale, -12 * scale));
}

TEST_F(GuideOverlayTest, TouchOutsideTheGuidedSlotIsSwallowedAndTheSkipButtonStillWorks) {
    OwnerStandIn* o = openOwner();
    // Skipping makes the owner remove the overlay and clear its own pointer; this reference keeps
    // the object readable for the checks after the tap.
    vm::RefPtr<GuideLayer> g(o->overlay);
    const vm::Vec2 otherSlot = OwnerStandIn::slotCentre(IGuideOwner::kLeftSlot);
    for (vm::Vec2 p : {kOutsideSlot, otherSlot, o->getPointByRowCol(6, 5)}) {
        touchBegan(p);
        step();
        touchEnded(p);
        step();
    }
    // Moves and ends go to the owner, which ignores them without a piece in hand.
    EXPECT_EQ(o->passedCount('b'), 0);
    // These two counters see only touches that get past the overlay by themselves, unlike the ones
    // it hands to the owner, which land in `passed`.
    EXPECT_EQ(o->directTouches, 0);
    EXPECT_EQ(behindTouches, 0);
    EXPECT_TRUE(g->hand()->isVisible());
    EXPECT_TRUE(g->isForwarding());

    const vm::Vec2 skip = skipPoint(g.get());
    // skipPoint gives the origin when there is no button, so without this check the tap could land
    // in the canvas corner.
    ASSERT_NE(skip, vm::Vec2());
    tap(skip);
    EXPECT_EQ(guideKey(), 1);
    EXPECT_EQ(o->gameStarts, 1);
    EXPECT_EQ(o->hides, 1);
    EXPECT_EQ(g->getParent(), nullptr);
    EXPECT_EQ(o->directTouches, 0);
    EXPECT_EQ(behindTouches, 0);
}

TEST_F(GuideOverlayTest, TouchOnTheGuidedSlotReachesTheOwnerAndHidesTheHand) {
    OwnerStandIn* o = openOwner();
    GuideLayer* g = o->overlay;
    // (420, 240) is near the slot's lower right corner, which shows that the whole slot box counts
    // and not just its middle.
    const vm::Vec2 slot = OwnerStandIn::slotCentre(IGuideOwner::kMiddleSlot) + vm::Vec2(60, -60);
    drag(slot, o->getPointByRowCol(5, 5), 3);
    // One beginning, three moves and one end.
    ASSERT_EQ(o->passed.size(), 5u);
    EXPECT_EQ(o->passed.front().phase, 'b');
    EXPECT_EQ(o->passed.front().at, slot);
    EXPECT_EQ(o->passedCount('m'), 3);
    EXPECT_EQ(o->passed.back().phase, 'e');
    EXPECT_FALSE(g->hand()->isVisible());
    EXPECT_EQ(g->hand()->getNumberOfRunningActions(), 0u);
    vm::LayoutTimeline* timeline = vm::LayoutActions::instance().getTimeline(g->layout());
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(timeline->isPlaying("noneanim"));
    EXPECT_EQ(o->directTouches, 0);
    EXPECT_EQ(behindTouches, 0);

    // A drop the screen refuses changes nothing on the overlay: the player drags again.
    EXPECT_TRUE(g->isForwarding());
    drag(slot, o->getPointByRowCol(2, 2), 2);
    // One beginning from each drag: the refused drop did not stop the forwarding.
    EXPECT_EQ(o->passedCount('b'), 2);
    EXPECT_FALSE(g->hand()->isVisible());
}

TEST_F(GuideOverlayTest, AcceptedDropStopsForwardingUntilTheNextStep) {
    OwnerStandIn* o = openOwner();
    GuideLayer* g = o->overlay;
    const SGuideStep* first = g->currentStep();
    const vm::Vec2 slot = OwnerStandIn::slotCentre(IGuideOwner::kMiddleSlot);
    tap(slot);
    // The screen accepts the drop.
    g->RemoveAllHighLights();
    g->RemoveAllBottomMask();
    // The step belongs to the guide manager, so `first` can still be read after the overlay moves
    // on.
    EXPECT_TRUE(first->done);
    EXPECT_FALSE(g->isForwarding());
    EXPECT_TRUE(g->highlights().empty());
    EXPECT_TRUE(g->cutOuts().empty());
    EXPECT_EQ(g->stencilRoot()->getChildrenCount(), 1u);  // the window stays
    EXPECT_TRUE(g->isInGuideTargetBlock(5, 5));            // the step stays current until the next one

    tap(slot);
    EXPECT_EQ(o->passedCount('b'), 1);

    // The clearing has finished: the next step follows 0.56 s later.
    g->showGuideSuccessLayer();
    // 0.56 s is 33.6 frames, rounded up to 34; after 33 the first step must still be current and
    // the slot still deaf.
    step(framesForSeconds(0.56f) - 1);
    EXPECT_EQ(g->currentStep(), first);
    tap(slot);
    EXPECT_EQ(o->passedCount('b'), 1);
    step(2);
    EXPECT_NE(g->currentStep(), first);
    EXPECT_EQ(g->currentStep()->actionName, "wenzianim");
    EXPECT_TRUE(g->isForwarding());
    EXPECT_TRUE(g->hand()->isVisible());
    // Each step shown asks the owner once to load its board and tray, so the second step makes
    // two.
    EXPECT_EQ(o->loads, 2);
    EXPECT_EQ(g->highlights().size(), 4u);
    EXPECT_EQ(g->cutOuts().size(), 4u);
    tap(slot);
    EXPECT_EQ(o->passedCount('b'), 2);
}

TEST_F(GuideOverlayTest, LastStepDoneEndsTheTutorialAfterTheDelay) {
    // With the first step done the overlay opens on the second, and finishing that leaves nothing
    // to follow.
    markDone(1);
    OwnerStandIn* o = openOwner();
    vm::RefPtr<GuideLayer> g(o->overlay);
    g->RemoveAllHighLights();
    g->RemoveAllBottomMask();
    EXPECT_FALSE(MosaroGuideManager::getInstance()->haveGuide());
    g->showGuideSuccessLayer();
    step(framesForSeconds(0.56f) - 1);
    EXPECT_EQ(o->gameStarts, 0);
    // -7 is guideKey's default for a missing key: nothing is stored until the delay has run out.
    EXPECT_EQ(guideKey(), -7);
    step(2);
    EXPECT_EQ(guideKey(), 1);
    EXPECT_EQ(o->gameStarts, 1);
    EXPECT_EQ(o->hides, 1);
    EXPECT_EQ(o->overlay, nullptr);
    EXPECT_EQ(g->getParent(), nullptr);
}

TEST_F(GuideOverlayTest, SkipWhileTheNextStepIsPendingEndsOnce) {
    OwnerStandIn* o = openOwner();
    // Because this reference keeps the overlay alive, its destruction cannot be what cancels the
    // pending step.
    vm::RefPtr<GuideLayer> g(o->overlay);
    g->RemoveAllBottomMask();
    g->showGuideSuccessLayer();
    tap(skipPoint(g.get()));
    // Longer than the 0.56 s delay, so a next step that survived the skip would show up in the
    // counts.
    stepSeconds(1.0f);
    EXPECT_EQ(o->gameStarts, 1);
    EXPECT_EQ(o->hides, 1);
    EXPECT_EQ(o->loads, 1);  // no second step after the skip
}

TEST_F(GuideOverlayTest, WithEveryStepDoneOnlyTheDimmingAndTheSkipButtonShow) {
    markDone(2);
    OwnerStandIn* o = openOwner();
    GuideLayer* g = o->overlay;
    EXPECT_EQ(g->currentStep(), nullptr);
    EXPECT_EQ(o->loads, 0);
    EXPECT_FALSE(g->hand()->isVisible());
    EXPECT_TRUE(g->highlights().empty());
    // Not even the board window is cut out, as there is no step to show.
    EXPECT_EQ(g->stencilRoot()->getChildrenCount(), 0u);
    EXPECT_TRUE(g->dimmingMask()->isVisible());
    EXPECT_EQ(g->stepBoard(), nullptr);
    EXPECT_EQ(g->stepTray(), nullptr);
    EXPECT_FALSE(g->isInGuideTargetBlock(5, 5));
    tap(OwnerStandIn::slotCentre(IGuideOwner::kMiddleSlot));
    EXPECT_EQ(o->passedCount('b'), 0);
    // The overlay is removed by this tap and `g` holds no reference, so nothing after it may read
    // `g`.
    tap(skipPoint(g));
    EXPECT_EQ(o->gameStarts, 1);
    EXPECT_EQ(guideKey(), 1);
}

TEST_F(GuideOverlayTest, MissingPicturesAndLayoutLeaveAWorkingOverlay) {
    testsupport::TempDir empty;
    vm::FileUtils::instance().setResourceRoots({empty.path()});
    // Both caches must be emptied before the screen opens, or pictures loaded earlier could still
    // be found without their files.
    vm::TextureCache::instance().removeAll();
    vm::SpriteFrameCache::instance().removeAll();
    // Has to exist before openOwner, since the warnings come while the overlay loads.
    testsupport::LogCapture log;
    OwnerStandIn* o = openOwner();
    GuideLayer* g = o->overlay;
    EXPECT_EQ(g->dimmingMask(), nullptr);
    EXPECT_EQ(g->hand(), nullptr);
    EXPECT_EQ(g->layout(), nullptr);
    EXPECT_TRUE(g->cutOuts().empty());
    EXPECT_TRUE(g->highlights().empty());
    EXPECT_FALSE(log.warnings().empty());
    ASSERT_NE(g->currentStep(), nullptr);
    tap(OwnerStandIn::slotCentre(IGuideOwner::kMiddleSlot));
    // Forwarding depends on the step and the slot box, not on the hand or the layout having
    // loaded.
    EXPECT_EQ(o->passedCount('b'), 1);
    g->RemoveAllHighLights();
    g->RemoveAllBottomMask();
    g->showGuideSuccessLayer();
    // Just past the 0.56 s delay, so the second step must be current even with no pictures to show
    // it.
    stepSeconds(0.6f);
    EXPECT_EQ(g->currentStep()->actionName, "wenzianim");
}

}  // namespace
}  // namespace guidetest
