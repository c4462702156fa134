/*
 * Starts the launcher through spawnLogged, with its output sent to a file, and collects its end
 * with waitpid. Both running() and wait() may reap the child, so they share status_ and reaped_.
 * Whichever reaps first leaves the status for a later wait().
 */
#include "tests/replay/LauncherProcess.h"
#include "tests/support/SpawnLogged.h"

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
    pid_ = testsupport::spawnLogged(std::move(argv), outputFile);
}

LauncherProcess::~LauncherProcess() {
    // A reaped pid may already belong to another process, so it must not be signalled.
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        // Reaps the killed child, which would otherwise stay a zombie.
        wait();
    }
}

bool LauncherProcess::running() {
    if (pid_ <= 0 || reaped_) return false;
    // WNOHANG makes this return 0 at once while the child still runs.
    const pid_t r = waitpid(pid_, &status_, WNOHANG);
    if (r == pid_) reaped_ = true;
    return !reaped_;
}

void LauncherProcess::kill(int signal) {
    if (pid_ > 0 && !reaped_) ::kill(pid_, signal);
}

Finished LauncherProcess::wait() {
    Finished f;
    if (pid_ <= 0) return f;
    if (!reaped_) {
        while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
    }
    if (WIFEXITED(status_)) f.exitCode = WEXITSTATUS(status_);
    if (WIFSIGNALED(status_)) f.signal = WTERMSIG(status_);
    // Read after the child has ended, so its last output is included.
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
