// The whole game in this process through the launcher's entry, driven by
// mouse events put on SDL's own event queue: a left click on the main
// menu's play button opens the classic game, a drag takes the right-hand
// tray piece onto the board, and the board cells it landed on show the
// piece's colour in the real frames.
// Links only libvelmora.so, so the engine seen here is the game's own.
#include <gtest/gtest.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <optional>
#include <vector>

#include "core/GlobalEnv.h"
#include "modes/MosaroComboLayer.h"
#include "square/MosaroPendingNode.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Widget.h"
#include "host/library/DesktopEntry.h"
#include "tests/engine/backend/DriverLeaks.h"
#include "tests/engine/backend/GraphicsDrivers.h"

namespace {

constexpr int kWidth = 360, kHeight = 640;

void pushMouse(Uint32 type, vm::Vec2 pixel) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = int(pixel.x);
        e.motion.y = int(pixel.y);
        SDL_PushEvent(&e);
        return;
    }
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

vm::DecodedImage loadPicture(const std::string& path) {
    auto bytes = vm::FileUtils::readFileAtPath(path);
    std::string error;
    auto img = bytes ? vm::decodeImage(bytes->data(), bytes->size(), error) : std::nullopt;
    return img ? *img : vm::DecodedImage{};
}

vm::Color4B pixelAt(const vm::DecodedImage& img, vm::Vec2 p) {
    int x = std::clamp(int(p.x), 0, img.width - 1), y = std::clamp(int(p.y), 0, img.height - 1);
    const uint8_t* c = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    return vm::Color4B{c[0], c[1], c[2], c[3]};
}

}  // namespace

TEST(GameMouse, ClickPlayThenDragAPieceOntoTheBoard) {
    backendtest::preferHeadlessVideo();
    char dirTemplate[] = "/tmp/velmora-mouse-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::string dir = dirTemplate;
    std::string shot = dir + "/classic.png";
    // A player who has seen the tutorial: play opens a plain classic game.
    vm::KeyValueStore::instance().open(dir);
    vm::KeyValueStore::instance().setInt("guide", 1);
    ASSERT_TRUE(vm::KeyValueStore::instance().flush());
    vm::KeyValueStore::instance().close();

    vm::Director* director = vm::Director::getInstance();
    uint64_t menuSeenAt = 0, clickedAt = 0, openedAt = 0, droppedAt = 0;
    constexpr uint64_t kSettle = 90, kDragFrames = 20;
    vm::Vec2 from, to;                   // canvas units
    std::vector<vm::Vec2> cellCentres;   // window pixels, row-major
    std::vector<vm::Vec2> pieceBlocks;   // window pixels of the dragged piece's blocks
    std::string before = dir + "/before.png";
    director->addFrameObserver([&](uint64_t frame) {
        if (frame == 0) backendtest::pinGraphicsDrivers();
        if (droppedAt) return;
        if (openedAt) {
            MosaroComboLayer* game = gEnv->comboLayer.get();
            if (!game) return;
            uint64_t t = frame - openedAt;
            if (t == kSettle) {
                from = game->convertToWorldSpace(game->slotCentre(2));
                to = game->convertToWorldSpace(game->getPointByRowCol(5, 4));
                for (int r = 0; r < SquareGameLayer::kBoardSize; ++r)
                    for (int c = 0; c < SquareGameLayer::kBoardSize; ++c)
                        cellCentres.push_back(windowPixelOf(game->convertToWorldSpace(game->getPointByRowCol(r, c))));
                if (vm::Node* piece = static_cast<vm::Node*>(game->trayPiece(2))) {
                    for (vm::Node* block : piece->getChildren())
                        if (block->getLocalZOrder() == SquareGameLayer::kPieceCellZ)
                            pieceBlocks.push_back(windowPixelOf(piece->convertToWorldSpace(block->getPosition())));
                }
                director->saveScreenshot(before, nullptr);
            } else if (t == kSettle + 1) {
                pushMouse(SDL_MOUSEBUTTONDOWN, windowPixelOf(from));
            } else if (t > kSettle + 1 && t <= kSettle + 1 + kDragFrames) {
                float k = float(t - kSettle - 1) / float(kDragFrames);
                pushMouse(SDL_MOUSEMOTION, windowPixelOf(from + (to - from) * k));
            } else if (t == kSettle + 2 + kDragFrames) {
                pushMouse(SDL_MOUSEBUTTONUP, windowPixelOf(to));
                droppedAt = frame;
            }
            return;
        }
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
    ASSERT_NE(openedAt, 0u) << "the click on play did not open the classic game";
    ASSERT_NE(droppedAt, 0u) << "the classic game did not last long enough for the drag";

    vm::DecodedImage start = loadPicture(before), end = loadPicture(shot);
    ASSERT_EQ(start.width, kWidth);
    ASSERT_EQ(end.width, kWidth);
    // The piece's colours: the centres of its blocks in the tray.
    ASSERT_FALSE(pieceBlocks.empty()) << "no piece in the right-hand tray slot";
    std::vector<vm::Color4B> pieceColours;
    for (vm::Vec2 p : pieceBlocks) pieceColours.push_back(pixelAt(start, p));
    auto looksLikePiece = [&](vm::Color4B c) {
        for (vm::Color4B p : pieceColours)
            if (std::abs(c.r - p.r) <= 40 && std::abs(c.g - p.g) <= 40 && std::abs(c.b - p.b) <= 40) return true;
        return false;
    };

    // Cells that were empty before and now show a block of the piece's colour.
    int landed = 0;
    for (vm::Vec2 centre : cellCentres) {
        vm::Color4B was = pixelAt(start, centre), now = pixelAt(end, centre);
        if (now != was && looksLikePiece(now) && !looksLikePiece(was)) ++landed;
    }
    // An empty board: no line can be completed, so every block stays.
    EXPECT_EQ(landed, int(pieceBlocks.size())) << "board cells that took the dragged piece's colour (" << dir << ")";
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}
