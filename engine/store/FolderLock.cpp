// FolderLock: see FolderLock.h.
#include "engine/store/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/store/StoreLocation.h"

namespace vm::store {

namespace {

enum class Take { Held, Busy, Failed };

// flock without waiting; on Held the descriptor is kept, else closed.
Take lockFd(int fd, int& err) {
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) return Take::Held;
    err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? Take::Busy : Take::Failed;
}

}  // namespace

FolderLock::Result FolderLock::acquire(const std::string& dir, std::string& reason) {
    if (held() && dir == dir_) return Result::Held;
    release();
    const std::string busy = "'" + dir + "' is in use by another running game";
    std::string dirWhy, fileWhy;
    int err = 0;

    // The folder itself. Close-on-exec: a helper the game starts must not
    // keep the folder.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        dirWhy = "cannot open '" + dir + "': " + std::strerror(errno);
    } else {
        switch (lockFd(dfd, err)) {
            case Take::Held: dirFd_ = dfd; break;
            case Take::Busy: reason = busy; return Result::Busy;
            case Take::Failed: dirWhy = "cannot lock '" + dir + "': " + std::strerror(err); break;
        }
    }

    // The lock file, as every earlier build locked it. Never through a
    // symbolic link: that could lock (and create) a file anywhere.
    const std::string path = joinPath(dir, kFolderLockName);
    const int ffd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (ffd < 0) {
        const int e = errno;
        fileWhy = "cannot open '" + path + "': " + (e == ELOOP ? std::string("it is a symbolic link") : std::strerror(e));
    } else {
        switch (lockFd(ffd, err)) {
            case Take::Held: fileFd_ = ffd; break;
            case Take::Busy:
                release();
                reason = busy;
                return Result::Busy;
            case Take::Failed: fileWhy = "cannot lock '" + path + "': " + std::strerror(err); break;
        }
    }

    if (!held()) {
        reason = dirWhy.empty() ? fileWhy : dirWhy + "; " + fileWhy;
        return Result::Unavailable;
    }
    dir_ = dir;
    note_ = fileFd_ < 0 ? fileWhy : std::string();
    return Result::Held;
}

void FolderLock::release() {
    // Closing drops the locks.
    if (dirFd_ >= 0) ::close(dirFd_);
    if (fileFd_ >= 0) ::close(fileFd_);
    dirFd_ = fileFd_ = -1;
    dir_.clear();
    note_.clear();
}

}  // namespace vm::store
