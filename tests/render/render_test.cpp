// Real frames: the launcher's screenshots checked pixel by pixel, its exit
// codes, the store written where --data-dir says, and an engine scene with
// a clipping node drawn through the GL window and saved by the director.
//
// Runs with the offscreen video driver when no display is set; under
// xvfb-run the same tests go through an X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/gles2/Gles2Renderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/engine/backend/DriverLeaks.h"
#include "tests/engine/backend/GraphicsDrivers.h"
#include "tests/render/LaunchedGame.h"
#include "tests/support/HeadlessEngine.h"

namespace {

using backendtest::preferHeadlessVideo;

using rendertest::launch;
using rendertest::loadPicture;
using rendertest::Outcome;

// Launches the game as a separate run and judges what it leaves behind: exit code, output text,
// store file and screenshots, which statsOf reduces to the figures in this struct. The starting
// values are the opposite extremes, so the first pixel replaces both, and a picture without pixels
// yields 0 colours and a negative brightness range, which the drawing test rejects. The engine
// scene works in this process instead: it opens a window, gives the Director a renderer and drives
// mainLoop by hand, so that setup and its teardown must keep their order.
struct PictureStats {
    size_t colours = 0;
    int darkest = 255, brightest = 0;
    bool opaque = true;
};

PictureStats statsOf(const vm::DecodedImage& img) {
    PictureStats s;
    std::set<uint32_t> colours;
    // Steps through four bytes per pixel; testing i + 3 keeps an empty or cut-off buffer from
    // being read past its end.
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        const uint8_t* p = &img.rgba[i];
        // Packs red, green and blue into one number so the set counts distinct colours. Alpha is
        // left out, as it is judged separately.
        colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        // Weighs green most and blue least, in integers: white gives 2550 / 10 = 255, pure green
        // 1530 / 10 = 153 and pure blue 25.
        int lum = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
        s.darkest = std::min(s.darkest, lum);
        s.brightest = std::max(s.brightest, lum);
        s.opaque = s.opaque && p[3] == 255;
    }
    s.colours = colours.size();
    return s;
}

// GoogleTest builds a fresh fixture for each test, so the tests here do not share a folder.
class LauncherPictures : public ::testing::Test {
protected:
    testsupport::TempDir dir;
};

}  // namespace

TEST_F(LauncherPictures, FirstFramesAreRealDrawing) {
    // Frame 5 is the loading screen; frame 240 (4 s) is well past it.
    for (int frames : {5, 240}) {
        SCOPED_TRACE(testing::Message() << frames << " frames");
        std::string shot = dir.path() + "/shot" + std::to_string(frames) + ".png";
        // Both runs use the same data folder, so the 240-frame run starts with whatever the
        // 5-frame run stored. The fixed seed keeps random choices from varying between test runs.
        Outcome r = launch({"--seed", "1", "--mute", "--size", "360x640", "--data-dir", dir.path() + "/data", "--frames",
                        std::to_string(frames), "--screenshot", shot},
                       dir.path());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Nothing the window needs is missing, its icon included.
        EXPECT_EQ(r.err.find("missing"), std::string::npos) << r.err;
        vm::DecodedImage img = loadPicture(shot);
        // Checked before the statistics, so a picture that could not be loaded stops the test here
        // with the launcher's error output.
        ASSERT_EQ(img.width, 360) << r.err;
        ASSERT_EQ(img.height, 640);
        PictureStats s = statsOf(img);
        EXPECT_TRUE(s.opaque);
        // A flat or nearly flat picture means nothing was really drawn.
        EXPECT_GT(s.colours, 50u);
        EXPECT_GT(s.brightest - s.darkest, 40);
    }
}

