/*
 * Draws simple 2D and 3D points, lines and triangles from caller memory through GL's
 * fixed-function calls. The setters mostly just store values in gPrim; a Begin call sends them to
 * GL and records the vertex format, the Draw calls read vertices in that format, and End resets
 * the depth state. A setting changed after Begin therefore waits for the next one, while
 * nnChangePrimitive3DMatrix acts at once. 2D and 3D share the recorded format, so one Begin to End
 * stretch must be finished before another starts. 2D points are turned back from screen to view
 * space, so that the current projection lands them on the wanted pixel.
 */
#include "nnlib/DrawPrim/nnDrawPrim.h"

#include "nnlib/nnGL.h"

#include <cstring>
#include <initializer_list>

#include "nnlib/Fog/nnFog.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/Texture/nnTexList.h"

namespace {

// Every call goes through the renderer's entry table, so tests can record it.
const NnGlTable& GL() { return nnGetGlTable(); }

// Settings that outlast a Begin to End stretch. Alpha test and depth state are kept apart for 2D
// and 3D; blend mode, texture and format are common to both.
struct PrimState {
    int32_t blend = 1;
    bool texture = false;
    GLuint texName = 0;
    GLint texFunction = GL_MODULATE;
    int32_t coordMode = 0;
    GLint wrapS = GL_REPEAT, wrapT = GL_REPEAT;
    GLenum alpha2D = GL_GREATER, depth2D = GL_LEQUAL;
    float alphaRef2D = 0.0f;
    bool depthMask2D = true;
    GLenum alpha3D = GL_GREATER, depth3D = GL_LEQUAL;
    float alphaRef3D = 0.0f;
    bool depthMask3D = true;
    float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float shininess = 16.0f;
    // Loaded by every 3D Begin, so it has to be set before the first one.
    NNS_MATRIX matrix = {};
    int32_t format = 0; // of the last Begin
    uint32_t texSelections = 0;
};

PrimState gPrim;

const float kWhite[4] = {1, 1, 1, 1};
const float kBlack[4] = {0, 0, 0, 1};

// Blending is on for the value 1 alone; any other value, 2 included, turns it off whatever mode is
// stored. For source 0.5 with alpha 0.5 over 0.6, mode 0 adds to 0.85, mode 2 subtracts to 0.35,
// and the other modes mix to 0.55.
void PutBlend(int32_t on)
{
    if (on != 1) {
        GL().Disable(GL_BLEND);
        return;
    }
    GL().Enable(GL_BLEND);
    switch (gPrim.blend) {
    case 0:
        GL().BlendFunc(GL_SRC_ALPHA, GL_ONE);
        GL().BlendEquation(GL_FUNC_ADD);
        break;
    case 2:
        GL().BlendFunc(GL_SRC_ALPHA, GL_ONE);
        // Reverse subtraction takes the source from the destination; plain subtraction would do
        // the opposite.
        GL().BlendEquation(GL_FUNC_REVERSE_SUBTRACT);
        break;
    default:
        GL().BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        GL().BlendEquation(GL_FUNC_ADD);
        break;
    }
}

// State both Begins share before their own.
void PutCommon(GLenum alphaFunc, float alphaRef, GLenum depthFunc, bool depthMask, int32_t blend)
{
    GL().ShadeModel(GL_SMOOTH);
    GL().LightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    GL().Disable(GL_VERTEX_PROGRAM_TWO_SIDE);
    GL().Enable(GL_ALPHA_TEST);
    GL().AlphaFunc(alphaFunc, alphaRef);
    GL().Enable(GL_DEPTH_TEST);
    GL().DepthFunc(depthFunc);
    GL().DepthMask(depthMask ? GL_TRUE : GL_FALSE);
    GL().ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Draw3D hands plain memory addresses to the pointer calls. With a buffer still bound, GL
    // would take them as offsets into it.
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    PutBlend(blend);
    nnPutFogSwitchGL(nngFogSwitch);
}

// Works on the active texture unit, so it is called after nnPutPrimitiveTexParameter, which
// selects unit 0. Without it, sphere mapping left on by an earlier PN Begin would replace the
// vertices' own coordinates.
void TexGenOff()
{
    for (GLenum gen : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
        GL().Disable(gen);
}

// Null stands for the identity. The matrix mode goes back to model-view, so that a later matrix
// load does not hit the texture matrix.
void TextureMatrix(const float* m)
{
    GL().MatrixMode(GL_TEXTURE);
    if (m)
        GL().LoadMatrixf(m);
    else
        GL().LoadIdentity();
    GL().MatrixMode(GL_MODELVIEW);
}

void NoTexture()
{
    GL().ActiveTexture(GL_TEXTURE0);
    GL().Disable(GL_TEXTURE_2D);
}

// Clearing the depth buffer obeys the depth mask, so writes must be on again before the next
// clear. Blending, alpha test, culling and lighting stay as Begin left them.
void EndDepth()
{
    GL().DepthMask(GL_TRUE);
    GL().DepthFunc(GL_LEQUAL);
}

// Red sits in the highest byte: 0xFF800040 is red 255, green 128, blue 0, alpha 64.
void Color(uint32_t rgba) { GL().Color4ub(GLubyte(rgba >> 24), GLubyte(rgba >> 16), GLubyte(rgba >> 8), GLubyte(rgba)); }

// z is a view-space depth, negative in front of the eye. With far 1000 and near 1, -1 and -1000
// pass, while -0.5 and 10 fail.
bool DepthInWindow(float z)
{
    // nngClip3d holds far, then near: visible depths run from -far to -near.
    return z >= -nngClip3d[0] && z <= -nngClip3d[1];
}

} // namespace

// ---------------------------------------------------------------------------
// Settings

void nnSetPrimitiveBlend(int32_t mode) { gPrim.blend = mode; }

int32_t nnGetPrimitiveBlend() { return gPrim.blend; }

// Counts the calls of nnSetPrimitiveTexNum, those that switch the texture off included.
uint32_t nnGetPrimitiveTexNumCount() { return gPrim.texSelections; }

// The texture name is copied out, so the list is not needed afterwards. n must lie within the
// list, as just its lower bound is checked. A null list or negative n clears the flag, which the
// 2D Begin tests; the 3D Begin goes by its format and coordinate mode instead.
void nnSetPrimitiveTexNum(const _NNS_TEXLIST* list, int32_t n)
{
    ++gPrim.texSelections;
    if (list && n >= 0) {
        gPrim.texName = list->entries[n].texture;
        gPrim.texture = true;
    } else {
        gPrim.texture = false;
    }
}

// In each argument 1 picks the special case (replace, clamp to edge) and any other value the usual
// one (modulate, repeat). The coordinate mode matters for the 3D format PN, where 1 means sphere
// mapping.
void nnSetPrimitiveTexState(int32_t function, int32_t coordinates, int32_t wrapS, int32_t wrapT)
{
    gPrim.texFunction = function == 1 ? GL_REPLACE : GL_MODULATE;
    gPrim.coordMode = coordinates;
    gPrim.wrapS = wrapS == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    gPrim.wrapT = wrapT == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
}

void nnSetPrimitive2DAlphaFuncGL(uint32_t function, float reference)
{
    gPrim.alpha2D = function;
    gPrim.alphaRef2D = reference;
}

void nnSetPrimitive2DDepthFuncGL(uint32_t function) { gPrim.depth2D = function; }
void nnSetPrimitive2DDepthMaskGL(int32_t on) { gPrim.depthMask2D = on != 0; }

void nnSetPrimitive3DAlphaFuncGL(uint32_t function, float reference)
{
    gPrim.alpha3D = function;
    gPrim.alphaRef3D = reference;
}

void nnSetPrimitive3DDepthFuncGL(uint32_t function) { gPrim.depth3D = function; }
void nnSetPrimitive3DDepthMaskGL(int32_t on) { gPrim.depthMask3D = on != 0; }

// The short form: ambient has three components and gets alpha 1, and specular is one grey level,
// so 0.5 becomes (0.5, 0.5, 0.5, 1). Shininess and emission keep their earlier values.
void nnSetPrimitive3DMaterial(const float diffuse[4], const float ambient[3], float specular)
{
    std::memcpy(gPrim.diffuse, diffuse, sizeof gPrim.diffuse);
    std::memcpy(gPrim.ambient, ambient, 3 * sizeof(float));
    gPrim.ambient[3] = 1.0f;
    gPrim.specular[0] = gPrim.specular[1] = gPrim.specular[2] = specular;
    gPrim.specular[3] = 1.0f;
}

void nnSetPrimitive3DMaterialGL(const float diffuse[4], const float ambient[4],
                                const float specular[4], float shininess, const float emission[4])
{
    std::memcpy(gPrim.diffuse, diffuse, sizeof gPrim.diffuse);
    std::memcpy(gPrim.ambient, ambient, sizeof gPrim.ambient);
    std::memcpy(gPrim.specular, specular, sizeof gPrim.specular);
    std::memcpy(gPrim.emission, emission, sizeof gPrim.emission);
    gPrim.shininess = shininess;
}

void nnSetPrimitive3DMatrix(const NNS_MATRIX* m) { gPrim.matrix = *m; }

// Meant for use between Begin and End: it loads the matrix without storing it, so the next 3D
// Begin returns to the one from nnSetPrimitive3DMatrix.
void nnChangePrimitive3DMatrix(const NNS_MATRIX* m)
{
    GL().MatrixMode(GL_MODELVIEW);
    GL().LoadMatrixf(&m->m[0]);
}

void nnPutPrimitiveTexParameter()
{
    GL().ActiveTexture(GL_TEXTURE0);
    GL().Enable(GL_TEXTURE_2D);
    // The bind must come before the wrap modes, since these belong to the bound texture object.
    // They stay with that texture after the primitive is drawn.
    GL().BindTexture(GL_TEXTURE_2D, gPrim.texName);
    GL().TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, gPrim.texFunction);
    GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, gPrim.wrapS);
    GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, gPrim.wrapT);
}

