// FolderLock: one running game per data folder. An advisory lock (flock) on
// the file "velmora.lock" in the folder, held for as long as the object
// lives. The kernel drops it when the holder's process ends however it
// ends, so a killed game never blocks the next launch. Pure POSIX.
#pragma once
#include <string>

namespace vm::store {

inline constexpr const char* kFolderLockName = "velmora.lock";

class FolderLock {
public:
    enum class Result {
        Held,         // this process holds the folder now
        Busy,         // another live process holds it
        Unavailable,  // no lock file can be made here (the store will say why)
    };
    FolderLock() = default;
    ~FolderLock() { release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Never waits. Asking again for a folder already held is Held.
    Result acquire(const std::string& dir, std::string& reason);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    std::string dir_;
};

}  // namespace vm::store
