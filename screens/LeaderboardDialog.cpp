// LeaderboardDialog: see LeaderboardDialog.h.
#include "screens/LeaderboardDialog.h"

#include <algorithm>
#include <ctime>

#include "core/LeaderboardKeeper.h"
#include "core/MosaroGameManager.h"
#include "core/NextGame.h"
#include "core/platform/MosaroGlobalPlatform.h"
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
#include "screens/RecordWatch.h"

namespace {

constexpr int kPanelZ = 40;
constexpr int kDialogZ = 3000;  // over the game-over screen and the pause dialog
const vm::Color3B kGold{255, 214, 120};
const vm::Color3B kCream{250, 240, 214};
const vm::Color3B kDim{190, 180, 160};

const char* kTabImages[][2] = {{"KS_mosbutton01.png", "KS_mosbutton01c.png"},
                               {"KS_mosbutton02.png", "KS_mosbutton02c.png"},
                               {"KS_mosbutton03.png", "KS_mosbutton03c.png"},
                               {"KS_mosbutton04.png", "KS_mosbutton04c.png"}};

vm::Text* addText(vm::Node* parent, const std::string& s, float size, const vm::Color3B& color, vm::Vec2 at,
                  float maxWidth) {
    vm::Text* t = vm::Text::create(s, vm::kDefaultFontName, size);
    if (!t) return nullptr;
    t->setTextColor(color);
    t->setPosition(at);
    const float w = t->getContentSize().width;
    if (w > maxWidth && w > 0) t->setScale(maxWidth / w);
    parent->addChild(t, kPanelZ + 1);
    return t;
}

std::string dateOf(long long when) {
    const std::time_t t = static_cast<std::time_t>(when);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &utc);
    return buf;
}

}  // namespace

std::string LeaderboardDialog::modeName(int mode, bool zh) {
    switch (mode) {
        case 1: return zh ? "旋转" : "Rotate";
        case 3: return zh ? "炸弹" : "Bomb";
        case 4: return zh ? "六边形" : "Hex";
        default: return zh ? "经典" : "Classic";
    }
}

std::string LeaderboardDialog::rowText(int rank, const leaderboard::Entry& e, bool zh) {
    const auto& r = e.record.result;
    std::string text = std::to_string(rank) + ".  " + std::to_string(r.score) + "   " + dateOf(e.when) + "   ";
    text += zh ? std::to_string(r.lines) + " 行   提示 " + std::to_string(r.hints)
               : std::to_string(r.lines) + (r.lines == 1 ? " line   " : " lines   ") + std::to_string(r.hints) +
                     (r.hints == 1 ? " hint" : " hints");
    return text;
}

LeaderboardDialog* LeaderboardDialog::openOverRunningScene() {
    vm::Scene* scene = vm::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    if (scene->getChildByName(kName)) return nullptr;  // one at a time
    int mode = MosaroGameManager::eCurGameMode;
    if (std::find(std::begin(kModes), std::end(kModes), mode) == std::end(kModes)) mode = 0;
    LeaderboardDialog* dialog = create(mode);
    if (dialog) scene->addChild(dialog, kDialogZ);
    return dialog;
}

