// Registering animation files: synchronous, asynchronous with progress on a
// later frame of the main thread, faults reported by name, removal.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/base/AssetReport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "tests/engine/anim/AnimEngineFixture.h"

using vm::ArmatureDataManager;

using ArmatureDataManagerTest = animtest::AnimEngine;

// Registers animation fixtures and checks what becomes available, when, and on which thread. A
// synchronous call answers at once, while an asynchronous one reports through a progress callback
// on a later frame, so those tests make requests, let stepUntil run frames until the reports are
// in, and then inspect what the callbacks recorded. Tests that count warnings create their
// LogCapture before the call that should warn. The fixture destroys the registry before and after
// each test, so registrations do not carry over.
TEST_F(ArmatureDataManagerTest, SyncRegistrationMakesEveryArmatureOfTheFileAvailable) {
    auto* m = ArmatureDataManager::getInstance();
    EXPECT_EQ(m->getArmatureData("anim_second"), nullptr);
    EXPECT_TRUE(m->addArmatureFileInfo("anim_second.ExportJson"));
    EXPECT_TRUE(m->isFileRegistered("anim_second.ExportJson"));
    // Kept so that the pointer can be compared after the second registration: equal pointers show
    // that the data was not parsed again and replaced.
    auto first = m->getArmatureData("anim_second");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(m->getArmatureData("anim_second_b"), nullptr);
    // Registering again keeps what is there.
    EXPECT_TRUE(m->addArmatureFileInfo("anim_second.ExportJson"));
    EXPECT_EQ(m->getArmatureData("anim_second"), first);
}

TEST_F(ArmatureDataManagerTest, RemovalForgetsTheFileButNotLiveNodes) {
    auto* m = ArmatureDataManager::getInstance();
    ASSERT_TRUE(m->addArmatureFileInfo("anim_sample.ExportJson"));
    vm::Armature* a = vm::Armature::create("anim_sample");
    ASSERT_NE(a, nullptr);
    vm::Layer* layer = vm::Layer::create();
    layer->addChild(a);
    runInScene(layer);
    a->getAnimation()->play("Idle");
    // Removed while the armature is playing, which is the case where a node depending on the
    // registry's entry would break.
    m->removeArmatureFileInfo("anim_sample.ExportJson");
    EXPECT_FALSE(m->isFileRegistered("anim_sample.ExportJson"));
    EXPECT_EQ(m->getArmatureData("anim_sample"), nullptr);
    step(40);  // the node still plays on its own copy
    EXPECT_TRUE(a->getAnimation()->isPlaying());
    // Created only now, so the single message counted below belongs to the failed create and not
    // to the loading or removal before it.
    testsupport::LogCapture log;
    EXPECT_EQ(vm::Armature::create("anim_sample"), nullptr);
    EXPECT_EQ(log.countContaining("anim_sample"), 1u);
}

// One faulty file and a fragment its warning must contain; the synchronous and asynchronous tests
// share the same list.
struct FaultyFile {
    const char* file;
    const char* reportContains;
};

class ArmatureDataManagerFaults : public animtest::AnimEngine, public ::testing::WithParamInterface<FaultyFile> {};

TEST_P(ArmatureDataManagerFaults, SyncFaultIsOneWarningNamingTheFile) {
    testsupport::LogCapture log;
    EXPECT_FALSE(ArmatureDataManager::getInstance()->addArmatureFileInfo(GetParam().file));
    // An assert, not an expect, because the next lines index the first warning.
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.warnings()[0].find(GetParam().file), std::string::npos) << log.warnings()[0];
    EXPECT_NE(log.warnings()[0].find(GetParam().reportContains), std::string::npos) << log.warnings()[0];
    // A failed file must not be left marked as registered, although a load was tried.
    EXPECT_FALSE(ArmatureDataManager::getInstance()->isFileRegistered(GetParam().file));
}

