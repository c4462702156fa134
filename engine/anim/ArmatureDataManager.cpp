// ArmatureDataManager: see ArmatureDataManager.h.
#include "engine/anim/ArmatureDataManager.h"

#include <cstdlib>

#include "engine/anim/AnimationFileLoader.h"
#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/render/SpriteFrameCache.h"

namespace vm {

namespace {
ArmatureDataManager* gInstance = nullptr;

// The loader thread must not outlive the process's static objects (the
// parser and the log use some), so it is joined before they are destroyed
// on a normal exit, whichever host runs the engine.
void joinLoaderAtExit() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    std::atexit([] { ArmatureDataManager::destroyInstance(); });
}
}  // namespace

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!gInstance) gInstance = new ArmatureDataManager();
    return gInstance;
}

void ArmatureDataManager::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

ArmatureDataManager::ArmatureDataManager() : alive_(std::make_shared<bool>(true)) {}

ArmatureDataManager::~ArmatureDataManager() {
    loader_.reset();  // joins the loader thread first: it holds no reference to alive_
    alive_.reset();   // queued results become no-ops
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& file) {
    if (isFileRegistered(file)) return true;
    std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        AssetReport::instance().missing("animation", file);
        return false;
    }
    return registerParsed(file, AnimationFileLoader::load(path, file));
}

void ArmatureDataManager::setLoaderMode(LoaderMode mode) {
    loaderMode_ = mode;
    // Replacing a loader would drop its queued files, so only an idle one is
    // replaced (joining its thread); a busy one serves until the registry goes.
    if (loader_ && loader_->mode() != mode && waiting_.empty()) loader_.reset();
}

void ArmatureDataManager::postFinish(const std::weak_ptr<bool>& alive, uint64_t ticket, AnimationParseResult&& parsed,
                                     bool missing) {
    // Runs on the loader thread too: it touches plain data only (the weak
    // pointer's count is atomic); the waiting callback stays on the main thread.
    auto shared = std::make_shared<AnimationParseResult>(std::move(parsed));
    MainThreadQueue::instance().post([this, alive, ticket, shared, missing] {
        if (alive.lock()) finishAsync(ticket, std::move(*shared), missing);
    });
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& file, ProgressCallback progress) {
    ++asyncStarted_;
    const uint64_t ticket = nextTicket_++;
    waiting_.emplace(ticket, Waiting{file, std::move(progress)});
    if (isFileRegistered(file)) {
        // Nothing to read, but the answer still comes on a later frame.
        postFinish(alive_, ticket, {}, false);
        return;
    }
    std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        postFinish(alive_, ticket, {}, true);
        return;
    }
    if (!loader_ || (loader_->mode() != loaderMode_ && waiting_.size() == 1)) {
        joinLoaderAtExit();
        // The loader thread gets its own weak pointer, made here on the main thread.
        loader_ = std::make_unique<AnimationFileLoader>(
            [this, alive = std::weak_ptr<bool>(alive_)](uint64_t t, AnimationParseResult&& parsed) {
                postFinish(alive, t, std::move(parsed), false);
            },
            loaderMode_);
    }
    loader_->enqueue(ticket, std::move(path), file);
}

void ArmatureDataManager::finishAsync(uint64_t ticket, AnimationParseResult&& parsed, bool missing) {
    auto it = waiting_.find(ticket);
    if (it == waiting_.end()) return;
    const std::string file = std::move(it->second.file);
    ProgressCallback progress = std::move(it->second.progress);
    waiting_.erase(it);
    if (missing) AssetReport::instance().missing("animation", file);
    else if (parsed.data || !parsed.error.empty()) registerParsed(file, std::move(parsed));
    ++asyncDone_;
    float p = asyncStarted_ > 0 ? float(asyncDone_) / float(asyncStarted_) : 1.0f;
    if (asyncDone_ >= asyncStarted_) {
        // This batch is over; a later batch counts from zero again.
        p = 1.0f;
        asyncDone_ = asyncStarted_ = 0;
    }
    if (progress) progress(p);
}

bool ArmatureDataManager::registerParsed(const std::string& file, AnimationParseResult&& parsed) {
    if (isFileRegistered(file)) return true;
    if (!parsed.data) {
        AssetReport::instance().missing("animation", file, parsed.error);
        return false;
    }
    for (const std::string& sheet : parsed.data->sheets) SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
    std::vector<std::string>& names = files_[file];
    for (ArmatureData& a : parsed.data->armatures) {
        auto previous = armatureFile_.find(a.name);
        if (previous != armatureFile_.end()) {
            logWarning("animation \"" + a.name + "\" from " + file + " replaces the one from " + previous->second);
            auto& owned = files_[previous->second];
            std::erase(owned, a.name);
        }
        // The name is copied first: in `m[a.name] = f(std::move(a))` the right
        // side runs first and would leave the key empty.
        const std::string name = a.name;
        names.push_back(name);
        armatureFile_[name] = file;
        armatures_[name] = std::make_shared<const ArmatureData>(std::move(a));
    }
    return true;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& file) {
    auto it = files_.find(file);
    if (it == files_.end()) return;
    for (const std::string& name : it->second) {
        armatures_.erase(name);
        armatureFile_.erase(name);
    }
    files_.erase(it);
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& armatureName) const {
    auto it = armatures_.find(armatureName);
    return it == armatures_.end() ? nullptr : it->second;
}

}  // namespace vm
