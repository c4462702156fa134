// HostCalls: the host services the screens use (banner, leaderboards, store
// page, consent dialog), forwarded to the platform bridge.
#pragma once

namespace screens::host {

void playAd(bool show);
void showLeaderboards();
void openStorePage();       // the store page link, through openURL
void jumpToCommentArea();   // the rating page (the same store page)
void changeConsentState();

}  // namespace screens::host