void nnPutPrimitiveNoTexture()
{
    for (GLenum unit = GL_TEXTURE0; unit <= GL_TEXTURE3; ++unit) {
        GL().ClientActiveTexture(unit);
        GL().DisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // Later coordinate-array calls go to the selected client unit, so unit 0 is chosen again after
    // the loop.
    GL().ClientActiveTexture(GL_TEXTURE0);
}

// ---------------------------------------------------------------------------
// 2D

void nnCalcPrimitive2DPosition(float x, float y, float z, float out[3])
{
    // Undoes the projection for a known depth. The formulas hold for a matrix whose clip x depends
    // on x, z and the constant alone, and clip y likewise on y, z and the constant.
    const float* P = &nngProjectionMatrix.m[0];
    const float cx = nngScreen[2], cy = nngScreen[3];
    const float w = nngScreen[10], h = nngScreen[11];
    // Pixels become the range -1 to 1 around the screen centre: x = 480 with centre 320 and width
    // 640 gives 0.5. For y the difference is reversed, because screen y grows downwards and clip y
    // upwards.
    const float xs = (x - cx) * 2.0f / w;
    const float ys = (cy - y) * 2.0f / h;
    // The clip-space w at this depth: 10 for z = -10 in a usual perspective matrix (P[11] = -1,
    // P[15] = 0), and 1 at any depth in an orthographic one.
    const float W = P[11] * z + P[15];
    // Solves xs * W = P[0] * x + P[8] * z + P[12] for x. With xs = 0.5, W = 10, P[0] = 2 and the
    // other terms 0, x is 2.5.
    out[0] = (xs * W - P[12] - P[8] * z) / P[0];
    out[1] = (ys * W - P[13] - P[9] * z) / P[5];
    out[2] = z;
}

void nnBeginDrawPrimitive2D(int32_t format, int32_t blend)
{
    PutCommon(gPrim.alpha2D, gPrim.alphaRef2D, gPrim.depth2D, gPrim.depthMask2D, blend);
    GL().Disable(GL_CULL_FACE);
    GL().Disable(GL_LIGHTING);
    GL().PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    GL().Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kWhite);
    gPrim.format = format;
    // PCT without a chosen texture still draws, in its vertex colours; Draw2D steps over the
    // coordinates by the same stride.
    if (format == NND_PRIM2D_FORMAT_PCT && gPrim.texture) {
        nnPutPrimitiveTexParameter();
        TexGenOff();
        TextureMatrix(nullptr);
        nnBindPrimitive2DShaderGL(1);
    } else {
        NoTexture();
        nnBindPrimitive2DShaderGL(0);
    }
    // The 2D positions are computed in view space already, so any other model-view matrix would
    // move them off their pixels.
    GL().MatrixMode(GL_MODELVIEW);
    GL().LoadIdentity();
}

