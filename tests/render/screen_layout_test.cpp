// Every screen of a classic game as a player meets it, in a real window at
// phone, tall phone and landscape sizes and across a live resize: the menu,
// the tutorial, the game, the pause dialog and the game-over screen. Each is
// checked by node bounds (every button's picture says what its handler
// does, no two buttons or texts overlap, the board and the tray lie inside
// what the window shows, the game sits in the middle of a wide window) and
// by pixel (the home button shows, the sides of a wide window are pond, not
// black). The pictures are kept in VELMORA_SCREENSHOT_DIR when it is set.
// Links only libvelmora.so, so the engine seen here is the game's own.
#include <gtest/gtest.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/GameLayerHooks.h"
#include "core/GlobalEnv.h"
#include "core/MosaroGameManager.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "host/library/DesktopEntry.h"
#include "modes/MosaroComboLayer.h"
#include "screens/MosaroOverLayer.h"
#include "screens/MosaroPauseLayer.h"
#include "tests/engine/backend/DriverLeaks.h"
#include "tests/engine/backend/GraphicsDrivers.h"
#include "tests/support/ScreenItems.h"

namespace {

using namespace screenitems;

// Plays through the whole game inside velmora_desktop_main, steered by a frame observer that the
// test registers before handing over control. The observer is a state machine: in each phase it
// waits for the expected screen and some frames for it to settle, checks the nodes, requests a
// picture, pushes a mouse click and moves on. Pictures are read back after the main function has
// returned, so the node checks run live and the pixel checks run at the end. Locals such as phase,
// gameShot and sideShots carry results from one half to the other, and each WindowCase repeats the
// run at another size.
struct WindowCase {
    const char* name;
    int width, height;             // the window at launch
    int resizedWidth = 0, resizedHeight = 0;  // the window from the game screen on (0: kept)
};

// Puts a left-button event into SDL's own queue, so the click takes the same road through the game
// as a real mouse. SDL copies the event, which is why a local one will do.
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

// Aims at the middle of the node's box, converted from canvas units to window pixels because SDL
// events are in pixels. Press and release are merely queued here; the screen reacts once the main
// loop reads them, so callers have to wait in a later phase for the result.
void click(const vm::Node* node) {
    const vm::Rect box = worldBox(node);
    const vm::Vec2 at = vm::Director::getInstance()->canvasToWindow(vm::Vec2(box.midX(), box.midY()));
    pushMouse(SDL_MOUSEBUTTONDOWN, at);
    pushMouse(SDL_MOUSEBUTTONUP, at);
}

// A file that is missing or will not decode gives a default image instead of an error, so callers
// check the width before they touch pixels.
vm::DecodedImage loadPicture(const std::string& path) {
    auto bytes = vm::FileUtils::readFileAtPath(path);
    std::string error;
    auto img = bytes ? vm::decodeImage(bytes->data(), bytes->size(), error) : std::nullopt;
    return img ? *img : vm::DecodedImage{};
}

// Over the 7 x 7 square around a window pixel, the most of its darkest
// channel (light, as the cream symbols are: 255 white) or of its brightest
// (lit at all: 0 black).
int channelNear(const vm::DecodedImage& img, vm::Vec2 p, bool darkest) {
    int best = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            // Clamping keeps the square within the picture: around x = 2 the leftmost column would
            // be -1 and becomes 0. It needs at least one pixel in each direction, so an empty
            // image must be ruled out first.
            const int x = std::clamp(int(p.x) + dx, 0, img.width - 1), y = std::clamp(int(p.y) + dy, 0, img.height - 1);
            const uint8_t* c = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
            // The smallest channel is high just for pale colours: cream (250, 240, 220) gives 220
            // but pure yellow gives 0. The largest channel tells dark from black: (0, 40, 90)
            // gives 90.
            const int channel = darkest ? std::min({int(c[0]), int(c[1]), int(c[2])}) : std::max({int(c[0]), int(c[1]), int(c[2])});
            best = std::max(best, channel);
        }
    return best;
}

