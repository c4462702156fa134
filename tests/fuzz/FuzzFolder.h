// The folder a fuzz target writes its input to, for readers that take a file
// found on the search folders: one per process, in memory where /dev/shm
// exists, removed at exit, set as the only resource root. Logging is silenced
// there too: each refusal is told, and millions of them would only slow the run.
// Both are made once, from LLVMFuzzerInitialize; each input is then written
// over one file kept open.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

// The game's warnings, silenced (a target that makes no folder calls this alone).
inline void silenceFuzzLog() {
    vm::setLogSink([](vm::LogLevel, const std::string&) {});
}

// `prefix` names the target; the process id keeps parallel runs apart.
inline const std::string& fuzzFolder(const char* prefix) {
    static const std::string dir = [prefix] {
        std::string d = (std::filesystem::path(std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path()) / (prefix + std::to_string(getpid()))).string();
        std::filesystem::create_directories(d);
        static std::string removeAtExit;
        removeAtExit = d;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        silenceFuzzLog();
        vm::FileUtils::instance().setResourceRoots({d});
        vm::FileUtils::instance().setSearchPaths({""});
        return d;
    }();
    return dir;
}

// One file of that folder, written over in place for each input (no create,
// open or close a run); removed, it is made again by the next write. A
// failed write aborts the run.
class FuzzFile {
public:
    FuzzFile(std::string folder, std::string name) : path_(std::move(folder) + "/" + std::move(name)) {}
    ~FuzzFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;

    void write(const uint8_t* data, size_t size) {
        if (fd_ < 0 && (fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) < 0) std::abort();
        for (size_t done = 0; done < size;) {
            const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) std::abort();
            done += static_cast<size_t>(n);
        }
        if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) std::abort();
    }
    void remove() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (::unlink(path_.c_str()) != 0) std::abort();
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};