TEST_P(ArmatureDataManagerFaults, AsyncFaultStillCountsAsDone) {
    testsupport::LogCapture log;
    std::vector<float> progress;
    ArmatureDataManager::getInstance()->addArmatureFileInfoAsync(GetParam().file,
                                                                 [&](float p) { progress.push_back(p); });
    ASSERT_TRUE(stepUntil([&] { return !progress.empty(); }));
    // The only request of its batch, so one finished out of one gives 1.0 even though the load
    // failed. A loading screen waiting for 1.0 would otherwise never finish.
    EXPECT_EQ(progress, std::vector<float>{1.0f});
    EXPECT_EQ(log.countContaining(GetParam().file), 1u);
    EXPECT_NE(log.warnings().at(0).find(GetParam().reportContains), std::string::npos) << log.warnings()[0];
}

// The three files fail at different stages: finding the file, parsing its text, and checking the
// rules on text that did parse.
INSTANTIATE_TEST_SUITE_P(
    Files, ArmatureDataManagerFaults,
    ::testing::Values(FaultyFile{"anim_nowhere.ExportJson", "not found"},
                      FaultyFile{"anim_bad_json.ExportJson", "not valid JSON"},
                      FaultyFile{"anim_bad_rules.ExportJson", "bones[0].parent: \"later\" is not a bone listed before"}));

TEST_F(ArmatureDataManagerTest, AsyncProgressArrivesOnLaterFramesOfTheMainThread) {
    vm::Layer* layer = vm::Layer::create();
    runInScene(layer);
    auto* director = vm::Director::getInstance();
    auto* m = ArmatureDataManager::getInstance();
    struct Report {
        float progress;
        uint64_t frame;
        std::thread::id thread;
    };
    std::vector<Report> reports;
    // Runs wherever the registry calls it, so the stored thread id is that of the actual caller.
    // It refers to the local list, which must outlive the requests.
    auto record = [&](float p) { reports.push_back({p, director->getTotalFrames(), std::this_thread::get_id()}); };
    // Requests are made from inside a frame (as a loading screen does), so
    // "later" can be checked against the frame that asked.
    uint64_t requestFrame = 0;
    bool emptyRightAfter = false, unregisteredRightAfter = false;
    layer->scheduleOnce(
        [&](float) {
            requestFrame = director->getTotalFrames();
            m->addArmatureFileInfoAsync("anim_sample.ExportJson", record);
            m->addArmatureFileInfoAsync("anim_second.ExportJson", record);
            m->addArmatureFileInfoAsync("anim_missing_too.ExportJson", record);
            m->addArmatureFileInfoAsync("anim_bad_json.ExportJson", record);
            // Sampled inside the requesting callback, before the frame goes on, so a report
            // delivered during the request calls themselves is caught.
            emptyRightAfter = reports.empty();
            unregisteredRightAfter = m->getArmatureData("anim_sample") == nullptr;  // registered later
        },
        0, "request");
    step();
    EXPECT_TRUE(emptyRightAfter);
    EXPECT_TRUE(unregisteredRightAfter);

    ASSERT_TRUE(stepUntil([&] { return reports.size() == 4; }));
    // A few extra frames, so that a second report for some file would push the size past 4.
    step(3);
    ASSERT_EQ(reports.size(), 4u);  // once per file
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_GT(reports[i].frame, requestFrame);
        EXPECT_EQ(reports[i].thread, std::this_thread::get_id());
        if (i > 0) {
            EXPECT_GT(reports[i].progress, reports[i - 1].progress);
        }
    }
    // All four requests are made in one frame before any report, and the two faulty files count
    // too, so the steps are 1/4, 2/4, 3/4 and 4/4.
    EXPECT_FLOAT_EQ(reports.front().progress, 0.25f);
    EXPECT_EQ(reports.back().progress, 1.0f);
    EXPECT_NE(m->getArmatureData("anim_sample"), nullptr);
    EXPECT_NE(m->getArmatureData("anim_second_b"), nullptr);

    // A later batch counts from zero again; a registered file answers on a later frame too.
    reports.clear();
    layer->scheduleOnce(
        [&](float) {
            requestFrame = director->getTotalFrames();
            m->addArmatureFileInfoAsync("anim_sample.ExportJson", record);
            emptyRightAfter = reports.empty();
        },
        0, "again");
    step();
    EXPECT_TRUE(emptyRightAfter);
    ASSERT_TRUE(stepUntil([&] { return !reports.empty(); }));
    EXPECT_EQ(reports.at(0).progress, 1.0f);
    // Nothing has to be loaded for a file already registered, so the exact frame can be checked:
    // the one right after the request, neither the same frame nor some later one.
    EXPECT_EQ(reports[0].frame, requestFrame + 1);
}

