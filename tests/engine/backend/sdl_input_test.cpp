// SDL events through the desktop input translator: the mouse as the one
// touch in canvas units, touch-screen fingers, back keys, lifecycle changes
// from window events, and resizes reaching the canvas policy. Events are
// injected through SDL's own queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/sdl/DesktopSession.h"
#include "engine/backend/sdl/SdlInput.h"
#include "engine/base/Application.h"
#include "engine/input/ControllerDispatcher.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/HeadlessEngine.h"

namespace {

// Keeps the lifecycle callbacks in call order, so a test can compare the complete list and catch
// both a repeated call and an unwanted one.
struct RecordingApp : vm::Application {
    std::vector<std::string> calls;
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        return true;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
};

// One delivered touch phase. The mouse reports id 0 and the finger in these tests id 1; the
// position is in canvas units, not window pixels.
struct Seen {
    std::string phase;
    int id;
    vm::Vec2 at;
};

// A test queues events with the helpers, calls pump() once to run them through input, then checks
// what the listeners left in seen and keys. Lifecycle calls end up in app.calls instead.
class SdlInputTest : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        // The event subsystem must be up before anything can be pushed. The flush then drops
        // events left over from start-up or an earlier test, so pollAll() meets only what this
        // test queued.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Half-size window: one pixel is two canvas units.
        vm::Director::getInstance()->setFrameSize(360, 640);
        // The layer is as large as the 720 x 1280 canvas, and both listeners are attached to it,
        // so it has to be in the running scene before events arrive.
        vm::Layer* layer = vm::Layer::create();
        layer->setContentSize(vm::Size(720, 1280));
        runInScene(layer);
        vm::TouchListener* l = vm::TouchListener::create();
        // Builds the callback for a phase that returns nothing. The inner lambda copies the
        // pointer, which stays valid because the phases passed in are string literals.
        auto note = [this](const char* phase) {
            return [this, phase](vm::Touch* t, vm::TouchEvent*) { seen.push_back({phase, t->getId(), t->getLocation()}); };
        };
        // Began cannot come from note() because it must return a bool. True accepts the touch,
        // which the later phases depend on.
        l->onTouchBegan = [this](vm::Touch* t, vm::TouchEvent*) {
            seen.push_back({"began", t->getId(), t->getLocation()});
            return true;
        };
        l->onTouchMoved = note("moved");
        l->onTouchEnded = note("ended");
        l->onTouchCancelled = note("cancelled");
        vm::Director::getInstance()->getTouchDispatcher().addListener(l, layer);
        vm::KeyListener* k = vm::KeyListener::create();
        k->onKeyPressed = [this](int code) { keys.push_back("down " + std::to_string(code)); };
        k->onKeyReleased = [this](int code) { keys.push_back("up " + std::to_string(code)); };
        vm::Director::getInstance()->getKeyboardDispatcher().addListener(k, layer);
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        HeadlessEngine::TearDown();
    }

    // SDL_PushEvent copies the event, so the helpers can build it on the stack. It returns 1 when
    // the event was queued, 0 when a filter dropped it and a negative value on error.
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // The position is in window pixels counted from the top left. A which of 0 stands for an
    // ordinary mouse; SDL_TOUCH_MOUSEID marks mouse events that SDL derives from a finger.
    void mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void mouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    // For a size change, a and b are the new width and height. The other window events used here
    // leave them at 0.
    void windowEvent(Uint8 what, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.data1 = a;
        e.window.data2 = b;
        push(e);
    }
    void key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        push(e);
    }
    // Finger positions are fractions of the window from 0 to 1, with y growing downwards, unlike
    // the pixels of the mouse helpers.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    void pump() { input.pollAll(); }

    // Declaration order matters: lifecycle reports to app and input is built on lifecycle, so each
    // must exist before the next is constructed.
    RecordingApp app;
    vm::desktop::Lifecycle lifecycle{app};
    vm::desktop::SdlInput input{lifecycle, nullptr};
    std::vector<Seen> seen;
    std::vector<std::string> keys;
};

