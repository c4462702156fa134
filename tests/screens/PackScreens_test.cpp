// The menu, the mode cards and the rating prompt with the real asset pack's
// layouts and pictures: the four mode tiles carry their names at all
// times, a mode's first game opens under the card with its rule (once, then
// again only from the help button), and the rating prompt leaves the score
// just made in sight, in the player's language.
#include <gtest/gtest.h>

#include "core/GameApplication.h"
#include "core/GameRecorder.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "screens/CommonSure.h"
#include "screens/ControlsHelp.h"
#include "screens/FocusLook.h"
#include "engine/input/FocusNavigator.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "screens/Lettering.h"
#include "core/GameLayerHooks.h"
#include "engine/ui/Button.h"
#include "screens/ModeCard.h"
#include "screens/ModeCards.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/MosaroOverLayer.h"
#include "screens/MosaroPauseLayer.h"
#include "tests/screens/ScreenFixture.h"

namespace {

using screentest::ScreenFixture;
// Lets a test press a dialog's restart button by calling its handler, with no tap on the layout.
constexpr int kEnded = vm::touchphase::kEnded;

// Changes only the language answer; all else comes from QuietHost. Tests that run both languages
// set a host in each case, since the one from the case before stays in place.
struct ChineseHost : screentest::QuietHost {
    int isZh() override { return 1; }
};

// Converts two opposite corners and takes their minimum and distance, so a mirrored node still
// gets a positive size: corners (100, 50) and (40, 90) give origin (40, 50) and size 60 by 40.
// With only two corners it does not bound a node turned at an angle.
vm::Rect worldBox(vm::Node* n) {
    const vm::Size s = n->getContentSize();
    const vm::Vec2 a = n->convertToWorldSpace(vm::Vec2()), b = n->convertToWorldSpace(vm::Vec2(s.width, s.height));
    return vm::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Boxes that only share an edge do not overlap: one that ends at x = 10 and one that starts there
// give 10 < 10, which is false.
bool overlap(const vm::Rect& a, const vm::Rect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

// Tests set the host, the canvas and the stored values first, then open a screen with openMenu,
// play or runInScene, step it, and read the result from the node tree or from drawnPictures. What
// is drawn is known only for the last frame, so a step has to come between a change and a look at
// the pictures.
class PackScreensTest : public ScreenFixture {
protected:
    // The base set-up comes first, so that the roots and search paths given here are the ones left
    // in force.
    void SetUp() override {
        ScreenFixture::SetUp();
        // The pack alone: its layouts, not the screens' test stand-ins.
        vm::FileUtils::instance().setResourceRoots({testsupport::sourceDir() + "/assets/pack"});
        vm::FileUtils::instance().setSearchPaths(
            {"effect", "classiceffect", "data", "gameui", "loading", "rate", "common", "particle", "anim",
             "soundeffect", "ui_wz"});
        vm::KeyValueStore::instance().setInt("guide", 1);  // past the tutorial
    }
    // Tests call this before they open a screen, so that its layout is made for the new size.
    void canvas(int w, int h) {
        vm::Director::getInstance()->setFrameSize(w, h);
        velmoraNativeStart()->applicationDidChangeFrameSize();  // the game's own canvas fit
    }
    // Holds the last frame only: a picture drawn earlier and gone since is absent, and one drawn
    // many times counts once.
    std::set<std::string> drawnPictures() {
        std::set<std::string> names;
        for (const vm::RecordedQuad& q : renderer().lastFrame()) names.insert(q.textureName);
        return names;
    }
    // Finds the first direct child of type T, or null. Deeper nodes are not searched, so it has to
    // be given the dialog's own parent.
    template <class T>
    T* childOf(vm::Node* layer) {
        for (vm::Node* child : layer->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    // The running scene holds the menu, so the pointer is good only until another screen is run.
    MosaroMainMenuLayer* openMenu() {
        MosaroMainMenuLayer* menu = MosaroMainMenuLayer::create();
        runInScene(menu);
        return menu;
    }
    // Chooses `mode` with its tile and presses play; the game screen once the fade is over.
    vm::Node* play(MosaroMainMenuLayer* menu, const char* tile) {
        tapButton(menu->getLayout(), tile);
        tapButton(menu->getLayout(), "btnplay");
        vm::Scene* scene = settledScene();
        // No scene, or one without children, gives null, so callers must check before they use the
        // game.
        return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
    }
};

// Ties a tile and its label in the menu's layout to the mode number that the game and the
// seen-cards record use.
struct ModeTile {
    const char* tile;
    const char* label;
    int mode;
};
// The mode numbers skip 2, so a row's index is not its mode. The tile called btn_time carries the
// rotate label and starts mode 1.
constexpr ModeTile kTiles[] = {{"btn_classic", "label_classic", 0},
                               {"btn_time", "label_rotate", 1},
                               {"btn_bomb", "label_bomb", 3},
                               {"btn_hexmode", "label_hex", 4}};

// Measures labels, tiles and buttons in world coordinates on two canvas shapes, and again after
// each change of mode, so a label that moved, faded or hid with the choice would be caught.
TEST_F(PackScreensTest, EveryModeTileCarriesItsNameAtAllTimes) {
    for (vm::Size frame : {vm::Size(720, 1280), vm::Size(1080, 2340)}) {
        SCOPED_TRACE(testing::Message() << frame.width << "x" << frame.height);
        canvas(int(frame.width), int(frame.height));
        MosaroMainMenuLayer* menu = openMenu();
        for (int seconds = 0; seconds < 3; ++seconds) {
            std::vector<vm::Rect> boxes;
            for (const ModeTile& t : kTiles) {
                vm::Widget* label = menu->getLayout()->findByName(t.label);
                vm::Widget* tile = menu->getLayout()->findByName(t.tile);
                ASSERT_NE(label, nullptr) << t.label;
                ASSERT_NE(tile, nullptr);
                EXPECT_TRUE(label->isVisible());
                EXPECT_EQ(label->getOpacity(), 255);
                const vm::Rect box = worldBox(label), tileBox = worldBox(tile);
                // The label's top edge must lie below the lowest fifth of its tile, y growing
                // upwards: for a tile from 300 with a height of 200 that is below 340.
                EXPECT_LT(box.origin.y + box.size.height, tileBox.origin.y + tileBox.size.height * 0.2f)
                    << t.label << " sits under its tile";
                EXPECT_NEAR(box.origin.x + box.size.width / 2, tileBox.origin.x + tileBox.size.width / 2, 1.0f);
                // Each label is compared with those before it and only then added, so every pair
                // is checked once and none against itself.
                for (const vm::Rect& other : boxes) EXPECT_FALSE(overlap(box, other)) << t.label;
                boxes.push_back(box);
            }
            for (const char* button : {"btnset", "btnrate", "btnplay", "btnmodehelp"}) {
                vm::Widget* w = menu->getLayout()->findByName(button);
                ASSERT_NE(w, nullptr) << button;
                for (const vm::Rect& label : boxes) EXPECT_FALSE(overlap(worldBox(w), label)) << button;
            }
            // The index runs from 1 to 3: the classic tile is never tapped, and the last round
            // still stays inside the four rows.
            tapButton(menu->getLayout(), kTiles[seconds + 1].tile);  // choosing a mode changes no label
            stepSeconds(1.0f);
        }
    }
}

// Goes through all four modes in one store. The first round expects a card just where
// showsOnFirstVisit says so and dismisses it; the second round relies on those dismissals having
// been recorded.
TEST_F(PackScreensTest, FirstGameOfRotateBombAndHexOpensUnderItsRuleCardOnce) {
    for (const ModeTile& t : kTiles) {
        SCOPED_TRACE(t.tile);
        vm::Node* game = play(openMenu(), t.tile);
        ASSERT_NE(game, nullptr);
        ModeCard* card = childOf<ModeCard>(game);
        EXPECT_EQ(card != nullptr, screens::modecards::showsOnFirstVisit(t.mode));
        // A mode without a first-visit card has nothing to dismiss.
        if (!card) continue;
        EXPECT_FALSE(screens::modecards::seen(t.mode)) << "seen once dismissed, not before";
        step();
        EXPECT_TRUE(drawnPictures().count("txt_tap_to_play_en.png")) << "a tap starts the game";
        // The game waits under the card.
        int ran = 0;
        // A probe on the game layer itself: it would fire after 0.1 seconds if the layer ran, so a
        // count of 0 after a whole second means the card holds the game.
        game->runAction(vm::Sequence::create({vm::Delay::create(0.1f), vm::CallFunction::create([&] { ++ran; })}));
        stepSeconds(1.0f);
        EXPECT_EQ(ran, 0);
        tap(vm::Vec2(360, 300));
        step();
        EXPECT_EQ(childOf<ModeCard>(game), nullptr);
        EXPECT_TRUE(screens::modecards::seen(t.mode));
        // Longer than the probe's 0.1 second delay, so once the card is gone the action finishes,
        // and exactly once.
        stepSeconds(0.2f);
        EXPECT_EQ(ran, 1) << "the game goes on";
        // One stored number keeps a bit per mode: mode 3 is the value 8 and mode 4 is 16.
        EXPECT_NE(vm::KeyValueStore::instance().getInt(screens::modecards::kSeenKey, 0) & (1 << t.mode), 0);
    }
    // Their second games open at once.
    for (const ModeTile& t : kTiles) {
        vm::Node* game = play(openMenu(), t.tile);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(childOf<ModeCard>(game), nullptr) << t.tile;
    }
}

// With no card open this key brings up the pause dialog, so finding neither card nor dialog shows
// that the card used up the key.
TEST_F(PackScreensTest, BackKeyTakesTheCardAwayWithoutPausing) {
    vm::Node* game = play(openMenu(), "btn_bomb");
    ASSERT_NE(childOf<ModeCard>(game), nullptr);
    // Both halves of the key stroke are sent, so the game under the card must react to neither of
    // them.
    vm::Director::getInstance()->getKeyboardDispatcher().keyPressed(vm::keycode::kBack);
    vm::Director::getInstance()->getKeyboardDispatcher().keyReleased(vm::keycode::kBack);
    step();
    EXPECT_EQ(childOf<ModeCard>(game), nullptr);
    EXPECT_EQ(childOf<MosaroPauseLayer>(game), nullptr);
}

// Follows the help button through open, close and open again, once per language. Drawn pictures
// are looked at only after the second opening, when the card has had two frames.
TEST_F(PackScreensTest, HelpButtonShowsTheChosenModesCardInThePlayersLanguage) {
    struct Case {
        bool chinese;
        const char* rule;
        const char* tapToClose;
    };
    for (Case c : {Case{false, "txt_rule_hex_en.png", "txt_tap_to_close_en.png"},
                   Case{true, "txt_rule_hex_zh.png", "txt_tap_to_close_zh.png"}}) {
        SCOPED_TRACE(c.rule);
        // The host is changed before the menu is made. Only the switch to Chinese is needed, since
        // the English case runs first.
        if (c.chinese) MosaroGlobalPlatform::setHost(std::make_unique<ChineseHost>());
        // Hex is marked as seen beforehand, so the card that follows comes from the help button
        // and not from a first visit.
        screens::modecards::markSeen(4);
        MosaroMainMenuLayer* menu = openMenu();
        tapButton(menu->getLayout(), "btn_hexmode");
        tapButton(menu->getLayout(), "btnmodehelp");
        ModeCard* card = menu->getModeCard();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getMode(), 4);
        tapButton(menu->getLayout(), "btnmodehelp");  // the card takes the tap: still one card
        // The second tap closed the card instead of opening another. The earlier card pointer is
        // stale from here, and the next tap makes a new card.
        EXPECT_EQ(menu->getModeCard(), nullptr) << "a tap anywhere takes it away";
        tapButton(menu->getLayout(), "btnmodehelp");
        step(2);
        EXPECT_TRUE(drawnPictures().count(c.rule)) << "the rule in the player's language";
        // A tap only closes it, and it says so.
        EXPECT_TRUE(drawnPictures().count(c.tapToClose)) << "in the player's language";
        EXPECT_FALSE(drawnPictures().count("txt_tap_to_play_en.png"));
        EXPECT_FALSE(drawnPictures().count("txt_tap_to_play_zh.png"));
        EXPECT_TRUE(drawnPictures().count("KS_mosbutton04c.png"));
        int cards = 0;
        // Each cast that succeeds adds 1, so the sum is the number of cards among the menu's
        // direct children.
        for (vm::Node* child : menu->getChildren()) cards += dynamic_cast<ModeCard*>(child) != nullptr;
        EXPECT_EQ(cards, 1);
        tap(vm::Vec2(100, 100));
        EXPECT_EQ(menu->getModeCard(), nullptr);
    }
}

// The prompt asks in the words and the widget its design names, under the
// two-language title, and leaves the score and the hint line in sight.
TEST_F(PackScreensTest, RatingPromptAsksInItsOwnWordsAndLeavesTheScoreInSight) {
    // Tall, usual and wide canvases, because the prompt has to fit between the score and the lower
    // edge on each of them.
    struct Case {
        int frameW, frameH;
        bool chinese;
    };
    for (Case c : {Case{720, 1280, false}, Case{1080, 2340, true}, Case{720, 1280, true}, Case{1280, 720, false}}) {
        SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH << (c.chinese ? " zh" : " en"));
        canvas(c.frameW, c.frameH);
        // The two branches make different pointer types; naming HostServices in the first gives
        // the expression a single type.
        MosaroGlobalPlatform::setHost(c.chinese ? std::unique_ptr<HostServices>(std::make_unique<ChineseHost>())
                                                : std::make_unique<screentest::QuietHost>());
        // Set again for each case: with a count of 1 and no answer stored, the limit is 6000, so
        // the 7000 below brings up the prompt.
        vm::KeyValueStore::instance().setInt("rate", 0);
        vm::KeyValueStore::instance().setInt("rateshowcount", 1);
        MosaroGameManager::TotalScore = 7000;
        MosaroGameManager::bNewRecord = true;  // with the new best's mark beside the best
        vm::Layer* game = vm::Layer::create();
        runInScene(game);
        MosaroOverLayer* over = MosaroOverLayer::create();
        game->addChild(over, 1000);
        // Time for the count-up to end and the prompt to open.
        stepSeconds(2.0f);
        // A global flag, put back before the first ASSERT, which would otherwise leave the test
        // with it still set.
        MosaroGameManager::bNewRecord = false;
        CommonSure* sure = childOf<CommonSure>(over);
        ASSERT_NE(sure, nullptr);
        ASSERT_NE(sure->getLayout(), nullptr);
        // The layout's box is measured rather than the dialog node's own, since the visible prompt
        // is what must not cover the score.
        const vm::Rect prompt = worldBox(sure->getLayout());
        vm::Node* mark = over->getChildByName(MosaroOverLayer::kNewBestMarkName);
        ASSERT_NE(mark, nullptr);
        EXPECT_FALSE(overlap(prompt, worldBox(mark))) << "the new best's mark stays in sight";
        for (const char* name : {"curscore", "maxScore", "scoretitle"}) {
            vm::Widget* w = over->getLayout()->findByName(name);
            ASSERT_NE(w, nullptr) << name;
            EXPECT_FALSE(overlap(prompt, worldBox(w))) << name << " stays in sight";
        }
        // The hint line is checked only if the screen has one.
        if (vm::Node* hints = over->getChildByName("hintline")) {
            EXPECT_FALSE(overlap(prompt, worldBox(hints))) << "the hint line stays in sight";
        }
        EXPECT_GE(prompt.origin.y, -1.0f) << "on the screen";
        auto* words = sure->getLayout()->findByName<vm::Text>("textexp");
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(words->getString(), c.chinese ? "恭喜!喜欢 Velmora 吗?" : "Congratulations! Enjoy Velmora ?");
        EXPECT_TRUE(drawnPictures().count("txt_rate_title.png"));
        sure->removeFromParent();
    }
}

// A rate button only where the build has a store page: the menu's star and
// the game-over screen's.
TEST_F(PackScreensTest, RateButtonsShowOnlyWithAStorePage) {
    // The address is set before either screen is opened. The button stays in the layout in both
    // cases and only its visibility differs, so a null widget is a failure.
    for (const bool page : {true, false}) {
        SCOPED_TRACE(page ? "with a store page" : "without");
        screens::storepage::setAddress(page ? screentest::kStorePage : "");
        MosaroMainMenuLayer* menu = openMenu();
        vm::Widget* star = menu->getLayout()->findByName("btnrate");
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->isVisible(), page);
        // 100 is far below the rating limits, so no prompt opens over the screen.
        MosaroGameManager::TotalScore = 100;
        vm::Layer* game = vm::Layer::create();
        runInScene(game);
        MosaroOverLayer* over = MosaroOverLayer::create();
        game->addChild(over, 1000);
        step();
        ASSERT_NE(over->getLayout(), nullptr);
        vm::Widget* rate = over->getLayout()->findByName("btnrate");
        ASSERT_NE(rate, nullptr);
        EXPECT_EQ(rate->isVisible(), page);
    }
}

}  // namespace

namespace {

// Chinese characters (and the full-width marks) are three UTF-8 bytes from
// 0xE3 up; the game's English has none.
bool hasChinese(const std::string& s) {
    // The cast is needed because char may be signed, which would make every byte above 0x7F
    // negative and the comparison false. "好" starts with 0xE5 and counts; an accented Latin letter
    // starts lower, at 0xC3 for "é", and does not.
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE3; });
}

