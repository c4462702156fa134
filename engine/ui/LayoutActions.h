// LayoutActions: the timeline actions of every loaded layout, by file name,
// so game code can say "play \"sethide\" of login.json" and "release the
// actions of login.json". When a file is loaded more than once, the most
// recently loaded copy that still exists is the one played. A layout root's
// destruction forgets its actions by itself.
// Depends on: LayoutTimeline.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/ui/LayoutTimeline.h"

namespace vm {

class Widget;

class LayoutActions {
public:
    static LayoutActions& instance();

    // Keeps a loaded tree's timeline (called by LayoutReader).
    void add(LayoutTimeline* timeline);
    LayoutTimeline* getTimeline(const std::string& file) const;
    LayoutTimeline* getTimeline(const Widget* root) const;

    // False when the file has no loaded copy or no such action.
    bool play(const std::string& file, const std::string& action);
    bool play(const std::string& file, const std::string& action, bool loop);
    bool isPlaying(const std::string& file, const std::string& action) const;

    // Stops the running actions of every loaded copy of the file (widgets
    // keep their values) and forgets them.
    void releaseActions(const std::string& file);
    void releaseAll();
    size_t timelineCount() const { return timelines_.size(); }

    // Called by a layout root's destructor.
    void rootDestroyed(Widget* root);

private:
    std::vector<RefPtr<LayoutTimeline>> timelines_;  // in load order
};

}  // namespace vm
