// MonkeyFixture: the real game, launched headless through its native start
// and launch handler, and a monkey that drives it: random touches, drags of
// tray pieces (mostly to where they fit), taps on every button of every
// screen and dialog, trips to the background, window resizes, pause and
// resume. Every frame it runs is checked by SoakChecks.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/GameSeed.h"
#include "core/GameApplication.h"
#include "engine/base/Application.h"
#include "engine/store/KeyValueStore.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/soak/SoakChecks.h"

namespace soak {

constexpr long kDefaultFramesPerSeed = 15000;
// A game played "to its end" gives up after this many moves (a game can
// last for ever when the monkey keeps clearing lines).
constexpr int kMostMovesInOneGame = 300;

inline long framesPerSeed() {
    if (const char* s = std::getenv("VELMORA_SOAK_FRAMES")) {
        char* end = nullptr;
        const long n = std::strtol(s, &end, 10);
        if (end != s && *end == '\0' && n > 0) return n;
    }
    return kDefaultFramesPerSeed;
}

// Window sizes the monkey switches between: phones short and tall, tablets
// both ways up, and a tiny window.
inline const vm::Size kFrames[] = {{720, 1280}, {1080, 2340}, {1536, 2048}, {2048, 1536},
                                   {480, 800},  {1440, 3200}, {320, 240}};

// A button the monkey can press, with the screen or dialog it belongs to.
struct Target {
    vm::Button* button = nullptr;
    std::string id;  // "<screen kind>/<button name>"
};

class MonkeyFixture : public screentest::ScreenFixture {
protected:
    // Call first in each test: the seed of everything random in the run.
    void seedRun(unsigned seed) {
        seed_ = seed;
        rng_.seed(seed);
        tour_ = {0, 1, 2, 3};
        std::shuffle(tour_.begin(), tour_.end(), rng_);
    }
    void SetUp() override {
        ScreenFixture::SetUp();
        vm::FileUtils::instance().setResourceRoots({testsupport::sourceDir() + "/assets/pack"});
        log_ = std::make_unique<testsupport::LogCapture>();
    }
    void TearDown() override {
        checks_.reset();
        log_.reset();
        ScreenFixture::TearDown();
    }

