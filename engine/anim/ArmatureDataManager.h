// ArmatureDataManager: the registry of animation files and the armatures
// they define. Files are registered synchronously, or asynchronously: a
// loader thread reads and parses them in order, and each file's result is
// registered and its progress callback run on the main thread, at the start
// of a later frame (through MainThreadQueue). The loader sees only a ticket
// number and paths; callbacks (which may hold reference-counted nodes) wait
// here on the main thread, keyed by ticket. Without threads (the browser
// build, or setLoaderMode(Inline)) files are parsed at the request and still
// answered on a later frame. Progress runs from 0 to 1 over
// the files whose asynchronous registration has been started and not yet
// all finished; a failed file still counts as finished.
// Everything but the parsing runs on the main thread.
// Depends on: anim/ArmatureData, base (FileUtils, MainThreadQueue,
// AssetReport, Log), render/SpriteFrameCache (for a file's sheets).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationFileLoader.h"
#include "engine/anim/ArmatureData.h"

namespace vm {

class ArmatureDataManager {
public:
    using ProgressCallback = std::function<void(float progress)>;
    using LoaderMode = AnimationFileLoader::Mode;

    static ArmatureDataManager* getInstance();
    // Stops the loader (waiting for the file it is parsing) and forgets
    // everything; callbacks still queued for the main thread do nothing.
    static void destroyInstance();

    // Reads, checks and registers a file now. True when its armatures are
    // registered (also when the file was registered before).
    bool addArmatureFileInfo(const std::string& file);
    // Queues a file for the loader; `progress` runs once, on a later frame,
    // when this file is done. Never calls back before returning.
    void addArmatureFileInfoAsync(const std::string& file, ProgressCallback progress);
    // Forgets a file and its armatures. Nodes already made keep their data.
    void removeArmatureFileInfo(const std::string& file);

    // Parse on the loader thread (default where threads exist) or inline.
    // Files already queued are still parsed the way they were queued.
    void setLoaderMode(LoaderMode mode);
    LoaderMode loaderMode() const { return loaderMode_; }

    bool isFileRegistered(const std::string& file) const { return files_.count(file) != 0; }
    // Null when no registered file defines `armatureName`.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& armatureName) const;

    ~ArmatureDataManager();

private:
    ArmatureDataManager();
    // Main thread: registers a parse result of `file` (or reports its fault).
    bool registerParsed(const std::string& file, AnimationParseResult&& parsed);
    // Any thread: hands a result to the main thread, to finishAsync.
    void postFinish(const std::weak_ptr<bool>& alive, uint64_t ticket, AnimationParseResult&& parsed, bool missing);
    void finishAsync(uint64_t ticket, AnimationParseResult&& parsed, bool missing);

    struct Waiting {
        std::string file;
        ProgressCallback progress;
    };

    std::map<std::string, std::vector<std::string>> files_;  // file -> its armature names
    std::map<std::string, std::shared_ptr<const ArmatureData>> armatures_;
    std::map<std::string, std::string> armatureFile_;  // armature -> the file it came from
    std::map<uint64_t, Waiting> waiting_;  // main thread only
    uint64_t nextTicket_ = 1;
    LoaderMode loaderMode_ = AnimationFileLoader::kDefaultMode;
    int asyncStarted_ = 0;
    int asyncDone_ = 0;
    std::unique_ptr<AnimationFileLoader> loader_;
    std::shared_ptr<bool> alive_;  // queued main-thread work checks this before touching us
};

}  // namespace vm
