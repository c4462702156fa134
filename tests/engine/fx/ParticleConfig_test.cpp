// ParticleConfig: the keys particle editors export, integer/real mixing,
// defaults, and files that are damaged or not particle files at all.
#include "engine/fx/ParticleConfig.h"

#include <gtest/gtest.h>

#include <string>

namespace vm {
namespace {

// Builds property lists in memory, hands them to parseParticleConfig and checks the config or the
// error that comes back. A test joins entries made by real and integer and wraps them with
// particleFile, so it chooses the tag of a number as well as its value. Tests of good input assert
// ok() before they dereference config, because a failed result is described by its error instead.
// Bad inputs sit in a table of BadParticles rows that one parameterised test runs through. The
// tests share no state and can run in any order.
std::string particleFile(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

// std::to_string writes a double with six decimals, so 0.3 becomes 0.300000 and 1e12 is written
// out in full without an exponent. A value below about 0.0000005 would reach the parser as zero.
std::string real(const char* key, double v) {
    return std::string("<key>") + key + "</key><real>" + std::to_string(v) + "</real>";
}
std::string integer(const char* key, long v) {
    return std::string("<key>") + key + "</key><integer>" + std::to_string(v) + "</integer>";
}

TEST(ParticleConfig, ReadsAGravityEmitter) {
    std::string xml = particleFile(
        integer("maxParticles", 40) + real("duration", 0.3) + integer("emitterType", 0) + real("angle", 90) +
        real("angleVariance", 30) + real("speed", 200) + real("speedVariance", 50) +
        real("particleLifespan", 0.8) + real("particleLifespanVariance", 0.2) + real("startParticleSize", 24) +
        real("startParticleSizeVariance", 4) + real("finishParticleSize", 2) +
        real("finishParticleSizeVariance", 1) + real("startColorRed", 1) + real("startColorGreen", 0.5) +
        real("startColorBlue", 0.25) + real("startColorAlpha", 1) + real("startColorVarianceAlpha", 0.1) +
        real("finishColorRed", 0.2) + real("finishColorAlpha", 0) + real("finishColorVarianceGreen", 0.3) +
        real("gravityx", 5) + real("gravityy", -300) + real("radialAcceleration", -10) +
        real("radialAccelVariance", 2) + real("tangentialAcceleration", 7) + real("tangentialAccelVariance", 3) +
        real("sourcePositionx", 160) + real("sourcePositiony", 240) + real("sourcePositionVariancex", 6) +
        real("sourcePositionVariancey", 8) + real("rotationStart", 10) + real("rotationStartVariance", 5) +
        real("rotationEnd", 180) + real("rotationEndVariance", 15) + integer("blendFuncSource", 770) +
        integer("blendFuncDestination", 1) +
        "<key>textureFileName</key><string>particles/spark.png</string>"
        "<key>textureImageData</key><string>H4sIAAAAAAAAA+3BMQEAAADCoPVPbQwfoAAAAAAAAAAAAAAAAAAAAIC3AYbSVKsAQAAA</string>");
    // The second argument is the name that error messages carry; the XML itself comes from the
    // string.
    ParticleConfigResult r = parseParticleConfig(xml, "burst.plist");
    ASSERT_TRUE(r.ok()) << r.error;
    const ParticleConfig& c = *r.config;
    EXPECT_EQ(c.maxParticles, 40);
    EXPECT_FLOAT_EQ(c.duration, 0.3f);
    EXPECT_FALSE(c.isInfinite());
    EXPECT_EQ(c.emitterType, EmitterType::Gravity);
    // Exact comparison works here because whole numbers of this size have an exact float form.
    // Values such as 0.8 and 0.2 do not, so those fields are compared with EXPECT_FLOAT_EQ.
    EXPECT_EQ(c.angle, (Ranged{90, 30}));
    EXPECT_EQ(c.speed, (Ranged{200, 50}));
    EXPECT_FLOAT_EQ(c.lifespan.value, 0.8f);
    EXPECT_FLOAT_EQ(c.lifespan.variance, 0.2f);
    EXPECT_EQ(c.startSize, (Ranged{24, 4}));
    EXPECT_EQ(c.finishSize, (Ranged{2, 1}));
    // 0.5 and 0.25 are exact in binary and survive the six-decimal text, so the whole colour can
    // be compared at once.
    EXPECT_EQ(c.startColor, (ColorF{1, 0.5f, 0.25f, 1}));
    EXPECT_FLOAT_EQ(c.startColorVariance.a, 0.1f);
    EXPECT_FLOAT_EQ(c.finishColor.r, 0.2f);
    EXPECT_FLOAT_EQ(c.finishColorVariance.g, 0.3f);
    EXPECT_EQ(c.gravity, Vec2(5, -300));
    EXPECT_EQ(c.radialAcceleration, (Ranged{-10, 2}));
    EXPECT_EQ(c.tangentialAcceleration, (Ranged{7, 3}));
    EXPECT_EQ(c.sourcePosition, Vec2(160, 240));
    EXPECT_EQ(c.sourcePositionVariance, Vec2(6, 8));
    EXPECT_EQ(c.rotationStart, (Ranged{10, 5}));
    EXPECT_EQ(c.rotationEnd, (Ranged{180, 15}));
    // Depends on both blend keys in the XML, 770 as source and 1 as destination.
    // AbsentKeysKeepDefaults shows that a config without them is not additive.
    EXPECT_TRUE(c.isAdditive());
    // The folder part is dropped: particles/spark.png in the XML is kept as spark.png.
    EXPECT_EQ(c.textureFileName, "spark.png");
    // The rate is maxParticles divided by the mean lifespan. The divisor is 0.8f widened to
    // double, as the config stores a float; dividing by the double 0.8 gives exactly 50 and would
    // miss by far more than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(c.emissionRate(), 40 / double(0.8f));
}

// Lifespan, radii and rotation are real-valued settings, yet here they arrive under integer tags
// and must read the same. The duration of -1 marks an endless emitter.
TEST(ParticleConfig, ReadsARadialEmitterWrittenWithIntegers) {
    std::string xml = particleFile(integer("maxParticles", 10) + integer("duration", -1) +
                                   integer("emitterType", 1) + integer("particleLifespan", 2) +
                                   integer("maxRadius", 100) + integer("maxRadiusVariance", 5) +
                                   integer("minRadius", 10) + integer("minRadiusVariance", 1) +
                                   integer("rotatePerSecond", 90) + integer("rotatePerSecondVariance", 9) +
                                   integer("positionType", 1));
    ParticleConfigResult r = parseParticleConfig(xml, "ring.plist");
    ASSERT_TRUE(r.ok()) << r.error;
    const ParticleConfig& c = *r.config;
    EXPECT_EQ(c.emitterType, EmitterType::Radial);
    EXPECT_TRUE(c.isInfinite());
    EXPECT_EQ(c.maxRadius, (Ranged{100, 5}));
    EXPECT_EQ(c.minRadius, (Ranged{10, 1}));
    EXPECT_EQ(c.rotatePerSecond, (Ranged{90, 9}));
    EXPECT_EQ(c.positionType, ParticlePositionType::Relative);
    // 10 particles over a lifespan of 2 s gives 5 per second.
    EXPECT_DOUBLE_EQ(c.emissionRate(), 5.0);
}

// maxParticles is the one key given, which shows that the rest may be left out. The missing
// lifespan must give a rate of exactly 0 and not a division by zero.
TEST(ParticleConfig, AbsentKeysKeepDefaults) {
    ParticleConfigResult r = parseParticleConfig(particleFile(integer("maxParticles", 3)), "min.plist");
    ASSERT_TRUE(r.ok()) << r.error;
    const ParticleConfig& c = *r.config;
    EXPECT_TRUE(c.isInfinite());
    EXPECT_EQ(c.emitterType, EmitterType::Gravity);
    EXPECT_EQ(c.positionType, ParticlePositionType::Free);
    EXPECT_FALSE(c.isAdditive());
    EXPECT_TRUE(c.textureFileName.empty());
    EXPECT_EQ(c.emissionRate(), 0.0);  // no lifespan: nothing to keep alive
}

// One row of the table: what labels a failing row, xml is the complete input, and mentions is text
// the error must contain.
struct BadParticles {
    const char* what;
    std::string xml;
    const char* mentions;
};

class ParticleConfigRejects : public ::testing::TestWithParam<BadParticles> {};

// The error must name both the file and the cause. No row's mentions text occurs inside bad.plist,
// so the second search cannot be satisfied by the file name alone.
TEST_P(ParticleConfigRejects, WithAClearError) {
    const BadParticles& c = GetParam();
    ParticleConfigResult r = parseParticleConfig(c.xml, "bad.plist");
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_NE(r.error.find("bad.plist"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.what << ": " << r.error;
}

// The rows about other keys carry a valid maxParticles of 3, so that key cannot be what fails. The
// cut at 60 characters falls right after the opening plist tag: 38 for the XML declaration, 1 for
// the newline and 21 for the tag. The limit row is one past kMaxParticlesLimit, and emitter type 2
// is one past the two known values. The gravity of 1e12 is a well-formed number that fits a float,
// so it must be refused for its size.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ParticleConfigRejects,
    ::testing::Values(
        BadParticles{"truncated", particleFile(integer("maxParticles", 3)).substr(0, 60), "XML"},
        BadParticles{"array at top", "<plist><array/></plist>", "not a dict"},
        BadParticles{"a sprite sheet", particleFile("<key>frames</key><dict/>"), "maxParticles"},
        BadParticles{"too many particles", particleFile(integer("maxParticles", kMaxParticlesLimit + 1)),
                     "maxParticles"},
        BadParticles{"negative particles", particleFile(integer("maxParticles", -1)), "maxParticles"},
        BadParticles{"fractional particles", particleFile(real("maxParticles", 2.5)), "maxParticles"},
        BadParticles{"unknown emitter type", particleFile(integer("maxParticles", 3) + integer("emitterType", 2)),
                     "emitterType"},
        BadParticles{"speed as text",
                     particleFile(integer("maxParticles", 3) + "<key>speed</key><string>fast</string>"), "speed"},
        BadParticles{"huge gravity", particleFile(integer("maxParticles", 3) + real("gravityy", 1e12)), "gravityy"},
        BadParticles{"texture name as number",
                     particleFile(integer("maxParticles", 3) + integer("textureFileName", 4)), "textureFileName"}));

}  // namespace
}  // namespace vm
