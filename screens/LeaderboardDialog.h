// LeaderboardDialog: the game's own leaderboard screen, for hosts without a
// games service (desktop, web): one tab per mode, and three views of it:
// the ten best games of this device (score, date, lines, hints) with where
// the game just played stands, the global board of the scores service
// (name, score, date; the player's name, changeable), and the last ten
// games of this device in any mode. "Watch" on each row plays that game
// again on its game screen (a global one is fetched first). Without a
// service, or offline, the global view says so in one line. A modal
// dialog over whatever screen opened it: it holds that screen while it is
// up, owns the touches and the focus (keys and pad move between the tabs,
// views, rows and close), and its close button or the back key closes it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/records/Leaderboard.h"
#include "core/scores/ScoresClient.h"
#include "engine/base/Geometry.h"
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

    enum class View { Device, Global, Last };

    void showMode(int mode);
    int shownMode() const { return mode_; }
    void showView(View view);
    View shownView() const { return view_; }
    void close();
    // Plays row `row`'s game again (the dialog closes).
    void watchRow(int row);
    const std::vector<leaderboard::Entry>& rows() const { return rows_; }
    // The global view: its entries once read, and its one line of state
    // ("Loading...", "Offline: ...", "" with entries shown).
    const std::vector<ScoresClient::BoardEntry>& globalRows() const { return globalRows_; }
    const std::string& globalLine() const { return globalLine_; }
    // Fetches global row `row`'s record and plays it (the dialog closes).
    void watchGlobalRow(int row);

    static std::string modeName(int mode, bool chinese);
    // One row as shown: "1   12345   2027-01-03   34 lines   2 hints".
    static std::string rowText(int rank, const leaderboard::Entry& entry, bool chinese);
    // A global row: "1.  Ann   12345   2027-01-03".
    static std::string globalRowText(int rank, const ScoresClient::BoardEntry& entry);

private:
    void buildFrame();
    void clearRows();
    void render();
    void renderDevice();
    void renderGlobal();
    void renderLast();
    // Ten rows from rowsTop_ down to `bottom`: their spacing, the side of
    // their watch buttons and their font size.
    struct RowMetrics {
        float top, pitch, watchSide, font;
        float y(size_t row) const { return top - pitch * (static_cast<float>(row) + 0.5f); }
    };
    RowMetrics rowMetrics(float bottom) const;
    void addWatchButton(const std::string& name, float y, float side, std::function<void()> watch);
    vm::Node* addLine(const std::string& text, float size, const vm::Color3B& color, vm::Vec2 at, float maxWidth);
    // Whether an answer asked for at `generation` still belongs to what is shown.
    std::function<bool()> stillShown();

    int mode_ = 0;
    View view_ = View::Device;
    std::vector<vm::Button*> views_;
    std::vector<ScoresClient::BoardEntry> globalRows_;
    std::string globalLine_;
    bool globalLoaded_ = false;
    // Answers hold it weakly: one that comes after the view changed or the
    // dialog closed does nothing.
    std::shared_ptr<unsigned> shown_ = std::make_shared<unsigned>(0);
    bool zh_ = false;
    vm::Size size_;
    vm::Vec2 centre_;
    float panelW_ = 0, panelH_ = 0;
    float rowsTop_ = 0, rowsBottom_ = 0;
    std::vector<vm::Button*> tabs_;
    std::vector<vm::Node*> rowNodes_;
    std::vector<leaderboard::Entry> rows_;
    vm::Node* held_ = nullptr;  // the screen held while the dialog is up
};
