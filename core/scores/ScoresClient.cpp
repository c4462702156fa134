// ScoresClient: see ScoresClient.h.
#include "core/scores/ScoresClient.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>

#include "core/scores/ScoresAnswers.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/store/KeyValueStore.h"
#include "server/parse/PlayerName.h"

using nlohmann::json;

namespace {

// Keeps a stock of tickets, one per mode and daily flag, and carries finished games from a stored
// outbox to the service. update() drives it: it polls the transport, refills ticket slots, sends
// due games and asks for due verdicts. beginGame() moves a ticket into `bound`, gameFinished()
// turns it into an outbox item, and submit()'s answer retires the item or sets a later retry.
// Answers find their item by key through a weak pointer to the shared State, since items move and
// the client may be gone. Times are seconds on one clock.
constexpr double kTicketMargin = 15 * 60;      // a ticket this close to expiry is not started on
constexpr double kFirstRetry = 5, kLastRetry = 600;
// Seconds between verdict polls: 1, 2, 3 and so on up to 15, so 120 polls span about 28 minutes.
constexpr double kVerdictFirst = 1, kVerdictLast = 15;
constexpr int kVerdictPolls = 120;              // then the verdict is left to the board
constexpr size_t kSentKept = 20;

double wallClock() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The slot row for a mode, or -1 for a mode without tickets, which callers must check before
// indexing.
int modeIndex(int mode) {
    for (int i = 0; i < 4; ++i)
        if (ScoresClient::kModes[i] == mode) return i;
    return -1;
}

// Doubles from 5 s and stops at 600: tries 1, 2, 3 give 5, 10, 20, try 7 gives 320 and try 8 would
// give 640, so 600.
double backoff(int tries) { return std::min(kLastRetry, kFirstRetry * std::pow(2.0, std::max(0, tries - 1))); }

std::string errorOf(const HttpResponse& r) {
    if (r.status == 0) return r.error.empty() ? "no answer" : r.error;
    try {
        const json j = json::parse(r.body);
        if (j.is_object() && j.contains("error") && j["error"].is_string()) return j["error"].get<std::string>();
    } catch (const json::exception&) {
    }
    return "status " + std::to_string(r.status);
}

// Splits answers worth another try from final ones: status 0 is no HTTP answer at all, 429 asks to
// slow down, 5xx is trouble on the service's side. Anything else, such as 400, settles the
// request.
bool noAnswer(const HttpResponse& r) { return r.status == 0 || r.status >= 500 || r.status == 429; }

}  // namespace

// Held by a shared_ptr whose weak copies go into each request's handler, so a late answer after
// the client's end finds nothing and returns. `http` is a reference, so the transport must outlive
// the client.
struct ScoresClient::State {
    HttpClient& http;
    Clock clock;

    struct Slot {
        std::optional<scoresanswers::Ticket> ticket;
        bool fetching = false;
        int failures = 0;
        // No fetch starts before this time, after a success as well as after a failure.
        double retryAt = 0;
    };
    Slot slots[4][2];  // by mode, then daily

    // The game begun last, when it took a ticket.
    std::optional<scoresanswers::Ticket> bound;

    struct Item {
        uint64_t key = 0;   // this run's handle of the item
        std::string ticket;
        std::string record;
        int mode = 0;
        uint32_t score = 0;
        int tries = 0;      // sends that got no answer
        double nextAt = 0;
        bool inFlight = false;
    };
    std::vector<Item> outbox;  // oldest first

    struct Verdict {
        uint64_t key = 0;
        std::string id;
        int polls = 0;
        double nextAt = 0;
        bool inFlight = false;
    };
    std::vector<Verdict> verdicts;

    struct SentRow {
        uint64_t key = 0;
        Sent sent;
    };
    std::vector<SentRow> sent;  // newest first
    uint64_t lastKey = 0;

    std::function<void()> nameWanted;
    bool askedForName = false;

    State(HttpClient& h, Clock c) : http(h), clock(std::move(c)) {}
    double now() const { return clock(); }

