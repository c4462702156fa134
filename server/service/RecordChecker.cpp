#include "server/service/RecordChecker.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

namespace velmora::scores {
namespace {

// The launcher logs its start and its frame count on stderr too; its verdict
// is the last line, so the tail of stderr is kept.
constexpr size_t kStderrTailBytes = 4096;
constexpr int kExecFailed = 127;

using Clock = std::chrono::steady_clock;

// The launcher's verdict for the player: the last non-empty line it wrote on
// stderr, without the program's own prefix or the service's temp path,
// printable ASCII only.
std::string verdictLine(const std::string& text, const std::string& recordPath) {
    const size_t last = text.find_last_not_of('\n');
    if (last == std::string::npos) return "no message";
    const size_t newline = text.rfind('\n', last);
    const size_t begin = newline == std::string::npos ? 0 : newline + 1;
    std::string line = text.substr(begin, last + 1 - begin);
    for (const char* prefix : {"velmora: --watch: ", "velmora: "}) {
        if (line.rfind(prefix, 0) == 0) {
            line.erase(0, std::strlen(prefix));
            break;
        }
    }
    for (const std::string& path : {"\"" + recordPath + "\": ", recordPath + ": ", recordPath}) {
        for (size_t at = line.find(path); at != std::string::npos; at = line.find(path)) line.erase(at, path.size());
    }
    std::string out;
    for (char c : line) {
        if (out.size() >= 200) break;
        out.push_back(c >= 0x20 && c < 0x7F ? c : '?');
    }
    return out.empty() ? std::string("no message") : out;
}

// A child's environment: nothing of the service's own, and a home inside
// the temp folder so the game cannot reach any player's files.
std::vector<std::string> childEnvironment(const std::filesystem::path& tmp) {
    std::vector<std::string> env = {
        "PATH=/usr/bin:/bin",
        "LANG=C.UTF-8",
        "HOME=" + (tmp / "home").string(),
        "XDG_DATA_HOME=" + (tmp / "home").string(),
        "XDG_CONFIG_HOME=" + (tmp / "home").string(),
        "SDL_AUDIODRIVER=dummy",
    };
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    }
    return env;
}

struct ChildEnd {
    bool exited = false;
    int code = 0;    // exit status when exited
    int signal = 0;  // terminating signal otherwise
    bool timedOut = false;
};

}  // namespace

RecordChecker::RecordChecker(std::filesystem::path launcher, std::filesystem::path workDir, CheckLimits limits)
    : launcher_(std::move(launcher)), workDir_(std::move(workDir)), limits_(limits) {
    std::filesystem::create_directories(workDir_);
    // Folders of checks a killed run left behind; their submissions are
    // still pending and get checked again from the store.
    for (const auto& entry : std::filesystem::directory_iterator(workDir_)) {
        if (entry.path().filename().string().rfind("check-", 0) == 0) {
            std::error_code ec;
            std::filesystem::remove_all(entry.path(), ec);
        }
    }
}

