// LeaderboardDialog: see LeaderboardDialog.h.
#include "screens/LeaderboardDialog.h"

#include <algorithm>
#include <ctime>

#include "core/LeaderboardKeeper.h"
#include "core/MosaroGameManager.h"
#include "core/NextGame.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "core/scores/OnlineScores.h"
#include "engine/input/ControllerDispatcher.h"
#include "engine/input/FocusNavigator.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SubtreePause.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/DialogParts.h"
#include "screens/PlayerNameDialog.h"
#include "screens/RecordWatch.h"
#include "screens/TextButton.h"

namespace {

// Z-orders inside the dialog: the dimming mask goes in at 30, the panel at 40, and texts and
// buttons at 41 so that they draw over the panel.
constexpr int kPanelZ = 40;
constexpr int kDialogZ = 3000;  // over the game-over screen and the pause dialog
const vm::Color3B kGold{255, 214, 120};
const vm::Color3B kCream{250, 240, 214};
const vm::Color3B kDim{190, 180, 160};

// Each row holds the unlit picture, then the lit one. buildFrame() pairs row i with kModes[i], so
// the two lists must keep the same order.
const char* kTabImages[][2] = {{"KS_mosbutton01.png", "KS_mosbutton01c.png"},
                               {"KS_mosbutton02.png", "KS_mosbutton02c.png"},
                               {"KS_mosbutton03.png", "KS_mosbutton03c.png"},
                               {"KS_mosbutton04.png", "KS_mosbutton04c.png"}};

vm::Text* addText(vm::Node* parent, const std::string& s, float size, const vm::Color3B& color, vm::Vec2 at,
                  float maxWidth) {
    return screens::addFittedText(parent, s, size, color, at, maxWidth, kPanelZ + 1);
}

// Takes `when` as seconds since the epoch and formats the day in UTC, so a game played near local
// midnight can show the neighbouring date. The value 0 gives 1970-01-01. The ten characters and
// their terminator fit the 16-byte buffer.
std::string dateOf(long long when) {
    const std::time_t t = static_cast<std::time_t>(when);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &utc);
    return buf;
}

}  // namespace

// Any number other than 1, 3 and 4 reads as classic, so the result is not empty even for a mode
// without a name here.
std::string LeaderboardDialog::modeName(int mode, bool zh) {
    switch (mode) {
        case 1: return zh ? "旋转" : "Rotate";
        case 3: return zh ? "炸弹" : "Bomb";
        case 4: return zh ? "六边形" : "Hex";
        default: return zh ? "经典" : "Classic";
    }
}

// Rank 1 with 500 points, time 0, one line and two hints reads "1.  500   1970-01-01   1 line   2
// hints" in English. The singular is chosen for exactly 1, so 0 takes the plural; the Chinese text
// needs no such choice.
std::string LeaderboardDialog::rowText(int rank, const leaderboard::Entry& e, bool zh) {
    const auto& r = e.record.result;
    std::string text = std::to_string(rank) + ".  " + std::to_string(r.score) + "   " + dateOf(e.when) + "   ";
    text += zh ? std::to_string(r.lines) + " 行   提示 " + std::to_string(r.hints)
               : std::to_string(r.lines) + (r.lines == 1 ? " line   " : " lines   ") + std::to_string(r.hints) +
                     (r.hints == 1 ? " hint" : " hints");
    return text;
}

// Gives null when no scene is running, when a board is already open on the scene, or when the
// dialog cannot be created, so callers must check the result.
LeaderboardDialog* LeaderboardDialog::openOverRunningScene() {
    vm::Scene* scene = vm::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    // Finds an open board by the name that init() sets; renaming the node there would let a second
    // dialog open over the first.
    if (scene->getChildByName(kName)) return nullptr;  // one at a time
    int mode = MosaroGameManager::eCurGameMode;
    // The current mode may be one without a tab; the dialog then opens on mode 0.
    if (std::find(std::begin(kModes), std::end(kModes), mode) == std::end(kModes)) mode = 0;
    LeaderboardDialog* dialog = create(mode);
    if (dialog) scene->addChild(dialog, kDialogZ);
    return dialog;
}

