// SdlInput: turns SDL events into the engine's input and lifecycle calls.
// The left mouse button is the one touch (id 0); touch-screen fingers get
// ids from 1. Window pixels are mapped to canvas units by the director.
// Minimised or focus lost: background (a pressed button is cancelled);
// restored or focus regained: foreground; close: quit requested.
// Escape and the Android back key are the engine's back key.
#pragma once
#include <SDL.h>

#include <map>

#include "engine/base/Geometry.h"

namespace vm::desktop {

class Lifecycle;

class SdlInput {
public:
    // `window` may be null (no window: event coordinates are pixels).
    SdlInput(Lifecycle& lifecycle, SDL_Window* window) : lifecycle_(lifecycle), window_(window) {}

    void handle(const SDL_Event& event);
    // Handles every queued event.
    void pollAll();
    bool quitRequested() const { return quit_; }
    bool mouseDown() const { return mouseDown_; }

    // SDL key code to the engine's key code (0: not one the engine knows).
    static int engineKeyCode(SDL_Keycode key);

private:
    Vec2 canvasFromWindow(float x, float y) const;
    Vec2 canvasFromNormalised(float x, float y) const;
    void handleWindowEvent(const SDL_WindowEvent& event);
    void cancelMouse();
    int fingerId(SDL_FingerID finger, bool create);

    Lifecycle& lifecycle_;
    SDL_Window* window_;
    bool quit_ = false;
    bool mouseDown_ = false;
    Vec2 lastMouse_;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace vm::desktop
