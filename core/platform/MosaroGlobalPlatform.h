// MosaroGlobalPlatform: the game's calls into its host application. Every
// operation goes to the installed HostServices: the JNI host when the library
// was loaded by a Java VM, else the desktop host. A host method the host does
// not provide makes its call do nothing (isZh then answers 1).
//
// Every host call is also announced to the call observers (tests, the event
// log), in the order the game made them. Main thread only.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/HostServices.h"

struct HostCall {
    std::string op;                 // the host method: "playAd", "reportScore", ...
    std::vector<std::string> args;  // the arguments as text: "true", "12345", an address
    std::string result;             // the answer of a query ("1" from isZh); empty otherwise
};

using HostCallObserver = std::function<void(const HostCall&)>;

class MosaroGlobalPlatform {
public:
    static void playAd(bool show);
    static int isZh();
    static void showLeaderboards();
    static void reportScore(const std::string& leaderboardId, int score);
    static void prepareFullAd();
    static void showFullAd();
    static void openURL(const std::string& url);
    static void jumpToCommentArea();  // the store page of the game
    static void changeConsentState();
    // The tall notched phone layouts never apply here.
    static bool isIphoneX() { return false; }

    // Replaces the host (null: back to the desktop host). The JNI entry
    // point installs the JNI host; the desktop launcher its configured host.
    static void setHost(std::unique_ptr<HostServices> host);
    static HostServices& host();

    // Returns an id for removeCallObserver.
    static int addCallObserver(HostCallObserver observer);
    static void removeCallObserver(int id);

private:
    static void announce(const HostCall& call);
};