// The order matters here: the size and centre are needed by buildFrame(), and buildFrame() must
// have made the tabs and set the limits of the rows before showMode() lights a tab and draws the
// first view.
bool LeaderboardDialog::init(int mode) {
    if (!vm::Layer::init()) return false;
    setName(kName);
    zh_ = MosaroGlobalPlatform::isZh() != 0;
    vm::Director* director = vm::Director::getInstance();
    size_ = director->getVisibleSize();
    centre_ = director->getVisibleOrigin() + vm::Vec2(size_.width / 2, size_.height / 2);
    // A small window keeps a margin of 15 units on either side of the panel: at a width of 640 the
    // panel is min(680, 610) = 610 wide.
    panelW_ = std::min(680.0f, size_.width - 30);
    panelH_ = std::min(1060.0f, size_.height - 30);
    screens::addDimmingMask(this, "layermask60.png", 30, true);
    screens::swallowAllTouches(this);
    buildFrame();
    showMode(mode);
    director->getFocusNavigator().addScope(this, "btnclose");
    vm::KeyListener* keys = vm::KeyListener::create();
    // Acts on the release of the key, and takes Backspace as well as the back key.
    keys->onKeyReleased = [this](int code) {
        if (code == vm::keycode::kBack || code == vm::keycode::kBackspace) close();
    };
    director->getKeyboardDispatcher().addListener(keys, this);
    vm::ControllerListener* pads = vm::ControllerListener::create();
    pads->onButtonPressed = [this](int button) {
        if (button == vm::padbutton::kB) close();
    };
    director->getControllerDispatcher().addListener(pads, this);
    return true;
}

// The pause belongs here and not in init(), because the dialog has no parent until it has been
// added to one. The parent is kept in held_ so that onExit() resumes the same node, and a held_
// already set prevents a second pause.
void LeaderboardDialog::onEnter() {
    vm::Layer::onEnter();
    // The screen below waits while the dialog is up (a resumed game too).
    if (vm::Node* parent = getParent(); parent && !held_) {
        held_ = parent;
        vm::pauseSubtree(held_, this);
    }
}

// Undoes the pause of onEnter(). close() and the two watch methods resume nothing themselves; they
// leave it to this hook. Clearing held_ lets a later onEnter() pause again.
void LeaderboardDialog::onExit() {
    if (held_) vm::resumeSubtree(held_, this);
    held_ = nullptr;
    vm::Layer::onExit();
}