// The words of every Text and lettering under `root`.
void wordsUnder(vm::Node* root, std::vector<std::string>& out) {
    // Adds a parent's words before its children's and goes down to any depth, hidden nodes
    // included. The list is added to, not cleared, so the caller starts with an empty one.
    if (auto* t = dynamic_cast<vm::Text*>(root)) out.push_back(t->getString());
    if (auto* l = dynamic_cast<screens::Lettering*>(root)) out.push_back(l->words());
    for (vm::Node* child : root->getChildren()) wordsUnder(child, out);
}

}  // namespace

// One rule for the words: a title names its screen in both languages (a
// lettered picture, English over Chinese); everything else a dialog says or
// offers to press is in the player's language only, and no answer is baked
// into a button picture.
TEST_F(PackScreensTest, EveryDialogSpeaksThePlayersLanguageUnderATwoLanguageTitle) {
    // Each row holds the exact button words for one language, so an answer in the wrong language
    // fails by its text and not only by its script.
    struct Case {
        bool chinese;
        const char *rate, *later, *restart, *goOn, *classicRule;
    };
    for (Case c : {Case{false, "Rate", "Later", "Restart", "Go on", "txt_rule_classic_en.png"},
                   Case{true, "好评", "以后", "重来", "继续", "txt_rule_classic_zh.png"}}) {
        SCOPED_TRACE(c.chinese ? "zh" : "en");
        MosaroGlobalPlatform::setHost(c.chinese ? std::unique_ptr<HostServices>(std::make_unique<ChineseHost>())
                                                : std::make_unique<screentest::QuietHost>());
        // Every text found has to match the language: a Chinese one needs at least one Chinese
        // character, an English one must have none. The two-language titles are pictures and so
        // are checked through drawnPictures instead.
        auto speaksOneLanguage = [&](vm::Node* dialog, const char* what) {
            std::vector<std::string> words;
            wordsUnder(dialog, words);
            // Without this check a dialog with no words at all would pass, as the loop below would
            // have nothing to look at.
            EXPECT_FALSE(words.empty()) << what;
            for (const std::string& w : words)
                EXPECT_EQ(hasChinese(w), c.chinese) << what << ": \"" << w << "\"";
        };
        // Returns the yes answer first, then the no answer. A missing button or lettering adds an
        // empty string, so the list still has two entries and the comparison shows which one is
        // wrong.
        auto answers = [](CommonSure* sure) {
            std::vector<std::string> out;
            for (const char* name : {"btnyes", "btnno"}) {
                auto* button = sure->getLayout()->findByName<vm::Button>(name);
                auto* words = button ? dynamic_cast<screens::Lettering*>(button->getChildByName("words")) : nullptr;
                out.push_back(words ? words->words() : "");
                if (button) {
                    // Searching backwards from position 0 can match only at the start, so this
                    // asks whether the picture's name begins with ui_btn_wide.
                    EXPECT_EQ(button->getNormalImage().rfind("ui_btn_wide", 0), 0u) << "a plain button picture";
                }
            }
            return out;
        };

        // The classic card from the menu's help button: its rule as the others'.
        MosaroMainMenuLayer* menu = openMenu();
        tapButton(menu->getLayout(), "btn_classic");
        tapButton(menu->getLayout(), "btnmodehelp");
        step(2);
        EXPECT_TRUE(drawnPictures().count(c.classicRule));
        EXPECT_FALSE(drawnPictures().count("txt_guide_tip2_en.png")) << "the tutorial's line";
        // Closes the card, since a tap anywhere takes it away.
        tap(vm::Vec2(100, 100));

        // The rating prompt.
        vm::KeyValueStore::instance().setInt("rate", 0);
        vm::KeyValueStore::instance().setInt("rateshowcount", 1);
        MosaroGameManager::TotalScore = 7000;
        vm::Layer* game = vm::Layer::create();
        runInScene(game);
        MosaroOverLayer* over = MosaroOverLayer::create();
        game->addChild(over, 1000);
        stepSeconds(2.0f);
        CommonSure* rating = childOf<CommonSure>(over);
        ASSERT_NE(rating, nullptr);
        EXPECT_EQ(answers(rating), (std::vector<std::string>{c.rate, c.later}));
        speaksOneLanguage(rating, "the rating prompt");
        EXPECT_TRUE(drawnPictures().count("txt_rate_title.png")) << "its title in both";

        // The pause dialog's restart question.
        struct Owner : IDialogOwner, IGameLayerHooks {
            void restart() override {}
            void onPauseDialogClosed() override {}
            // The owner stands for a game in progress: it has points and is not over.
            int currentScore() const override { return 120; }
            bool isGameOver() const override { return false; }
            void saveMatrixData() override {}
            void showGameOverLayer() override {}
            bool takeAdvertWait() override { return false; }
        } owner;
        vm::Layer* played = vm::Layer::create();
        runInScene(played);
        MosaroPauseLayer* pause = MosaroPauseLayer::create();
        pause->setOwner(&owner, 0);
        played->addChild(pause, 1000);
        step();
        // Asks for a restart without going through the layout. The question opens as a child of
        // the pause dialog, which is where the next line looks for it.
        pause->onBtnRestart(nullptr, kEnded);
        CommonSure* restart = childOf<CommonSure>(pause);
        ASSERT_NE(restart, nullptr);
        EXPECT_EQ(answers(restart), (std::vector<std::string>{c.restart, c.goOn}));
        speaksOneLanguage(restart, "the restart question");

        // The controls help: a lettered title, lines in one language.
        ControlsHelp* help = ControlsHelp::create(vm::input::InputKind::Keyboard);
        ASSERT_NE(help, nullptr);
        // Placed above the pause dialog, which is still open at 1000. Only the help's own nodes
        // are searched for words.
        played->addChild(help, 20000);
        step();
        EXPECT_TRUE(drawnPictures().count("txt_controls_keyboard.png")) << "the title lettered as every title";
        speaksOneLanguage(help, "the controls help");
        // Takes the layer and its pause dialog out of the scene while owner, a local of this loop
        // round that the dialog was given by address, still exists.
        played->removeFromParent();
    }
}

