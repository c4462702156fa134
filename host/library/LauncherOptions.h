// LauncherOptions: the desktop launcher's command line. Every option is one
// row of a table (name, value placeholder, help text, how its value is
// read), so adding an option is adding a row. "--name value" and
// "--name=value" are both accepted.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LauncherOptions {
    bool help = false;
    int width = 0, height = 0;      // 0: the default window size
    std::string dataDir;            // empty: the store's default folder
    std::string assetsDir;          // empty: VELMORA_ASSETS, else found next to the launcher
    std::optional<bool> chinese;    // unset: from the locale
    bool mute = false;
    std::optional<long> seed;
    std::optional<uint64_t> gameSeed;  // the seed of the next game started
    bool daily = false;                // the next game started is today's daily challenge
    std::string challenge;             // a friend's challenge code (checked once launched)
    bool headless = false;
    long frames = -1;               // negative: until the window closes
    std::string screenshot;
    bool shotAtRest = false;        // the screenshot waits for a board at rest
    int autoplayGames = 0;          // 0: a player plays
    std::optional<int> autoplayMode;
    std::string autoplayInput;      // "touch" (default), "keys" or "pad": how the bot plays
    std::string record;             // empty: no recording
    std::string replay;             // empty: no replay
    std::string events;             // empty: no event log
    std::string records;            // empty: finished games' records are not written
    std::string watch;              // empty: no record to play
    bool strictAssets = false;
    std::string scores;             // the scores service's address; empty: local boards only
    std::string playerName;         // the name on the global boards (kept); empty: as stored
};

struct LauncherOption {
    const char* name;         // "--size"
    const char* placeholder;  // "WxH"; null for a switch
    const char* help;
    // Reads the value (empty for a switch); false with a reason when bad.
    bool (*apply)(LauncherOptions& options, const std::string& value, std::string& error);
};

const std::vector<LauncherOption>& launcherOptionTable();

// False with a one-line reason on an unknown option, a missing or bad value.
bool parseLauncherOptions(int argc, const char* const* argv, LauncherOptions& options, std::string& error);

// A bad argument as an error line shows it: in quotes, at most 80 bytes
// (cut on a character boundary, "..." marking the cut), control characters
// shown as '?', so the message stays one readable line.
std::string quoteArgument(const std::string& value);

// The --help text: one line per option.
std::string launcherUsage(const std::string& program);