namespace {

void Draw2D(GLenum mode, const void* vertices, int32_t count, float z, int32_t format)
{
    // One depth holds for the whole call, so it is drawn or dropped as a whole.
    if (!DepthInWindow(z))
        return;
    // The colour lies at byte 8 and the texture coordinates at byte 12. Any format other than 1
    // and 2 is read as bare positions, which take GL's current colour.
    const size_t stride = format == 1 ? sizeof(NNS_PRIM2D_PC) : format == 2 ? sizeof(NNS_PRIM2D_PCT) : sizeof(NNS_PRIM2D_P);
    const uint8_t* v = static_cast<const uint8_t*>(vertices);
    GL().Begin(mode);
    for (int32_t i = 0; i < count; ++i, v += stride) {
        float xy[2];
        std::memcpy(xy, v, sizeof xy);
        if (format == 1 || format == 2) {
            uint32_t rgba;
            std::memcpy(&rgba, v + 8, 4);
            Color(rgba);
        }
        if (format == 2) {
            float uv[2];
            std::memcpy(uv, v + 12, sizeof uv);
            GL().TexCoord2f(uv[0], uv[1]);
        }
        float p[3];
        nnCalcPrimitive2DPosition(xy[0], xy[1], z, p);
        GL().Vertex3f(p[0], p[1], p[2]);
    }
    GL().End();
}

} // namespace

