// The tutorial as a player meets it, on the whole game: the first step's
// words name the hands in use (finger, keys, pad) and change with them; the
// second step keeps the first step's points and comes once the praise has
// gone; each step's words stand clear of its blocks, the tray and the skip
// button at every window shape; a first rotate game shows its rule card
// alone and the tutorial after it; the tutorial's words, its skip button and
// the rotate mode's armed line are in the player's language only.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/GameApplication.h"
#include "engine/anim/Armature.h"
#include "engine/input/InputKind.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "modes/MosaroComboLayer.h"
#include "modes/MosaroRotateLayer.h"
#include "screens/Lettering.h"
#include "screens/ModeCard.h"
#include "screens/ModeCards.h"
#include "square/MosaroGameElement.h"
#include "square/MosaroPendingNode.h"
#include "tests/flow/FlowFixture.h"
#include "tests/support/ScreenItems.h"
#include "tutorial/GuideLayer.h"
#include "tutorial/MosaroGuideManager.h"

namespace {

using screenitems::worldBox;
using vm::input::InputKind;

// Base for the tutorial tests: each starts in a 720x1280 window with the guide reset and touch as
// the last input kind. Tests drive the game by taps and drags through the helpers below, and
// derived fixtures add a window or a language.
class TutorialStepsTest : public screentest::FlowFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        vm::FileUtils::instance().setResourceRoots({testsupport::sourceDir() + "/assets/pack"});
        vm::Director::getInstance()->setFrameSize(720, 1280);
        // The guide manager is a singleton and the last input kind is set by a free function, so
        // neither starts afresh with a new fixture. Both are put back here and again in TearDown,
        // or one test's finished steps or hands could reach the next.
        MosaroGuideManager::getInstance()->resetGuide();
        vm::input::setLastInputKind(InputKind::Touch);
    }
    void TearDown() override {
        vm::input::setLastInputKind(InputKind::Touch);
        MosaroGuideManager::getInstance()->resetGuide();
        ScreenFixture::TearDown();
    }
    // The menu's mode and play buttons, the tutorial still to come.
    SquareGameLayer* startTutorial(const char* modeButton) {
        // Written before the launch, so that pressing play leads into the tutorial; the flow tests
        // that skip it store 1 instead.
        vm::KeyValueStore::instance().setInt("guide", 0);
        MosaroMainMenuLayer* menu = launchToMenu();
        if (!menu) return nullptr;
        tapButton(menu->getLayout(), modeButton);
        tapButton(menu->getLayout(), "btnplay");
        stepSeconds(1.0f);
        // Null when the screen is not a square game, for instance when the menu was never left, so
        // callers assert on the result before using it.
        return dynamic_cast<SquareGameLayer*>(screen());
    }
    static GuideLayer* overlayOf(SquareGameLayer* game) { return dynamic_cast<GuideLayer*>(game->guideNode); }
    // Gives null instead of crashing when there is no overlay or it has no layout, so a missing
    // tutorial shows up as a failed assertion in the test.
    static vm::ImageView* tip(GuideLayer* overlay, const char* name) {
        return overlay && overlay->layout() ? overlay->layout()->findByName<vm::ImageView>(name) : nullptr;
    }
    // Drags the middle piece so that its anchor block lands on (row, col).
    void dropMiddle(SquareGameLayer* game, int row, int col) {
        // Index 1 is the middle of the three tray slots, 0 to 2.
        const MosaroPendingNode* piece = game->pendingNodes[1];
        const vm::Vec2 from = game->slotCentre(1);
        touchBegan(from);
        // A frame runs after the press, the move and the release, so the game meets the drag in
        // three phases instead of all within one frame.
        step();
        // Works back from the cell to the finger: touch plus piece offset plus the anchor block's
        // place in the piece must equal the cell's point. With made-up numbers, a cell at (400,
        // 600), an offset of (0, 100) and an anchor at (-30, 30) put the finger at (430, 470).
        const vm::Vec2 to =
            game->getPointByRowCol(row, col) - piece->getOffsetSize() - piece->anchorElement->getPosition();
        touchMoved(to);
        step();
        touchEnded(to);
        step();
    }
    // Tests the condition before each frame, so nothing is stepped if it already holds, and gives
    // up after the given number of frames. The condition runs once more for the return value, so
    // it must bear repeated calls.
    bool stepUntil(const std::function<bool()>& done, int frames = 900) {
        for (int i = 0; i < frames && !done(); ++i) step();
        return done();
    }
    // Names the textures of the last drawn frame only, each once however many quads use it. Step
    // first, or the answer describes an older state.
    std::set<std::string> drawnPictures() {
        std::set<std::string> names;
        for (const vm::RecordedQuad& q : renderer().lastFrame()) names.insert(q.textureName);
        return names;
    }
};

