// SdlInput: turns SDL events into the engine's input and lifecycle calls.
// The left mouse button is the one touch (id 0); touch-screen fingers get
// ids from 1. Window pixels are mapped to canvas units by the director.
// Minimised or focus lost: background (a pressed button is cancelled);
// restored or focus regained: foreground; close: quit requested.
// Escape and the Android back key are the engine's back key; arrows, page
// keys, space, digits and letters are the keys the game plays with.
// Game controllers are opened as they are plugged in (and closed when
// pulled out); their buttons and left stick go to the controller dispatcher.
#pragma once
#include <SDL.h>

#include <map>

#include "engine/base/Geometry.h"

namespace vm::desktop {

class Lifecycle;

class SdlInput {
public:
    // `window` may be null (no window: event coordinates are pixels).
    SdlInput(Lifecycle& lifecycle, SDL_Window* window);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void handle(const SDL_Event& event);
    // Handles every queued event.
    void pollAll();
    bool quitRequested() const { return quit_; }
    bool mouseDown() const { return mouseDown_; }

    // SDL key code to the engine's key code (0: not one the engine knows).
    static int engineKeyCode(SDL_Keycode key);
    // SDL controller button to the engine's pad button (0: not one the game uses).
    static int enginePadButton(Uint8 button);

private:
    Vec2 canvasFromWindow(float x, float y) const;
    Vec2 canvasFromNormalised(float x, float y) const;
    void handleWindowEvent(const SDL_WindowEvent& event);
    void cancelMouse();
    int fingerId(SDL_FingerID finger, bool create);
    void handleController(const SDL_Event& event);

    Lifecycle& lifecycle_;
    SDL_Window* window_;
    bool quit_ = false;
    bool mouseDown_ = false;
    Vec2 lastMouse_;
    std::map<SDL_FingerID, int> fingers_;
    bool controllersReady_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    float stickX_ = 0, stickY_ = 0;
};

}  // namespace vm::desktop