void nnDrawPrimitive2D(int32_t strip, const void* vertices, int32_t count, float z)
{
    Draw2D(strip ? GL_TRIANGLE_STRIP : GL_TRIANGLES, vertices, count, z, gPrim.format);
}

void nnEndDrawPrimitive2D() { EndDepth(); }

void nnBeginDrawPrimitiveLine2D(const float color[4], int32_t blend)
{
    nnBeginDrawPrimitive2D(NND_PRIM2D_FORMAT_P, blend);
    GL().Color4fv(color);
}

void nnDrawPrimitiveLine2D(int32_t strip, const NNS_PRIM2D_P* vertices, int32_t count, float z)
{
    Draw2D(strip ? GL_LINE_STRIP : GL_LINES, vertices, count, z, NND_PRIM2D_FORMAT_P);
}

void nnEndDrawPrimitiveLine2D() { EndDepth(); }

// A null color leaves GL's current colour in force. For formats with vertex colours, Draw2D sets
// the colour anew at each vertex.
void nnBeginDrawPrimitivePoint2D(int32_t format, const float* color, int32_t blend)
{
    nnBeginDrawPrimitive2D(format, blend);
    if (color)
        GL().Color4fv(color);
}

void nnDrawPrimitivePoint2D(const void* vertices, int32_t count, float z)
{
    Draw2D(GL_POINTS, vertices, count, z, gPrim.format);
}

void nnEndDrawPrimitivePoint2D() { EndDepth(); }

// ---------------------------------------------------------------------------
// 3D

