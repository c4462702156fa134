// DesktopRunner: runs an Application on the desktop, in a window (SDL2 with
// an OpenGL ES 2 context, SDL_mixer sound) or headless (the recording
// renderer and the null audio, the fixed-step clock as fast as it goes).
// This header carries no SDL types, so the launcher can use it.
#pragma once
#include <functional>
#include <string>

namespace vm {
class Application;
}

namespace vm::desktop {

struct RunOptions {
    int width = 0, height = 0;  // window pixels; 0: 720 x 1280 scaled to fit the screen
    bool headless = false;
    bool mute = false;
    long frames = -1;           // stop after this many frames; negative: run until closed
    std::string screenshot;     // PNG of the last frame, written before leaving
    // When set, the screenshot waits from the last frame of the budget for
    // the first frame this answers true on (at most kShotWaitFrames more);
    // the run ends with that frame.
    std::function<bool()> shotReady;
    static constexpr long kShotWaitFrames = 600;
    std::string title = "Velmora";
    std::string icon;           // picture (by bare name) for the window's icon; empty: none
    // Runs right after the launch handler (the launcher fixes the seed here).
    std::function<void()> afterLaunch;
};

// Launches `app`, runs frames until the window closes, the frame budget is
// spent or the director ends, then leaves the way a closed window does (the
// background handler first). Returns the process exit code: 0, or 1 when the
// window or drawing context could not be made or the screenshot failed.
int run(Application& app, const RunOptions& options);

}  // namespace vm::desktop
