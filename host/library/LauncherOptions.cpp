// LauncherOptions: see LauncherOptions.h.
#include "host/library/LauncherOptions.h"

#include <cctype>
#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The error text in readSize repeats this limit in words, so the two must change together.
constexpr long kMaxWindowSide = 16384;
// Counted in bytes, not characters, and without the quotes and dots added around the text.
constexpr size_t kMaxQuoted = 80;

}  // namespace

// Makes a command-line value fit for a one-line message: first shortens it, then masks control
// characters, then adds the quotes. Dots before the closing quote tell the user that the value was
// longer than what is shown.
std::string quoteArgument(const std::string& v) {
    std::string shown = v;
    bool cut = false;
    if (shown.size() > kMaxQuoted) {
        // If the byte at the cut continues a UTF-8 character, the cut moves back to that
        // character's first byte and drops it whole. With a three-byte character at bytes 79 to
        // 81, end goes from 80 to 79 and 79 bytes remain.
        size_t end = kMaxQuoted;
        while (end > 0 && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80) --end;
        shown.resize(end);
        cut = true;
    }
    // Line breaks and escape codes would split the message or steer the terminal. Bytes from 0x80
    // up are left alone, so UTF-8 names stay readable.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return "\"" + shown + (cut ? "...\"" : "\"");
}

