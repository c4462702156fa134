#include "screens/HostCalls.h"

// The platform bridge is not part of this build yet: every call does
// nothing, as a host call does when the host lacks the method.
namespace screens::host {

void playAd(bool) {}
void showLeaderboards() {}
void openStorePage() {}
void jumpToCommentArea() {}
void changeConsentState() {}

}  // namespace screens::host
