// Load on a running velmora-scores over loopback (no Google Benchmark: the
// figures are requests per second and latencies of a real service).
//   velmora_bench_scores reads URL CLIENTS SECONDS        board reads
//   velmora_bench_scores fill URL COUNT                    scores onto board 0
//   velmora_bench_scores submits URL COUNT CONCURRENCY     checked submissions
//   velmora_bench_scores kill SERVER_BINARY DATA LAUNCHER ROUNDS
//       SIGKILL during a burst of submissions, ROUNDS times; then every
//       score answered "accepted" must still be accepted, record intact.
//   velmora_bench_scores two URL_A URL_B COUNT             two instances, one database
// Records are the stand-in player's (tests/server/StandInPlayer.cpp) until
// the launcher plays records; the URL is http://127.0.0.1:PORT.
#include <httplib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Where a service listens. The scheme of the URL is not kept, since client() speaks plain HTTP to
// this host and port.
struct Address {
    std::string host;
    int port = 0;
};

// Takes the text between "://" and the last colon as the host and the digits after that colon as
// the port, so a URL ending in localhost:8080 gives localhost and 8080. Both scheme and port must
// be there: std::stoi throws when no digits follow the colon.
Address parseUrl(const std::string& url) {
    const std::string rest = url.substr(url.find("://") + 3);
    const size_t colon = rest.rfind(':');
    return {rest.substr(0, colon), std::stoi(rest.substr(colon + 1))};
}

// The timeouts are in seconds. Keep-alive lets one client reuse its connection between requests,
// so each load thread makes its own client and does not pay for a new connection on every call.
httplib::Client client(const Address& a) {
    httplib::Client c(a.host, a.port);
    c.set_connection_timeout(10);
    c.set_read_timeout(30);
    c.set_keep_alive(true);
    return c;
}

// Only the first of the 300 lines carries points. With points = 7 the lines run "10 7", "40 0", up
// to "8980 0", and the last line reads "result 7 0 300 0". The total there is summed from the
// lines written, so the two agree.
std::string record(uint64_t seed, int points) {
    std::string r = "velmora-record 1\nmode 0\nseed " + std::to_string(seed) + "\n";
    int sum = 0;
    for (int i = 0; i < 300; ++i) {  // a 300-drop game's length of record
        const int p = i == 0 ? points : 0;
        r += std::to_string(10 + i * 30) + " " + std::to_string(p) + "\n";
        sum += p;
    }
    return r + "result " + std::to_string(sum) + " 0 300 0\n";
}

// Gets a ticket and submits a record for it; the id, or empty (with the
// HTTP status in `status`).
std::string submitOne(httplib::Client& c, int points, int& status, std::string* sent = nullptr) {
    const auto t = c.Post("/api/tickets", R"({"mode":0})", "application/json");
    if (!t || t->status != 200) {
        // -1 stands for no HTTP answer at all, such as a failed connection or a timeout, and so
        // cannot be mistaken for a real status.
        status = t ? t->status : -1;
        return {};
    }
    const json tj = json::parse(t->body);
    // The seed arrives as a JSON string of decimal digits. The record is built on the seed of this
    // very ticket, so each attempt needs a fresh ticket and a fresh record.
    const std::string rec = record(std::stoull(tj["seed"].get<std::string>()), points);
    const auto r = c.Post("/api/scores", json{{"ticket", tj["ticket"]}, {"name", "bench"}, {"record", rec}}.dump(),
                          "application/json");
    status = r ? r->status : -1;
    if (!r || r->status != 202) return {};
    // Filled in only for a 202, so the caller's string stays as it was on every failure.
    // killRounds later compares the stored record with this text.
    if (sent) *sent = rec;
    return json::parse(r->body)["id"];
}

// Folds a missing answer and every status but 200 into "unreachable", so an id the service does
// not know looks the same as a service that is down.
std::string statusOf(httplib::Client& c, const std::string& id) {
    const auto r = c.Get("/api/scores/" + id);
    if (!r || r->status != 200) return "unreachable";
    return json::parse(r->body)["status"];
}

