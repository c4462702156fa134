// HostServices: what the game asks of the application that hosts it
// (adverts, leaderboards, store links, consent, device language). One
// implementation talks to the Android host over JNI, the other serves the
// desktop launcher and the tests. Every call is made on the main thread.
#pragma once
#include <string>

class HostServices {
public:
    virtual ~HostServices() = default;

    virtual void playAd(bool show) = 0;  // banner advert on (true) or off
    virtual int isZh() = 0;              // non-zero: show the Chinese texts
    virtual void showLeaderboards() = 0;
    virtual void reportScore(const std::string& leaderboardId, int score) = 0;
    virtual void prepareFullAd() = 0;    // readiness comes back as advert event 3
    virtual void showFullAd() = 0;       // closing comes back as advert event 1
    virtual void openURL(const std::string& url) = 0;
    virtual void changeConsentState() = 0;
};
