// Still layers on the headless renderer: a subtree marked still is drawn
// into its target only in frames where something in it changed, and is one
// quad otherwise; the counts are the GPU backend's (the same DrawList).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/HeadlessEngine.h"

namespace {

// An 8 x 8 picture of one colour, where alpha alone decides whether a sprite of it can hide what
// lies under it: 255 can, 128 cannot. The result is not retained here, so a caller that keeps it
// must take its own reference, as SetUp does.
vm::Texture* picture(const std::string& name, uint8_t alpha, uint8_t red = 200) {
    std::vector<uint8_t> px(8 * 8 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = red;
        px[i + 1] = 80;
        px[i + 2] = 40;
        px[i + 3] = alpha;
    }
    return vm::Texture::createFromRGBA(name, 8, 8, px);
}

// Builds one scene for all the tests: a background holding a still layer at z order 1 and a sprite
// outside that layer at 5. In canvas units the first sprite is 8 * 10 = 80 wide around x = 100 +
// 50, so 110..190; the second is 8 * 6 = 48 wide around 190, so 166..214. They overlap, and the
// second sticks out by 24, which the test of hidden sprites relies on.
class StillLayer : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        opaque_ = picture("opaque", 255);
        seeThrough_ = picture("see-through", 128);
        // The cases later make new sprites from these pictures, swap them and rewrite their
        // pixels, so the fixture holds references of its own until TearDown.
        opaque_->retain();
        seeThrough_->retain();
        screen_ = vm::ColorLayer::create({10, 20, 30, 255});
        outside_ = vm::Sprite::createWithTexture(opaque_);
        outside_->setPosition(600, 1200);
        screen_->addChild(outside_, 5);
        layer_ = vm::Node::create();
        layer_->setPosition(100, 100);
        screen_->addChild(layer_, 1);
        first_ = vm::Sprite::createWithTexture(opaque_);
        first_->setPosition(50, 50);
        first_->setScale(10);
        layer_->addChild(first_);
        second_ = vm::Sprite::createWithTexture(seeThrough_);
        second_->setPosition(90, 50);  // over the first one's right edge
        second_->setScale(6);
        layer_->addChild(second_);
        layer_->setStill(true);
        runInScene(screen_);
    }
    void TearDown() override {
        opaque_->release();
        seeThrough_->release();
        HeadlessEngine::TearDown();
    }
    // Takes the difference of the layer's running count, so redraws in earlier frames do not
    // matter and calls can follow one another.
    int redrawsIn(int frames) {
        const int before = layer_->getStillRedraws();
        step(frames);
        return layer_->getStillRedraws() - before;
    }

public:  // the cases' changes reach these
    // Public because a test body belongs to a class derived from this one, and C++ does not let it
    // reach protected members through a StillLayer&, which is what the cases are given. Only the
    // two pictures are retained by the fixture; the nodes are plain pointers into the scene tree.
    vm::Texture* opaque_ = nullptr;
    vm::Texture* seeThrough_ = nullptr;
    vm::Node* screen_ = nullptr;
    vm::Node* layer_ = nullptr;
    vm::Sprite* first_ = nullptr;
    vm::Sprite* second_ = nullptr;
    vm::Sprite* outside_ = nullptr;
};

