// ParticleConfig: one particle emitter as particle editors export it (an XML
// property list of flat keys). Every numeric key may be written as <real> or
// <integer>; a key that is absent keeps the default below. The embedded
// picture (textureImageData) is ignored: the texture is always loaded by
// its file name, of which only the bare name is kept.
// Depends on: base/PropertyList, base/Geometry.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/base/PropertyList.h"

namespace vm {

enum class EmitterType { Gravity = 0, Radial = 1 };
// Free: particles stay where they were emitted when the emitter moves.
// Relative: particles follow the emitter. (Editors write no key for this.)
enum class ParticlePositionType { Free = 0, Relative = 1 };

struct ColorF {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const ColorF&) const = default;
};

// A value and the spread around it: value + variance * uniform(-1, 1).
struct Ranged {
    float value = 0, variance = 0;
    constexpr bool operator==(const Ranged&) const = default;
};

// Particle size meaning "end at the start size" (the editors' convention).
constexpr float kParticleSizeSameAsStart = -1.0f;
// Largest emitter we accept; a bigger count is a damaged or hostile file.
constexpr int kMaxParticlesLimit = 10000;

struct ParticleConfig {
    int maxParticles = 0;
    float duration = -1;  // seconds; negative: emits forever
    EmitterType emitterType = EmitterType::Gravity;
    ParticlePositionType positionType = ParticlePositionType::Free;

    Ranged angle;     // degrees, 0 = right, 90 = up
    Ranged lifespan;  // seconds
    Ranged startSize, finishSize;  // canvas units; finishSize -1: same as start
    Ranged rotationStart, rotationEnd;  // degrees, clockwise
    ColorF startColor, startColorVariance, finishColor, finishColorVariance;  // 0..1
    Vec2 sourcePosition, sourcePositionVariance;

    // Gravity emitters.
    Vec2 gravity;
    Ranged speed;
    Ranged radialAcceleration, tangentialAcceleration;
    bool rotationIsDir = false;  // particles turn to face their motion

    // Radial emitters.
    Ranged maxRadius, minRadius;  // particles start at max and end at min
    Ranged rotatePerSecond;       // degrees per second

    int blendFuncSource = 770;       // GL enum values, as written
    int blendFuncDestination = 771;  // 1 (GL_ONE): additive
    std::string textureFileName;     // bare file name; may be empty

    bool isInfinite() const { return duration < 0; }
    bool isAdditive() const { return blendFuncDestination == 1; }
    // Particles per second: enough to keep the emitter full at average life.
    double emissionRate() const { return lifespan.value > 0 ? maxParticles / double(lifespan.value) : 0.0; }
};

struct ParticleConfigResult {
    std::optional<ParticleConfig> config;
    std::string error;
    bool ok() const { return config.has_value(); }
};

ParticleConfigResult parseParticleConfig(const PlistValue& root, const std::string& fileName);
ParticleConfigResult parseParticleConfig(std::string_view xml, const std::string& fileName);

}  // namespace vm