    Sent* sentRow(uint64_t key) {
        for (SentRow& r : sent)
            if (r.key == key) return &r.sent;
        return nullptr;
    }
    // Updates the row with this key in place, or adds one at the front and drops the oldest past
    // 20. The empty default `reason` clears the one left from an earlier status.
    void noteSent(uint64_t key, int mode, uint32_t score, const std::string& status, const std::string& reason = {}) {
        if (Sent* row = sentRow(key)) {
            row->status = status;
            row->reason = reason;
            return;
        }
        sent.insert(sent.begin(), SentRow{key, Sent{mode, score, status, reason}});
        if (sent.size() > kSentKept) sent.pop_back();
    }
};

namespace {

using State = ScoresClient::State;

std::string outboxKey(int i) { return std::string(ScoresClient::kOutboxKeyPrefix) + std::to_string(i); }

// Writes the outbox over all kOutboxMax keys, index 0 the oldest; keys past its end get empty
// text, so a removed item cannot come back on the next load. Unchanged keys are not rewritten.
// Call it after a change to the outbox that must survive a restart.
void saveOutbox(State& s) {
    auto& store = vm::KeyValueStore::instance();
    for (int i = 0; i < ScoresClient::kOutboxMax; ++i) {
        std::string text;
        if (i < static_cast<int>(s.outbox.size())) {
            const State::Item& item = s.outbox[static_cast<size_t>(i)];
            text = json{{"ticket", item.ticket}, {"record", item.record}, {"tries", item.tries}}.dump();
        }
        if (store.getString(outboxKey(i)) != text) store.setString(outboxKey(i), text);
    }
    store.flush();
}

void loadOutbox(State& s) {
    auto& store = vm::KeyValueStore::instance();
    int damaged = 0;
    for (int i = 0; i < ScoresClient::kOutboxMax; ++i) {
        const std::string text = store.getString(outboxKey(i));
        if (text.empty()) continue;
        State::Item item;
        bool ok = false;
        try {
            const json j = json::parse(text);
            gamerecord::GameRecord record;
            std::string why;
            // value() with a null default lets a missing field fail the type test instead of
            // throwing. The record is parsed in full because mode and score are not stored beside
            // it.
            if (j.is_object() && j.value("ticket", json()).is_string() && j.value("record", json()).is_string() &&
                !j["ticket"].get<std::string>().empty() &&
                gamerecord::readRecord(j["record"].get<std::string>(), record, why)) {
                item.ticket = j["ticket"].get<std::string>();
                item.record = j["record"].get<std::string>();
                item.mode = record.mode;
                item.score = record.result.score;
                // Kept across runs, since submit() reads a 409 differently once an earlier send
                // went unanswered.
                item.tries = j.value("tries", json(0)).is_number_integer() ? std::max(0, j["tries"].get<int>()) : 0;
                ok = true;
            }
        } catch (const json::exception&) {
        }
        if (!ok) {
            ++damaged;
            continue;
        }
        item.key = ++s.lastKey;
        s.outbox.push_back(std::move(item));
        s.noteSent(s.outbox.back().key, s.outbox.back().mode, s.outbox.back().score, "waiting");
    }
    if (damaged > 0) {
        vm::logWarning("scores: " + std::to_string(damaged) +
                       (damaged == 1 ? " unsent game in the outbox was damaged and was dropped"
                                     : " unsent games in the outbox were damaged and were dropped"));
    }
    // The kept items are packed at the front again (and the damaged keys cleared).
    saveOutbox(s);
}

}  // namespace

ScoresClient::ScoresClient(HttpClient& http, Clock clock)
    : s_(std::make_shared<State>(http, clock ? std::move(clock) : Clock(wallClock))) {
    loadOutbox(*s_);
}

ScoresClient::~ScoresClient() = default;

