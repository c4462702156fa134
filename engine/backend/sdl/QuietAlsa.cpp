// QuietAlsa: see QuietAlsa.h.
#include "engine/backend/sdl/QuietAlsa.h"

#include <dlfcn.h>

namespace vm::desktop {

namespace {

// ALSA's handler type: (file, line, function, err, fmt, ...).
void quietAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));

}  // namespace

void silenceAlsaDiagnostics() {
    static bool done = false;
    if (done) return;
    done = true;
    // The handle stays open: SDL opens the same library later and finds
    // the handler in place.
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(quietAlsaHandler);
}

}  // namespace vm::desktop
