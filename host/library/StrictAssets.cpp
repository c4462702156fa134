// StrictAssets: see StrictAssets.h.
#include "host/library/StrictAssets.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

#include "engine/scene/ChildOf.h"
#include "engine/audio/NullAudio.h"
#include "engine/backend/sdl/DesktopRunner.h"
#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "host/library/AutoplayScreen.h"
#include "host/library/LauncherOptions.h"
#include "host/library/StrictParts.h"
#include "screens/CommonSure.h"
#include "screens/ModeCard.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/MosaroPauseLayer.h"

namespace strictassets {

namespace {

// Apart from the mouse (0), fingers and the players' own ids.
constexpr int kTouchId = 78;
// The modes buildScript plays, in this order. Each entry adds a complete pass through the menu,
// the pause dialog and a whole game.
constexpr int kModes[] = {0, 1, 3, 4};
// A whole game with every animation at the fixed step.
constexpr float kGamePatienceSeconds = 600.0f;

// Turns seconds into frames at the director's current interval, or at 1/60 s when that is not
// positive. Rounding up gives any positive time at least one frame, and floats just above their
// decimal gain one: at 1/60 s, 0.5f gives 30 frames but 0.8f gives 49.
int framesFor(float seconds) {
    const double dt = vm::Director::getInstance()->getAnimationInterval();
    return static_cast<int>(std::ceil(double(seconds) / (dt > 0 ? dt : 1.0 / 60.0)));
}

// Press and release carry the same id, so the dispatcher can pair them. Every began needs its
// ended before the next tap starts.
void touch(bool began, vm::Vec2 at) {
    vm::TouchDispatcher& touches = vm::Director::getInstance()->getTouchDispatcher();
    if (began) touches.touchBegan(kTouchId, at);
    else touches.touchEnded(kTouchId, at);
}

// Headless there is no sound device, so the null backend would accept any
// name: this one also looks each sound up and reports the missing ones.
class CheckingAudio : public vm::NullAudio {
public:
    // This and the three overrides below look the name up first and then hand the call on
    // unchanged, so the null backend behaves as before and a missing file is only noted.
    void preloadEffect(const std::string& file) override {
        check(file);
        NullAudio::preloadEffect(file);
    }
    void preloadBackgroundMusic(const std::string& file) override {
        check(file);
        NullAudio::preloadBackgroundMusic(file);
    }
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override {
        check(file);
        return NullAudio::playEffect(file, loop, pitch, pan, gain);
    }
    void playBackgroundMusic(const std::string& file, bool loop) override {
        check(file);
        NullAudio::playBackgroundMusic(file, loop);
    }

private:
    static void check(const std::string& file) {
        // An empty name is skipped and not reported.
        if (!file.empty() && !vm::FileUtils::instance().isFileExist(file)) vm::AssetReport::instance().missing("sound", file);
    }
};

using vm::childOf;

// mkdtemp creates the folder and writes its final name over the X's in place, hence the writable,
// null-terminated copy of the pattern. An empty result means it failed.
std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-strict-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    return made ? made : "";
}

}  // namespace

// tempDir_ is set only when prepare made the folder itself, so a folder named by the user is never
// deleted. The store is closed first because its files lie in there, and the error_code form keeps
// a failed removal from throwing out of a destructor.
StrictAssetRun::~StrictAssetRun() {
    if (tempDir_.empty()) return;
    vm::KeyValueStore::instance().close();
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
}

