// The shared store: PostgreSQL through libpqxx, for several instances behind
// one address. Same schema and statements as the SQLite store; a ticket used
// at one instance is refused at every other by the table's unique key.
#include <pqxx/pqxx>

#include <stdexcept>
#include <type_traits>

#include "server/base/Random.h"
#include "server/store/ConnectionPool.h"
#include "server/store/Schema.h"
#include "server/store/ScoreStore.h"

namespace velmora::scores {
namespace {

// Statement names: each text is prepared once per connection.
struct Named {
    const char* name;
    const char* text;
};
// The names must match those passed to exec_prepared below. Prepared statements belong to one
// database session, so each new connection needs the whole list again.
constexpr Named kStatements[] = {
    {"insert_submission", schema::kInsertSubmission}, {"ticket_used", schema::kTicketUsed},
    {"finish_submission", schema::kFinishSubmission}, {"select_submission", schema::kSelectSubmission},
    {"select_board", schema::kSelectBoard},           {"select_record", schema::kSelectRecord},
    {"select_pending", schema::kSelectPending},       {"read_version", schema::kReadVersion},
    {"insert_version", schema::kInsertVersion},       {"update_version", schema::kUpdateVersion},
};

// Any fixed number: serialises migrations of instances starting together.
constexpr int64_t kMigrationLock = 0x76656c6d6f7261;

// Each method hands run a lambda that opens its own transaction on the connection it is given.
// Because run may call the lambda a second time on a fresh connection, it must keep no state from
// the first try.
class PostgresScoreStore final : public ScoreStore {
public:
    PostgresScoreStore(std::string url, int connections) : url_(std::move(url)) {
        // At least one connection is made, since borrow would wait forever on an empty pool. The
        // first one migrates before anything is prepared, because PostgreSQL rejects preparing a
        // statement whose tables do not exist yet.
        for (int i = 0; i < std::max(1, connections); ++i) {
            auto c = connect();
            if (i == 0) migrate(*c);
            prepareAll(*c);
            pool_.add(std::move(c));
        }
    }

    std::optional<int64_t> addSubmission(const NewSubmission& s, SubmissionStatus status,
                                         const std::string& reason) override {
        return run([&](pqxx::connection& c) -> std::optional<int64_t> {
            for (int attempt = 0; attempt < 4; ++attempt) {
                const int64_t id = randomId();
                try {
                    pqxx::work w(c);
                    w.exec_prepared("insert_submission", id, s.ticketId, s.mode, s.daily, s.name, s.score, s.record,
                                    static_cast<int>(status), reason, s.submittedAt);
                    w.commit();
                    return id;
                } catch (const pqxx::unique_violation&) {
                    // The failed insert has aborted its transaction, which ended when the try
                    // block was left, so the lookup needs a new one. Either unique column may have
                    // clashed: if the ticket is found it was used before, otherwise the random id
                    // was taken and the loop draws another.
                    pqxx::work w(c);
                    if (!w.exec_prepared("ticket_used", s.ticketId).empty()) return std::nullopt;
                }
            }
            throw std::runtime_error("postgresql: could not find a free submission id");
        });
    }

    void finishSubmission(int64_t id, SubmissionStatus status, const std::string& reason) override {
        run([&](pqxx::connection& c) {
            pqxx::work w(c);
            // The arguments follow the statement's placeholders, not this method's parameters. The
            // statement matches only rows with status 0, so a settled or unknown id updates
            // nothing and raises no error.
            w.exec_prepared("finish_submission", static_cast<int>(status), reason, id);
            w.commit();
            return 0;
        });
    }

    std::optional<Submission> submission(int64_t id) override {
        return run([&](pqxx::connection& c) -> std::optional<Submission> {
            pqxx::read_transaction w(c);
            const auto r = w.exec_prepared("select_submission", id);
            if (r.empty()) return std::nullopt;
            Submission s;
            // The indexes follow the column order of kSelectSubmission, where status and reason
            // come before mode; a change there must be made here and in the SQLite store too.
            s.id = r[0][0].as<int64_t>();
            s.status = static_cast<SubmissionStatus>(r[0][1].as<int>());
            s.reason = r[0][2].as<std::string>();
            s.mode = r[0][3].as<int>();
            s.name = r[0][4].as<std::string>();
            s.score = r[0][5].as<int64_t>();
            s.submittedAt = r[0][6].as<int64_t>();
            return s;
        });
    }

