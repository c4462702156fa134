// The dialogs over real square game screens: leaving the pause dialog of a
// classic or rotate game leaves no mask and no paused game behind, and the
// game that follows the tutorial gets its game-over screen after an advert,
// showing its own best.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/GlobalEnv.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/TextAtlas.h"
#include "modes/MosaroComboLayer.h"
#include "modes/MosaroRotateLayer.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/MosaroOverLayer.h"
#include "screens/MosaroPauseLayer.h"
#include "tests/screens/ScreenFixture.h"

// The host's advert event, exactly as the host's bridge class calls it.
extern "C" void Java_com_Zendal_Sdk_ZendalJavaBridge_callFunctionFullAdEvent(void* env, void* cls, int32_t code);

namespace {

using screentest::ScreenFixture;
// Drives square game screens through their own button handlers and the host's advert event, then
// searches the game's children for the dialog that should or should not be there. The fixture
// keeps the game under test in game_; open() sets it and pauseGame() presses its button, so a game
// must be open before it can be paused. Mode, scores and the record flag are static members of
// MosaroGameManager, so they are set before the advert event arrives, and frames are then stepped
// before the result is read.
constexpr int kEnded = vm::touchphase::kEnded;

class SquareDialogsTest : public ScreenFixture {
protected:
    SquareGameLayer* open(SquareGameLayer* game) {
        game_ = game;
        runInScene(game_);
        return game_;
    }
    SquareGameLayer* openClassic() { return open(MosaroComboLayer::create()); }
    template <class T>
    T* dialogOf(vm::Node* layer) {
        // Only direct children are searched and the first match wins; null means no such dialog,
        // so the same helper proves both presence and absence.
        for (vm::Node* child : layer->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    MosaroPauseLayer* pauseGame() {
        game_->enterBtnRefresh(nullptr, kEnded);
        step();
        return dialogOf<MosaroPauseLayer>(game_);
    }
    SquareGameLayer* game_ = nullptr;
};

TEST_F(SquareDialogsTest, LeavingThePauseDialogLeavesNoMaskAndNoPausedGame) {
    using Leave = void (*)(MosaroPauseLayer*);
    // The lambdas capture nothing, so they convert to the plain function pointer type Leave.
    const struct {
        const char* name;
        Leave leave;
    } ways[] = {
        {"resume", [](MosaroPauseLayer* p) { p->onBtnClose(nullptr, kEnded); }},
        {"leaderboard", [](MosaroPauseLayer* p) { p->onBtnLeaderboard(nullptr, kEnded); }},
        {"play again", [](MosaroPauseLayer* p) { p->onBtnRestart(nullptr, kEnded); }},
    };
    for (bool rotate : {false, true}) {
        // The cast gives both arms of the choice a common type, since the two create() calls
        // return different classes. One game serves all three ways out, so the later rounds also
        // show that it can be paused again.
        open(rotate ? static_cast<SquareGameLayer*>(MosaroRotateLayer::create()) : MosaroComboLayer::create());
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(rotate ? "rotate " : "classic ") + way.name);
            MosaroPauseLayer* pause = pauseGame();
            ASSERT_NE(pause, nullptr);
            EXPECT_EQ(pause->getOwnerKind(), rotate ? 1 : 0);
            EXPECT_NE(game_->maskLayer, nullptr);
            way.leave(pause);
            step();
            EXPECT_FALSE(game_->bPaused);
            EXPECT_EQ(game_->maskLayer, nullptr);
            EXPECT_EQ(dialogOf<MosaroPauseLayer>(game_), nullptr);
        }
    }
}

TEST_F(SquareDialogsTest, TheGameAfterTheTutorialGetsItsGameOverScreenAfterAnAdvert) {
    // The menu's tutorial button opens the classic screen under mode 3.
    MosaroMainMenuLayer* menu = MosaroMainMenuLayer::create();
    runInScene(menu);
    menu->onBtnGuide(nullptr, kEnded);
    vm::Scene* scene = settledScene();
    game_ = screenOf<MosaroComboLayer>(scene);
    ASSERT_NE(game_, nullptr);
    EXPECT_EQ(vm::KeyValueStore::instance().getInt("guide", -1), 0);
    ASSERT_EQ(MosaroGameManager::eCurGameMode, 3);
    ASSERT_EQ(gEnv->comboLayer.get(), game_);

    // The three bests differ, so reading the wrong one cannot yield 4321 by chance.
    MosaroGameManager::playerDataV2.timeMaxScore = 4321;
    MosaroGameManager::playerDataV2.comboMaxScore = 1111;
    MosaroGameManager::playerData.gameMaxScore = 2222;
    MosaroGameManager::TotalScore = 250;
    MosaroGameManager::bNewRecord = false;
    game_->turns().awaitAdvert();  // its game ended behind a full-screen advert
    Java_com_Zendal_Sdk_ZendalJavaBridge_callFunctionFullAdEvent(nullptr, nullptr, 1);
    stepSeconds(0.5f);
    MosaroOverLayer* over = dialogOf<MosaroOverLayer>(game_);
    ASSERT_NE(over, nullptr);
    auto* best = over->getLayout()->findByName<vm::TextAtlas>("maxScore");
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->getString(), "4321");  // the post-tutorial game's own best
}

TEST_F(SquareDialogsTest, AnAdvertClosedWithNoGameForTheModeOpensNothing) {
    openClassic();
    // Only a classic screen is open, so none of these modes has a live game for the event to
    // reach.
    for (int mode : {2, 1, 4}) {
        MosaroGameManager::eCurGameMode = mode;
        Java_com_Zendal_Sdk_ZendalJavaBridge_callFunctionFullAdEvent(nullptr, nullptr, 1);
        stepSeconds(0.5f);
        EXPECT_EQ(dialogOf<MosaroOverLayer>(game_), nullptr) << mode;
    }
}

}  // namespace
