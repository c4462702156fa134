// Whole desktop runs: the order of the lifecycle calls, the frame budget,
// leaving like a closed window, the last-frame screenshot from a real
// window, and the default window size on screens of several sizes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/audio/NullAudio.h"
#include "engine/backend/sdl/DesktopRunner.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/base/Application.h"
#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "tests/engine/backend/GlesFixture.h"
#include "tests/support/HeadlessEngine.h"

namespace {

// Runs vm::desktop::run to its end and judges it by what is left behind: the exit code, the order
// of lifecycle calls, the director's frame count, the screenshot file and the asset report.
// RecordingApp appends a word to calls for each callback, and the afterLaunch hook lets a test act
// once launching is over. Tests that need a real window skip when none can be opened. The default
// window size is checked by numbers alone, with no run and no fixture.
struct RecordingApp : vm::Application {
    std::vector<std::string> calls;
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        return true;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
};

class DesktopRun : public testsupport::HeadlessEngine {};

}  // namespace

TEST_F(DesktopRun, HeadlessRunsItsFramesThenLeavesThroughTheBackground) {
    RecordingApp app;
    vm::desktop::RunOptions o;
    o.headless = true;
    // With no window to close, the budget of 7 is what stops this run, and the director must have
    // counted exactly that many frames.
    o.frames = 7;
    o.afterLaunch = [&] { app.calls.push_back("after launch"); };
    EXPECT_EQ(vm::desktop::run(app, o), 0);
    // Comparing the whole list also proves that "foreground" is not called during a plain run and
    // that "background" comes once, at the end.
    EXPECT_EQ(app.calls, (std::vector<std::string>{"launch", "after launch", "background"}));
    EXPECT_EQ(vm::Director::getInstance()->getTotalFrames(), 7u);
}

TEST_F(DesktopRun, EndingDirectorStopsTheRun) {
    RecordingApp app;
    vm::desktop::RunOptions o;
    o.headless = true;  // no frame budget: only the director's end stops it
    // The address of this variable identifies the scheduled callback. Being static, it can be
    // named in a lambda without captures, and the address stays valid after the hook returns.
    static int owner;
    o.afterLaunch = [] {
        vm::Director::getInstance()->getScheduler().schedule(
            &owner, "stop", [](float) { vm::Director::getInstance()->end(); }, 0.1f, 0, 0.0f, false);
    };
    EXPECT_EQ(vm::desktop::run(app, o), 0);
    EXPECT_EQ(app.calls.back(), "background");
}

TEST_F(DesktopRun, WindowedRunWritesTheLastFrameAsAnOpaquePicture) {
    backendtest::preferHeadlessVideo();
    RecordingApp app;
    vm::desktop::RunOptions o;
    o.width = 90;
    o.height = 160;
    o.frames = 3;
    o.mute = true;
    o.screenshot = dataDir() + "/shot.png";
    // Pinning finds only libraries that are already loaded, so it is done from inside the run and
    // not before it.
    o.afterLaunch = [] { backendtest::pinGraphicsDrivers(); };
    int code = vm::desktop::run(app, o);
    // An empty call list means the run gave up before launching, which is the machine's doing. A
    // failure after "launch" is not skipped and reaches the check of the code below.
    if (code != 0 && app.calls.empty()) GTEST_SKIP() << "no window or drawing context on this machine";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"launch", "background"}));
    auto bytes = vm::FileUtils::readFileAtPath(o.screenshot);
    ASSERT_TRUE(bytes) << "no screenshot at " << o.screenshot;
    std::string error;
    auto image = vm::decodeImage(bytes->data(), bytes->size(), error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 90);
    EXPECT_EQ(image->height, 160);
    // Byte 3 is the alpha of the first pixel.
    EXPECT_EQ(image->rgba[3], 255);
    // The mute run left the recording null audio in place.
    EXPECT_NE(vm::activeNullAudio(), nullptr);
}