// Builds the parts that stay while the views change: panel, title, tabs, view buttons and close
// button. None of them goes into rowNodes_, so clearRows() leaves them standing.
void LeaderboardDialog::buildFrame() {
    if (vm::Sprite* panel = vm::Sprite::create("ui_panel_pause.png")) {
        const vm::Size p = panel->getContentSize();
        // Width and height are scaled apart, so the picture is stretched to the panel's size
        // whatever its own proportions; an empty picture is left unscaled to avoid dividing by
        // zero.
        if (p.width > 0 && p.height > 0) panel->setScale(panelW_ / p.width, panelH_ / p.height);
        panel->setPosition(centre_);
        addChild(panel, kPanelZ);
    }
    const float top = centre_.y + panelH_ / 2;
    if (vm::Text* t = addText(this, zh_ ? "排行榜" : "Leaderboard", 44, kGold, vm::Vec2(centre_.x, top - 60), panelW_ - 60))
        t->setName("boardtitle");
    // The mode tabs, the menu's mode buttons: the shown one lit.
    const float tabSide = std::min(96.0f, (panelW_ - 80) / 4.6f);
    for (int i = 0; i < 4; ++i) {
        vm::Button* tab = vm::Button::create(kTabImages[i][0], kTabImages[i][1]);
        if (!tab) continue;
        tab->setName("tab" + std::to_string(kModes[i]));
        const float side = tab->getContentSize().width;
        if (side > 0) tab->setScale(tabSide / side);
        // The offset i - 1.5 centres four tabs. On a panel 680 wide a tab is min(96, 600 / 4.6) =
        // 96 and the step 118, which puts the tabs at -177, -59, 59 and 177 from the centre.
        tab->setPosition(vm::Vec2(centre_.x + (static_cast<float>(i) - 1.5f) * (tabSide + 22), top - 140));
        const int mode = kModes[i];
        tab->addTouchEventListener([this, mode](vm::Ref*, int phase) {
            if (!screens::isEnded(phase)) return;
            MosaroGameManager::playSoundEffect("anniu.mp3");
            showMode(mode);
        });
        addChild(tab, kPanelZ + 1);
        tabs_.push_back(tab);
    }
    // The views: this device's best, the global board, the last games.
    {
        const char* names[] = {"viewdevice", "viewglobal", "viewlast"};
        const std::string labels[] = {zh_ ? "本机" : "This device", zh_ ? "全球" : "Global", zh_ ? "最近" : "Last games"};
        const View views[] = {View::Device, View::Global, View::Last};
        // Three buttons with gaps of 12 share the panel's width. At 680 each is 200 wide and their
        // centres lie at -212, 0 and 212, so the outer edges stay 28 units inside the panel.
        const float w = std::min(200.0f, (panelW_ - 80) / 3);
        for (int i = 0; i < 3; ++i) {
            const View v = views[i];
            vm::Button* b = screens::addTextButton(this, names[i], labels[i],
                                                   vm::Vec2(centre_.x + static_cast<float>(i - 1) * (w + 12), top - 205),
                                                   vm::Size(w, 46), kPanelZ + 1, [this, v] { showView(v); }, 24);
            if (b) views_.push_back(b);
        }
    }
    // The rows share the height between these two limits. On a panel 1060 high they lie 258 above
    // and 370 below the centre, 628 units in all. Lines under the rows are placed relative to
    // rowsBottom_, so moving it moves them too.
    rowsTop_ = top - 272;
    rowsBottom_ = centre_.y - panelH_ / 2 + 160;
    if (vm::Button* shut = vm::Button::create("ui_btn_close.png", "ui_btn_close_p.png", "ui_btn_close_d.png")) {
        shut->setName("btnclose");
        shut->setScale(0.8f);
        shut->setPosition(vm::Vec2(centre_.x, centre_.y - panelH_ / 2 + 60));
        shut->addTouchEventListener([this](vm::Ref*, int phase) {
            if (screens::isEnded(phase)) close();
        });
        addChild(shut, kPanelZ + 1);
    }
}

// Takes down what the last render() drew. Whatever a view adds must be in rowNodes_, or it stays
// on the panel under the next view.
void LeaderboardDialog::clearRows() {
    for (vm::Node* n : rowNodes_) n->removeFromParent();
    rowNodes_.clear();
    ++*shown_;  // answers asked for what was shown before do nothing
    // The timer belongs to the loading line just removed. Left running, it would throw away a
    // board that had arrived in time and show "no answer" instead.
    unschedule("globalwait");
}

// Returns a check for answers that come later: true while the dialog's counter exists and still
// has the value it had here. If it was 5 when asked and a redraw has made it 6, the answer is
// dropped. The pointer is weak so that a waiting callback does not keep the counter alive after
// the dialog is destroyed. A callback must run the check before it touches `this`.
std::function<bool()> LeaderboardDialog::stillShown() {
    std::weak_ptr<unsigned> weak = shown_;
    const unsigned now = *shown_;
    return [weak, now] {
        const std::shared_ptr<unsigned> live = weak.lock();
        return live && *live == now;
    };
}

// Adds a text that lasts until the next redraw, by entering it in rowNodes_. The result is null
// when the text could not be made, which is why callers test it before naming it.
vm::Node* LeaderboardDialog::addLine(const std::string& text, float size, const vm::Color3B& color, vm::Vec2 at,
                                     float maxWidth) {
    vm::Text* t = addText(this, text, size, color, at, maxWidth);
    if (t) rowNodes_.push_back(t);
    return t;
}

// Divides the height by the number of rows kept, not by the number there are, so a short list
// keeps the same spacing as a full one. For 628 units and ten rows the pitch is 62.8, the watch
// button min(64, 56.8) = 56.8 and the font 26. The 6 units taken off keep buttons of neighbouring
// rows apart.
LeaderboardDialog::RowMetrics LeaderboardDialog::rowMetrics(float bottom) const {
    const float pitch = (rowsTop_ - bottom) / static_cast<float>(leaderboard::kKept);
    return {rowsTop_, pitch, std::min(64.0f, pitch - 6), std::min(26.0f, pitch - 2)};
}

