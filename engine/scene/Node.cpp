// Node: see Node.h.
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/input/InputDispatch.h"
#include "engine/scene/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SubtreePause.h"
#include "engine/scene/StillLayer.h"

namespace vm {

namespace {
// Shared by every node, so arrival numbers are comparable across parents. Each insertion or
// reorder takes a fresh, higher number, which breaks ties between children of equal z.
unsigned gArrivalCounter = 0;
Scheduler& scheduler() { return Director::getInstance()->getScheduler(); }
ActionManager& actionManager() { return Director::getInstance()->getScheduler().actionManager(); }
}

Node::Node() { orderOfArrival_ = ++gArrivalCounter; }

// A child that is also retained elsewhere outlives this node, so its parent pointer is cleared
// before the reference is dropped.
Node::~Node() {
    // Children first lose their parent, then their reference.
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    // The helpers above reach the scheduler and action manager through the Director, so they are
    // used only while one exists. Both are told to forget this node because they key their entries
    // by its address.
    if (Director::exists()) {
        actionManager().targetDestroyed(this);
        scheduler().unscheduleAllForTarget(this);
        if (inputListenerCount > 0) input::forgetNode(this);
    }
}

// ---- hierarchy ----
void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int z) {
    // A child that already has a parent is ignored, not moved; it must be removed from the old
    // parent first.
    if (!child || child == this || child->parent_) return;  // a node has one parent
    insertChild(child, z);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child) return;
    child->setTag(tag);
    addChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (!child) return;
    child->setName(name);
    addChild(child, z);
}

void Node::insertChild(Node* child, int z) {
    // The retain is the parent's ownership, paired with the release in detachChild,
    // removeAllChildrenWithCleanup or the destructor.
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = z;
    child->orderOfArrival_ = ++gArrivalCounter;
    children_.push_back(child);
    childrenDirty_ = true;
    // A child joining a running parent gets both enter calls at once. Under a parent that is not
    // running it waits until that parent's onEnter reaches it.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(size_t index, bool doCleanup) {
    Node* child = children_[index];
    // The exit calls come while parent_ is still set, so handlers can still look up the tree.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, actions and callbacks are only paused by onExit, and onEnter resumes them
    // if the node is added again.
    if (doCleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(children_.begin() + long(index));
    // This comes last because it may destroy the child.
    child->release();
}

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child) return;
    // A node that is not a direct child is left alone, and the null check above lets the by-tag
    // and by-name variants pass on a failed lookup.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(size_t(it - children_.begin()), doCleanup);
}

