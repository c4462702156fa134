// The scene change blends the two screens: the new one is drawn under the
// old one, which fades out as one picture (drawn off-screen once), so no
// frame of it is darker than both screens and none of the old screen's
// hidden layers shows through.
#include <gtest/gtest.h>

#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TransitionFade.h"
#include "tests/support/HeadlessEngine.h"

using namespace vm;

namespace {

class CrossFade : public testsupport::HeadlessEngine {
protected:
    ColorLayer* screen(const Color4B& c, const std::string& name) {
        ColorLayer* l = ColorLayer::create(c);
        l->setName(name);
        return l;
    }
    // Finds the first recorded quad that came from the node, or null if there is none; the quad's
    // own drawn flag is not looked at. The pointer leads into the renderer's recording, so the
    // tests look quads up again after stepping.
    const RecordedQuad* drawn(const Node* n) {
        for (const RecordedQuad& q : renderer().lastFrame())
            if (q.source == n) return &q;
        return nullptr;
    }
};

TEST_F(CrossFade, OldScreenFadesOutOverTheNewOne) {
    ColorLayer* oldScreen = screen({200, 0, 0, 255}, "old");
    runInScene(oldScreen);
    Scene* next = Scene::create();
    ColorLayer* newScreen = screen({0, 200, 0, 255}, "new");
    next->addChild(newScreen);
    // 0.36 s is 21.6 frames at 60 a second. A straight fade from 255 is then near 243 after frame
    // 1, 125 after frame 11 and 19 after frame 20, which is where the ranges below come from.
    TransitionFade* fade = TransitionFade::create(0.36f, next);
    Director::getInstance()->replaceScene(fade);

    struct Case {
        int frame;  // frames after the change was asked for
        int oldAlphaLow, oldAlphaHigh;
        int targetsDrawn;  // the old screen's picture is drawn once
    };
    int at = 0;
    for (Case c : {Case{1, 240, 255, 1}, Case{2, 200, 255, 0}, Case{11, 110, 150, 0}, Case{20, 0, 40, 0}}) {
        SCOPED_TRACE(c.frame);
        // Frames are counted from the start of the change, so only the gap to the previous case is
        // stepped: 1, 1, 9 and 9.
        step(c.frame - at);
        at = c.frame;
        EXPECT_EQ(renderer().targetsDrawn(), c.targetsDrawn);
        // The transition itself is the source of the quad that shows the old screen's picture; the
        // old screen's own quad is listed beside it, also in frames that do not redraw the target.
        const RecordedQuad* picture = drawn(fade);
        const RecordedQuad* o = drawn(oldScreen);
        const RecordedQuad* n = drawn(newScreen);
        ASSERT_NE(n, nullptr) << "the new screen is drawn from the start";
        EXPECT_EQ(n->color.a, 255);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->throughTarget);
        EXPECT_EQ(o->color.a, 255) << "drawn into the picture as it is";
        ASSERT_NE(picture, nullptr);
        EXPECT_GE(picture->color.a, c.oldAlphaLow);
        EXPECT_LE(picture->color.a, c.oldAlphaHigh);
        // Premultiplied: the colour fades with the alpha, so the blend is
        // old * a + new * (1 - a), never a darkening.
        EXPECT_EQ(picture->color.r, picture->color.a);
        const auto& frame = renderer().lastFrame();
        // Quads are recorded in drawing order, so the lower index lies underneath. Both pointers
        // must come from this same recording for the subtraction to mean anything.
        EXPECT_LT(n - frame.data(), picture - frame.data()) << "the old screen lies on top";
        // Looks for a black quad from any other source. The picture passes because its red equals
        // its alpha, and once faded to 0 it is excluded by the test for alpha above 0.
        for (const RecordedQuad& q : frame)
            EXPECT_FALSE(q.source != oldScreen && q.source != newScreen && q.color.r == 0 && q.color.g == 0 &&
                         q.color.b == 0 && q.color.a > 0)
                << "no black cover";
    }
    // Frame 23 is past the 21.6 frames of the fade, so the new scene must have taken over from the
    // transition.
    step(3);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    const RecordedQuad* n = drawn(newScreen);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->color.a, 255);
}

TEST_F(CrossFade, OldPictureIsDrawnAgainAfterAResize) {
    runInScene(screen({200, 0, 0, 255}, "old"));
    Scene* next = Scene::create();
    next->addChild(screen({0, 200, 0, 255}, "new"));
    Director::getInstance()->replaceScene(TransitionFade::create(0.36f, next));
    // The picture was drawn in an earlier one of these frames, so a target drawn after the resize
    // can only be due to the resize. The whole test takes 5 frames and stays inside the fade.
    step(3);
    EXPECT_EQ(renderer().targetsDrawn(), 0);
    Director::getInstance()->setFrameSize(1280, 720);
    step();
    EXPECT_EQ(renderer().targetsDrawn(), 1) << "the window changed: the picture is drawn at the new size";
    step();
    EXPECT_EQ(renderer().targetsDrawn(), 0);
}

TEST_F(CrossFade, ClipMasksOfTheFadingScreenKeepTheirAlpha) {
    ColorLayer* stencil = ColorLayer::create({255, 255, 255, 255}, 40, 40);
    ClippingNode* clip = ClippingNode::create(stencil);
    ColorLayer* content = ColorLayer::create({0, 0, 200, 255}, 100, 100);
    clip->addChild(content);
    runInScene(clip);
    Scene* next = Scene::create();
    next->addChild(screen({0, 200, 0, 255}, "new"));
    TransitionFade* fade = TransitionFade::create(0.36f, next);
    Director::getInstance()->replaceScene(fade);
    // About halfway, where the picture's alpha is near 125: a fade applied to the mask or the
    // content as well would show clearly against the 255 expected of them.
    step(11);
    const RecordedQuad* mask = drawn(stencil);
    const RecordedQuad* inside = drawn(content);
    const RecordedQuad* picture = drawn(fade);
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(mask->stencil);
    EXPECT_EQ(mask->color.a, 255) << "the mask decides where, not how strongly";
    EXPECT_EQ(inside->color.a, 255) << "drawn into the picture unfaded";
    EXPECT_LT(picture->color.a, 200) << "the picture of the old screen fades";
}

}  // namespace
