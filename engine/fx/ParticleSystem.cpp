// ParticleSystem: see ParticleSystem.h.
#include "engine/fx/ParticleSystem.h"

#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace vm {

namespace {

// Each emitter gets its own seed from this sequence: effects never draw from
// the game's random source, and a run replays the same sparks.
uint64_t nextSeed() {
    static uint64_t counter = 0x5EEDu;
    return ++counter;
}

// Parsed particle files by name. A clearing bursts one emitter per cell, so
// each file is found, read and parsed once; the whole cache is dropped when
// the search folders change (a name may then mean another file).
struct ConfigCache {
    uint64_t generation = 0;
    std::unordered_map<std::string, std::shared_ptr<const ParticleConfig>> byName;
};

ConfigCache& configCache() {
    static auto* cache = new ConfigCache();  // never destroyed: emitters may outlive statics
    return *cache;
}

std::shared_ptr<const ParticleConfig> loadConfig(const std::string& file) {
    ConfigCache& cache = configCache();
    const uint64_t generation = FileUtils::instance().searchGeneration();
    if (cache.generation != generation) {
        cache.byName.clear();
        cache.generation = generation;
    }
    if (auto it = cache.byName.find(file); it != cache.byName.end()) return it->second;
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        AssetReport::instance().missing("particle", file);
        return nullptr;
    }
    auto bytes = FileUtils::readFileAtPath(path);
    if (!bytes) {
        AssetReport::instance().missing("particle", file, "cannot be read");
        return nullptr;
    }
    ParticleConfigResult parsed =
        parseParticleConfig(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), file);
    if (!parsed.ok()) {
        AssetReport::instance().missing("particle", file, parsed.error);
        return nullptr;
    }
    auto config = std::make_shared<const ParticleConfig>(std::move(*parsed.config));
    cache.byName.emplace(file, config);
    return config;
}

// As lround(fmax(0, fmin(1, unit)) * 255) (not a number counts as 1, as
// fmin makes it), without the library calls: the scaled value is never
// negative, and adding 0.5 in double rounds it exactly as lround does.
uint8_t toByte(float unit) {
    float clamped = unit < 1.0f ? unit : 1.0f;
    clamped = clamped > 0.0f ? clamped : 0.0f;
    return uint8_t(static_cast<int>(static_cast<double>(clamped * 255.0f) + 0.5));
}

}  // namespace

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, const std::string& name) {
    ParticleSystem* p = makeObject<ParticleSystem>();
    if (p && !p->initWithConfig(config, name)) return nullptr;  // autoreleased: the pool frees it
    return p;
}

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::init(const std::string& file) {
    std::shared_ptr<const ParticleConfig> config = loadConfig(file);
    return config && initWithConfig(*config, file);
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, const std::string& name) {
    if (!Node::init()) return false;
    fileName_ = name;
    if (!config.textureFileName.empty()) {
        // The cache warns once about a missing picture, naming it.
        texture_.reset(TextureCache::instance().addImage(config.textureFileName));
        if (!texture_) return false;
    }
    simulation_ = std::make_unique<ParticleSimulation>(config, nextSeed());
    positionType_ = config.positionType;
    setName(name);
    scheduleUpdate();  // held until the emitter enters the running scene
    return true;
}

void ParticleSystem::setPositionType(ParticlePositionType type) {
    if (type == positionType_) return;
    positionType_ = type;
    // Living particles were placed in the other space; start clean.
    simulation_->reset();
}

void ParticleSystem::update(float dt) {
    simulation_->setOrigin(positionType_ == ParticlePositionType::Free ? convertToWorldSpace(Vec2()) : Vec2());
    simulation_->update(dt);
    if (autoRemove_ && simulation_->isFinished() && getParent()) {
        // Keep this object alive to the end of the frame: removal may drop
        // the last reference while its own update is still on the stack.
        retain();
        autorelease();
        removeFromParent();
    }
}

void ParticleSystem::draw(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    if (!ctx.renderer || opacity == 0 || simulation_->particles().empty()) return;
    const bool free = positionType_ == ParticlePositionType::Free;
    const BlendMode blend = simulation_->config().isAdditive() ? BlendMode::Additive : BlendMode::Normal;
    // Picture corners in the renderer's order: bottom-left, bottom-right, top-left, top-right.
    static const Vec2 kCorner[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    static const float kU[4] = {0, 1, 0, 1};
    static const float kV[4] = {1, 1, 0, 0};
    for (const Particle& p : simulation_->particles()) {
        if (p.size <= 0) continue;
        const float a = p.color.a * float(opacity) / 255.0f;
        if (a <= 0) continue;
        // Premultiplied, tinted by the node's displayed colour.
        Color4B col{toByte(p.color.r * a * color.r / 255.0f), toByte(p.color.g * a * color.g / 255.0f),
                    toByte(p.color.b * a * color.b / 255.0f), toByte(a)};
        // Particles of files without rotation need neither sine nor cosine.
        float cs = 1, sn = 0;
        if (p.rotation != 0) {
            const float r = degreesToRadians(p.rotation);
            cs = std::cos(r);
            sn = std::sin(r);
        }
        QuadCommand q;
        for (int i = 0; i < 4; ++i) {
            Vec2 off = kCorner[i] * p.size;
            Vec2 turned = p.rotation != 0 ? Vec2(off.x * cs + off.y * sn, -off.x * sn + off.y * cs)  // clockwise
                                          : off;
            Vec2 w = free ? p.origin + p.position + turned : world.apply(p.position + turned);
            q.corners[i].x = w.x;
            q.corners[i].y = w.y;
            q.corners[i].u = kU[i];
            q.corners[i].v = kV[i];
            q.corners[i].color = col;
        }
        q.texture = texture_.get();
        q.blend = blend;
        q.source = this;
        ctx.renderer->drawQuad(q);
    }
}

}  // namespace vm
