// QuietAlsa: keeps the ALSA library's own diagnostics off stderr. On a
// machine without a sound card ALSA prints a dozen lines while SDL probes
// it; the game already says in one line that sound is off.
#pragma once

namespace vm::desktop {

// Installs a silent ALSA error handler when libasound is present (loaded
// at run time, so nothing links against it). Safe to call more than once.
void silenceAlsaDiagnostics();

}  // namespace vm::desktop