TEST_F(LauncherPictures, HeadlessRunSavesItsStoreInTheDataFolder) {
    std::string data = dir.path() + "/data";
    // Asks for neither a size nor a screenshot: the store has to be written by a plain headless
    // run that ends after 30 frames.
    Outcome r = launch({"--headless", "--frames", "30", "--data-dir", data}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(vm::FileUtils::readFileAtPath(data + "/store.sqlite").has_value()) << r.err;
    EXPECT_EQ(r.err.find("no asset pack"), std::string::npos) << r.err;
}

TEST(LauncherCommandLine, BadOptionsGiveOneLineAndCodeTwo) {
    testsupport::TempDir dir;
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--size", "5"}, {"--lang", "xx"}, {"--frames", "0"}, {"--seed"}, {"--headless", "stray"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(testing::PrintToString(args));
        Outcome r = launch(args, dir.path());
        EXPECT_EQ(r.exitCode, 2);
        // Must stop on empty output, because size() - 1 below would wrap round to the largest
        // size_t, which equals npos, and the comparison would pass.
        ASSERT_FALSE(r.err.empty());
        // The first newline has to be the last character, which proves exactly one finished line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    Outcome help = launch({"--help"}, dir.path());
    // Asking for help counts as success, and its text is expected on standard output, unlike the
    // errors above.
    EXPECT_EQ(help.exitCode, 0);
    for (const char* name : {"--size", "--data-dir", "--lang", "--mute", "--seed", "--headless", "--frames", "--screenshot"})
        EXPECT_NE(help.out.find(name), std::string::npos) << name;
}

class EngineScene : public testsupport::HeadlessEngine {};

TEST_F(EngineScene, ClippedContentDrawsOnlyInsideItsStencil) {
    // Comes before the window is opened, since SDL settles on a video driver when its video part
    // starts.
    preferHeadlessVideo();
    std::string error;
    auto window = vm::desktop::SdlWindow::open(100, 100, "velmora render test", error);
    // A machine without a display skips the test, but once a window exists a renderer that cannot
    // be created is a failure.
    if (!window) GTEST_SKIP() << "no window: " << error;
    auto renderer = vm::Gles2Renderer::create(error);
    ASSERT_TRUE(renderer) << error;
    backendtest::pinGraphicsDrivers();
    vm::Director* d = vm::Director::getInstance();
    d->setFrameSize(100, 100);
    // Frame and design are both 100 by 100, so one scene unit is one pixel and the positions below
    // can be read straight off the picture.
    d->setDesignResolutionSize(100, 100, vm::ResolutionPolicy::FixedWidth);
    // The Director gets a bare pointer while the local variable keeps ownership, so it has to be
    // detached before this function ends.
    d->setRenderer(renderer.get());

    struct Case {
        bool inverted;
        vm::Color4B inside, outside;
    };
    const vm::Color4B red{255, 0, 0, 255}, black{0, 0, 0, 255};
    for (Case c : {Case{false, red, black}, Case{true, black, red}}) {
        SCOPED_TRACE(c.inverted ? "inverted" : "plain");
        // The stencil covers 30 to 70 on both axes, while the red content fills the whole window.
        // Plain clipping should leave a red square on black, inverted clipping a black square on
        // red.
        vm::ColorLayer* stencil = vm::ColorLayer::create({255, 255, 255, 255}, 40, 40);
        stencil->setPosition(30, 30);
        vm::ClippingNode* clip = vm::ClippingNode::create(stencil);
        clip->setInverted(c.inverted);
        clip->addChild(vm::ColorLayer::create(red, 100, 100));
        vm::Scene* scene = vm::Scene::create();
        scene->addChild(clip);
        d->replaceScene(scene);
        d->mainLoop();
        std::string shot = dataDir() + std::string("/clip") + (c.inverted ? "-inverted" : "") + ".png";
        bool saved = false;
        // The callback writes to a local by reference, so it has to run within this pass of the
        // loop; the mainLoop that follows is expected to complete the save.
        d->saveScreenshot(shot, [&](bool ok, const std::string&) { saved = ok; });
        d->mainLoop();
        ASSERT_TRUE(saved);
        vm::DecodedImage img = loadPicture(shot);
        ASSERT_EQ(img.width, 100);
        auto at = [&](int x, int yUp) {
            // Scene y grows upwards but picture rows run down, hence 99 - yUp: at(31, 68) reads
            // row 31, column 31, which is byte (3100 + 31) * 4 = 12524.
            const uint8_t* p = &img.rgba[(size_t(99 - yUp) * 100 + size_t(x)) * 4];
            return vm::Color4B{p[0], p[1], p[2], p[3]};
        };
        EXPECT_EQ(at(50, 50), c.inside);
        // Lies just inside the stencil's upper left corner, one unit from its left edge and two
        // from its top, so a slightly shifted or shrunken stencil is noticed.
        EXPECT_EQ(at(31, 68), c.inside);
        EXPECT_EQ(at(10, 10), c.outside);
        EXPECT_EQ(at(50, 90), c.outside);
        // Five units beyond the right edge at 70; together with the two points before it, this
        // tests below left, above and to the right.
        EXPECT_EQ(at(75, 50), c.outside);
    }
    // Detached first, so the Director is not torn down while still holding a pointer to a renderer
    // that is about to go.
    d->setRenderer(nullptr);
    vm::Director::destroyInstance();
}
