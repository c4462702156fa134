// Checked GL calls: in debug builds every VM_GL(...) call is followed by a
// glGetError check that logs the failing call with its place; release
// builds run the bare call.
#pragma once
#include <GLES2/gl2.h>

namespace vm::gles2 {
void reportGlErrors(const char* call, const char* file, int line);
}

#ifdef NDEBUG
#define VM_GL(call) call
#else
#define VM_GL(call)                                              \
    do {                                                         \
        call;                                                    \
        ::vm::gles2::reportGlErrors(#call, __FILE__, __LINE__);  \
    } while (0)
#endif