// Call it before the run starts and finish after it. The callbacks stored in run hold this, so the
// object must outlive the run. Without the option it changes nothing and active_ stays false,
// which makes finish hand the run's code straight back.
bool StrictAssetRun::prepare(const LauncherOptions& o, vm::desktop::RunOptions& run, std::string& error) {
    if (!o.strictAssets) return true;
    if (o.autoplayGames > 0 || !o.replay.empty() || !o.record.empty()) {
        error = "--strict-assets plays its own flow and does not go with --autoplay, --record or --replay";
        return false;
    }
    // The flow plays whole games: never over the player's own saved games.
    if (o.dataDir.empty()) {
        tempDir_ = makeTempDir();
        if (tempDir_.empty()) {
            error = "--strict-assets: cannot make a private data folder";
            return false;
        }
        vm::KeyValueStore::instance().open(tempDir_);
        vm::FileUtils::instance().setWritablePath(tempDir_);
    }
    active_ = true;
    run.headless = true;
    vm::AudioEngine::install(std::make_unique<CheckingAudio>());
    // Drops any frame limit set earlier; the run ends when onFrame calls the director's end.
    run.frames = -1;
    // Copied before being replaced, so that the new callback can still call the earlier one and
    // not itself.
    std::function<void()> before = run.afterLaunch;
    run.afterLaunch = [this, before] {
        if (before) before();
        // Must come before the observer: with no steps queued, onFrame would take the script as
        // done on its first call.
        buildScript();
        vm::Director::getInstance()->addFrameObserver([this](uint64_t frame) {
            frames_ = frame;
            onFrame();
        });
    };
    return true;
}

// Only queues. The patience is turned into frames now, at the interval in force when the script is
// built.
void StrictAssetRun::add(std::string what, std::function<bool()> run, float patienceSeconds) {
    steps_.push_back({std::move(what), std::move(run), framesFor(patienceSeconds)});
}

void StrictAssetRun::waitSeconds(float seconds) {
    // Shared because a std::function may be copied and all copies must count down together. -1
    // means not started, so the count begins when the step is reached: 30 frames means 30 calls,
    // the last one returning true.
    auto left = std::make_shared<int>(-1);
    const int frames = framesFor(seconds);
    add("a pause of " + std::to_string(seconds) + " s", [left, frames] {
        if (*left < 0) *left = frames;
        // The step's own patience is a second longer than the pause, so a pause cannot count as
        // stuck.
        return --*left <= 0;
    }, seconds + 1.0f);
}

void StrictAssetRun::waitUntil(std::string what, std::function<bool()> done, float patienceSeconds) {
    add(std::move(what), std::move(done), patienceSeconds);
}

