// Test support without a test framework, shared by the test fixtures and the
// benchmarks: where the repository is, private temporary folders, and the
// headless engine set up as every run starts it (the launcher's canvas on a
// stepped 60 Hz clock, silent audio, given asset roots, a private store).
#pragma once
#include <string>
#include <vector>

namespace testsupport {

// Folder holding the repository (VELMORA_SOURCE_DIR, else the build-time path).
std::string sourceDir();

// A temporary folder removed when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A fresh director at 720 x 1280 on the stepped clock, assets from `roots`,
// no search folders, no audio, an empty asset report, the store in `dataDir`.
void startHeadlessEngine(const std::vector<std::string>& roots, const std::string& dataDir);
// Destroys the director, frees what the frame left and closes the store.
void stopHeadlessEngine();

}  // namespace testsupport
