// LauncherExtras: see LauncherExtras.h.
#include "host/library/LauncherExtras.h"

#include "host/library/LauncherOptions.h"

bool LauncherExtras::prepare(const LauncherOptions& options, vm::desktop::RunOptions& run, std::string& error) {
    // Runs first so that a refused combination of options returns before toFile empties an
    // existing event file.
    if (!strict_.prepare(options, run, error)) return false;
    if (!options.events.empty()) {
        events_ = EventLog::toFile(options.events, error);
        if (!events_) {
            error = "--events: " + error;
            return false;
        }
    }
    return true;
}

// The log is closed after the strict run has finished, so events raised while it finishes are
// still written.
int LauncherExtras::finish(int runCode) {
    const int code = strict_.finish(runCode);
    events_.reset();
    return code;
}
