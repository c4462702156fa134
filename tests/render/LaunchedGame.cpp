/*
 * Starts the launcher as a separate process with its standard output and error sent to files,
 * waits for it to end, then reads those files back into an Outcome. The reads come after the wait,
 * so they see everything the child wrote. Pictures are decoded by a separate helper, which turns a
 * failed read or decode into an empty image.
 */
#include "tests/render/LaunchedGame.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/base/FileUtils.h"
#include "tests/engine/backend/GraphicsDrivers.h"

extern char** environ;

namespace rendertest {

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Outcome launch(const std::vector<std::string>& args, const std::string& dir) {
    backendtest::preferHeadlessVideo();
    std::vector<std::string> all{VELMORA_LAUNCHER};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers refer to the strings inside `all`, so `all` must not grow or change from here
    // until the spawn.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string outPath = dir + "/stdout.txt", errPath = dir + "/stderr.txt";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The launched game is checked for pixels and exit codes; leaks of the
    // graphics stack at its exit would turn a sanitizer build's exit code
    // into 1, so leak checking stays with the in-process tests.
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) envText.emplace_back(*e);
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The sanitizer lets a later option win, so the caller's settings stay and only this one is
    // overridden: "detect_leaks=1" becomes "detect_leaks=1:detect_leaks=0".
    envText.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    Outcome r;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // An exit with 2 gives 2, and death by signal 11 gives 128 + 11 = 139. When the spawn
        // itself fails, exitCode keeps its initial -1.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&files);
    r.out = slurp(outPath);
    r.err = slurp(errPath);
    return r;
}

vm::DecodedImage loadPicture(const std::string& path) {
    auto bytes = vm::FileUtils::readFileAtPath(path);
    std::string error;
    if (!bytes) return {};
    auto image = vm::decodeImage(bytes->data(), bytes->size(), error);
    return image ? *image : vm::DecodedImage{};
}

}  // namespace rendertest
