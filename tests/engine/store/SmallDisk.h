// SmallDisk: a tmpfs of a given size mounted on a private folder, for the
// tests of full disks and read-only mounts. Mounting needs root (or the
// capability); where it is refused, `ok()` is false and `why()` says so,
// and the test skips with that message.
#pragma once
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace vm::storetest {

class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes) {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/velmora-disk-XXXXXX";
        if (!::mkdtemp(tmpl.data())) {
            why_ = std::string("no folder to mount on: ") + std::strerror(errno);
            return;
        }
        path_ = tmpl;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            why_ = std::string("cannot mount a small tmpfs here (") + std::strerror(errno) + "; it needs root)";
        else
            mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
        if (!path_.empty()) ::rmdir(path_.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool ok() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    std::size_t freeBytes() const {
        struct statvfs st {};
        if (::statvfs(path_.c_str(), &st) != 0) return 0;
        return std::size_t(st.f_bavail) * st.f_frsize;
    }
    // Fills the disk with the file "filler" until only `leave` bytes are free
    // (all of it when `leave` is 0).
    bool fillLeaving(std::size_t leave) {
        const std::string file = *this / "filler";
        FILE* f = std::fopen(file.c_str(), "ab");
        if (!f) return false;
        static const char block[4096] = {};
        while (freeBytes() > leave) {
            const std::size_t n = std::min(sizeof block, freeBytes() - leave);
            if (std::fwrite(block, 1, n, f) != n || std::fflush(f) != 0) break;
        }
        std::fclose(f);
        return leave == 0 || freeBytes() <= leave;
    }
    void removeFiller() { std::remove((*this / "filler").c_str()); }
    bool remountReadOnly() {
        return ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }

private:
    std::string path_;
    std::string why_;
    bool mounted_ = false;
};

}  // namespace vm::storetest