// Answers yes to the language question and keeps the quiet host's other answers. It must be
// installed before the game is launched, so that the menu and game screens are built under it.
struct ChineseHost : screentest::QuietHost {
    int isZh() override { return 1; }
};

TEST_F(TutorialStepsTest, TheFirstStepsWordsNameTheHandsInUseAndFollowThem) {
    SquareGameLayer* game = startTutorial("btn_classic");
    ASSERT_NE(game, nullptr);
    vm::ImageView* words = tip(overlayOf(game), "tip1");
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->getImageName(), "txt_guide_tip1_en.png") << "the menu was played by touch";
    // Each case differs from the state before it, starting from touch, so a picture that never
    // changes fails at once. Touch in the middle also proves that the words can change back.
    const struct {
        InputKind hands;
        const char* picture;
    } cases[] = {
        {InputKind::Gamepad, "txt_guide_tip1_pad_en.png"},
        {InputKind::Touch, "txt_guide_tip1_en.png"},
        {InputKind::Keyboard, "txt_guide_tip1_keys_en.png"},
    };
    for (const auto& c : cases) {
        vm::input::setLastInputKind(c.hands);
        // One frame has to be enough for the words to follow the hands.
        step();
        EXPECT_EQ(words->getImageName(), c.picture);
    }
}

TEST_F(TutorialStepsTest, TheSecondStepKeepsTheFirstStepsPointsAndComesOnceThePraiseHasGone) {
    SquareGameLayer* game = startTutorial("btn_classic");
    ASSERT_NE(game, nullptr);
    GuideLayer* overlay = overlayOf(game);
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(game->praiseArmature, nullptr);
    dropMiddle(game, 5, 5);
    ASSERT_TRUE(MosaroGuideManager::getInstance()->steps()[0].done);
    // Steps are told apart by address: the overlay is on this step when currentStep() returns this
    // same pointer.
    const SGuideStep* second = &MosaroGuideManager::getInstance()->steps()[1];
    bool praised = false;
    ASSERT_TRUE(stepUntil([&] {
        // Latches the praise, which is visible for only part of the wait. It is updated before the
        // step is compared, so the frame that ends the wait counts too.
        praised = praised || game->praiseArmature->isVisible();
        return overlay->currentStep() == second;
    }));
    EXPECT_TRUE(praised) << "five lines are praised";
    EXPECT_FALSE(game->praiseArmature->isVisible()) << "the praise has gone before the second board";
    // Read as the second step begins. It must be above zero, or the check that the points stay
    // would also pass for a score wiped to nothing.
    const int points = game->score;
    EXPECT_GT(points, 0);
    // Gives a late reset time to show, and the displayed score time to reach the real one, since
    // the two are separate values.
    step(120);
    EXPECT_EQ(game->score, points) << "the first step's points stay";
    EXPECT_EQ(game->shownScore, points);
    dropMiddle(game, 4, 5);
    ASSERT_TRUE(second->done);
    step(30);
    EXPECT_GT(game->score, points) << "the second step adds to them";
}

// Each step's words, at every window shape and in either language: inside
// the screen, over none of the step's blocks or targets, the tray or the
// skip button.
struct Window {
    int w, h;
    InputKind hands;
    bool chinese = false;
};

// Runs the words test once for each window, hands and language listed below, on top of the
// tutorial fixture's set-up.
class TutorialWordsTest : public TutorialStepsTest, public ::testing::WithParamInterface<Window> {};

