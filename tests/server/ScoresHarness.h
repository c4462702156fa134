// Shared pieces of the scores service's tests: temp folders, a database of
// either kind (PostgreSQL only when VELMORA_TEST_PG names a server), records
// for the stand-in player and a service listening on 127.0.0.1.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

#include "server/base/Random.h"
#include "server/service/ScoresService.h"
#include "server/store/ScoreStore.h"

namespace velmora::scores::testing {

inline const char* kStandInPlayer = VELMORA_STANDIN_PLAYER;

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-scores-test-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// A record the stand-in player accepts when `claimed` is the sum of points.
inline std::string standInRecord(int mode, uint64_t seed, const std::vector<int>& points, const std::string& daily = "",
                                 long long claimed = -1, const std::vector<std::string>& extraMoves = {}) {
    std::string r = "velmora-record 1\nmode " + std::to_string(mode) + "\nseed " + std::to_string(seed) + "\n";
    if (!daily.empty()) r += "daily " + daily + "\n";
    long long sum = 0;
    int frame = 10;
    for (int p : points) {
        r += std::to_string(frame) + " " + std::to_string(p) + "\n";
        frame += 30;
        sum += p;
    }
    for (const auto& m : extraMoves) r += std::to_string(frame) + " " + m + "\n";
    const size_t drops = points.size() + extraMoves.size();
    r += "result " + std::to_string(claimed < 0 ? sum : claimed) + " 0 " + std::to_string(drops) + " 0\n";
    return r;
}

// The address of one database on the server VELMORA_TEST_PG points at.
inline std::string withDatabase(const std::string& url, const std::string& name) {
    const size_t scheme = url.find("://");
    const size_t slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    const size_t query = url.find('?');
    std::string base = url.substr(0, std::min(slash, query));
    return base + "/" + name + (query == std::string::npos ? "" : url.substr(query));
}

// One empty database per test: SQLite in a temp folder, or a fresh
// PostgreSQL database dropped again at the end.
class TestDatabase {
public:
    explicit TestDatabase(std::string backend) : backend_(std::move(backend)) {
        if (backend_ != "postgresql") return;
        const char* admin = std::getenv("VELMORA_TEST_PG");
        if (!admin || !*admin) {
            skipReason_ = "PostgreSQL tests skipped: set VELMORA_TEST_PG=postgresql://USER:PASSWORD@127.0.0.1:PORT/postgres "
                          "(tools/run-tests.sh starts a cluster on loopback and sets it)";
            return;
        }
        admin_ = admin;
        name_ = "velmora_test_" + toHex(randomBytes(6));
        pqxx::connection c(admin_);
        pqxx::nontransaction w(c);
        w.exec("CREATE DATABASE " + name_);  // a name made here of hex digits, never outside text
        url_ = withDatabase(admin_, name_);
    }
    ~TestDatabase() {
        if (name_.empty()) return;
        try {
            pqxx::connection c(admin_);
            pqxx::nontransaction w(c);
            w.exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        } catch (...) {
        }
    }
    const std::string& skipReason() const { return skipReason_; }
    std::unique_ptr<ScoreStore> open(int connections = 4) const {
        return backend_ == "postgresql" ? openPostgresStore(url_, connections)
                                        : openSqliteStore(dir_.path.string(), connections);
    }
    const std::filesystem::path& folder() const { return dir_.path; }
    // Runs one of the test's own statements on the database behind the store.
    void exec(const std::string& sql) const {
        if (backend_ == "postgresql") {
            pqxx::connection c(url_);
            pqxx::nontransaction w(c);
            w.exec(sql);
            return;
        }
        sqlite3* raw = nullptr;
        const int opened = sqlite3_open((dir_.path / "scores.sqlite").c_str(), &raw);
        const int ran = opened == SQLITE_OK ? sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr) : opened;
        sqlite3_close(raw);
        if (ran != SQLITE_OK) throw std::runtime_error("sqlite: cannot run " + sql);
    }

private:
    std::string backend_;
    std::string skipReason_;
    std::string admin_, name_, url_;
    TempDir dir_;
};

#define VELMORA_SKIP_WITHOUT(db)                                   \
    do {                                                           \
        if (!(db).skipReason().empty()) GTEST_SKIP() << (db).skipReason(); \
    } while (0)

// A service on 127.0.0.1 with the stand-in player, in this process.
class RunningService {
public:
    RunningService(ScoreStore& store, const std::filesystem::path& dataDir, ServiceConfig config,
                   std::filesystem::path launcher = kStandInPlayer, std::string secret = std::string(32, 's'))
        : service(store, std::move(secret), std::move(launcher), dataDir / "checks", config) {
        service.install(server);
        port = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
    }
    ~RunningService() {
        server.stop();
        thread_.join();
    }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port);
        c.set_connection_timeout(10);
        c.set_read_timeout(30);
        return c;
    }

    ScoresService service;
    httplib::Server server;
    int port = 0;

private:
    std::thread thread_;
};

inline nlohmann::json body(const httplib::Result& r) {
    if (!r) return nlohmann::json();
    return nlohmann::json::parse(r->body, nullptr, false);
}

inline nlohmann::json ticket(httplib::Client& c, int mode, bool daily = false) {
    return body(c.Post("/api/tickets", nlohmann::json{{"mode", mode}, {"daily", daily}}.dump(), "application/json"));
}

inline httplib::Result submit(httplib::Client& c, const std::string& ticketToken, const std::string& name,
                              const std::string& record) {
    return c.Post("/api/scores", nlohmann::json{{"ticket", ticketToken}, {"name", name}, {"record", record}}.dump(),
                  "application/json");
}

// The submission once it is no longer pending (bounded wait).
inline nlohmann::json settled(httplib::Client& c, const std::string& id) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto s = body(c.Get("/api/scores/" + id));
        if (s.is_object() && s.value("status", "") != "pending") return s;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nlohmann::json{{"status", "still pending"}};
}

}  // namespace velmora::scores::testing
