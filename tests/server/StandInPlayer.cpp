// A stand-in for `velmora --watch FILE --headless --data-dir DIR`, built only
// for the scores service's tests: it follows the launcher's exit codes
// (0 the result holds, 3 it differs, 2 the record or the call is refused) by
// a rule simple enough to write records for by hand:
//   move lines are "FRAME POINTS"; the result line must give
//   SCORE = the sum of POINTS and DROPS = the number of move lines.
// Moves "FRAME crash", "FRAME hang", "FRAME spin" and "FRAME hog" make it
// crash, sleep, burn CPU or eat memory, to try the service's limits;
// "FRAME chatter" (a move worth no points) logs 48 KiB first, as a real
// game logs, so its verdict line comes after a pipe-full of text.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int refuse(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 2;
}

bool isNumber(const std::string& s) {
    return !s.empty() && s.size() < 19 && s.find_first_not_of("0123456789") == std::string::npos;
}

[[noreturn]] void misbehave(const std::string& how) {
    if (how == "crash") std::abort();
    if (how == "hang") {
        for (;;) ::pause();
    }
    if (how == "spin") {
        volatile unsigned long n = 0;
        for (;;) n = n + 1;
    }
    // hog: touch memory until the limit stops it.
    std::vector<char*> blocks;
    for (;;) {
        char* p = static_cast<char*>(std::malloc(16 << 20));
        if (!p) std::abort();
        std::memset(p, 1, 16 << 20);
        blocks.push_back(p);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string file, dataDir;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::printf("  --watch FILE  play a game record and check its result\n");
            return 0;
        }
        if (a == "--watch" && i + 1 < argc) file = argv[++i];
        else if (a == "--data-dir" && i + 1 < argc) dataDir = argv[++i];
        else if (a == "--headless") headless = true;
        else return refuse("unknown argument " + a);
    }
    if (file.empty() || !headless || dataDir.empty()) return refuse("usage: --watch FILE --headless --data-dir DIR");
    std::error_code ec;
    if (!std::filesystem::is_directory(dataDir, ec) || !std::filesystem::is_empty(dataDir, ec)) {
        return refuse("data dir is not an empty folder");
    }
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line) || line != "velmora-record 1") return refuse("not a version 1 record");
    unsigned long long sum = 0, moves = 0;
    std::string last;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string first, second, rest;
        words >> first >> second;
        if (isNumber(first) && second == "chatter") {
            std::string noise;
            for (int i = 0; i < 384; ++i) noise += std::string(127, '.') + "\n";
            std::fwrite(noise.data(), 1, noise.size(), stderr);  // one write, as a buffered log flushes
            ++moves;
        } else if (isNumber(first)) {
            if (!isNumber(second)) misbehave(second);
            sum += std::stoull(second);
            ++moves;
        } else if (first == "result") {
            last = line;
        } else if (first != "mode" && first != "seed" && first != "daily") {
            return refuse("unknown header key " + first);
        }
    }
    unsigned long long score = 0, lines = 0, drops = 0, hints = 0;
    if (std::sscanf(last.c_str(), "result %llu %llu %llu %llu", &score, &lines, &drops, &hints) != 4) {
        return refuse("no result line");
    }
    if (score != sum) {
        std::fprintf(stderr, "score differs: record %llu, replay %llu\n", score, sum);
        return 3;
    }
    if (drops != moves) {
        std::fprintf(stderr, "drops differ: record %llu, replay %llu\n", drops, moves);
        return 3;
    }
    return 0;
}
