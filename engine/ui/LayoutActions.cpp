// LayoutActions: see LayoutActions.h.
#include "engine/ui/LayoutActions.h"

#include <algorithm>

namespace vm {

// Holds a counted reference to the timeline of each loaded layout and forwards play and query
// requests to it by file name. Timelines sit in load order, and name lookups scan from the back so
// the newest copy answers. Removal takes entries out of the list before detaching their roots,
// because detaching stops actions and may lead back into this registry.
LayoutActions& LayoutActions::instance() {
    static LayoutActions registry;
    return registry;
}

void LayoutActions::add(LayoutTimeline* timeline) {
    if (timeline) timelines_.emplace_back(timeline);
}

LayoutTimeline* LayoutActions::getTimeline(const std::string& file) const {
    // With the same file loaded twice, the second copy is returned; once that copy is removed, the
    // first is found again.
    for (auto it = timelines_.rbegin(); it != timelines_.rend(); ++it)
        if ((*it)->getFile() == file && (*it)->getRoot()) return it->get();
    return nullptr;
}

LayoutTimeline* LayoutActions::getTimeline(const Widget* root) const {
    for (const auto& t : timelines_)
        if (root && t->getRoot() == root) return t.get();
    return nullptr;
}

bool LayoutActions::play(const std::string& file, const std::string& action) {
    LayoutTimeline* t = getTimeline(file);
    return t && t->play(action);
}

bool LayoutActions::play(const std::string& file, const std::string& action, bool loop) {
    LayoutTimeline* t = getTimeline(file);
    return t && t->play(action, loop);
}

bool LayoutActions::isPlaying(const std::string& file, const std::string& action) const {
    LayoutTimeline* t = getTimeline(file);
    return t && t->isPlaying(action);
}

void LayoutActions::releaseActions(const std::string& file) {
    // Take them out first: stopping may run code that loads layouts.
    std::vector<RefPtr<LayoutTimeline>> gone;
    // The partition must be stable: the order left behind is the load order that getTimeline
    // relies on. Releasing a from [a1, b, a2] leaves [b] and moves a1 and a2 to gone.
    auto keep = std::stable_partition(timelines_.begin(), timelines_.end(),
                                      [&](const RefPtr<LayoutTimeline>& t) { return t->getFile() != file; });
    std::move(keep, timelines_.end(), std::back_inserter(gone));
    timelines_.erase(keep, timelines_.end());
    for (auto& t : gone) t->detachRoot();
}

void LayoutActions::releaseAll() {
    std::vector<RefPtr<LayoutTimeline>> gone;
    gone.swap(timelines_);
    for (auto& t : gone) t->detachRoot();
}

void LayoutActions::rootDestroyed(Widget* root) {
    for (auto it = timelines_.begin(); it != timelines_.end(); ++it) {
        if ((*it)->getRoot() != root) continue;
        // This reference keeps the timeline alive once erase drops the list's own. The iterator is
        // invalid after erase, hence the return below.
        RefPtr<LayoutTimeline> t = *it;
        timelines_.erase(it);
        t->detachRoot();
        return;
    }
}

}  // namespace vm
