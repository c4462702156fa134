// ScoresProcess: the velmora-scores program started as a child process on
// 127.0.0.1 (its output in a log file), for the tests that run it whole
// with the real launcher. Killed (SIGKILL) when the test is done.
#pragma once
#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/SpawnLogged.h"

extern char** environ;

namespace velmora::scores::testing {

// The sanitizer reserves terabytes of address space: the service's memory
// limit on its checks holds only for the plain build.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

inline std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScoresProcess {
public:
    // `args` after the program name; waits (at most 60 s) for the line naming its port.
    ScoresProcess(std::vector<std::string> args, const std::filesystem::path& log) : log_(log) {
        args.insert(args.begin(), VELMORA_SCORES_BINARY);
        pid_ = testsupport::spawnLogged(std::move(args), log.string());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            const std::string text = output();
            const size_t at = text.find("http://127.0.0.1:");
            if (at != std::string::npos && text.find('/', at + 17) != std::string::npos) {
                port = std::stoi(text.substr(at + 17));
                return;
            }
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~ScoresProcess() {
        if (pid_ <= 0) return;
        // Not SIGTERM: a stop waits for the checks under way; these die with it.
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    std::string output() const { return readAll(log_); }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port);
        c.set_connection_timeout(10);
        c.set_read_timeout(30);
        return c;
    }

    int port = 0;

private:
    std::filesystem::path log_;
    pid_t pid_ = -1;
};

}  // namespace velmora::scores::testing
