/*
 * Builds one list of steps on first use and picks the next by scanning for the first clear done
 * flag. Nothing here sets that flag; it is changed through the pointer getNextGuide returns.
 */
#include "tutorial/MosaroGuideManager.h"

#include <algorithm>

#include "engine/store/KeyValueStore.h"

MosaroGuideManager* MosaroGuideManager::getInstance() {
    // Holds its first reference for the whole run.
    static MosaroGuideManager* instance = [] {
        auto* manager = new MosaroGuideManager();
        manager->initGame();
        return manager;
    }();
    return instance;
}

void MosaroGuideManager::initGame() {
    // A second call would append duplicates and could reallocate steps_, invalidating pointers
    // already handed out.
    for (SGuideStep& step : tutorialSteps()) steps_.push_back(std::move(step));
}

void MosaroGuideManager::resetGuide() {
    for (SGuideStep& step : steps_) step.done = false;
}

SGuideStep* MosaroGuideManager::getNextGuide() {
    auto it = std::find_if(steps_.begin(), steps_.end(), [](const SGuideStep& s) { return !s.done; });
    if (it != steps_.end()) return &*it;
    // Not a sign of pending work: haveGuide tells the two cases apart.
    return steps_.empty() ? nullptr : &steps_.front();
}

bool MosaroGuideManager::haveGuide() const {
    return std::any_of(steps_.begin(), steps_.end(), [](const SGuideStep& s) { return !s.done; });
}

// A missing key reads as 0, so a fresh store counts as pending.
bool MosaroGuideManager::isGuidePending() { return vm::KeyValueStore::instance().getInt(kGuideKey, 0) == 0; }

void MosaroGuideManager::setGuidePending(bool pending) {
    vm::KeyValueStore::instance().setInt(kGuideKey, pending ? 0 : 1);
}
