/*
 * Holds the schema's history as a list of steps and picks those a database still lacks. The
 * version is simply the number of steps applied, so a new step raises currentVersion by itself,
 * while changing an old one would not reach databases already past it. Both stores run the result
 * in one transaction and then write currentVersion.
 */
#include "server/store/Schema.h"

#include <stdexcept>

namespace velmora::scores::schema {

const std::vector<std::vector<std::string>>& migrations() {
    static const std::vector<std::vector<std::string>> steps = {
        // 1: submissions, one row per used ticket; the board is its accepted rows.
        {
            "CREATE TABLE submissions ("
            " id BIGINT PRIMARY KEY,"
            " ticket TEXT NOT NULL UNIQUE,"
            " mode INTEGER NOT NULL,"
            " daily TEXT NOT NULL,"
            " name TEXT NOT NULL,"
            " score BIGINT NOT NULL,"
            " record TEXT NOT NULL,"
            " status INTEGER NOT NULL,"
            " reason TEXT NOT NULL,"
            " submitted_at BIGINT NOT NULL)",
            "CREATE INDEX submissions_board ON submissions (mode, status, score DESC, submitted_at)",
            "CREATE INDEX submissions_pending ON submissions (status, submitted_at)",
        },
    };
    return steps;
}

int64_t currentVersion() { return static_cast<int64_t>(migrations().size()); }

std::vector<std::string> statementsFrom(int64_t version) {
    if (version > currentVersion()) {
        throw std::runtime_error("the database's schema (version " + std::to_string(version) +
                                 ") is newer than this program knows");
    }
    std::vector<std::string> out;
    // Version v has had steps 0 to v-1, so index v is the next: 0 yields the three statements of
    // the first step, 1 yields none.
    for (auto v = static_cast<size_t>(version); v < migrations().size(); ++v) {
        out.insert(out.end(), migrations()[v].begin(), migrations()[v].end());
    }
    return out;
}

}  // namespace velmora::scores::schema