// After a new best the game-over card keeps saying so once the banner has
// gone, in the player's language; an ordinary result has no such mark.
TEST_F(PackScreensTest, ANewBestKeepsItsMarkOnTheGameOverCard) {
    // watchedApart has a default, so the first three rows leave it out. A null picture means that
    // no mark may appear, which the last row expects in spite of its new best.
    struct Case {
        bool newBest, chinese;
        const char* picture;
        bool watchedApart = false;  // a watch in a store of its own beats an empty best
    };
    for (Case c : {Case{true, false, "anim_record_en.png"}, Case{true, true, "anim_record_cn.png"},
                   Case{false, false, nullptr}, Case{true, false, nullptr, true}}) {
        SCOPED_TRACE(testing::Message() << (c.newBest ? "new best" : "no new best") << (c.chinese ? " zh" : " en")
                                        << (c.watchedApart ? " watched apart" : ""));
        gamerecord::setWatchedApart(c.watchedApart);
        MosaroGlobalPlatform::setHost(c.chinese ? std::unique_ptr<HostServices>(std::make_unique<ChineseHost>())
                                                : std::make_unique<screentest::QuietHost>());
        MosaroGameManager::TotalScore = 900;
        MosaroGameManager::bNewRecord = c.newBest;
        vm::Layer* game = vm::Layer::create();
        runInScene(game);
        MosaroOverLayer* over = MosaroOverLayer::create();
        game->addChild(over, 1000);
        // Long enough for the count-up and the banner to be over, so the mark found now is the one
        // that stays.
        stepSeconds(5.0f);
        vm::Node* mark = over->getChildByName(MosaroOverLayer::kNewBestMarkName);
        if (!c.picture) {
            EXPECT_EQ(mark, nullptr);
            // Looks for both languages' pictures, so a mark drawn in the wrong language does not
            // slip through either.
            for (const char* p : {"anim_record_en.png", "anim_record_cn.png"}) EXPECT_FALSE(drawnPictures().count(p));
            continue;
        }
        ASSERT_NE(mark, nullptr) << "still there after the count-up";
        EXPECT_TRUE(mark->isVisible());
        EXPECT_TRUE(drawnPictures().count(c.picture));
        // Beside the best score, on the screen, clear of the score and the hint line.
        const vm::Rect box = worldBox(mark);
        const vm::Size screen = vm::Director::getInstance()->getVisibleSize();
        // Checks the left and right edges only; above and below, the mark is kept in place by the
        // overlap checks that follow.
        EXPECT_GE(box.origin.x, 0.0f);
        EXPECT_LE(box.origin.x + box.size.width, screen.width);
        for (const char* name : {"curscore", "maxScore"})
            EXPECT_FALSE(overlap(box, worldBox(over->getLayout()->findByName(name)))) << name;
        if (vm::Node* hints = over->getChildByName("hintline")) {
            EXPECT_FALSE(overlap(box, worldBox(hints)));
        }
    }
    // Both are global. The last row leaves them set, so they are put back for the tests after this
    // one.
    gamerecord::setWatchedApart(false);
    MosaroGameManager::bNewRecord = false;
}