// The size check comes first and leaves the helper on a mismatch, so the loop cannot index past
// the end of seen. SCOPED_TRACE adds the index of the failing entry to the message.
void expectSeen(const std::vector<Seen>& seen, const std::vector<Seen>& want) {
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].phase, want[i].phase);
        EXPECT_EQ(seen[i].id, want[i].id);
        EXPECT_NEAR(seen[i].at.x, want[i].at.x, 0.01);
        EXPECT_NEAR(seen[i].at.y, want[i].at.y, 0.01);
    }
}

}  // namespace

TEST_F(SdlInputTest, LeftMouseButtonIsTheOneTouchInCanvasUnits) {
    mouseMotion(5, 5);                                      // not pressed: nothing
    mouseButton(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_BUTTON_RIGHT);  // other buttons: nothing
    // The 360 x 640 window maps to the canvas at a factor of 2, so x is 100 * 2 = 200 and y is
    // (640 - 40) * 2 = 1200.
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 40);
    mouseMotion(110, 60);
    mouseMotion(110, 60, SDL_TOUCH_MOUSEID);                // mouse made up from a finger: ignored
    mouseButton(SDL_MOUSEBUTTONUP, 120, 80);
    // The button is already up, so this motion must not add a fourth entry.
    mouseMotion(130, 90);
    pump();
    // y is flipped: window rows grow downwards, canvas units upwards.
    expectSeen(seen, {{"began", 0, {200, 1200}}, {"moved", 0, {220, 1160}}, {"ended", 0, {240, 1120}}});
    EXPECT_FALSE(input.mouseDown());
}

TEST_F(SdlInputTest, FocusLostWhilePressedCancelsTheTouchAndGoesToTheBackground) {
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 40);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);  // still in the background: no second call
    mouseButton(SDL_MOUSEBUTTONUP, 120, 80);  // the cancelled touch does not end
    // Two events announce the return, but the expected list holds a single foreground call, just
    // as losing focus and minimizing give a single background call.
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    pump();
    // No motion came between the press and the loss of focus, so the cancel carries the position
    // of the press.
    expectSeen(seen, {{"began", 0, {200, 1200}}, {"cancelled", 0, {200, 1200}}});
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_FALSE(input.quitRequested());
}

TEST_F(SdlInputTest, ClosingTheWindowOrQuittingAsksToStop) {
    for (Uint32 how : {Uint32(SDL_WINDOWEVENT), Uint32(SDL_QUIT)}) {
        // A new translator for each event keeps a stop request raised by the first from satisfying
        // the check for the second. handle() is called directly, so the queue plays no part here.
        vm::desktop::SdlInput fresh{lifecycle, nullptr};
        SDL_Event e{};
        e.type = how;
        // Only the window event reads this field; for SDL_QUIT the type alone decides.
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        fresh.handle(e);
        EXPECT_TRUE(fresh.quitRequested()) << how;
    }
}

// Escape and the Android back key share engine code 6. The last release has no press before it and
// is still passed on, while F5 leaves no entry at all.
TEST_F(SdlInputTest, BackKeysReachKeyListeners) {
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_F5);  // not a key the engine knows
    key(SDL_KEYUP, SDLK_AC_BACK);
    pump();
    EXPECT_EQ(keys, (std::vector<std::string>{"down 6", "up 6", "up 6"}));
}

// Several SDL keys may share one engine code: both Enter keys give kReturn, and digits match
// whether typed on the main row or the keypad. Letters use the upper-case character, as the z row
// shows, and an unknown key gives kNone.
TEST_F(SdlInputTest, GameKeysMapToTheEngineCodes) {
    const struct {
        SDL_Keycode sdl;
        int engine;
    } cases[] = {
        {SDLK_LEFT, vm::keycode::kLeft},     {SDLK_RIGHT, vm::keycode::kRight},
        {SDLK_UP, vm::keycode::kUp},         {SDLK_DOWN, vm::keycode::kDown},
        {SDLK_PAGEUP, vm::keycode::kPageUp}, {SDLK_PAGEDOWN, vm::keycode::kPageDown},
        {SDLK_SPACE, vm::keycode::kSpace},   {SDLK_RETURN, vm::keycode::kReturn},
        {SDLK_KP_ENTER, vm::keycode::kReturn}, {SDLK_TAB, vm::keycode::kTab},
        {SDLK_1, vm::keycode::digit(1)},     {SDLK_KP_3, vm::keycode::digit(3)},
        {SDLK_h, vm::keycode::letter('h')},  {SDLK_z, 'Z'},
        {SDLK_F5, vm::keycode::kNone},
    };
    for (const auto& c : cases) EXPECT_EQ(vm::desktop::SdlInput::engineKeyCode(c.sdl), c.engine) << c.sdl;
}

