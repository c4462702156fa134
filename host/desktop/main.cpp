// The desktop launcher: everything happens inside the library.
#include "host/library/DesktopEntry.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Decoded pictures and sounds are large buffers freed soon after use
    // (a picture once the GL has its copy). glibc's sliding threshold would
    // serve the next ones from the heap and keep the freed pages; a fixed
    // threshold maps each large buffer on its own and returns it at once.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    return velmora_desktop_main(argc, argv);
}