TEST_P(TutorialWordsTest, EachStepsWordsStandClearOfItsBlocks) {
    vm::Director::getInstance()->setFrameSize(GetParam().w, GetParam().h);
    // Comes before startTutorial, because the screens built there take their language from the
    // host.
    if (GetParam().chinese) MosaroGlobalPlatform::setHost(std::make_unique<ChineseHost>());
    SquareGameLayer* game = startTutorial("btn_classic");
    ASSERT_NE(game, nullptr);
    GuideLayer* overlay = overlayOf(game);
    ASSERT_NE(overlay, nullptr);
    // Set after the menu's taps and again after the drag that ends step 1, so that the touches
    // driving the test do not decide which words are measured.
    vm::input::setLastInputKind(GetParam().hands);  // the words for those hands
    // The comparisons are strict, so boxes that only share an edge do not overlap: 0 to 10 beside
    // 10 to 20 fails at 10 < 10.
    const auto overlaps = [](const vm::Rect& a, const vm::Rect& b) {
        return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
    };
    for (int stepNo = 0; stepNo < 2; ++stepNo) {
        SCOPED_TRACE(stepNo == 0 ? "step 1" : "step 2");
        const SGuideStep& shown = MosaroGuideManager::getInstance()->steps()[static_cast<size_t>(stepNo)];
        ASSERT_TRUE(stepUntil([&] { return overlay->currentStep() == &shown; }));
        step(30);
        const vm::Rect words = worldBox(tip(overlay, stepNo == 0 ? "tip1" : "tip2"));
        const vm::Rect screenBox = vm::Director::getInstance()->getCanvasBounds();
        EXPECT_GE(words.minX(), screenBox.minX());
        EXPECT_LE(words.maxX(), screenBox.maxX());
        EXPECT_GE(words.minY(), screenBox.minY());
        EXPECT_LE(words.maxY(), screenBox.maxY());
        for (int i = 0; i < 100; ++i) {
            // Cells are numbered row by row, ten to a row, so 54 is row 5, column 4. A negative
            // value is an empty cell, skipped unless the step wants a block there; filled cells
            // and targets are both checked.
            if (shown.board[static_cast<size_t>(i)] < 0 && !shown.isTarget(i / 10, i % 10)) continue;
            EXPECT_FALSE(overlaps(words, worldBox(game->board[i / 10][i % 10]))) << "over cell " << i / 10 << "," << i % 10;
        }
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_FALSE(overlaps(words, worldBox(game->pendingNodes[static_cast<size_t>(slot)]))) << "slot " << slot;
        EXPECT_FALSE(overlaps(words, worldBox(overlay->layout()->findByName("btn_jump")))) << "the skip button";
        // Playing step 1 lets the next pass wait for step 2. Step 2 is only measured, not played.
        if (stepNo == 0) {
            dropMiddle(game, 5, 5);
            vm::input::setLastInputKind(GetParam().hands);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, TutorialWordsTest,
                         ::testing::Values(Window{720, 1280, InputKind::Touch}, Window{1080, 2340, InputKind::Touch},
                                           Window{768, 1024, InputKind::Touch}, Window{1280, 720, InputKind::Touch},
                                           Window{1920, 1080, InputKind::Touch}, Window{720, 1280, InputKind::Keyboard},
                                           Window{1280, 720, InputKind::Gamepad}, Window{720, 1280, InputKind::Touch, true},
                                           Window{1280, 720, InputKind::Touch, true},
                                           Window{1280, 720, InputKind::Keyboard, true}),
                         [](const testing::TestParamInfo<Window>& info) {
                             const char* hands = info.param.hands == InputKind::Touch      ? "touch"
                                                 : info.param.hands == InputKind::Keyboard ? "keys"
                                                                                           : "pad";
                             // Test names must be unique and hold only letters, digits and
                             // underscores. The same size occurs with several hands and languages,
                             // so all are spelled out, as in 1280x720_keys_zh.
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) + "_" + hands +
                                    (info.param.chinese ? "_zh" : "");
                         });

// The rotate mode's rule card and the tutorial are read one after the
// other: the card first, over a screen without the tutorial; the tutorial
// once the card has gone, its hand starting from the guided piece.
TEST_F(TutorialStepsTest, AFirstRotateGameShowsItsCardAloneAndTheTutorialAfterIt) {
    SquareGameLayer* game = startTutorial("btn_time");
    ASSERT_NE(dynamic_cast<MosaroRotateLayer*>(game), nullptr);
    // The card is looked for among the screen's direct children and stays null if none is there,
    // which the assertion below reports.
    ModeCard* card = nullptr;
    for (vm::Node* child : game->getChildren())
        if (auto* c = dynamic_cast<ModeCard*>(child)) card = c;
    ASSERT_NE(card, nullptr) << "a first rotate game opens under its card";
    GuideLayer* overlay = overlayOf(game);
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible()) << "no tutorial under the card";
    // While the overlay is hidden it must guide no piece, which it reports as slot -1.
    EXPECT_EQ(overlay->guidedTraySlot(), -1);
    // The hand may not exist yet under the card. Its position is then taken as the default point,
    // and the check that it stands still is left out.
    const vm::Vec2 handBefore = overlay->hand() ? overlay->hand()->getPosition() : vm::Vec2();
    step(60);
    if (overlay->hand()) {
        EXPECT_EQ(overlay->hand()->getPosition(), handBefore) << "its hand stands still";
    }
    // Dismissed directly instead of by a tap. One frame later the tutorial must be showing, and
    // the card pointer is not used again.
    card->dismiss();
    step();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->guidedTraySlot(), IGuideOwner::kMiddleSlot);
    ASSERT_NE(overlay->hand(), nullptr);
    EXPECT_TRUE(overlay->hand()->isVisible());
    step(30);
    EXPECT_NE(overlay->hand()->getPosition(), handBefore) << "its hand moves now";
}