void nnBeginDrawPrimitive3D(int32_t format, int32_t blend, int32_t lighting, int32_t culling)
{
    PutCommon(gPrim.alpha3D, gPrim.alphaRef3D, gPrim.depth3D, gPrim.depthMask3D, blend);
    // Attribute arrays left on by another drawer would be read by the next DrawArrays from stale
    // pointers.
    for (GLuint a : {6u, 7u, 1u, 5u})
        GL().DisableVertexAttribArray(a);
    GL().DisableClientState(GL_SECONDARY_COLOR_ARRAY);
    // 1 lights with ambient and diffuse, 2 adds specular, shininess and emission, and any other
    // value is unlit, with the diffuse colour as the plain GL colour.
    const bool lit = lighting == 1 || lighting == 2;
    if (!lit) {
        GL().Disable(GL_LIGHTING);
        GL().Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kWhite);
        GL().Color4fv(gPrim.diffuse);
    } else {
        GL().Enable(GL_LIGHTING);
        GL().Materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, gPrim.ambient);
        GL().Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, gPrim.diffuse);
        if (lighting == 2) {
            GL().Materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, gPrim.specular);
            GL().Materialf(GL_FRONT_AND_BACK, GL_SHININESS, gPrim.shininess);
            GL().Materialfv(GL_FRONT_AND_BACK, GL_EMISSION, gPrim.emission);
        } else {
            // Material state persists in GL, so mode 1 must blank what an earlier lighting mode 2
            // or another drawer set.
            GL().Materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kBlack);
            GL().Materialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
            GL().Materialfv(GL_FRONT_AND_BACK, GL_EMISSION, kBlack);
        }
        GL().Color4fv(kWhite);
        GL().SecondaryColor3f(0.0f, 0.0f, 0.0f);
    }
    gPrim.format = format;
    switch (format) {
    case NND_PRIM3D_FORMAT_PN:
        GL().EnableClientState(GL_VERTEX_ARRAY);
        GL().EnableClientState(GL_NORMAL_ARRAY);
        GL().DisableClientState(GL_COLOR_ARRAY);
        // Sphere mapping makes the coordinates from the normals, so the coordinate array is
        // switched off and nngEnvMtx serves as the texture matrix.
        if (gPrim.coordMode == 1) {
            GL().ClientActiveTexture(GL_TEXTURE0);
            GL().DisableClientState(GL_TEXTURE_COORD_ARRAY);
            nnPutPrimitiveTexParameter();
            GL().TexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            GL().TexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            GL().Enable(GL_TEXTURE_GEN_S);
            GL().Enable(GL_TEXTURE_GEN_T);
            GL().Disable(GL_TEXTURE_GEN_R);
            GL().Disable(GL_TEXTURE_GEN_Q);
            TextureMatrix(&nngEnvMtx.m[0]);
            nnBindPrimitive3DShaderGL(lit, 1, 1);
        } else {
            NoTexture();
            nnBindPrimitive3DShaderGL(lit, 0, 0);
        }
        break;
    // PC and PCT are sent vertex by vertex in Draw3D, so no client arrays are set up for them.
    // Having no normals, they bind their shader with 0 where PN and PNT pass lit.
    case NND_PRIM3D_FORMAT_PC:
        NoTexture();
        nnBindPrimitive3DShaderGL(0, 0, 0);
        break;
    case NND_PRIM3D_FORMAT_PNT:
        GL().EnableClientState(GL_VERTEX_ARRAY);
        GL().EnableClientState(GL_NORMAL_ARRAY);
        GL().DisableClientState(GL_COLOR_ARRAY);
        GL().ClientActiveTexture(GL_TEXTURE0);
        GL().EnableClientState(GL_TEXTURE_COORD_ARRAY);
        nnPutPrimitiveTexParameter();
        TexGenOff();
        // Clears the environment matrix that a sphere-mapped Begin may have left on this unit.
        TextureMatrix(nullptr);
        nnBindPrimitive3DShaderGL(lit, 1, 0);
        break;
    case NND_PRIM3D_FORMAT_PCT:
        nnPutPrimitiveTexParameter();
        TexGenOff();
        TextureMatrix(nullptr);
        nnBindPrimitive3DShaderGL(0, 1, 0);
        break;
    default:
        GL().EnableClientState(GL_VERTEX_ARRAY);
        GL().DisableClientState(GL_NORMAL_ARRAY);
        GL().DisableClientState(GL_COLOR_ARRAY);
        NoTexture();
        nnBindPrimitive3DShaderGL(0, 0, 0);
        break;
    }
    // 1 removes back faces, 2 front faces; any other value draws both sides.
    if (culling == 1 || culling == 2) {
        GL().Enable(GL_CULL_FACE);
        GL().CullFace(culling == 1 ? GL_BACK : GL_FRONT);
    } else {
        GL().Disable(GL_CULL_FACE);
    }
    GL().PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    nnChangePrimitive3DMatrix(&gPrim.matrix);
}

