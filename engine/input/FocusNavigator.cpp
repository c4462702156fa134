// FocusNavigator: see FocusNavigator.h.
#include "engine/input/FocusNavigator.h"

#include <algorithm>
#include <cmath>

#include "engine/input/ControllerDispatcher.h"
#include "engine/input/Focusable.h"
#include "engine/input/InputDispatch.h"
#include "engine/input/InputKind.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace vm {

namespace {

// Moves a keyboard or pad focus among the Focusable nodes of one registered scope and keeps a ring
// sprite round it. active() picks the scope from the front-to-back node walk, targets() gathers
// its focusable nodes, and focused() matches the remembered focus against that fresh list or falls
// back to the default. Taken keys and pad buttons go through move() or press() and then
// placeRing(). In between, the ring's own update calls followRing(), which repeats the full search
// only when groupsChanged_ is set or the target no longer qualifies.
constexpr int kRingZ = 100000;
constexpr float kRingMargin = 10.0f;

// The ring follows its target every frame (dialogs slide and grow in).
class FocusRingSprite : public Sprite {
public:
    static FocusRingSprite* create(const std::string& file) { return makeObject<FocusRingSprite>(file); }
    using Sprite::init;
    void update(float) override {
        if (Director::exists()) Director::getInstance()->getFocusNavigator().followRing();
    }
};

// A side cast, as Focusable does not derive from Node. Targets are gathered by walking nodes, so
// for them the result is not null and callers use it unchecked.
Node* asNode(Focusable* f) { return dynamic_cast<Node*>(f); }

// Targets a player can see: shown, and with their centre on the canvas (a
// folded-away panel keeps its buttons "visible" off the screen's edge).
void collectTargets(Node* node, const Rect& canvas, std::vector<Focusable*>& out) {
    // A hidden node ends the walk for its whole subtree, whereas one that is merely off the canvas
    // still has its children visited.
    if (!node->isVisible()) return;
    if (auto* f = dynamic_cast<Focusable*>(node); f && f->canTakeFocus()) {
        const Rect box = f->focusBox();
        if (canvas.containsPoint(Vec2(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2)))
            out.push_back(f);
    }
    for (Node* child : node->getChildren()) collectTargets(child, canvas, out);
}

bool shownInTree(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

Vec2 centreOf(const Rect& r) { return Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2); }

}  // namespace

// The ring's target may already be gone at exit: left alone.
FocusNavigator::~FocusNavigator() = default;

void FocusNavigator::addScope(Node* scope, const std::string& defaultName) {
    if (!scope) return;
    for (Scope& s : scopes_)
        if (s.node == scope) {
            // Adding a scope again returns before the count below, so each scope holds exactly one
            // count on its node, which removeScope() gives back.
            if (!defaultName.empty()) s.defaultName = defaultName;
            return;
        }
    scopes_.push_back({scope, defaultName});
    // Counted as a listener so the node tells the input layer when it goes.
    ++scope->inputListenerCount;
    groupsChanged_ = true;
}

void FocusNavigator::removeScope(Node* scope) {
    auto it = std::find_if(scopes_.begin(), scopes_.end(), [&](const Scope& s) { return s.node == scope; });
    if (it == scopes_.end()) return;
    --it->node->inputListenerCount;
    scopes_.erase(it);
    // Both pointers are cleared together: they are compared by address, and a later node at the
    // same address would otherwise pass for the old focus.
    if (focusScope_ == scope) focusScope_ = focusNode_ = nullptr;
    groupsChanged_ = true;
}

void FocusNavigator::setTyping(Node* scope, bool typing) {
    for (Scope& s : scopes_)
        if (s.node == scope) s.typing = typing;
}

void FocusNavigator::forget(Node* node) {
    // A node can be scope and ring target at once and then carries two counts; each of these calls
    // gives back its own.
    if (node == ringTarget_) setRingTarget(nullptr);
    removeScope(node);
}

void FocusNavigator::setRingTarget(Node* node) {
    if (node == ringTarget_) return;
    // The count moves with the ring. It also puts the target into the front-to-back walk, where
    // active() passes over it unless it is a scope itself.
    if (ringTarget_) --ringTarget_->inputListenerCount;
    ringTarget_ = node;
    if (ringTarget_) ++ringTarget_->inputListenerCount;
}

