// ArmatureDataManager: the registry of animation files and the armatures
// they define. Files are registered synchronously, or asynchronously: a
// loader thread reads and parses them in order, and each file's result is
// registered and its progress callback run on the main thread, at the start
// of a later frame (through MainThreadQueue). Progress runs from 0 to 1 over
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

#include "engine/anim/ArmatureData.h"

namespace vm {

class AnimationFileLoader;

class ArmatureDataManager {
public:
    using ProgressCallback = std::function<void(float progress)>;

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

    bool isFileRegistered(const std::string& file) const { return files_.count(file) != 0; }
    // Null when no registered file defines `armatureName`.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& armatureName) const;

    ~ArmatureDataManager();

private:
    ArmatureDataManager();
    // Main thread: registers a parse result of `file` (or reports its fault).
    bool registerParsed(const std::string& file, AnimationParseResult&& parsed);
    void finishAsync(const std::string& file, AnimationParseResult&& parsed, bool missing,
                     const ProgressCallback& progress);

    std::map<std::string, std::vector<std::string>> files_;  // file -> its armature names
    std::map<std::string, std::shared_ptr<const ArmatureData>> armatures_;
    std::map<std::string, std::string> armatureFile_;  // armature -> the file it came from
    int asyncStarted_ = 0;
    int asyncDone_ = 0;
    std::unique_ptr<AnimationFileLoader> loader_;
    std::shared_ptr<bool> alive_;  // queued main-thread work checks this before touching us
};

}  // namespace vm