    // ---- frames ----
    void frame() {
        step();
        ++frame_;
        checks_->afterFrame(frame_);
    }
    void frames(int n) {
        for (int i = 0; i < n && !done(); ++i) frame();
    }
    bool done() const { return frame_ >= budget_ || ::testing::Test::HasFailure(); }
    int upTo(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    float between(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    void act(const std::string& what) {
        // Any touch on a dialog may press its restart button.
        const std::string top = soak::screenKind(topScreen());
        checks_->allowRestart(top == "pause" || top == "over" || top == "sure");
        checks_->setLastAction(what);
        ++actions_[what.substr(0, what.find(' '))];
    }

    // ---- launch ----
    void launch() {
        GameApplication* app = velmoraNativeStart();
        ASSERT_NE(app, nullptr);
        app->applicationDidFinishLaunching();
        // The launch seeds the game's generator from the clock; the run
        // uses its own seed instead. Nothing draws from it while loading, so
        // the menu and all after it depend only on the seed (the loader's
        // thread is waited for in real time: only the loading frames vary).
        gameseed::seedProcess(static_cast<long>(seed_));
        checks_ = std::make_unique<soak::SoakChecks>(vm::KeyValueStore::instance().path());
        act("launch");
        // The loader parses the animation files on its own thread, so the
        // frames wait for it in real time too (the bound only ends a hung loader).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!MosaroLoadingLayer::bChangeLayer && std::chrono::steady_clock::now() < giveUp && !done()) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(MosaroLoadingLayer::bChangeLayer) << "the loading screen never finished";
    }

    // ---- what is on screen ----
    // The dialog on top (the last one in drawing order) or the screen itself.
    vm::Node* topScreen() {
        vm::Scene* scene = vm::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        vm::Node* top = scene->getChildren().front();
        findTop(top, top);
        return top;
    }
    static void findTop(vm::Node* node, vm::Node*& top) {
        for (vm::Node* child : node->getChildren()) {
            if (!child->isVisible()) continue;
            const std::string kind = soak::screenKind(child);
            // A mode's rule card holds no button: a tap anywhere takes it away.
            if (kind == "pause" || kind == "over" || kind == "sure" || kind == "help" || kind == "card") top = child;
            findTop(child, top);
        }
    }
    static void collectButtons(vm::Node* node, const std::string& kind, std::vector<Target>& out) {
        for (vm::Node* child : node->getChildren()) {
            if (!child->isVisible()) continue;
            const std::string k = soak::screenKind(child);
            if (!k.empty()) continue;  // a dialog of its own
            if (auto* b = dynamic_cast<vm::Button*>(child); b && b->isEnabled())
                out.push_back({b, kind + "/" + b->getName()});
            collectButtons(child, kind, out);
        }
    }
    std::vector<Target> buttonsOnTop() {
        std::vector<Target> out;
        vm::Node* top = topScreen();
        if (!top) return out;
        const std::string kind = soak::screenKind(top);
        if (kind.empty()) return out;
        collectButtons(top, kind, out);
        for (const Target& t : out) buttonsSeen_.insert(t.id);
        screensSeen_.insert(kind);
        return out;
    }
    const soak::GameView* gameOnScreen(std::vector<soak::GameView>& games) {
        vm::Scene* scene = vm::Director::getInstance()->getRunningScene();
        for (const soak::GameView& g : games)
            if (scene && g.layer->getParent() == scene) return &g;
        return nullptr;
    }

    // ---- touches (a frame after each, checked like every other) ----
    void press(vm::Vec2 p, int id = 0) {
        touchBegan(p, id);
        frame();
    }
    void release(vm::Vec2 p, int id = 0) {
        touchEnded(p, id);
        frame();
    }
    void slide(vm::Vec2 from, vm::Vec2 to, int steps, int id = 0) {
        for (int i = 1; i <= steps && !done(); ++i) {
            touchMoved(from + (to - from) * (float(i) / float(steps)), id);
            frame();
        }
    }
    vm::Vec2 anywhere() {
        const vm::Size s = vm::Director::getInstance()->getVisibleSize();
        const vm::Vec2 o = vm::Director::getInstance()->getVisibleOrigin();
        return {o.x + between(-20, s.width + 20), o.y + between(-20, s.height + 20)};
    }

    // ---- the monkey's moves ----
    void randomTap() {
        act("tap anywhere");
        const vm::Vec2 p = anywhere();
        press(p);
        frames(upTo(3));
        release(p);
    }
    void randomDrag() {
        act("drag anywhere");
        const vm::Vec2 from = anywhere(), to = anywhere();
        press(from);
        slide(from, to, 1 + upTo(12));
        release(to);
    }
    // Lifts a tray piece and drops it over a random board cell (most drops
    // land, so games fill up and end).
    void playPiece(const soak::GameView& g) {
        if (g.slots.empty() || g.cellCentres.empty()) return;
        const size_t slot = static_cast<size_t>(upTo(int(g.slots.size())));
        const vm::Vec2 from = g.slots[slot];
        const vm::Vec2 lift = slot < g.liftOffsets.size() ? g.liftOffsets[slot] : vm::Vec2();
        // Mostly a cell where the piece fits (each block over an empty
        // cell), so games fill up and end; otherwise any cell.
        const std::vector<size_t> fits = fittingCells(g, slot);
        const size_t cell = !fits.empty() && chance(0.85) ? fits[static_cast<size_t>(upTo(int(fits.size())))]
                                                          : static_cast<size_t>(upTo(int(g.cellCentres.size())));
        const vm::Vec2 to = g.cellCentres[cell] - lift + vm::Vec2(between(-20, 20), between(-20, 20));
        std::ostringstream what;
        what << "piece " << g.kind << " from (" << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y << ")";
        act(what.str());
        press(from);
        // Half the drags wait before moving, long enough for a press that
        // lifts only when held (the rotate screen's turn gesture).
        frames(chance(0.5) ? 25 : upTo(3));
        slide(from, to, 2 + upTo(10));
        if (chance(0.05)) {  // a second finger lands mid-drag
            const vm::Vec2 other = anywhere();
            press(other, 1);
            slide(to, to + vm::Vec2(between(-80, 80), between(-80, 80)), 2);
            release(other, 1);
        }
        release(to);
        frames(upTo(16));
    }
    // The board cells where the anchor of tray piece `slot` can go with
    // every block over an empty cell, judged by screen positions alone.
    static std::vector<size_t> fittingCells(const soak::GameView& g, size_t slot) {
        std::vector<size_t> out;
        if (slot >= g.pieceBlocks.size() || g.pieceBlocks[slot].empty()) return out;
        auto emptyCellAt = [&](vm::Vec2 p) {
            for (size_t i = 0; i < g.cellCentres.size(); ++i)
                if ((g.cellCentres[i] - p).length() < 20.0f) return g.board[i].color < 0;
            return false;
        };
        for (size_t i = 0; i < g.cellCentres.size(); ++i) {
            bool all = true;
            for (const vm::Vec2& b : g.pieceBlocks[slot]) all = all && emptyCellAt(g.cellCentres[i] + b);
            if (all) out.push_back(i);
        }
        return out;
    }
    void pressButton(const Target& t, bool isDialogButton) {
        act("button " + t.id);
        const vm::Vec2 p = t.button->convertToWorldSpaceAR(vm::Vec2());
        auto games = soak::liveGames();
        const soak::GameView* game = gameOnScreen(games);
        const bool savesGame = game && !game->gameOver && t.id == std::string(game->kind) + "/btnreplay";
        buttonsTapped_.insert(t.id);
        press(p);
        touchEnded(p, 0);
        // The game's pause button saves the game before the dialog opens;
        // a game that ended between the press and the release (a bomb) is
        // not paused, and its record is the ended game's.
        if (savesGame) {
            for (const soak::GameView& g : soak::liveGames())
                if (g.layer == game->layer && !g.gameOver) checks_->afterSave(g, "pausing");
        }
        checks_->allowRestart(isDialogButton);
        frame();
    }
    void tapSomeButton() {
        std::vector<Target> targets = buttonsOnTop();
        if (targets.empty()) return randomTap();
        // A button not pressed yet while there is one, so every one gets its turn.
        std::vector<Target> fresh;
        for (const Target& t : targets)
            if (!buttonsTapped_.count(t.id)) fresh.push_back(t);
        const std::vector<Target>& pool = !fresh.empty() ? fresh : targets;
        const Target t = pool[static_cast<size_t>(upTo(int(pool.size())))];
        const std::string kind = t.id.substr(0, t.id.find('/'));
        pressButton(t, kind == "pause" || kind == "over" || kind == "sure");
    }
    void backgroundAndBack() {
        act("background");
        // Through the engine's application hooks, as the platform layer calls them.
        vm::Application* app = vm::Application::getInstance();
        ASSERT_NE(app, nullptr);
        app->applicationDidEnterBackground();
        for (const soak::GameView& g : soak::liveGames())
            if (!g.gameOver) checks_->afterSave(g, "going to the background");
        frames(1 + upTo(5));  // a stopped director draws nothing
        app->applicationWillEnterForeground();
        frame();
    }
    void resize() {
        const vm::Size s = kFrames[upTo(int(std::size(kFrames)))];
        act("resize " + std::to_string(int(s.width)) + "x" + std::to_string(int(s.height)));
        vm::Director::getInstance()->setFrameSize(int(s.width), int(s.height));
        frame();
    }
    void pauseAndResume(const soak::GameView& g) {
        act("pause");
        std::vector<Target> targets = buttonsOnTop();
        auto it = std::find_if(targets.begin(), targets.end(),
                               [&](const Target& t) { return t.id == std::string(g.kind) + "/btnreplay"; });
        if (it == targets.end()) return;
        pressButton(*it, false);
        frames(upTo(30));
        if (!playToTheEnd_ && chance(0.4)) return tapSomeButton();  // any of the dialog's buttons
        // With a goal, a dialog button not pressed yet gets its turn first.
        if (playToTheEnd_) {
            targets = buttonsOnTop();
            if (std::any_of(targets.begin(), targets.end(), [&](const Target& t) { return !buttonsTapped_.count(t.id); }))
                return tapSomeButton();
        }
        targets = buttonsOnTop();
        it = std::find_if(targets.begin(), targets.end(), [](const Target& t) { return t.id == "pause/btnplay"; });
        if (it != targets.end()) pressButton(*it, true);
    }
    // Pause, then leave for the menu from the dialog.
    void pauseAndLeave(const soak::GameView& g) {
        act("pause and leave");
        std::vector<Target> targets = buttonsOnTop();
        auto it = std::find_if(targets.begin(), targets.end(),
                               [&](const Target& t) { return t.id == std::string(g.kind) + "/btnreplay"; });
        if (it == targets.end()) return;
        pressButton(*it, false);
        frames(upTo(30));
        targets = buttonsOnTop();
        it = std::find_if(targets.begin(), targets.end(), [](const Target& t) { return t.id == "pause/btnhome"; });
        if (it != targets.end()) pressButton(*it, true);
    }
    bool reached(const std::string& kind) const {
        return checks_->kindsSeen().count(kind) || screensSeen_.count(kind);
    }
    void idle() {
        act("idle");
        frames(1 + upTo(90));
    }

    // From the menu: the button of mode `index` (0 classic, 1 rotate,
    // 2 bomb, 3 hex, in the menu's order), then play.
    void playMode(int index) {
        static const char* const kModeButtons[] = {"menu/btn_classic", "menu/btn_time", "menu/btn_bomb",
                                                   "menu/btn_hexmode"};
        const std::string wanted = kModeButtons[index % 4];
        for (const char* id : {wanted.c_str(), "menu/btnplay"}) {
            std::vector<Target> targets = buttonsOnTop();
            auto it = std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return t.id == id; });
            if (it == targets.end()) return;
            pressButton(*it, false);
        }
    }
    void playNextMode() { playMode(tour_[tourNext_++ % tour_.size()]); }

