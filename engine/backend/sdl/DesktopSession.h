// DesktopSession: what a windowed and a headless run share: launching, the
// frame budget and the last-frame screenshot, the lifecycle state, and
// leaving like a closed window (background handler once, store flushed,
// background loading stopped).
#pragma once
#include <string>

#include "engine/backend/sdl/DesktopRunner.h"

namespace vm::desktop {

// Forwards background / foreground to the application once per change.
class Lifecycle {
public:
    explicit Lifecycle(Application& app) : app_(app) {}
    void toBackground();
    void toForeground();
    bool inBackground() const { return background_; }

private:
    Application& app_;
    bool background_ = false;
};

class DesktopSession {
public:
    DesktopSession(Application& app, const RunOptions& options);

    // The launch handler, then the options' afterLaunch.
    void launch();
    // One frame of the fixed step; false (and nothing run) once the run is
    // over: stop requested, the director ended, or the frame budget spent.
    bool frame();
    void requestStop() { stopRequested_ = true; }
    // Leaves like a closed window; returns the exit code.
    int finish();
    Lifecycle& lifecycle() { return lifecycle_; }
    long framesRun() const { return framesRun_; }

private:
    Application& app_;
    const RunOptions& options_;
    Lifecycle lifecycle_;
    long framesRun_ = 0;
    bool stopRequested_ = false;
    bool screenshotAsked_ = false;
    bool screenshotWritten_ = false;
    bool screenshotRefused_ = false;  // the file could not be written
};

// `file` as an absolute path (relative names are taken from the current
// folder, as a command line user expects).
std::string absolutePath(const std::string& file);

}  // namespace vm::desktop