// Adds a row's watch button, scaled by its picture's width to `watchSide`. It goes into rowNodes_
// and so leaves together with the row whose index its callback holds.
void LeaderboardDialog::addWatchButton(const std::string& name, float y, float watchSide, std::function<void()> watch) {
    vm::Button* button = vm::Button::create("ui_btn_play.png", "ui_btn_play_p.png");
    if (!button) return;
    button->setName(name);
    const float side = button->getContentSize().width;
    if (side > 0) button->setScale(watchSide / side);
    // The right edge stays 40 units inside the panel at any button size: half the button's side is
    // taken off because the position is its centre.
    button->setPosition(vm::Vec2(centre_.x + panelW_ / 2 - 40 - watchSide / 2, y));
    button->addTouchEventListener([watch = std::move(watch)](vm::Ref*, int phase) {
        if (screens::isEnded(phase)) watch();
    });
    addChild(button, kPanelZ + 1);
    rowNodes_.push_back(button);
}

void LeaderboardDialog::showMode(int mode) {
    mode_ = mode;
    for (size_t i = 0; i < tabs_.size(); ++i) {
        const bool lit = kModes[i] == mode;
        // A lit tab has its two pictures swapped, so pressing it shows the unlit one.
        screens::setButtonImages(tabs_[i], kTabImages[i][lit ? 1 : 0], kTabImages[i][lit ? 0 : 1]);
    }
    // The loaded board belongs to the mode shown before, so the global view must ask again.
    // Pressing the tab already lit also comes through here and so retries a board that could not
    // be read, whereas changing the view keeps the loaded answer.
    globalLoaded_ = false;
    render();
}

void LeaderboardDialog::showView(View view) {
    view_ = view;
    render();
}

// The one way to redraw: showMode(), showView() and the answers from the scores service all end
// here. It clears the old rows before the chosen view adds its own.
void LeaderboardDialog::render() {
    // The same order as the view buttons are made in by buildFrame(); the index ties a button to
    // its view.
    static const View kViews[] = {View::Device, View::Global, View::Last};
    for (size_t i = 0; i < views_.size(); ++i)
        if (vm::Text* label = screens::textButtonLabel(views_[i])) label->setTextColor(kViews[i] == view_ ? kGold : kDim);
    clearRows();
    // Only the device and last views fill rows_ again. The global view keeps its entries in
    // globalRows_, which outlive a redraw so that coming back to it needs no new request.
    rows_.clear();
    switch (view_) {
        case View::Device: renderDevice(); break;
        case View::Global: renderGlobal(); break;
        case View::Last: renderLast(); break;
    }
}

