// The desktop launcher's one call into the library: parses the command
// line, prepares folders, store, language and host, starts the game and
// runs its loop. Returns the process exit code (2: bad command line;
// kExitFolderInUse: another running game holds the data folder).
#pragma once

inline constexpr int kExitFolderInUse = 4;

extern "C" int velmora_desktop_main(int argc, char** argv);