namespace {

void fetchTicket(const std::shared_ptr<State>& sp, int mi, int daily) {
    State& s = *sp;
    State::Slot& slot = s.slots[mi][daily];
    slot.fetching = true;
    const int mode = ScoresClient::kModes[mi];
    HttpRequest req{"POST", "/api/tickets", json{{"mode", mode}, {"daily", daily == 1}}.dump()};
    std::weak_ptr<State> weak = sp;
    s.http.send(req, [weak, mi, daily, mode](const HttpResponse& r) {
        const std::shared_ptr<State> live = weak.lock();
        if (!live) return;
        State::Slot& slot = live->slots[mi][daily];
        slot.fetching = false;
        scoresanswers::Ticket t;
        std::string why;
        // The answer must fit the slot it was asked for; a ticket of another mode, or a daily one
        // where none was asked, counts as a failure.
        if (r.status == 200 && scoresanswers::readTicket(r.body, t, why) && t.mode == mode && t.daily.has_value() == (daily == 1)) {
            slot.ticket = std::move(t);
            slot.failures = 0;
            // A daily ticket of another day than ours is not fetched again at once.
            slot.retryAt = live->now() + 60;
            return;
        }
        ++slot.failures;
        double wait = backoff(slot.failures);
        if (r.retryAfterSeconds > 0) wait = std::max(wait, static_cast<double>(r.retryAfterSeconds));
        slot.retryAt = live->now() + wait;
        if (slot.failures == 1)
            vm::logInfo("scores: no ticket for mode " + std::to_string(mode) + (daily ? " (daily)" : "") + ": " +
                        (r.status == 200 ? why : errorOf(r)) + "; games start with a local seed until one comes");
    });
}

void refillTickets(const std::shared_ptr<State>& sp) {
    State& s = *sp;
    const double now = s.now();
    for (int mi = 0; mi < 4; ++mi) {
        for (int daily = 0; daily < 2; ++daily) {
            State::Slot& slot = s.slots[mi][daily];
            // With a margin of 900 s, a ticket expiring at 10000 is dropped from 9100 on, and the
            // same pass may ask for its successor.
            if (slot.ticket && slot.ticket->expires <= now + kTicketMargin) slot.ticket.reset();
            if (slot.ticket || slot.fetching || now < slot.retryAt) continue;
            fetchTicket(sp, mi, daily);
        }
    }
}

void pollVerdict(const std::shared_ptr<State>& sp, State::Verdict& v) {
    State& s = *sp;
    v.inFlight = true;
    std::weak_ptr<State> weak = sp;
    // The key, not `v`, goes into the handler: `verdicts` may grow or shrink before the answer
    // comes, and a reference would dangle.
    const uint64_t key = v.key;
    s.http.send(HttpRequest{"GET", "/api/scores/" + v.id, {}}, [weak, key](const HttpResponse& r) {
        const std::shared_ptr<State> live = weak.lock();
        if (!live) return;
        auto it = std::find_if(live->verdicts.begin(), live->verdicts.end(),
                               [key](const State::Verdict& v) { return v.key == key; });
        if (it == live->verdicts.end()) return;
        it->inFlight = false;
        ++it->polls;
        scoresanswers::Verdict verdict;
        std::string why;
        const bool read = r.status == 200 && scoresanswers::readVerdict(r.body, verdict, why);
        if (read && verdict.status != "pending") {
            if (ScoresClient::Sent* row = live->sentRow(key)) {
                row->status = verdict.status;
                row->reason = verdict.reason;
            }
            vm::logInfo("scores: game " + it->id + " " + verdict.status +
                        (verdict.reason.empty() ? "" : " (" + verdict.reason + ")"));
            live->verdicts.erase(it);
            return;
        }
        // A final error or an unreadable 200 ends the polling at once; a 503 or a "pending" goes
        // on until poll 120. The player's row then keeps its last status.
        if ((!read && !noAnswer(r)) || it->polls >= kVerdictPolls) {
            live->verdicts.erase(it);  // the board tells the rest
            return;
        }
        it->nextAt = live->now() + std::min(kVerdictLast, kVerdictFirst * it->polls);
    });
}

void submit(const std::shared_ptr<State>& sp, State::Item& item, const std::string& name) {
    State& s = *sp;
    item.inFlight = true;
    s.noteSent(item.key, item.mode, item.score, "sending");
    const json body{{"ticket", item.ticket}, {"name", name}, {"record", item.record}};
    std::weak_ptr<State> weak = sp;
    const uint64_t key = item.key;
    s.http.send(HttpRequest{"POST", "/api/scores", body.dump()}, [weak, key](const HttpResponse& r) {
        const std::shared_ptr<State> live = weak.lock();
        if (!live) return;
        State& s = *live;
        auto it = std::find_if(s.outbox.begin(), s.outbox.end(), [key](const State::Item& i) { return i.key == key; });
        // An item dropped from a full outbox while in flight is no longer here, so its answer is
        // ignored.
        if (it == s.outbox.end()) return;
        it->inFlight = false;
        if (noAnswer(r)) {
            ++it->tries;
            double wait = backoff(it->tries);
            if (r.retryAfterSeconds > 0) wait = std::max(wait, static_cast<double>(r.retryAfterSeconds));
            it->nextAt = s.now() + wait;
            s.noteSent(key, it->mode, it->score, "waiting");
            if (it->tries == 1)
                vm::logInfo("scores: the game was not sent (" + errorOf(r) + "); it waits in the outbox");
            saveOutbox(s);
            return;
        }
        // Any other answer is final, so the item leaves the outbox and the store before the body
        // is read; even an unreadable 202 is not sent again. The copy is needed because erase()
        // ends `it`.
        const State::Item done = *it;
        s.outbox.erase(it);
        saveOutbox(s);
        std::string id, status, why;
        if (r.status == 202 && scoresanswers::readSubmitted(r.body, id, status, why)) {
            s.noteSent(key, done.mode, done.score, "pending");
            s.verdicts.push_back(State::Verdict{key, id, 0, s.now() + kVerdictFirst, false});
            return;
        }
        if (r.status == 409 && done.tries > 0) {
            // An earlier send reached the service but its answer did not reach us.
            s.noteSent(key, done.mode, done.score, "sent", "sent earlier");
            return;
        }
        const std::string reason = r.status == 202 ? why : errorOf(r);
        s.noteSent(key, done.mode, done.score, "refused", reason);
        vm::logInfo("scores: the game was refused: " + reason);
    });
}

// Starts each send and verdict poll whose time has come. Without a player name, items wait in the
// outbox with no try counted, and the name is asked for at most once per client, so a dismissed
// dialog does not return every frame.
void sendDue(const std::shared_ptr<State>& sp) {
    State& s = *sp;
    const double now = s.now();
    const std::string name = vm::KeyValueStore::instance().getString(ScoresClient::kNameKey);
    bool waitingForName = false;
    for (State::Item& item : s.outbox) {
        if (item.inFlight || now < item.nextAt) continue;
        if (name.empty()) {
            waitingForName = true;
            continue;
        }
        submit(sp, item, name);
    }
    if (waitingForName && !s.askedForName && s.nameWanted) {
        s.askedForName = true;
        s.nameWanted();
    }
    for (State::Verdict& v : s.verdicts)
        if (!v.inFlight && now >= v.nextAt) pollVerdict(sp, v);
}

}  // namespace