class ScreenLayout : public ::testing::TestWithParam<WindowCase> {
protected:
    // One screen's checks: pictures, overlaps, what lies inside the window.
    void checkItems(const std::string& screen, const std::vector<Item>& items) {
        SCOPED_TRACE(screen);
        const vm::Rect bounds = vm::Director::getInstance()->getCanvasBounds();
        for (const Item& item : items) {
            EXPECT_TRUE(inside(item.box, bounds)) << item.name << " " << describe(item.box) << " outside the window "
                                                  << describe(bounds);
            if (!item.button) continue;
            auto wanted = kSymbolForHandler.find(screen + "/" + item.name);
            if (wanted == kSymbolForHandler.end()) continue;
            EXPECT_EQ(symbolOf(item.button->getNormalImage()), wanted->second)
                << item.name << " wears " << item.button->getNormalImage();
        }
        for (const std::string& clash : overlaps(items)) ADD_FAILURE() << clash;
    }
    // The board frame and the tray panel lie inside the window, centred in
    // it; in a landscape window the frame on the left, the tray on the right
    // and the pair centred.
    void checkBoard(MosaroComboLayer* game) {
        const vm::Rect bounds = vm::Director::getInstance()->getCanvasBounds();
        int found = 0;
        const bool landscape = bounds.size.width > bounds.size.height;
        float left = bounds.maxX(), right = bounds.minX();
        // The frame lies in the board's still layer, the tray panel beside it.
        std::vector<const vm::Node*> parts;
        for (const vm::Node* child : game->boardNode->getChildren()) {
            parts.push_back(child);
            for (const vm::Node* grandchild : child->getChildren()) parts.push_back(grandchild);
        }
        for (const vm::Node* child : parts) {
            const auto* sprite = dynamic_cast<const vm::Sprite*>(child);
            if (!sprite || sprite->getContentSize().width < 600) continue;  // the frame and the tray panel
            ++found;
            const vm::Rect box = worldBox(sprite);
            EXPECT_TRUE(inside(box, bounds)) << describe(box) << " outside " << describe(bounds);
            left = std::min(left, box.minX());
            right = std::max(right, box.maxX());
            if (!landscape) {
                EXPECT_NEAR(box.midX(), bounds.midX(), 1.0f) << "the game is in the middle of the window";
            } else {
                const bool tray = sprite->getContentSize().height < 300;
                EXPECT_EQ(box.midX() > bounds.midX(), tray) << describe(box) << ": frame left, tray right";
            }
        }
        EXPECT_EQ(found, 2) << "board frame and tray panel";
        if (landscape) {
            EXPECT_NEAR((left + right) * 0.5f, bounds.midX(), 30.0f) << "the pair is in the middle";
        }
    }
    std::string shot(const std::string& name) {
        const std::string path = dir_ + "/" + GetParam().name + "-" + name + ".png";
        vm::Director::getInstance()->saveScreenshot(path, nullptr);
        shots_.push_back(path);
        return path;
    }
    std::string dir_;
    std::vector<std::string> shots_;
};

