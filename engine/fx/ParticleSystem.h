// ParticleSystem: the emitter node. It is made from a particle file (an XML
// property list as particle editors export it), runs a ParticleSimulation in
// its per-frame update while it is in the running scene, and draws each
// living particle as one quad of the file's texture.
//
// The node's own position is the emitter's position (the file's
// sourcePosition is the editor's canvas position and is not used). Free
// particles (the default) live in canvas space: once born they stay where
// they are when the emitter or its parents move. Relative particles live in
// the node's space and follow it.
//
// A missing or malformed particle file, or a missing texture, makes `create`
// return null with one warning naming the file.
// Depends on: fx (ParticleConfig, ParticleSimulation), scene/Node,
// render (TextureCache), base (FileUtils, AssetReport).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/fx/ParticleSimulation.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace vm {

class ParticleSystem : public Node {
public:
    static ParticleSystem* create(const std::string& file) { return makeObject<ParticleSystem>(file); }
    // From a configuration already in memory (tools, tests). The texture is
    // looked up by the configuration's file name; none draws solid quads.
    static ParticleSystem* createWithConfig(const ParticleConfig& config, const std::string& name);
    using Node::init;
    bool init(const std::string& file);
    bool initWithConfig(const ParticleConfig& config, const std::string& name);
    ~ParticleSystem() override;

    // Removes the node from its parent once a finished emitter (finite
    // duration, or stopped) has no particle left.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    void stopSystem() { simulation_->stop(); }    // no new particles; the living run out
    void resetSystem() { simulation_->reset(); }  // starts again from nothing
    bool isActive() const { return simulation_->isActive(); }
    bool isFinished() const { return simulation_->isFinished(); }
    size_t getParticleCount() const { return simulation_->particleCount(); }

    void setPositionType(ParticlePositionType type);
    ParticlePositionType getPositionType() const { return positionType_; }

    const std::string& getFileName() const { return fileName_; }
    Texture* getTexture() const { return texture_.get(); }
    const ParticleSimulation& getSimulation() const { return *simulation_; }

    void update(float dt) override;
    void draw(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;

private:
    std::string fileName_;
    std::unique_ptr<ParticleSimulation> simulation_;
    RefPtr<Texture> texture_;
    ParticlePositionType positionType_ = ParticlePositionType::Free;
    bool autoRemove_ = false;
};

}  // namespace vm
