// Button: see Button.h.
#include "engine/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Director.h"

namespace vm {

// Turns touches and focus presses into phase reports to one callback, and picks the picture that
// shows the button's state. init() wires a touch listener to the on... handlers; onBegan() decides
// whether a touch is claimed, and the later handlers do nothing unless tracking_ says it was.
// Touch handlers update tracking_ and highlighted_ before calling report(), so the callback sees
// the new state, and draw() reads enabled_ and highlighted_ to choose the picture.
bool Button::init() {
    if (!Widget::init()) return false;
    listener_ = TouchListener::create();
    if (!listener_) return false;
    listener_->retain();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, TouchEvent*) { return onBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, TouchEvent*) { onMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, TouchEvent*) { onEnded(t); };
    listener_->onTouchCancelled = [this](Touch*, TouchEvent*) { onCancelled(); };
    // The dispatcher drops it when this node is destroyed.
    Director::getInstance()->getTouchDispatcher().addListener(listener_, this);
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    if (!init()) return false;
    loadTextures(normal, pressed, disabled);
    return true;
}

Button::~Button() {
    if (listener_) {
        // The callbacks point at this button: make sure nothing calls them.
        listener_->onTouchBegan = nullptr;
        listener_->onTouchMoved = nullptr;
        listener_->onTouchEnded = nullptr;
        listener_->onTouchCancelled = nullptr;
        // Gives back only the reference taken in init(); the listener lives on while another owner
        // holds one, hence the emptied callbacks.
        listener_->release();
    }
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& name) {
    loadWidgetPicture(name, normal_);
    fitToNormal();
}

void Button::loadTexturePressed(const std::string& name) { loadWidgetPicture(name, pressed_); }
void Button::loadTextureDisabled(const std::string& name) { loadWidgetPicture(name, disabled_); }

// Leaves the content size alone unless the widget takes its size from its picture, so an explicit
// size survives a picture change.
void Button::fitToNormal() {
    if (sizeFollowsPicture()) setContentSize(normal_.size());
}

// Disabling leaves tracking_ set, so a touch already held still gets its closing report, as
// cancelled if the button is still disabled then.
void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) highlighted_ = false;
}

// Testing in node space lets the plain rectangle from 0,0 to the content size serve under the
// node's transform.
bool Button::hitTest(const Vec2& worldPoint) const {
    const Vec2 p = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

// Without a callback the button is no focus target, although onBegan() would still claim touches
// on it.
bool Button::canTakeFocus() const { return enabled_ && callback_ && isRunning() && isVisibleInTree(); }

Rect Button::focusBox() const {
    const Size& s = getContentSize();
    const Vec2 a = convertToWorldSpace(Vec2(0, 0)), b = convertToWorldSpace(Vec2(s.width, s.height));
    // A mirrored button swaps its corners: with a.x = 300 and b.x = 200 this gives x = 200 and
    // width 100, not a negative width.
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

namespace {
std::function<bool(const std::string&)>& roundPictureRule() {
    static std::function<bool(const std::string&)> rule;
    return rule;
}
}  // namespace

void Button::setRoundPictureRule(std::function<bool(const std::string&)> rule) { roundPictureRule() = std::move(rule); }

bool Button::focusIsRound() const {
    // An explicit setFocusRound() value, 0 or 1, wins over the shared rule; with neither set, the
    // answer is false.
    if (focusRound_ >= 0) return focusRound_ == 1;
    const auto& rule = roundPictureRule();
    return rule && rule(normal_.name);
}

void Button::pressFromFocus() {
    if (!canTakeFocus()) return;
    // report() holds the button only during its own call, so this reference must span both.
    RefPtr<Button> keep(this);  // the press may close the dialog it sits on
    report(touchphase::kBegan);
    report(touchphase::kEnded);
}

bool Button::onBegan(Touch* t) {
    if (!enabled_ || !isVisibleInTree() || !hitTest(t->getLocation())) return false;
    tracking_ = true;
    highlighted_ = true;
    report(touchphase::kBegan);
    return true;
}

void Button::onMoved(Touch* t) {
    if (!tracking_) return;
    // Sliding out drops the highlight and sliding back in restores it; the touch stays claimed
    // throughout.
    highlighted_ = enabled_ && hitTest(t->getLocation());
    report(touchphase::kMoved);
}

void Button::onEnded(Touch* t) {
    if (!tracking_) return;
    tracking_ = false;
    highlighted_ = false;
    report(enabled_ && hitTest(t->getLocation()) ? touchphase::kEnded : touchphase::kCancelled);
}

void Button::onCancelled() {
    if (!tracking_) return;
    tracking_ = false;
    highlighted_ = false;
    report(touchphase::kCancelled);
}

void Button::report(int phase) {
    if (!callback_) return;
    // The handler may remove this button (closing its dialog) or replace
    // itself: keep both alive until it returns.
    RefPtr<Button> keep(this);
    TouchCallback cb = callback_;
    cb(this, phase);
}

// The enlarged pressed look changes only the drawn rectangle: a 200 x 100 button is drawn from
// -10,-5 at 220 x 110, while hitTest() keeps using 200 x 100.
void Button::draw(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    const Size cs = getContentSize();
    const WidgetPicture* pic = &normal_;
    Rect dest(Vec2(), cs);
    if (!enabled_) {
        if (!disabled_.empty()) pic = &disabled_;
    } else if (highlighted_) {
        if (!pressed_.empty()) {
            pic = &pressed_;
        } else {
            // No pressed picture: the normal one, slightly larger about the centre.
            dest = Rect(-cs.width * 0.05f, -cs.height * 0.05f, cs.width * 1.1f, cs.height * 1.1f);
        }
    }
    drawWidgetPicture(ctx, world, *pic, Rect(Vec2(), pic->size()), dest, color, opacity, this);
}

}  // namespace vm