// Sorts the caller's vector in place and picks by rank without interpolating. With 4 samples, p =
// 0.5 gives index 2 and p = 0.99 gives index 3 (3.96 cut down); the clamp keeps p = 1 inside the
// vector.
double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

int reads(const Address& a, int clients, int seconds) {
    // One slot per thread, sized before any thread starts. The outer vector never reallocates, so
    // each thread can append to its own slot without a lock.
    std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
    std::atomic<long> failures{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    const auto until = [&] { return Clock::now() + std::chrono::seconds(seconds); };
    // A plain variable shared with the threads: it must be set before go turns true, and the
    // threads read it only after seeing go. That order is what makes the unlocked reads valid.
    Clock::time_point end;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            auto c = client(a);
            c.Get("/api/leaderboard/0?limit=10");  // connect before the clock starts
            while (!go) std::this_thread::yield();
            auto& mine = latencies[static_cast<size_t>(i)];
            while (true) {
                const auto t0 = Clock::now();
                const auto r = c.Get("/api/leaderboard/0?period=all&limit=10");
                const auto t1 = Clock::now();
                if (t1 >= end) break;  // only answers inside the window count
                // A failed request is counted here and its latency is still recorded, so the
                // printed request count and percentiles include failures.
                if (!r || r->status != 200) ++failures;
                mine.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
        });
    }
    // Gives the threads time to make their first request, so that connecting falls outside the
    // measured window.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    end = until();
    const auto start = Clock::now();
    go = true;
    for (auto& t : threads) t.join();
    // The length of the window, not the time until the last join: answers that come after the end
    // were dropped, so waiting for them must not lower the rate.
    const double elapsed = std::chrono::duration<double>(end - start).count();
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::printf("reads: %d clients, %zu requests in %.1f s: %.0f req/s, p50 %.2f ms, p99 %.2f ms, %ld failed\n",
                clients, all.size(), elapsed, static_cast<double>(all.size()) / elapsed, percentile(all, 0.5),
                percentile(all, 0.99), failures.load());
    return failures == 0 ? 0 : 1;
}

