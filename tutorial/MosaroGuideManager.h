// MosaroGuideManager: the process-wide list of tutorial steps and which of
// them are done. Done flags live only here: they survive leaving and
// re-entering a game screen within one run and start cleared in every run.
// Whether the tutorial is still pending across runs is the store's "guide"
// key (0 pending, 1 finished or skipped).
// Depends on: GuideSteps, engine Ref and KeyValueStore.
#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "tutorial/GuideSteps.h"

class MosaroGuideManager : public vm::Ref {
public:
    static constexpr const char* kGuideKey = "guide";

    // Created, with its steps, on first use; never destroyed.
    static MosaroGuideManager* getInstance();

    // Appends the tutorial's steps in playing order.
    void initGame();
    // Marks every step not done.
    void resetGuide();
    // The first step not done; the first step when all are done (null only
    // without steps).
    SGuideStep* getNextGuide();
    // True while at least one step is not done.
    bool haveGuide() const;
    const std::vector<SGuideStep>& steps() const { return steps_; }

    // The store's "guide" key: whether the next classic or rotate game
    // starts with the tutorial, and the mark that it is over. Not flushed.
    static bool isGuidePending();
    static void setGuidePending(bool pending);

private:
    MosaroGuideManager() = default;
    std::vector<SGuideStep> steps_;
};
