// ParticleSimulation: the node-free, deterministic state of one emitter.
//
// Particles are emitted at maxParticles / lifespan per second while the
// emitter is active (for `duration` seconds, or forever when it is negative)
// and while fewer than maxParticles live. Each update first ages and moves
// the living particles, then emits. The emitter is finished once it stopped
// emitting and its last particle died.
//
// Randomness comes from a private generator seeded by the caller, never from
// the process-wide generator, so effects leave the game's random sequence as
// it is, and the same seed replays the same effect.
// Depends on: fx/ParticleConfig, base/Geometry.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/fx/ParticleConfig.h"

namespace vm {

// splitmix64: tiny, fast and good enough for visual spread.
class ParticleRandom {
public:
    explicit ParticleRandom(uint64_t seed) : state_(seed) {}
    uint64_t next();
    float unit();           // [0, 1)
    float symmetric();      // [-1, 1)
    float spread(const Ranged& r) { return r.value + r.variance * symmetric(); }

private:
    uint64_t state_;
};

struct Particle {
    Vec2 origin;    // emitter origin when the particle was born
    Vec2 position;  // offset from `origin`
    Vec2 spawnOffset;  // the random offset it was born at
    ColorF color, deltaColor;  // per second
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
    // Gravity emitters.
    Vec2 velocity;
    float radialAcceleration = 0, tangentialAcceleration = 0;
    // Radial emitters.
    float angle = 0;  // radians
    float degreesPerSecond = 0;
    float radius = 0, deltaRadius = 0;
};

class ParticleSimulation {
public:
    ParticleSimulation(const ParticleConfig& config, uint64_t seed);

    // Advances by dt seconds (negative or not-a-number steps count as 0).
    void update(float dt);
    // Stops emitting now; living particles run out their life.
    void stop();
    // Starts again from nothing: no particles, full duration, same generator.
    void reset();

    // Where new particles are born (the emitter's position in whatever space
    // the owner draws in; free particles keep it for life).
    void setOrigin(Vec2 origin) { origin_ = origin; }
    Vec2 origin() const { return origin_; }

    bool isActive() const { return active_; }  // still emitting
    bool isFinished() const { return !active_ && particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    size_t particleCount() const { return particles_.size(); }
    uint64_t emittedCount() const { return emitted_; }
    double elapsed() const { return elapsed_; }  // seconds since the start (or reset)
    double emissionRate() const { return rate_; }
    const ParticleConfig& config() const { return config_; }

private:
    void emit();
    void advance(Particle& p, float dt) const;

    ParticleConfig config_;
    ParticleRandom random_;
    std::vector<Particle> particles_;
    Vec2 origin_;
    double rate_ = 0;
    double elapsed_ = 0;
    double pending_ = 0;  // fractional particles owed to the next update
    uint64_t emitted_ = 0;
    bool active_ = true;
};

}  // namespace vm
