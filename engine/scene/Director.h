// Director: the one object that runs the frame loop. It owns the scheduler
// (and through it the action manager), the running scene, the canvas policy,
// the renderer in use and the input dispatchers.
//
// A frame (`mainLoop(dt)`), in order:
//   1. work posted to the main thread from other threads,
//   2. scheduler: actions, update callbacks, timers,
//   3. a pending scene change takes effect (the old scene is destroyed),
//   4. the running scene is drawn,
//   5. pending screenshots are taken and their callbacks run,
//   6. the release pool is drained.
// Input is dispatched between frames by the host (or a test).
// While stopped (application in the background) `mainLoop` does nothing.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Scheduler.h"

namespace vm {

class Renderer;
class Scene;
class TouchDispatcher;
class KeyboardDispatcher;
class ControllerDispatcher;
class FocusNavigator;

enum class ResolutionPolicy {
    FixedWidth,   // the whole design width is visible; the visible height follows the screen
    FixedHeight,  // the whole design height is visible; the visible width follows the screen
};

class Director {
public:
    static Director* getInstance();
    static bool exists();
    // Destroys the director and everything it holds (tests; process exit).
    static void destroyInstance();

    // ---- canvas ----
    void setFrameSize(int widthPixels, int heightPixels);  // the window; re-applies the policy
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // Windows wider than `units` (fitted to height) lay screens out in a
    // column that wide, centred; the canvas beyond it on both sides stays
    // visible for backdrops (getCanvasBounds). 0: no limit.
    void setWidestVisibleWidth(float units);
    // The area a screen built now lays itself out in, in units.
    Size getWinSize() const { return winSize_; }
    Size getVisibleSize() const { return winSize_; }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    // Everything the window shows of the running screen, in canvas units.
    // A screen keeps the size it was laid out for (its scene's content
    // size); the window shows it whole and centred, so after a resize or
    // beside a column the bounds reach past (0,0)-(w,h) on one axis.
    Rect getCanvasBounds() const;
    float getContentScale() const;                          // pixels per canvas unit
    // Window pixel (origin top-left, y down) to canvas units (origin bottom-left), and back.
    Vec2 windowToCanvas(Vec2 pixel) const;
    Vec2 canvasToWindow(Vec2 canvas) const;

    // ---- scenes ----
    void runWithScene(Scene* scene);
    // Takes effect in the next frame (after its timed work), never mid-callback.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_; }
    Scene* getNextScene() const { return next_; }
    bool isInTransition() const;
    void end();                // leave the main loop
    bool isEnding() const { return ending_; }

    // ---- frame loop ----
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void mainLoop();           // one frame of the fixed step
    void mainLoop(float dt);   // one frame of dt seconds
    uint64_t getTotalFrames() const { return frames_; }
    // Runs `frames` frames of the fixed step (tests).
    void stepFrames(int frames);
    // Called at the start of every frame that runs (event log, soak checks).
    void addFrameObserver(std::function<void(uint64_t frame)> fn) { frameObservers_.push_back(std::move(fn)); }

    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return scheduler_->actionManager(); }
    TouchDispatcher& getTouchDispatcher() { return *touch_; }
    KeyboardDispatcher& getKeyboardDispatcher() { return *keys_; }
    ControllerDispatcher& getControllerDispatcher() { return *pads_; }
    FocusNavigator& getFocusNavigator() { return *focus_; }

    // ---- drawing ----
    // The renderer in use (not owned); null draws nothing. Headless by default.
    void setRenderer(Renderer* r) { renderer_ = r; }
    Renderer* getRenderer() const { return renderer_; }
    // Renders the running scene off-screen at the window size and saves it
    // as PNG (a bare name goes to the writable folder). The callback gets
    // (success, full path) after the frame in which it was taken.
    void saveScreenshot(const std::string& file, std::function<void(bool, const std::string&)> done);

    // Releases the scenes (their layers' destructors run) and clears state.
    void purge();

private:
    Director();
    ~Director();
    void applyPolicy();
    Size shownFrame() const;  // the size the running screen was laid out for
    void setNextScene();
    void drawScene();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<TouchDispatcher> touch_;
    std::unique_ptr<KeyboardDispatcher> keys_;
    std::unique_ptr<ControllerDispatcher> pads_;
    std::unique_ptr<FocusNavigator> focus_;
    Renderer* renderer_ = nullptr;
    std::unique_ptr<Renderer> headless_;
    Scene* running_ = nullptr;  // retained
    Scene* next_ = nullptr;     // retained
    Size frameSize_{720, 1280};
    Size designSize_{720, 1280};
    Size winSize_{720, 1280};
    float scale_ = 1;
    float widestVisible_ = 0;
    ResolutionPolicy policy_ = ResolutionPolicy::FixedWidth;
    bool animating_ = true;
    bool ending_ = false;
    double interval_ = 1.0 / 60.0;
    uint64_t frames_ = 0;
    struct PendingShot { std::string path; std::function<void(bool, const std::string&)> done; };
    std::vector<PendingShot> shots_;
    std::vector<std::function<void(uint64_t)>> frameObservers_;
};

}  // namespace vm
