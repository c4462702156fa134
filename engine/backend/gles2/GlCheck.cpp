// GlCheck: see GlCheck.h.
#include "engine/backend/gles2/GlCheck.h"

#include <cstdio>
#include <string>

#include "engine/base/Log.h"

namespace vm::gles2 {

void reportGlErrors(const char* call, const char* file, int line) {
    // Several error flags may be set at once; drain them all.
    for (GLenum err = glGetError(); err != GL_NO_ERROR; err = glGetError()) {
        char code[16];
        snprintf(code, sizeof code, "0x%04x", unsigned(err));
        logError(std::string("GL error ") + code + " after " + call + " (" + file + ":" + std::to_string(line) + ")");
    }
}

}  // namespace vm::gles2
