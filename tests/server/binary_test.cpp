// The velmora-scores program itself: its command line, its secret file, and
// a kill in the middle of a check (the child dies with it; the submission is
// checked again at the next start).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "ScoresHarness.h"
#include "server/service/ServerOptions.h"

using namespace velmora::scores;
using namespace velmora::scores::testing;
using nlohmann::json;

namespace {

// velmora-scores started on a free port; its first line of output names it.
class ServerProcess {
public:
    // Starts the program with both its output streams on a pipe, then reads lines until one names
    // the address. If the program exits first, or cannot be executed at all (the child then ends
    // with 127), fgets reaches the end of the pipe and port stays 0, so tests assert on port
    // before using client().
    explicit ServerProcess(const std::vector<std::string>& args) {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            ::close(out[0]);
            // argv holds pointers into the strings of `all`, so it is filled only after `all` is
            // complete: a later insert could move the strings. execv also wants the null pointer
            // at the end.
            std::vector<std::string> all = {VELMORA_SCORES_BINARY};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent's own write end is closed first. While it stayed open, the loop below could
        // not see the end of the pipe when the program dies early.
        out_ = ::fdopen(out[0], "r");
        char line[512];
        while (std::fgets(line, sizeof line, out_)) {
            output_ += line;
            const std::string text = line;
            const size_t at = text.find("http://127.0.0.1:");
            if (at != std::string::npos) {
                port = std::stoi(text.substr(at + 17));
                break;
            }
        }
    }
    // The pid check skips a program that killHard() has already reaped. The pipe stays open until
    // here in either case.
    ~ServerProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_) std::fclose(out_);
    }
    // SIGKILL cannot be caught, so the program gets no chance to tidy up or stop its checks. The
    // wait returns once it is dead, and pid_ becomes -1 so that the destructor does not signal a
    // number the system may have given to another process.
    void killHard() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(30);
        return c;
    }
    // Holds the output up to and including the address line; nothing is read after it. A message a
    // test looks for here must be printed before the address.
    const std::string& output() const { return output_; }

    int port = 0;

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    std::string output_;
};

// Processes whose command line mentions the text (the checks of one folder).
int processesMentioning(const std::string& text) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        // Entries of /proc that are no process, or whose process has just ended, yield no text and
        // so do not count.
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        std::string cmd((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Arguments in cmdline are separated by NUL bytes, so the two texts are searched for
        // separately. Asking for --watch leaves out the service itself, whose --data argument
        // names the same folder.
        if (cmd.find(text) != std::string::npos && cmd.find("--watch") != std::string::npos) ++n;
    }
    return n;
}

template <class Pred>
bool within(int seconds, Pred pred) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last look, for a condition that came true during the final sleep.
    return pred();
}

}  // namespace

TEST(ServerOptions, ReadsTheCommandLineAndRefusesMistakes) {
    const auto good = parseServerOptions({"--data", "d", "--listen", "[::1]:9000", "--workers", "3", "--cors-origin",
                                          "https://a.example", "--check-memory-mb", "0"});
    ASSERT_TRUE(good.options) << good.error;
    // The brackets only keep the colons of an IPv6 address apart from the one before the port, and
    // are not part of the host.
    EXPECT_EQ(good.options->host, "::1");
    EXPECT_EQ(good.options->port, 9000);
    EXPECT_EQ(good.options->service.workers, 3);
    EXPECT_EQ(good.options->service.limits.memoryBytes, 0);
    // Help gives neither options nor an error, which is how a caller tells it from a mistake.
    EXPECT_FALSE(parseServerOptions({"--help"}).options);
    EXPECT_TRUE(parseServerOptions({"--help"}).error.empty());
    // The messages are compared whole. An argument in option position is shown only up to its '='
    // or ':', and a missing value is noticed before an unknown name: the bare database address
    // "needs a value" when it comes last, but is an "unknown option" once --workers follows and is
    // taken as its value.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{}, "--data DIR is required (see --help)"},
        {{"--data"}, "--data needs a value (see --help)"},
        {{"--data", "d", "--listen", "8080"}, "bad value for --listen: 8080"},
        {{"--data", "d", "--listen", "h:70000"}, "bad value for --listen: h:70000"},
        {{"--data", "d", "--workers", "0"}, "bad value for --workers: 0"},
        {{"--data", "d", "--frobnicate", "1"}, "unknown option --frobnicate (see --help)"},
        // A mistyped database address never shows its password.
        {{"--data", "d", "--database=postgresql://u:pw@h/db"},
         "unknown option --database... (the value goes after a space; see --help)"},
        {{"--data", "d", "postgresql://u:pw@h/db"}, "postgresql... needs a value (see --help)"},
        {{"--data", "d", "postgresql://u:pw@h/db", "--workers", "2"}, "unknown option postgresql... (see --help)"},
        {{"--data", "d", "--database", "x", "--database-file", "f"}, "give --database or --database-file, not both"},
    };
    for (const auto& c : cases) {
        const auto p = parseServerOptions(c.args);
        EXPECT_FALSE(p.options) << c.error;
        EXPECT_EQ(p.error, c.error);
    }
}

