// Test support without a test framework: see HeadlessWorld.h.
#include "tests/support/HeadlessWorld.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/audio/AudioEngine.h"
#include "engine/base/AssetReport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"

namespace testsupport {

std::string sourceDir() {
    // The environment variable wins over the path built in at compile time, and the current
    // directory is the last resort.
    if (const char* s = std::getenv("VELMORA_SOURCE_DIR")) return s;
#ifdef VELMORA_SOURCE_DIR_DEFAULT
    return VELMORA_SOURCE_DIR_DEFAULT;
#else
    return std::filesystem::current_path().string();
#endif
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer ending in
    // a zero byte.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    // On failure path_ stays empty, and the destructor then has nothing to delete.
    if (char* p = mkdtemp(buf.data())) path_ = p;
}

TempDir::~TempDir() {
    // With an error code remove_all reports file system errors there instead of throwing out of a
    // destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void startHeadlessEngine(const std::vector<std::string>& roots, const std::string& dataDir) {
    // Dropping the old director first makes getInstance build a new one, so no scene or clock
    // carries over from an earlier test.
    vm::Director::destroyInstance();
    vm::Director* d = vm::Director::getInstance();
    d->setFrameSize(720, 1280);
    d->setDesignResolutionSize(720, 1280, vm::ResolutionPolicy::FixedWidth);
    d->setAnimationInterval(1.0 / 60.0);
    // These singletons are not replaced along with the director, so their state is set again for
    // each start.
    vm::FileUtils::instance().setResourceRoots(roots);
    vm::FileUtils::instance().setSearchPaths({});
    vm::FileUtils::instance().setWritablePath(dataDir);
    vm::AudioEngine::install(nullptr);
    vm::AssetReport::instance().clear();
    vm::KeyValueStore::instance().open(dataDir);
}

void stopHeadlessEngine() {
    vm::Director::destroyInstance();
    // Drained after the director is gone, so objects it leaves in the pool while shutting down are
    // released as well.
    vm::AutoreleasePool::instance().drain();
    vm::KeyValueStore::instance().close();
}

}  // namespace testsupport
