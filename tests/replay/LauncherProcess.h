// LauncherProcess: the built `velmora` launcher as a child process, its
// output (stdout and stderr together) in a file, for the tests that run the
// whole program: replays and kills.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace launchertest {

// The launcher built with the tests (VELMORA_LAUNCHER).
std::string launcherPath();

struct Finished {
    int exitCode = -1;  // -1 when it ended by a signal
    int signal = 0;
    std::string output;
};

class LauncherProcess {
public:
    // Starts the launcher with `args`; its output goes to `outputFile`.
    LauncherProcess(const std::vector<std::string>& args, const std::string& outputFile);
    ~LauncherProcess();  // kills a child still running
    LauncherProcess(const LauncherProcess&) = delete;
    LauncherProcess& operator=(const LauncherProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // True while the child has not exited.
    bool running();
    void kill(int signal);
    // Waits for the child to end.
    Finished wait();

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::string outputFile_;
};

// Runs the launcher to its end.
Finished runLauncher(const std::vector<std::string>& args, const std::string& outputFile);

std::string readFile(const std::string& path);

}  // namespace launchertest
