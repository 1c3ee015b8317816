// The one road to OpenGL for the model renderer and every library above it: one table
// of entry points, each looked up by name the first time the table is asked for.
// Extension functions have to be found that way anyway; taking every call through
// the same table lets a test install a table of its own and see all the calls
// without a display (scripts/check-gl keeps direct calls out of the other folders).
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
    X(GetInfoLogARB, PFNGLGETINFOLOGARBPROC)                           \
    X(AttachObjectARB, PFNGLATTACHOBJECTARBPROC)                       \
    X(DeleteObjectARB, PFNGLDELETEOBJECTARBPROC)                       \
    X(DetachObjectARB, PFNGLDETACHOBJECTARBPROC)                       \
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

// Vertex arrays, buffer objects and immediate mode of the object drawers.
#define NN_GL_DRAWOBJ_ENTRY_POINTS(X)                                        \
    X(GenBuffers, PFNGLGENBUFFERSPROC)                                       \
    X(DeleteBuffers, PFNGLDELETEBUFFERSPROC)                                 \
    X(BufferData, PFNGLBUFFERDATAPROC)                                       \
    X(GetBufferParameteriv, PFNGLGETBUFFERPARAMETERIVPROC)                   \
    X(MapBuffer, PFNGLMAPBUFFERPROC)                                         \
    X(UnmapBuffer, PFNGLUNMAPBUFFERPROC)                                     \
    X(LockArraysEXT, PFNGLLOCKARRAYSEXTPROC)                                 \
    X(UnlockArraysEXT, PFNGLUNLOCKARRAYSEXTPROC)                             \
    X(MultiDrawElements, PFNGLMULTIDRAWELEMENTSPROC)                         \
    X(ColorPointer, decltype(&::glColorPointer))                             \
    X(SecondaryColorPointer, PFNGLSECONDARYCOLORPOINTERPROC)                 \
    X(VertexAttribPointerARB, PFNGLVERTEXATTRIBPOINTERARBPROC)               \
    X(EnableVertexAttribArrayARB, PFNGLENABLEVERTEXATTRIBARRAYARBPROC)       \
    X(DisableVertexAttribArrayARB, PFNGLDISABLEVERTEXATTRIBARRAYARBPROC)     \
    X(VertexAttrib3fARB, PFNGLVERTEXATTRIB3FARBPROC)                         \
    X(VertexAttrib3fvARB, PFNGLVERTEXATTRIB3FVARBPROC)                       \
    X(ArrayElement, decltype(&::glArrayElement))                             \
    X(Normal3f, decltype(&::glNormal3f))                                     \
    X(Normal3fv, decltype(&::glNormal3fv))                                   \
    X(Color3fv, decltype(&::glColor3fv))                                     \
    X(SecondaryColor3fv, PFNGLSECONDARYCOLOR3FVPROC)                         \
    X(MultiTexCoord2fv, decltype(&::glMultiTexCoord2fv))                         \
    X(FrontFace, decltype(&::glFrontFace))

// Frame set-up, clears and texture uploads of the graphics framework, the spangle
// layer and the movie display, which draw through this table too.
#define NN_GL_FRAMEWORK_ENTRY_POINTS(X)                                  \
    X(Viewport, decltype(&::glViewport))                                 \
    X(Scissor, decltype(&::glScissor))                                   \
    X(Clear, decltype(&::glClear))                                       \
    X(ClearColor, decltype(&::glClearColor))                             \
    X(ClearDepth, decltype(&::glClearDepth))                             \
    X(ClearStencil, decltype(&::glClearStencil))                         \
    X(StencilMask, decltype(&::glStencilMask))                           \
    X(PolygonOffset, decltype(&::glPolygonOffset))                       \
    X(LineWidth, decltype(&::glLineWidth))                               \
    X(Flush, decltype(&::glFlush))                                       \
    X(Finish, decltype(&::glFinish))                                     \
    X(PixelStorei, decltype(&::glPixelStorei))                           \
    X(TexSubImage2D, decltype(&::glTexSubImage2D))                       \
    X(CompressedTexImage2D, PFNGLCOMPRESSEDTEXIMAGE2DPROC)               \
    X(CompressedTexSubImage2D, PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC)         \
    X(CopyTexImage2D, decltype(&::glCopyTexImage2D))                     \
    X(CopyTexSubImage2D, decltype(&::glCopyTexSubImage2D))