void LeaderboardDialog::renderDevice() {
    const int mode = mode_;
    rows_ = leaderboard::best(mode);
    const leaderboardkeeper::LastGame just = leaderboardkeeper::lastGame();
    // The last game is pointed out only on its own mode's tab, both in the rows and in the line
    // below them.
    const bool justHere = just.mode == mode;
    const float top = centre_.y + panelH_ / 2;
    addLine(modeName(mode, zh_) + (zh_ ? " · 本机最佳十局" : " · ten best on this device"), 28, kCream,
            vm::Vec2(centre_.x, top - 250), panelW_ - 60);
    if (rows_.empty())
        addLine(zh_ ? "还没有玩完的游戏" : "No finished games yet", 30, kDim, vm::Vec2(centre_.x, centre_.y), panelW_ - 60);
    const RowMetrics m = rowMetrics(rowsBottom_);
    for (size_t i = 0; i < rows_.size(); ++i) {
        const float y = m.y(i);
        const leaderboard::Entry& e = rows_[i];
        // Ranks count from 1 and rows from 0, so rank 3 is row 2. The time must match as well, so
        // that a remembered rank does not light another game that now stands in that place.
        const bool mine = justHere && just.rank == static_cast<int>(i) + 1 && e.when == just.when;
        // The text leaves room for the button: whatever the button's side, the widest line starts
        // 35 units inside the panel's left edge and ends 15 units before the button.
        if (vm::Node* line = addLine(rowText(static_cast<int>(i) + 1, e, zh_), m.font, mine ? kGold : kCream,
                                     vm::Vec2(centre_.x - m.watchSide / 2 - 10, y), panelW_ - m.watchSide - 90))
            line->setName("row" + std::to_string(i));
        // A game that cannot be watched keeps its line but gets no button.
        if (!e.watchable) continue;
        const int row = static_cast<int>(i);
        addWatchButton("watch" + std::to_string(i), y, m.watchSide, [this, row] { watchRow(row); });
    }
    // This mode's daily challenge: today's best, else the last day played.
    {
        const std::vector<leaderboard::Entry> days = leaderboard::dailyBest(mode);
        const gamerecord::Date today = nextgame::today();
        std::string s;
        // Only the front entry is compared with today's date; an empty list or another date there
        // reads as not played yet.
        if (!days.empty() && days.front().record.daily == today)
            s = zh_ ? "今日挑战（" + gamerecord::dateText(today) + "）最佳：" + std::to_string(days.front().record.result.score)
                    : "Today's challenge (" + gamerecord::dateText(today) + "): best " +
                          std::to_string(days.front().record.result.score);
        else
            s = zh_ ? "今日挑战（" + gamerecord::dateText(today) + "）：还没玩"
                    : "Today's challenge (" + gamerecord::dateText(today) + "): not played yet";
        if (vm::Node* t = addLine(s, 24, kDim, vm::Vec2(centre_.x, rowsBottom_ - 50), panelW_ - 60)) t->setName("dailybest");
    }
    // Where the game just played stands.
    if (justHere) {
        std::string s;
        // A rank of 0 or less means the game is not in the list, so its score is given to identify
        // it.
        if (just.rank > 0)
            s = zh_ ? "刚才这局：第 " + std::to_string(just.rank) + " 名" : "The game you just played: #" + std::to_string(just.rank);
        else
            s = zh_ ? "刚才这局（" + std::to_string(just.score) + " 分）未进前十"
                    : "The game you just played (" + std::to_string(just.score) + ") is not in the ten best";
        if (vm::Node* t = addLine(s, 26, kGold, vm::Vec2(centre_.x, rowsBottom_ - 10), panelW_ - 60)) t->setName("juststands");
    }
}

// Keeps at most the first ten characters of the date, the length of a YYYY-MM-DD day. A shorter or
// empty text is used whole, as position 0 is valid for any string.
std::string LeaderboardDialog::globalRowText(int rank, const ScoresClient::BoardEntry& e) {
    return std::to_string(rank) + ".  " + e.name + "   " + std::to_string(e.score) + "   " + e.date.substr(0, 10);
}

