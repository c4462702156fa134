#include "tests/soak/SoakChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "core/GlobalEnv.h"
#include "engine/scene/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "hex/MosaroGameLayer_Hex.h"
#include "modes/MosaroComboLayer.h"
#include "modes/MosaroGameLayer_Bomb.h"
#include "modes/MosaroRotateLayer.h"
#include "screens/CommonSure.h"
#include "screens/ControlsHelp.h"
#include "screens/MosaroLoadingLayer.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/MosaroOverLayer.h"
#include "screens/ModeCard.h"
#include "screens/MosaroPauseLayer.h"

namespace soak {

namespace {

}  // namespace

std::string screenKind(const vm::Node* node) {
    if (dynamic_cast<const MosaroLoadingLayer*>(node)) return "loading";
    if (dynamic_cast<const MosaroMainMenuLayer*>(node)) return "menu";
    if (dynamic_cast<const MosaroPauseLayer*>(node)) return "pause";
    if (dynamic_cast<const MosaroOverLayer*>(node)) return "over";
    if (dynamic_cast<const CommonSure*>(node)) return "sure";
    if (dynamic_cast<const ControlsHelp*>(node)) return "help";
    if (dynamic_cast<const ModeCard*>(node)) return "card";
    if (dynamic_cast<const MosaroComboLayer*>(node)) return "classic";
    if (dynamic_cast<const MosaroRotateLayer*>(node)) return "rotate";
    if (dynamic_cast<const MosaroGameLayer_Bomb*>(node)) return "bomb";
    if (dynamic_cast<const MosaroGameLayer_Hex*>(node)) return "hex";
    return {};
}

SoakChecks::SoakChecks(const std::string& storeFile) {
    std::string error;
    EXPECT_TRUE(stored_.open(storeFile, error)) << storeFile << ": " << error;
}

std::string SoakChecks::where() const {
    std::ostringstream out;
    out << "frame " << frame_ << " on " << (settledKind_.empty() ? "?" : settledKind_) << ", after "
        << lastAction_;
    return out.str();
}

void SoakChecks::afterFrame(long frame) {
    frame_ = frame;
    std::set<const vm::Node*> live;
    for (const GameView& g : liveGames()) {
        live.insert(g.layer);
        checkGame(g);
    }
    for (auto it = lastScore_.begin(); it != lastScore_.end();)
        it = live.count(it->first) ? std::next(it) : lastScore_.erase(it);
    checkSceneChange();
}

void SoakChecks::checkGame(const GameView& g) {
    kindsSeen_.insert(g.kind);
    // A screen seen for the first time has just built its board from the
    // record (a saved game, or the fresh one it saved on starting).
    if (!lastScore_.count(g.layer)) afterSave(g, "opening the screen");

    const vm::ActionManager& actions = vm::Director::getInstance()->getActionManager();
    // A screen that has just been replaced (no longer running) has no
    // settled tray to look at: its actions went with it.
    if (!g.pieceHeld && g.layer->isRunning() && actions.numberOfRunningActionsInTarget(g.layer) == 0) {
        ++trayChecks_;
        EXPECT_EQ(g.tray.size(), 3u) << g.kind << " tray, " << where();
        std::set<vm::Node*> distinct(g.tray.begin(), g.tray.end());
        EXPECT_EQ(distinct.size(), g.tray.size()) << g.kind << " tray holds one piece twice, " << where();
        for (vm::Node* piece : g.tray)
            EXPECT_EQ(piece->getParent(), g.layer) << g.kind << " tray piece off the screen, " << where();
    }

    std::map<int, int> cellsTaken;
    for (const CellView& b : g.blocksOnBoard) {
        const int key = b.row * 100 + b.col;
        EXPECT_EQ(++cellsTaken[key], 1) << g.kind << ": two blocks in cell (" << b.row << ", " << b.col << "), "
                                         << where();
    }
    for (const CellView& c : g.board) {
        if (c.color < 0) continue;
        EXPECT_EQ(cellsTaken.count(c.row * 100 + c.col), 1u)
            << g.kind << ": cell (" << c.row << ", " << c.col << ") filled in the table but not on the board, "
            << where();
    }

    // The tutorial's steps are boards of their own, and the game after it
    // starts afresh: scores are compared only between two frames of one game.
    auto last = lastScore_.find(g.layer);
    if (last != lastScore_.end() && last->second >= 0 && g.score < last->second && !g.guided) {
        const bool restarted = restartAllowed_ && g.score == 0;
        EXPECT_TRUE(restarted) << g.kind << " score fell from " << last->second << " to " << g.score << ", "
                               << where();
    }
    lastScore_[g.layer] = g.guided ? -1 : g.score;
}

void SoakChecks::afterSave(const GameView& g, const char* why) {
    if (g.guided) return;  // the tutorial's board is never saved
    const std::optional<StoredBoard> stored = stored_.board(g.recordKey);
    ASSERT_TRUE(stored.has_value()) << g.recordKey;
    ++savesChecked_;
    int wrong = 0;
    std::ostringstream cells;
    for (const CellView& c : g.board) {
        const int32_t saved = stored->cells[static_cast<size_t>(c.row * 10 + c.col)];
        if (saved != c.color && wrong++ < 8)
            cells << " (" << c.row << ", " << c.col << ") shows " << c.color << ", saved " << saved << ";";
    }
    EXPECT_EQ(wrong, 0) << g.kind << " board read back after " << why << " differs in " << wrong << " cells:"
                        << cells.str() << " " << where();
    if (g.score > 0) {
        EXPECT_EQ(stored->score, g.score) << g.kind << " score read back after " << why << ", " << where();
    }
}

void SoakChecks::expectNoLiveObjectGrowth() const {
    std::ostringstream counts;
    for (int64_t n : liveAtMenu_) counts << " " << n;
    ASSERT_GE(liveAtMenu_.size(), 4u) << "too few returns to the menu to tell:" << counts.str();
    const auto half = liveAtMenu_.begin() + static_cast<std::ptrdiff_t>(liveAtMenu_.size() / 2);
    const int64_t early = *std::max_element(liveAtMenu_.begin(), half);
    const int64_t late = *std::max_element(half, liveAtMenu_.end());
    EXPECT_LE(late, early) << "live objects at each return to the menu:" << counts.str();
}

void SoakChecks::checkSceneChange() {
    vm::Director* director = vm::Director::getInstance();
    vm::Scene* running = director->getRunningScene();
    const bool settled = running && !director->isInTransition() && !director->getNextScene() &&
                         !dynamic_cast<vm::TransitionFade*>(running);
    if (!settled || running == settledScene_) return;

    // The screen left behind must be gone: off every parent, and held by
    // nothing but this check.
    if (settledScreen_) {
        EXPECT_EQ(settledScreen_->getParent(), nullptr) << settledKind_ << " screen still attached, " << where();
        EXPECT_EQ(settledScreen_->getReferenceCount(), 1u)
            << settledKind_ << " screen still held after the scene changed, " << where();
        ++screensFreed_;
    }
    settledScene_ = running;
    vm::Node* screen = running->getChildren().empty() ? nullptr : running->getChildren().front();
    settledScreen_.reset(screen);
    settledKind_ = screenKind(screen);
    kindsSeen_.insert(settledKind_);
    // Counted the moment the menu is back, the screen it replaced just freed:
    // the objects alive then are the menu's and the caches'. Textures stay
    // cached once loaded, so they are left out.
    if (settledKind_ == "menu")
        liveAtMenu_.push_back(vm::Ref::liveObjectCount() - static_cast<int64_t>(vm::TextureCache::instance().count()));
}

}  // namespace soak
