// The desktop's HttpClient against a small cpp-httplib server on 127.0.0.1:
// answers come only through poll(), on the caller's thread; a refused
// connection is status 0 with a reason; Retry-After is read; the queue is
// bounded; a client closed while a request hangs returns at once without
// running it; and service addresses are checked.
#include "engine/net/native/NativeHttpClient.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Its handlers run on httplib's threads while the test polls on its own. The constructor binds
// before it starts the thread, and the thread starts in the constructor body, when all members,
// `stopping_` included, are initialised.
class LocalServer {
public:
    LocalServer() {
        server_.Get("/api/ping", [](const httplib::Request&, httplib::Response& res) { res.set_content("pong", "text/plain"); });
        // Registered only under /base, so a client that drops the address path gets no echo. The
        // answer joins Content-Type and body with "|", which lets one string comparison check
        // both.
        server_.Post("/base/api/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        server_.Post("/api/busy", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_header("Retry-After", "17");
        });
        server_.Get("/api/hang", [this](const httplib::Request&, httplib::Response& res) {
            // Hangs for at most 200 * 50 ms = 10 s, but sees `stopping_` within about 50 ms, so
            // the destructor's join is not held up for the rest.
            for (int i = 0; i < 200 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            res.set_content("late", "text/plain");
        });
        // The system picks the port, and it is stored before the constructor returns, so url() is
        // valid at once.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Connections wait in the listen queue until the loop runs.
    }
    ~LocalServer() {
        // Set before stop() and join(): a handler still in its loop would otherwise keep the
        // server thread from ending until its 10 s are over.
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::atomic<bool> stopping_{false};
};

// Polls until `done` or 20 s pass.
template <class Pred>
bool pollUntil(HttpClient& http, Pred done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // `done` is asked before each poll, so a condition that already holds costs no wait. Callbacks
    // run inside poll() on this thread, which is why the tests can use plain bools as flags.
    while (!done() && std::chrono::steady_clock::now() < until) {
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asked once more, so an answer handed over by the last poll before the deadline still counts;
    // false means the time ran out.
    return done();
}

TEST(NativeHttpClient, AnswersArriveOnlyThroughPollOnTheCallersThread) {
    LocalServer server;
    std::string error;
    auto http = vm::net::NativeHttpClient::make(server.url(), error);
    ASSERT_TRUE(http) << error;
    HttpResponse got;
    bool done = false;
    std::thread::id ranOn;
    http->send({"GET", "/api/ping", ""}, [&](const HttpResponse& r) {
        got = r;
        done = true;
        ranOn = std::this_thread::get_id();
    });
    // Gives the loopback round trip time to finish; without it the next check would pass merely
    // because no answer had come yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(done);  // answered by now, but not handed over before poll()
    ASSERT_TRUE(pollUntil(*http, [&] { return done; }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "pong");
    // -1 stands for an answer without a Retry-After header.
    EXPECT_EQ(got.retryAfterSeconds, -1);
}

TEST(NativeHttpClient, APostGoesUnderTheAddressPathAsJsonAndRetryAfterIsRead) {
    LocalServer server;
    std::string error;
    // The trailing slash matters: "/base/" and "/api/echo" must join to "/base/api/echo", with no
    // doubled slash, to match the server's route.
    auto http = vm::net::NativeHttpClient::make(server.url("/base/"), error);
    ASSERT_TRUE(http) << error;
    HttpResponse echo, busy;
    bool done = false;
    http->send({"POST", "/api/echo", R"({"a":1})"}, [&](const HttpResponse& r) { echo = r, done = true; });
    ASSERT_TRUE(pollUntil(*http, [&] { return done; }));
    EXPECT_EQ(echo.status, 200);
    EXPECT_EQ(echo.body, R"(application/json|{"a":1})");
    // A second client without a path, since /api/busy is not registered under /base.
    auto direct = vm::net::NativeHttpClient::make(server.url(), error);
    ASSERT_TRUE(direct);
    bool got = false;
    direct->send({"POST", "/api/busy", "{}"}, [&](const HttpResponse& r) { busy = r, got = true; });
    ASSERT_TRUE(pollUntil(*direct, [&] { return got; }));
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(busy.retryAfterSeconds, 17);
}

TEST(NativeHttpClient, ARefusedConnectionIsNoAnswerWithAReason) {
    // A port bound and closed at once: nothing listens on it afterwards.
    int port = 0;
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        // Zeroed, so `sin_port` is 0 and bind() picks a free port; getsockname() then writes the
        // chosen one back into `a`.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t len = sizeof a;
        ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
        port = ntohs(a.sin_port);
        ::close(fd);
    }
    std::string error;
    auto http = vm::net::NativeHttpClient::make("http://127.0.0.1:" + std::to_string(port), error);
    ASSERT_TRUE(http) << error;
    HttpResponse got;
    bool done = false;
    http->send({"GET", "/api/ping", ""}, [&](const HttpResponse& r) { got = r, done = true; });
    ASSERT_TRUE(pollUntil(*http, [&] { return done; }));
    EXPECT_EQ(got.status, 0);
    EXPECT_FALSE(got.error.empty());
}

TEST(NativeHttpClient, TheQueueIsBoundedAndAClosedClientRunsNothingMore) {
    LocalServer server;
    std::string error;
    auto http = vm::net::NativeHttpClient::make(server.url(), error, {3, 30, 5});
    ASSERT_TRUE(http) << error;
    int ran = 0, refusedAtOnce = 0;
    // With one request already taken off the queue, kQueueMax more fit and the last 4 are refused;
    // with none taken, 5 are.
    for (size_t i = 0; i < vm::net::NativeHttpClient::kQueueMax + 5; ++i)
        http->send({"GET", "/api/hang", ""}, [&](const HttpResponse& r) {
            ++ran;
            // Status 0 also means a failed connection, so the text is what singles out a full
            // queue.
            if (r.status == 0 && r.error == "too many requests waiting") ++refusedAtOnce;
        });
    http->poll();
    EXPECT_GE(refusedAtOnce, 4);  // the first one may already be on its way
    const int before = ran;
    const auto start = std::chrono::steady_clock::now();
    http.reset();  // one request hangs on the server
    // The hanging handler would answer only after about 10 s, so a client that waited for it would
    // overrun the 8 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    // The callbacks of the hanging and the queued requests must be dropped, not run with an error.
    EXPECT_EQ(ran, before);
}

TEST(ServiceAddress, OnlyHttpAddressesWithAHostAndAPortInRange) {
    struct Case {
        const char* url;
        bool ok;
        const char* origin;
        const char* prefix;
    };
    // An accepted address splits into scheme, host and port as origin and the path without its
    // trailing slash as prefix, so a lone "/" gives "". Ports 0 and 65536 sit just outside the
    // accepted range.
    const Case cases[] = {
        {"http://127.0.0.1:8080", true, "http://127.0.0.1:8080", ""},
        {"http://scores.example.org/velmora/", true, "http://scores.example.org", "/velmora"},
        {"https://scores.example.org", true, "https://scores.example.org", ""},
        {"http://[::1]:9000/", true, "http://[::1]:9000", ""},
        {"ftp://h", false, "", ""},
        {"http://", false, "", ""},
        {"http://h:0", false, "", ""},
        {"http://h:65536", false, "", ""},
        {"http://h:", false, "", ""},
        {"http://h:80x", false, "", ""},
        {"http://[::1", false, "", ""},
        {"http://u:pw@h/", false, "", ""},
        {"http://h/?q=1", false, "", ""},
        {"http://h /", false, "", ""},
    };
    for (const Case& c : cases) {
        vm::net::ServiceAddress a;
        // Fresh for each case, so a reason left by an earlier refusal cannot satisfy the check
        // below.
        std::string error;
        EXPECT_EQ(vm::net::parseServiceAddress(c.url, a, error), c.ok) << c.url << ": " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.url;
            continue;
        }
        EXPECT_EQ(a.origin, c.origin) << c.url;
        EXPECT_EQ(a.prefix, c.prefix) << c.url;
    }
}

}  // namespace
