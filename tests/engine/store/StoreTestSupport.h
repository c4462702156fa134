// Shared helpers for the store suites: a private temporary folder, scoped
// environment variables, captured log warnings and a forked child process
// (for crashes, resource limits and another user).
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"

namespace vm::storetest {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/velmora-store-XXXXXX";
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempDir() {
        if (path_.empty()) return;
        std::error_code ec;
        // Tests make folders read-only; give them back before removing.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        if (value) ::setenv(name_.c_str(), value->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

class WarningCapture {
public:
    WarningCapture() {
        setLogSink([this](LogLevel level, const std::string& text) {
            if (level != LogLevel::Info) warnings.push_back(text);
        });
    }
    ~WarningCapture() { setLogSink({}); }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;
    std::vector<std::string> warnings;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline DataValue pattern(size_t size, uint8_t seed = 7) {
    DataValue d(size);
    for (size_t i = 0; i < size; ++i) d[i] = static_cast<uint8_t>((i * 31 + seed) ^ (i >> 8));
    return d;
}

// Runs `body` in a forked child and returns its wait status (-1 when no
// child could be started). The body returns 0 when every check held, else
// the number of the failed check.
inline int runInChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) ::_exit(body());
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

// As runInChild, for checks that need to say what went wrong: the body
// returns "" when every check held, else a description, which comes back
// through a pipe. A child that dies or exits without writing one reports
// its wait status instead.
inline std::string runCheckedInChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe for the child";
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return "no child process could be started";
    }
    if (pid == 0) {
        ::close(fds[0]);
        const std::string report = body();
        const std::string message = report.empty() ? std::string("ok") : report;
        size_t done = 0;
        while (done < message.size()) {
            const ssize_t n = ::write(fds[1], message.data() + done, message.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        ::_exit(report.empty() ? 0 : 1);
    }
    ::close(fds[1]);
    std::string message;
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n > 0) message.append(buf, size_t(n));
        else if (n == 0 || errno != EINTR) break;
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) break;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && message == "ok") return "";
    if (message.empty() || message == "ok") return "child ended with status " + std::to_string(status);
    return message;
}

// Each test uses its own folder; the default location points into it so a
// lazily opened store never touches the real user folder.
class StoreTest : public ::testing::Test {
protected:
    void TearDown() override { store.close(); }

    TempDir tmp;
    ScopedEnv dataDir{"VELMORA_DATA_DIR", tmp / "default"};
    WarningCapture log;
    KeyValueStore& store = KeyValueStore::instance();
};

}  // namespace vm::storetest