// Works in two passes. While globalLoaded_ is false it draws a loading line, sends the request and
// returns; the answer or the timeout then sets the flag and calls render(), and the second pass
// draws an error, an empty board or the rows. Without a scores client it stops at a line saying
// the board is off.
void LeaderboardDialog::renderGlobal() {
    const float top = centre_.y + panelH_ / 2;
    addLine(modeName(mode_, zh_) + (zh_ ? " · 全球排行榜" : " · global board"), 28, kCream, vm::Vec2(centre_.x, top - 250),
            panelW_ - 60);
    ScoresClient* client = onlinescores::client();
    auto stateLine = [this](const std::string& s) {
        // Besides showing the text this stores it in globalLine_, which the second pass reads as
        // the reason of a failure. Callers that run after loading must therefore set globalLine_
        // again afterwards.
        globalLine_ = s;
        if (vm::Node* t = addLine(s, 28, kDim, vm::Vec2(centre_.x, centre_.y), panelW_ - 60)) t->setName("globalline");
    };
    if (!client) {
        globalRows_.clear();
        stateLine(zh_ ? "全球排行榜未开启：没有连接成绩服务" : "The global board is off: no scores service is set");
        return;
    }
    // The player's name, and what became of the last game sent.
    {
        const std::string name = client->playerName();
        const std::string who = zh_ ? "你的名字：" + (name.empty() ? std::string("（未设）") : name)
                                    : "Your name: " + (name.empty() ? std::string("(not chosen)") : name);
        if (vm::Node* t = addLine(who, 24, kCream, vm::Vec2(centre_.x - 70, rowsBottom_ - 6), panelW_ - 240))
            t->setName("globalname");
        if (vm::Button* change = screens::addTextButton(this, "btnname", zh_ ? "改名" : "Change",
                                                        vm::Vec2(centre_.x + panelW_ / 2 - 110, rowsBottom_ - 6),
                                                        vm::Size(140, 44), kPanelZ + 1, [this] {
                                                            // The check is taken at the press, so closing the
                                                            // name dialog redraws only if this view has not been
                                                            // redrawn meanwhile. The redraw shows the new name
                                                            // and lights the rows that match it.
                                                            if (PlayerNameDialog* d = PlayerNameDialog::openOverRunningScene())
                                                                d->setOnClosed([alive = stillShown(), this] {
                                                                    if (alive()) render();
                                                                });
                                                        })) {
            // The button is not made through addLine(), so it and its label are entered by hand
            // for the next clearRows().
            rowNodes_.push_back(change);
            if (vm::Text* label = screens::textButtonLabel(change)) rowNodes_.push_back(label);
        }
        const std::vector<ScoresClient::Sent> sent = client->sent();
        if (!sent.empty()) {
            const ScoresClient::Sent& last = sent.front();
            std::string status = last.status;
            if (zh_) {
                // Four statuses have Chinese words, and any other reads as being sent; the English
                // text prints the status as it comes.
                status = last.status == "accepted" ? "已通过" : last.status == "refused" ? "被拒绝" :
                         last.status == "waiting" ? "等待发送" : last.status == "pending" ? "核对中" : "发送中";
            }
            std::string s = (zh_ ? "上一局提交（" : "Last game sent (") + std::to_string(last.score) + (zh_ ? " 分）：" : "): ") + status;
            if (!last.reason.empty()) s += " (" + last.reason + ")";
            if (vm::Node* t = addLine(s, 22, kDim, vm::Vec2(centre_.x, rowsBottom_ - 42), panelW_ - 60)) t->setName("globalsent");
        }
    }
    if (!globalLoaded_) {
        globalRows_.clear();
        stateLine(zh_ ? "正在读取全球排行榜……" : "Loading the global board...");
        auto alive = stillShown();
        const int mode = mode_;
        client->fetchBoard(mode, "all", leaderboard::kKept, [this, alive](const ScoresClient::Board& board) {
            if (!alive()) return;
            // Set before render(), which would otherwise take the board as not loaded and send
            // another request.
            globalLoaded_ = true;
            globalRows_ = board.ok ? board.entries : std::vector<ScoresClient::BoardEntry>{};
            globalLine_ = board.ok ? "" : board.error;
            render();
        });
        // The transport answers within its timeouts; this line never waits longer.
        scheduleOnce([this](float) {
            // Gives up on the request. The render() below raises the counter, so an answer that
            // comes later fails its check and cannot replace this result.
            globalLoaded_ = true;
            globalRows_.clear();
            globalLine_ = "no answer";
            render();
        }, 20.0f, "globalwait");
        return;
    }
    if (!globalLine_.empty()) {
        const std::string why = globalLine_;
        stateLine((zh_ ? "离线：读不到全球排行榜（" : "Offline: the global board cannot be reached (") + why + (zh_ ? "）" : ")"));
        // Puts the bare reason back after stateLine() stored the whole sentence; the next redraw
        // would otherwise wrap "Offline: ..." inside another one.
        globalLine_ = why;
        return;
    }
    if (globalRows_.empty()) {
        stateLine(zh_ ? "全球排行榜上还没有游戏" : "No games on the global board yet");
        // Cleared so that the next redraw does not take the empty-board line for a failure.
        globalLine_.clear();
        return;
    }
    const std::string me = client->playerName();
    // The rows stop a little higher than on the other views: the name, its
    // button and the last game sent stand between them and the close button.
    const RowMetrics m = rowMetrics(rowsBottom_ + 20);
    // The bound is checked here too, because the layout has places for kKept rows however many
    // entries the answer holds.
    for (size_t i = 0; i < globalRows_.size() && i < static_cast<size_t>(leaderboard::kKept); ++i) {
        const float y = m.y(i);
        const ScoresClient::BoardEntry& e = globalRows_[i];
        // The gold goes by name alone, so several games under the player's present name are all
        // lit.
        if (vm::Node* line = addLine(globalRowText(static_cast<int>(i) + 1, e), m.font, e.name == me ? kGold : kCream,
                                     vm::Vec2(centre_.x - m.watchSide / 2 - 10, y), panelW_ - m.watchSide - 90))
            line->setName("globalrow" + std::to_string(i));
        const int row = static_cast<int>(i);
        addWatchButton("globalwatch" + std::to_string(i), y, m.watchSide, [this, row] { watchGlobalRow(row); });
    }
}

