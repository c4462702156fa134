#include "core/GameEvents.h"

#include <algorithm>

namespace gameevents {
namespace {

std::vector<Observer*>& observers() {
    static std::vector<Observer*> list;
    return list;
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
    if (std::find(list.begin(), list.end(), observer) == list.end()) list.push_back(observer);
}

void unsubscribe(Observer* observer) {
    auto& list = observers();
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

bool active() { return !observers().empty(); }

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

void hostCall(const std::string& call, std::vector<HostArg> args) {
    if (!active()) return;
    const HostCallEvent event{call, std::move(args)};
    notify([&](Observer& o) { o.onHostCall(event); });
}

void save(const std::string& key, std::size_t bytes) {
    const SaveEvent event{key, bytes};
    notify([&](Observer& o) { o.onSave(event); });
}

BoardCells boardFrom(const int* cells) {
    BoardCells board;
    board.fill(-1);
    if (cells) std::copy(cells, cells + board.size(), board.begin());
    return board;
}

}  // namespace gameevents
