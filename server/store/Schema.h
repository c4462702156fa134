// The schema and every statement, written once for both databases. Texts use
// $1, $2... placeholders (PostgreSQL's); the SQLite store turns them into ?1,
// ?2. Ids are random 63-bit numbers made by the service, so neither database
// needs its own sequence type and ids say nothing about how many scores exist.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::scores::schema {

// Migration n (1-based) brings the schema from version n-1 to n. Append only.
const std::vector<std::vector<std::string>>& migrations();
// The version every migration brings a database to.
int64_t currentVersion();
// The statements that bring a database at `version` up to date, in order;
// throws when the database is newer than this program knows.
std::vector<std::string> statementsFrom(int64_t version);

inline constexpr const char* kCreateVersionTable =
    "CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)";
inline constexpr const char* kReadVersion = "SELECT version FROM schema_version";
inline constexpr const char* kInsertVersion = "INSERT INTO schema_version (version) VALUES ($1)";
inline constexpr const char* kUpdateVersion = "UPDATE schema_version SET version = $1";

inline constexpr const char* kInsertSubmission =
    "INSERT INTO submissions (id, ticket, mode, daily, name, score, record, status, reason, submitted_at)"
    " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)";
inline constexpr const char* kTicketUsed = "SELECT 1 FROM submissions WHERE ticket = $1";
inline constexpr const char* kFinishSubmission =
    "UPDATE submissions SET status = $1, reason = $2 WHERE id = $3 AND status = 0";
inline constexpr const char* kSelectSubmission =
    "SELECT id, status, reason, mode, name, score, submitted_at FROM submissions WHERE id = $1";
inline constexpr const char* kSelectBoard =
    "SELECT id, name, score, submitted_at FROM submissions"
    " WHERE status = 1 AND mode = $1 AND submitted_at >= $2"
    " ORDER BY score DESC, submitted_at ASC, id ASC LIMIT $3";
inline constexpr const char* kSelectRecord = "SELECT record FROM submissions WHERE id = $1 AND status = 1";
inline constexpr const char* kSelectPending = "SELECT id, record FROM submissions WHERE status = 0 ORDER BY submitted_at";

}  // namespace velmora::scores::schema