// X(name, function pointer type): the entry point is "gl" name.
#define NN_GL_ENTRY_POINTS(X)                                      \
    NN_GL_SHADER_ENTRY_POINTS(X)                                   \
    NN_GL_DRAWOBJ_ENTRY_POINTS(X)                                  \
    NN_GL_FRAMEWORK_ENTRY_POINTS(X)                                \
    X(Color3f, decltype(&::glColor3f))                             \
    X(Color4f, decltype(&::glColor4f))                             \
    X(GetString, decltype(&::glGetString))                         \
    X(GetError, decltype(&::glGetError))                           \
    X(GetIntegerv, decltype(&::glGetIntegerv))                     \
    X(GetFloatv, decltype(&::glGetFloatv))                         \
    X(MatrixMode, decltype(&::glMatrixMode))                       \
    X(LoadMatrixf, decltype(&::glLoadMatrixf))                     \
    X(Enable, decltype(&::glEnable))                               \
    X(Disable, decltype(&::glDisable))                             \
    X(LightModelfv, decltype(&::glLightModelfv))                   \
    X(LightModeli, decltype(&::glLightModeli))                     \
    X(Lightfv, decltype(&::glLightfv))                             \
    X(Lightf, decltype(&::glLightf))                               \
    X(Fogi, decltype(&::glFogi))                                   \
    X(Fogf, decltype(&::glFogf))                                   \
    X(Fogfv, decltype(&::glFogfv))                                 \
    X(CullFace, decltype(&::glCullFace))                           \
    X(DepthMask, decltype(&::glDepthMask))                         \
    X(ColorMask, decltype(&::glColorMask))                         \
    X(ColorMaterial, decltype(&::glColorMaterial))                 \
    X(SecondaryColor3f, PFNGLSECONDARYCOLOR3FPROC)                 \
    X(Materialfv, decltype(&::glMaterialfv))                       \
    X(Materialf, decltype(&::glMaterialf))                         \
    X(BlendFunc, decltype(&::glBlendFunc))                         \
    X(BlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC)               \
    X(BlendColor, decltype(&::glBlendColor))                       \
    X(BlendEquation, decltype(&::glBlendEquation))                 \
    X(LogicOp, decltype(&::glLogicOp))                             \
    X(AlphaFunc, decltype(&::glAlphaFunc))                         \
    X(DepthFunc, decltype(&::glDepthFunc))                         \
    X(StencilFunc, decltype(&::glStencilFunc))                     \
    X(StencilOp, decltype(&::glStencilOp))                         \
    X(ActiveTexture, decltype(&::glActiveTexture))                 \
    X(ClientActiveTexture, decltype(&::glClientActiveTexture))     \
    X(DisableClientState, decltype(&::glDisableClientState))       \
    X(BindTexture, decltype(&::glBindTexture))                     \
    X(LoadIdentity, decltype(&::glLoadIdentity))                   \
    X(Translatef, decltype(&::glTranslatef))                       \
    X(Scalef, decltype(&::glScalef))                               \
    X(MultMatrixf, decltype(&::glMultMatrixf))                     \
    X(PushMatrix, decltype(&::glPushMatrix))                       \
    X(PopMatrix, decltype(&::glPopMatrix))                         \
    X(TexGeni, decltype(&::glTexGeni))                             \
    X(TexGenfv, decltype(&::glTexGenfv))                           \
    X(TexEnvi, decltype(&::glTexEnvi))                             \
    X(TexEnvf, decltype(&::glTexEnvf))                             \
    X(TexEnvfv, decltype(&::glTexEnvfv))                           \
    X(TexParameteri, decltype(&::glTexParameteri))                 \
    X(TexParameterf, decltype(&::glTexParameterf))                 \
    X(EnableClientState, decltype(&::glEnableClientState))         \
    X(Color4fv, decltype(&::glColor4fv))                           \
    X(Color4ub, decltype(&::glColor4ub))                           \
    X(PixelMapusv, decltype(&::glPixelMapusv))                     \
    X(PixelTransferi, decltype(&::glPixelTransferi))               \
    X(DrawArrays, decltype(&::glDrawArrays))                       \
    X(VertexPointer, decltype(&::glVertexPointer))                 \
    X(NormalPointer, decltype(&::glNormalPointer))                 \
    X(TexCoordPointer, decltype(&::glTexCoordPointer))             \
    X(InterleavedArrays, decltype(&::glInterleavedArrays))         \
    X(PolygonMode, decltype(&::glPolygonMode))                     \
    X(ShadeModel, decltype(&::glShadeModel))                       \
    X(Begin, decltype(&::glBegin))                                 \
    X(End, decltype(&::glEnd))                                     \
    X(Vertex3f, decltype(&::glVertex3f))                           \
    X(Vertex3fv, decltype(&::glVertex3fv))                         \
    X(TexCoord2f, decltype(&::glTexCoord2f))                       \
    X(TexCoord2fv, decltype(&::glTexCoord2fv))                     \
    X(TexImage2D, decltype(&::glTexImage2D))                       \
    X(GenTextures, decltype(&::glGenTextures))                     \
    X(DeleteTextures, decltype(&::glDeleteTextures))               \
    X(PushAttrib, decltype(&::glPushAttrib))                       \
    X(PopAttrib, decltype(&::glPopAttrib))                         \
    X(Ortho, decltype(&::glOrtho))                                 \
    X(BindBuffer, PFNGLBINDBUFFERPROC)                             \
    X(DisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC) \
    X(TexParameterfv, decltype(&::glTexParameterfv))

