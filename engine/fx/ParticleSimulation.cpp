// ParticleSimulation: see ParticleSimulation.h.
#include "engine/fx/ParticleSimulation.h"

#include <algorithm>
#include <cmath>

namespace vm {

// Steps one emitter's particles through time, with all random spread drawn from a 64-bit state
// that moves on by a fixed constant per draw. update() ages and moves the living particles first,
// then turns the emission rate into whole spawns through a fractional balance carried between
// steps, so a new particle first moves on the following step. emit() settles a particle's start
// values and per-second rates at birth, and advance() only integrates them, using no randomness.
// Both branch on the same configured emitter type, because each type fills its own fields.
uint64_t ParticleRandom::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 24 bits, which a float holds exactly. The largest result is 16777215/16777216, so
// rounding can never produce 1.0.
float ParticleRandom::unit() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }

float ParticleRandom::symmetric() { return unit() * 2.0f - 1.0f; }

namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

ColorF spreadColor(ParticleRandom& rnd, const ColorF& c, const ColorF& var) {
    // Drawn in a fixed order so a seed always gives the same colours.
    float r = clamp01(c.r + var.r * rnd.symmetric());
    float g = clamp01(c.g + var.g * rnd.symmetric());
    float b = clamp01(c.b + var.b * rnd.symmetric());
    float a = clamp01(c.a + var.a * rnd.symmetric());
    return {r, g, b, a};
}

}  // namespace

ParticleSimulation::ParticleSimulation(const ParticleConfig& config, uint64_t seed)
    : config_(config), random_(seed), rate_(config.emissionRate()) {
    // A negative maximum would become a huge size_t, hence the max with 0. update() emits only
    // below this cap, so push_back never has to reallocate.
    particles_.reserve(static_cast<size_t>(std::max(0, config_.maxParticles)));
}

void ParticleSimulation::stop() {
    active_ = false;
    pending_ = 0;
}

// The generator is not reseeded, so a second run continues the random sequence instead of
// repeating the first. The origin is kept too.
void ParticleSimulation::reset() {
    particles_.clear();
    elapsed_ = 0;
    pending_ = 0;
    emitted_ = 0;
    active_ = true;
}

void ParticleSimulation::update(float dt) {
    if (!(dt > 0)) return;  // also rejects NaN

    // The index moves on only for survivors, because a removal puts the former last particle into
    // slot i and it must still be aged in this step.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Order among particles does not matter for drawing additive sparks,
            // and swap-removal keeps the step linear.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        advance(p, dt);
        ++i;
    }

    const double before = elapsed_;
    elapsed_ += dt;
    if (!active_) return;
    double activeDt = dt;
    // Only the part of the step inside the duration emits: with duration 1.0, 0.95 elapsed and dt
    // 0.1, 0.05 seconds count.
    if (!config_.isInfinite()) activeDt = std::clamp(double(config_.duration) - before, 0.0, double(dt));
    if (rate_ > 0) {
        // At 40 per second and steps of 0.016 s the balance grows by 0.64: nothing is born at
        // 0.64, then one at 1.28, leaving 0.28.
        pending_ += activeDt * rate_;
        size_t cap = static_cast<size_t>(std::max(0, config_.maxParticles));
        while (pending_ >= 1.0 && particles_.size() < cap) {
            emit();
            pending_ -= 1.0;
        }
        // A full emitter does not save up particles for a burst later.
        if (particles_.size() >= cap) pending_ = std::min(pending_, 1.0);
    }
    // Checked after emitting, so the last partial slice of the duration still yields its
    // particles.
    if (!config_.isInfinite() && elapsed_ >= config_.duration) stop();
}