namespace {

std::string quoted(const std::string& v) { return quoteArgument(v); }

// A whole decimal number (optional sign) that fits a long.
bool readLong(const std::string& text, long& out) {
    // Twenty characters hold a sign and the 19 digits of the largest 64-bit long. Leading zeros
    // count towards the length too.
    if (text.empty() || text.size() > 20) return false;
    // strtol reports overflow through errno but never clears it, so an old error would make a good
    // number fail.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // strtol skips leading blanks and stops quietly at the first odd character, so " 12" and "12x"
    // are both turned away here. out is written only on success.
    if (errno != 0 || end == text.c_str() || *end != '\0' || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    out = v;
    return true;
}

bool readSize(LauncherOptions& o, const std::string& v, std::string& error) {
    // Splits at the first x: "720x1280" gives 720 and 1280, while "10x20x30" leaves "20x30" as the
    // height, which readLong refuses. A missing side is an empty string and is refused there as
    // well.
    size_t x = v.find_first_of("xX");
    long w = 0, h = 0;
    // readLong accepts a sign, so signs are ruled out here by hand on both sides. The test for a
    // missing x comes first because the later ones use its position.
    if (x == std::string::npos || v[0] == '+' || v[0] == '-' || (x + 1 < v.size() && (v[x + 1] == '+' || v[x + 1] == '-')) ||
        !readLong(v.substr(0, x), w) || !readLong(v.substr(x + 1), h) || w < 1 || h < 1 || w > kMaxWindowSide ||
        h > kMaxWindowSide) {
        error = "--size wants WIDTHxHEIGHT in pixels (1 to 16384 each), not " + quoted(v);
        return false;
    }
    o.width = int(w);
    o.height = int(h);
    return true;
}

bool readDataDir(LauncherOptions& o, const std::string& v, std::string& error) {
    // openDataFolder takes an empty dataDir to mean the default folder, so an empty value must be
    // refused here instead of silently choosing that one.
    if (v.empty()) {
        error = "--data-dir wants a folder";
        return false;
    }
    o.dataDir = v;
    return true;
}

bool readLang(LauncherOptions& o, const std::string& v, std::string& error) {
    if (v != "zh" && v != "en") {
        error = "--lang wants zh or en, not " + quoted(v);
        return false;
    }
    o.chinese = v == "zh";
    return true;
}

bool readSeed(LauncherOptions& o, const std::string& v, std::string& error) {
    // Any long will do, zero and negative numbers included.
    long seed = 0;
    if (!readLong(v, seed)) {
        error = "--seed wants a whole number, not " + quoted(v);
        return false;
    }
    o.seed = seed;
    return true;
}

// An unsigned 64-bit decimal, digits only.
bool readUnsigned64(const std::string& text, uint64_t& out) {
    // The largest 64-bit value has 20 digits, so a longer text is refused even when it only has
    // leading zeros.
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // Twenty digits can still be too large: 18446744073709551616 comes back with a range error,
    // and out keeps its old value.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool readGameSeed(LauncherOptions& o, const std::string& v, std::string& error) {
    uint64_t seed = 0;
    if (!readUnsigned64(v, seed)) {
        error = "--game-seed wants a whole number from 0 to 18446744073709551615, not " + quoted(v);
        return false;
    }
    o.gameSeed = seed;
    return true;
}

bool readFrames(LauncherOptions& o, const std::string& v, std::string& error) {
    long frames = 0;
    if (!readLong(v, frames) || frames < 1) {
        error = "--frames wants a whole number of at least 1, not " + quoted(v);
        return false;
    }
    o.frames = frames;
    return true;
}

bool readScreenshot(LauncherOptions& o, const std::string& v, std::string& error) {
    if (v.empty()) {
        error = "--screenshot wants a file name";
        return false;
    }
    o.screenshot = v;
    return true;
}

bool readAutoplay(LauncherOptions& o, const std::string& v, std::string& error) {
    long games = 0;
    // The upper bound also keeps the conversion to int below from overflowing.
    if (!readLong(v, games) || games < 1 || games > 1000000) {
        error = "--autoplay wants a number of games from 1 to 1000000, not " + quoted(v);
        return false;
    }
    o.autoplayGames = int(games);
    return true;
}

bool readMode(LauncherOptions& o, const std::string& v, std::string& error) {
    // Comparing whole strings refuses "01" and "+1", so the value is known to be a single digit
    // when it is converted from its first character.
    if (v != "0" && v != "1" && v != "3" && v != "4") {
        error = "--mode wants 0 (classic), 1 (rotate), 3 (bomb) or 4 (hex), not " + quoted(v);
        return false;
    }
    o.autoplayMode = v[0] - '0';
    return true;
}

bool readInput(LauncherOptions& o, const std::string& v, std::string& error) {
    if (v != "touch" && v != "keys" && v != "pad") {
        error = "--input wants touch, keys or pad, not \"" + v + "\"";
        return false;
    }
    o.autoplayInput = v;
    return true;
}

bool readRecord(LauncherOptions& o, const std::string& v, std::string& error) {
    if (v.empty()) {
        error = "--record wants a file name";
        return false;
    }
    o.record = v;
    return true;
}

bool readReplay(LauncherOptions& o, const std::string& v, std::string& error) {
    if (v.empty()) {
        error = "--replay wants a file name";
        return false;
    }
    o.replay = v;
    return true;
}

bool readRecords(LauncherOptions& o, const std::string& v, std::string& error) {
    if (v.empty()) {
        error = "--records wants a folder";
        return false;
    }
    o.records = v;
    return true;
}

bool readWatch(LauncherOptions& o, const std::string& v, std::string& error) {
    // The launcher reads an empty watch as no watch at all, so an empty name has to stop here.
    if (v.empty()) {
        error = "--watch wants a record file";
        return false;
    }
    o.watch = v;
    return true;
}

bool readEvents(LauncherOptions& o, const std::string& v, std::string& error) {
    if (v.empty()) {
        error = "--events wants a file name";
        return false;
    }
    o.events = v;
    return true;
}

}  // namespace

// The one list of options: the parser looks names up in it and the usage text prints it in this
// order, so a new option needs just an entry here. A null placeholder marks an option without a
// value. An apply function returns false to refuse a value and must then set the error, which the
// launcher prints.
const std::vector<LauncherOption>& launcherOptionTable() {
    // Built on the first call and kept until the process ends, so references and pointers to its
    // entries stay valid.
    static const std::vector<LauncherOption> table = {
        {"--help", nullptr, "print the options and exit",
         [](LauncherOptions& o, const std::string&, std::string&) { return o.help = true; }},
        {"--size", "WxH", "window size in pixels (default 720x1280, scaled to fit the screen)", readSize},
        {"--data-dir", "DIR", "folder of the saved games and settings (default $XDG_DATA_HOME/velmora)", readDataDir},
        {"--assets", "DIR", "folder of the asset pack (default $VELMORA_ASSETS, else found next to the launcher)",
         [](LauncherOptions& o, const std::string& v, std::string& error) {
             if (v.empty()) error = "--assets wants a folder";
             o.assetsDir = v;
             return !v.empty();
         }},
        {"--lang", "zh|en", "language of the texts (default: from the locale)", readLang},
        {"--mute", nullptr, "no sound", [](LauncherOptions& o, const std::string&, std::string&) { return o.mute = true; }},
        {"--seed", "N", "fix the random generator, for a reproducible game", readSeed},
        {"--daily", nullptr, "the next game started is today's daily challenge (the same on every device)",
         [](LauncherOptions& o, const std::string&, std::string&) { return o.daily = true; }},
        {"--challenge", "CODE", "play a friend's challenge code: the same pieces, their score to beat",
         [](LauncherOptions& o, const std::string& v, std::string& error) {
             if (v.empty()) error = "--challenge wants a code";
             o.challenge = v;
             return !v.empty();
         }},
        {"--game-seed", "S", "the seed of the next game started (the pieces it deals), 0 to 2^64-1", readGameSeed},
        {"--headless", nullptr, "no window; the fixed-step clock runs as fast as it can",
         [](LauncherOptions& o, const std::string&, std::string&) { return o.headless = true; }},
        {"--frames", "N", "stop after N frames, saving the game in progress like a closed window", readFrames},
        {"--screenshot", "FILE", "save the last frame as PNG before exiting", readScreenshot},
        {"--shot-at-rest", nullptr,
         "with --screenshot and --frames: from the last frame on, wait (at most 600 frames) for the game's board to "
         "be at rest (nothing clearing, held, flying or popping up, no dialog) and take the shot then",
         [](LauncherOptions& o, const std::string&, std::string&) { return o.shotAtRest = true; }},
        {"--autoplay", "N", "the bot plays N games through the touch screen, then the launcher exits", readAutoplay},
        {"--mode", "0|1|3|4", "the mode --autoplay plays: classic, rotate, bomb or hex (default 0)", readMode},
        {"--input", "touch|keys|pad", "how --autoplay plays: touches, the keyboard or a gamepad (default touch)",
         readInput},
        {"--record", "FILE", "write the seed, the options and every input (a player's or the bot's) of the run",
         readRecord},
        {"--replay", "FILE", "play a recording back and check its games end the same (exit code 3 if not)", readReplay},
        {"--records", "DIR", "write each finished game's record (docs/records.md) to a file in DIR", readRecords},
        {"--watch", "FILE", "play a game record and exit: 0 same result, 3 it differs, 2 refused", readWatch},
        {"--events", "FILE", "write the game events (screens, drops, clears, scores, sounds, ...) as JSON lines",
         readEvents},
        {"--scores", "URL",
         "the scores service (http:// or https://): games start from its tickets, finished ones are submitted and "
         "checked, and the leaderboard shows its global board",
         [](LauncherOptions& o, const std::string& v, std::string& error) {
             if (v.empty()) error = "--scores wants the service's address (http://HOST:PORT)";
             o.scores = v;
             return !v.empty();
         }},
        {"--player-name", "NAME", "your name on the global boards, 1 to 16 characters (kept for later runs)",
         [](LauncherOptions& o, const std::string& v, std::string& error) {
             if (v.empty()) error = "--player-name wants a name";
             o.playerName = v;
             return !v.empty();
         }},
        {"--strict-assets", nullptr,
         "play the whole flow headless and fail listing every missing asset, widget, movement or frame event",
         [](LauncherOptions& o, const std::string&, std::string&) { return o.strictAssets = true; }},
    };
    return table;
}

// Applies the options from left to right, so a repeated one takes its last value. It stops at the
// first error, and options then keeps whatever was applied before it. Even after --help, a later
// bad argument still fails the whole line.
bool parseLauncherOptions(int argc, const char* const* argv, LauncherOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        std::string name = arg, value;
        size_t eq = arg.find('=');
        // Only the first equals sign splits the argument, so "--data-dir=/a=b" gives the folder
        // "/a=b".
        bool inlineValue = arg.rfind("--", 0) == 0 && eq != std::string::npos;
        if (inlineValue) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const LauncherOption* found = nullptr;
        // Names must match in full; a shortened option counts as unknown.
        for (const LauncherOption& option : launcherOptionTable())
            if (name == option.name) found = &option;
        if (!found) {
            error = "unknown option " + quoted(arg);
            return false;
        }
        if (!found->placeholder) {
            // This also refuses "--mute=", where the value is present but empty.
            if (inlineValue) {
                error = std::string(found->name) + " takes no value";
                return false;
            }
        } else if (!inlineValue) {
            // "--data-dir --frames 5" forgot the folder; it does not mean a
            // folder called "--frames". (--name=--value still can.)
            const bool nextIsOption = i + 1 < argc && argv[i + 1] && std::strncmp(argv[i + 1], "--", 2) == 0;
            if (i + 1 >= argc || !argv[i + 1] || nextIsOption) {
                error = std::string(found->name) + " needs a value (" + found->placeholder + ")";
                if (nextIsOption) error += ", not the option " + quoted(argv[i + 1]);
                return false;
            }
            // Steps over the value so the loop does not read it as an option. One leading dash is
            // allowed, which lets "--seed -5" through.
            value = argv[++i];
        }
        // Options without a placeholder get an empty value here.
        if (!found->apply(options, value, error)) return false;
    }
    return true;
}

std::string launcherUsage(const std::string& program) {
    std::string text = "usage: " + program + " [options]\n";
    for (const LauncherOption& option : launcherOptionTable()) {
        std::string left = std::string("  ") + option.name;
        if (option.placeholder) left += std::string(" ") + option.placeholder;
        // Pads short entries so the help texts line up. The test matters because resize would cut
        // a longer one: "--input touch|keys|pad" takes 24 characters with its indent, and its help
        // simply starts further right.
        if (left.size() < 22) left.resize(22, ' ');
        text += left + " " + option.help + "\n";
    }
    return text;
}