namespace {

// Vertices are tightly packed: the position at byte 0, then a normal or a colour at byte 12, then
// texture coordinates. That makes strides of 12 for P, 24 for PN, 32 for PNT, 16 for PC and 24 for
// PCT. A format outside these draws nothing.
void Draw3D(GLenum mode, const void* vertices, int32_t count, int32_t format)
{
    const uint8_t* v = static_cast<const uint8_t*>(vertices);
    switch (format) {
    case NND_PRIM3D_FORMAT_P:
        GL().VertexPointer(3, GL_FLOAT, 12, v);
        GL().DrawArrays(mode, 0, count);
        break;
    case NND_PRIM3D_FORMAT_PN:
        GL().VertexPointer(3, GL_FLOAT, 24, v);
        GL().NormalPointer(GL_FLOAT, 24, v + 12);
        GL().DrawArrays(mode, 0, count);
        break;
    case NND_PRIM3D_FORMAT_PNT:
        GL().VertexPointer(3, GL_FLOAT, 32, v);
        GL().NormalPointer(GL_FLOAT, 32, v + 12);
        GL().TexCoordPointer(2, GL_FLOAT, 32, v + 24);
        GL().DrawArrays(mode, 0, count);
        break;
    case NND_PRIM3D_FORMAT_PC:
    case NND_PRIM3D_FORMAT_PCT: {
        const size_t stride = format == NND_PRIM3D_FORMAT_PC ? 16 : 24;
        GL().Begin(mode);
        for (int32_t i = 0; i < count; ++i, v += stride) {
            // Colour and coordinates go ahead of the position, because the Vertex call completes
            // the vertex with the values current at that moment.
            uint32_t rgba;
            std::memcpy(&rgba, v + 12, 4);
            Color(rgba);
            if (format == NND_PRIM3D_FORMAT_PCT) {
                float uv[2];
                std::memcpy(uv, v + 16, sizeof uv);
                GL().TexCoord2fv(uv);
            }
            float p[3];
            std::memcpy(p, v, sizeof p);
            GL().Vertex3fv(p);
        }
        GL().End();
        break;
    }
    default:
        break;
    }
}

} // namespace

void nnDrawPrimitive3D(int32_t strip, const void* vertices, int32_t count)
{
    Draw3D(strip ? GL_TRIANGLE_STRIP : GL_TRIANGLES, vertices, count, gPrim.format);
}

void nnEndDrawPrimitive3D() { EndDepth(); }

void nnBeginDrawPrimitiveLine3D(const float color[4], int32_t blend)
{
    nnBeginDrawPrimitive3D(NND_PRIM3D_FORMAT_P, blend, 0, 0);
    GL().Disable(GL_LIGHTING);
    // Must follow the Begin, which sets the current colour to the stored diffuse when unlit.
    GL().Color4fv(color);
}

void nnDrawPrimitiveLine3D(int32_t strip, const NNS_PRIM3D_P* vertices, int32_t count)
{
    Draw3D(strip ? GL_LINE_STRIP : GL_LINES, vertices, count, NND_PRIM3D_FORMAT_P);
}

void nnEndDrawPrimitiveLine3D() { EndDepth(); }

void nnBeginDrawPrimitivePoint3D(int32_t colored, const float* color, int32_t blend)
{
    // colored must be exactly 1 for points with their own colours. With 0 and a null color, the
    // points show the stored diffuse colour that Begin has set.
    nnBeginDrawPrimitive3D(colored == 1 ? NND_PRIM3D_FORMAT_PC : NND_PRIM3D_FORMAT_P, blend, 0, 0);
    if (color)
        GL().Color4fv(color);
}

void nnDrawPrimitivePoint3D(const void* vertices, int32_t count)
{
    Draw3D(GL_POINTS, vertices, count, gPrim.format);
}

void nnEndDrawPrimitivePoint3D() { EndDepth(); }
