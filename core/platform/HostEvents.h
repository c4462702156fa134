// HostEvents: the three events the host application sends the game (quit,
// full-screen advert, consent). The exported bridge functions call these;
// they carry no JNI types so the desktop launcher and tests can send the
// same events.
//
// The host may send from any thread, but the handlers touch game state
// without locking: an event sent on the engine's main thread is handled at
// once, one sent on another thread is handed to the main thread and handled
// at the start of the next frame.
#pragma once

namespace hostevents {

void quit();                       // ends the engine's main loop
void fullAdEvent(int code);        // 1 advert closed, 3 advert ready, others ignored
void consentCallBack(int state);   // 1 offer the consent choice, others ignored

}  // namespace hostevents
