// ShaderProgram: a custom GPU program given as vertex and fragment source
// text, attachable to a sprite. The rendering backend compiles it on first
// use; a compile or link failure is logged once with the compiler's message
// and the sprite falls back to the default program.
#pragma once
#include <string>

#include "engine/base/Ref.h"

namespace vm {

class ShaderProgram : public Ref {
public:
    static ShaderProgram* create(const std::string& vertexSource, const std::string& fragmentSource) {
        return makeObject<ShaderProgram>(vertexSource, fragmentSource);
    }
    bool init(const std::string& vs, const std::string& fs) {
        if (vs.empty() || fs.empty()) return false;
        vertexSource_ = vs;
        fragmentSource_ = fs;
        return true;
    }
    const std::string& vertexSource() const { return vertexSource_; }
    const std::string& fragmentSource() const { return fragmentSource_; }

    // Backend bookkeeping.
    uint32_t backendHandle = 0;
    bool compileFailed = false;
    std::string compileError;

private:
    std::string vertexSource_, fragmentSource_;
};

}  // namespace vm
