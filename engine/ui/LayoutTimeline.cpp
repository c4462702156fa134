// LayoutTimeline: see LayoutTimeline.h. The running action is a
// TimelineAction on the root that evaluates every bound track each frame, so
// all widgets change in the same step and the finished callback sees the
// final values of every widget.
#include "engine/ui/LayoutTimeline.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/base/AssetReport.h"
#include "engine/ui/Widget.h"

namespace vm {

// Plays a layout's named actions on its widgets. play looks up the action, binds its tracks to
// widgets with their current values, applies time zero and runs a TimelineAction on the root; step
// then advances it and reports finished passes through passFinished to the callback. The timeline
// holds a counted reference to the running action, while the action has a plain pointer back,
// which detachOwner must clear before the timeline lets go. At most one action per timeline is
// current.
class TimelineAction : public Action {
public:
    struct Binding {
        // Points into the TimelineData held by data_, so the shared pointer must live as long as
        // the bindings.
        const TimelineTrack* track;
        Node* node;           // the widget (retained unless it is the root)
        bool retained;
        Vec2 start;           // value when the action was played
    };

    bool init(LayoutTimeline* owner, std::shared_ptr<const TimelineData> data, bool loop,
              std::vector<Binding> bindings) {
        owner_ = owner;
        data_ = std::move(data);
        loop_ = loop;
        bindings_ = std::move(bindings);
        return data_ != nullptr;
    }
    ~TimelineAction() override {
        for (auto& b : bindings_)
            if (b.retained) b.node->release();
    }

    const std::string& name() const { return data_->name; }
    bool looping() const { return loop_; }
    void detachOwner() { owner_ = nullptr; }
    float getDuration() const override { return float(data_->duration); }

    // Returns the part of dt that was not used. With a duration of 1.0, 0.9 already played and a
    // dt of 0.25, the end values are applied and about 0.15 comes back. A looping action uses up
    // all its time and returns 0.
    float step(float dt) override {
        if (done_) return dt;
        time_ += double(dt);
        const double d = data_->duration;
        if (!loop_) {
            // A time within the epsilon of the end counts as finished, so rounding does not cost
            // an extra frame. The remainder may then be slightly negative, which the return below
            // turns into 0.
            if (time_ + kTimeEpsilon < d) {
                applyAt(time_);
                return 0;
            }
            applyAt(d);
            done_ = true;
            notify(true);
            double left = time_ - d;
            return left > 0 ? float(left) : 0.0f;
        }
        bool wrapped = false;
        // Bounded so a zero-length looping action cannot spin.
        for (int pass = 0; pass < 1000 && time_ + kTimeEpsilon >= d; ++pass) {
            applyAt(d);
            wrapped = true;
            // Keeps the overshoot so loops do not drift. With a duration of 0.5 and time_ at 1.25,
            // two passes are reported and 0.25 is applied as the new position. The max guards
            // against a small negative time left by the epsilon.
            time_ = d > 0 ? std::max(0.0, time_ - d) : 0.0;
            notify(false);
            // The callback may have stopped this action; going on would write old values over
            // whatever it set.
            if (isCancelled() || done_) return 0;
            if (d <= 0) break;
        }
        // A pass that ended exactly on this frame shows its final values.
        if (!wrapped || time_ > kTimeEpsilon) applyAt(time_);
        return 0;
    }

    void applyAt(double t) {
        for (const Binding& b : bindings_) {
            const Vec2 v = evaluateTrack(*b.track, t, b.start);
            switch (b.track->property) {
                case TrackProperty::Position: b.node->setPosition(v); break;
                case TrackProperty::Scale:
                    b.node->setScaleX(v.x);
                    b.node->setScaleY(v.y);
                    break;
                case TrackProperty::Rotation: b.node->setRotation(v.x); break;
                case TrackProperty::Opacity:
                    // The clamp comes before the cast, so an interpolated 260 becomes 255 and does
                    // not wrap round to 4.
                    b.node->setOpacity(uint8_t(std::lround(std::clamp(v.x, 0.0f, 255.0f))));
                    break;
                case TrackProperty::Visible: b.node->setVisible(v.x != 0); break;
            }
        }
    }

private:
    void notify(bool last) {
        // After detachOwner no pass is reported, which is how stop ends an action without firing
        // the callback.
        if (!owner_) return;
        RefPtr<LayoutTimeline> keep(owner_);  // the callback may release the file's actions
        owner_->passFinished(this, last);
    }