void Node::removeChildByTag(int tag, bool doCleanup) { removeChild(getChildByTag(tag), doCleanup); }
void Node::removeChildByName(const std::string& name, bool doCleanup) { removeChild(getChildByName(name), doCleanup); }

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool doCleanup) {
    // Detach from a copy: exit handlers may touch the child list.
    std::vector<Node*> old;
    // After the swap children_ is empty, so a handler that removes one of these children finds
    // nothing and cannot release it twice. A child added by a handler goes into the new list and
    // stays.
    old.swap(children_);
    for (Node* child : old) {
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (doCleanup) child->cleanup();
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::removeFromParentAndCleanup(bool doCleanup) {
    if (parent_) parent_->removeChild(this, doCleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // The topmost ancestor may be a plain node when the tree is not in a scene; the cast then
    // gives null. Called on a scene without a parent, it returns that scene.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    // The arrival number is kept, so the node holds its insertion rank among children of its new
    // z. Without a parent the value is still stored, and addChild(child) uses it later.
    localZOrder_ = z;
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    // Unlike setLocalZOrder, this also moves the child behind its equals in the order. With
    // arrivals 5 and 7 at z 0, reordering the first to z 0 gives it a newer number, so it is drawn
    // after the second.
    child->orderOfArrival_ = ++gArrivalCounter;
    child->localZOrder_ = z;
    childrenDirty_ = true;
}

void Node::sortAllChildren() {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                  : a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

// ---- transform ----
void Node::setPosition(const Vec2& p) {
    position_ = p;
    transformChanged();
}
void Node::shiftWithActions(const Vec2& by) {
    if (by == Vec2()) return;
    setPosition(position_ + by);
    actionManager().shiftPlacesOf(this, by);
}
void Node::setNormalizedPosition(const Vec2& p) {
    // The fraction is converted once, from the parent's present size: (0.5, 0.5) in a 960 by 640
    // parent gives (480, 320). A later resize of the parent does not move the node, and without a
    // parent the call does nothing.
    if (parent_) setPosition(Vec2(p.x * parent_->size_.width, p.y * parent_->size_.height));
}
void Node::setAnchorPoint(const Vec2& a) {
    anchor_ = a;
    transformChanged();
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    // The flag drops the anchor offset altogether, so scaling and rotation then also pivot on the
    // bottom-left corner.
    ignoreAnchor_ = ignore;
    transformChanged();
}
void Node::setScaleX(float s) {
    scaleX_ = s;
    transformChanged();
}
void Node::setScaleY(float s) {
    scaleY_ = s;
    transformChanged();
}
void Node::setRotation(float d) {
    rotation_ = d;
    transformChanged();
}
void Node::setContentSize(const Size& s) {
    size_ = s;  // the anchor point in points follows the size
    transformChanged();
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

AffineTransform Node::getNodeToParentTransform() const {
    if (!transformDirty_) return localTransform_;
    // parent <- translate(position) * rotate(clockwise) * scale * translate(-anchor)
    Vec2 anchorPts = ignoreAnchor_ ? Vec2() : getAnchorPointInPoints();
    float c = 1, s = 0;
    if (rotation_ != 0) {
        float rad = degreesToRadians(rotation_);
        c = std::cos(rad);
        s = std::sin(rad);
    }
    AffineTransform& t = localTransform_;
    // The columns (a, b) and (c, d) are where the local x and y axes go. At 90 degrees and scale
    // 1, x maps to (0, -1) and y to (1, 0), which is clockwise with y pointing up.
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    // The translation is chosen so that the anchor lands exactly on the position. With size 100 by
    // 40, anchor (0.5, 0.5), scale 2 and position (200, 100), the anchor point is (50, 20), so tx
    // = 200 - 100 = 100 and ty = 100 - 40 = 60.
    t.tx = position_.x - (t.a * anchorPts.x + t.c * anchorPts.y);
    t.ty = position_.y - (t.b * anchorPts.x + t.d * anchorPts.y);
    transformDirty_ = false;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so a point passes through the node's own transform
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    AffineTransform t = getNodeToParentTransform();
    // All four corners are needed because rotation can make any of them the extreme one. A 100 by
    // 40 node turned 90 degrees about its corner at the origin spans x 0 to 40 and y -100 to 0.
    Vec2 p[4] = {t.apply({0, 0}), t.apply({size_.width, 0}), t.apply({0, size_.height}),
                 t.apply({size_.width, size_.height})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// ---- colour ----
void Node::setOpacity(uint8_t o) { opacity_ = o; }
void Node::setColor(const Color3B& c) { color_ = c; }

uint8_t Node::getDisplayedOpacity() const {
    unsigned o = opacity_;
    // The walk ends at the first node that does not cascade. A parent that keeps its tint to
    // itself is skipped, but the walk goes on to its ancestors. Opacity 128 under a parent of 128
    // gives 128 * 128 / 255 = 64.
    for (const Node* n = this; n->parent_ && n->cascadeOpacity_; n = n->parent_)
        if (n->parent_->passesOwnTintToChildren()) o = o * n->parent_->opacity_ / 255;
    return uint8_t(o);
}

Color3B Node::getDisplayedColor() const {
    unsigned r = color_.r, g = color_.g, b = color_.b;
    for (const Node* n = this; n->parent_ && n->cascadeColor_; n = n->parent_) {
        if (!n->parent_->passesOwnTintToChildren()) continue;
        r = r * n->parent_->color_.r / 255;
        g = g * n->parent_->color_.g / 255;
        b = b * n->parent_->color_.b / 255;
    }
    return {uint8_t(r), uint8_t(g), uint8_t(b)};
}

// ---- lifecycle ----
void Node::onEnter() {
    // Set before the children enter, so a child added by an enter handler is entered by
    // insertChild straight away; the running_ test below keeps a child from entering twice.
    running_ = true;
    // Enter handlers may add or remove children: walk a retained copy.
    std::vector<Node*> kids = children_;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        if (c->parent_ == this && !c->running_) c->onEnter();
    }
    for (Node* c : kids) c->release();
    // Entering under a frozen subtree, the node is frozen with it.
    if (pausesOver(this) > 0) return;
    scheduler().resumeTarget(this);
    actionManager().resumeTarget(this);
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> kids = children_;
    for (Node* c : kids) c->retain();
    // A child removed by an earlier handler no longer has this parent and is skipped; the retain
    // keeps its pointer valid for that test.
    for (Node* c : kids)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
    for (Node* c : kids) c->release();
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> kids = children_;
    for (Node* c : kids) c->retain();
    for (Node* c : kids)
        if (c->parent_ == this) c->onExitTransitionDidStart();
    for (Node* c : kids) c->release();
}

void Node::onExit() {
    scheduler().pauseTarget(this);
    actionManager().pauseTarget(this);
    // Cleared before the children exit, so a child added by one of their handlers is not entered
    // under a node that is leaving.
    running_ = false;
    std::vector<Node*> kids = children_;
    for (Node* c : kids) c->retain();
    for (Node* c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
    for (Node* c : kids) c->release();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* c : children_) c->cleanup();
}

// ---- actions ----
// What is started on a node that is out of the scene or frozen waits.
bool Node::heldStill() const { return !running_ || pausesOver(this) > 0; }

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The last argument starts the action paused when the node is held still; onEnter resumes it
    // once the node is running and not frozen.
    actionManager().addAction(action, this, heldStill());
    return action;
}
void Node::stopAllActions() { actionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* a) { actionManager().removeAction(a); }
void Node::stopActionByTag(int tag) { actionManager().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actionManager().getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return actionManager().numberOfRunningActionsInTarget(this); }

// ---- scheduling ----
void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }
void Node::scheduleUpdateWithPriority(int priority) {
    // The callback captures a raw pointer to this node; the destructor's unscheduling keeps it
    // from being called afterwards.
    scheduler().scheduleUpdate(this, priority, heldStill(), [this](float dt) { update(dt); });
}
void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }
void Node::update(float) {}

void Node::schedule(ScheduleCallback cb, float interval, const std::string& key) {
    scheduler().schedule(this, key, std::move(cb), interval, Scheduler::kRepeatForever, 0, heldStill());
}
void Node::scheduleOnce(ScheduleCallback cb, float delay, const std::string& key) {
    // Interval 0 and repeat count 0 leave the delay as the only wait before the single run.
    scheduler().schedule(this, key, std::move(cb), 0, 0, delay, heldStill());
}
void Node::unschedule(const std::string& key) { scheduler().unschedule(this, key); }
void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }
bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(this, key); }

// ---- drawing ----
void Node::visit(DrawContext& ctx) {
    if (!visible_) return;
    AffineTransform world = ctx.parentToWorld * getNodeToParentTransform();
    uint8_t opacity = cascadeOpacity_ ? uint8_t(unsigned(opacity_) * ctx.parentOpacity / 255) : opacity_;
    Color3B color = color_;
    if (cascadeColor_) {
        color.r = uint8_t(unsigned(color_.r) * ctx.parentColor.r / 255);
        color.g = uint8_t(unsigned(color_.g) * ctx.parentColor.g / 255);
        color.b = uint8_t(unsigned(color_.b) * ctx.parentColor.b / 255);
    }
    // Recording needs a renderer that supports off-screen targets; otherwise the subtree is drawn
    // directly, as for a node that is not still.
    if (still_ && ctx.renderer && ctx.renderer->supportsTargets()) {
        // Only the copy points at the recording renderer, so the caller's context still draws to
        // the real one, where the picture is then shown.
        DrawContext recording = ctx;
        recording.renderer = &still_->startRecording();
        childrenVisit(recording, world, opacity, color, true);
        still_->show(*ctx.renderer, this);
        return;
    }
    childrenVisit(ctx, world, opacity, color, true);
}

void Node::setStill(bool still) {
    // Repeating the current state must not replace the StillLayer, which holds the picture and the
    // redraw count.
    if (still == isStill()) return;
    if (still) still_ = std::make_unique<StillLayer>();
    else still_.reset();
}

int Node::getStillRedraws() const { return still_ ? still_->redraws() : 0; }

void Node::releaseStillPictures() {
    if (still_) still_->releasePicture();
    // The descent continues below a still node too, since still layers can be nested.
    for (Node* c : children_) c->releaseStillPictures();
}

void Node::childrenVisit(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color,
                         bool drawSelf) {
    // Sorting must come first: the loops below rely on all negative z values being at the front.
    // With z -1, 0 and 2, the child at -1 is drawn, then this node, then 0 and 2.
    sortAllChildren();
    DrawContext childCtx = ctx;
    childCtx.parentToWorld = world;
    // When the node keeps its tint to itself, the copied context still holds what the node
    // inherited, and the children get that.
    if (passesOwnTintToChildren()) {
        childCtx.parentOpacity = opacity;
        childCtx.parentColor = color;
    }
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(childCtx);
    // The node's own drawing gets the caller's context, while its world transform and tint,
    // already combined, come as arguments.
    if (drawSelf && !selfDrawnElsewhere_) draw(ctx, world, opacity, color);
    for (; i < children_.size(); ++i) children_[i]->visit(childCtx);
}

void Node::draw(DrawContext&, const AffineTransform&, uint8_t, const Color3B&) {}

}  // namespace vm
