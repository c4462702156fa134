// Plays a game record in a child process of the game's launcher
// (`velmora --watch FILE --headless --data-dir TMP`) with CPU, memory and
// wall-clock limits, so a hostile record can crash or hang only its child.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace velmora::scores {

struct CheckLimits {
    int cpuSeconds = 30;
    int64_t memoryBytes = int64_t{1} << 30;  // address space; 0 = no limit (sanitizer builds)
    int wallSeconds = 60;
};

struct CheckOutcome {
    enum class Verdict { Accepted, Refused, CheckerFailed };
    Verdict verdict = Verdict::CheckerFailed;
    std::string reason;  // for the player, when refused; for the log, when the checker failed
};

class RecordChecker {
public:
    RecordChecker(std::filesystem::path launcher, std::filesystem::path workDir, CheckLimits limits);

    // Blocks until the child has ended or was killed. Thread-safe.
    CheckOutcome check(const std::string& record) const;

    // Whether the launcher's --help offers --watch: a launcher from before
    // game records would refuse every record, so the service must not ask it.
    bool launcherPlaysRecords() const;

    const std::filesystem::path& launcher() const { return launcher_; }

private:
    std::filesystem::path launcher_;
    std::filesystem::path workDir_;
    CheckLimits limits_;
};

}  // namespace velmora::scores
