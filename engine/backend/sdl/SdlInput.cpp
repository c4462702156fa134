// SdlInput: see SdlInput.h.
#include "engine/base/Application.h"
#include "engine/backend/sdl/SdlInput.h"

#include <algorithm>

#include "engine/backend/sdl/DesktopSession.h"
#include "engine/base/Log.h"
#include "engine/input/ControllerDispatcher.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

namespace vm::desktop {

namespace {
constexpr int kMouseTouch = 0;

// handle() drops the repeats of a held key unless it is listed here, so holding space counts as
// one press while holding an arrow sends many.
bool isRepeatingKey(SDL_Keycode key) {
    return key == SDLK_LEFT || key == SDLK_RIGHT || key == SDLK_UP || key == SDLK_DOWN || key == SDLK_PAGEUP ||
           key == SDLK_PAGEDOWN;
}
}

SdlInput::SdlInput(Lifecycle& lifecycle, SDL_Window* window) : lifecycle_(lifecycle), window_(window) {
    // Pads already plugged in arrive as "added" events on the first poll.
    controllersReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // A failure here costs only the pads; keyboard, mouse and touch events are still handled.
    if (!controllersReady_) logInfo(std::string("no game controller support: ") + SDL_GetError());
}

// The pads are closed while their subsystem is still up. The subsystem is quit only if the
// constructor started it, because SDL counts starts and quits.
SdlInput::~SdlInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (controllersReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The unlisted buttons give the zero value, which handleController() uses as its test for not
// passing a press or release on.
int SdlInput::enginePadButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return padbutton::kA;
        case SDL_CONTROLLER_BUTTON_B: return padbutton::kB;
        case SDL_CONTROLLER_BUTTON_X: return padbutton::kX;
        case SDL_CONTROLLER_BUTTON_Y: return padbutton::kY;
        case SDL_CONTROLLER_BUTTON_BACK: return padbutton::kBack;
        case SDL_CONTROLLER_BUTTON_START: return padbutton::kStart;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return padbutton::kLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return padbutton::kRightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return padbutton::kUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return padbutton::kDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return padbutton::kLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return padbutton::kRight;
        default: return padbutton::kNone;
    }
}

void SdlInput::handleController(const SDL_Event& e) {
    ControllerDispatcher& pads = Director::getInstance()->getControllerDispatcher();
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // In an added event `which` is a device index, while in a removed event it is an
            // instance id. The map is therefore keyed by the instance id read from the opened pad,
            // so that the removal can find it.
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) break;
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            // SDL counts the opens of one device, so closing the second handle leaves the first
            // one usable. The dispatcher is not told about the same pad twice.
            if (pads_.count(id)) {
                SDL_GameControllerClose(pad);  // opened twice: keep the first handle
                break;
            }
            pads_[id] = pad;
            pads.controllerAdded(id);
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            // A pad that could not be opened has no entry, so its removal is not reported to a
            // dispatcher that never heard of it.
            if (it == pads_.end()) break;
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            pads.controllerRemoved(e.cdevice.which);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (int button = enginePadButton(e.cbutton.button)) {
                if (e.type == SDL_CONTROLLERBUTTONDOWN)
                    pads.buttonPressed(button);
                else
                    pads.buttonReleased(button);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            // An event carries one axis, so the other keeps its last value and both are sent
            // together. The raw range is -32768 to 32767: the lowest value divides to slightly
            // below -1, which the clamp brings back to -1. The two values are shared by all open
            // pads.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stickX_ = std::clamp(float(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                stickY_ = std::clamp(float(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            else
                break;
            pads.stickMoved(stickX_, stickY_);
            break;
        default:
            break;
    }
}

int SdlInput::engineKeyCode(SDL_Keycode key) {
    if (key >= SDLK_0 && key <= SDLK_9) return keycode::digit(int(key - SDLK_0));
    // SDL numbers the keypad keys from 1 upwards, unlike the top row, which starts at 0. Hence the
    // added one: SDLK_KP_3 is 2 past SDLK_KP_1 and gives digit 3.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return keycode::digit(int(key - SDLK_KP_1) + 1);
    // SDL key codes for letters are the lower-case ones even with shift held, so one range is
    // enough.
    if (key >= SDLK_a && key <= SDLK_z) return keycode::letter(char('a' + (key - SDLK_a)));
    switch (key) {
        case SDLK_LEFT: return keycode::kLeft;
        case SDLK_RIGHT: return keycode::kRight;
        case SDLK_UP: return keycode::kUp;
        case SDLK_DOWN: return keycode::kDown;
        case SDLK_PAGEUP: return keycode::kPageUp;
        case SDLK_PAGEDOWN: return keycode::kPageDown;
        case SDLK_SPACE: return keycode::kSpace;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return keycode::kBack;
        case SDLK_BACKSPACE:
            return keycode::kBackspace;
        case SDLK_TAB:
            return keycode::kTab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return keycode::kReturn;
        default:
            return keycode::kNone;
    }
}

// On a screen with two pixels to the point, a window 720 points wide has a drawable 1440 wide. The
// scale sx is then 2, and a click at x = 100 goes to the director as 200.
Vec2 SdlInput::canvasFromWindow(float x, float y) const {
    // Mouse positions are in window points; the frame is in drawable pixels
    // (they differ on high-density screens).
    float sx = 1, sy = 1;
    if (window_) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        // A size of zero on either side leaves the scale at 1, which also avoids a division by
        // zero.
        if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
            sx = float(dw) / float(ww);
            sy = float(dh) / float(wh);
        }
    }
    return Director::getInstance()->windowToCanvas(Vec2(x * sx, y * sy));
}

