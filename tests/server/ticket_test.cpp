// Tickets and the secret that signs them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "ScoresHarness.h"
#include "server/service/Secret.h"
#include "server/service/Ticket.h"

using namespace velmora::scores;
using velmora::scores::testing::TempDir;

namespace {
// Issues tickets at a fixed time and verifies them at chosen later times, so expiry and the daily
// date never depend on the real clock. Each signer gets a literal key and a 3600-second lifetime.
// The secret tests use real files in a temporary directory, because permission bits are part of
// what they check.
const int64_t kNow = 1799000000;  // 2027-01-03 18:13 UTC
}

TEST(Ticket, VerifiesWhatItIssued) {
    const TicketSigner signer(std::string(32, 'k'), 3600);
    const Ticket t = signer.issue(4, false, kNow);
    const TicketCheck c = signer.verify(t.token, kNow + 10);
    ASSERT_TRUE(c.ticket) << c.error;
    EXPECT_EQ(c.ticket->seed, t.seed);
    EXPECT_EQ(c.ticket->mode, 4);
    EXPECT_EQ(c.ticket->id, t.id);
    // Identical arguments must still give a fresh seed and id on each call.
    EXPECT_NE(signer.issue(4, false, kNow).seed, t.seed);
    EXPECT_NE(signer.issue(4, false, kNow).id, t.id);
}

TEST(Ticket, DailyTicketCarriesTheDaysSeed) {
    const TicketSigner signer(std::string(32, 'k'), 3600);
    const Ticket t = signer.issue(0, true, kNow);
    EXPECT_EQ(t.daily, "2027-01-03");
    // Pins the seed for this date, so any change to its derivation fails here.
    EXPECT_EQ(t.seed, 17973981904594416919ull);
}

TEST(Ticket, RefusesForgedTamperedAndExpiredTickets) {
    const TicketSigner signer(std::string(32, 'k'), 3600);
    const TicketSigner other(std::string(32, 'x'), 3600);
    const Ticket t = signer.issue(0, false, kNow);
    std::string flipped = t.token;
    // Picks a digit that differs from the current last one, so the token really changes.
    flipped.back() = flipped.back() == '0' ? '1' : '0';
    std::string otherMode = t.token;  // "v1." + 32 hex digits + "." + mode
    // Index 36 is the mode digit: 3 for the prefix, 32 hex digits, 1 dot.
    otherMode[36] = '1';
    const struct {
        std::string token;
        int64_t at;
        const char* error;
    } cases[] = {
        {flipped, kNow, "ticket signature is not the service's"},
        {otherMode, kNow, "ticket signature is not the service's"},
        {other.issue(0, false, kNow).token, kNow, "ticket signature is not the service's"},
        {t.token, kNow + 3600, "ticket has expired"},
        {"v1.abc", kNow, "ticket is malformed"},
        {t.token + ".x", kNow, "ticket is malformed"},
        {"", kNow, "ticket is malformed"},
    };
    // The row at kNow + 3600 shows a ticket is already expired at exactly its lifetime.
    for (const auto& c : cases) {
        const TicketCheck check = signer.verify(c.token, c.at);
        EXPECT_FALSE(check.ticket) << c.token;
        EXPECT_EQ(check.error, c.error) << c.token;
    }
}

TEST(Secret, MadeOnceOwnerOnlyAndKept) {
    TempDir dir;
    const auto file = dir.path / "ticket-secret";
    const std::string first = loadOrCreateSecret(file);
    EXPECT_EQ(first.size(), 32u);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(loadOrCreateSecret(file), first);
}

TEST(Secret, RefusesAFileOthersCanReadOrABrokenOne) {
    TempDir dir;
    const auto file = dir.path / "ticket-secret";
    // Starts from a valid secret, so only the widened mode can cause the throw.
    loadOrCreateSecret(file);
    ::chmod(file.c_str(), 0644);
    EXPECT_THROW(loadOrCreateSecret(file), std::runtime_error);
    const auto broken = dir.path / "broken";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(broken) << "not hex\n";
    ::chmod(broken.c_str(), 0600);
    EXPECT_THROW(loadOrCreateSecret(broken), std::runtime_error);
}
