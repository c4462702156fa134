// Leak checking next to the system's graphics stack: Mesa's drivers, SDL
// and the X libraries keep allocations for the life of the process; the
// leak checker ignores those modules (pinned by pinGraphicsDrivers so their
// stacks stay named) and keeps checking our own code.
//
// Include this header in exactly one source file of a test executable.
#pragma once

extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:/dri/\n"
           "leak:gallium\n"
           "leak:libEGL\n"
           "leak:libGLES\n"
           "leak:libGLX\n"
           "leak:libglapi\n"
           "leak:libLLVM\n"
           "leak:libSDL2\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libdbus\n"
           "leak:libwayland\n";
}
