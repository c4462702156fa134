// Armature: see Armature.h.
#include "engine/anim/Armature.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/AssetReport.h"

namespace vm {

// Steps run in dependency order: the data must be found before the animation and bones are built
// from it. Any false return leaves the node without a scheduled update.
bool Armature::init(const std::string& name) {
    if (!Node::init()) return false;
    data_ = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data_) {
        AssetReport::instance().missing("animation", name, "no registered animation file defines it");
        return false;
    }
    setName(name);
    animation_ = std::make_unique<ArmatureAnimation>(this);
    // Bones are created in data order, so one index means the same bone in bones_, data_->bones
    // and worldPoses_.
    for (size_t i = 0; i < data_->bones.size(); ++i) {
        Bone* bone = Bone::create(data_->bones[i], int(i));
        if (!bone) return false;
        bones_.emplace_back(bone);
        addChild(bone, data_->bones[i].z);
    }
    // Dereferences data_ and animation_, so both must be set by now. It poses the bones before any
    // movement is played.
    applyPose();
    scheduleUpdate();  // held until the armature enters the running scene
    return true;
}

Armature::~Armature() = default;

Bone* Armature::getBone(const std::string& boneName) const {
    int i = data_ ? data_->findBone(boneName) : -1;
    return getBoneAt(i);
}

// An index outside the bones gives null, including the -1 that a failed findBone returns.
Bone* Armature::getBoneAt(int index) const {
    return index >= 0 && size_t(index) < bones_.size() ? bones_[size_t(index)].get() : nullptr;
}

void Armature::update(float dt) {
    if (animation_) animation_->update(dt);
}

void Armature::applyPose() {
    animation_->evaluator().pose(*data_, localPoses_);
    MovementEvaluator::composeBones(*data_, localPoses_, worldPoses_);
    for (size_t i = 0; i < bones_.size() && i < worldPoses_.size(); ++i) bones_[i]->applyPose(worldPoses_[i]);
}

}  // namespace vm
