#include "core/GameEvents.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "core/MosaroGameManager.h"
#include "core/platform/MosaroGlobalPlatform.h"

namespace gameevents {
namespace {

// Never destroyed: an observer held in a static may leave after this
// file's statics are gone.
std::vector<Observer*>& observers() {
    static auto* list = new std::vector<Observer*>;
    return *list;
}

// The host calls are announced by the platform layer; while anyone listens
// here they are passed on as events.
int& platformObserver() {
    static int id = -1;
    return id;
}

// Tells each observer subscribed when the event started and still
// subscribed when its turn comes, so an observer may leave (or another may
// join) from inside a callback.
template <class F>
void notify(F&& tell) {
    auto& list = observers();
    if (list.empty()) return;
    const std::vector<Observer*> snapshot = list;
    for (Observer* o : snapshot) {
        if (std::find(list.begin(), list.end(), o) != list.end()) tell(*o);
    }
}

}  // namespace

void subscribe(Observer* observer) {
    if (!observer) return;
    auto& list = observers();
    if (std::find(list.begin(), list.end(), observer) != list.end()) return;
    list.push_back(observer);
    MosaroGameManager::onRecordSaved = [](const char* key, std::size_t bytes, bool stored) {
        save(key, bytes, stored);
    };
    if (platformObserver() < 0)
        platformObserver() = MosaroGlobalPlatform::addCallObserver([](const HostCall& c) { hostCall(c.op, c.args); });
}

void unsubscribe(Observer* observer) {
    auto& list = observers();
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
    if (list.empty()) MosaroGameManager::onRecordSaved = nullptr;
    if (list.empty() && platformObserver() >= 0) {
        MosaroGlobalPlatform::removeCallObserver(platformObserver());
        platformObserver() = -1;
    }
}

bool active() { return !observers().empty(); }

std::string className(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
    std::string name = status == 0 && readable ? readable.get() : type.name();
    // Namespaces are not part of a screen's name.
    const size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

void scene(const std::string& name) {
    notify([&](Observer& o) { o.onScene(name); });
}

void drop(const DropEvent& event) {
    notify([&](Observer& o) { o.onDrop(event); });
}

void clear(const ClearEvent& event) {
    notify([&](Observer& o) { o.onClear(event); });
}

void score(int mode, int from, int to) {
    if (from == to) return;
    const ScoreEvent event{mode, from, to};
    notify([&](Observer& o) { o.onScore(event); });
}

void gameOver(const GameOverEvent& event) {
    notify([&](Observer& o) { o.onGameOver(event); });
}

void sound(const std::string& name) {
    notify([&](Observer& o) { o.onSound(name); });
}

void hostCall(const std::string& call, std::vector<std::string> args) {
    if (!active()) return;
    const HostCallEvent event{call, std::move(args)};
    notify([&](Observer& o) { o.onHostCall(event); });
}

void gravity(const GravityEvent& event) {
    notify([&](Observer& o) { o.onGravity(event); });
}

void save(const std::string& key, std::size_t bytes, bool stored) {
    const SaveEvent event{key, bytes, stored};
    notify([&](Observer& o) { o.onSave(event); });
}

BoardCells boardFrom(const int* cells) {
    BoardCells board;
    board.fill(-1);
    if (cells) std::copy(cells, cells + board.size(), board.begin());
    return board;
}

}  // namespace gameevents
