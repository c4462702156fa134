// The scene change's middle frame, drawn by the GPU backend: a blend of the
// two screens, brighter than black and than neither.
#include <gtest/gtest.h>

#include "engine/backend/gles2/Gles2Renderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TransitionFade.h"
#include "tests/render/LaunchedGame.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/engine/backend/GraphicsDrivers.h"

namespace {

class CrossFadePixels : public testsupport::HeadlessEngine {};

TEST_F(CrossFadePixels, MiddleFrameBlendsBothScreens) {
    backendtest::preferHeadlessVideo();
    std::string error;
    auto window = vm::desktop::SdlWindow::open(64, 64, "velmora cross-fade test", error);
    // A machine that cannot open a window skips the test, but once there is a window, failing to
    // create the renderer is a failure.
    if (!window) GTEST_SKIP() << "no window: " << error;
    auto renderer = vm::Gles2Renderer::create(error);
    ASSERT_TRUE(renderer) << error;
    backendtest::pinGraphicsDrivers();
    vm::Director* d = vm::Director::getInstance();
    d->setFrameSize(64, 64);
    // Frame and design size are equal, so one canvas unit covers one pixel.
    d->setDesignResolutionSize(64, 64, vm::ResolutionPolicy::FixedWidth);
    d->setRenderer(renderer.get());

    vm::Scene* first = vm::Scene::create();
    first->addChild(vm::ColorLayer::create({240, 0, 0, 255}));
    d->replaceScene(first);
    // Draws the red screen once, so it is the running scene when the transition to the blue one
    // starts.
    d->mainLoop();
    vm::Scene* second = vm::Scene::create();
    second->addChild(vm::ColorLayer::create({0, 0, 240, 255}));
    d->replaceScene(vm::TransitionFade::create(0.36f, second));
    for (int i = 0; i < 11; ++i) d->mainLoop();  // half of the 22 frames
    std::string shot = dataDir() + "/middle.png";
    bool saved = false;
    // The request is filled by the next mainLoop call, which must run before `saved` and the file
    // are looked at.
    d->saveScreenshot(shot, [&](bool ok, const std::string&) { saved = ok; });
    d->mainLoop();
    ASSERT_TRUE(saved);
    vm::DecodedImage img = rendertest::loadPicture(shot);
    ASSERT_EQ(img.width, 64);
    // Row 32, column 32 at four bytes a pixel: (32 * 64 + 32) * 4 = 8320.
    const uint8_t* p = &img.rgba[(size_t(32) * 64 + 32) * 4];
    SCOPED_TRACE(testing::Message() << "middle pixel " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]));
    // Through black the middle frame would be near (0, 0, 0).
    EXPECT_GT(p[0], 70);
    EXPECT_GT(p[2], 70);
    // An even blend of red 240 and blue 240 gives about 120 of each, 240 together; the limits
    // leave room for a frame slightly off the middle.
    EXPECT_GT(int(p[0]) + int(p[2]), 200) << "as bright as the screens it blends";
    // The director was given a plain pointer, so it is detached before the renderer is destroyed
    // at the end of the test.
    d->setRenderer(nullptr);
    vm::Director::destroyInstance();
}

}  // namespace
