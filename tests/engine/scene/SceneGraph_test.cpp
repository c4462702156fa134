// Scene graph contract: draw order, transforms, opacity cascading, clipping
// brackets and the destruction of replaced scenes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TransitionFade.h"
#include "tests/support/HeadlessEngine.h"

using namespace vm;

namespace {

// A layer that counts its destruction.
class CountingLayer : public Layer {
public:
    static CountingLayer* create(int* destroyed) {
        auto* l = makeObject<CountingLayer>();
        if (l) l->destroyed_ = destroyed;
        return l;
    }
    ~CountingLayer() override {
        // destroyed_ stays null until create() has set it, so a layer torn down before that counts
        // nothing.
        if (destroyed_) ++*destroyed_;
    }
private:
    int* destroyed_ = nullptr;
};

// Draws one solid quad tagged with its own name.
ColorLayer* block(const std::string& name, float x, float y) {
    // Full alpha matters: an alpha below 255 in a drawn frame then comes from opacity handed down
    // the tree, not from the block's own colour.
    ColorLayer* c = ColorLayer::create(Color4B{200, 10, 10, 255}, 10, 10);
    c->setName(name);
    c->setPosition(x, y);
    return c;
}

// Gives one name per quad, in the order the frame drew them. Quads without a source are skipped;
// the cast relies on every other source being a Node.
std::vector<std::string> drawnNames(const HeadlessRenderer& r) {
    std::vector<std::string> names;
    for (const auto& q : r.lastFrame())
        if (q.source) names.push_back(static_cast<const Node*>(q.source)->getName());
    return names;
}

}  // namespace

using SceneGraph = testsupport::HeadlessEngine;

TEST_F(SceneGraph, ChildrenDrawByZOrderThenInsertionOrder) {
    Layer* root = Layer::create();
    root->addChild(block("b", 0, 0), 5);
    root->addChild(block("a", 0, 0), 1);
    root->addChild(block("c", 0, 0), 5);   // tie with "b": added later, drawn later
    root->addChild(block("neg", 0, 0), -1);
    runInScene(root);
    EXPECT_EQ(drawnNames(renderer()), (std::vector<std::string>{"neg", "a", "b", "c"}));

    // "b" leaves the tie at 5 and passes "c". The first frame has already been drawn in the old
    // order, so the change has to take effect on a tree that was sorted before.
    root->getChildByName("b")->setLocalZOrder(10);
    step();
    EXPECT_EQ(drawnNames(renderer()), (std::vector<std::string>{"neg", "a", "c", "b"}));

    // A hidden node adds no quad at all, and the order of the others stays as it was.
    root->getChildByName("a")->setVisible(false);
    step();
    EXPECT_EQ(drawnNames(renderer()), (std::vector<std::string>{"neg", "c", "b"}));
}

// No scene is run here: the conversions have to work on detached nodes, by following the parent
// links alone.
TEST_F(SceneGraph, TransformsComposeWithClockwiseRotationAndAnchors) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 0);
    parent->addChild(child);
    // The anchor sits at the position: local (5, 10) is parent's (10, 0).
    Vec2 w = child->convertToWorldSpace(Vec2(5, 10));
    // The parent scales the child's position before adding its own: 100 + 2 * 10 = 120 and 200 + 2
    // * 0 = 200.
    EXPECT_NEAR(w.x, 120, 1e-4);
    EXPECT_NEAR(w.y, 200, 1e-4);
    child->setRotation(90);  // clockwise: local +y turns to parent's +x
    // Subtracting two converted points cancels the translation and leaves a direction. One unit up
    // becomes one unit right by the rotation, then 2 by the parent's scale.
    Vec2 up = child->convertToWorldSpace(Vec2(5, 11)) - child->convertToWorldSpace(Vec2(5, 10));
    EXPECT_NEAR(up.x, 2.0f, 1e-4);
    EXPECT_NEAR(up.y, 0.0f, 1e-4);
    // `w` was computed before the rotation but still maps back to (5, 10), because the child turns
    // around its anchor and that point does not move.
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 5, 1e-3);
    EXPECT_NEAR(back.y, 10, 1e-3);
    // The box is in the parent's coordinates, so the parent's scale of 2 does not enter into its
    // size.
    Rect box = child->getBoundingBox();  // rotated 10 x 20 -> 20 x 10 around (10, 0)
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 10, 1e-3);
}