void ScoresClient::update() {
    // Holds the state for the whole call, even if a handler run by poll() lets go of the client.
    // Polling first lets a fresh answer fill a slot or settle an item before this round's requests
    // are chosen.
    const std::shared_ptr<State> keep = s_;
    s_->http.poll();
    refillTickets(keep);
    sendDue(keep);
}

std::optional<uint64_t> ScoresClient::beginGame(int mode, bool daily, uint64_t dailySeed) {
    // Cleared before any return, so a game without a ticket can never be submitted under the last
    // game's.
    s_->bound.reset();
    const int mi = modeIndex(mode);
    if (mi < 0) return std::nullopt;
    State::Slot& slot = s_->slots[mi][daily ? 1 : 0];
    if (!slot.ticket || slot.ticket->expires <= s_->now() + kTicketMargin) return std::nullopt;
    // A daily ticket of another day (the service's date is not ours) is no use.
    if (daily && slot.ticket->seed != dailySeed) {
        // retryAt is left alone here, so the replacement waits out the 60 s counted from this
        // ticket's arrival instead of being fetched at the next update.
        slot.ticket.reset();
        return std::nullopt;
    }
    // The slot is emptied as the ticket is bound, so no two games share one.
    s_->bound = std::exchange(slot.ticket, std::nullopt);
    slot.retryAt = 0;  // the next one is fetched at the next update
    return s_->bound->seed;
}

void ScoresClient::beginUnticketedGame() { s_->bound.reset(); }

// Does not compare daily seeds, so beginGame() can still return nothing for a daily game after
// this says true.
bool ScoresClient::hasTicket(int mode, bool daily) const {
    const int mi = modeIndex(mode);
    if (mi < 0) return false;
    const State::Slot& slot = s_->slots[mi][daily ? 1 : 0];
    return slot.ticket && slot.ticket->expires > s_->now() + kTicketMargin;
}

