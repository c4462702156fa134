// HostEvents: see HostEvents.h.
#include "core/platform/HostEvents.h"

#include "core/MosaroGameManager.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/scene/Director.h"

namespace hostevents {

// Moves host events onto the main thread; the two that carry a code drop unknown values before
// anything is queued.
void quit() {
    vm::MainThreadQueue::instance().runOnMain([] { vm::Director::getInstance()->end(); });
}

void fullAdEvent(int code) {
    if (code != 1 && code != 3) return;  // unknown codes change nothing
    // The code is captured by value because the lambda may run after this function has returned.
    vm::MainThreadQueue::instance().runOnMain([code] {
        if (code == 1) MosaroGameManager::showGameOverLayer();
        else MosaroGameManager::bReceiveInterstitialAds = true;
    });
}

void consentCallBack(int state) {
    if (state != 1) return;
    vm::MainThreadQueue::instance().runOnMain([] { MosaroGameManager::showChangeConsentButton(); });
}

}  // namespace hostevents
