// Bone: one bone of an armature, drawn as a sprite showing the bone's
// current display image. The armature places it every frame with a full
// affine transform in the armature's space (which may shear under a
// non-uniformly scaled parent); its node position, rotation and scale are
// kept as the nearest plain equivalent for queries.
// Depends on: scene/Sprite, anim/MovementEvaluator (BoneWorldPose),
// render/SpriteFrameCache.
#pragma once
#include <string>
#include <vector>

#include "engine/anim/MovementEvaluator.h"
#include "engine/scene/Sprite.h"

namespace vm {

class Armature;

class Bone : public Sprite {
public:
    static Bone* create(const BoneData& data, int index) { return makeObject<Bone>(data, index); }
    using Sprite::init;
    bool init(const BoneData& data, int index);

    int getBoneIndex() const { return index_; }
    const std::string& getBoneName() const { return getName(); }
    // The armature this bone belongs to, or null once taken out of it.
    Armature* getArmature() const;
    int getDisplayIndex() const { return shownDisplay_; }
    const AffineTransform& getArmatureTransform() const { return armatureTransform_; }

    // Places the bone and shows its display (-1, or an image that cannot be
    // found, shows nothing).
    void applyPose(const BoneWorldPose& pose);

    void visit(DrawContext& ctx) override;

private:
    void showDisplay(int index);

    int index_ = 0;
    std::vector<std::string> displays_;
    int shownDisplay_ = -1;
    bool imageShown_ = false;
    bool poseApplied_ = false;
    AffineTransform armatureTransform_;
};

}  // namespace vm
