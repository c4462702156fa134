// The whole game in this process through the launcher's entry, driven by
// mouse events put on SDL's own event queue: a left click on the main
// menu's play button opens the classic game, and its frame is real drawing.
// Links only libvelmora.so, so the engine seen here is the game's own.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/GlobalEnv.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "host/library/DesktopEntry.h"
#include "tests/engine/backend/DriverLeaks.h"
#include "tests/engine/backend/GraphicsDrivers.h"

namespace {

constexpr int kWidth = 360, kHeight = 640;

void pushMouse(Uint32 type, vm::Vec2 pixel) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = int(pixel.x);
    e.button.y = int(pixel.y);
    SDL_PushEvent(&e);
}

// Canvas units to window pixels (origin top-left), the inverse of the
// director's mapping.
vm::Vec2 windowPixelOf(vm::Vec2 canvas) {
    vm::Director* d = vm::Director::getInstance();
    float scale = d->getContentScale();
    return vm::Vec2(canvas.x * scale, d->getFrameSize().height - canvas.y * scale);
}

}  // namespace

TEST(GameMouse, ClickOnPlayOpensTheClassicGame) {
    backendtest::preferHeadlessVideo();
    char dirTemplate[] = "/tmp/velmora-mouse-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::string dir = dirTemplate;
    std::string shot = dir + "/classic.png";

    vm::Director* director = vm::Director::getInstance();
    uint64_t menuSeenAt = 0, clickedAt = 0, openedAt = 0;
    director->addFrameObserver([&](uint64_t frame) {
        if (frame == 0) backendtest::pinGraphicsDrivers();
        if (openedAt) return;
        if (clickedAt) {
            if (gEnv->comboLayer.get()) openedAt = frame;
            return;
        }
        vm::Scene* scene = director->getRunningScene();
        vm::Widget* play = scene ? vm::findWidgetByName(scene, "btnplay") : nullptr;
        if (!play || director->isInTransition()) return;
        if (!menuSeenAt) menuSeenAt = frame;
        if (frame < menuSeenAt + 60) return;  // let the menu's opening settle
        vm::Size size = play->getContentSize();
        vm::Vec2 centre = windowPixelOf(play->convertToWorldSpace(vm::Vec2(size.width / 2, size.height / 2)));
        pushMouse(SDL_MOUSEBUTTONDOWN, centre);
        pushMouse(SDL_MOUSEBUTTONUP, centre);
        clickedAt = frame;
    });

    std::vector<std::string> args = {"velmora", "--seed", "1", "--mute", "--size",
                                      std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                      "--data-dir", dir, "--frames", "480", "--screenshot", shot};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    int code = velmora_desktop_main(int(argv.size()), argv.data());
    if (code == 1 && !menuSeenAt) GTEST_SKIP() << "no window or drawing context on this machine";
    ASSERT_EQ(code, 0);
    ASSERT_NE(menuSeenAt, 0u) << "the main menu never showed its play button";
    ASSERT_NE(clickedAt, 0u);
    EXPECT_NE(openedAt, 0u) << "the click on play did not open the classic game";

    auto bytes = vm::FileUtils::readFileAtPath(shot);
    ASSERT_TRUE(bytes);
    std::string error;
    auto img = vm::decodeImage(bytes->data(), bytes->size(), error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->width, kWidth);
    int darkest = 255, brightest = 0;
    for (size_t i = 0; i + 3 < img->rgba.size(); i += 4) {
        int lum = (img->rgba[i] * 3 + img->rgba[i + 1] * 6 + img->rgba[i + 2]) / 10;
        darkest = std::min(darkest, lum);
        brightest = std::max(brightest, lum);
    }
    EXPECT_GT(brightest - darkest, 40) << "the classic game's frame is flat";
    std::filesystem::remove_all(dir);
    // Checks of block colours at board cell centres belong here once the
    // classic board's geometry is settled: drag a tray piece with the same
    // injected events, then sample the cells it covers.
}