    // One move, weighted by what is on screen. The menu sends the monkey on
    // a tour of the modes in a seeded order; on a game screen it either
    // wanders for a while and then presses some button (likely leaving), or,
    // on one visit in two, plays the game to its end.
    void monkeyMove() {
        std::vector<soak::GameView> games = soak::liveGames();
        const soak::GameView* game = gameOnScreen(games);
        vm::Node* top = topScreen();
        const std::string topKind = soak::screenKind(top);
        screensSeen_.insert(topKind);
        const bool inDialog = top && topKind != (game ? game->kind : "");
        // Between two visits the menu is on screen, so a new visit is seen
        // even when its screen reuses the address of an earlier one.
        if (!game) visited_ = nullptr;
        if (game && game->layer != visited_) {
            visited_ = game->layer;
            // The tutorial never ends by itself: it is only wandered through.
            playToTheEnd_ = !game->guided && chance(0.25);
            movesLeft_ = playToTheEnd_ ? kMostMovesInOneGame : 10 + upTo(120);
        }
        const int roll = upTo(100);
        if (game && !inDialog && !game->gameOver) {
            const bool staying = --movesLeft_ > 0;
            if (!staying) return roll < 80 ? tapSomeButton() : pauseAndLeave(*game);
            if (roll < 80) return playPiece(*game);
            if (roll < 84) return pauseAndResume(*game);
            if (roll < 87) return backgroundAndBack();
            if (roll < 89) return resize();
            if (roll < 91) return randomDrag();
            if (playToTheEnd_) return idle();
            if (roll < 95) return randomTap();
            if (roll < 97) return tapSomeButton();
            return idle();
        }
        // A game that has ended plays its ending out before its screen opens.
        if (game && game->gameOver && !inDialog) return roll < 90 ? idle() : randomTap();
        // The first visits to the menu finish the tour of the four modes, so
        // every run reaches each mode however long its games last; then the
        // menu is wandered like any screen.
        if (topKind == "menu" && (roll < 12 || tourNext_ < tour_.size())) return playNextMode();
        if (roll < 65) return tapSomeButton();
        if (roll < 75) return randomTap();
        if (roll < 80) return randomDrag();
        if (roll < 85) return backgroundAndBack();
        if (roll < 89) return resize();
        return idle();
    }

    std::unique_ptr<testsupport::LogCapture> log_;
    std::unique_ptr<soak::SoakChecks> checks_;
    std::mt19937 rng_;
    unsigned seed_ = 0;
    long frame_ = 0;
    long budget_ = framesPerSeed();
    std::set<std::string> buttonsSeen_, buttonsTapped_, screensSeen_;
    std::map<std::string, long> actions_;
    const vm::Node* visited_ = nullptr;  // the game screen the monkey is on
    bool playToTheEnd_ = false;
    int movesLeft_ = 0;
    std::vector<int> tour_;  // indexes into the menu's mode buttons, seeded order
    size_t tourNext_ = 0;
};

}  // namespace soak
