// LayoutTimeline: plays the named timeline actions of one loaded layout
// tree. One action runs at a time: playing stops the running one (widgets
// keep their values) and starts the new one from 0. It runs as one engine
// action on the layout root, so it follows the game clock, pauses with the
// root and stops when the root is cleaned up. Timing rules are in
// docs/formats/layout.md ("How an action plays").
// Depends on: TimelineData, Widget, actions (Action, ActionManager).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/ui/TimelineData.h"

namespace vm {

class Widget;
class TimelineAction;

class LayoutTimeline : public Ref {
public:
    using FinishedCallback = std::function<void(const std::string& actionName)>;

    static LayoutTimeline* create(Widget* root, std::vector<TimelineData> actions, const std::string& file) {
        return makeObject<LayoutTimeline>(root, std::move(actions), file);
    }
    bool init(Widget* root, std::vector<TimelineData> actions, const std::string& file);
    ~LayoutTimeline() override;

    // Plays with the action's own loop setting, or with `loop`. False (and
    // one warning) when there is no such action; false when the tree is gone.
    bool play(const std::string& name);
    bool play(const std::string& name, bool loop);
    // Stops the running action; widgets keep the values they have.
    void stop();
    bool isPlaying() const;
    bool isPlaying(const std::string& name) const;
    // Name of the running action, or "" when none runs.
    std::string getPlayingName() const;

    bool hasAction(const std::string& name) const { return findAction(name) != nullptr; }
    std::vector<std::string> getActionNames() const;
    // Called at the end of each pass (every pass of a looping action), after
    // the pass's final values are applied. A non-looping action no longer
    // counts as playing when it is called.
    void setFinishedCallback(FinishedCallback cb) { finished_ = std::move(cb); }

    Widget* getRoot() const { return root_; }
    const std::string& getFile() const { return file_; }
    // The root is being destroyed: stop and never touch it again.
    void detachRoot();

private:
    friend class TimelineAction;
    const std::shared_ptr<const TimelineData>* findAction(const std::string& name) const;
    void passFinished(TimelineAction* action, bool last);

    Widget* root_ = nullptr;  // not retained: the root owns the tree we animate
    std::vector<std::shared_ptr<const TimelineData>> actions_;
    std::string file_;
    TimelineAction* running_ = nullptr;  // retained
    FinishedCallback finished_;
};

}  // namespace vm
