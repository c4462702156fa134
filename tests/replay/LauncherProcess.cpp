/*
 * Starts the launcher with posix_spawn, sends its output to a file and turns its end into a
 * Finished. A pid is kept only if the spawn succeeded, and running(), kill() and wait() test it
 * first. Whichever of running() and wait() sees the child's end sets reaped_; after that no method
 * waits again or signals a pid the system may have given to another process.
 */
#include "tests/replay/LauncherProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace launchertest {

std::string launcherPath() { return VELMORA_LAUNCHER; }

LauncherProcess::LauncherProcess(const std::vector<std::string>& args, const std::string& outputFile)
    : outputFile_(outputFile) {
    std::vector<std::string> argv = {launcherPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null.
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the opening of stdout: both then share one file offset and do not overwrite each
    // other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
}

LauncherProcess::~LauncherProcess() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

bool LauncherProcess::running() {
    if (pid_ <= 0 || reaped_) return false;
    const pid_t r = waitpid(pid_, &status_, WNOHANG);
    if (r == pid_) reaped_ = true;
    return !reaped_;
}

void LauncherProcess::kill(int signal) {
    if (pid_ > 0 && !reaped_) ::kill(pid_, signal);
}

Finished LauncherProcess::wait() {
    Finished f;
    // A child that never started gives exit code -1 and signal 0.
    if (pid_ <= 0) return f;
    if (!reaped_) {
        // A signal arriving in the test process can interrupt the wait, so it is retried.
        while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
    }
    if (WIFEXITED(status_)) f.exitCode = WEXITSTATUS(status_);
    if (WIFSIGNALED(status_)) f.signal = WTERMSIG(status_);
    f.output = readFile(outputFile_);
    return f;
}

Finished runLauncher(const std::vector<std::string>& args, const std::string& outputFile) {
    LauncherProcess p(args, outputFile);
    return p.wait();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace launchertest
