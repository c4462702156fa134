// MosaroGlobalPlatform: forwards each operation to the installed host and
// announces it to the call observers.
#include "core/platform/MosaroGlobalPlatform.h"

#include <utility>

#include "core/BuildSettings.h"
#include "core/platform/DesktopHost.h"

namespace {

struct PlatformState {
    std::unique_ptr<HostServices> host;
    std::vector<std::pair<int, HostCallObserver>> observers;
    int nextObserverId = 1;
};

// Built on first use, so a host can be installed from a library load hook whatever the order of
// static initialisation.
PlatformState& state() {
    static PlatformState s;
    return s;
}

}  // namespace

// Destroys the previous host, so a reference from host() must not be kept across this call. After
// null, the next host() call makes a new DesktopHost.
void MosaroGlobalPlatform::setHost(std::unique_ptr<HostServices> host) { state().host = std::move(host); }

HostServices& MosaroGlobalPlatform::host() {
    PlatformState& s = state();
    if (!s.host) s.host = std::make_unique<DesktopHost>();
    return *s.host;
}

int MosaroGlobalPlatform::addCallObserver(HostCallObserver observer) {
    PlatformState& s = state();
    // Ids start at 1 and are not reused after a removal, so a stale id matches no later observer.
    int id = s.nextObserverId++;
    s.observers.emplace_back(id, std::move(observer));
    return id;
}

void MosaroGlobalPlatform::removeCallObserver(int id) {
    auto& list = state().observers;
    std::erase_if(list, [id](const auto& entry) { return entry.first == id; });
}

void MosaroGlobalPlatform::announce(const HostCall& call) {
    // A copy, so an observer may add or remove observers while it runs.
    auto observers = state().observers;
    // An observer removed during this loop still gets this call; one added gets only later calls.
    for (auto& entry : observers) entry.second(call);
}

void MosaroGlobalPlatform::playAd(bool show) {
    // Announced before the host runs, so a call the host makes from inside this one is announced
    // after it.
    announce({"playAd", {show ? "true" : "false"}, {}});
    host().playAd(show);
}

int MosaroGlobalPlatform::isZh() {
    // The host is asked first because the announcement carries its answer, such as "1".
    int answer = host().isZh();
    announce({"isZh", {}, std::to_string(answer)});
    return answer;
}

void MosaroGlobalPlatform::showLeaderboards() {
    announce({"showLeaderboards", {}, {}});
    host().showLeaderboards();
}

void MosaroGlobalPlatform::reportScore(const std::string& leaderboardId, int score) {
    announce({"reportScore", {leaderboardId, std::to_string(score)}, {}});
    host().reportScore(leaderboardId, score);
}

void MosaroGlobalPlatform::prepareFullAd() {
    announce({"prepareFullAd", {}, {}});
    host().prepareFullAd();
}

void MosaroGlobalPlatform::showFullAd() {
    announce({"showFullAd", {}, {}});
    host().showFullAd();
}

void MosaroGlobalPlatform::openURL(const std::string& url) {
    announce({"openURL", {url}, {}});
    host().openURL(url);
}

// Observers see this as "openURL" with the store address.
void MosaroGlobalPlatform::jumpToCommentArea() { openURL(settings::storePageUrl); }

void MosaroGlobalPlatform::changeConsentState() {
    announce({"changeConsentState", {}, {}});
    host().changeConsentState();
}
