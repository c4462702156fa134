// The leaderboard screen's global board in a real window, at a phone size
// and in landscape, in both languages, with the game started as
// `velmora --scores URL` against a small stand-in for the service on
// 127.0.0.1: the global view shows the board's ten entries, the last-games
// view this device's games, the name dialog takes a typed name, and "watch"
// on a global entry fetches its record and plays it. With
// VELMORA_SCREENSHOT_DIR set the pictures are kept there to be looked at.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/records/Leaderboard.h"
#include "core/scores/OnlineScores.h"
#include "core/scores/ScoresClient.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Image.h"
#include "engine/scene/ChildOf.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "screens/LeaderboardDialog.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/PlayerNameDialog.h"
#include "screens/RecordWatch.h"
#include "tests/engine/backend/GraphicsDrivers.h"
#include "tests/render/PictureRun.h"

using nlohmann::json;

namespace {

// Plays one scripted visit to the leaderboard for each window shape, with a local HTTP server
// answering for the scores service. The fixture first fills a temporary data directory with
// finished games and closes the store, then the script starts the game on that directory and on
// the server's port. The steps tap named nodes, save pictures and copy what they see into the
// test's local variables. Those copies are checked after the run, when the dialogs can no longer
// be asked.
struct Shape {
    int width, height;
    const char* lang;
    const char* name;
};

// The service's routes the client uses, with a fixed board of ten.
class StandInService {
public:
    StandInService() {
        // A body that is not valid JSON parses to a discarded value instead of throwing, and then
        // counts as mode 0. The mode asked for is sent back in the ticket.
        server_.Post("/api/tickets", [](const httplib::Request& req, httplib::Response& res) {
            const json asked = json::parse(req.body, nullptr, false);
            const int mode = asked.is_object() ? asked.value("mode", 0) : 0;
            res.set_content(json{{"ticket", "stand-in"}, {"mode", mode}, {"seed", "12345"},
                                 {"expires", "2100-01-01T00:00:00Z"}, {"daily", nullptr}}
                                .dump(),
                            "application/json");
        });
        // Whatever mode the path names, the same board is returned. The names mix plain, accented,
        // Chinese and longer text, so the rows are drawn with each kind.
        server_.Get(R"(/api/leaderboard/(\d+))", [](const httplib::Request&, httplib::Response& res) {
            const char* names[] = {"Mei", "Ann", "小明", "Bartholomew K.", "Zoë", "Kai", "Lee", "Ola", "Pat", "Quinn"};
            json entries = json::array();
            // Scores fall by 7300 a row, from 98000 for id 900 down to 32300 for id 909. The days
            // run 03, 02, 01 and begin again.
            for (int i = 0; i < 10; ++i)
                entries.push_back(json{{"id", std::to_string(900 + i)}, {"name", names[i]}, {"score", 98000 - 7300 * i},
                                       {"date", "2027-01-0" + std::to_string(3 - i % 3) + "T10:00:00Z"}});
            res.set_content(json{{"mode", 0}, {"period", "all"}, {"entries", entries}}.dump(), "application/json");
        });
        // Any id gets the same record, whose score of 98000 matches the board's first entry, the
        // one the test watches.
        server_.Get(R"(/api/games/(\d+)/record)", [](const httplib::Request&, httplib::Response& res) {
            gamerecord::GameRecord r;
            r.mode = 0;
            r.seed = 7;
            r.result = {98000, 0, 0, 0};
            res.set_content(gamerecord::writeRecord(r), "text/plain");
        });
        // The port is bound before the thread starts, so port() is already settled when the
        // constructor returns. The thread then only serves, since listen_after_bind blocks until
        // the server is stopped.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // stop() makes the listening call return, and only then can the join finish. Destroying a
    // thread that is still joinable would end the program.
    ~StandInService() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }

private:
    httplib::Server server_;
    std::thread thread_;
    // The starting value is not a usable port, and the test asserts a positive one before it
    // builds the address.
    int port_ = -1;
};

using picturerun::named;
using picturerun::screenNode;
using picturerun::tap;

// Gives null when no scene runs, when no child has the name, or when the child is of another type,
// so a step's condition can call it at any moment.
template <class T>
T* onScene(const char* name) {
    vm::Scene* scene = vm::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<T*>(scene->getChildByName(name)) : nullptr;
}

LeaderboardDialog* dialog() { return onScene<LeaderboardDialog>(LeaderboardDialog::kName); }
PlayerNameDialog* nameDialog() { return onScene<PlayerNameDialog>(PlayerNameDialog::kName); }
// The menu is looked for as the screen itself, while the two dialogs above are found by name as
// children of the scene.
MosaroMainMenuLayer* menu() { return dynamic_cast<MosaroMainMenuLayer*>(screenNode()); }

class GlobalBoardPictures : public ::testing::TestWithParam<Shape> {
protected:
    // Everything is written through the same store the game uses, so it has to be flushed and
    // closed before the run opens the same directory.
    void SetUp() override {
        backendtest::preferHeadlessVideo();
        dir_ = picturerun::makeTempDir("velmora-global");
        ASSERT_FALSE(dir_.empty());
        shotDir_ = picturerun::screenshotDir(dir_);
        auto& store = vm::KeyValueStore::instance();
        store.open(dir_ + "/data");
        store.setInt("guide", 1);
        store.setInt("modecardsseen", 0x7fff);
        const long long day = 1798934400;  // 2027-01-03
        // Twelve games, one more than an hour's step apart in none of them: each is 3600 seconds
        // older than the one before. i % 4 gives three games to each of the first four kModes
        // entries, and the scores rise from 1000 to 5070.
        for (int i = 0; i < 12; ++i) {
            gamerecord::GameRecord r;
            r.mode = ScoresClient::kModes[i % 4];
            r.seed = 100 + static_cast<uint64_t>(i);
            r.result = {static_cast<uint32_t>(1000 + 370 * i), static_cast<uint32_t>(i), static_cast<uint32_t>(20 + i), 0};
            leaderboard::add(r, day - 3600LL * i);
        }
        ASSERT_TRUE(store.flush());
        store.close();
    }
    void TearDown() override {
        // After a failure the directory stays, so its data can be looked at.
        if (!HasFailure()) std::filesystem::remove_all(dir_);
    }
    // The shape's name is part of the file name, so the four shapes do not overwrite one another's
    // pictures.
    std::string shot(const std::string& name) const {
        return shotDir_ + "/leaderboard-" + name + "-" + GetParam().name + ".png";
    }
    std::string dir_, shotDir_;
};

TEST_P(GlobalBoardPictures, TheGlobalBoardBesideTheLocalOneWithNameAndWatch) {
    // The service is a local of the test, so it outlives the run and is stopped when the test
    // returns, also on a skip.
    StandInService service;
    ASSERT_GT(service.port(), 0);
    const std::string globalShot = shot("global"), lastShot = shot("last"), nameShot = shot("name"),
                      watchShot = shot("global-watching");
    size_t globalRows = 0, lastRows = 0;
    std::string firstRow, keptName;
    bool watched = false;
    // Each step holds a name, a condition to be met, an action and a settling count. Opening
    // something and looking at it are separate steps, so the look waits until the condition sees
    // the new dialog or view.
    const bool ran = picturerun::run(
        {{"the menu", [] { return menu() != nullptr; }, [] { tap(named(menu(), "btnset")); }, 30},
         {"the settings panel out", [] { return menu() && menu()->isPanelShown(); },
          [] { tap(named(menu(), "btnleaderboard")); }, 40},
         {"the leaderboard", [] { return dialog() != nullptr; }, [] { tap(named(dialog(), "viewglobal")); }, 20},
         {"the global board read", [] { return dialog() && dialog()->globalRows().size() == 10; },
          [&] {
              globalRows = dialog()->globalRows().size();
              // If the row is missing, firstRow stays empty and the checks for the name and score
              // fail, rather than the step crashing.
              if (auto* t = dynamic_cast<vm::Text*>(named(dialog(), "globalrow0"))) firstRow = t->getString();
              picturerun::save(globalShot);
          },
          20},
         {"the last games' view", [] { return true; }, [] { tap(named(dialog(), "viewlast")); }, 2},
         {"the last games", [] { return dialog() && dialog()->shownView() == LeaderboardDialog::View::Last; },
          [&] {
              lastRows = dialog()->rows().size();
              picturerun::save(lastShot);
          },
          20},
         {"the global view", [] { return true; }, [] { tap(named(dialog(), "viewglobal")); }, 2},
         {"the global view again", [] { return dialog() && !dialog()->globalRows().empty(); },
          [] { tap(named(dialog(), "btnname")); }, 20},
         {"the name dialog", [] { return nameDialog() != nullptr; },
          [] {
              // Four taps on the drawn keys give "ADA " and type() adds the 7, so the name comes
              // from both ways of entry.
              tap(named(nameDialog(), "keyA"));
              tap(named(nameDialog(), "keyD"));
              tap(named(nameDialog(), "keyA"));
              tap(named(nameDialog(), "keyspace"));
              nameDialog()->type("7");
          },
          20},
         {"typed", [] { return true; }, [&] { picturerun::save(nameShot); }, 10},
         {"kept with OK", [] { return true; }, [] { tap(named(nameDialog(), "btnnameok")); }, 2},
         {"kept", [] { return nameDialog() == nullptr; },
          [&] {
              // Read once the dialog has gone, so it is the name the client kept and not the text
              // still being typed. Without a client it is empty and the check fails.
              keptName = onlinescores::client() ? onlinescores::client()->playerName() : "";
              tap(named(dialog(), "globalwatch0"));
          },
          10},
         {"the fetched game plays", [] { return screenNode() && vm::childOf<RecordWatchOverlay>(screenNode()); },
          [&] {
              watched = true;
              picturerun::save(watchShot);
          },
          30},
         {"done", [] { return true; }, nullptr, 2}},
        {GetParam().width, GetParam().height, GetParam().lang, dir_ + "/data", 4000},
        {"--scores", "http://127.0.0.1:" + std::to_string(service.port())});
    // This comes before the checks because without a run the variables still hold their starting
    // values.
    if (!ran) GTEST_SKIP() << "no window or drawing context on this machine";
    EXPECT_EQ(globalRows, 10u);
    EXPECT_NE(firstRow.find("Mei"), std::string::npos) << firstRow;
    EXPECT_NE(firstRow.find("98000"), std::string::npos) << firstRow;
    // Twelve games were stored, so the view is expected to show ten of them. No kModes entry was
    // given more than three, so the rows span several.
    EXPECT_EQ(lastRows, 10u);
    EXPECT_EQ(keptName, "ADA 7");
    EXPECT_TRUE(watched);
    // The width shows that each file was written, can be decoded and has the window's size.
    for (const std::string& p : {globalShot, lastShot, nameShot, watchShot})
        EXPECT_EQ(picturerun::loadPicture(p).width, GetParam().width) << p;
}

// The last argument names each case after its shape. Test names may hold only letters, digits and
// underscores, which is why the shapes are named this way.
INSTANTIATE_TEST_SUITE_P(Shapes, GlobalBoardPictures,
                         ::testing::Values(Shape{720, 1280, "en", "phone_en"}, Shape{1280, 720, "en", "landscape_en"},
                                           Shape{720, 1280, "zh", "phone_zh"}, Shape{1280, 720, "zh", "landscape_zh"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