TEST_F(ArmatureDataManagerTest, DestroyingTheRegistryWhileLoadingDropsTheCallbacks) {
    int calls = 0;
    for (int i = 0; i < 8; ++i)
        ArmatureDataManager::getInstance()->addArmatureFileInfoAsync("anim_sample.ExportJson", [&](float) { ++calls; });
    // Called with no frame stepped since the requests, so all eight callbacks are still pending
    // when the registry goes.
    ArmatureDataManager::destroyInstance();
    step(5);
    // Gives a loader thread real time to finish late; the second run of frames would then deliver
    // anything that had slipped through.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    step(5);
    EXPECT_EQ(calls, 0);
    // This getInstance makes a new registry, which must not receive results requested from the old
    // one.
    EXPECT_EQ(ArmatureDataManager::getInstance()->getArmatureData("anim_sample"), nullptr);
}

// A progress callback may own reference-counted nodes (a loading screen
// hands itself over); copying or destroying it off the main thread races
// on the count. This callback records the thread of every copy, move and
// destruction.
struct ThreadWitness {
    // Shared by all copies, so notes made by copies inside the registry end up in the one list the
    // test reads.
    std::shared_ptr<std::vector<std::thread::id>> seen = std::make_shared<std::vector<std::thread::id>>();
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    ThreadWitness() = default;
    ThreadWitness(const ThreadWitness& o) : seen(o.seen), calls(o.calls) { note(); }
    // Copies the pointers instead of taking them, so a moved-from witness still records the thread
    // that destroys it.
    ThreadWitness(ThreadWitness&& o) noexcept : seen(o.seen), calls(o.calls) { note(); }
    // Without assignment, a witness can reach a new place only through a constructor, and both of
    // those take a note.
    ThreadWitness& operator=(const ThreadWitness&) = delete;
    ~ThreadWitness() {
        if (seen) note();
    }
    void note() const { seen->push_back(std::this_thread::get_id()); }
    void operator()(float) const { ++*calls; }
};

class ArmatureLoaderModes : public animtest::AnimEngine,
                            public ::testing::WithParamInterface<ArmatureDataManager::LoaderMode> {};

TEST_P(ArmatureLoaderModes, CallbacksAreCopiedRunAndDestroyedOnTheMainThreadOnALaterFrame) {
    auto* m = ArmatureDataManager::getInstance();
    // Set before the first request so that all three files go through the mode under test.
    m->setLoaderMode(GetParam());
    ThreadWitness witness;
    // Own handles to the list and the counter, since the witness itself is moved away and
    // destroyed before the list is checked.
    auto seen = witness.seen;
    auto calls = witness.calls;
    const uint64_t requested = vm::Director::getInstance()->getTotalFrames();
    for (const char* file : {"anim_sample.ExportJson", "anim_second.ExportJson", "anim_bad_json.ExportJson"})
        m->addArmatureFileInfoAsync(file, witness);
    EXPECT_EQ(*calls, 0);  // never before a later frame, whichever mode
    EXPECT_EQ(vm::Director::getInstance()->getTotalFrames(), requested);
    // Three calls for three files, the one with bad JSON included.
    ASSERT_TRUE(stepUntil([&] { return *calls == 3; }));
    EXPECT_NE(m->getArmatureData("anim_sample"), nullptr);
    // Comes before the check so that destroying whatever callback copies the registry still holds
    // is also recorded.
    ArmatureDataManager::destroyInstance();
    { ThreadWitness dropped = std::move(witness); }
    // An empty list would let the loop below pass without checking a single thread.
    ASSERT_FALSE(seen->empty());
    for (std::thread::id id : *seen) EXPECT_EQ(id, std::this_thread::get_id());
}

// Both loader modes must keep the same promises, so callers need not know which one is active.
INSTANTIATE_TEST_SUITE_P(Modes, ArmatureLoaderModes,
                         ::testing::Values(ArmatureDataManager::LoaderMode::Thread,
                                           ArmatureDataManager::LoaderMode::Inline));