TEST_P(ScreenLayout, EveryScreenReadsAsItWorks) {
    const WindowCase& c = GetParam();
    backendtest::preferHeadlessVideo();
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char dirTemplate[] = "/tmp/velmora-layout-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    dir_ = dirTemplate;

    // Phases run in this order, except that Resized is entered only when the case has a second
    // size.
    enum class Phase { Menu, Tutorial, Game, Resized, Pause, Over, Done };
    Phase phase = Phase::Menu;
    // The frame in which the current phase began. Waiting times are measured from it, so they do
    // not depend on how long earlier screens took.
    uint64_t since = 0;
    std::string gameShot;
    vm::Vec2 homeCentre;  // window pixels, when the game's picture was taken
    std::vector<std::string> sideShots;
    vm::Director* director = vm::Director::getInstance();
    auto next = [&](Phase p, uint64_t frame) { phase = p, since = frame; };

    // Captures the locals by reference, which works because the main function below runs to its
    // end while they are still in scope.
    director->addFrameObserver([&](uint64_t frame) {
        if (frame == 0) backendtest::pinGraphicsDrivers();
        // Nothing is measured or clicked while scenes are changing. The start frame is left alone,
        // so frames spent in a transition still count towards the phase's waiting time.
        if (director->isInTransition() || director->getNextScene()) return;
        const uint64_t t = frame - since;
        vm::Scene* scene = director->getRunningScene();
        MosaroComboLayer* game = gEnv->comboLayer.get();
        switch (phase) {
            case Phase::Menu: {
                vm::Widget* play = scene ? vm::findWidgetByName(scene, "btnplay") : nullptr;
                if (!play) return;
                // 90 frames is about a second and a half at 60 frames a second, giving the menu
                // time to settle before its picture is taken.
                if (t < 90) return;
                shot("menu");
                click(play);
                next(Phase::Tutorial, frame);
                return;
            }
            case Phase::Tutorial: {
                // The guide node tells the tutorial from ordinary play: it must exist here, and
                // the next phase waits until it has gone.
                if (!game || !game->guideNode) return;
                if (t < 150) return;
                std::vector<Item> items = itemsUnder(game);
                checkItems("guide", items);
                shot("tutorial");
                // If there is no skip button the phase still advances, but the game phase then
                // waits for a guide that never leaves, and the run ends short of Done.
                if (vm::Widget* skip = vm::findWidgetByName(game->guideNode, "btn_jump")) click(skip);
                next(Phase::Game, frame);
                return;
            }
            case Phase::Game: {
                if (!game || game->guideNode) return;
                if (t < 120) return;
                std::vector<Item> items = itemsUnder(game);
                checkItems("game", items);
                checkBoard(game);
                if (vm::Widget* home = vm::findWidgetByName(game, "btnprev")) {
                    const vm::Rect box = worldBox(home);
                    // Taken in the same frame as the picture and in window pixels, since the later
                    // resize would move the button away from where this picture shows it.
                    homeCentre = director->canvasToWindow(vm::Vec2(box.midX(), box.midY()));
                }
                gameShot = shot("game");
                if (c.resizedWidth) {
                    // Resizes the live window behind the game's back, as a player dragging its
                    // border would, so the layout has to follow by itself.
                    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), c.resizedWidth, c.resizedHeight);
                    next(Phase::Resized, frame);
                } else {
                    // On this screen btnreplay is the button that brings up the pause dialog.
                    if (vm::Widget* pause = vm::findWidgetByName(game, "btnreplay")) click(pause);
                    next(Phase::Pause, frame);
                }
                return;
            }
            case Phase::Resized: {
                // Allows 30 frames for the new size to reach the Director and the layout to
                // follow.
                if (!game || t < 30) return;
                EXPECT_EQ(int(director->getFrameSize().width), c.resizedWidth) << "the window was not resized";
                checkBoard(game);
                std::vector<Item> items = itemsUnder(game);
                // Uses the same "game" key as before the resize, so the same buttons must still
                // wear the same symbols.
                checkItems("game", items);
                sideShots.push_back(shot("game-resized"));
                if (vm::Widget* pause = vm::findWidgetByName(game, "btnreplay")) click(pause);
                next(Phase::Pause, frame);
                return;
            }
            case Phase::Pause: {
                MosaroPauseLayer* pause = nullptr;
                if (game)
                    for (vm::Node* child : game->getChildren())
                        if (auto* p = dynamic_cast<MosaroPauseLayer*>(child)) pause = p;
                // The dialog is a child of the game layer, found by its type, and appears some
                // time after the click; until then this phase just returns.
                if (!pause || t < 60) return;
                std::vector<Item> items = itemsUnder(pause);
                checkItems("pause", items);
                const vm::Rect bounds = director->getCanvasBounds();
                if (vm::Widget* panel = vm::findWidgetByName(pause, "pausebg")) {
                    EXPECT_NEAR(worldBox(panel).midX(), bounds.midX(), 1.0f) << "the pause dialog is centred";
                }
                shot("pause");
                // Resumes play, because the next phase brings up the game-over screen from the
                // running game.
                if (vm::Widget* resume = vm::findWidgetByName(pause, "btnplay")) click(resume);
                next(Phase::Over, frame);
                return;
            }
            case Phase::Over: {
                if (!game) return;
                MosaroOverLayer* over = nullptr;
                for (vm::Node* child : game->getChildren())
                    if (auto* o = dynamic_cast<MosaroOverLayer*>(child)) over = o;
                if (!over) {
                    // The exact comparison makes this fire once. Playing until the board is full
                    // would be slow and unpredictable, so a fixed score without a record is set
                    // and the screen is opened directly; the later wait of 150 leaves about 120
                    // frames for it to settle.
                    if (t == 30) {
                        MosaroGameManager::TotalScore = 120;
                        MosaroGameManager::bNewRecord = false;
                        static_cast<IGameLayerHooks*>(game)->showGameOverLayer();
                    }
                    return;
                }
                if (t < 150) return;
                std::vector<Item> items = itemsUnder(over);
                checkItems("over", items);
                // The biggest button plays again.
                const Item* biggest = nullptr;
                // Compares areas among buttons alone; texts have no button pointer and are passed
                // over. On a tie the earlier one stays.
                for (const Item& item : items)
                    if (item.button && (!biggest || item.box.size.width * item.box.size.height >
                                                        biggest->box.size.width * biggest->box.size.height))
                        biggest = &item;
                ASSERT_NE(biggest, nullptr);
                EXPECT_EQ(biggest->name, "btnreplay") << "the most prominent button on the game-over screen";
                if (vm::Widget* panel = vm::findWidgetByName(over, "overbg")) {
                    EXPECT_NEAR(worldBox(panel).midX(), director->getCanvasBounds().midX(), 1.0f)
                        << "the game-over panel is centred";
                }
                sideShots.push_back(shot("over"));
                next(Phase::Done, frame);
                return;
            }
            case Phase::Done:
                // Lets the loop run a little longer after the last request, so the game-over
                // picture is saved before the game ends.
                if (t == 2) director->end();
                return;
        }
    });

    // A new player: the first game is the tutorial.
    std::vector<std::string> args = {"velmora", "--seed", "1", "--mute", "--size",
                                      std::to_string(c.width) + "x" + std::to_string(c.height),
                                      "--data-dir", dir_, "--frames", "3000"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // The waits add up to about 600 frames, so the limit of 3000 leaves ample room for transitions
    // yet still ends a run that is stuck on one screen.
    const int code = velmora_desktop_main(int(argv.size()), argv.data());
    // Code 1 before any picture was requested is taken as a machine that cannot show a window. The
    // same code later on is a real failure and is caught by the next line.
    if (code == 1 && shots_.empty()) GTEST_SKIP() << "no window or drawing context on this machine";
    ASSERT_EQ(code, 0);
    // Running out of frames also returns 0, so the exit code alone does not prove that the last
    // screen was reached.
    ASSERT_EQ(phase, Phase::Done) << "the screens were not all reached (" << dir_ << ")";

    // By pixel: the home button shows its light symbol, not the strip over it.
    const vm::DecodedImage game = loadPicture(gameShot);
    ASSERT_EQ(game.width, c.width);
    // Uses the darkest channel, so a bright but coloured strip over the button does not pass for
    // its pale symbol.
    EXPECT_GT(channelNear(game, homeCentre, true), 170) << "the home button is hidden (" << gameShot << ")";
    // The sides of a wide window are pond: nowhere at the edges is black.
    std::vector<std::string> edgeShots = sideShots;
    // With a resize, the first game picture predates the new window size, and the one taken
    // afterwards stands in for it.
    if (!c.resizedWidth) edgeShots.push_back(gameShot);
    // Samples three heights near both edges: in a 1280 by 720 picture that is rows 90, 360 and 630
    // at columns 2 and 1277. One channel above 24 somewhere in the 7 by 7 square is enough to
    // count as not black.
    for (const std::string& path : edgeShots) {
        const vm::DecodedImage img = loadPicture(path);
        ASSERT_GT(img.width, 0) << path;
        for (int y : {img.height / 8, img.height / 2, img.height * 7 / 8})
            for (int x : {2, img.width - 3})
                EXPECT_GT(channelNear(img, vm::Vec2(float(x), float(y)), false), 24) << path << " at " << x << "," << y;
    }

    // The target folder has to exist already, as copy_file does not create it. Pictures from an
    // earlier run are overwritten.
    if (const char* keep = std::getenv("VELMORA_SCREENSHOT_DIR"))
        for (const std::string& path : shots_)
            std::filesystem::copy_file(path, std::string(keep) + "/" + std::filesystem::path(path).filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
    // After a failure the folder stays, so the pictures named in the messages can be looked at.
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir_);
}

// The last case launches at the same size as the first and turns wide during play. The names
// become part of the test names, so they may hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Windows, ScreenLayout,
                         ::testing::Values(WindowCase{"Phone720x1280", 720, 1280},
                                           WindowCase{"TallPhone1080x2340", 1080, 2340},
                                           WindowCase{"Landscape1280x720", 1280, 720},
                                           WindowCase{"ResizedToLandscape", 720, 1280, 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
