// StrictAssets: --strict-assets. Runs the whole game headless on the ordinary
// frame loop, driven by a script in a frame observer of the director: the
// menu and its settings, the tutorial, each mode from the menu with its
// pause dialog and a whole game played to its game-over screen, and the
// yes/no dialog. Then it names every asset that was asked for and not found
// and every widget, timeline action, movement or frame event looked up and
// missing (the engine's AssetReport, and the parts the asset manifest names
// checked in the files found, see StrictParts), and fails if there is any,
// or if the flow got stuck.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/library/StrictPlayer.h"

struct LauncherOptions;
namespace vm::desktop {
struct RunOptions;
}

namespace strictassets {

// Exit code when an asset is missing or the flow did not get through.
constexpr int kStrictFailed = 1;

class StrictAssetRun {
public:
    // Nothing to do without --strict-assets; false with a reason when the
    // options do not go with it or no private data folder can be made.
    bool prepare(const LauncherOptions& options, vm::desktop::RunOptions& run, std::string& error);
    // Prints the report; the launcher's exit code.
    int finish(int runCode);
    ~StrictAssetRun();

    bool active() const { return active_; }

private:
    struct Step {
        std::string what;
        std::function<bool()> run;  // called once a frame until it is done
        int patience = 0;           // frames before the flow counts as stuck
    };
    void buildScript();
    void onFrame();
    void add(std::string what, std::function<bool()> run, float patienceSeconds = 30.0f);
    void waitSeconds(float seconds);
    void tapButton(const std::string& name);
    void waitUntil(std::string what, std::function<bool()> done, float patienceSeconds = 30.0f);
    void waitUntilInRealTime(std::string what, std::function<bool()> done, float seconds);
    void playGame(int mode);
    void backToMenuThroughPause();
    void tapAwayModeCard();
    void checkParts();

    bool active_ = false;
    std::string tempDir_;  // the private data folder, when none was given
    std::vector<Step> steps_;
    size_t next_ = 0;
    int framesOnStep_ = 0;
    std::string stuck_;
    bool finished_ = false;
    int gamesOver_ = 0;
    uint64_t frames_ = 0;
    std::string partsNote_;   // said in the summary
    std::string partsError_;  // the manifest could not be read
    std::unique_ptr<StrictPlayer> player_;
};

}  // namespace strictassets
