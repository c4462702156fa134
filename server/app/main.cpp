// velmora-scores: the leaderboard service that accepts a score only when
// playing its game record again gives exactly that score.
#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "server/service/ScoresService.h"
#include "server/service/Secret.h"
#include "server/service/ServerOptions.h"

using namespace velmora::scores;

namespace {

std::filesystem::path besideThisProgram(const char* name) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(name) : self.parent_path() / name;
}

std::string readDatabaseFile(const std::string& path) {
    std::ifstream in(path);
    std::string url;
    if (!in || !std::getline(in, url) || url.empty()) {
        throw std::runtime_error("cannot read a database address from " + path);
    }
    return url;
}

int run(ServerOptions o) {
    if (!o.databaseFile.empty()) o.database = readDatabaseFile(o.databaseFile);
    std::filesystem::create_directories(o.dataDir);
    const std::filesystem::path data = std::filesystem::canonical(o.dataDir);
    std::unique_ptr<ScoreStore> store = o.database.empty() ? openSqliteStore(data.string(), o.dbConnections)
                                                           : openPostgresStore(o.database, o.dbConnections);
    const std::filesystem::path secretFile = o.secretFile.empty() ? data / "ticket-secret" : std::filesystem::path(o.secretFile);
    const std::filesystem::path launcher = o.launcher.empty() ? besideThisProgram("velmora") : std::filesystem::path(o.launcher);

    // Signals are taken by one thread; every other thread is made with them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    ServiceConfig config = o.service;
    if (!RecordChecker(launcher, data / "checks", config.limits).launcherPlaysRecords()) {
        // Asking it anyway would refuse every real score.
        std::fprintf(stderr,
                     "velmora-scores: warning: %s cannot play game records (no --watch); submissions are kept "
                     "pending until the service is started with a launcher that can\n",
                     launcher.c_str());
        config.workers = 0;
    }
    if (!o.database.empty()) config.boardMaxAge = std::chrono::seconds(1);  // other instances accept scores too
    ScoresService service(*store, loadOrCreateSecret(secretFile), launcher, data / "checks", config);
    httplib::Server server;
    const int threads = o.httpThreads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    service.install(server);
    // The library listens with a backlog of 5, too few for a burst of new
    // connections; the socket is caught as it is made and listened on again
    // (Linux takes a second listen() as a new backlog).
    int listenSocket = -1;
    server.set_socket_options([&listenSocket](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenSocket = sock;
    });
    int port = o.port;
    if (port == 0) {
        port = server.bind_to_any_port(o.host);
        if (port < 0) port = 0;
    } else if (!server.bind_to_port(o.host, port)) {
        port = 0;
    }
    if (port == 0) {
        std::fprintf(stderr, "velmora-scores: cannot listen on %s:%d\n", o.host.c_str(), o.port);
        return 1;
    }
    if (listenSocket >= 0) ::listen(listenSocket, 1024);
    const size_t recovered = service.recoverPending();
    if (recovered > 0) std::printf("velmora-scores: %zu submissions from the last run are checked again\n", recovered);
    std::printf("velmora-scores: listening on http://%s:%d/ (%s%s)\n", o.host.c_str(), port,
                o.database.empty() ? "SQLite" : "PostgreSQL", o.service.siteDir.empty() ? "" : ", with the site");
    std::fflush(stdout);

    std::thread stopper([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        server.stop();
    });
    server.listen_after_bind();
    // listen_after_bind also ends on a socket error: wake the stopper then.
    ::kill(::getpid(), SIGTERM);
    stopper.join();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const OptionsParse parsed = parseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        if (parsed.error.empty()) {
            std::fputs(serverUsage(), stdout);
            return 0;
        }
        std::fprintf(stderr, "velmora-scores: %s\n", parsed.error.c_str());
        return 2;
    }
    try {
        return run(*parsed.options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora-scores: %s\n", e.what());
        return 1;
    }
}
