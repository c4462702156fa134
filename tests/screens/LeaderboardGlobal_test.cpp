// The leaderboard screen's global view with the scores client on a fake
// transport: one line without a service, while loading and when offline
// (never a blank), the board's rows once read, answers that come after the
// tab changed or the dialog closed doing nothing; and the name dialog:
// typed with the keys (Space types a space although a focus group is up),
// kept only when the service's check passes, asked for once when a
// ticketed game would be sent without a name.
#include <nlohmann/json.hpp>

#include "core/scores/OnlineScores.h"
#include "core/scores/ScoresClient.h"
#include "engine/input/FocusNavigator.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "screens/LeaderboardDialog.h"
#include "screens/PlayerNameDialog.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/FakeHttpClient.h"

using nlohmann::json;

namespace screentest {
namespace {

using FakeHttp = testsupport::FakeHttpClient;

std::string board(std::initializer_list<const char*> names) {
    json entries = json::array();
    int score = 5000, id = 1;
    for (const char* n : names) entries.push_back(json{{"id", std::to_string(id++)}, {"name", n}, {"score", score -= 100}, {"date", "2027-01-03T01:02:03Z"}});
    return json{{"entries", entries}}.dump();
}

class LeaderboardGlobalTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        scene_ = vm::Scene::create();
        vm::Director::getInstance()->runWithScene(scene_);
        step();
    }
    void TearDown() override {
        onlinescores::setNameAsker(nullptr);
        onlinescores::uninstall();
        ScreenFixture::TearDown();
    }
    void goOnline() {
        auto http = std::make_unique<FakeHttp>();
        http_ = http.get();
        onlinescores::install(std::move(http));
    }
    LeaderboardDialog* openGlobal() {
        MosaroGameManager::eCurGameMode = 0;
        LeaderboardDialog* d = LeaderboardDialog::openOverRunningScene();
        if (d) d->showView(LeaderboardDialog::View::Global);
        step();
        return d;
    }
    static std::string textOf(vm::Node* root, const std::string& name) {
        auto* t = root ? dynamic_cast<vm::Text*>(root->getChildByName(name)) : nullptr;
        return t ? t->getString() : "";
    }
    void key(int code) {
        vm::Director::getInstance()->getKeyboardDispatcher().keyPressed(code);
        vm::Director::getInstance()->getKeyboardDispatcher().keyReleased(code);
        step();
    }
    PlayerNameDialog* nameDialog() const {
        return dynamic_cast<PlayerNameDialog*>(scene_->getChildByName(PlayerNameDialog::kName));
    }

    vm::Scene* scene_ = nullptr;
    FakeHttp* http_ = nullptr;
};

TEST_F(LeaderboardGlobalTest, WithoutAServiceTheGlobalViewSaysSoInOneLine) {
    LeaderboardDialog* d = openGlobal();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->globalRows().empty());
    EXPECT_NE(textOf(d, "globalline").find("no scores service"), std::string::npos) << textOf(d, "globalline");
}

TEST_F(LeaderboardGlobalTest, LoadingThenTheBoardOrOfflineEachInOneLine) {
    goOnline();
    LeaderboardDialog* d = openGlobal();
    ASSERT_NE(d, nullptr);
    EXPECT_NE(textOf(d, "globalline").find("Loading"), std::string::npos);
    ASSERT_TRUE(http_->answerFirst("/api/leaderboard/0", 0, ""));
    step(2);
    EXPECT_NE(textOf(d, "globalline").find("Offline"), std::string::npos) << textOf(d, "globalline");
    d->showMode(0);  // asked again
    step();
    ASSERT_TRUE(http_->answerFirst("/api/leaderboard/0", 200, board({"Ann", "Ben"})));
    step(2);
    ASSERT_EQ(d->globalRows().size(), 2u);
    EXPECT_EQ(textOf(d, "globalrow0"), "1.  Ann   4900   2027-01-03");
    EXPECT_NE(d->getChildByName("globalwatch1"), nullptr);
}

