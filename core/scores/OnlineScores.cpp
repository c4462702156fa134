// OnlineScores: see OnlineScores.h.
#include "core/scores/OnlineScores.h"

#include <chrono>
#include <thread>

#include "core/GameRecorder.h"
#include "core/NextGame.h"
#include "core/scores/ScoresClient.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace onlinescores {

namespace {

// Wires one scores client and its transport into the game: seeds for new games, finished games,
// the name question and a per-frame update reach the client through handlers set by install().
// They hold a bare pointer to the client, so uninstall() takes the seed, listener and frame hooks
// back before destroying it. The link lives in one static pointer, null while off.
struct Installed {
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<ScoresClient> client;
    int finishedListener = 0;
};

std::unique_ptr<Installed>& installed() {
    static std::unique_ptr<Installed> on;
    return on;
}

// Kept apart from Installed, so it can be set before install() and outlasts a reinstall; the
// client's handler looks it up when it asks.
std::function<void()>& nameAsker() {
    static std::function<void()> ask;
    return ask;
}

const char kFrameKey = 0;  // the scheduler's handle of the per-frame poll

}  // namespace

void install(std::unique_ptr<HttpClient> http) {
    uninstall();
    if (!http) return;
    auto on = std::make_unique<Installed>();
    on->http = std::move(http);
    on->client = std::make_unique<ScoresClient>(*on->http);
    ScoresClient* client = on->client.get();
    client->setNameWanted([] {
        if (nameAsker()) nameAsker()();
    });
    nextgame::setTicketSeeds([client](int mode, bool daily, uint64_t dailySeed, bool wanted) -> std::optional<uint64_t> {
        // A game with a seed of its own (a challenge, --game-seed) spends no ticket.
        if (!wanted) {
            client->beginUnticketedGame();
            return std::nullopt;
        }
        return client->beginGame(mode, daily, dailySeed);
    });
    on->finishedListener = gamerecord::addFinishedListener([client](const gamerecord::GameRecord& record) {
        // A replayed game also finishes but must not be submitted as a new one.
        if (!gamerecord::replaying()) client->gameFinished(record);
    });
    vm::Director::getInstance()->getScheduler().scheduleUpdate(&kFrameKey, 0, false, [client](float) { client->update(); });
    installed() = std::move(on);
    client->update();  // the first tickets are asked for at once
}

void uninstall() {
    // Moved out first, so client() is null while the rest is taken down.
    std::unique_ptr<Installed> on = std::move(installed());
    if (!on) return;
    if (vm::Director::exists()) vm::Director::getInstance()->getScheduler().unscheduleUpdate(&kFrameKey);
    nextgame::setTicketSeeds({});
    gamerecord::removeFinishedListener(on->finishedListener);
    on->client.reset();  // before its transport: their late answers find no client
    on->http.reset();
}

ScoresClient* client() { return installed() ? installed()->client.get() : nullptr; }

void setNameAsker(std::function<void()> ask) { nameAsker() = std::move(ask); }

void settleBeforeExit(double seconds) {
    Installed* on = installed().get();
    if (!on) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Polls the transport alone, not update(), so no new ticket or submission is started while
    // waiting; it ends early once nothing is in flight.
    while (on->client->sending() && std::chrono::steady_clock::now() < until) {
        on->http->poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace onlinescores