// One function pointer per entry of the list, named as in GL but without the "gl" prefix, so a
// call reads nnGetGlTable().Clear(mask). The fields have no initialisers: a table built by hand
// should be declared with empty braces, which makes every pointer null, and then needs at least
// those entries set that the code under test calls, since calling through a null pointer is
// undefined. The list fixes the field order as well, so everything that uses the struct must be
// rebuilt together after the list changes.
struct NnGlTable {
// Turns a list entry into a member declaration; X(UseProgramObjectARB,
// PFNGLUSEPROGRAMOBJECTARBPROC) becomes "PFNGLUSEPROGRAMOBJECTARBPROC UseProgramObjectARB;". The
// semicolon belongs to the macro because the list puts no separators between its entries. The type
// has to be one that can stand in front of the name, which is why the list uses typedefs and
// decltype: a spelled-out pointer type such as void (*)(int) would need the name inside its
// parentheses. decltype takes the exact signature from the GL header without evaluating its
// operand, so naming a function there does not make the program link against it.
#define NN_GL_TABLE_FIELD(name, type) type name;
    // The macro is handed over by name and passed on to the shader, drawing and framework groups,
    // so their fields come first, in that order, followed by the entries written directly in the
    // main list: CreateProgramObjectARB is the first field and TexParameterfv the last. The lookup
    // in nnGL.cpp expands the same list, so a new entry point needs just one new line in one group
    // to get both its field and its lookup. A name may appear only once across the groups, as a
    // second one would declare the same member twice and fail to compile; DisableVertexAttribArray
    // and DisableVertexAttribArrayARB are different names and so get separate fields.
    NN_GL_ENTRY_POINTS(NN_GL_TABLE_FIELD)
#undef NN_GL_TABLE_FIELD
};

// The table in use. Looking up needs no current context; calling does.
const NnGlTable& nnGetGlTable();
// Puts another table in place of the looked-up one; null goes back to it.
void nnSetGlTable(const NnGlTable* table);
