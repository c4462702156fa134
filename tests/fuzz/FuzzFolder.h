// The folder a fuzz target writes its input to, for readers that take a file
// found on the search folders: one per process, in memory where /dev/shm
// exists, removed at exit, set as the only resource root. Logging is silenced
// there too: each refusal is told, and millions of them would only slow the run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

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
        vm::setLogSink([](vm::LogLevel, const std::string&) {});
        vm::FileUtils::instance().setResourceRoots({d});
        vm::FileUtils::instance().setSearchPaths({""});
        return d;
    }();
    return dir;
}

// Writes the input as `name` in that folder; a failed write aborts the run.
inline void writeFuzzFile(const std::string& folder, const std::string& name, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}