bool LeaderboardDialog::init(int mode) {
    if (!vm::Layer::init()) return false;
    setName(kName);
    zh_ = MosaroGlobalPlatform::isZh() != 0;
    vm::Director* director = vm::Director::getInstance();
    size_ = director->getVisibleSize();
    centre_ = director->getVisibleOrigin() + vm::Vec2(size_.width / 2, size_.height / 2);
    panelW_ = std::min(680.0f, size_.width - 30);
    panelH_ = std::min(1060.0f, size_.height - 30);
    screens::addDimmingMask(this, "layermask60.png", 30, true);
    screens::swallowAllTouches(this);
    buildFrame();
    showMode(mode);
    director->getFocusNavigator().addScope(this, "btnclose");
    vm::KeyListener* keys = vm::KeyListener::create();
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

void LeaderboardDialog::onEnter() {
    vm::Layer::onEnter();
    // The screen below waits while the dialog is up (a resumed game too).
    if (vm::Node* parent = getParent(); parent && !held_) {
        held_ = parent;
        vm::pauseSubtree(held_, this);
    }
}

void LeaderboardDialog::onExit() {
    if (held_) vm::resumeSubtree(held_, this);
    held_ = nullptr;
    vm::Layer::onExit();
}

void LeaderboardDialog::buildFrame() {
    if (vm::Sprite* panel = vm::Sprite::create("ui_panel_pause.png")) {
        const vm::Size p = panel->getContentSize();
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

void LeaderboardDialog::clearRows() {
    for (vm::Node* n : rowNodes_) n->removeFromParent();
    rowNodes_.clear();
}

void LeaderboardDialog::showMode(int mode) {
    mode_ = mode;
    for (size_t i = 0; i < tabs_.size(); ++i) {
        const bool lit = kModes[i] == mode;
        screens::setButtonImages(tabs_[i], kTabImages[i][lit ? 1 : 0], kTabImages[i][lit ? 0 : 1]);
    }
    clearRows();
    rows_ = leaderboard::best(mode);
    const leaderboardkeeper::LastGame just = leaderboardkeeper::lastGame();
    const bool justHere = just.mode == mode;
    const float top = centre_.y + panelH_ / 2;
    const float rowsTop = top - 215, rowsBottom = centre_.y - panelH_ / 2 + 160;
    auto keep = [this](vm::Node* n) {
        if (n) rowNodes_.push_back(n);
    };
    keep(addText(this, modeName(mode, zh_) + (zh_ ? " · 本机最佳十局" : " · ten best on this device"), 28, kCream,
                 vm::Vec2(centre_.x, top - 200 + 8), panelW_ - 60));
    if (rows_.empty()) {
        keep(addText(this, zh_ ? "还没有玩完的游戏" : "No finished games yet", 30, kDim, vm::Vec2(centre_.x, centre_.y),
                     panelW_ - 60));
    }
    const float pitch = (rowsTop - rowsBottom) / static_cast<float>(leaderboard::kKept);
    const float watchSide = std::min(64.0f, pitch - 6);
    for (size_t i = 0; i < rows_.size(); ++i) {
        const float y = rowsTop - pitch * (static_cast<float>(i) + 0.5f) - 10;
        const leaderboard::Entry& e = rows_[i];
        const bool mine = justHere && just.rank == static_cast<int>(i) + 1 && e.when == just.when;
        vm::Text* line = addText(this, rowText(static_cast<int>(i) + 1, e, zh_), 26, mine ? kGold : kCream,
                                 vm::Vec2(centre_.x - watchSide / 2 - 10, y), panelW_ - watchSide - 90);
        if (line) line->setName("row" + std::to_string(i));
        keep(line);
        if (!e.watchable) continue;
        vm::Button* watch = vm::Button::create("ui_btn_play.png", "ui_btn_play_p.png");
        if (!watch) continue;
        watch->setName("watch" + std::to_string(i));
        const float side = watch->getContentSize().width;
        if (side > 0) watch->setScale(watchSide / side);
        watch->setPosition(vm::Vec2(centre_.x + panelW_ / 2 - 40 - watchSide / 2, y));
        const int row = static_cast<int>(i);
        watch->addTouchEventListener([this, row](vm::Ref*, int phase) {
            if (screens::isEnded(phase)) watchRow(row);
        });
        addChild(watch, kPanelZ + 1);
        keep(watch);
    }
    // This mode's daily challenge: today's best, else the last day played.
    {
        const std::vector<leaderboard::Entry> days = leaderboard::dailyBest(mode);
        const gamerecord::Date today = nextgame::today();
        std::string s;
        if (!days.empty() && days.front().record.daily == today)
            s = zh_ ? "今日挑战（" + gamerecord::dateText(today) + "）最佳：" + std::to_string(days.front().record.result.score)
                    : "Today's challenge (" + gamerecord::dateText(today) + "): best " +
                          std::to_string(days.front().record.result.score);
        else
            s = zh_ ? "今日挑战（" + gamerecord::dateText(today) + "）：还没玩"
                    : "Today's challenge (" + gamerecord::dateText(today) + "): not played yet";
        vm::Text* t = addText(this, s, 24, kDim, vm::Vec2(centre_.x, rowsBottom - 50), panelW_ - 60);
        if (t) t->setName("dailybest");
        keep(t);
    }
    // Where the game just played stands.
    if (justHere) {
        std::string s;
        if (just.rank > 0)
            s = zh_ ? "刚才这局：第 " + std::to_string(just.rank) + " 名" : "The game you just played: #" + std::to_string(just.rank);
        else
            s = zh_ ? "刚才这局（" + std::to_string(just.score) + " 分）未进前十"
                    : "The game you just played (" + std::to_string(just.score) + ") is not in the ten best";
        vm::Text* t = addText(this, s, 26, kGold, vm::Vec2(centre_.x, rowsBottom - 10), panelW_ - 60);
        if (t) t->setName("juststands");
        keep(t);
    }
}

void LeaderboardDialog::close() {
    if (!getParent()) return;
    MosaroGameManager::playSoundEffect("anniu.mp3");
    removeFromParent();
}

void LeaderboardDialog::watchRow(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || !rows_[static_cast<size_t>(row)].watchable) return;
    MosaroGameManager::playSoundEffect("anniu.mp3");
    const gamerecord::GameRecord record = rows_[static_cast<size_t>(row)].record;
    removeFromParent();
    screens::watchRecord(record);
}
