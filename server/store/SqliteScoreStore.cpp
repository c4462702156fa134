// The embedded store: one SQLite file in the data folder, write-ahead log
// with synchronous commits, so a score answered "accepted" survives a kill.
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <stdexcept>

#include "server/base/Random.h"
#include "server/store/ConnectionPool.h"
#include "server/store/Schema.h"
#include "server/store/ScoreStore.h"

namespace velmora::scores {
namespace {

// "VALUES ($1)" becomes "VALUES (?1)". Every dollar sign is replaced, so a statement must not hold
// one inside a literal.
std::string toSqlite(const char* text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '$') c = '?';
    }
    return out;
}

// One database handle with its cached statements. It is opened without SQLite's own locking, so
// only one thread may use it at a time; the pool's leases see to that.
class SqliteConnection {
public:
    explicit SqliteConnection(const std::string& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            // SQLite usually hands out a handle even when opening fails, and it must be closed;
            // closing null does nothing. The message is copied first because it belongs to the
            // handle.
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + file + ": " + why);
        }
        // In milliseconds: a write waits up to ten seconds for another connection's lock before it
        // fails as busy.
        sqlite3_busy_timeout(db_, 10000);
        exec("PRAGMA journal_mode=WAL");
        // Unlike the journal mode, which the file remembers, this setting belongs to the
        // connection and must be made on each.
        exec("PRAGMA synchronous=FULL");
    }
    ~SqliteConnection() {
        // Statements go first, since sqlite3_close refuses to close a handle that still has some.
        for (auto& [text, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string why = error ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error("sqlite: " + why);
        }
    }

    // A prepared statement, reset and ready to bind; kept for the next use.
    sqlite3_stmt* prepare(const char* text) {
        // The key is the pointer, not the characters, so callers must pass constants that live as
        // long as the connection, such as those in Schema.h.
        auto it = statements_.find(text);
        if (it == statements_.end()) {
            sqlite3_stmt* stmt = nullptr;
            const std::string sql = toSqlite(text);
            if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
                throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db_));
            }
            it = statements_.emplace(text, stmt).first;
        }
        // A reset keeps the old bindings, so they are cleared separately; binding to a statement
        // that was stepped and not reset would fail.
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }

    sqlite3* handle() { return db_; }

private:
    sqlite3* db_ = nullptr;
    std::map<const char*, sqlite3_stmt*> statements_;
};

// Binds and steps one statement; resets it when it goes out of scope.
class Query {
public:
    // The statement is shared through the cache, so two live queries with the same text on one
    // connection would disturb each other.
    Query(SqliteConnection& c, const char* text) : c_(c), stmt_(c.prepare(text)) {}
    // A SELECT left on a row, as in submission, would otherwise keep its read transaction open on
    // a connection going back to the pool.
    ~Query() { sqlite3_reset(stmt_); }
    Query& bind(int64_t v) {
        // Parameters count from 1 and advance with each call, so binds must come in placeholder
        // order.
        sqlite3_bind_int64(stmt_, ++n_, v);
        return *this;
    }
    Query& bind(const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string may go away before the step.
        // An empty string is stored as empty text, not NULL, which the NOT NULL columns need.
        sqlite3_bind_text(stmt_, ++n_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // true while a row is there; throws on errors other than a constraint.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        lastError_ = sqlite3_extended_errcode(c_.handle());
        // The low byte of an extended code is its primary code: a unique violation, 2067, gives
        // 19, which is SQLITE_CONSTRAINT.
        if ((lastError_ & 0xFF) == SQLITE_CONSTRAINT) return false;
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(c_.handle()));
    }
    bool violated() const { return (lastError_ & 0xFF) == SQLITE_CONSTRAINT; }
    int64_t integer(int col) { return sqlite3_column_int64(stmt_, col); }
    std::string text(int col) {
        // The pointer is valid only until the next step or reset, hence the copy. NULL reads as an
        // empty string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }

private:
    SqliteConnection& c_;
    sqlite3_stmt* stmt_;
    int n_ = 0;
    int lastError_ = SQLITE_OK;
};

class SqliteScoreStore final : public ScoreStore {
public:
    SqliteScoreStore(const std::string& folder, int connections) {
        const std::string file = (std::filesystem::path(folder) / "scores.sqlite").string();
        // The first connection brings the schema up to date before the others are opened. There is
        // at least one, as borrow would never return from an empty pool.
        for (int i = 0; i < std::max(1, connections); ++i) {
            auto c = std::make_unique<SqliteConnection>(file);
            if (i == 0) migrate(*c);
            pool_.add(std::move(c));
        }
    }

