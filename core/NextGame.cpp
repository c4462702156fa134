#include "core/NextGame.h"

#include <cstdio>
#include <ctime>

#include "core/GameRecorder.h"
#include "core/GameSeed.h"
#include "core/MosaroGameManager.h"

namespace nextgame {

namespace {

struct Armed {
    bool daily = false;
    std::optional<challengecode::Challenge> challenge;
};

Armed& armed() {
    static Armed a;
    return a;
}

TicketSeeds& ticketSeeds() {
    static TicketSeeds source;
    return source;
}

// A ticket's seed for this game, when the scores client has one.
std::optional<uint64_t> ticketSeed(int mode, bool daily, uint64_t dailySeed, bool wanted) {
    if (!ticketSeeds()) return std::nullopt;
    return ticketSeeds()(mode, daily, dailySeed, wanted);
}

Current& now() {
    static Current c;
    return c;
}

}  // namespace

static uint64_t pickSeed(int mode);

gamerecord::Date today() {
    const std::time_t t = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&t, &utc);
    return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday};
}

void armDaily() {
    armed().daily = true;
    armed().challenge.reset();
}

bool armChallenge(const std::string& code, std::string& error) {
    challengecode::Challenge c;
    if (!challengecode::decode(code, c, error)) return false;
    armed().challenge = c;
    armed().daily = false;
    // The menu offers the challenge's mode.
    MosaroGameManager::eCurGameMode = c.mode;
    MosaroGameManager::bBombLayer = c.mode == 3;
    return true;
}

bool dailyArmed() { return armed().daily; }

uint64_t beginGame(int mode) {
    const uint64_t seed = pickSeed(mode);
    now().mode = mode;
    now().seed = seed;
    return seed;
}

void resumed(int mode, uint64_t seed) { now() = {mode, seed, std::nullopt, std::nullopt}; }

static uint64_t pickSeed(int mode) {
    now() = {};
    // A game watched again deals its record's seed; what is armed waits.
    if (gamerecord::replaying()) return gameseed::take();
    Armed& a = armed();
    if (a.challenge && a.challenge->mode == mode) {
        const challengecode::Challenge c = *a.challenge;
        a.challenge.reset();
        now().scoreToBeat = c.score;
        (void)ticketSeed(mode, false, 0, false);
        (void)gameseed::take();  // a seed set for this game gives way to the challenge
        return c.seed;
    }
    if (a.daily) {
        a.daily = false;
        const gamerecord::Date d = today();
        now().daily = d;
        gamerecord::markNextDaily(d);
        (void)gameseed::take();
        const uint64_t seed = gamerecord::dailySeed(d, mode);
        return ticketSeed(mode, true, seed, true).value_or(seed);
    }
    // A seed given for this game (--game-seed, a watch) is its own.
    const bool given = gameseed::pendingNext().has_value();
    const uint64_t local = gameseed::take();
    if (std::optional<uint64_t> ticketed = ticketSeed(mode, false, 0, !given)) return *ticketed;
    return local;
}

Current current() { return now(); }

void setTicketSeeds(TicketSeeds source) { ticketSeeds() = std::move(source); }

void applyLaunchOptions(bool daily, const std::string& code) {
    if (daily) armDaily();
    if (code.empty()) return;
    std::string why;
    // A bad code leaves the ordinary menu, with one line saying why.
    if (!armChallenge(code, why)) std::fprintf(stderr, "velmora: --challenge: %s; the ordinary game starts\n", why.c_str());
}

std::string challengeFor(int mode, uint64_t seed, uint32_t score) {
    return challengecode::encode({mode, seed, score});
}

}  // namespace nextgame
