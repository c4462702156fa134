// A page starts no programs: Emscripten's C library declares posix_spawnp
// but has no implementation, and the desktop host's program starter is
// linked in with the rest of the game library. It always fails here (the
// web host opens addresses in a new tab instead).
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}
