// FolderLock: one running game per data folder. Advisory locks (flock) on
// the folder itself and on the file "velmora.lock" in it, held for as long
// as the object lives. The kernel drops them when the holder's process ends
// however it ends, so a killed game never blocks the next launch. The
// folder's own lock needs no file and no write access, so a read-only
// folder or a "velmora.lock" that is not a plain file still keeps a second
// game out. Pure POSIX.
#pragma once
#include <string>

namespace vm::store {

inline constexpr const char* kFolderLockName = "velmora.lock";

class FolderLock {
public:
    enum class Result {
        Held,         // this process holds the folder now (`note` may say what was odd)
        Busy,         // another live process holds it
        Unavailable,  // no lock could be taken: nothing may be written there
    };
    FolderLock() = default;
    ~FolderLock() { release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Never waits. Asking again for a folder already held is Held.
    Result acquire(const std::string& dir, std::string& reason);
    void release();
    bool held() const { return dirFd_ >= 0 || fileFd_ >= 0; }
    // Set when the folder is held but its lock file could not be used.
    const std::string& note() const { return note_; }

private:
    int dirFd_ = -1;
    int fileFd_ = -1;
    std::string dir_;
    std::string note_;
};

}  // namespace vm::store
