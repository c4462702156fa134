// GlProgram: see GlProgram.h.
#include "engine/backend/gles2/GlProgram.h"

#include <vector>

#include "engine/backend/gles2/GlCheck.h"

namespace vm::gles2 {

namespace {

// Fragment shaders in GLSL ES need a default float precision; sources that
// set neither a version nor a precision get one so plain desktop-style
// snippets still compile.
std::string withPrecision(const std::string& src, bool fragment) {
    // Vertex shaders already have a default float precision. A #version directive must come first
    // in the source, so nothing may be put before it.
    if (!fragment || src.find("precision") != std::string::npos || src.find("#version") != std::string::npos)
        return src;
    // The added line shifts the line numbers in the compiler's messages by one.
    return "precision mediump float;\n" + src;
}

std::string shaderLog(GLuint shader) {
    GLint len = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    // The reported length includes the terminating null, so 1 also means an empty log.
    if (len <= 1) return "no message";
    std::vector<char> text(size_t(len) + 1, '\0');
    glGetShaderInfoLog(shader, len, nullptr, text.data());
    return std::string(text.data());
}

std::string programLog(GLuint program) {
    GLint len = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
    if (len <= 1) return "no message";
    std::vector<char> text(size_t(len) + 1, '\0');
    glGetProgramInfoLog(program, len, nullptr, text.data());
    return std::string(text.data());
}

// Returns a shader the caller must delete, or 0 with error filled in and nothing left to free.
GLuint compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    std::string full = withPrecision(source, stage == GL_FRAGMENT_SHADER);
    const char* text = full.c_str();
    // A null length array makes GL read up to the terminating null. GL copies the text during the
    // call, so full may go out of scope afterwards.
    VM_GL(glShaderSource(shader, 1, &text, nullptr));
    VM_GL(glCompileShader(shader));
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    // The log belongs to the shader object, so it is read before the delete.
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader does not compile: " +
            shaderLog(shader);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

// Compiles both stages, fixes the attribute slots, links, then looks up the uniforms. On failure
// error says why and out is returned before its id is set; on success error is left untouched, and
// the caller owns the program.
LinkedProgram buildProgram(const std::string& vs, const std::string& fs, std::string& error) {
    LinkedProgram out;
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return out;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        // compile has freed only its own failed shader, so the vertex shader must be released
        // here.
        glDeleteShader(v);
        return out;
    }
    GLuint p = glCreateProgram();
    VM_GL(glAttachShader(p, v));
    VM_GL(glAttachShader(p, f));
    // Bindings take effect at link time, so they must precede glLinkProgram. Fixed slots let the
    // same vertex layout serve every program built here.
    VM_GL(glBindAttribLocation(p, kPosition, "a_position"));
    VM_GL(glBindAttribLocation(p, kTexCoord, "a_texCoord"));
    VM_GL(glBindAttribLocation(p, kColor, "a_color"));
    VM_GL(glLinkProgram(p));
    // Attached shaders are only marked for deletion and go away with the program. Doing this
    // before the status check covers both outcomes.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "program does not link: " + programLog(p);
        glDeleteProgram(p);
        return out;
    }
    out.id = p;
    // A uniform the program does not use yields -1, as u_alphaThreshold does with the default
    // fragment source. GL silently ignores values set at location -1.
    out.mvp = glGetUniformLocation(p, "u_mvp");
    out.texture = glGetUniformLocation(p, "u_texture");
    out.alphaThreshold = glGetUniformLocation(p, "u_alphaThreshold");
    return out;
}

// The varyings v_texCoord and v_color must match both fragment sources below by name and type, or
// linking fails.
const char* defaultVertexSource() {
    return "attribute vec2 a_position;\n"
           "attribute vec2 a_texCoord;\n"
           "attribute vec4 a_color;\n"
           "uniform mat4 u_mvp;\n"
           "varying vec2 v_texCoord;\n"
           "varying vec4 v_color;\n"
           "void main() {\n"
           "    v_texCoord = a_texCoord;\n"
           "    v_color = a_color;\n"
           "    gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);\n"
           "}\n";
}

// Carries its own version and precision, so withPrecision passes it through unchanged.
const char* defaultFragmentSource() {
    return "#version 100\n"
           "precision mediump float;\n"
           "uniform sampler2D u_texture;\n"
           "varying vec2 v_texCoord;\n"
           "varying vec4 v_color;\n"
           "void main() {\n"
           "    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;\n"
           "}\n";
}

// A discarded fragment writes no colour, depth or stencil. The test uses the product of texture
// and vertex alpha: 0.8 * 0.5 = 0.4 is dropped at a threshold of 0.5. At threshold 0 only fully
// transparent fragments go.
const char* maskFragmentSource() {
    return "#version 100\n"
           "precision mediump float;\n"
           "uniform sampler2D u_texture;\n"
           "uniform float u_alphaThreshold;\n"
           "varying vec2 v_texCoord;\n"
           "varying vec4 v_color;\n"
           "void main() {\n"
           "    vec4 c = texture2D(u_texture, v_texCoord) * v_color;\n"
           "    if (c.a <= u_alphaThreshold) discard;\n"
           "    gl_FragColor = c;\n"
           "}\n";
}

}  // namespace vm::gles2
