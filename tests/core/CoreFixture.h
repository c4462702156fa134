// Fixture for the core suites: a headless engine, the manager's state back
// to the launch values, a desktop host that starts no programs, and a record
// of every host call the game makes.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/MosaroGameManager.h"
#include "core/platform/DesktopHost.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "tests/support/HeadlessEngine.h"

namespace coretest {

inline void resetManagerState() {
    MosaroGameManager::eCurGameMode = 0;
    MosaroGameManager::SoundOn = true;
    MosaroGameManager::MusicOn = true;
    MosaroGameManager::TotalScore = 0;
    MosaroGameManager::bNewRecord = false;
    MosaroGameManager::bBombLayer = false;
    MosaroGameManager::pMainMenuLayer = nullptr;
    MosaroGameManager::bInEEA = false;
    MosaroGameManager::PreparedFullAd = false;
    MosaroGameManager::PlayFullAdCount = 0;
    MosaroGameManager::bReceiveInterstitialAds = false;
    MosaroGameManager::clearRecordsInMemory();
}

class CoreTest : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        resetManagerState();
        MosaroGlobalPlatform::setHost(std::make_unique<DesktopHost>(
            false, [this](const std::vector<std::string>& argv) {
                launched.push_back(argv);
                return true;
            }));
        observer_ = MosaroGlobalPlatform::addCallObserver([this](const HostCall& c) { hostCalls.push_back(c); });
    }
    void TearDown() override {
        MosaroGlobalPlatform::removeCallObserver(observer_);
        MosaroGlobalPlatform::setHost(nullptr);
        resetManagerState();
        HeadlessEngine::TearDown();
    }

    // The host calls named `op`, in order.
    std::vector<HostCall> callsOf(const std::string& op) const {
        std::vector<HostCall> out;
        for (const auto& c : hostCalls)
            if (c.op == op) out.push_back(c);
        return out;
    }

    std::vector<HostCall> hostCalls;
    std::vector<std::vector<std::string>> launched;

private:
    int observer_ = 0;
};

}  // namespace coretest
