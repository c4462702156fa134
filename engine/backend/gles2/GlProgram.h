// GlProgram: compiling and linking GLSL ES 1.00 programs with the engine's
// attribute contract (a_position, a_texCoord, a_color; u_mvp, u_texture).
#pragma once
#include <GLES2/gl2.h>

#include <string>

namespace vm::gles2 {

enum Attribute : GLuint { kPosition = 0, kTexCoord = 1, kColor = 2 };

struct LinkedProgram {
    GLuint id = 0;
    GLint mvp = -1;
    GLint texture = -1;
    GLint alphaThreshold = -1;  // only in the mask program
};

// Compiles and links; on failure returns id 0 and sets `error` to the stage
// that failed and the compiler's or linker's log.
LinkedProgram buildProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);

// The default textured program and the stencil mask program (alpha test).
const char* defaultVertexSource();
const char* defaultFragmentSource();
const char* maskFragmentSource();

}  // namespace vm::gles2
