// The monkey soak: the real game, launched headless through its native start
// and launch handler, is driven for many frames by random touches, drags of
// tray pieces, taps on every button of every screen and dialog, trips to the
// background, window resizes and pause / resume, with a fixed seed per case.
// After every frame and every save SoakChecks holds it to its invariants.
// VELMORA_SOAK_FRAMES sets the frames per seed (see README.md).
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "tests/soak/MonkeyFixture.h"

namespace {

class MonkeySoak : public soak::MonkeyFixture, public ::testing::WithParamInterface<unsigned> {};

TEST_P(MonkeySoak, EveryScreenAndModeHoldsItsInvariants) {
    seedRun(GetParam());
    launch();
    while (!done()) monkeyMove();
    ASSERT_FALSE(HasFailure());

    std::ostringstream summary;
    summary << "seed " << GetParam() << ": " << frame_ << " frames, " << checks_->trayChecks() << " tray checks, "
            << checks_->savesChecked() << " saves read back, " << checks_->screensFreed() << " screens freed, "
            << buttonsTapped_.size() << " of " << buttonsSeen_.size() << " buttons pressed;";
    for (const auto& [what, n] : actions_) summary << " " << what << " " << n;
    std::cout << summary.str() << std::endl;

    // The run went everywhere: each mode and the pause dialog. (Whether
    // every button and every game-over screen is reached depends on the
    // seed; GamesPlayedToTheEnd makes sure of both.)
    for (const char* kind : {"loading", "menu", "pause", "classic", "rotate", "bomb", "hex"})
        EXPECT_TRUE(reached(kind)) << "never reached " << kind;
    EXPECT_GT(checks_->trayChecks(), 0);
    EXPECT_GT(checks_->savesChecked(), 0);

    checks_->expectNoLiveObjectGrowth();
    for (const std::string& w : log_->warnings())
        EXPECT_NE(w.find("missing"), std::string::npos) << w;
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeySoak, ::testing::Values(1u, 20261223u, 777u));

}  // namespace
