// WebRunner: runs an Application in a browser page. The page's canvas is the
// window (SDL2, WebGL 1 as OpenGL ES 2), SDL_mixer plays the sound, and the
// browser's frame callback drives the same fixed 1/60 s steps as the
// desktop from real time, a few per callback at most. Only the first finger
// plays; the mouse is a finger too. The page hidden calls the background
// handler and shown again the foreground one; the page hidden or closing
// calls the background handler synchronously (so the game is saved),
// flushes the store and keeps what IndexedDB has not got yet in
// localStorage. Every committed save is copied to the browser's lasting
// storage.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/sdl/DesktopRunner.h"

namespace vm::web {

// Starts the page's loop and returns at once (the browser calls back for
// every frame); what it made lives as long as the page. False when the
// canvas or its drawing context could not be made (logged).
bool start(Application& app, const desktop::RunOptions& options);

// Copies the page's saved files (the IndexedDB-backed folder the page
// mounted) to IndexedDB now; calls made while a copy runs are folded into
// one more copy after it.
void syncStorage();

// Music files left out of the first download (paths under the pack, as
// "soundeffect/song.mp3"; the page serves them from late/): the page fetches
// them once `due` first answers true (checked every frame), and the music
// plays then if the game asked for it meanwhile. Set before start.
void setLateMusic(std::vector<std::string> files, std::function<bool()> due);

// Game steps run for each step of real time, 1 to kMaxSpeed (a game record
// watched fast-forward); the page still draws once per callback.
constexpr int kMaxSpeed = 100;
void setSpeed(int times);

// Runs after the lifecycle handler each time the page is hidden or closing
// (true) or shown again (false).
void setPageListener(std::function<void(bool hidden)> listener);

}  // namespace vm::web