void FocusNavigator::followRing() {
    if (!ring_) return;
    // Only the picture is hidden here; ringTarget_ keeps its node, and placeRing() is what shows
    // the ring again.
    if (input::lastInputKind() == input::InputKind::Touch) {
        ring_->setVisible(false);
        return;
    }
    // A null ringTarget_ casts to null, and `!target` is tested before the calls through
    // ringTarget_, so those never run on null.
    auto* target = dynamic_cast<Focusable*>(ringTarget_);
    if (groupsChanged_ || !target || !ringTarget_->isRunning() || !shownInTree(ringTarget_) ||
        !target->canTakeFocus()) {
        placeRing();
        return;
    }
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || ring_->getParent() != scene) return;
    const Rect box = target->focusBox();
    const Size picture = ring_->getContentSize();
    ring_->setPosition(scene->convertToNodeSpace(centreOf(box)));
    if (picture.width <= 0 || picture.height <= 0) return;
    // The margin is added on both sides: a box 180 wide becomes 200, so a picture 100 wide is
    // scaled by 2.
    ring_->setScaleX((box.size.width + 2 * kRingMargin) / picture.width);
    ring_->setScaleY((box.size.height + 2 * kRingMargin) / picture.height);
}

bool FocusNavigator::isScope(const Node* node) const {
    return std::any_of(scopes_.begin(), scopes_.end(), [&](const Scope& s) { return s.node == node; });
}

// The node walk is the outer loop, so the front-most scope wins whatever the order of
// registration. The result points into scopes_ and holds only until a scope is added or removed.
const FocusNavigator::Scope* FocusNavigator::active() const {
    if (!Director::exists() || scopes_.empty()) return nullptr;
    for (Node* n : input::listenerNodesFrontToBack()) {
        if (!n->isRunning() || !shownInTree(n)) continue;
        for (const Scope& s : scopes_)
            if (s.node == n) return &s;
    }
    return nullptr;
}

Node* FocusNavigator::activeScope() const {
    const Scope* s = active();
    return s ? s->node : nullptr;
}

std::vector<Focusable*> FocusNavigator::targets() const {
    std::vector<Focusable*> out;
    if (const Scope* s = active()) {
        Director* d = Director::getInstance();
        collectTargets(s->node, Rect(d->getVisibleOrigin(), d->getVisibleSize()), out);
    }
    return out;
}

Focusable* FocusNavigator::defaultTarget(const std::vector<Focusable*>& all, const Scope& scope) const {
    if (all.empty()) return nullptr;
    // A default name that matches no current target, say because that button is disabled, falls
    // through to reading order.
    if (!scope.defaultName.empty())
        for (Focusable* f : all)
            if (asNode(f)->getName() == scope.defaultName) return f;
    // Reading order: the highest row first (y grows upward), then the leftmost.
    return *std::min_element(all.begin(), all.end(), [](Focusable* a, Focusable* b) {
        const Vec2 ca = centreOf(a->focusBox()), cb = centreOf(b->focusBox());
        // Centres up to 20 apart in height count as one row: at y 300 and 290 the smaller x wins,
        // at 300 and 270 the higher one does.
        if (std::fabs(ca.y - cb.y) > 20) return ca.y > cb.y;
        return ca.x < cb.x;
    });
}

// Not a plain getter: when the remembered focus is not among the active scope's targets, the
// default is chosen and stored. Only one focus is remembered, so once another scope has been
// asked, returning to the first starts from its default.
Focusable* FocusNavigator::focused() {
    const Scope* s = active();
    if (!s) return nullptr;
    const std::vector<Focusable*> all = targets();
    if (focusScope_ == s->node)
        for (Focusable* f : all)
            if (asNode(f) == focusNode_) return f;
    Focusable* f = defaultTarget(all, *s);
    focusScope_ = s->node;
    focusNode_ = f ? asNode(f) : nullptr;
    return f;
}

