// ScoresClient: the game side of the scores service, without UI or network
// code of its own (it talks through an HttpClient, answers arrive on the
// main thread). It keeps one unexpired ticket per mode and per daily
// challenge fetched ahead, so a game started online takes its seed from a
// ticket at once; a game started without one is simply not submitted. At
// game over the ticketed game's record is submitted under the player's
// name and its verdict asked for. Records that got no answer (offline, 5xx,
// 429/503) wait in an outbox in the store ("scoresoutbox.<n>", bounded,
// kept over restarts) and are sent again later with backoff; a refusal
// with a reason is final. The player's name is kept under "playername".
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records/GameRecord.h"

class HttpClient;
struct HttpResponse;

class ScoresClient {
public:
    static constexpr int kModes[] = {0, 1, 3, 4};
    static constexpr int kOutboxMax = 16;          // records kept unsent at most
    static constexpr const char* kNameKey = "playername";
    static constexpr const char* kOutboxKeyPrefix = "scoresoutbox.";

    // Seconds since 1970 (UTC); a test gives its own clock.
    using Clock = std::function<double()>;
    explicit ScoresClient(HttpClient& http, Clock clock = {});
    ~ScoresClient();
    ScoresClient(const ScoresClient&) = delete;
    ScoresClient& operator=(const ScoresClient&) = delete;

    // Once a frame: the transport's answers, then whatever is due (tickets
    // to fetch, outbox records to send again, verdicts to ask for).
    void update();

    // A game of `mode` begins now. With a ticket in hand for it (a daily
    // one whose seed is `dailySeed` when `daily`), the ticket is spent on
    // this game and its seed returned; otherwise nullopt (a local seed, not
    // submitted). Either way the previous game's ticket is gone.
    std::optional<uint64_t> beginGame(int mode, bool daily, uint64_t dailySeed = 0);
    // A game of its own seed begins (a challenge, a given seed): it spends
    // no ticket, and the previous game's is gone.
    void beginUnticketedGame();
    // A game finished: submitted when it is the ticketed game begun last.
    void gameFinished(const gamerecord::GameRecord& record);
    bool hasTicket(int mode, bool daily) const;

    // The player's name on the boards ("" until chosen).
    std::string playerName() const;
    // Sets it when it passes the service's check; else false with why.
    bool setPlayerName(const std::string& name, std::string& error);
    // Asked when a record waits for a name that was never chosen: once a
    // run (the game shows its name dialog).
    void setNameWanted(std::function<void()> ask);

    // What became of the games sent in this run, newest first.
    struct Sent {
        int mode = 0;
        uint32_t score = 0;
        std::string status;  // "sending", "waiting" (in the outbox), "pending", "accepted", "refused"
        std::string reason;  // why refused
    };
    std::vector<Sent> sent() const;
    size_t outboxSize() const;

    // One global board entry.
    struct BoardEntry {
        std::string id, name, date;
        uint32_t score = 0;
    };
    struct Board {
        bool ok = false;
        std::string error;   // why not, one line
        std::vector<BoardEntry> entries;
    };
    // Reads `mode`'s board (period "all" or "day"); `done` runs once on the
    // main thread, never after the client is gone (a screen that asked and
    // went away guards its own answer).
    void fetchBoard(int mode, const std::string& period, int limit, std::function<void(const Board&)> done);
    // Fetches an accepted game's record: `done(true, record, "")` or
    // `done(false, {}, why)`.
    void fetchRecord(const std::string& id,
                     std::function<void(bool, const gamerecord::GameRecord&, const std::string&)> done);

    // True while a submission is on its way (not yet answered).
    bool sending() const;

    struct State;  // the client's own (ScoresClient.cpp)

private:
    std::shared_ptr<State> s_;  // answers hold it weakly: late ones after the end do nothing
};