TEST_F(StillLayer, DrawnAgainOnlyWhenSomethingInItChanges) {
    struct Case {
        const char* change;
        std::function<void(StillLayer&)> apply;
        int redraws;  // in the next frame
    };
    // The cases run in order on one tree and build on each other: the child removed is the one
    // added just before, and the child shown is the one just hidden. Reordered, a change could
    // turn out to be no change, and the expected 1 would be wrong.
    const Case cases[] = {
        {"nothing", [](StillLayer&) {}, 0},
        {"a child added", [](StillLayer& t) { t.layer_->addChild(vm::Sprite::createWithTexture(t.opaque_)); }, 1},
        {"a child removed", [](StillLayer& t) { t.layer_->getChildren().back()->removeFromParent(); }, 1},
        {"a child moved", [](StillLayer& t) { t.first_->setPosition(52, 50); }, 1},
        {"a child turned", [](StillLayer& t) { t.first_->setRotation(10); }, 1},
        {"a child faded", [](StillLayer& t) { t.second_->setOpacity(100); }, 1},
        {"a child tinted", [](StillLayer& t) { t.first_->setColor({255, 0, 0}); }, 1},
        {"a child put in front", [](StillLayer& t) { t.first_->setLocalZOrder(3); }, 1},
        {"a child hidden", [](StillLayer& t) { t.second_->setVisible(false); }, 1},
        {"a child shown", [](StillLayer& t) { t.second_->setVisible(true); }, 1},
        {"a picture changed", [](StillLayer& t) { t.first_->setTexture(t.seeThrough_); }, 1},
        {"a picture's pixels changed",
         [](StillLayer& t) { t.seeThrough_->updatePixels(8, 8, std::vector<uint8_t>(8 * 8 * 4, 90)); }, 1},
        {"the layer moved", [](StillLayer& t) { t.layer_->setPosition(101, 100); }, 1},
        {"the layer faded", [](StillLayer& t) { t.layer_->setOpacity(200); }, 1},
        {"the window resized", [](StillLayer&) { vm::Director::getInstance()->setFrameSize(1280, 720); }, 1},
        {"something outside it moved", [](StillLayer& t) { t.outside_->setPosition(610, 1200); }, 0},
        {"a new renderer",
         [](StillLayer&) {
             // Static because the Director still holds the pointer after this lambda returns,
             // until the fixture's renderer is put back below the loop.
             static vm::HeadlessRenderer fresh;
             vm::Director::getInstance()->setRenderer(&fresh);
         },
         1},
    };
    // Makes sure the layer is in its target before counting starts; a first drawing would
    // otherwise count against "nothing", which expects 0.
    step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply(*this);
        EXPECT_EQ(redrawsIn(1), c.redraws);
        EXPECT_EQ(redrawsIn(1), 0) << "and not again while nothing changes";
    }
    vm::Director::getInstance()->setRenderer(&renderer());
}

TEST_F(StillLayer, AnAnimationInsideRedrawsItWhileItRuns) {
    step();
    first_->runAction(vm::MoveBy::create(0.25f, vm::Vec2(30, 0)));  // 15 frames
    // The frame in which the action reaches its end still moves the sprite, so it counts as well.
    EXPECT_EQ(redrawsIn(15), 15);
    EXPECT_EQ(redrawsIn(5), 0) << "it ended";
}

TEST_F(StillLayer, OneQuadInAFrameWhereNothingChanged) {
    step();
    // Draws the same scene without a target first, to have figures to compare the still layer
    // with.
    layer_->setStill(false);
    step();
    const int directCalls = renderer().drawCallCount();
    const int directQuads = renderer().quadCount();
    layer_->setStill(true);
    step();
    EXPECT_EQ(renderer().targetsDrawn(), 1);
    EXPECT_EQ(renderer().drawCallCount(), directCalls + 1) << "its own calls in the target, plus its quad";
    step();
    EXPECT_EQ(renderer().targetsDrawn(), 0);
    EXPECT_EQ(renderer().quadCount(), directQuads - 1) << "two pictures became one quad";
    int throughTarget = 0;
    // Neither sprite was drawn in this frame, yet both are listed and marked; quadCount() counts
    // the layer's one quad in their place.
    for (const vm::RecordedQuad& q : renderer().lastFrame()) throughTarget += q.throughTarget ? 1 : 0;
    EXPECT_EQ(throughTarget, 2) << "the recording still lists what the picture shows";
}

TEST_F(StillLayer, OpaqueWhereEverythingDrawnIntoItWas) {
    // Under the layer's opaque picture (the first, 80 x 80 units at
    // 110..190) a sprite is hidden; under the see-through one's part
    // beside it (to 214) it is not.
    vm::Sprite* underOpaque = vm::Sprite::createWithTexture(opaque_);
    // Unscaled, so it spans 146..154, well inside 110..190, and z order 0 puts it below the layer.
    underOpaque->setPosition(150, 150);
    screen_->addChild(underOpaque, 0);
    vm::Sprite* underSeeThrough = vm::Sprite::createWithTexture(opaque_);
    // Spans 202..210, past the opaque picture's edge at 190 and still under the see-through one,
    // which ends at 214.
    underSeeThrough->setPosition(206, 150);
    screen_->addChild(underSeeThrough, 0);
    // Nothing in the layer changes in the second frame, so the answers come from a frame that
    // reuses the target.
    step(2);
    bool opaqueSeen = false, seeThroughSeen = false;
    for (const vm::RecordedQuad& q : renderer().lastFrame()) {
        // A hidden quad can stay in the recording, so its flag is what counts, not its presence.
        if (q.source == underOpaque) opaqueSeen = q.drawn;
        if (q.source == underSeeThrough) seeThroughSeen = q.drawn;
    }
    EXPECT_FALSE(opaqueSeen) << "hidden under the opaque part of the picture";
    EXPECT_TRUE(seeThroughSeen);
}

}  // namespace
