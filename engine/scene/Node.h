// Node: the scene graph's element. A node owns its children (retained),
// orders them by z-order then insertion order, carries its transform, colour
// and opacity, runs actions and scheduled callbacks while it is in the
// running scene, and draws itself through the Renderer.
//
// Coordinates: a child's position is in its parent's space; the anchor point
// (0..1 of the content size) is the point placed at the position, and the
// centre of scaling and rotation. Rotation is in degrees, clockwise.
// Depends on: base (Ref, Geometry), render (Renderer), actions, Scheduler.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace vm {

class Action;
class Renderer;
class Scene;
class StillLayer;

// What a parent hands down while drawing.
struct DrawContext {
    Renderer* renderer = nullptr;
    AffineTransform parentToWorld;
    uint8_t parentOpacity = 255;   // displayed opacity of the parent (for cascading)
    Color3B parentColor;           // displayed colour of the parent
};

class Node : public Ref {
public:
    VM_CREATE_FUNC(Node)
    virtual bool init() { return true; }
    ~Node() override;

    // ---- hierarchy ----
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    Scene* getScene() const;  // the scene this node is under, or null

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void reorderChild(Node* child, int localZOrder);
    // Children sorted for drawing: z-order, then the order they were added.
    void sortAllChildren();

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // ---- transform ----
    virtual void setPosition(const Vec2& p);
    // Moves the node by `by` together with the places its running actions
    // move it to: a screen laid out again for a new window shape carries
    // what is sliding or falling on it along.
    void shiftWithActions(const Vec2& by);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    void setNormalizedPosition(const Vec2& p);  // fraction of the parent's content size

    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    // Layers and scenes sit at their position with their bottom-left corner.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setScale(float s) { setScaleX(s); setScaleY(s); }
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return size_; }

    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // Visible itself and every ancestor visible.
    bool isVisibleInTree() const;

    // Bounding box of the content in the parent's coordinates.
    Rect getBoundingBox() const;
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }
    Vec2 convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }
    // As above, with local points measured from the anchor point.
    Vec2 convertToWorldSpaceAR(const Vec2& local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }
    Vec2 convertToNodeSpaceAR(const Vec2& world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }

    // ---- colour and opacity ----
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;  // with cascading from ancestors
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& c);
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // False for nodes whose colour and opacity describe only their own fill
    // (a colour layer): their children inherit what the node inherited.
    virtual bool passesOwnTintToChildren() const { return true; }

    // ---- life in the running scene ----
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and scheduled callbacks of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- actions ----
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- scheduling (paused while the node is not running) ----
    void scheduleUpdate();                 // update(dt) every frame
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    using ScheduleCallback = std::function<void(float)>;
    // Repeats every `interval` seconds (0: every frame) until unscheduled.
    void schedule(ScheduleCallback cb, float interval, const std::string& key);
    // Runs once after `delay` seconds.
    void scheduleOnce(ScheduleCallback cb, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // ---- drawing ----
    // Walks the subtree in draw order: children below z 0, this node, the rest.
    virtual void visit(DrawContext& ctx);
    // Draws this node alone; `world` is its node-to-world transform.
    virtual void draw(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color);

    // ---- still layers ----
    // A still node draws its subtree into an off-screen picture and shows
    // that as one quad; the picture is drawn again only in a frame where the
    // subtree draws differently than when it was last drawn (StillLayer).
    // For parts that do not move during play. Only nodes drawn through
    // Node::visit honour it (not clipping nodes).
    void setStill(bool still);
    bool isStill() const { return still_ != nullptr; }
    // How many times its picture has been drawn (tests, benchmarks).
    int getStillRedraws() const;
    // Gives back the pictures of the still layers in this subtree (they are
    // drawn again when next shown): a screen fading out as one picture.
    void releaseStillPictures();
    // The node's own drawing is done by another node (one that gathers such
    // pictures into a still layer, with this node's transform and colour);
    // its visit draws only its children.
    void setSelfDrawnElsewhere(bool elsewhere) { selfDrawnElsewhere_ = elsewhere; }
    bool isSelfDrawnElsewhere() const { return selfDrawnElsewhere_; }

    // Number of input listeners attached to this node (kept by dispatchers).
    int inputListenerCount = 0;

    Node();  // public so makeObject can build nodes; use create()

protected:
    void childrenVisit(DrawContext& ctx, const AffineTransform& world, uint8_t opacity,
                       const Color3B& color, bool drawSelf);

    std::vector<Node*> children_;
    Node* parent_ = nullptr;

private:
    // Out of the scene or under a frozen subtree: what starts now waits.
    bool heldStill() const;
    void insertChild(Node* child, int z);
    void detachChild(size_t index, bool cleanup);
    // Every setter of position, anchor, scale, rotation or size calls it; the
    // node-to-parent transform is then rebuilt on its next use only.
    void transformChanged() { transformDirty_ = true; }

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    bool running_ = false;
    bool childrenDirty_ = false;
    bool cascadeOpacity_ = true;
    bool cascadeColor_ = true;
    bool selfDrawnElsewhere_ = false;
    uint8_t opacity_ = 255;
    Color3B color_;
    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    int tag_ = -1;
    std::string name_;
    // The node-to-parent transform, rebuilt only after one of its inputs changed.
    mutable AffineTransform localTransform_;
    mutable bool transformDirty_ = true;
    std::unique_ptr<StillLayer> still_;  // set while the node is still
};

constexpr int kInvalidTag = -1;

}  // namespace vm