bool FocusNavigator::move(Direction d) {
    Focusable* from = focused();
    if (!from) return false;
    const Vec2 c = centreOf(from->focusBox());
    const Vec2 axis = d == Direction::Left    ? Vec2(-1, 0)
                      : d == Direction::Right ? Vec2(1, 0)
                      : d == Direction::Up    ? Vec2(0, 1)
                                              : Vec2(0, -1);
    Focusable* best = nullptr;
    float bestCost = 0;
    for (Focusable* f : targets()) {
        if (f == from) continue;
        const Vec2 delta = centreOf(f->focusBox()) - c;
        // `along` is the distance in the direction asked and `across` the distance to its side:
        // for Right, a delta of (100, 30) gives 100 and 30.
        const float along = delta.x * axis.x + delta.y * axis.y;
        const float across = std::fabs(delta.x * axis.y - delta.y * axis.x);
        // Within a wide cone only: a button a hair to the left but far up is not "left".
        if (along <= 1.0f || along * 2.0f < across) continue;
        // Straight ahead beats nearer but far to the side.
        const float cost = along + across * 2.0f;
        if (!best || cost < bestCost) {
            best = f;
            bestCost = cost;
        }
    }
    if (!best) return false;
    // focusScope_ needs no update, as focused() above has already set it to the active scope.
    focusNode_ = asNode(best);
    placeRing();
    return true;
}

bool FocusNavigator::press() {
    Focusable* f = focused();
    if (!f) return false;
    f->pressFromFocus();
    return true;
}

// Returns true for both halves of a navigation key, even when nothing moved or was pressed, so
// that no listener hears half a key.
bool FocusNavigator::takeKey(int code, bool pressed) {
    if (!activeScope()) return false;
    using namespace keycode;
    if (code != kLeft && code != kRight && code != kUp && code != kDown && code != kReturn && code != kSpace)
        return false;
    // Space is refused on press and release alike; Return still presses the focus while typing.
    if (code == kSpace && active() && active()->typing) return false;
    // Moves on the press (held arrows repeat); a press on the release, as a tap ends.
    if (code == kReturn || code == kSpace) {
        if (!pressed) press();
    } else if (pressed) {
        move(code == kLeft ? Direction::Left : code == kRight ? Direction::Right : code == kUp ? Direction::Up : Direction::Down);
    }
    // Runs on either half of the key: after a touch, the first key has already changed the input
    // kind, so the ring appears at once.
    placeRing();
    return true;
}

// Works as takeKey() does, but has no typing exception.
bool FocusNavigator::takePadButton(int button, bool pressed) {
    if (!activeScope()) return false;
    using namespace padbutton;
    if (button != kLeft && button != kRight && button != kUp && button != kDown && button != kA) return false;
    if (button == kA) {
        if (!pressed) press();
    } else if (pressed) {
        move(button == kLeft ? Direction::Left : button == kRight ? Direction::Right : button == kUp ? Direction::Up : Direction::Down);
    }
    placeRing();
    return true;
}

void FocusNavigator::placeRing() {
    if (ringPicture_.empty() || !Director::exists()) return;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    // The ring belongs to its scene and goes with it; ring_ is only compared
    // with the running scene's children, never followed otherwise.
    const auto& kids = scene->getChildren();
    // After a scene change the old ring is not among the new children, so the pointer is dropped
    // and a new ring is made below once there is a focus.
    if (std::find(kids.begin(), kids.end(), static_cast<Node*>(ring_)) == kids.end()) ring_ = nullptr;
    // Cleared only after the early returns, so a change made while no scene runs stays pending.
    groupsChanged_ = false;
    // After a touch focused() is not called, so the remembered focus stays as it was for the next
    // key.
    Focusable* f = input::lastInputKind() == input::InputKind::Touch ? nullptr : focused();
    setRingTarget(f ? asNode(f) : nullptr);
    if (!f) {
        if (ring_) ring_->setVisible(false);
        return;
    }
    if (!ring_) {
        ring_ = FocusRingSprite::create(ringPicture_);
        if (!ring_) {
            ringPicture_.clear();  // missing picture: navigate without a ring
            return;
        }
        scene->addChild(ring_, kRingZ);
        ring_->scheduleUpdate();
    }
    ring_->setVisible(true);
    const Rect box = f->focusBox();
    const Size picture = ring_->getContentSize();
    if (picture.width <= 0 || picture.height <= 0) return;
    ring_->setPosition(scene->convertToNodeSpace(centreOf(box)));
    ring_->setScaleX((box.size.width + 2 * kRingMargin) / picture.width);
    ring_->setScaleY((box.size.height + 2 * kRingMargin) / picture.height);
}

}  // namespace vm