// The node-to-parent transform is kept between frames: every setter that
// feeds it must make the next use rebuild it, on the node and in what its
// children and the drawn quads see.
TEST_F(SceneGraph, EveryTransformSetterIsSeenAfterTheTransformWasUsed) {
    struct Setter {
        const char* name;
        void (*apply)(Node*);
    };
    // Each entry has to move the local point (1, 1) away from where build() puts it, or the
    // EXPECT_NE below fails. Give a new transform setter a row here, with a value unlike the one
    // in build().
    const Setter setters[] = {
        {"position", [](Node* n) { n->setPosition(33, -7); }},
        {"position x", [](Node* n) { n->setPositionX(12); }},
        {"position y", [](Node* n) { n->setPositionY(-40); }},
        {"anchor", [](Node* n) { n->setAnchorPoint(Vec2(0.25f, 1.0f)); }},
        {"ignore anchor", [](Node* n) { n->setIgnoreAnchorPointForPosition(true); }},
        {"scale", [](Node* n) { n->setScale(1.5f); }},
        {"scale x", [](Node* n) { n->setScaleX(-2.0f); }},
        {"scale y", [](Node* n) { n->setScaleY(0.5f); }},
        {"rotation", [](Node* n) { n->setRotation(30); }},
        {"content size", [](Node* n) { n->setContentSize(Size(40, 8)); }},
        {"normalized position", [](Node* n) { n->setNormalizedPosition(Vec2(0.5f, 0.25f)); }},
    };
    // The common start for both nodes. The anchor is off the corner on purpose: with an anchor of
    // (0, 0) a new content size would leave the transform unchanged.
    auto build = [](Node* n) {
        n->setContentSize(Size(10, 20));
        n->setAnchorPoint(Vec2(0.5f, 0.5f));
        n->setPosition(5, 6);
        n->setRotation(10);
    };
    // Compares exactly, without a tolerance: both nodes get the same values from the same setters,
    // so any difference at all points to a transform that was not rebuilt.
    auto same = [](const AffineTransform& a, const AffineTransform& b) {
        return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
    };
    for (const Setter& s : setters) {
        SCOPED_TRACE(s.name);
        Layer* root = Layer::create();
        // A normalized position is a fraction of the parent's size, so the root needs a known one:
        // (0.5, 0.25) of 200 x 100 is (100, 25).
        root->setContentSize(Size(200, 100));
        Node* used = Node::create();
        build(used);
        used->addChild(ColorLayer::create(Color4B{10, 200, 10, 255}, 10, 20));  // drawn through `used`
        root->addChild(used);
        runInScene(root);
        // Together with the frame just drawn, this makes sure the transform has been built before
        // the setter runs.
        const Vec2 before = used->convertToWorldSpace(Vec2(1, 1));
        s.apply(used);
        step();
        Node* fresh = Node::create();  // never asked before the setter
        build(fresh);
        // Added before the setter is applied, so that a setter that depends on the parent finds
        // the same parent as it did for `used`.
        root->addChild(fresh);
        s.apply(fresh);
        EXPECT_TRUE(same(used->getNodeToParentTransform(), fresh->getNodeToParentTransform()));
        EXPECT_TRUE(same(used->getNodeToWorldTransform(), fresh->getNodeToWorldTransform()));
        // Guards the two comparisons above: a setter that did nothing would leave both nodes equal
        // and pass them.
        EXPECT_NE(used->convertToWorldSpace(Vec2(1, 1)), before);
        const auto& frame = renderer().lastFrame();
        ASSERT_EQ(frame.size(), 1u);
        const AffineTransform w = fresh->getNodeToWorldTransform();
        // The corners of the 10 x 20 block in world space, taken through `fresh` so that the
        // expected box does not depend on the node under test.
        const Vec2 p[4] = {w.apply({0, 0}), w.apply({10, 0}), w.apply({0, 20}), w.apply({10, 20})};
        float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        // All four corners are needed, as rotation and mirroring change which one is outermost:
        // with a scale x of -2 the corner at x = 10 lands to the left of the one at x = 0.
        for (const Vec2& q : p) {
            minX = std::min(minX, q.x);
            maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y);
            maxY = std::max(maxY, q.y);
        }
        EXPECT_NEAR(frame[0].bounds.origin.x, minX, 1e-3);  // the drawn quad has the new transform
        EXPECT_NEAR(frame[0].bounds.origin.y, minY, 1e-3);
        EXPECT_NEAR(frame[0].bounds.size.width, maxX - minX, 1e-3);
        EXPECT_NEAR(frame[0].bounds.size.height, maxY - minY, 1e-3);
    }
}

