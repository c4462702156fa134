// The monkey with a goal: every mode played to its end (drops where the
// pieces fit, with pauses, trips to the background and resizes on the way)
// and every button of every screen and dialog pressed, a button not pressed
// yet always first. Every frame is checked by SoakChecks as in the soak.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <string>

#include "tests/soak/MonkeyFixture.h"

namespace {

class GamesPlayedToTheEnd : public soak::MonkeyFixture {};

TEST_F(GamesPlayedToTheEnd, EveryModeEndsAndEveryButtonIsPressed) {
    seedRun(4242u);
    // A cap only: the run stops as soon as everything was covered.
    budget_ = 3 * soak::framesPerSeed();
    launch();
    std::set<std::string> ended;
    auto freshOnTop = [&] {
        for (const soak::Target& t : buttonsOnTop())
            if (!buttonsTapped_.count(t.id)) return true;
        return false;
    };
    auto buttonsLeft = [&] {
        for (const std::string& id : buttonsSeen_)
            if (!buttonsTapped_.count(id)) return true;
        return false;
    };
    int nextMode = 0;
    while (!done() && (ended.size() < 4 || buttonsLeft())) {
        std::vector<soak::GameView> games = soak::liveGames();
        const soak::GameView* game = gameOnScreen(games);
        vm::Node* top = topScreen();
        const std::string kind = soak::screenKind(top);
        playToTheEnd_ = true;
        const bool foldedAway = kind == "menu" && !freshOnTop() && buttonsLeft() && [&] {
            // Buttons seen in the settings fold-out, which a dialog or a
            // tap elsewhere folded away before each had its turn.
            for (const std::string& id : buttonsSeen_)
                if (!buttonsTapped_.count(id) && id.rfind("menu/", 0) == 0) return true;
            return false;
        }();
        if (kind == "menu" && freshOnTop()) {
            tapSomeButton();
        } else if (foldedAway) {
            for (const soak::Target& t : buttonsOnTop())
                if (t.id == "menu/btnset") pressButton(t, false);
        } else if (kind == "menu") {
            // The next mode that has not ended yet, or any once all have.
            for (int i = 0; i < 4 && ended.size() < 4; ++i, ++nextMode)
                if (!ended.count(std::vector<std::string>{"classic", "rotate", "bomb", "hex"}[nextMode % 4])) break;
            playMode(nextMode++ % 4);
        } else if (kind == "over") {
            if (game) ended.insert(game->kind);
            tapSomeButton();
        } else if (game && game->guided && !buttonsTapped_.count(std::string(game->kind) + "/btn_jump")) {
            // The tutorial is visited once: its skip first, as the screen's
            // other buttons are pressed in the games anyway.
            for (const soak::Target& t : buttonsOnTop())
                if (t.id == std::string(game->kind) + "/btn_jump") pressButton(t, false);
        } else if (kind == "pause" || kind == "sure" || kind == "help" || kind == "card" || (game && game->guided)) {
            // The tutorial is left through one of its buttons; a mode card,
            // which has none, by a tap anywhere.
            tapSomeButton();
        } else if (game && game->gameOver) {
            idle();
        } else if (game && freshOnTop()) {
            tapSomeButton();
        } else if (game) {
            const int roll = upTo(100);
            if (roll < 88) playPiece(*game);
            else if (roll < 92) pauseAndResume(*game);
            else if (roll < 96) backgroundAndBack();
            else resize();
        } else {
            idle();
        }
    }
    ASSERT_FALSE(HasFailure());
    std::cout << "played to the end: " << frame_ << " frames, " << checks_->savesChecked() << " saves read back, "
              << checks_->screensFreed() << " screens freed" << std::endl;
    for (const char* mode : {"classic", "rotate", "bomb", "hex"})
        EXPECT_TRUE(ended.count(mode)) << mode << " never reached its game-over screen";
    for (const std::string& id : buttonsSeen_)
        EXPECT_TRUE(buttonsTapped_.count(id)) << "never pressed " << id;
    checks_->expectNoLiveObjectGrowth();
    for (const std::string& w : log_->warnings())
        EXPECT_NE(w.find("missing"), std::string::npos) << w;
}

}  // namespace