CheckOutcome RecordChecker::check(const std::string& record) const {
    std::string pattern = (workDir_ / "check-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {CheckOutcome::Verdict::CheckerFailed, "cannot make a temp folder"};
    const std::filesystem::path tmp = pattern;
    struct Cleanup {
        std::filesystem::path path;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } cleanup{tmp};
    const std::filesystem::path file = tmp / "game.record";
    {
        std::ofstream out(file, std::ios::binary);
        out << record;
        if (!out.flush()) return {CheckOutcome::Verdict::CheckerFailed, "cannot write the record file"};
    }
    std::filesystem::create_directories(tmp / "data");
    std::filesystem::create_directories(tmp / "home");

    // Everything the child needs is built before fork: after it, only
    // async-signal-safe calls until exec.
    std::vector<std::string> args = {launcher_.string(), "--watch", file.string(), "--headless", "--data-dir",
                                     (tmp / "data").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = childEnvironment(tmp);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const rlimit cpu{static_cast<rlim_t>(limits_.cpuSeconds), static_cast<rlim_t>(limits_.cpuSeconds + 1)};
    const rlimit memory{static_cast<rlim_t>(limits_.memoryBytes), static_cast<rlim_t>(limits_.memoryBytes)};
    const rlimit noCore{0, 0};
    const rlimit fileSize{64 << 20, 64 << 20};

    int errPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0) return {CheckOutcome::Verdict::CheckerFailed, "cannot make a pipe"};
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A check dies with the service, even when the service is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(kExecFailed);
        ::setpgid(0, 0);  // its own group: the wall-clock kill reaches any grandchild too
        ::dup2(devNull, 0);
        ::dup2(devNull, 1);
        ::dup2(errPipe[1], 2);
        ::close_range(3, ~0u, 0);  // the service's sockets and files stay with the service
        ::setrlimit(RLIMIT_CPU, &cpu);
        if (limits_.memoryBytes > 0) ::setrlimit(RLIMIT_AS, &memory);
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(kExecFailed);
    }
    ::close(errPipe[1]);
    if (devNull >= 0) ::close(devNull);
    if (pid < 0) {
        ::close(errPipe[0]);
        return {CheckOutcome::Verdict::CheckerFailed, "cannot start a child process"};
    }
    ::setpgid(pid, pid);

    const auto deadline = Clock::now() + std::chrono::seconds(limits_.wallSeconds);
    std::string stderrText;
    ChildEnd end;
    bool pipeOpen = true;
    while (true) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            end.exited = WIFEXITED(status);
            end.code = end.exited ? WEXITSTATUS(status) : 0;
            end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            break;
        }
        if (Clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            end.timedOut = true;
            break;
        }
        if (pipeOpen) {
            pollfd p{errPipe[0], POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char buffer[512];
                const ssize_t n = ::read(errPipe[0], buffer, sizeof buffer);
                if (n <= 0) {
                    pipeOpen = false;
                } else {
                    stderrText.append(buffer, static_cast<size_t>(n));
                    if (stderrText.size() > 2 * kStderrTailBytes) stderrText.erase(0, stderrText.size() - kStderrTailBytes);
                }
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ::kill(-pid, SIGKILL);  // nothing of the check outlives it
    // The verdict is the child's last line, often written just before it
    // exited: what it left in the pipe is read now, without waiting.
    if (pipeOpen && ::fcntl(errPipe[0], F_SETFL, O_NONBLOCK) == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(errPipe[0], buffer, sizeof buffer)) > 0) {
            stderrText.append(buffer, static_cast<size_t>(n));
            if (stderrText.size() > 2 * kStderrTailBytes) stderrText.erase(0, stderrText.size() - kStderrTailBytes);
        }
    }
    ::close(errPipe[0]);

    using V = CheckOutcome::Verdict;
    if (end.timedOut) return {V::Refused, "check took longer than " + std::to_string(limits_.wallSeconds) + " s"};
    if (!end.exited) {
        if (end.signal == SIGXCPU || end.signal == SIGKILL) {
            return {V::Refused, "check used more than " + std::to_string(limits_.cpuSeconds) + " s of CPU"};
        }
        return {V::Refused, "check crashed (signal " + std::to_string(end.signal) + ")"};
    }
    switch (end.code) {
        case 0: return {V::Accepted, {}};
        case 3: return {V::Refused, "replay differs: " + verdictLine(stderrText, file.string())};
        case 2: return {V::Refused, "record refused: " + verdictLine(stderrText, file.string())};
        case kExecFailed: return {V::CheckerFailed, "cannot run " + launcher_.string()};
        default: return {V::Refused, "check failed (exit " + std::to_string(end.code) + ")"};
    }
}

bool RecordChecker::launcherPlaysRecords() const {
    int outPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return false;
    std::string path = launcher_.string();
    std::string help = "--help";
    char* argv[] = {path.data(), help.data(), nullptr};
    char* envp[] = {nullptr};
    const rlimit cpu{5, 6};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        ::setrlimit(RLIMIT_CPU, &cpu);
        ::execve(argv[0], argv, envp);
        ::_exit(kExecFailed);
    }
    ::close(outPipe[1]);
    std::string text;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (pid > 0 && Clock::now() < deadline && text.size() < 65536) {
        pollfd p{outPipe[0], POLLIN, 100};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(outPipe[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(outPipe[0]);
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    return text.find("--watch") != std::string::npos;
}

}  // namespace velmora::scores