TEST_F(SceneGraph, OpacityCascadesToChildren) {
    Node* piece = Node::create();
    ColorLayer* cell = block("cell", 0, 0);
    piece->addChild(cell);
    piece->setOpacity(128);
    cell->setOpacity(128);
    // 128 * 128 / 255 is 64.25, shown as 64. It is asked before any scene runs, so the cascade may
    // not wait for a frame.
    EXPECT_EQ(cell->getDisplayedOpacity(), 64);
    runInScene(piece);
    ASSERT_EQ(renderer().lastFrame().size(), 1u);
    EXPECT_EQ(renderer().lastFrame()[0].color.a, 64);
    // The flag is switched off on the child, not on the parent: the cell drops what it inherits
    // and shows its own 128 again.
    cell->setCascadeOpacityEnabled(false);
    EXPECT_EQ(cell->getDisplayedOpacity(), 128);
}

// A screen's fill colour is its own: a dark or transparent screen neither
// tints nor hides what is drawn on it, while what the screen itself inherits
// (a parent fading out) still reaches its children.
TEST_F(SceneGraph, ColorLayerFillDoesNotTintItsChildren) {
    Node* holder = Node::create();
    // If this fill were handed down, the cell would get alpha 0 and a red of about 200 * 32 / 255
    // = 25.
    ColorLayer* screen = ColorLayer::create(Color4B{32, 42, 54, 0});
    ColorLayer* cell = block("cell", 0, 0);
    screen->addChild(cell);
    holder->addChild(screen);
    holder->setOpacity(128);
    EXPECT_EQ(cell->getDisplayedColor(), (Color3B{200, 10, 10}));
    EXPECT_EQ(cell->getDisplayedOpacity(), 128);
    runInScene(holder);
    const auto& frame = renderer().lastFrame();
    ASSERT_FALSE(frame.empty());
    // Children are drawn after their parent, so the cell's quad is the last one. Whether the
    // transparent screen adds a quad of its own is left open.
    const auto& quad = frame.back();
    EXPECT_EQ(quad.source, cell);
    EXPECT_EQ(quad.color.a, 128);
    EXPECT_NEAR(quad.color.r, 200 * 128 / 255, 1);  // premultiplied, not darkened by the fill
}

TEST_F(SceneGraph, ClippingNodeBracketsItsStencilAndChildren) {
    Node* stencil = Node::create();
    // The quad belongs to a child of the stencil node, so the stencil mark has to reach the whole
    // subtree.
    stencil->addChild(block("mask", 0, 0));
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->setAlphaThreshold(0.05f);
    clip->addChild(block("inside", 0, 0));
    Layer* root = Layer::create();
    root->addChild(clip);
    // The higher z-order puts this block behind the clipping node in the drawing order, where
    // depth 0 shows that the bracket was closed again.
    root->addChild(block("after", 0, 0), 1);
    runInScene(root);
    const auto& f = renderer().lastFrame();
    ASSERT_EQ(f.size(), 3u);
    EXPECT_TRUE(f[0].stencil);
    EXPECT_EQ(f[0].clipDepth, 1);
    EXPECT_FALSE(f[1].stencil);
    EXPECT_EQ(f[1].clipDepth, 1);
    EXPECT_TRUE(f[1].clipInverted);
    EXPECT_EQ(f[2].clipDepth, 0);
}

