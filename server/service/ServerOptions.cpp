#include "server/service/ServerOptions.h"

#include <charconv>
#include <thread>

namespace velmora::scores {
namespace {

template <class T>
bool number(const std::string& text, T& out, T min, T max) {
    T v{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) return false;
    out = v;
    return true;
}

// An argument as an error names it: cut before any '=', ':' or '@', so a
// mistyped database address ("--database=postgresql://user:password@...",
// or one given without its option) never shows its password.
std::string shown(const std::string& arg) {
    const size_t cut = arg.find_first_of("=:@");
    return cut == std::string::npos ? arg : arg.substr(0, cut) + "...";
}

bool parseListen(const std::string& text, std::string& host, int& port) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string h = text.substr(0, colon);
    if (h.front() == '[') {
        if (h.back() != ']') return false;
        h = h.substr(1, h.size() - 2);
    }
    if (h.empty() || !number(text.substr(colon + 1), port, 0, 65535)) return false;
    host = h;
    return true;
}

}  // namespace

const char* serverUsage() {
    return "usage: velmora-scores --data DIR [options]\n"
           "  --data DIR              folder for the signing secret, check folders and (by default)\n"
           "                          the SQLite database scores.sqlite\n"
           "  --database URL          postgresql://... instead of SQLite (instances sharing one\n"
           "                          database must share --secret-file too)\n"
           "  --database-file FILE    read that address from a file (keeps its password off the\n"
           "                          command line)\n"
           "  --listen HOST:PORT      address to listen on (default 127.0.0.1:8080; port 0 = any)\n"
           "  --secret-file FILE      signing secret (default DIR/ticket-secret; made 0600 if absent)\n"
           "  --launcher PATH         the game launcher that plays records (default: velmora\n"
           "                          beside this program)\n"
           "  --site DIR              also serve the static files of the browser build\n"
           "  --workers N             records played at once (default: the number of cores)\n"
           "  --queue N               records waiting to be played before 503 (default 64)\n"
           "  --threads N             HTTP threads (default 64)\n"
           "  --db-connections N      database connections (default 8)\n"
           "  --ticket-hours H        how long a ticket stays valid (default 12)\n"
           "  --rate R --burst B      tickets and scores per second per client address (1, 20)\n"
           "  --cors-origin ORIGIN    allow browser pages of this origin to call the API\n"
           "  --trust-forwarded-for   behind a reverse proxy: rate-limit by X-Forwarded-For\n"
           "  --check-cpu-seconds N   CPU limit of one check (default 30)\n"
           "  --check-memory-mb N     address-space limit of one check (default 1024; 0 = none)\n"
           "  --check-wall-seconds N  wall-clock limit of one check (default 60)\n";
}

OptionsParse parseServerOptions(const std::vector<std::string>& args) {
    ServerOptions o;
    o.service.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    int ticketHours = 12;
    int memoryMb = 1024;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") return {};
        if (a == "--trust-forwarded-for") {
            o.service.trustForwardedFor = true;
            continue;
        }
        if (a.find('=') != std::string::npos) {
            return {std::nullopt, "unknown option " + shown(a) + " (the value goes after a space; see --help)"};
        }
        if (i + 1 >= args.size()) return {std::nullopt, shown(a) + " needs a value (see --help)"};
        const std::string& v = args[++i];
        bool ok = true;
        if (a == "--data") o.dataDir = v;
        else if (a == "--database") o.database = v;
        else if (a == "--database-file") o.databaseFile = v;
        else if (a == "--secret-file") o.secretFile = v;
        else if (a == "--launcher") o.launcher = v;
        else if (a == "--site") o.service.siteDir = v;
        else if (a == "--cors-origin") o.service.corsOrigin = v;
        else if (a == "--listen") ok = parseListen(v, o.host, o.port);
        else if (a == "--workers") ok = number(v, o.service.workers, 1, 256);
        else if (a == "--queue") ok = number(v, o.service.queueCapacity, size_t{1}, size_t{100000});
        else if (a == "--threads") ok = number(v, o.httpThreads, 1, 4096);
        else if (a == "--db-connections") ok = number(v, o.dbConnections, 1, 256);
        else if (a == "--ticket-hours") ok = number(v, ticketHours, 1, 24 * 30);
        else if (a == "--rate") ok = number(v, o.service.submitsPerSecond, 0.0, 1e6);
        else if (a == "--burst") ok = number(v, o.service.submitBurst, 1.0, 1e6);
        else if (a == "--check-cpu-seconds") ok = number(v, o.service.limits.cpuSeconds, 1, 3600);
        else if (a == "--check-memory-mb") ok = number(v, memoryMb, 0, 1 << 20);
        else if (a == "--check-wall-seconds") ok = number(v, o.service.limits.wallSeconds, 1, 3600);
        else return {std::nullopt, "unknown option " + shown(a) + " (see --help)"};
        if (!ok) return {std::nullopt, "bad value for " + a + ": " + (a == "--database" ? "(hidden)" : v)};
    }
    if (o.dataDir.empty()) return {std::nullopt, "--data DIR is required (see --help)"};
    if (!o.database.empty() && !o.databaseFile.empty()) {
        return {std::nullopt, "give --database or --database-file, not both"};
    }
    o.service.ticketSeconds = int64_t{ticketHours} * 3600;
    o.service.limits.memoryBytes = int64_t{memoryMb} << 20;
    return {o, {}};
}

}  // namespace velmora::scores