// Loading waits for the animation loader thread, which runs in real time
// while headless frames run as fast as they can: count this patience in
// seconds and give the thread a moment each frame.
void StrictAssetRun::waitUntilInRealTime(std::string what, std::function<bool()> done, float seconds) {
    // Empty until the first failed poll, so the clock does not start while the script is being
    // built or earlier steps are running.
    auto start = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
    // A copy for the message, since what is moved away in the next call.
    const std::string label = what;
    add(std::move(what), [this, start, done = std::move(done), seconds, label] {
        if (done()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (!*start) *start = now;
        // Sets stuck_ directly instead of going through the frame count; onFrame looks at it right
        // after the step returns and ends the run in the same frame.
        if (now - **start > std::chrono::duration<float>(seconds)) stuck_ = label;
        else std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    });
    // Takes the frame limit out of play so that only the clock decides. It changes the last step,
    // so it has to follow add directly.
    steps_.back().patience = std::numeric_limits<int>::max();
}

// A real tap at the centre of the front-most visible button of that name:
// pressed in one frame, released in the next.
void StrictAssetRun::tapButton(const std::string& name) {
    // Holds the press point between the two frames. The release uses the stored point, so it does
    // not matter whether the button has moved or vanished by then.
    auto pressedAt = std::make_shared<std::optional<vm::Vec2>>();
    add("the button \"" + name + "\"", [pressedAt, name] {
        if (*pressedAt) {
            touch(false, **pressedAt);
            return true;
        }
        vm::Button* button = autoplay::visibleButton(name);
        // Not visible yet: try again next frame, until the step's patience runs out and the
        // button's name ends up in the error.
        if (!button) return false;
        *pressedAt = autoplay::buttonCentre(button);
        touch(true, **pressedAt);
        return false;
    });
}

// A mode card on screen (over a mode's first game, or the menu's help card):
// a tap at its centre, pressed in one frame and released in the next.
void StrictAssetRun::tapAwayModeCard() {
    auto pressedAt = std::make_shared<std::optional<vm::Vec2>>();
    add("the mode card, tapped away", [pressedAt] {
        if (*pressedAt) {
            touch(false, **pressedAt);
            return true;
        }
        vm::Scene* scene = vm::Director::getInstance()->getRunningScene();
        // The running scene's first child is taken as the screen; with no scene or an empty one
        // there is no card to look for.
        vm::Node* screen = scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
        ModeCard* card = screen ? childOf<ModeCard>(screen) : nullptr;
        // No card counts as done, not as waiting, so the script can queue this step whether or not
        // a card comes up. It must have had time to appear, hence the pauses before it.
        if (!card) return true;
        *pressedAt = card->getPanel()->convertToWorldSpaceAR(vm::Vec2());
        touch(true, **pressedAt);
        return false;
    });
}

// The mode only names the step; the script has already waited for that mode's screen. The player
// is made on the step's first frame and dropped at game over, so each game gets a new one.
void StrictAssetRun::playGame(int mode) {
    add("a whole game of mode " + std::to_string(mode) + " up to its game-over screen", [this] {
        if (!player_) player_ = std::make_unique<StrictPlayer>();
        if (!player_->frame()) return false;
        player_.reset();
        ++gamesOver_;
        return true;
    }, kGamePatienceSeconds);
}

void StrictAssetRun::backToMenuThroughPause() {
    tapButton("btnreplay");  // the game screen's pause button
    // The dialog is looked for as a direct child of the live game's layer, and both are fetched
    // anew on each poll.
    waitUntil("the pause dialog", [] {
        const autoplay::LiveGame game = autoplay::liveGame();
        return game && childOf<MosaroPauseLayer>(game.layer);
    });
    waitSeconds(0.8f);
    tapButton("btnhome");
    waitUntil("the main menu", [] { return autoplay::mainMenu() != nullptr; });
    waitSeconds(0.8f);
}

// Runs nothing itself: it queues the whole flow, and onFrame works through it later. The steps
// therefore look up menus, games and buttons when they run, since none of those screens need exist
// yet. The order matters, as each group starts from the main menu the one before it returned to.
void StrictAssetRun::buildScript() {
    waitUntilInRealTime("the main menu after loading", [] { return autoplay::mainMenu() != nullptr; }, 120.0f);
    waitSeconds(1.5f);
    // The settings panel out and back, with its switches both ways.
    tapButton("btnset");
    waitSeconds(1.0f);
    for (const char* name : {"btnsound", "btnsound", "btnmusic", "btnmusic"}) {
        tapButton(name);
        waitSeconds(0.3f);
    }
    tapButton("btnset");
    waitSeconds(1.0f);

    // The tutorial from the menu: each step played, then once more skipped.
    tapButton("btnguide");
    waitUntil("the tutorial", [] {
        const autoplay::LiveGame game = autoplay::liveGame();
        return game && autoplay::tutorialRunning(game);
    });
    waitSeconds(3.0f);
    add("the tutorial's steps played on their targets", [this] {
        // Shares player_ with playGame. Both reset it when done, so the tutorial's player is never
        // carried into a game.
        if (!player_) player_ = std::make_unique<StrictPlayer>();
        if (!player_->tutorialFrame()) return false;
        player_.reset();
        return true;
    }, 120.0f);
    waitSeconds(1.5f);
    backToMenuThroughPause();
    // Once more, skipped by its button this time.
    tapButton("btnguide");
    waitUntil("the tutorial", [] {
        const autoplay::LiveGame game = autoplay::liveGame();
        return game && autoplay::tutorialRunning(game);
    });
    waitSeconds(2.0f);
    tapButton("btn_jump");
    waitSeconds(1.5f);
    backToMenuThroughPause();

    // The help button's card for the chosen mode, tapped away.
    tapButton("btnmodehelp");
    waitSeconds(0.5f);
    tapAwayModeCard();

    // Each mode: its screen, the pause dialog and back, a whole game, home.
    for (int mode : kModes) {
        tapButton(autoplay::modeButtonName(mode));
        waitSeconds(0.5f);
        tapButton("btnplay");
        // mode is captured by value because the loop is long over when this runs. Comparing it
        // catches a menu that started a different mode.
        waitUntil("the game screen of mode " + std::to_string(mode), [mode] {
            const autoplay::LiveGame game = autoplay::liveGame();
            return game && game.mode == mode;
        });
        waitSeconds(1.5f);
        tapAwayModeCard();
        // Spelled out instead of calling backToMenuThroughPause, because this visit tries the
        // switches and then returns to the game.
        tapButton("btnreplay");
        waitUntil("the pause dialog", [] {
            const autoplay::LiveGame game = autoplay::liveGame();
            return game && childOf<MosaroPauseLayer>(game.layer);
        });
        waitSeconds(0.8f);
        // The dialog's own switches both ways.
        for (const char* name : {"btnsound", "btnsound", "btnmusic", "btnmusic"}) {
            tapButton(name);
            waitSeconds(0.3f);
        }
        tapButton("btnplay");  // resume
        waitSeconds(0.8f);
        playGame(mode);
        tapButton("btnhome");
        waitUntil("the main menu", [] { return autoplay::mainMenu() != nullptr; });
        waitSeconds(0.8f);
    }

    // The yes/no dialog, as the rating question shows it.
    add("the yes/no dialog", [] {
        MosaroMainMenuLayer* menu = autoplay::mainMenu();
        // Without a menu the step is tried again next frame. A dialog that could not be created
        // still completes it, and the tap on "btnno" is then the step that waits.
        if (!menu) return false;
        if (CommonSure* dialog = CommonSure::create()) {
            dialog->InitMenu(0);
            menu->addChild(dialog, 1000);
        }
        return true;
    });
    waitSeconds(0.8f);
    tapButton("btnno");
    waitSeconds(0.8f);
}

// The named parts are checked while the game's search folders are still set.
void StrictAssetRun::checkParts() {
    const std::string manifest = findManifest();
    if (manifest.empty()) {
        // A missing manifest is no failure: the note is only added to the success line. A failed
        // check goes to partsError_ instead and makes finish fail.
        partsNote_ = "; widgets and frame events not checked: no asset manifest beside the pack";
        return;
    }
    std::string error;
    if (!checkNamedParts(manifest, error)) partsError_ = error;
}

// Runs at most one step per frame, and a completed step's successor waits for the next frame. A
// step must not add steps while running, since growing steps_ could invalidate the reference held
// here. finished_ means the script is over, whether it went through or got stuck, and makes later
// frames do nothing.
void StrictAssetRun::onFrame() {
    if (finished_) return;
    if (next_ < steps_.size()) {
        Step& step = steps_[next_];
        if (step.run()) {
            ++next_;
            framesOnStep_ = 0;
        } else if (++framesOnStep_ > step.patience) {
            stuck_ = step.what;
        }
    }
    if (next_ >= steps_.size() || !stuck_.empty()) {
        finished_ = true;
        checkParts();
        vm::Director::getInstance()->end();
    }
}

// Prints every problem before choosing the code, so one run shows them all. The run's own nonzero
// code wins: 3 stays 3 even with assets missing, while 0 with one missing becomes kStrictFailed.
int StrictAssetRun::finish(int runCode) {
    if (!active_) return runCode;
    const std::vector<vm::MissingAsset>& missing = vm::AssetReport::instance().entries();
    for (const vm::MissingAsset& m : missing)
        std::fprintf(stderr, "strict assets: missing %s \"%s\": %s\n", m.kind.c_str(), m.name.c_str(), m.reason.c_str());
    bool failed = runCode != 0 || !missing.empty();
    if (!partsError_.empty()) {
        std::fprintf(stderr, "strict assets: %s\n", partsError_.c_str());
        failed = true;
    }
    // Tested before finished_, because a stuck flow sets that flag too. The other branch is for a
    // run that ended by some other way than onFrame.
    if (!stuck_.empty()) {
        std::fprintf(stderr, "strict assets: the flow got stuck waiting for %s\n", stuck_.c_str());
        failed = true;
    } else if (!finished_) {
        std::fprintf(stderr, "strict assets: the run ended before the flow was through\n");
        failed = true;
    }
    if (failed) {
        std::fprintf(stderr, "strict assets: FAILED, %zu missing\n", missing.size());
        return runCode != 0 ? runCode : kStrictFailed;
    }
    std::printf("strict assets: nothing missing over the menu, the tutorial, %d modes played to game over and the "
                "dialogs (%llu frames%s)\n",
                gamesOver_, static_cast<unsigned long long>(frames_), partsNote_.c_str());
    return 0;
}

}  // namespace strictassets
