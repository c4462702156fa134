// Armature: the animation node, made by the name of a registered armature
// ("zhadan_2"). Its bones are child sprites ordered by the bones' z; its own
// origin is the armature's origin (no content size, anchor at 0,0), so
// children the game adds sit where they would on a plain node. It advances
// its movement in its per-frame update while it is in the running scene.
// Depends on: anim (ArmatureDataManager, ArmatureAnimation, Bone),
// scene/Node, base/AssetReport.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/Bone.h"
#include "engine/scene/Node.h"

namespace vm {

class Armature : public Node {
public:
    // Null, with one warning naming it, when no registered file defines `name`.
    static Armature* create(const std::string& name) { return makeObject<Armature>(name); }
    using Node::init;
    bool init(const std::string& name);
    ~Armature() override;

    ArmatureAnimation* getAnimation() const { return animation_.get(); }
    const std::string& getArmatureName() const { return data_->name; }
    const ArmatureData& getArmatureData() const { return *data_; }
    Bone* getBone(const std::string& boneName) const;
    Bone* getBoneAt(int index) const;
    size_t getBoneCount() const { return bones_.size(); }

    void update(float dt) override;
    // Poses every bone at the animation's playhead.
    void applyPose();

private:
    std::shared_ptr<const ArmatureData> data_;  // kept alive even if its file is removed
    std::vector<RefPtr<Bone>> bones_;
    std::unique_ptr<ArmatureAnimation> animation_;
    std::vector<BonePose> localPoses_;
    std::vector<BoneWorldPose> worldPoses_;
};

}  // namespace vm