// Submits COUNT games from CONCURRENCY clients, each waiting on a 503 as
// Retry-After says, and waits for every verdict.
int submits(const Address& a, int count, int concurrency, bool quiet = false) {
    std::atomic<int> next{0}, accepted{0}, refused{0}, full{0}, limited{0}, other{0};
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < concurrency; ++i) {
        threads.emplace_back([&] {
            auto c = client(a);
            // The shared counter hands out the games. Each thread takes the next one until count
            // are claimed, so fast threads do more of them.
            while (next++ < count) {
                std::string id;
                for (int attempt = 0; attempt < 1000 && id.empty(); ++attempt) {
                    int status = 0;
                    // The points stay within 1 to 1000. The counter is read again here and other
                    // threads may have moved it on, so the value is not tied to a particular game.
                    id = submitOne(c, 1 + next % 1000, status);
                    if (id.empty()) {
                        (status == 503 ? full : status == 429 ? limited : other)++;
                        // The waits are fixed: 200 ms after a 503, a full second after a 429 or
                        // anything else. Each retry goes through submitOne again and so uses a new
                        // ticket.
                        std::this_thread::sleep_for(std::chrono::milliseconds(status == 503 ? 200 : 1000));
                    }
                }
                while (!id.empty()) {
                    const std::string s = statusOf(c, id);
                    if (s == "accepted") ++accepted;
                    else if (s == "refused") ++refused;
                    if (s != "pending") break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (!quiet) {
        std::printf("submits: %d games in %.1f s: %.1f checked/s; %d accepted, %d refused; "
                    "answered 503 %d times, 429 %d times, other %d\n",
                    count, elapsed, count / elapsed, accepted.load(), refused.load(), full.load(), limited.load(),
                    other.load());
    }
    // Answers of 503 and 429 are expected under load and do not fail the run; a refused game or
    // any other failed attempt does.
    return refused == 0 && other == 0 ? 0 : 1;
}

// Returns the child's pid, which the caller needs to signal and reap it. The child builds a string
// before exec, which is only sound after a fork from a single-threaded process, so call this when
// all client threads are joined, as killRounds does.
pid_t startServer(const std::string& binary, const std::string& data, const std::string& launcher, int port) {
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string listen = "127.0.0.1:" + std::to_string(port);
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        execl(binary.c_str(), binary.c_str(), "--data", data.c_str(), "--listen", listen.c_str(), "--launcher",
              launcher.c_str(), "--workers", "4", "--queue", "32", "--rate", "100000", "--burst", "100000",
              static_cast<char*>(nullptr));
        // Reached only if exec fails. _exit skips the exit handlers and stdio flushing that belong
        // to the parent's copied state.
        _exit(127);
    }
    return pid;
}

// Polls until the board can be read, which shows that the service answers requests and not just
// that the process exists. The pauses alone add up to 10 s over 500 tries.
bool waitReady(const Address& a) {
    for (int i = 0; i < 500; ++i) {
        auto c = client(a);
        if (const auto r = c.Get("/api/leaderboard/0?limit=1"); r && r->status == 200) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

int killRounds(const std::string& binary, const std::string& data, const std::string& launcher, int rounds) {
    // Derived from the pid, giving 20000 to 39999, so that runs side by side are unlikely to meet;
    // pid 45123 gives 25123. Every round reuses this port and the same data folder, so each start
    // finds what the killed one left.
    const int port = 20000 + static_cast<int>(getpid() % 20000);
    const Address a{"127.0.0.1", port};
    // The fixed seed repeats the same sequence of kill delays in every run.
    std::mt19937 rng(12345);
    // A submission whose "accepted" was read by a client, with the exact record text sent for it.
    struct Seen {
        std::string id, record;
    };
    std::vector<Seen> acceptedSeen;
    std::vector<std::string> answered;
    long answeredCount = 0;
    for (int round = 0; round < rounds; ++round) {
        const pid_t pid = startServer(binary, data, launcher, port);
        if (!waitReady(a)) {
            std::fprintf(stderr, "kill: the service did not start\n");
            return 1;
        }
        std::atomic<bool> stop{false};
        std::mutex m;
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back([&, i] {
                auto c = client(a);
                // Shorter than the usual 30 s, so a thread waiting on a killed server comes back
                // soon and can be joined.
                c.set_read_timeout(2);
                std::vector<std::pair<std::string, std::string>> mine;
                while (!stop) {
                    int status = 0;
                    std::string sent;
                    const std::string id = submitOne(c, 1 + i, status, &sent);
                    if (!id.empty()) {
                        std::lock_guard lock(m);
                        // Every id handed out is noted at once, whatever its verdict, because an
                        // answered submission must outlive the kill even if it was still pending.
                        answered.push_back(id);
                        mine.emplace_back(id, sent);
                    }
                    for (auto it = mine.begin(); it != mine.end();) {
                        const std::string s = statusOf(c, it->first);
                        if (s == "accepted") {
                            std::lock_guard lock(m);
                            acceptedSeen.push_back({it->first, it->second});
                        }
                        // Pending and unreachable ids stay for the next pass; a settled one is
                        // dropped, so an accepted id enters acceptedSeen once.
                        it = (s == "pending" || s == "unreachable") ? it + 1 : mine.erase(it);
                    }
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + rng() % 400));
        ::kill(pid, SIGKILL);
        // Set only after the SIGKILL, so the clients are still submitting when the server dies.
        // Stopping them first would end the burst before the kill.
        stop = true;
        for (auto& t : threads) t.join();
        ::waitpid(pid, nullptr, 0);
    }
    answeredCount = static_cast<long>(answered.size());
    // A last start settles whatever was left pending; then every check.
    const pid_t pid = startServer(binary, data, launcher, port);
    if (!waitReady(a)) return 1;
    auto c = client(a);
    long lost = 0, stillAccepted = 0, pendingLeft = 0, refused = 0;
    // One deadline for all ids together, not 120 s for each.
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    for (const auto& id : answered) {
        std::string s = statusOf(c, id);
        while (s == "pending" && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            s = statusOf(c, id);
        }
        if (s == "unreachable") ++lost;
        if (s == "pending") ++pendingLeft;
        if (s == "refused") ++refused;
    }
    for (const auto& seen : acceptedSeen) {
        const auto r = c.Get("/api/games/" + seen.id + "/record");
        // Counts only if the stored record equals the sent text byte for byte and the status is
        // still accepted.
        if (r && r->status == 200 && r->body == seen.record && statusOf(c, seen.id) == "accepted") ++stillAccepted;
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    std::printf("kill: %d SIGKILLs during bursts; %ld submissions answered with an id, %zu seen accepted before "
                "a kill; after restart %ld of those still accepted with their record intact; %ld answered ids "
                "lost, %ld refused, %ld still pending\n",
                rounds, answeredCount, acceptedSeen.size(), stillAccepted, lost, refused, pendingLeft);
    return stillAccepted == static_cast<long>(acceptedSeen.size()) && lost == 0 && refused == 0 && pendingLeft == 0
               ? 0
               : 1;
}

// COUNT tickets from instance A, each used at A and then again at B: every
// second use must be refused, and both must serve the same board.
int twoInstances(const Address& a, const Address& b, int count) {
    auto ca = client(a);
    auto cb = client(b);
    int firstAccepted = 0, secondRefused = 0, secondOther = 0;
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
        const auto t = ca.Post("/api/tickets", R"({"mode":0})", "application/json");
        if (!t || t->status != 200) return 1;
        const json tj = json::parse(t->body);
        const json body{{"ticket", tj["ticket"]}, {"name", "twice"},
                        {"record", record(std::stoull(tj["seed"].get<std::string>()), 1 + i)}};
        // The instances take turns at going first: even tickets are used at A and then B, odd ones
        // at B and then A. The second use follows at once, without waiting for the first verdict.
        const auto first = (i % 2 ? cb : ca).Post("/api/scores", body.dump(), "application/json");
        const auto second = (i % 2 ? ca : cb).Post("/api/scores", body.dump(), "application/json");
        if (first && first->status == 202) ids.push_back(json::parse(first->body)["id"]);
        if (second && second->status == 409) ++secondRefused;
        else ++secondOther;
    }
    for (const auto& id : ids) {
        for (int k = 0; k < 3000; ++k) {
            // Polls alternate between B and A, so either instance may be the one to report the
            // verdict. The pauses bound the wait at about 30 s per id.
            const std::string s = statusOf(k % 2 ? ca : cb, id);
            if (s == "accepted") ++firstAccepted;
            if (s != "pending") break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Read only after the polling above, so that verdicts still coming in do not make the two
    // boards differ.
    const auto boardA = ca.Get("/api/leaderboard/0?limit=100");
    const auto boardB = cb.Get("/api/leaderboard/0?limit=100");
    const bool same = boardA && boardB && boardA->status == 200 && boardA->body == boardB->body;
    std::printf("two instances: %d tickets, first use accepted %d, second use at the other instance refused %d "
                "(other answers %d); boards %s\n",
                count, firstAccepted, secondRefused, secondOther, same ? "identical" : "DIFFER");
    return firstAccepted == count && secondRefused == count && same ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    ::signal(SIGPIPE, SIG_IGN);
    // The sizes count the command word too. A wrong number of arguments falls through to the usage
    // text and exit code 2, apart from the 1 of a failed run.
    if (a.size() == 4 && a[0] == "reads") return reads(parseUrl(a[1]), std::stoi(a[2]), std::stoi(a[3]));
    if (a.size() == 3 && a[0] == "fill") return submits(parseUrl(a[1]), std::stoi(a[2]), 8, true);
    if (a.size() == 4 && a[0] == "submits") return submits(parseUrl(a[1]), std::stoi(a[2]), std::stoi(a[3]));
    if (a.size() == 4 && a[0] == "two") return twoInstances(parseUrl(a[1]), parseUrl(a[2]), std::stoi(a[3]));
    if (a.size() == 5 && a[0] == "kill") return killRounds(a[1], a[2], a[3], std::stoi(a[4]));
    std::fprintf(stderr,
                 "usage: velmora_bench_scores reads URL CLIENTS SECONDS | fill URL COUNT |\n"
                 "       submits URL COUNT CONCURRENCY | kill SERVER DATA LAUNCHER ROUNDS |\n"
                 "       two URL_A URL_B COUNT\n");
    return 2;
}
