// Graphics drivers in tests: a video driver that works without a desktop
// session, and pinning the loaded drivers. Mesa unloads its driver when the
// last context goes, which leaves the stacks of the allocations it keeps
// for the process unnamed; pinned, they keep their module names and the
// leak checker can be told to ignore them (see DriverLeaks.h).
#pragma once
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

namespace backendtest {

inline void preferHeadlessVideo() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

inline void pinGraphicsDrivers() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (!name || !*name) return 0;
            for (const char* part : {"/dri/", "gallium", "mesa", "libLLVM", "libglapi", "libGLES", "libEGL"}) {
                if (std::strstr(name, part)) {
                    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            }
            return 0;
        },
        nullptr);
}

}  // namespace backendtest