// The controls help: its title the lettered picture of its input kind, its
// lines centred and drawn at one size whichever the kind.
TEST_F(PackScreensTest, TheControlsHelpLooksTheSameForEveryInputKind) {
    using vm::input::InputKind;
    for (const bool zh : {false, true}) {
        MosaroGlobalPlatform::setHost(zh ? std::unique_ptr<HostServices>(std::make_unique<ChineseHost>())
                                         : std::make_unique<screentest::QuietHost>());
        // -1 means not measured yet. The first kind sets the scale and the other two must match
        // it. It starts afresh for each language, so English and Chinese lines may differ in size.
        float scale = -1;
        for (InputKind kind : {InputKind::Keyboard, InputKind::Gamepad, InputKind::Touch}) {
            SCOPED_TRACE(testing::Message() << ControlsHelp::titlePicture(kind) << (zh ? " zh" : " en"));
            vm::Layer* menu = vm::Layer::create();
            runInScene(menu);
            ControlsHelp* help = ControlsHelp::create(kind);
            ASSERT_NE(help, nullptr);
            menu->addChild(help, 10000);
            step();
            EXPECT_TRUE(drawnPictures().count(ControlsHelp::titlePicture(kind)));
            auto* body = dynamic_cast<vm::Text*>(help->getChildByName("helpbody"));
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(body->getTextAlign(), vm::TextAlign::Center);
            if (scale < 0) scale = body->getScaleX();
            EXPECT_FLOAT_EQ(body->getScaleX(), scale) << "the same size as the other kinds' lines";
            // Centred on the screen, inside the panel with room each side.
            const vm::Rect box = worldBox(body);
            const float centre = vm::Director::getInstance()->getVisibleSize().width * 0.5f;
            EXPECT_NEAR(box.origin.x + box.size.width * 0.5f, centre, 1.0f);
            // The lines may be at most 560 wide, with half a unit for rounding. As they are
            // centred, that leaves 40 on each side of a 640 wide panel.
            EXPECT_LE(box.size.width, 640 - 80 + 0.5f);
        }
        // Holds as long as the scale is at least about 0.714, so long lines cannot be made to fit
        // by shrinking them without end.
        EXPECT_GE(scale * 28, 20.0f) << "the lines stay readable";
    }
}