TEST(ScoresProgram, AKillMidCheckTakesTheChildAlongAndTheGameIsCheckedAtRestart) {
    TempDir data;
    // Port 0 lets the system pick a free port, which is why the port has to be read from the
    // output.
    const std::vector<std::string> args = {"--data", data.path.string(), "--listen", "127.0.0.1:0", "--launcher",
                                           kStandInPlayer, "--workers", "1"};
    std::string id;
    {
        ServerProcess server(args);
        ASSERT_GT(server.port, 0) << server.output();
        auto c = server.client();
        const json t = ticket(c, 0);
        const auto r = submit(c, t["ticket"], "Ann",
                              standInRecord(0, std::stoull(t["seed"].get<std::string>()), {}, "", -1, {"hang"}));
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 202);
        id = body(r)["id"];
        // Without this wait the kill could land before the check has started, and finding no
        // process afterwards would prove nothing.
        ASSERT_TRUE(within(60, [&] { return processesMentioning(data.path.string()) == 1; }));
        server.killHard();
        EXPECT_TRUE(within(30, [&] { return processesMentioning(data.path.string()) == 0; }))
            << "a check outlived the service";
        // The secret never shows in what the service prints.
        std::ifstream secret(data.path / "ticket-secret");
        std::string hex;
        secret >> hex;
        EXPECT_EQ(hex.size(), 64u);
        EXPECT_EQ(server.output().find(hex), std::string::npos);
        struct stat st {};
        ASSERT_EQ(::stat((data.path / "ticket-secret").c_str(), &st), 0);
        // The mask drops the file type bits; what is left must be read and write for the owner
        // alone.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    std::vector<std::string> again = args;
    // The same data folder brings the submission back. Its record hangs again, so a limit of one
    // second settles it quickly, and the reason checked below names the limit that only this
    // second run was given.
    again.insert(again.end(), {"--check-wall-seconds", "1"});
    ServerProcess server(again);
    ASSERT_GT(server.port, 0) << server.output();
    EXPECT_NE(server.output().find("1 submissions from the last run are checked again"), std::string::npos)
        << server.output();
    auto c = server.client();
    const json s = settled(c, id);
    EXPECT_EQ(s["status"], "refused");
    EXPECT_EQ(s["reason"], "check took longer than 1 s");
}

TEST(ScoresProgram, ALauncherThatCannotPlayRecordsLeavesEveryScorePending) {
    TempDir data;
    // /bin/true exits 0 whatever it is asked, the same code that means "the result holds". Going
    // by the exit code alone would accept every score.
    ServerProcess server({"--data", data.path.string(), "--listen", "127.0.0.1:0", "--launcher", "/bin/true"});
    ASSERT_GT(server.port, 0) << server.output();
    EXPECT_NE(server.output().find("cannot play game records"), std::string::npos) << server.output();
    auto c = server.client();
    const json t = ticket(c, 0);
    const auto r = submit(c, t["ticket"], "Ann", standInRecord(0, std::stoull(t["seed"].get<std::string>()), {5}));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 202);
    // Nothing is expected to happen, so there is no event to wait for; the pause gives a wrongly
    // started check time to change the status.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(body(c.Get("/api/scores/" + body(r)["id"].get<std::string>()))["status"], "pending");
}