void ParticleSimulation::emit() {
    const ParticleConfig& c = config_;
    ParticleRandom& rnd = random_;
    // Counts every attempt, including particles dropped below for having no lifetime.
    ++emitted_;

    Particle p;
    p.origin = origin_;
    // Every draw happens whatever the emitter type, so the sequence per
    // particle is fixed and easy to reason about.
    float offX = c.sourcePositionVariance.x * rnd.symmetric();
    float offY = c.sourcePositionVariance.y * rnd.symmetric();
    float life = std::max(0.0f, rnd.spread(c.lifespan));
    ColorF start = spreadColor(rnd, c.startColor, c.startColorVariance);
    ColorF end = spreadColor(rnd, c.finishColor, c.finishColorVariance);
    float startSize = std::max(0.0f, rnd.spread(c.startSize));
    float endSize = std::max(0.0f, rnd.spread(c.finishSize));
    float rotStart = rnd.spread(c.rotationStart);
    float rotEnd = rnd.spread(c.rotationEnd);
    float angle = degreesToRadians(rnd.spread(c.angle));
    float speed = rnd.spread(c.speed);
    float radialAccel = rnd.spread(c.radialAcceleration);
    float tangentialAccel = rnd.spread(c.tangentialAcceleration);
    float startRadius = rnd.spread(c.maxRadius);
    float endRadius = rnd.spread(c.minRadius);
    float spin = rnd.spread(c.rotatePerSecond);
    // Leaves only after all draws are made, which keeps the sequence fixed, and before the
    // division by life.
    if (life <= 0) return;  // would die before it is ever drawn

    float inv = 1.0f / life;
    p.timeToLive = life;
    p.spawnOffset = Vec2(offX, offY);
    p.color = start;
    // Rates are per second of this particle's own life: alpha going from 1 to 0 over 2 seconds
    // gives -0.5.
    p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                    (end.a - start.a) * inv};
    p.size = startSize;
    p.deltaSize = c.finishSize.value == kParticleSizeSameAsStart ? 0.0f : (endSize - startSize) * inv;
    p.rotation = rotStart;
    p.deltaRotation = (rotEnd - rotStart) * inv;

    if (c.emitterType == EmitterType::Gravity) {
        p.position = p.spawnOffset;
        p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAcceleration = radialAccel;
        p.tangentialAcceleration = tangentialAccel;
        // A particle at rest has no direction, so it keeps its drawn rotation. The sign flips
        // because drawing turns clockwise: a velocity of (0, 1) gives -90, which points the
        // picture's right side up.
        if (c.rotationIsDir && (p.velocity.x != 0 || p.velocity.y != 0))
            p.rotation = -radiansToDegrees(std::atan2(p.velocity.y, p.velocity.x));
    } else {
        p.angle = angle;
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * inv;
        p.degreesPerSecond = spin;
        // Same formula as in advance(), so the particle is already in place if drawn before its
        // first move.
        p.position = p.spawnOffset + Vec2(std::cos(angle), std::sin(angle)) * startRadius;
    }
    particles_.push_back(p);
}

void ParticleSimulation::advance(Particle& p, float dt) const {
    if (config_.emitterType == EmitterType::Gravity) {
        Vec2 radial;
        float len = p.position.length();
        // A particle exactly on the origin has no outward direction; dividing by its zero length
        // would spread NaN into its position.
        if (len > 0) radial = p.position / len;
        // The outward direction turned a quarter counterclockwise: (1, 0) becomes (0, 1).
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAcceleration + tangential * p.tangentialAcceleration + config_.gravity;
        p.velocity += accel * dt;
        // Uses the velocity just updated, so the path depends slightly on the step size.
        p.position += p.velocity * dt;
        if (config_.rotationIsDir && (p.velocity.x != 0 || p.velocity.y != 0))
            p.rotation = -radiansToDegrees(std::atan2(p.velocity.y, p.velocity.x));
        else
            p.rotation += p.deltaRotation * dt;
    } else {
        p.angle += degreesToRadians(p.degreesPerSecond) * dt;
        p.radius += p.deltaRadius * dt;
        p.position = p.spawnOffset + Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        p.rotation += p.deltaRotation * dt;
    }
    p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
    p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
    p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
    p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
}

}  // namespace vm
