// Bone: see Bone.h.
#include "engine/anim/Bone.h"

#include <cmath>

#include "engine/anim/Armature.h"
#include "engine/render/SpriteFrameCache.h"

namespace vm {

// Turns a computed pose into a drawn image. applyPose picks the display image, stores the full
// transform, and writes a rotation-and-scale approximation of it into the node. visit draws from
// the stored transform, so moving the node through its own setters does not move the picture; the
// next pose overwrites such changes anyway.
bool Bone::init(const BoneData& data, int index) {
    if (!Sprite::init()) return false;
    setName(data.name);
    index_ = index;
    displays_ = data.displays;
    setVisible(false);  // until a pose shows an image
    return true;
}

Armature* Bone::getArmature() const { return dynamic_cast<Armature*>(getParent()); }

void Bone::showDisplay(int index) {
    // A repeated index skips the lookup, so an image that failed to load is tried again only after
    // the index has changed.
    if (poseApplied_ && index == shownDisplay_) return;
    shownDisplay_ = index;
    imageShown_ = false;
    if (index < 0 || size_t(index) >= displays_.size()) return;
    const std::string& image = displays_[size_t(index)];
    // A sheet frame of that name first, else an image file.
    if (SpriteFrameCache::instance().getSpriteFrame(image)) imageShown_ = setSpriteFrame(image);
    else imageShown_ = setTexture(image);
}

void Bone::applyPose(const BoneWorldPose& pose) {
    showDisplay(pose.display);
    poseApplied_ = true;
    armatureTransform_ = pose.transform;
    const AffineTransform& t = pose.transform;
    float sx = std::sqrt(t.a * t.a + t.b * t.b);
    Node::setPosition(Vec2(t.tx, t.ty));
    // localTransform stores b as -sin * scaleX, hence the minus. With a = 0 and b = -2, sx is 2
    // and the rotation 90 degrees.
    Node::setRotation(sx > 0 ? radiansToDegrees(std::atan2(-t.b, t.a)) : 0.0f);
    Node::setScaleX(sx);
    // Determinant over x scale keeps the sign of a mirrored bone and drops shear: a=2, b=0, c=1,
    // d=3 gives 6 / 2 = 3.
    Node::setScaleY(sx > 0 ? (t.a * t.d - t.b * t.c) / sx : 0.0f);
    setOpacity(uint8_t(std::lround(std::fmin(std::fmax(pose.opacity, 0.0f), 255.0f))));
    setVisible(imageShown_);
}

void Bone::visit(DrawContext& ctx) {
    if (!isVisible()) return;
    // The image is centred on the bone: move the anchor to the bone's origin.
    Vec2 anchor = getAnchorPointInPoints();
    AffineTransform toAnchor{1, 0, 0, 1, -anchor.x, -anchor.y};
    // The rightmost factor applies first: anchor shift, then the bone's place in the armature,
    // then the parent's.
    AffineTransform world = ctx.parentToWorld * armatureTransform_ * toAnchor;
    uint8_t opacity = isCascadeOpacityEnabled() ? uint8_t(unsigned(getOpacity()) * ctx.parentOpacity / 255) : getOpacity();
    Color3B color = getColor();
    if (isCascadeColorEnabled()) {
        color.r = uint8_t(unsigned(color.r) * ctx.parentColor.r / 255);
        color.g = uint8_t(unsigned(color.g) * ctx.parentColor.g / 255);
        color.b = uint8_t(unsigned(color.b) * ctx.parentColor.b / 255);
    }
    childrenVisit(ctx, world, opacity, color, true);
}

}  // namespace vm
