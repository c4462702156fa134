// DesktopSession: see DesktopSession.h.
#include "engine/backend/sdl/DesktopSession.h"

#include <unistd.h>

#include <climits>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Application.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"

namespace vm::desktop {

// A minimise and a focus loss can both arrive for one change; the flag lets only the first
// through, and it is set before the handler runs, so a nested call returns at once.
void Lifecycle::toBackground() {
    if (background_) return;
    background_ = true;
    app_.applicationDidEnterBackground();
}

// A run starts in the foreground, so this does nothing until toBackground() has been called.
void Lifecycle::toForeground() {
    if (!background_) return;
    background_ = false;
    app_.applicationWillEnterForeground();
}

// The options are held by reference and read until finish(), so the caller must keep them alive as
// long as the session.
DesktopSession::DesktopSession(Application& app, const RunOptions& options)
    : app_(app), options_(options), lifecycle_(app) {}

void DesktopSession::launch() {
    app_.applicationDidFinishLaunching();
    if (options_.afterLaunch) options_.afterLaunch();
}

bool DesktopSession::frame() {
    Director* director = Director::getInstance();
    if (stopRequested_ || director->isEnding()) return false;
    // A screenshot not yet asked for holds the run open past its budget, so even a budget of 0
    // runs one frame.
    const bool shotWaits = !options_.screenshot.empty() && !screenshotAsked_;
    if (options_.frames >= 0 && framesRun_ >= options_.frames && !shotWaits) return false;
    const bool last = options_.frames >= 0 && framesRun_ + 1 >= options_.frames;
    // With 10 frames, the shot is tried from frame 10 and forced at frame 610. shotReady is also
    // called on earlier frames, so it must cope with that.
    const bool shotNow = !options_.shotReady || framesRun_ + 1 >= options_.frames + RunOptions::kShotWaitFrames ||
                         options_.shotReady();
    if (last && shotWaits && shotNow) {
        screenshotAsked_ = true;
        // Asked for before mainLoop() so that this very frame is the one captured; the callback's
        // flags decide the exit code in finish().
        director->saveScreenshot(absolutePath(options_.screenshot), [this](bool ok, const std::string& path) {
            screenshotWritten_ = ok;
            screenshotRefused_ = !ok;  // the director has said why, in one line
            if (ok) logInfo("screenshot written to " + path);
        });
    }
    director->mainLoop();
    ++framesRun_;
    return true;
}

int DesktopSession::finish() {
    // A closing player never loses a game: the background handler saves it.
    lifecycle_.toBackground();
    if (Renderer* r = Director::getInstance()->getRenderer())
        logInfo(std::to_string(framesRun_) + " frames; the last one drew " + std::to_string(r->quadCount()) +
                " quads in " + std::to_string(r->drawCallCount()) + " draw calls");
    // Flushed after the background handler, so that what it stored is committed too.
    KeyValueStore::instance().flush();
    // The animation loader thread must not outlive the run: it parses with
    // objects that are destroyed when the process exits.
    ArmatureDataManager::destroyInstance();
    if (!options_.screenshot.empty() && !screenshotWritten_) {
        if (screenshotRefused_) return 1;
        logError("no screenshot was written to " + absolutePath(options_.screenshot) +
                 (screenshotAsked_ ? " (the last frame did not run)"
                                   : " (the run ended before its last frame)"));
        return 1;
    }
    return 0;
}

std::string absolutePath(const std::string& file) {
    if (file.empty() || file[0] == '/') return file;
    char cwd[PATH_MAX];
    // Without a current folder the relative name is returned unchanged.
    if (!getcwd(cwd, sizeof cwd)) return file;
    return std::string(cwd) + "/" + file;
}

}  // namespace vm::desktop