// Escape opens the pause dialog with the ring on its first button at once;
// a round button gets the round ring. After a touch no ring shows.
TEST_F(PackScreensTest, APauseOpenedWithEscapeShowsTheFocusRing) {
    vm::FocusNavigator& focus = vm::Director::getInstance()->getFocusNavigator();
    // Sets up the ring's look on the navigator before any screen is opened, so the dialog's first
    // focus already uses it.
    screens::focuslook::install(focus);
    for (const bool byKeys : {true, false}) {
        SCOPED_TRACE(byKeys ? "Escape" : "a tap on the pause button");
        vm::Node* game = play(openMenu(), "btn_classic");
        ASSERT_NE(game, nullptr);
        if (byKeys) {
            vm::Director::getInstance()->getKeyboardDispatcher().keyPressed(vm::keycode::kBack);
            vm::Director::getInstance()->getKeyboardDispatcher().keyReleased(vm::keycode::kBack);
        } else {
            // Searches the whole tree, since the button is not a direct child of the game. It is a
            // std::function because a lambda cannot call itself by name. The cast passes over
            // nodes that share the name but are not buttons.
            std::function<vm::Node*(vm::Node*)> find = [&](vm::Node* n) -> vm::Node* {
                if (n->getName() == "btnreplay" && dynamic_cast<vm::Button*>(n)) return n;
                for (vm::Node* c : n->getChildren())
                    if (vm::Node* f = find(c)) return f;
                return nullptr;
            };
            vm::Node* button = find(game);
            ASSERT_NE(button, nullptr);
            const vm::Rect box = worldBox(button);
            // Taps the middle of the button, found from its world box, so the touch takes the same
            // way as a player's.
            tap(vm::Vec2(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2));
        }
        step(2);
        MosaroPauseLayer* pause = childOf<MosaroPauseLayer>(game);
        ASSERT_NE(pause, nullptr);
        const vm::Sprite* ring = focus.ring();
        if (!byKeys) {
            // The key round ran first, so the ring may exist already; it then has to be hidden.
            EXPECT_TRUE(!ring || !ring->isVisible());
            continue;
        }
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(ring->isVisible()) << "the ring on the dialog's first button";
        ASSERT_NE(ring->getTexture(), nullptr);
        // Looks for the picture's name inside the texture's name, so a folder in front of it does
        // not matter.
        EXPECT_NE(ring->getTexture()->name().find(screens::focuslook::kRingPicture), std::string::npos) << "Play is wide";
        // Down to a round button.
        vm::Director::getInstance()->getKeyboardDispatcher().keyPressed(vm::keycode::kDown);
        vm::Director::getInstance()->getKeyboardDispatcher().keyReleased(vm::keycode::kDown);
        step();
        EXPECT_NE(ring->getTexture()->name().find(screens::focuslook::kRoundRingPicture), std::string::npos);
        // Width and height are compared after scaling, so the round ring must be drawn as a circle
        // and not stretched to the button.
        EXPECT_NEAR(ring->getContentSize().width * ring->getScaleX(), ring->getContentSize().height * ring->getScaleY(), 0.01f);
    }
    // The navigator belongs to the shared Director, so what this test sets on it would otherwise
    // carry over to later tests.
    focus.setRingPicture("");
}