    std::optional<int64_t> addSubmission(const NewSubmission& s, SubmissionStatus status,
                                         const std::string& reason) override {
        // In each method the lease is declared before the queries and so destroyed after them:
        // statements are reset while the connection is still held.
        auto c = pool_.borrow();
        for (int attempt = 0; attempt < 4; ++attempt) {
            const int64_t id = randomId();
            Query q(*c, schema::kInsertSubmission);
            q.bind(id).bind(s.ticketId).bind(int64_t{s.mode}).bind(s.daily).bind(s.name).bind(s.score)
                .bind(s.record).bind(static_cast<int64_t>(status)).bind(reason).bind(s.submittedAt);
            // Outside an explicit transaction the insert commits by itself when the step
            // completes, so the id is returned only for a stored row.
            q.step();
            if (!q.violated()) return id;
            Query used(*c, schema::kTicketUsed);
            used.bind(s.ticketId);
            if (used.step()) return std::nullopt;  // the ticket, not the id, was taken
        }
        throw std::runtime_error("sqlite: could not find a free submission id");
    }

    void finishSubmission(int64_t id, SubmissionStatus status, const std::string& reason) override {
        auto c = pool_.borrow();
        Query q(*c, schema::kFinishSubmission);
        // Status, reason, id is the statement's order. A row that is no longer pending does not
        // match and stays unchanged.
        q.bind(static_cast<int64_t>(status)).bind(reason).bind(id);
        q.step();
    }

    std::optional<Submission> submission(int64_t id) override {
        auto c = pool_.borrow();
        Query q(*c, schema::kSelectSubmission);
        q.bind(id);
        if (!q.step()) return std::nullopt;
        Submission s;
        s.id = q.integer(0);
        s.status = static_cast<SubmissionStatus>(q.integer(1));
        s.reason = q.text(2);
        s.mode = static_cast<int>(q.integer(3));
        s.name = q.text(4);
        s.score = q.integer(5);
        s.submittedAt = q.integer(6);
        return s;
    }

    std::vector<BoardEntry> board(int mode, int64_t since, int limit) override {
        auto c = pool_.borrow();
        Query q(*c, schema::kSelectBoard);
        q.bind(int64_t{mode}).bind(since).bind(int64_t{limit});
        std::vector<BoardEntry> out;
        while (q.step()) out.push_back(BoardEntry{q.integer(0), q.text(1), q.integer(2), q.integer(3)});
        return out;
    }

    std::optional<std::string> acceptedRecord(int64_t id) override {
        auto c = pool_.borrow();
        Query q(*c, schema::kSelectRecord);
        q.bind(id);
        if (!q.step()) return std::nullopt;
        return q.text(0);
    }

    std::vector<PendingCheck> pending() override {
        auto c = pool_.borrow();
        Query q(*c, schema::kSelectPending);
        std::vector<PendingCheck> out;
        while (q.step()) out.push_back(PendingCheck{q.integer(0), q.text(1)});
        return out;
    }

private:
    static void migrate(SqliteConnection& c) {
        // IMMEDIATE takes the write lock at once, so a second process starting on the same file
        // waits here instead of reading a version that is about to change.
        c.exec("BEGIN IMMEDIATE");
        try {
            c.exec(schema::kCreateVersionTable);
            // -1 means the table has no row yet, which differs from a stored version 0.
            int64_t version = -1;
            {
                // The inner block resets this SELECT, which stopped on its row, before the
                // statements below change the schema.
                Query q(c, schema::kReadVersion);
                if (q.step()) version = q.integer(0);
            }
            if (version < 0) {
                Query q(c, schema::kInsertVersion);
                q.bind(int64_t{0});
                q.step();
                version = 0;
            }
            // A new file goes from 0 through every step to the current version; an up-to-date one
            // gets no statements and only has its version rewritten.
            for (const auto& sql : schema::statementsFrom(version)) c.exec(sql);
            Query q(c, schema::kUpdateVersion);
            q.bind(schema::currentVersion());
            q.step();
            c.exec("COMMIT");
        } catch (...) {
            // The queries of the try block are already reset here. Schema changes roll back too,
            // so the next start finds the old version and its tables.
            c.exec("ROLLBACK");
            throw;
        }
    }

    ConnectionPool<SqliteConnection> pool_;
};

}  // namespace

std::unique_ptr<ScoreStore> openSqliteStore(const std::string& folder, int connections) {
    return std::make_unique<SqliteScoreStore>(folder, connections);
}

}  // namespace velmora::scores