// Takes no account of mode_, so the tabs do not change these rows; each line names its game's mode
// in place of a rank.
void LeaderboardDialog::renderLast() {
    const float top = centre_.y + panelH_ / 2;
    rows_ = leaderboard::last();
    addLine(zh_ ? "本机最近十局（所有模式）" : "The last ten games on this device (every mode)", 28, kCream,
            vm::Vec2(centre_.x, top - 250), panelW_ - 60);
    if (rows_.empty())
        addLine(zh_ ? "还没有玩完的游戏" : "No finished games yet", 30, kDim, vm::Vec2(centre_.x, centre_.y), panelW_ - 60);
    const RowMetrics m = rowMetrics(rowsBottom_);
    for (size_t i = 0; i < rows_.size(); ++i) {
        const float y = m.y(i);
        const leaderboard::Entry& e = rows_[i];
        const auto& r = e.record.result;
        const std::string text = modeName(e.record.mode, zh_) + "   " + std::to_string(r.score) + "   " + dateOf(e.when) +
                                 "   " + std::to_string(r.lines) + (zh_ ? " 行" : r.lines == 1 ? " line" : " lines");
        if (vm::Node* line = addLine(text, m.font, kCream, vm::Vec2(centre_.x - m.watchSide / 2 - 10, y), panelW_ - m.watchSide - 90))
            line->setName("lastrow" + std::to_string(i));
        if (!e.watchable) continue;
        const int row = static_cast<int>(i);
        addWatchButton("lastwatch" + std::to_string(i), y, m.watchSide, [this, row] { watchRow(row); });
    }
}

void LeaderboardDialog::watchGlobalRow(int row) {
    ScoresClient* client = onlinescores::client();
    // The client is asked for again and the index checked at the press, not relied on from when
    // the row was drawn.
    if (!client || row < 0 || row >= static_cast<int>(globalRows_.size())) return;
    MosaroGameManager::playSoundEffect("anniu.mp3");
    const std::string id = globalRows_[static_cast<size_t>(row)].id;
    if (vm::Node* old = getChildByName("globalfetch")) old->removeFromParent();
    vm::Node* note = addLine(zh_ ? "正在取这局……" : "Fetching the game...", 24, kGold,
                             vm::Vec2(centre_.x, rowsTop_ + 8), panelW_ - 60);
    if (note) note->setName("globalfetch");
    auto alive = stillShown();
    client->fetchRecord(id, [this, alive](bool ok, const gamerecord::GameRecord& record, const std::string& why) {
        // An answer that comes after a change of tab or view is dropped, so it cannot start a game
        // the player has moved away from.
        if (!alive()) return;
        if (!ok) {
            // A failure keeps the dialog open and writes the reason into the note, found by the
            // name given above.
            if (auto* t = dynamic_cast<vm::Text*>(getChildByName("globalfetch")))
                t->setString((zh_ ? "取不到这局：" : "Could not fetch that game: ") + why);
            return;
        }
        // Copied before the dialog goes, since the reference belongs to the caller. After
        // removeFromParent() the dialog may be destroyed, so nothing below may use its members.
        const gamerecord::GameRecord watched = record;
        removeFromParent();
        screens::watchRecord(watched);
    });
}

void LeaderboardDialog::close() {
    // The close button, the keys and the gamepad all lead here; once the dialog is off the screen
    // a further call does nothing and plays no second sound.
    if (!getParent()) return;
    MosaroGameManager::playSoundEffect("anniu.mp3");
    removeFromParent();
}

void LeaderboardDialog::watchRow(int row) {
    // The rows of the view shown: this device's best or its last games.
    if (row < 0 || row >= static_cast<int>(rows_.size()) || !rows_[static_cast<size_t>(row)].watchable) return;
    MosaroGameManager::playSoundEffect("anniu.mp3");
    // Copied out of rows_ first, because rows_ goes with the dialog if removeFromParent() destroys
    // it, and watchRecord() still needs the game after that.
    const gamerecord::GameRecord record = rows_[static_cast<size_t>(row)].record;
    removeFromParent();
    screens::watchRecord(record);
}
