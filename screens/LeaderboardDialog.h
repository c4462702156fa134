// LeaderboardDialog: the game's own leaderboard screen, for hosts without a
// games service (desktop, web): one tab per mode with the ten best games of
// this device (score, date, lines, hints), where the game just played
// stands, and "watch" on each row, which plays that game again on its game
// screen. A modal dialog over whatever screen opened it: it holds that
// screen while it is up, owns the touches and the focus (keys and pad move
// between the tabs, rows and close), and its close button or the back key
// closes it.
#pragma once
#include <string>
#include <vector>

#include "core/records/Leaderboard.h"
#include "engine/scene/Layer.h"

namespace vm {
class Button;
class Node;
}  // namespace vm

class LeaderboardDialog : public vm::Layer {
public:
    static constexpr const char* kName = "leaderboard";
    static constexpr int kModes[] = {0, 1, 3, 4};

    static LeaderboardDialog* create(int mode) { return vm::makeObject<LeaderboardDialog>(mode); }
    // Opens one over the running screen, on the current mode's tab.
    static LeaderboardDialog* openOverRunningScene();
    using vm::Layer::init;
    bool init(int mode);
    void onEnter() override;
    void onExit() override;

    void showMode(int mode);
    int shownMode() const { return mode_; }
    void close();
    // Plays row `row`'s game again (the dialog closes).
    void watchRow(int row);
    const std::vector<leaderboard::Entry>& rows() const { return rows_; }

    static std::string modeName(int mode, bool chinese);
    // One row as shown: "1   12345   2027-01-03   34 lines   2 hints".
    static std::string rowText(int rank, const leaderboard::Entry& entry, bool chinese);

private:
    void buildFrame();
    void clearRows();

    int mode_ = 0;
    bool zh_ = false;
    vm::Size size_;
    vm::Vec2 centre_;
    float panelW_ = 0, panelH_ = 0;
    std::vector<vm::Button*> tabs_;
    std::vector<vm::Node*> rowNodes_;
    std::vector<leaderboard::Entry> rows_;
    vm::Node* held_ = nullptr;  // the screen held while the dialog is up
};
