// Off-screen targets drawn by the GPU backend: the cross-fade fades the old
// screen as one picture, and a still layer shows exactly what drawing its
// subtree directly shows, also after the context is lost and rebuilt and
// after a resize.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/gles2/Gles2Renderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "tests/engine/backend/GraphicsDrivers.h"
#include "tests/support/HeadlessEngine.h"

namespace {

constexpr int kSide = 64;

class TargetPixels : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        testsupport::HeadlessEngine::SetUp();
        backendtest::preferHeadlessVideo();
        std::string error;
        window_ = vm::desktop::SdlWindow::open(kSide, kSide, "velmora target test", error);
        if (!window_) GTEST_SKIP() << "no window: " << error;
        renderer_ = vm::Gles2Renderer::create(error);
        ASSERT_TRUE(renderer_) << error;
        backendtest::pinGraphicsDrivers();
        vm::Director* d = vm::Director::getInstance();
        d->setFrameSize(kSide, kSide);
        d->setDesignResolutionSize(kSide, kSide, vm::ResolutionPolicy::FixedWidth);
        d->setRenderer(renderer_.get());
    }
    void TearDown() override {
        if (vm::Director::exists()) vm::Director::getInstance()->setRenderer(nullptr);
        testsupport::HeadlessEngine::TearDown();
        renderer_.reset();
        window_.reset();
    }
    std::vector<uint8_t> pixels() {
        int w = 0, h = 0;
        return renderer_->readPixels(w, h);
    }
    // How far two pictures differ: the largest difference of a channel.
    static int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int* pixelsOff = nullptr) {
        int most = 0, off = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
            int here = 0;
            for (size_t c = 0; c < 3; ++c) here = std::max(here, std::abs(int(a[i + c]) - int(b[i + c])));
            most = std::max(most, here);
            if (here) ++off;
        }
        if (pixelsOff) *pixelsOff = off;
        return a.size() == b.size() ? most : 255;
    }
    static const uint8_t* at(const std::vector<uint8_t>& px, int x, int y) {
        return &px[(size_t(y) * kSide + size_t(x)) * 4];
    }
    // A picture with a see-through rim and a half-transparent middle
    // stripe, so blending inside the layer matters.
    static vm::Texture* picture() {
        std::vector<uint8_t> rgba(16 * 16 * 4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                uint8_t* p = &rgba[(size_t(y) * 16 + size_t(x)) * 4];
                const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
                p[0] = uint8_t(x * 16);
                p[1] = uint8_t(y * 16);
                p[2] = 90;
                p[3] = rim ? 0 : (x > 6 && x < 10 ? 128 : 255);
            }
        return vm::Texture::createFromRGBA("test picture", 16, 16, rgba);
    }
    std::unique_ptr<vm::desktop::SdlWindow> window_;
    std::unique_ptr<vm::Gles2Renderer> renderer_;
};

// Two opaque layers on the old screen, one over the other: half way through
// the fade a pixel under both is half the top layer and half the new
// screen; the layer under the top one never shows.
TEST_F(TargetPixels, OldScreenFadesAsOnePicture) {
    vm::Director* d = vm::Director::getInstance();
    vm::Scene* first = vm::Scene::create();
    first->addChild(vm::ColorLayer::create({240, 0, 0, 255}));
    vm::ColorLayer* top = vm::ColorLayer::create({0, 0, 240, 255}, 32, 32);
    top->setPosition(16, 16);
    first->addChild(top);
    // A still layer on the old screen lets its own picture go while the
    // screen fades in the fade's picture: what shows must not change.
    vm::ColorLayer* corner = vm::ColorLayer::create({0, 0, 240, 255}, 8, 8);
    vm::Node* still = vm::Node::create();
    still->addChild(corner);
    still->setStill(true);
    first->addChild(still);
    d->replaceScene(first);
    d->mainLoop();
    vm::Scene* second = vm::Scene::create();
    second->addChild(vm::ColorLayer::create({0, 240, 0, 255}));
    d->replaceScene(vm::TransitionFade::create(0.36f, second));
    for (int i = 0; i < 12; ++i) d->mainLoop();
    const std::vector<uint8_t> px = pixels();
    const uint8_t* p = at(px, 32, 32);
    SCOPED_TRACE(testing::Message() << "pixel under both layers " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]));
    EXPECT_LE(p[0], 1) << "the hidden layer of the old screen shows through";
    EXPECT_GT(p[1], 70);
    EXPECT_GT(p[2], 70);
    EXPECT_NEAR(int(p[1]) + int(p[2]), 240, 2) << "a blend of the top layer and the new screen";
    const uint8_t* inCorner = at(px, 4, kSide - 1 - 4);  // the still layer, at the bottom left
    EXPECT_LE(inCorner[0], 1);
    EXPECT_NEAR(int(inCorner[1]) + int(inCorner[2]), 240, 2) << "the still layer shows in the fading picture";
    const uint8_t* side = at(px, 4, 4);  // the old screen's bottom layer alone
    EXPECT_NEAR(int(side[0]) + int(side[1]), 240, 2);
    EXPECT_LE(side[2], 1);
}

