// LauncherExtras: the launcher's checking options around the ordinary run:
// --events FILE (the game events as JSON lines while the game runs) and
// --strict-assets (the whole flow headless, then the missing-asset report).
#pragma once
#include <memory>
#include <string>

#include "host/library/EventLog.h"
#include "host/library/StrictAssets.h"

struct LauncherOptions;
namespace vm::desktop {
struct RunOptions;
}

class LauncherExtras {
public:
    // False with a one-line reason (the launcher exits with code 2).
    bool prepare(const LauncherOptions& options, vm::desktop::RunOptions& run, std::string& error);
    // The launcher's exit code once the run is over; closes the event log.
    int finish(int runCode);

private:
    std::unique_ptr<EventLog> events_;
    strictassets::StrictAssetRun strict_;
};