TEST_F(SdlInputTest, HeldArrowsRepeatAndOtherKeysActOnce) {
    for (SDL_Keycode sym : {SDLK_RIGHT, SDLK_RETURN}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        // A non-zero repeat marks a key-down that comes from holding the key. The right arrow
        // passes it on, whereas Return is dropped so that holding it does not trigger an action
        // again.
        e.key.repeat = 1;
        push(e);
    }
    pump();
    EXPECT_EQ(keys, (std::vector<std::string>{"down " + std::to_string(vm::keycode::kRight)}));
}

TEST_F(SdlInputTest, ControllerButtonsAndTheStickReachPadListeners) {
    std::vector<std::string> pads;
    vm::ControllerListener* l = vm::ControllerListener::create();
    l->onButtonPressed = [&](int b) { pads.push_back("down " + std::to_string(b)); };
    l->onButtonReleased = [&](int b) { pads.push_back("up " + std::to_string(b)); };
    vm::Director::getInstance()->getControllerDispatcher().addListener(
        l, vm::Director::getInstance()->getRunningScene()->getChildren().front());
    // The same event is pushed twice with only its type changed, so press and release name the
    // same button.
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    push(e);
    e.type = SDL_CONTROLLERBUTTONUP;
    push(e);
    // SDL_Event is a union, so it is cleared before the axis fields are filled; otherwise bytes of
    // the button event would remain.
    e = SDL_Event{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // Axis values run from -32768 to 32767, so 30000 is almost full tilt. The stick is reported as
    // a direction button: down when pushed over, up when it returns to rest.
    e.caxis.value = 30000;  // pushed right
    push(e);
    e.caxis.value = 0;  // back to rest
    push(e);
    pump();
    using namespace vm::padbutton;
    auto s = [](const char* what, int b) { return std::string(what) + " " + std::to_string(b); };
    EXPECT_EQ(pads, (std::vector<std::string>{s("down", kA), s("up", kA), s("down", kRight), s("up", kRight)}));
}

TEST_F(SdlInputTest, FingersAreTouchesOfTheirOwn) {
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f);
    finger(SDL_FINGERMOTION, 5, 0.1f, 0.1f);  // a finger that never went down
    finger(SDL_FINGERUP, 77, 0.75f, 0.5f);
    pump();
    // Fractions scale straight to the canvas with y flipped: 0.5 * 720 = 360 and (1 - 0.25) * 1280
    // = 960. SDL's finger id 77 becomes touch id 1, clear of the mouse's 0, and the unknown finger
    // 5 adds nothing.
    expectSeen(seen, {{"began", 1, {360, 960}}, {"moved", 1, {360, 640}}, {"ended", 1, {540, 640}}});
}

TEST_F(SdlInputTest, ResizingReappliesTheCanvasPolicy) {
    vm::Director* d = vm::Director::getInstance();
    d->setDesignResolutionSize(720, 1280, vm::ResolutionPolicy::FixedWidth);
    windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 540, 1170);
    pump();
    EXPECT_EQ(d->getFrameSize().width, 540);
    EXPECT_EQ(d->getWinSize().width, 720);
    // The width stays at 720, so the scale is 540 / 720 = 0.75 and the height becomes 1170 / 0.75
    // = 1560.
    EXPECT_NEAR(d->getWinSize().height, 1560, 0.01);
}