    std::vector<BoardEntry> board(int mode, int64_t since, int limit) override {
        return run([&](pqxx::connection& c) {
            pqxx::read_transaction w(c);
            std::vector<BoardEntry> out;
            for (const auto& row : w.exec_prepared("select_board", mode, since, limit)) {
                out.push_back(BoardEntry{row[0].as<int64_t>(), row[1].as<std::string>(), row[2].as<int64_t>(),
                                         row[3].as<int64_t>()});
            }
            return out;
        });
    }

    std::optional<std::string> acceptedRecord(int64_t id) override {
        return run([&](pqxx::connection& c) -> std::optional<std::string> {
            pqxx::read_transaction w(c);
            // The statement asks for status 1, so a pending or refused submission looks the same
            // as an unknown id.
            const auto r = w.exec_prepared("select_record", id);
            if (r.empty()) return std::nullopt;
            return r[0][0].as<std::string>();
        });
    }

    std::vector<PendingCheck> pending() override {
        return run([&](pqxx::connection& c) {
            pqxx::read_transaction w(c);
            std::vector<PendingCheck> out;
            // Reading does not claim the rows, so two instances can get the same ones; the first
            // finishSubmission settles each and later ones change nothing.
            for (const auto& row : w.exec_prepared("select_pending")) {
                out.push_back(PendingCheck{row[0].as<int64_t>(), row[1].as<std::string>()});
            }
            return out;
        });
    }

private:
    std::unique_ptr<pqxx::connection> connect() {
        auto c = std::make_unique<pqxx::connection>(url_);
        return c;
    }

    static void prepareAll(pqxx::connection& c) {
        for (const auto& s : kStatements) c.prepare(s.name, s.text);
    }

    // Runs fn on a borrowed connection; a connection that broke (the
    // database restarted) is replaced once and the call tried again.
    template <class Fn>
    auto run(Fn&& fn) -> std::invoke_result_t<Fn&, pqxx::connection&> {
        // The lease returns its connection to the pool on every way out, exceptions included, so
        // the pool keeps its size.
        auto lease = pool_.borrow();
        try {
            return fn(*lease);
        } catch (const pqxx::broken_connection&) {
            // The new connection is prepared before it is swapped in. If connecting fails, the
            // broken one goes back to the pool and the next caller to hit the break tries to
            // reconnect. A second break during the retry goes to the caller.
            auto fresh = connect();
            prepareAll(*fresh);
            lease.replace(std::move(fresh));
            return fn(*lease);
        }
    }

    void migrate(pqxx::connection& c) {
        {
            pqxx::work w(c);
            // Taken first and held until the transaction ends: an instance starting at the same
            // time waits here, then reads the version the other has committed and finds no steps
            // left to run.
            w.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
            w.exec(schema::kCreateVersionTable);
            const auto r = w.exec(schema::kReadVersion);
            int64_t version = 0;
            if (r.empty()) {
                w.exec_params(schema::kInsertVersion, int64_t{0});
            } else {
                version = r[0][0].as<int64_t>();
            }
            // PostgreSQL runs schema changes inside transactions, so a failing step undoes the
            // earlier ones and the version with them.
            for (const auto& sql : schema::statementsFrom(version)) w.exec(sql);
            w.exec_params(schema::kUpdateVersion, schema::currentVersion());
            w.commit();
        }
    }

    // Kept for run, which reconnects with it long after construction.
    std::string url_;
    ConnectionPool<pqxx::connection> pool_;
};

}  // namespace

std::unique_ptr<ScoreStore> openPostgresStore(const std::string& url, int connections) {
    // rfind with position 0 matches only at the start of the text. The check comes before any
    // connection is tried.
    if (url.rfind("postgresql://", 0) != 0 && url.rfind("postgres://", 0) != 0) {
        throw std::invalid_argument("--database takes a postgresql:// address");
    }
    return std::make_unique<PostgresScoreStore>(url, connections);
}

}  // namespace velmora::scores