// Only the headings of a game screen letter both languages; every other
// lettered picture it draws (the tutorial's words by any hands, the armed
// line) is the player's language's own, and the skip button's word is
// lettered over it in that language.
class TutorialLanguageTest : public TutorialStepsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TutorialLanguageTest, TheTutorialsWordsAndTheArmedLineAreInThePlayersLanguage) {
    const bool chinese = GetParam();
    if (chinese) MosaroGlobalPlatform::setHost(std::make_unique<ChineseHost>());
    const std::set<std::string> headings = {"txt_score.png", "txt_best.png"};
    const std::string own = chinese ? "_zh.png" : "_en.png";
    std::set<std::string> lettered;
    // Gathers the pictures whose names begin with txt_ over the whole test. It sees a single frame
    // each time, so every state to be judged needs its own step and look.
    const auto look = [&] {
        for (const std::string& p : drawnPictures())
            if (p.rfind("txt_", 0) == 0) lettered.insert(p);
    };

    SquareGameLayer* game = startTutorial("btn_classic");
    ASSERT_NE(game, nullptr);
    GuideLayer* overlay = overlayOf(game);
    ASSERT_NE(overlay, nullptr);
    for (InputKind hands : {InputKind::Touch, InputKind::Keyboard, InputKind::Gamepad, InputKind::Touch}) {
        vm::input::setLastInputKind(hands);
        step(30);
        look();
    }
    auto* skip = overlay->layout()->findByName<vm::Button>("btn_jump");
    ASSERT_NE(skip, nullptr);
    auto* skipWord = dynamic_cast<screens::Lettering*>(skip->getChildByName("words"));
    // Expected, not asserted, so a missing word is reported and the rest of the test still runs;
    // the guard below keeps the null from being used.
    EXPECT_NE(skipWord, nullptr) << "the skip button's word is lettered over a plain picture";
    if (skipWord) {
        EXPECT_EQ(skipWord->words(), chinese ? "跳过" : "Skip");
    }
    dropMiddle(game, 5, 5);
    ASSERT_TRUE(stepUntil([&] { return overlay->currentStep() == &MosaroGuideManager::getInstance()->steps()[1]; }));
    step(30);
    look();
    // Proves the picture was really caught. The language check at the end looks only at what was
    // gathered and would not miss it.
    EXPECT_TRUE(lettered.count("txt_guide_tip2" + own)) << "step 2's words were drawn";

    // Skipped; a rotate game past its card, a charge armed.
    tapButton(overlay->layout(), "btn_jump");
    step();
    // Mode 1 is the one behind btn_time. With its card marked as seen, the rotate game opens ready
    // to play.
    screens::modecards::markSeen(1);
    MosaroMainMenuLayer* menu = MosaroMainMenuLayer::create();
    runInScene(menu);
    tapButton(menu->getLayout(), "btn_time");
    tapButton(menu->getLayout(), "btnplay");
    auto* rotate = dynamic_cast<MosaroRotateLayer*>(screen());
    ASSERT_NE(rotate, nullptr);
    // Hands the player one charge directly, so that the tap on the bottle below can arm a
    // rotation.
    rotate->bottleCount = 1;
    // Waits until the game takes touches, since a tap sent earlier could be lost.
    ASSERT_TRUE(stepUntil([&] { return rotate->bTouchEnabled; }));
    // The bottle's position is in the layer's own coordinates, while taps are given in world
    // space.
    tap(rotate->convertToWorldSpace(rotate->bottlePos));
    ASSERT_TRUE(rotate->bRotateArmed);
    for (InputKind hands : {InputKind::Touch, InputKind::Keyboard, InputKind::Gamepad}) {
        vm::input::setLastInputKind(hands);
        step(2);
        look();
    }
    EXPECT_TRUE(lettered.count("txt_rotate_armed_pad" + own)) << "the armed line was drawn";
    // Heights grow upwards, so the line's top edge being lower than a slot's bottom edge puts it
    // beneath that slot.
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_LT(rotate->armedLine->getBoundingBox().maxY(), rotate->slotRect(slot).minY()) << "under the tray";

    // Keeps the loop below from passing on a nearly empty set. In English, step 1's three
    // pictures, step 2's and the pad's armed line make five, before any headings or other armed
    // lines.
    EXPECT_GE(lettered.size(), 6u);
    for (const std::string& p : lettered) {
        // Compares the ending. For txt_guide_tip2_en.png, 21 characters long, the last 7 are
        // matched from position 14. The length test comes first because the unsigned subtraction
        // would wrap for a shorter name.
        const bool ownLanguage = p.size() > own.size() && p.compare(p.size() - own.size(), own.size(), own) == 0;
        EXPECT_TRUE(ownLanguage || headings.count(p)) << p << " is not in the player's language";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TutorialLanguageTest, ::testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "zh" : "en"; });

}  // namespace
