// ParticleSimulation: emission over time, the end of finite emitters,
// determinism per seed, particle motion, and that the game's random sequence
// is left alone.
#include "engine/fx/ParticleSimulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace vm {
namespace {

// Runs ParticleSimulation without a scene and compares its counts, clock and particles with values
// worked out by hand. steady gives a config without spread in life or size, so the emission rate
// is simply maxParticles / life; lively adds variances so that random draws show in the result.
// The tests construct a simulation from a config and a seed, advance it with update, and use stop
// or reset to end or restart emission. For motion, lone leaves a single particle to follow. An
// origin has to be set before the update that gives birth to the particle meant to carry it.
ParticleConfig steady(int maxParticles, float life, float duration = -1) {
    ParticleConfig c;
    c.maxParticles = maxParticles;
    c.lifespan = {life, 0};
    c.duration = duration;
    c.startColor = {1, 1, 1, 1};
    c.finishColor = {1, 1, 1, 1};
    c.startSize = {10, 0};
    c.finishSize = {kParticleSizeSameAsStart, 0};
    return c;
}

// A spread-out, moving emitter for determinism checks.
ParticleConfig lively() {
    // The rate stays at 50 per second, since the new lifespan keeps a mean of 1 s and changes just
    // the spread.
    ParticleConfig c = steady(50, 1.0f, 2.0f);
    c.lifespan = {1.0f, 0.5f};
    c.angle = {90, 60};
    c.speed = {100, 40};
    c.gravity = Vec2(0, -200);
    c.radialAcceleration = {5, 5};
    c.tangentialAcceleration = {10, 10};
    c.sourcePositionVariance = Vec2(8, 8);
    c.startColorVariance = {0.2f, 0.2f, 0.2f, 0.2f};
    return c;
}

// The expected count is the elapsed time times the rate, rounded down: one step owes 2.5 and
// yields 2, two steps owe 5 and yield 5. The half particle must therefore carry over between
// steps.
struct EmissionCase {
    int steps;             // of 0.25 s
    size_t expectedAlive;  // rate 10/s, nobody dies within 10 s
};

class ParticleEmission : public ::testing::TestWithParam<EmissionCase> {};

TEST_P(ParticleEmission, FollowsMaxOverLife) {
    ParticleSimulation sim(steady(100, 10.0f), 1);
    ASSERT_DOUBLE_EQ(sim.emissionRate(), 10.0);
    // 0.25 is exact in binary, so the summed time has no rounding error that could tip a count at
    // a whole number.
    for (int i = 0; i < GetParam().steps; ++i) sim.update(0.25f);
    EXPECT_EQ(sim.particleCount(), GetParam().expectedAlive);
}

// The longest row runs 39 steps, or 9.75 s, which stays short of the 10 s life and of the cap of
// 100. It owes 97.5 and yields 97.
INSTANTIATE_TEST_SUITE_P(Counts, ParticleEmission,
                         ::testing::Values(EmissionCase{0, 0}, EmissionCase{1, 2}, EmissionCase{2, 5},
                                           EmissionCase{4, 10}, EmissionCase{20, 50}, EmissionCase{39, 97}));

TEST(ParticleSimulation, NeverHoldsMoreThanMaxParticles) {
    ParticleSimulation sim(steady(100, 10.0f), 1);
    sim.update(9.0f);  // one huge step owes 90
    EXPECT_EQ(sim.particleCount(), 90u);
    sim.update(5.0f);  // owes 50 more, room for 10
    EXPECT_EQ(sim.particleCount(), 100u);
    // Ten more seconds carry the simulation past the first deaths, so places free up and refill.
    // The count may dip, hence the upper bound instead of an exact number.
    for (int i = 0; i < 100; ++i) sim.update(0.1f);
    EXPECT_LE(sim.particleCount(), 100u);
}

TEST(ParticleSimulation, FiniteEmitterFinishesAfterDurationAndLastLife) {
    ParticleConfig c = steady(60, 1.0f, 1.0f);
    c.lifespan.variance = 0.25f;
    const float dt = 1.0f / 60.0f;
    // Mean life plus variance, 1.0 + 0.25, is the longest a particle can live.
    const double maxLife = 1.25;
    ParticleSimulation sim(c, 7);
    int steps = 0;
    // The step limit ends the loop if the emitter fails to finish; the assertion after it then
    // reports that.
    while (!sim.isFinished() && steps < 10000) {
        sim.update(dt);
        ++steps;
        if (sim.elapsed() < c.duration) {
            EXPECT_TRUE(sim.isActive());
            EXPECT_FALSE(sim.isFinished());
        }
    }
    ASSERT_TRUE(sim.isFinished());
    EXPECT_GE(sim.elapsed(), c.duration);
    // The last birth comes by 1 s and its death by 1.25 s later. One extra dt is allowed because
    // the end is noticed at a step boundary, and 1e-6 covers rounding.
    EXPECT_LE(sim.elapsed(), c.duration + maxLife + dt + 1e-6);
    // Emission stopped at the duration: rate 60/s for 1 s.
    EXPECT_NEAR(double(sim.emittedCount()), 60.0, 1.0);
    const uint64_t emitted = sim.emittedCount();
    sim.update(1.0f);
    EXPECT_EQ(sim.emittedCount(), emitted);  // a finished emitter stays finished
}

TEST(ParticleSimulation, EmissionStopsAtTheDurationWhateverTheStepSize) {
    for (float dt : {0.01f, 0.1f, 0.3f, 2.0f}) {
        ParticleSimulation sim(steady(1000, 100.0f, 1.0f), 3);  // rate 10/s
        // Runs about 3 s or more, well past the duration of 1 s. With dt 2.0 the first step alone
        // overshoots: it must emit for 1 s and give 10, not 20. A life of 100 s keeps deaths out
        // of the picture.
        for (int i = 0; i * dt < 3.0f; ++i) sim.update(dt);
        EXPECT_NEAR(double(sim.emittedCount()), 10.0, 1.0) << "dt " << dt;
        EXPECT_FALSE(sim.isActive());
    }
}

TEST(ParticleSimulation, InfiniteEmitterRunsUntilStopped) {
    ParticleSimulation sim(steady(20, 0.5f), 2);
    // 6000 steps are 100 s, or 200 lifetimes of 0.5 s.
    for (int i = 0; i < 6000; ++i) sim.update(1.0f / 60.0f);
    EXPECT_TRUE(sim.isActive());
    EXPECT_FALSE(sim.isFinished());
    EXPECT_GT(sim.particleCount(), 0u);
    sim.stop();
    EXPECT_FALSE(sim.isFinished());  // its particles still live
    // Longer than the 0.5 s life, so one step clears out whatever was alive at the stop.
    sim.update(0.6f);
    EXPECT_TRUE(sim.isFinished());
}

TEST(ParticleSimulation, ResetStartsOver) {
    ParticleSimulation sim(steady(10, 1.0f, 0.5f), 2);
    // 10 s is far beyond the 1.5 s that the duration and the last life take together.
    for (int i = 0; i < 100; ++i) sim.update(0.1f);
    ASSERT_TRUE(sim.isFinished());
    sim.reset();
    EXPECT_TRUE(sim.isActive());
    EXPECT_EQ(sim.emittedCount(), 0u);
    sim.update(0.25f);
    EXPECT_GT(sim.particleCount(), 0u);
}

TEST(ParticleSimulation, IgnoresNegativeAndNotANumberSteps) {
    ParticleSimulation sim(steady(100, 10.0f, 1.0f), 1);
    sim.update(-1.0f);
    // NaN compares false with everything, so a plain test for dt < 0 lets it through. Once added
    // to the clock it would stay there.
    sim.update(std::nanf(""));
    sim.update(0.0f);
    EXPECT_EQ(sim.elapsed(), 0.0);
    EXPECT_EQ(sim.particleCount(), 0u);
}

// Compares by index and with exact floats, so the same particles in another order count as
// different. That strictness fits two runs that should do identical arithmetic.
bool sameParticles(const ParticleSimulation& a, const ParticleSimulation& b) {
    if (a.particleCount() != b.particleCount()) return false;
    for (size_t i = 0; i < a.particleCount(); ++i) {
        const Particle& p = a.particles()[i];
        const Particle& q = b.particles()[i];
        if (!(p.position == q.position) || p.size != q.size || !(p.color == q.color) || p.timeToLive != q.timeToLive)
            return false;
    }
    return true;
}

TEST(ParticleSimulation, SameSeedSameEffect) {
    ParticleSimulation a(lively(), 42), b(lively(), 42), other(lively(), 43);
    a.setOrigin(Vec2(100, 200));
    b.setOrigin(Vec2(100, 200));
    other.setOrigin(Vec2(100, 200));
    // 90 steps are 1.5 s. Lives range from 0.5 to 1.5 s, so births and deaths both fall inside the
    // comparison.
    for (int i = 0; i < 90; ++i) {
        a.update(1.0f / 60.0f);
        b.update(1.0f / 60.0f);
        other.update(1.0f / 60.0f);
        ASSERT_TRUE(sameParticles(a, b)) << "diverged at step " << i;
    }
    // Two empty simulations would also compare equal, so there must be particles left to compare.
    EXPECT_GT(a.particleCount(), 0u);
    EXPECT_FALSE(sameParticles(a, other));
}

TEST(ParticleSimulation, LeavesTheProcessRandomSequenceAlone) {
    srand48(1234);
    long expected = lrand48();
    // Seeding again before the simulation is constructed puts its constructor under test too. One
    // draw from the shared lrand48 state would shift the value read at the end.
    srand48(1234);
    ParticleSimulation sim(lively(), 5);
    for (int i = 0; i < 120; ++i) sim.update(1.0f / 60.0f);
    ASSERT_GT(sim.emittedCount(), 0u);
    EXPECT_EQ(lrand48(), expected);
}

// One particle, born on the first tiny step, then left to move alone.
ParticleSimulation lone(ParticleConfig c) {
    // The config is a copy, so the caller's stays as it was. 1000 particles over a 1 s life gives
    // 1000 per second, and the 0.001 s step yields exactly one; stop then prevents further births.
    c.maxParticles = 1000;
    c.lifespan = {1.0f, 0};
    ParticleSimulation sim(c, 9);
    sim.update(0.001f);
    sim.stop();
    return sim;
}

TEST(ParticleMotion, GravityEmitterAcceleratesAndCarriesOrigin) {
    ParticleConfig c = steady(1, 1.0f);
    c.angle = {0, 0};
    c.speed = {100, 0};
    c.gravity = Vec2(0, -50);
    c.maxParticles = 1000;  // rate 1000/s: the first millisecond yields one
    ParticleSimulation sim(c, 9);
    sim.setOrigin(Vec2(300, 400));
    sim.update(0.001f);
    sim.stop();
    ASSERT_EQ(sim.particleCount(), 1u);
    sim.setOrigin(Vec2(0, 0));  // a moved emitter does not move a born particle
    // After 0.5 s the speed of 100 has covered 50 units and gravity of -50 has added -25 to the
    // velocity. The fall is 0.5 * 50 * 0.25 = 6.25, with a tolerance of 0.2 since stepping by 0.01
    // s only approximates the curve. Position is measured from the birth origin, so x is 50 and
    // not 350.
    for (int i = 0; i < 50; ++i) sim.update(0.01f);
    const Particle& p = sim.particles()[0];
    EXPECT_EQ(p.origin, Vec2(300, 400));
    EXPECT_NEAR(p.velocity.x, 100.0f, 1e-3);
    EXPECT_NEAR(p.velocity.y, -25.0f, 1e-3);
    EXPECT_NEAR(p.position.x, 50.0f, 1e-2);
    EXPECT_NEAR(p.position.y, -0.5f * 50 * 0.25f, 0.2f);
}

TEST(ParticleMotion, RadialEmitterShrinksFromMaxToMinRadius) {
    ParticleConfig c = steady(1, 1.0f);
    c.emitterType = EmitterType::Radial;
    c.maxRadius = {100, 0};
    c.minRadius = {20, 0};
    c.rotatePerSecond = {180, 0};
    ParticleSimulation sim = lone(c);
    ASSERT_EQ(sim.particleCount(), 1u);
    // The radius shrinks by 80 units per second, so even one millisecond of motion would show as
    // 0.08. The tight tolerance thus requires that a particle does not move in the step that
    // creates it.
    EXPECT_NEAR(sim.particles()[0].position.length(), 100.0f, 1e-3);
    for (int i = 0; i < 50; ++i) sim.update(0.01f);
    const Particle& p = sim.particles()[0];
    // Half of the 1 s life takes the radius halfway from 100 to 20, which is 60. The 180 degrees
    // per second turn it by 90 degrees, held in the particle as radians.
    EXPECT_NEAR(p.position.length(), 60.0f, 0.1f);
    EXPECT_NEAR(p.angle, kPi * 0.5f, 1e-3);
}

TEST(ParticleMotion, SizeColourAndRotationMoveTowardsTheirEnd) {
    ParticleConfig c = steady(1, 1.0f);
    c.startSize = {10, 0};
    c.finishSize = {30, 0};
    c.startColor = {1, 0, 0, 1};
    c.finishColor = {0, 0, 1, 0};
    c.rotationStart = {0, 0};
    c.rotationEnd = {90, 0};
    ParticleSimulation sim = lone(c);
    for (int i = 0; i < 50; ++i) sim.update(0.01f);
    const Particle& p = sim.particles()[0];
    // Halfway through life each value is the midpoint of its start and end: size 20 between 10 and
    // 30, rotation 45 between 0 and 90. Rotation stays in degrees, unlike the angle of a radial
    // particle.
    EXPECT_NEAR(p.size, 20.0f, 0.05f);
    EXPECT_NEAR(p.color.r, 0.5f, 0.01f);
    EXPECT_NEAR(p.color.b, 0.5f, 0.01f);
    EXPECT_NEAR(p.color.a, 0.5f, 0.01f);
    EXPECT_NEAR(p.rotation, 45.0f, 0.1f);

    ParticleConfig same = c;
    // This special value stands for the particle's own start size, so the size must hold at 10 and
    // not be blended towards the constant.
    same.finishSize = {kParticleSizeSameAsStart, 0};
    ParticleSimulation held = lone(same);
    for (int i = 0; i < 50; ++i) held.update(0.01f);
    EXPECT_FLOAT_EQ(held.particles()[0].size, 10.0f);
}

// Both ranges include their lower end and exclude the upper one. Seed 0 is used to show that it is
// a usable seed as well.
TEST(ParticleRandom, StaysInRange) {
    ParticleRandom r(0);
    for (int i = 0; i < 10000; ++i) {
        float u = r.unit();
        float s = r.symmetric();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        ASSERT_GE(s, -1.0f);
        ASSERT_LT(s, 1.0f);
    }
}

}  // namespace
}  // namespace vm