TEST_F(SceneGraph, ReplacingTheSceneDestroysTheOldScreen) {
    int destroyed = 0;
    runInScene(CountingLayer::create(&destroyed));
    Scene* next = Scene::create();
    next->addChild(CountingLayer::create(&destroyed));
    Director::getInstance()->replaceScene(next);
    EXPECT_EQ(destroyed, 0) << "replacement waits for the frame";
    step();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    // The director holds the only lasting reference to `next`, so purging it destroys the second
    // layer too.
    Director::getInstance()->purge();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(SceneGraph, FadeKeepsTheOldScreenUntilItEndsThenDestroysIt) {
    int destroyed = 0;
    runInScene(CountingLayer::create(&destroyed));
    Scene* next = Scene::create();
    bool entered = false;
    auto* inner = CountingLayer::create(&destroyed);
    // With no delay this fires on the first update the incoming scene gets, which shows whether it
    // runs before the fade is over.
    inner->scheduleOnce([&](float) { entered = true; }, 0.0f, "probe");
    next->addChild(inner);
    Director::getInstance()->replaceScene(TransitionFade::create(0.36f, next));
    step();  // the fade starts
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    // The step that starts the fade adds no time to it, so this reaches 21 / 60 = 0.35 s, just
    // short of 0.36 s.
    step(21);
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(entered) << "the incoming screen runs during the fade";
    step(1);  // 22 frames = 0.3667 s >= 0.36 s
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
}

TEST_F(SceneGraph, StoppedLoopRunsNothingUntilRestarted) {
    Node* n = Node::create();
    runInScene(n);
    int updates = 0;
    n->schedule([&](float) { ++updates; }, 0, "tick");
    Director::getInstance()->stopAnimation();
    step(10);
    EXPECT_EQ(updates, 0);
    Director::getInstance()->startAnimation();
    step(3);
    // Exactly 3: the ten steps made while stopped are not caught up afterwards.
    EXPECT_EQ(updates, 3);
}

TEST_F(SceneGraph, CanvasPolicyFollowsTheWindow) {
    struct Case { int w, h; ResolutionPolicy policy; float cw, ch; };
    // The policy names the side that keeps its design length; the other follows the window's
    // shape. 720 * 2340 / 1080 = 1560 high, 1280 * 1536 / 2048 = 960 wide, and a window of the
    // design shape changes nothing.
    for (Case c : {Case{1080, 2340, ResolutionPolicy::FixedWidth, 720, 1560},
                   Case{1536, 2048, ResolutionPolicy::FixedHeight, 960, 1280},
                   Case{720, 1280, ResolutionPolicy::FixedHeight, 720, 1280}}) {
        Director* d = Director::getInstance();
        d->setFrameSize(c.w, c.h);
        d->setDesignResolutionSize(720, 1280, c.policy);
        EXPECT_NEAR(d->getVisibleSize().width, c.cw, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(d->getVisibleSize().height, c.ch, 0.01) << c.w << "x" << c.h;
        // Window y runs down from the top and canvas y runs up from the bottom, so the window's
        // origin maps to the full canvas height.
        Vec2 topLeft = d->windowToCanvas(Vec2(0, 0));
        EXPECT_NEAR(topLeft.y, c.ch, 0.01);
    }
}

TEST_F(SceneGraph, ReleasePoolFreesUnownedObjectsAtTheEndOfTheFrame) {
    // Compared as a difference, since the engine may hold live objects of its own.
    int64_t before = Ref::liveObjectCount();
    for (int i = 0; i < 100; ++i) Node::create();
    EXPECT_EQ(Ref::liveObjectCount(), before + 100);
    step();
    EXPECT_EQ(Ref::liveObjectCount(), before);
}
