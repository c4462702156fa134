// Where the service keeps submissions and boards. One interface, two
// implementations (SQLite in the data folder, PostgreSQL for several
// instances) built on the same schema and statements (store/Schema.h).
// Every method is safe to call from many threads at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::scores {

enum class SubmissionStatus { Pending = 0, Accepted = 1, Refused = 2 };

struct NewSubmission {
    std::string ticketId;  // unique: a ticket is used once, on every instance
    int mode = 0;
    std::string daily;
    std::string name;
    int64_t score = 0;  // the record's claimed score
    std::string record;
    int64_t submittedAt = 0;
};

struct Submission {
    int64_t id = 0;
    SubmissionStatus status = SubmissionStatus::Pending;
    std::string reason;
    int mode = 0;
    std::string name;
    int64_t score = 0;
    int64_t submittedAt = 0;
};

struct BoardEntry {
    int64_t id = 0;
    std::string name;
    int64_t score = 0;
    int64_t submittedAt = 0;
};

struct PendingCheck {
    int64_t id = 0;
    std::string record;
};

class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    // Stores a submission as pending (or already refused with a reason), in
    // one transaction; the id on success, nothing when the ticket was used.
    virtual std::optional<int64_t> addSubmission(const NewSubmission& s, SubmissionStatus status,
                                                 const std::string& reason) = 0;
    // Settles a pending submission; a settled one is left as it is.
    virtual void finishSubmission(int64_t id, SubmissionStatus status, const std::string& reason) = 0;
    virtual std::optional<Submission> submission(int64_t id) = 0;
    // Accepted scores of a mode submitted at or after `since`, best first.
    virtual std::vector<BoardEntry> board(int mode, int64_t since, int limit) = 0;
    virtual std::optional<std::string> acceptedRecord(int64_t id) = 0;
    // Submissions still waiting for their check (after a restart).
    virtual std::vector<PendingCheck> pending() = 0;
};

// "postgresql://..." opens PostgreSQL; anything else is refused.
std::unique_ptr<ScoreStore> openPostgresStore(const std::string& url, int connections);
// scores.sqlite in the folder, WAL with synchronous commits.
std::unique_ptr<ScoreStore> openSqliteStore(const std::string& folder, int connections);

}  // namespace velmora::scores