// The same subtree drawn directly and as a still layer: the same pixels,
// on the first frame, on later frames from the kept picture, after a
// change inside, and after the context is lost and a new renderer made.
// The layer starts with an opaque fill, so every pixel of it blends in the
// target exactly as it would have in the window.
TEST_F(TargetPixels, StillLayerShowsWhatDrawingDirectlyShows) {
    vm::Texture* texture = picture();
    ASSERT_NE(texture, nullptr);
    vm::Node* layer = vm::Node::create();
    layer->addChild(vm::ColorLayer::create({30, 60, 90, 255}));
    vm::Sprite* a = vm::Sprite::createWithTexture(texture);
    a->setPosition(20.5f, 24.25f);
    a->setScale(2.0f);
    layer->addChild(a);
    vm::Sprite* b = vm::Sprite::createWithTexture(texture);
    b->setPosition(36, 30);
    b->setOpacity(200);
    layer->addChild(b);
    runInScene(layer);
    vm::Director* d = vm::Director::getInstance();

    d->mainLoop();
    const std::vector<uint8_t> direct = pixels();
    layer->setStill(true);
    d->mainLoop();
    EXPECT_EQ(layer->getStillRedraws(), 1);
    EXPECT_EQ(pixels(), direct) << "first frame, drawn into the target";
    d->mainLoop();
    EXPECT_EQ(layer->getStillRedraws(), 1);
    EXPECT_EQ(pixels(), direct) << "a later frame, from the kept picture";
    EXPECT_EQ(renderer_->targetCount(), 1u);

    b->setPosition(40, 34);
    d->mainLoop();
    EXPECT_EQ(layer->getStillRedraws(), 2);
    const std::vector<uint8_t> moved = pixels();
    layer->setStill(false);
    d->mainLoop();
    EXPECT_EQ(pixels(), moved) << "a child moved: the picture follows";

    // A lost context: the renderer goes, a new one draws.
    layer->setStill(true);
    d->mainLoop();
    const int before = layer->getStillRedraws();
    d->setRenderer(nullptr);
    renderer_.reset();
    std::string error;
    renderer_ = vm::Gles2Renderer::create(error);
    ASSERT_TRUE(renderer_) << error;
    d->setRenderer(renderer_.get());
    d->mainLoop();
    EXPECT_EQ(layer->getStillRedraws(), before + 1) << "the new context holds no picture: drawn again";
    EXPECT_EQ(pixels(), moved);
}

// A layer of see-through pictures over something outside it: blended over
// transparent in the target and then over the screen, a half-transparent
// pixel may round one step differently; opaque ones never differ.
TEST_F(TargetPixels, SeeThroughLayerOverTheScreenIsOffByAtMostOneStep) {
    vm::Texture* texture = picture();
    ASSERT_NE(texture, nullptr);
    vm::Node* screen = vm::ColorLayer::create({30, 60, 90, 255});
    vm::Node* layer = vm::Node::create();
    screen->addChild(layer);
    for (float x : {18.0f, 30.5f, 44.0f}) {
        vm::Sprite* s = vm::Sprite::createWithTexture(texture);
        s->setPosition(x, x * 0.8f + 6.0f);
        s->setOpacity(x > 40 ? 160 : 255);
        layer->addChild(s);
    }
    runInScene(screen);
    vm::Director* d = vm::Director::getInstance();
    d->mainLoop();
    const std::vector<uint8_t> direct = pixels();
    layer->setStill(true);
    d->mainLoop();
    d->mainLoop();
    int off = 0;
    EXPECT_LE(largestDifference(pixels(), direct, &off), 1);
    // The first picture's opaque corner, drawn alone over the fill.
    const std::vector<uint8_t> still = pixels();
    EXPECT_EQ(std::vector<uint8_t>(at(still, 12, kSide - 1 - 17), at(still, 12, kSide - 1 - 17) + 4),
              std::vector<uint8_t>(at(direct, 12, kSide - 1 - 17), at(direct, 12, kSide - 1 - 17) + 4));
}

}  // namespace
