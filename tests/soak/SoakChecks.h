// SoakChecks: the invariants the monkey soak holds the game to, checked after
// every frame and at every save the monkey causes. Each broken invariant is
// one gtest failure naming the frame and the screen; the monkey stops at the
// first one so the log stays readable.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "tests/soak/GameView.h"
#include "tests/soak/StoredRecords.h"

namespace vm {
class Node;
class Scene;
}  // namespace vm

namespace soak {

class SoakChecks {
public:
    // `storeFile` is the database the game writes (read back on its own connection).
    explicit SoakChecks(const std::string& storeFile);

    // After each frame: tray, blocks, score, scene changes, live objects.
    void afterFrame(long frame);
    // Right after a save of the game on `game`'s screen: the record read
    // back from disk holds the board on screen (and its score, once it has one).
    void afterSave(const GameView& game, const char* why);
    // The next score drops to 0 are restarts the monkey asked for (a tap on
    // a dialog button); cleared by the next call with false.
    void allowRestart(bool allowed) { restartAllowed_ = allowed; }
    // What the monkey did last, shown with each failure.
    void setLastAction(std::string text) { lastAction_ = std::move(text); }

    // Each return to the menu leaves no more live objects than the returns
    // of the first half of the run did (the caches fill on first visits).
    void expectNoLiveObjectGrowth() const;

    // Counts for the closing line and the coverage checks.
    long trayChecks() const { return trayChecks_; }
    long savesChecked() const { return savesChecked_; }
    long screensFreed() const { return screensFreed_; }
    const std::vector<int64_t>& liveAtMenu() const { return liveAtMenu_; }
    const std::set<std::string>& kindsSeen() const { return kindsSeen_; }
    // The kind of screen settled on now ("loading", "menu", a game kind).
    const std::string& settledKind() const { return settledKind_; }

private:
    void checkGame(const GameView& g);
    void checkSceneChange();
    std::string where() const;

    StoredRecords stored_;
    long frame_ = 0;
    std::string lastAction_;
    bool restartAllowed_ = false;
    std::map<const vm::Node*, int> lastScore_;
    vm::Scene* settledScene_ = nullptr;
    vm::RefPtr<vm::Node> settledScreen_;
    std::string settledKind_;
    long trayChecks_ = 0;
    long savesChecked_ = 0;
    long screensFreed_ = 0;
    std::vector<int64_t> liveAtMenu_;
    std::set<std::string> kindsSeen_;
};

// The kind of a screen or dialog node ("menu", "pause", "classic", ...), or
// empty when it is none of the game's screens.
std::string screenKind(const vm::Node* node);

}  // namespace soak