// SDL gives finger positions as fractions of the window, so they are multiplied by the frame size:
// 0.5 across a frame 720 wide is 360. No point-to-pixel scale is needed, unlike for the mouse.
Vec2 SdlInput::canvasFromNormalised(float x, float y) const {
    Size frame = Director::getInstance()->getFrameSize();
    return Director::getInstance()->windowToCanvas(Vec2(x * frame.width, y * frame.height));
}

// Gives a finger the lowest id not in use: with 1 and 3 taken, a new finger gets 2. Only a finger
// going down passes `create`; a move or release of an unknown finger gets -1, which the callers
// skip.
int SdlInput::fingerId(SDL_FingerID finger, bool create) {
    auto found = fingers_.find(finger);
    if (found != fingers_.end()) return found->second;
    if (!create) return -1;
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
    fingers_[finger] = id;
    return id;
}

// The touch is cancelled at the last position seen, since the events that lead here carry none.
// With mouseDown_ cleared, the button release that may follow is ignored and the touch does not
// end twice.
void SdlInput::cancelMouse() {
    if (!mouseDown_) return;
    mouseDown_ = false;
    Director::getInstance()->getTouchDispatcher().touchCancelled(kMouseTouch, lastMouse_);
}

void SdlInput::handleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int w = e.data1, h = e.data2;
            // The event's own numbers are in window points; with a window they are replaced by the
            // size in pixels, which is what the frame is measured in.
            if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
            Director::getInstance()->setFrameSize(w, h);
            // Told after the director has the new size, so the handler can already read it there.
            // There may be no application yet.
            if (Application* app = Application::getInstance()) app->applicationDidChangeFrameSize();
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Touches are cancelled before the application goes to the background, so its handler
            // runs with none of them still held.
            cancelMouse();
            // Finger positions are not stored, so these cancels carry a default point and only the
            // id tells which touch is meant. Once the map is cleared, later moves and releases of
            // the same fingers are ignored until they go down again.
            for (auto& [finger, id] : fingers_) Director::getInstance()->getTouchDispatcher().touchCancelled(id, Vec2());
            fingers_.clear();
            lifecycle_.toBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Restoring a window can send both events; the second does nothing because the
            // lifecycle is already in the foreground.
            lifecycle_.toForeground();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // Only the flag is raised here, so the rest of the queue is still handled and whoever
            // reads quitRequested() does the leaving.
            quit_ = true;
            break;
        default:
            break;
    }
}

void SdlInput::handle(const SDL_Event& e) {
    TouchDispatcher& touches = Director::getInstance()->getTouchDispatcher();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(e.window);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            cancelMouse();
            lifecycle_.toBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            lifecycle_.toForeground();
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touch screens are handled through their own events.
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || mouseDown_) break;
            mouseDown_ = true;
            lastMouse_ = canvasFromWindow(float(e.button.x), float(e.button.y));
            touches.touchBegan(kMouseTouch, lastMouse_);
            break;
        case SDL_MOUSEMOTION:
            // Moves without the button held are dropped, as a touch has no hovering state.
            if (!mouseDown_ || e.motion.which == SDL_TOUCH_MOUSEID) break;
            lastMouse_ = canvasFromWindow(float(e.motion.x), float(e.motion.y));
            touches.touchMoved(kMouseTouch, lastMouse_);
            break;
        case SDL_MOUSEBUTTONUP:
            // The release is dropped when no press is open, for example after a loss of focus has
            // cancelled it.
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            mouseDown_ = false;
            lastMouse_ = canvasFromWindow(float(e.button.x), float(e.button.y));
            touches.touchEnded(kMouseTouch, lastMouse_);
            break;
        case SDL_FINGERDOWN:
            // A finger that is already known keeps its id if it goes down again.
            touches.touchBegan(fingerId(e.tfinger.fingerId, true), canvasFromNormalised(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION: {
            int id = fingerId(e.tfinger.fingerId, false);
            if (id > 0) touches.touchMoved(id, canvasFromNormalised(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            int id = fingerId(e.tfinger.fingerId, false);
            if (id <= 0) break;
            // The id was read before the entry goes, so it is still good for the call below. From
            // here on the number is free for the next finger.
            fingers_.erase(e.tfinger.fingerId);
            touches.touchEnded(id, canvasFromNormalised(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            handleController(e);
            break;
        case SDL_KEYDOWN:
            // Held arrows repeat, so a piece glides over the board; other keys act once.
            if (e.key.repeat && !isRepeatingKey(e.key.keysym.sym)) break;
            // Unknown keys give code 0 and are not sent on.
            if (int code = engineKeyCode(e.key.keysym.sym)) Director::getInstance()->getKeyboardDispatcher().keyPressed(code);
            break;
        case SDL_KEYUP:
            if (int code = engineKeyCode(e.key.keysym.sym)) Director::getInstance()->getKeyboardDispatcher().keyReleased(code);
            break;
        default:
            break;
    }
}

void SdlInput::pollAll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

}  // namespace vm::desktop
