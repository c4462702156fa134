// AutoplayRun: see AutoplayRun.h.
#include "host/library/AutoplayRun.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "core/GameSeed.h"
#include "core/platform/DesktopHost.h"
#include "engine/backend/sdl/DesktopRunner.h"
#include "engine/base/Log.h"
#include "engine/input/ControllerDispatcher.h"
#include "engine/input/InputKind.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "host/library/AutoplayScreen.h"
#include "host/library/LauncherOptions.h"

namespace autoplay {

namespace {

// Real time from launch on the steady clock, so neither the frame rate nor a change of the system
// clock alters the limit.
constexpr std::chrono::seconds kMenuPatience{120};

// Shared by the bot's touch sink and by replayed touches, so both enter the engine the same way.
void dispatch(replay::Phase phase, int id, vm::Vec2 at) {
    vm::TouchDispatcher& touches = vm::Director::getInstance()->getTouchDispatcher();
    switch (phase) {
        case replay::Phase::Began: touches.touchBegan(id, at); break;
        case replay::Phase::Moved: touches.touchMoved(id, at); break;
        case replay::Phase::Ended: touches.touchEnded(id, at); break;
        case replay::Phase::Cancelled: touches.touchCancelled(id, at); break;
    }
}

// A recorded input given to the engine again, through the dispatcher it came through.
void dispatch(const replay::Input& in) {
    vm::Director* d = vm::Director::getInstance();
    vm::ControllerDispatcher& pads = d->getControllerDispatcher();
    switch (in.kind) {
        // Goes to the overload above; the other kinds call their dispatcher directly.
        case replay::InputKind::Touch: dispatch(in.phase, in.id, vm::Vec2(in.x, in.y)); break;
        case replay::InputKind::Key:
            if (in.down)
                d->getKeyboardDispatcher().keyPressed(in.id);
            else
                d->getKeyboardDispatcher().keyReleased(in.id);
            break;
        case replay::InputKind::Pad:
            if (in.down)
                pads.buttonPressed(in.id);
            else
                pads.buttonReleased(in.id);
            break;
        // A stick carries its position in x and y and needs no id, while a pad coming or going
        // needs nothing but the id.
        case replay::InputKind::Stick: pads.stickMoved(in.x, in.y); break;
        case replay::InputKind::PadAdded: pads.controllerAdded(in.id); break;
        case replay::InputKind::PadRemoved: pads.controllerRemoved(in.id); break;
    }
}

// An input the engine was given, in the recording's terms.
replay::Input asRecorded(const vm::input::InputRecord& r, long frame) {
    using T = vm::input::InputRecord::Type;
    // Code, pressed state and position are copied whatever the type; the switch then adds what
    // tells the types apart. Touches set only the phase and keep the kind an Input starts with.
    replay::Input in;
    in.frame = frame;
    in.id = r.code;
    in.down = r.pressed;
    in.x = r.at.x;
    in.y = r.at.y;
    switch (r.type) {
        case T::TouchBegan: in.phase = replay::Phase::Began; break;
        case T::TouchMoved: in.phase = replay::Phase::Moved; break;
        case T::TouchEnded: in.phase = replay::Phase::Ended; break;
        case T::TouchCancelled: in.phase = replay::Phase::Cancelled; break;
        case T::Key: in.kind = replay::InputKind::Key; break;
        case T::PadButton: in.kind = replay::InputKind::Pad; break;
        case T::PadStick: in.kind = replay::InputKind::Stick; break;
        case T::PadAdded: in.kind = replay::InputKind::PadAdded; break;
        case T::PadRemoved: in.kind = replay::InputKind::PadRemoved; break;
    }
    return in;
}

// Relative names are taken from the current folder, as a command line user expects.
std::string absolute(const std::string& file) {
    // In /tmp, "run.txt" becomes "/tmp/run.txt". An empty name stays empty, and if the current
    // folder cannot be read the name is returned as given.
    if (file.empty() || file[0] == '/') return file;
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + file : file;
}

}  // namespace

// Options that clash are refused before any member is set. What follows only stores the plan and
// opens files; the seed and the observers wait for afterLaunch(), when the engine is up.
bool AutoplayRun::prepare(const LauncherOptions& o, vm::desktop::RunOptions& run, std::string& error) {
    if (o.autoplayGames > 0 && !o.replay.empty()) {
        error = "--autoplay and --replay do not go together (a replay plays its recording's touches)";
        return false;
    }
    // The mode is an optional value, so an explicit mode 0 also counts as given.
    if (o.autoplayMode && o.autoplayGames <= 0) {
        error = "--mode chooses the mode --autoplay plays";
        return false;
    }
    if (!o.autoplayInput.empty() && o.autoplayGames <= 0) {
        error = "--input chooses how --autoplay plays";
        return false;
    }
    if (!o.record.empty() && !o.replay.empty()) {
        error = "--record and --replay do not go together (a replay checks a recording)";
        return false;
    }
    // An ordinary launch leaves here with the run options untouched and no hook installed.
    if (o.autoplayGames <= 0 && o.replay.empty() && o.record.empty()) return true;

    windowed_ = !o.headless;
    // The shot of a board at rest: the bot stops starting turns at the last
    // frame of the budget, so that the board can come to rest.
    if (o.shotAtRest && o.frames > 0) restFrom_ = static_cast<unsigned long long>(o.frames - 1);
    chinese_ = o.chinese;
    mute_ = o.mute;
    if (!o.replay.empty()) {
        // Read before the launch, because the canvas size in its header has to be in the run
        // options by then.
        if (!replay::readRecording(o.replay, recording_, error)) {
            error = "--replay: " + error;
            return false;
        }
        const replay::Header& h = recording_.header;
        replaying_ = true;
        seed_ = h.seed;
        seeded_ = true;
        mode_ = h.mode;
        // The canvas and the language of the recording, unless given here.
        if (o.width == 0) {
            run.width = h.width;
            run.height = h.height;
        }
        // Applies only if the recording names a language and the command line does not.
        if (!o.chinese && h.chinese) DesktopHost::install(h.chinese);
    } else {
        // May be 0 when only a recording was asked for: then no driver is made and a player plays.
        games_ = o.autoplayGames;
        mode_ = o.autoplayMode.value_or(0);
        // A given seed wins; without one, a recording makes its own from the time and the process
        // id, so two runs started in the same second still differ. A bot run that is not recorded
        // stays unseeded.
        if (o.seed) {
            seed_ = *o.seed;
            seeded_ = true;
        } else if (!o.record.empty()) {
            // A recording needs its seed: pick one and write it down.
            seed_ = static_cast<long>(std::time(nullptr)) ^ (static_cast<long>(getpid()) << 16);
            seeded_ = true;
        }
        if (!o.record.empty()) {
            recordPath_ = absolute(o.record);
            // An existing file is emptied here, before the game starts. Opening it this early lets
            // a path that cannot be written stop the launch.
            recordFile_.open(recordPath_, std::ios::binary | std::ios::trunc);
            if (!recordFile_) {
                error = "--record: cannot write " + quoteArgument(recordPath_);
                return false;
            }
        }
        if (games_ > 0) {
            AutoplayDriver::Pace pace;
            // In the order of Pace: 24 moves per drag, 20 frames after a drop, 120 on the
            // game-over screen, a pause every 10 drops.
            if (windowed_) pace = {24, 20, 120, 10};  // a demo: slow enough to follow
            // Text other than "keys" or "pad", the empty default included, plays by touch.
            const Hands hands = o.autoplayInput == "keys"  ? Hands::Keys
                                : o.autoplayInput == "pad" ? Hands::Pad
                                                           : Hands::Touch;
            driver_ = std::make_unique<AutoplayDriver>(
                games_, mode_, pace, [](replay::Phase p, int id, vm::Vec2 at) { dispatch(p, id, at); }, hands);
        }
    }
    // The earlier hook is copied first because the next statement overwrites it; it still runs
    // ahead of this one. The new hook holds this object's address, so the object has to outlive
    // the run.
    std::function<void()> before = run.afterLaunch;
    run.afterLaunch = [this, before] {
        if (before) before();
        afterLaunch();
    };
    return true;
}

// The seed is set before the first observed frame, and the header is written before the input
// observer is installed, so that it is the first line of the file.
void AutoplayRun::afterLaunch() {
    launched_ = std::chrono::steady_clock::now();
    if (seeded_) gameseed::seedProcess(seed_);
    vm::Director* director = vm::Director::getInstance();
    if (recordFile_.is_open()) {
        replay::Header h;
        h.seed = seed_;
        h.autoplay = games_;
        h.mode = mode_;
        // Taken from the director, so the header holds the size the run really has rather than the
        // one asked for.
        h.width = static_cast<int>(director->getFrameSize().width);
        h.height = static_cast<int>(director->getFrameSize().height);
        h.chinese = chinese_;
        h.mute = mute_;
        writeLine(replay::headerLine(h));
        // Every input the engine is given from here on: the player's own and the bot's.
        vm::input::setInputObserver([this](const vm::input::InputRecord& r) { recordInput(r); });
    }
    director->addFrameObserver([this](uint64_t frame) { onFrame(frame); });
}

void AutoplayRun::onFrame(unsigned long long frame) {
    // Frames may still come after the director was told to end; they must not play or count
    // anything more.
    if (reachedEnd_) return;
    // Until the menu has been seen once, nothing is played, replayed or recorded. The frame on
    // which it first shows becomes frame 0 of the recording, so a slower start does not shift the
    // inputs.
    if (!menuFrame_) {
        if (!mainMenu()) {
            // Without a menu there is nothing to play; a headless run would
            // otherwise spin for ever.
            if (std::chrono::steady_clock::now() - launched_ > kMenuPatience) {
                vm::logError("autoplay: the main menu never came");
                menuNeverCame_ = true;
                vm::Director::getInstance()->end();
            }
            return;
        }
        menuFrame_ = frame;
    }
    // With the menu first seen on frame 200, frame 215 is 15.
    relativeFrame_ = static_cast<long>(frame - *menuFrame_);
    // recordInput() reads this flag to place an input on its frame; the small guard clears it on
    // every way out of the function.
    inFrame_ = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{inFrame_};
    // Comes before this frame's inputs, so a game-over screen is noted before an input can close
    // it.
    watchGames();
    if (replaying_) {
        // Sends all inputs that are due, several in one frame if need be, in recorded order. The
        // end is tested afterwards, so inputs on the last frame are still delivered.
        const std::vector<replay::Input>& inputs = recording_.inputs;
        while (nextInput_ < inputs.size() && inputs[nextInput_].frame <= relativeFrame_) dispatch(inputs[nextInput_++]);
        if (relativeFrame_ >= recording_.endFrame) {
            reachedEnd_ = true;
            vm::Director::getInstance()->end();
        }
        return;
    }
    if (!driver_) return;  // a player plays and is recorded
    // Compared with the director's own frame number, not the one counted from the menu, because
    // the frame budget is too. Calling rest() again on later frames changes nothing.
    if (restFrom_ && frame >= *restFrom_) driver_->rest();
    driver_->frame();
    if (driver_->done()) {
        reachedEnd_ = true;
        vm::logInfo("autoplay: " + std::to_string(results_.size()) + " games played");
        vm::Director::getInstance()->end();
    }
}

// Each game-over screen that comes up ends a game: its mode, score and board.
void AutoplayRun::watchGames() {
    const LiveGame game = liveGame();
    // Only the change from no game-over screen to one adds a result, so a screen that stays up for
    // 60 frames counts once.
    const bool up = game && overLayerOf(game);
    if (up && !overUp_) results_.push_back({game.mode, scoreOf(game), boardText(game)});
    overUp_ = up;
}

// With relativeFrame_ at 41, an input from the bot is written for frame 41 and one that arrives
// between frames for 42.
void AutoplayRun::recordInput(const vm::input::InputRecord& r) {
    // Inputs before the menu cannot be placed on the replay's frames.
    if (!recordFile_.is_open() || !menuFrame_ || reachedEnd_) return;
    // A window's input arrives between frames and acts in the next one; the
    // bot's arrives inside the frame it belongs to.
    writeLine(replay::inputLine(asRecorded(r, inFrame_ ? relativeFrame_ : relativeFrame_ + 1)));
}

// Each line is flushed, so a run that breaks off still leaves what was written so far. A failed
// write closes the file, and the is_open() tests elsewhere then keep later lines out.
void AutoplayRun::writeLine(const std::string& line) {
    recordFile_ << line << '\n';
    recordFile_.flush();
    if (!recordFile_) {
        vm::logError("--record: could not write to \"" + recordPath_ + "\"; the recording stops here");
        recordFile_.close();
    }
}

// The game on screen now, as the end line holds it.
std::optional<replay::GameResult> AutoplayRun::finalGame() {
    // No game on screen, as on the menu, gives an empty result rather than a made-up score.
    const LiveGame game = liveGame();
    if (!game) return std::nullopt;
    return replay::GameResult{game.mode, scoreOf(game), boardText(game)};
}

// The observer is removed first because it holds this object's address. A menu that never came
// outranks the other outcomes, and the end line is written only if the recording had a frame 0 to
// count from.
int AutoplayRun::finish(int runCode) {
    vm::input::setInputObserver({});
    if (menuNeverCame_) return 1;
    if (recordFile_.is_open() && menuFrame_) writeLine(replay::endLine(relativeFrame_, results_, finalGame()));
    if (!replaying_) {
        if (driver_ && !driver_->done())
            vm::logInfo("autoplay: stopped after " + std::to_string(results_.size()) + " finished games");
        return runCode;
    }
    // A replay cut short has no comparable end, so it is only warned about and keeps the run's own
    // exit code.
    if (!reachedEnd_) {
        vm::logWarning("--replay: the run stopped before the recording's end");
        return runCode;
    }
    // Compares both the games that ended on the way and the one still on screen, since a recording
    // may stop in the middle of a game.
    const std::string difference = replay::describeDifference(recording_, results_, finalGame());
    if (!difference.empty()) {
        vm::logError("--replay: the games did not end as recorded (" + difference + ")");
        return kReplayDiverged;
    }
    vm::logInfo("replay: " + std::to_string(results_.size()) +
                " ended games and the game at the end match the recording");
    return runCode;
}

}  // namespace autoplay
