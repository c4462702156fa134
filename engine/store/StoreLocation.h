// StoreLocation: where the store file lives and how its folder is prepared.
// Pure POSIX file-system helpers (no SQLite); used by KeyValueStore.
#pragma once
#include <string>

namespace vm::store {

inline constexpr const char* kStoreFileName = "store.sqlite";

// $VELMORA_DATA_DIR, else $XDG_DATA_HOME/velmora (absolute values only, as
// XDG asks), else $HOME/.local/share/velmora, else the passwd home; empty
// when none of these is known.
std::string defaultStoreDirectory();

std::string joinPath(const std::string& dir, const std::string& name);

// Makes sure `dir` is an existing folder, creating missing parts with mode
// 0700. False (with a reason) when it cannot be.
bool prepareDirectory(const std::string& dir, std::string& reason);

// True when a file can really be created in `dir` (permission bits alone do
// not tell: read-only mounts, full disks, other users). `noSpace` (when
// given) says whether it failed for want of space, which may come back.
bool canCreateFilesIn(const std::string& dir, std::string& reason, bool* noSpace = nullptr);

// Whether a system error (errno) is a want of space: a full disk, a quota,
// a file-size limit. A smaller write, or the same one later, may succeed.
bool noSpaceError(int err);

bool pathExists(const std::string& path);

// Whether the store syncs to storage (commits and renames). On by default;
// off only for throwaway stores, such as the fuzz target's, whose runs
// would otherwise wait on the disk.
void setSyncing(bool on);
bool syncing();

// Renames `file` and its "-wal"/"-shm"/"-journal" companions to
// "<file>.damaged-<unix time>" (plus a counter when that name is taken).
// Returns the new name of the main file, or empty (with a reason) when a
// file could not be moved; nothing is ever deleted.
std::string moveAside(const std::string& file, std::string& reason);

}  // namespace vm::store
