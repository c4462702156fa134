// Button: a picture that takes touches. It claims a touch that begins inside
// its box while it is enabled and shown (swallowing it, scene-graph
// priority: the front-most button wins), shows its pressed picture while the
// touch is held inside, and reports every phase to its listener:
//   0 began, 1 moved, 2 ended (lifted inside), 3 cancelled (lifted outside,
//   cancelled by the system, or the button was disabled meanwhile).
// It is also a focus target: a press from the focus ring reports began and
// ended, as a quick tap would.
// Depends on: Widget, WidgetPicture, input (TouchDispatcher, TouchListener, Focusable).
#pragma once
#include <functional>
#include <string>

#include "engine/input/Focusable.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

namespace vm {

class Touch;
class TouchListener;

namespace touchphase {
constexpr int kBegan = 0;
constexpr int kMoved = 1;
constexpr int kEnded = 2;
constexpr int kCancelled = 3;
}  // namespace touchphase

class Button : public Widget, public Focusable {
public:
    using TouchCallback = std::function<void(Ref* sender, int phase)>;

    VM_CREATE_FUNC(Button)
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "") {
        return makeObject<Button>(normal, pressed, disabled);
    }
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);
    ~Button() override;

    // Pictures by bare name; "" means none (pressed falls back to the normal
    // picture scaled by 1.1, disabled to the normal picture). A missing name
    // leaves that picture empty, with one warning.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled);
    void loadTextureNormal(const std::string& name);
    void loadTexturePressed(const std::string& name);
    void loadTextureDisabled(const std::string& name);
    const std::string& getNormalImage() const { return normal_.name; }
    const std::string& getPressedImage() const { return pressed_.name; }
    const std::string& getDisabledImage() const { return disabled_.name; }

    void addTouchEventListener(TouchCallback cb) { callback_ = std::move(cb); }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // True while a claimed touch is held inside (the pressed picture shows).
    bool isHighlighted() const { return highlighted_; }

    // Whether a canvas point lies in the button's box (edges inside).
    bool hitTest(const Vec2& worldPoint) const;

    void draw(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;

    // ---- Focusable ----
    bool canTakeFocus() const override;
    Rect focusBox() const override;
    void pressFromFocus() override;
    bool focusIsRound() const override;
    // Round or not for the focus ring; unset, the rule below decides.
    void setFocusRound(bool round) { focusRound_ = round ? 1 : 0; }
    // Which normal pictures are round buttons (the game's art knows).
    static void setRoundPictureRule(std::function<bool(const std::string& normalPicture)> rule);

private:
    bool onBegan(Touch* t);
    void onMoved(Touch* t);
    void onEnded(Touch* t);
    void onCancelled();
    void report(int phase);
    void fitToNormal();

    WidgetPicture normal_, pressed_, disabled_;
    TouchCallback callback_;
    TouchListener* listener_ = nullptr;  // retained; registered with the dispatcher
    bool enabled_ = true;
    bool tracking_ = false;     // a touch was claimed and has not ended
    bool highlighted_ = false;
    int focusRound_ = -1;       // -1: by the picture rule
};

}  // namespace vm
