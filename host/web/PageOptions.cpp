// PageOptions: see PageOptions.h.
#include "host/web/PageOptions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "engine/backend/webcore/QueryArguments.h"

namespace {

// Launcher options a page has no use for: they stop or drive the run,
// write files or name folders of the desktop.
constexpr std::array<std::string_view, 14> kDesktopOnly = {
    "--frames", "--screenshot", "--shot-at-rest", "--headless", "--data-dir",      "--assets", "--record",
    "--replay", "--events",     "--autoplay",     "--mode",     "--input",         "--size",   "--strict-assets",
};

// Names listed in one unknown-options line; the rest are counted.
constexpr size_t kMaxListed = 8;

bool desktopOnly(const std::string& name) {
    return std::find(kDesktopOnly.begin(), kDesktopOnly.end(), name) != kDesktopOnly.end();
}

// Returns a pointer into the launcher's own table, or null for a name it does not have. Names are
// compared whole, with their leading dashes.
const LauncherOption* find(const std::string& name) {
    for (const LauncherOption& option : launcherOptionTable())
        if (name == option.name) return &option;
    return nullptr;
}

// Keeps "?mute" and "?mute=" apart, so a note repeats what the address said.
std::string shown(const vm::web::QueryPair& p) {
    return quoteArgument("?" + p.name + (p.hasValue ? "=" + p.value : ""));
}

// A switch in an address may carry a yes or a no ("?mute=1", "?mute=off").
enum class Switch { On, Off, Bad };

// Case does not matter, and a bare "?mute" or an empty "?mute=" counts as on. "?mute=2" is Bad,
// which becomes a note instead of a guess. The cast is needed because tolower is undefined for
// negative chars.
Switch switchValue(const vm::web::QueryPair& p) {
    std::string v = p.value;
    for (char& c : v) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (!p.hasValue || v.empty() || v == "1" || v == "true" || v == "yes" || v == "on") return Switch::On;
    if (v == "0" || v == "false" || v == "no" || v == "off") return Switch::Off;
    return Switch::Bad;
}

// The options a page takes, for "?help".
std::string pageUsage() {
    std::string text = "velmora: the page takes";
    for (const LauncherOption& option : launcherOptionTable()) {
        const std::string name = option.name;
        // Leaves out what readPageOptions() would refuse, and --help itself, so the list has to
        // follow the checks made there.
        if (desktopOnly(name) || name == "--help" || name == "--scores") continue;
        if (name == "--watch") {
            text += " ?watch=RECORD_BASE64URL ?watch-speed=1-" + std::to_string(kMaxWatchSpeed);
            continue;
        }
        // substr(2) drops the two dashes: a switch "--mute" is listed as "?mute", while an option
        // with a placeholder gets "=" and the placeholder after its name.
        text += " ?" + name.substr(2) + (option.placeholder ? "=" + std::string(option.placeholder) : "");
    }
    return text + " (others are ignored)";
}

}  // namespace

// Takes the pairs in address order and never fails: a pair is applied, kept or skipped, and bad
// ones add a note. The page's own names are handled before the general path, so their values never
// reach the launcher's apply().
PageOptions readPageOptions(const std::string& query) {
    PageOptions page;
    std::vector<std::string> unknown;
    for (const vm::web::QueryPair& p : vm::web::queryPairs(query)) {
        const std::string name = "--" + p.name;
        if (name == "--watch-speed") {  // the page's own: game steps per step of real time while watching
            char* end = nullptr;
            const long times = p.value.empty() ? 0 : std::strtol(p.value.c_str(), &end, 10);
            // The whole value must be a number: "12x" stops at the x and is refused, as are 0 and
            // 101. An empty value leaves `end` null. A refused value keeps the speed set so far.
            if (times >= 1 && times <= kMaxWatchSpeed && end && *end == '\0') page.watchSpeed = int(times);
            else page.notes.push_back("velmora: ignoring " + shown(p) + ": it wants 1 to " + std::to_string(kMaxWatchSpeed));
            continue;
        }
        const LauncherOption* option = find(name);
        if (!option) {
            // Unknown names are gathered and reported in one line after the loop, so an address
            // full of tracking tags does not flood the console.
            unknown.push_back(quoteArgument("?" + p.name));
            continue;
        }
        if (name == "--help") {
            page.notes.push_back(pageUsage());
            continue;
        }
        if (name == "--watch") {  // the record itself, never a file name (main.cpp reads it)
            // Only emptiness is checked here; the text is kept undecoded. With several non-empty
            // ones, the last wins.
            if (p.value.empty()) page.notes.push_back("velmora: ignoring ?watch: it needs a record (base64url)");
            else page.watch = p.value;
            continue;
        }
        if (name == "--scores") {  // never another address (host/web/PageScores.h)
            page.notes.push_back("velmora: ignoring " + shown(p) +
                                 ": the page uses the scores service at its own address");
            continue;
        }
        if (desktopOnly(name)) {
            page.notes.push_back("velmora: ignoring " + shown(p) + ": it means nothing in a page");
            continue;
        }
        // apply() works on a copy, so a value that fails halfway cannot leave the page's options
        // partly changed.
        LauncherOptions trial = page.options;
        std::string error;
        bool applied = false;
        if (!option->placeholder) {
            const Switch s = switchValue(p);
            // Off means the same as leaving the switch out, so nothing is applied and no note is
            // written.
            if (s == Switch::Off) continue;
            if (s == Switch::On) applied = option->apply(trial, "", error);
            else error = name + " is a switch (on: ?" + p.name + ", off: leave it out)";
        } else if (p.value.empty()) {
            // Covers both "?seed" and "?seed=", so apply() is not called with an empty value for
            // an option that needs one.
            error = name + " needs a value (" + option->placeholder + ")";
        } else {
            applied = option->apply(trial, p.value, error);
        }
        if (applied) {
            page.options = trial;
        } else {
            page.notes.push_back("velmora: ignoring " + shown(p) + ", using the default: " + error);
        }
    }
    if (!unknown.empty()) {
        std::string line = "velmora: ignoring options the game does not know:";
        // With ten unknown names the line lists the first eight and ends in "and 2 more"; with
        // exactly eight there is no such ending.
        for (size_t i = 0; i < unknown.size() && i < kMaxListed; ++i) line += " " + unknown[i];
        if (unknown.size() > kMaxListed) line += " and " + std::to_string(unknown.size() - kMaxListed) + " more";
        page.notes.push_back(line);
    }
    return page;
}