    LayoutTimeline* owner_ = nullptr;
    std::shared_ptr<const TimelineData> data_;
    bool loop_ = false;
    double time_ = 0;
    std::vector<Binding> bindings_;
};

// Gives the value a track starts from, in the layout applyAt writes back: single values use x, and
// visibility is 1 or 0. A new property must be added to both.
static Vec2 currentValue(const Node* n, TrackProperty p) {
    switch (p) {
        case TrackProperty::Position: return n->getPosition();
        case TrackProperty::Scale: return {n->getScaleX(), n->getScaleY()};
        case TrackProperty::Rotation: return {n->getRotation(), 0};
        case TrackProperty::Opacity: return {float(n->getOpacity()), 0};
        case TrackProperty::Visible: return {n->isVisible() ? 1.0f : 0.0f, 0};
    }
    return {};
}

bool LayoutTimeline::init(Widget* root, std::vector<TimelineData> actions, const std::string& file) {
    root_ = root;
    file_ = file;
    // Shared and const, so an action that is still running can outlive the timeline without losing
    // its tracks.
    for (auto& a : actions) actions_.push_back(std::make_shared<const TimelineData>(std::move(a)));
    if (root_) {
        // Tell the artist about tracks that animate nothing, once each.
        for (const auto& a : actions_)
            for (const auto& t : a->tracks)
                if (!root_->findByName(t.widget)) AssetReport::instance().missingPart("layout widget", file_, t.widget);
    }
    return true;
}

// Cuts the link and drops the reference, but does not take the action off the root; detachRoot
// does that through stop.
LayoutTimeline::~LayoutTimeline() {
    if (running_) {
        running_->detachOwner();
        running_->release();
    }
}

// The pointer refers into actions_, so it holds only while that vector is unchanged. The first of
// two actions with the same name wins.
const std::shared_ptr<const TimelineData>* LayoutTimeline::findAction(const std::string& name) const {
    for (const auto& a : actions_)
        if (a->name == name) return &a;
    return nullptr;
}

std::vector<std::string> LayoutTimeline::getActionNames() const {
    std::vector<std::string> out;
    for (const auto& a : actions_) out.push_back(a->name);
    return out;
}

bool LayoutTimeline::play(const std::string& name) {
    const auto* a = findAction(name);
    // An unknown name is passed on as well, so the warning comes from one place.
    return play(name, a ? (*a)->loop : false);
}

bool LayoutTimeline::play(const std::string& name, bool loop) {
    const auto* found = findAction(name);
    if (!found) {
        AssetReport::instance().missingPart("layout action", file_, name);
        return false;
    }
    if (!root_) return false;
    // Stopping comes after the name check, so an unknown name leaves the running action alone. It
    // comes before the bindings, so their start values are those the interrupted action left
    // behind.
    stop();
    std::shared_ptr<const TimelineData> data = *found;
    std::vector<TimelineAction::Binding> bindings;
    for (const auto& track : data->tracks) {
        Widget* w = root_->findByName(track.widget);
        if (!w) continue;
        // Retaining the root from its own action would keep it alive forever.
        const bool retain = w != root_;
        if (retain) w->retain();
        bindings.push_back({&track, w, retain, currentValue(w, track.property)});
    }
    auto* action = new (std::nothrow) TimelineAction();
    if (!action) {
        // No action exists to take over the bindings, so the references taken above are given back
        // here.
        for (auto& b : bindings)
            if (b.retained) b.node->release();
        return false;
    }
    action->init(this, data, loop, std::move(bindings));
    running_ = action;  // keeps the creation reference
    // Shows the first values at once instead of waiting for the first step.
    action->applyAt(0);
    root_->runAction(action);
    return true;
}

void LayoutTimeline::stop() {
    if (!running_) return;
    TimelineAction* a = running_;
    // Cleared before the action is touched, so a nested call to stop finds nothing to do and the
    // reference is released once.
    running_ = nullptr;
    a->detachOwner();
    if (root_ && !a->isCancelled() && !a->isDone()) root_->stopAction(a);
    a->release();
}

bool LayoutTimeline::isPlaying() const { return running_ && !running_->isDone() && !running_->isCancelled(); }

bool LayoutTimeline::isPlaying(const std::string& name) const { return isPlaying() && running_->name() == name; }

std::string LayoutTimeline::getPlayingName() const { return isPlaying() ? running_->name() : std::string(); }

void LayoutTimeline::detachRoot() {
    // Must come before root_ is cleared, because stop needs the root to take the action off it.
    stop();
    root_ = nullptr;
}

void LayoutTimeline::passFinished(TimelineAction* action, bool last) {
    // A report from an action that has since been replaced or stopped is ignored.
    if (action != running_) return;
    // Copied first, since the action may no longer be reachable after the release below.
    const std::string name = action->name();
    if (last) {
        // Done: forget it before telling anyone, so the callback may play again.
        running_ = nullptr;
        action->detachOwner();
        action->release();  // the action manager still holds it until the step ends
    }
    if (finished_) {
        // Calls a copy, so replacing finished_ from inside the callback does not destroy the
        // function being run.
        FinishedCallback cb = finished_;
        cb(name);
    }
}

}  // namespace vm