TEST_F(DesktopRun, WindowGetsItsIconFromThePackAndAMissingIconIsReported) {
    backendtest::preferHeadlessVideo();
    vm::FileUtils::instance().setResourceRoots({testsupport::sourceDir() + "/assets/pack"});
    vm::FileUtils::instance().setSearchPaths({"common"});
    struct Case {
        const char* icon;
        bool reported;
    };
    for (Case c : {Case{"velmora_icon.png", false}, Case{"no_such_icon.png", true}}) {
        SCOPED_TRACE(c.icon);
        // The report is shared by the whole process, so entries of the previous case would
        // otherwise be counted in this one.
        vm::AssetReport::instance().clear();
        RecordingApp app;
        vm::desktop::RunOptions o;
        o.width = 90;
        o.height = 160;
        o.frames = 2;
        o.mute = true;
        o.icon = c.icon;
        o.afterLaunch = [] { backendtest::pinGraphicsDrivers(); };
        testsupport::LogCapture log;
        int code = vm::desktop::run(app, o);
        if (code != 0 && app.calls.empty()) GTEST_SKIP() << "no window or drawing context on this machine";
        EXPECT_EQ(code, 0) << "an icon never stops the game";
        const auto& entries = vm::AssetReport::instance().entries();
        EXPECT_EQ(!entries.empty(), c.reported);
        // The expectation above does not stop the test, so entries[0] still needs its own guard
        // against an empty report.
        if (c.reported && !entries.empty()) {
            EXPECT_EQ(entries[0].name, c.icon);
        }
    }
}

TEST_F(DesktopRun, WindowIconTakesOnlyAWholePicture) {
    backendtest::preferHeadlessVideo();
    std::string error;
    auto window = vm::desktop::SdlWindow::open(64, 64, "velmora icon test", error);
    if (!window) GTEST_SKIP() << "no window: " << error;
    backendtest::pinGraphicsDrivers();
    // A 4 x 4 RGBA picture takes 4 * 4 * 4 = 64 bytes. Ten bytes must be refused and leave the
    // window without an icon; the 64 bytes further down are exactly enough.
    EXPECT_FALSE(window->setIcon(4, 4, std::vector<uint8_t>(10)));
    EXPECT_FALSE(window->hasIcon());
    EXPECT_TRUE(window->setIcon(4, 4, std::vector<uint8_t>(64, 200)));
    EXPECT_TRUE(window->hasIcon());
}

TEST_F(DesktopRun, ScreenshotThatCannotBeWrittenFailsTheRun) {
    RecordingApp app;
    vm::desktop::RunOptions o;
    o.headless = true;
    o.frames = 2;
    o.screenshot = dataDir() + "/no/such/folder/shot.png";
    testsupport::LogCapture log;
    // The failed write shows in the exit code alone; the app must still be sent to the background
    // as its last call.
    EXPECT_EQ(vm::desktop::run(app, o), 1);
    EXPECT_EQ(app.calls.back(), "background");
}

TEST(DefaultWindowSize, KeepsTheTallShapeAndFitsTheScreen) {
    struct Case {
        int screenW, screenH;
    };
    for (Case c : {Case{1920, 1080}, Case{1366, 768}, Case{3840, 2160}, Case{800, 600}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.screenW << "x" << c.screenH);
        int w = 0, h = 0;
        vm::desktop::SdlWindow::fitDefaultSize(c.screenW, c.screenH, w, h);
        EXPECT_LE(w, 720);
        EXPECT_LE(h, 1280);
        // The tolerance leaves room for whole pixels: a height of 600 asks for a width of 337.5,
        // and 600 / 337 = 1.780 against the exact 1.778.
        EXPECT_NEAR(double(h) / w, 1280.0 / 720.0, 0.01);
        if (c.screenH > 0) {
            EXPECT_LE(h, c.screenH);
            EXPECT_LE(w, c.screenW);
        }
        // Of the cases above, 3840x2160 and 0x0 get here. With 0x0 there is no screen to fit into,
        // so the full 720 x 1280 is expected.
        if (c.screenH >= 1500 || c.screenH == 0) {
            EXPECT_EQ(h, 1280) << "never enlarged, full size when it fits";
        }
    }
}
