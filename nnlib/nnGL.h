// The model renderer's road to OpenGL: one table of entry points, each looked up by
// name the first time the table is asked for. Extension functions have to be found
// that way anyway; taking every call through the same table lets a test install a
// table of its own and see the calls without a display.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

// The ARB shader-object functions of the shader profiles.
#define NN_GL_SHADER_ENTRY_POINTS(X)                                   \
    X(CreateProgramObjectARB, PFNGLCREATEPROGRAMOBJECTARBPROC)         \
    X(CreateShaderObjectARB, PFNGLCREATESHADEROBJECTARBPROC)           \
    X(ShaderSourceARB, PFNGLSHADERSOURCEARBPROC)                       \
    X(CompileShaderARB, PFNGLCOMPILESHADERARBPROC)                     \
    X(GetObjectParameterivARB, PFNGLGETOBJECTPARAMETERIVARBPROC)       \
    X(AttachObjectARB, PFNGLATTACHOBJECTARBPROC)                       \
    X(DeleteObjectARB, PFNGLDELETEOBJECTARBPROC)                       \
    X(BindAttribLocationARB, PFNGLBINDATTRIBLOCATIONARBPROC)           \
    X(LinkProgramARB, PFNGLLINKPROGRAMARBPROC)                         \
    X(GetUniformLocationARB, PFNGLGETUNIFORMLOCATIONARBPROC)           \
    X(UseProgramObjectARB, PFNGLUSEPROGRAMOBJECTARBPROC)               \
    X(Uniform1iARB, PFNGLUNIFORM1IARBPROC)                             \
    X(Uniform1fARB, PFNGLUNIFORM1FARBPROC)                             \
    X(Uniform1fvARB, PFNGLUNIFORM1FVARBPROC)                           \
    X(Uniform3fvARB, PFNGLUNIFORM3FVARBPROC)                           \
    X(Uniform4fvARB, PFNGLUNIFORM4FVARBPROC)                           \
    X(UniformMatrix3fvARB, PFNGLUNIFORMMATRIX3FVARBPROC)               \
    X(UniformMatrix4fvARB, PFNGLUNIFORMMATRIX4FVARBPROC)

// X(name, function pointer type): the entry point is "gl" name.
#define NN_GL_ENTRY_POINTS(X)                 \
    NN_GL_SHADER_ENTRY_POINTS(X)              \
    X(Color3f, decltype(&::glColor3f))        \
    X(Color4f, decltype(&::glColor4f))        \
    X(GetString, decltype(&::glGetString))    \
    X(GetIntegerv, decltype(&::glGetIntegerv)) \
    X(GetFloatv, decltype(&::glGetFloatv))    \
    X(MatrixMode, decltype(&::glMatrixMode))  \
    X(LoadMatrixf, decltype(&::glLoadMatrixf))

struct NnGlTable {
#define NN_GL_TABLE_FIELD(name, type) type name;
    NN_GL_ENTRY_POINTS(NN_GL_TABLE_FIELD)
#undef NN_GL_TABLE_FIELD
};

// The table in use. Looking up needs no current context; calling does.
const NnGlTable& nnGetGlTable();
// Puts another table in place of the looked-up one; null goes back to it.
void nnSetGlTable(const NnGlTable* table);
