/*
 * Decides from the final score and two stored values whether to ask for a rating, and writes the
 * player's answer back to the same store, where it steers the next decision.
 */
#include "screens/RatingPrompt.h"
#include "screens/StorePage.h"

#include "engine/store/KeyValueStore.h"

namespace screens::rating {

bool shouldPrompt(int totalScore, int rate, int showCount) {
    if (totalScore <= 6000 || rate != 0) return false;
    // A score of 9000 passes at count 2 (over 8000) but not at count 3, which needs more than
    // 12000; from count 4 on nothing passes.
    switch (showCount) {
        case 1: return totalScore > 5000;
        case 2: return totalScore > 8000;
        case 3: return totalScore > 12000;
        default: return false;
    }
}

bool shouldPromptNow(int totalScore) {
    // Read "rate" first, and the count only when it can matter.
    if (totalScore <= 6000) return false;
    if (!storepage::available()) return false;  // nothing to rate on
    vm::KeyValueStore& store = vm::KeyValueStore::instance();
    if (store.getInt(kRateKey, 0) != 0) return false;
    return shouldPrompt(totalScore, 0, store.getInt(kShowCountKey, 1));
}

void recordAccepted() { vm::KeyValueStore::instance().setInt(kRateKey, 1); }

void recordDeclined() {
    vm::KeyValueStore& store = vm::KeyValueStore::instance();
    store.setInt(kRateKey, 0);
    const int shown = store.getInt(kShowCountKey, 1);
    if (shown > 3) store.setInt(kRateKey, 1);
    store.setInt(kShowCountKey, shown + 1);
}

}  // namespace screens::rating
