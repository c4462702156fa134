// The desktop launcher: everything happens inside the library.
#include "host/library/DesktopEntry.h"

int main(int argc, char** argv) { return velmora_desktop_main(argc, argv); }
