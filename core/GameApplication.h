// GameApplication: the game's one application object. The library's native
// start function creates it once (it is never freed); the platform layer then
// calls its launch, background and foreground handlers.
#pragma once
#include "engine/base/Application.h"

class GameApplication : public vm::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // A resized desktop window decides the canvas fit again, as a launch would.
    void applicationDidChangeFrameSize() override;
    // The canvas the game lays its screens out on, for the window's shape
    // now: the designed portrait column, or a landscape canvas.
    static void fitCanvasToFrame();

    void setResourceSearchPath();
    void postInitialize();
    void registerPushMessage() {}
};

// The library's native start function: logs one debug line and creates the
// application object on the first call; later calls return the same object.
GameApplication* velmoraNativeStart();
