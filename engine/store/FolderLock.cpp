// FolderLock: see FolderLock.h.
#include "engine/store/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/store/StoreLocation.h"

namespace vm::store {

// Takes and drops an exclusive flock on the lock file in a data folder. One object holds at most
// one folder: acquire releases the previous one before it tries another, so a failed attempt
// leaves nothing held. The descriptor is the lock, and release closes it but leaves the file in
// place.
FolderLock::Result FolderLock::acquire(const std::string& dir, std::string& reason) {
    if (fd_ >= 0 && dir == dir_) return Result::Held;
    release();
    const std::string path = joinPath(dir, kFolderLockName);
    // Close-on-exec: a helper the game starts must not keep the folder.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        reason = "cannot open '" + path + "': " + std::strerror(errno);
        return Result::Unavailable;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // close may overwrite errno, and both the Busy test and the message need the value from
        // flock.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            reason = "'" + dir + "' is in use by another running game";
            return Result::Busy;
        }
        reason = "cannot lock '" + path + "': " + std::strerror(err);
        return Result::Unavailable;
    }
    fd_ = fd;
    dir_ = dir;
    return Result::Held;
}

void FolderLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    fd_ = -1;
    dir_.clear();
}

}  // namespace vm::store