void ScoresClient::gameFinished(const gamerecord::GameRecord& record) {
    // Taken out whatever follows: one ticket serves one finished game. The checks after it turn
    // away a record from another game than the one the ticket was bound to, by mode, seed and
    // daily flag.
    std::optional<scoresanswers::Ticket> ticket = std::exchange(s_->bound, std::nullopt);
    if (!ticket || ticket->mode != record.mode || ticket->seed != record.seed) return;
    if (ticket->daily.has_value() != record.daily.has_value()) return;
    State& s = *s_;
    State::Item item;
    item.key = ++s.lastKey;
    item.ticket = ticket->token;
    item.record = gamerecord::writeRecord(record);
    item.mode = record.mode;
    item.score = record.result.score;
    if (item.record.size() > gamerecord::kMaxRecordBytes) return;  // the service would refuse it
    if (static_cast<int>(s.outbox.size()) >= kOutboxMax) {
        const State::Item& oldest = s.outbox.front();
        vm::logWarning("scores: the outbox is full; its oldest unsent game (" + std::to_string(oldest.score) +
                       ") was dropped");
        if (Sent* row = s.sentRow(oldest.key)) *row = Sent{oldest.mode, oldest.score, "refused", "dropped from a full outbox"};
        s.outbox.erase(s.outbox.begin());
    }
    s.outbox.push_back(item);
    s.noteSent(item.key, item.mode, item.score, "waiting");
    // Kept before it is sent: a crash or a closed window never loses it.
    saveOutbox(s);
    sendDue(s_);
}

std::string ScoresClient::playerName() const { return vm::KeyValueStore::instance().getString(kNameKey); }

// Stores a name only when checkPlayerName() returns no complaint, then sends at once the games
// that were waiting for it; those in a retry pause keep waiting.
bool ScoresClient::setPlayerName(const std::string& name, std::string& error) {
    error = velmora::scores::checkPlayerName(name);
    if (!error.empty()) return false;
    auto& store = vm::KeyValueStore::instance();
    store.setString(kNameKey, name);
    store.flush();
    sendDue(s_);
    return true;
}

void ScoresClient::setNameWanted(std::function<void()> ask) { s_->nameWanted = std::move(ask); }

std::vector<ScoresClient::Sent> ScoresClient::sent() const {
    std::vector<Sent> out;
    for (const auto& r : s_->sent) out.push_back(r.sent);
    return out;
}

size_t ScoresClient::outboxSize() const { return s_->outbox.size(); }

// Counts submissions only; ticket fetches and verdict polls do not hold up an exit.
bool ScoresClient::sending() const {
    return std::any_of(s_->outbox.begin(), s_->outbox.end(), [](const State::Item& i) { return i.inFlight; });
}

// Any period but "day" means all time, and limit is held to 1-100 (0 asks for 1, 500 for 100).
// `done` is not called once the client is gone. After a failed read the board may hold some rows,
// so check `ok` first.
void ScoresClient::fetchBoard(int mode, const std::string& period, int limit, std::function<void(const Board&)> done) {
    std::weak_ptr<State> weak = s_;
    const std::string path = "/api/leaderboard/" + std::to_string(mode) + "?period=" + (period == "day" ? "day" : "all") +
                             "&limit=" + std::to_string(std::clamp(limit, 1, 100));
    s_->http.send(HttpRequest{"GET", path, {}}, [weak, done = std::move(done)](const HttpResponse& r) {
        if (!weak.lock()) return;
        Board board;
        if (r.status == 200) {
            board.ok = scoresanswers::readBoard(r.body, board.entries, board.error);
        } else {
            board.error = r.status == 0 ? "offline: " + errorOf(r) : errorOf(r);
        }
        done(board);
    });
}

void ScoresClient::fetchRecord(const std::string& id,
                               std::function<void(bool, const gamerecord::GameRecord&, const std::string&)> done) {
    std::weak_ptr<State> weak = s_;
    s_->http.send(HttpRequest{"GET", "/api/games/" + id + "/record", {}}, [weak, done = std::move(done)](const HttpResponse& r) {
        if (!weak.lock()) return;
        gamerecord::GameRecord record;
        std::string why;
        if (r.status != 200) {
            done(false, record, r.status == 0 ? "offline: " + errorOf(r) : errorOf(r));
            return;
        }
        if (!gamerecord::readRecord(r.body, record, why)) {
            done(false, gamerecord::GameRecord{}, why);
            return;
        }
        done(true, record, "");
    });
}