TEST_F(LeaderboardGlobalTest, AnAnswerForAnotherTabOrAClosedDialogDoesNothing) {
    goOnline();
    LeaderboardDialog* d = openGlobal();
    ASSERT_NE(d, nullptr);
    d->showMode(3);
    step();
    ASSERT_TRUE(http_->answerFirst("/api/leaderboard/0", 200, board({"Classic"})));  // the classic tab's, late
    step(2);
    EXPECT_TRUE(d->globalRows().empty());
    EXPECT_NE(textOf(d, "globalline").find("Loading"), std::string::npos);
    ASSERT_TRUE(http_->answerFirst("/api/leaderboard/3", 200, board({"Bomber"})));
    step(2);
    ASSERT_EQ(d->globalRows().size(), 1u);
    EXPECT_EQ(d->globalRows()[0].name, "Bomber");

    d->showMode(4);
    step();
    d->close();
    step();
    ASSERT_TRUE(http_->answerFirst("/api/leaderboard/4", 200, board({"Late"})));
    step(3);  // the dialog is gone: nothing runs on it
    EXPECT_EQ(scene_->getChildByName(LeaderboardDialog::kName), nullptr);
}

TEST_F(LeaderboardGlobalTest, TheNameIsTypedWithKeysAndKeptOnlyWhenTheServiceWouldTakeIt) {
    goOnline();
    LeaderboardDialog* d = openGlobal();
    ASSERT_NE(d, nullptr);
    PlayerNameDialog* n = PlayerNameDialog::openOverRunningScene();
    ASSERT_NE(n, nullptr);
    step();
    EXPECT_EQ(vm::Director::getInstance()->getFocusNavigator().activeScope(), n);
    key(vm::keycode::kReturn);  // OK on an empty name: refused, the dialog stays
    ASSERT_EQ(nameDialog(), n);
    EXPECT_NE(n->error().find("empty"), std::string::npos) << n->error();
    for (int code : {int('A'), int('N'), int('N'), int(vm::keycode::kSpace), int('X'), int(vm::keycode::kBackspace),
                     int('L'), int('1')})
        key(code);
    EXPECT_EQ(n->name(), "ANN L1");
    EXPECT_EQ(d->shownView(), LeaderboardDialog::View::Global);  // the screen behind heard none of it
    key(vm::keycode::kReturn);
    EXPECT_EQ(nameDialog(), nullptr);
    EXPECT_EQ(vm::KeyValueStore::instance().getString(ScoresClient::kNameKey), "ANN L1");
    EXPECT_NE(scene_->getChildByName(LeaderboardDialog::kName), nullptr);  // Return did not reach it either
}

TEST_F(LeaderboardGlobalTest, AGameWithoutANameAsksForOneOnceAndIsSentWhenItIsChosen) {
    onlinescores::setNameAsker([] { PlayerNameDialog::openOverRunningScene(); });
    goOnline();
    ScoresClient* client = onlinescores::client();
    ASSERT_NE(client, nullptr);
    auto ticket = [](uint64_t seed) {
        return json{{"ticket", "t" + std::to_string(seed)}, {"mode", 0}, {"seed", std::to_string(seed)},
                    {"expires", "2100-01-01T00:00:00Z"}, {"daily", nullptr}}
            .dump();
    };
    for (uint64_t seed : {41u, 42u}) {
        step();
        while (http_->answerFirst("/api/tickets", 200, ticket(seed))) {
        }
        step(2);
        ASSERT_EQ(client->beginGame(0, false), std::optional<uint64_t>(seed));
        gamerecord::GameRecord r;
        r.mode = 0;
        r.seed = seed;
        r.result = {10, 0, 0, 0};
        client->gameFinished(r);
        step();
        if (seed == 41) {
            ASSERT_NE(nameDialog(), nullptr) << "asked the first time";
            nameDialog()->cancel();
            step();
        } else {
            EXPECT_EQ(nameDialog(), nullptr) << "asked once a run";
        }
    }
    EXPECT_EQ(client->outboxSize(), 2u);  // both wait for the name
    // Chosen later (the leaderboard's "Change"): both are sent.
    PlayerNameDialog* n = PlayerNameDialog::openOverRunningScene();
    ASSERT_NE(n, nullptr);
    n->type("MEI");
    n->confirm();
    step();
    int posts = 0;
    for (const auto& s : http_->sent) posts += s.request.path == "/api/scores";
    EXPECT_EQ(posts, 2);
}

}  // namespace
}  // namespace screentest
