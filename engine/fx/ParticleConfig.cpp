// ParticleConfig: see ParticleConfig.h.
#include "engine/fx/ParticleConfig.h"

#include <cmath>

#include "engine/render/SpriteSheet.h"  // bareFileName

namespace vm {

namespace {

// Fills a ParticleConfig from the flat keys of a property-list dict, starting from the struct's
// defaults. The text overload of parseParticleConfig parses the XML and passes the root value to
// the other overload, which asks a KeyReader for one key after another. The reader writes only
// values that pass its checks and remembers its first complaint. Reading continues after a bad
// key, and the error is looked at once at the end, so a single bad value rejects the whole config.
class KeyReader {
public:
    // Both arguments are kept by reference and must outlive the reader.
    KeyReader(const PlistDict& d, const std::string& file) : d_(d), file_(file) {}

    // An absent or bad key leaves out untouched, which is how defaults survive; only the bad one
    // sets the error.
    void number(const char* key, float& out) {
        const PlistValue* v = d_.find(key);
        if (!v) return;
        auto n = v->asNumber();
        // The bound, 1e9 itself included, keeps the later cast well inside the range of a float.
        if (!n || std::fabs(*n) > 1e9) return bad(key, "a number");
        out = static_cast<float>(*n);
    }
    void ranged(const char* key, const char* varianceKey, Ranged& out) {
        number(key, out.value);
        number(varianceKey, out.variance);
    }
    void color(const char* prefix, ColorF& out) {
        // The prefix is completed per channel: "startColorVariance" reads "startColorVarianceRed"
        // and so on. Each channel may be absent on its own.
        std::string p(prefix);
        number((p + "Red").c_str(), out.r);
        number((p + "Green").c_str(), out.g);
        number((p + "Blue").c_str(), out.b);
        number((p + "Alpha").c_str(), out.a);
    }
    // A whole number in [lo, hi].
    std::optional<int> whole(const char* key, int lo, int hi) {
        const PlistValue* v = d_.find(key);
        if (!v) return std::nullopt;
        auto n = v->asNumber();
        // Judged by value, not by type, so a real 3.0 passes and 3.5 fails. The range is tested
        // while the number is still a double, so the cast to int below cannot overflow.
        if (!n || *n != std::floor(*n) || *n < lo || *n > hi) {
            bad(key, ("a whole number from " + std::to_string(lo) + " to " + std::to_string(hi)).c_str());
            return std::nullopt;
        }
        return static_cast<int>(*n);
    }
    void flag(const char* key, bool& out) {
        const PlistValue* v = d_.find(key);
        if (!v) return;
        if (const bool* b = v->asBool()) {
            out = *b;
            return;
        }
        auto n = v->asNumber();  // some editors write 0/1
        if (!n) return bad(key, "true or false");
        // Any nonzero number counts as true, not just 1.
        out = *n != 0;
    }
    bool has(const char* key) const { return d_.find(key) != nullptr; }
    const PlistValue* raw(const char* key) const { return d_.find(key); }

    void bad(const char* key, const char* expected) {
        if (error.empty()) error = file_ + ": \"" + key + "\" is not " + expected;
    }
    std::string error;

private:
    const PlistDict& d_;
    const std::string& file_;
};

}  // namespace

ParticleConfigResult parseParticleConfig(std::string_view xml, const std::string& fileName) {
    PlistResult plist = parsePropertyList(xml, fileName);
    if (!plist.ok()) return {std::nullopt, plist.error};
    return parseParticleConfig(*plist.value, fileName);
}

ParticleConfigResult parseParticleConfig(const PlistValue& root, const std::string& fileName) {
    const PlistDict* d = root.asDict();
    if (!d) return {std::nullopt, fileName + ": the top level is not a dict"};
    KeyReader r(*d, fileName);
    ParticleConfig c;

    // The one required key. It needs its own test because whole() returns nullopt both for an
    // absent key and for a bad one, and reports only the latter.
    if (!r.has("maxParticles")) return {std::nullopt, fileName + ": no \"maxParticles\" (not a particle file?)"};
    if (auto n = r.whole("maxParticles", 0, kMaxParticlesLimit)) c.maxParticles = *n;
    if (auto t = r.whole("emitterType", 0, 1)) c.emitterType = static_cast<EmitterType>(*t);
    // Grouped (2) behaves as relative here: particles follow the emitter.
    if (auto t = r.whole("positionType", 0, 2)) c.positionType = *t == 0 ? ParticlePositionType::Free : ParticlePositionType::Relative;
    if (auto b = r.whole("blendFuncSource", 0, 0xFFFF)) c.blendFuncSource = *b;
    if (auto b = r.whole("blendFuncDestination", 0, 0xFFFF)) c.blendFuncDestination = *b;

    r.number("duration", c.duration);
    r.ranged("angle", "angleVariance", c.angle);
    r.ranged("particleLifespan", "particleLifespanVariance", c.lifespan);
    r.ranged("startParticleSize", "startParticleSizeVariance", c.startSize);
    r.ranged("finishParticleSize", "finishParticleSizeVariance", c.finishSize);
    r.ranged("rotationStart", "rotationStartVariance", c.rotationStart);
    r.ranged("rotationEnd", "rotationEndVariance", c.rotationEnd);
    r.color("startColor", c.startColor);
    r.color("startColorVariance", c.startColorVariance);
    r.color("finishColor", c.finishColor);
    r.color("finishColorVariance", c.finishColorVariance);
    r.number("sourcePositionx", c.sourcePosition.x);
    r.number("sourcePositiony", c.sourcePosition.y);
    r.number("sourcePositionVariancex", c.sourcePositionVariance.x);
    r.number("sourcePositionVariancey", c.sourcePositionVariance.y);

    // The gravity and radial groups are both read whatever emitterType says, so a malformed radial
    // key also rejects a gravity emitter.
    r.number("gravityx", c.gravity.x);
    r.number("gravityy", c.gravity.y);
    r.ranged("speed", "speedVariance", c.speed);
    r.ranged("radialAcceleration", "radialAccelVariance", c.radialAcceleration);
    r.ranged("tangentialAcceleration", "tangentialAccelVariance", c.tangentialAcceleration);
    r.flag("rotationIsDir", c.rotationIsDir);

    r.ranged("maxRadius", "maxRadiusVariance", c.maxRadius);
    r.ranged("minRadius", "minRadiusVariance", c.minRadius);
    r.ranged("rotatePerSecond", "rotatePerSecondVariance", c.rotatePerSecond);

    if (const PlistValue* t = r.raw("textureFileName")) {
        // An absent key leaves the name empty without an error; a value of another type is an
        // error.
        if (!t->asString()) r.bad("textureFileName", "a string");
        else c.textureFileName = bareFileName(*t->asString());
    }
    // Must stay after the last read, or a complaint about a later key would be lost.
    if (!r.error.empty()) return {std::nullopt, r.error};
    return {c, {}};
}

}  // namespace vm
