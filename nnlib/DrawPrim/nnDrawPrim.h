// Simple primitives for effects, sprites, user interface and debug views: 2D
// triangles, lines and points given in screen pixels at a chosen view depth, and 3D
// ones in the space of a primitive matrix. Every sequence is Begin (GL state), any
// number of Draws, End (depth state back to its defaults).
#pragma once

#include <cstdint>

#include "nnlib/nnMath.h"

struct _NNS_TEXLIST;

// Vertex formats. A packed colour is 0xRRGGBBAA.
struct NNS_PRIM2D_P { float x, y; };
struct NNS_PRIM2D_PC { float x, y; uint32_t rgba; };
struct NNS_PRIM2D_PCT { float x, y; uint32_t rgba; float u, v; };
struct NNS_PRIM3D_P { float x, y, z; };
struct NNS_PRIM3D_PN { float x, y, z, nx, ny, nz; };
struct NNS_PRIM3D_PC { float x, y, z; uint32_t rgba; };
struct NNS_PRIM3D_PNT { float x, y, z, nx, ny, nz, u, v; };
struct NNS_PRIM3D_PCT { float x, y, z; uint32_t rgba; float u, v; };
static_assert(sizeof(NNS_PRIM2D_P) == 8 && sizeof(NNS_PRIM2D_PC) == 12 && sizeof(NNS_PRIM2D_PCT) == 20);
static_assert(sizeof(NNS_PRIM3D_P) == 12 && sizeof(NNS_PRIM3D_PN) == 24 && sizeof(NNS_PRIM3D_PC) == 16);
static_assert(sizeof(NNS_PRIM3D_PNT) == 32 && sizeof(NNS_PRIM3D_PCT) == 24);

enum : int32_t {
    NND_PRIM2D_FORMAT_P = 0,
    NND_PRIM2D_FORMAT_PC = 1,
    NND_PRIM2D_FORMAT_PCT = 2,
    NND_PRIM3D_FORMAT_P = 0,
    NND_PRIM3D_FORMAT_PN = 1,
    NND_PRIM3D_FORMAT_PC = 2,
    NND_PRIM3D_FORMAT_PNT = 3,
    NND_PRIM3D_FORMAT_PCT = 4,
};

// Settings, kept until changed.
void nnSetPrimitiveBlend(int32_t mode); // 0 additive, 2 reverse subtract, else alpha
void nnSetPrimitiveTexNum(const _NNS_TEXLIST* list, int32_t n);
// The stored blend mode, and how many texture selections were made so far (callers
// that cache primitive state are checked by it).
int32_t nnGetPrimitiveBlend();
uint32_t nnGetPrimitiveTexNumCount();
void nnSetPrimitiveTexState(int32_t function, int32_t coordinates, int32_t wrapS, int32_t wrapT);
void nnSetPrimitive2DAlphaFuncGL(uint32_t function, float reference);
void nnSetPrimitive2DDepthFuncGL(uint32_t function);
void nnSetPrimitive2DDepthMaskGL(int32_t on);
void nnSetPrimitive3DAlphaFuncGL(uint32_t function, float reference);
void nnSetPrimitive3DDepthFuncGL(uint32_t function);
void nnSetPrimitive3DDepthMaskGL(int32_t on);
void nnSetPrimitive3DMaterial(const float diffuse[4], const float ambient[3], float specular);
void nnSetPrimitive3DMaterialGL(const float diffuse[4], const float ambient[4],
                                const float specular[4], float shininess, const float emission[4]);
void nnSetPrimitive3DMatrix(const NNS_MATRIX* m);

// 2D: x and y in pixels, z a view depth (negative in front of the camera); nothing
// is drawn at a depth outside the clip range.
void nnBeginDrawPrimitive2D(int32_t format, int32_t blend);
void nnDrawPrimitive2D(int32_t strip, const void* vertices, int32_t count, float z);
void nnEndDrawPrimitive2D();
void nnBeginDrawPrimitiveLine2D(const float color[4], int32_t blend);
void nnDrawPrimitiveLine2D(int32_t strip, const NNS_PRIM2D_P* vertices, int32_t count, float z);
void nnEndDrawPrimitiveLine2D();
void nnBeginDrawPrimitivePoint2D(int32_t format, const float* color, int32_t blend);
void nnDrawPrimitivePoint2D(const void* vertices, int32_t count, float z);
void nnEndDrawPrimitivePoint2D();

// 3D: lighting 0 none, 1 diffuse and ambient, 2 with specular; culling 0 none,
// 1 back faces, 2 front faces.
void nnBeginDrawPrimitive3D(int32_t format, int32_t blend, int32_t lighting, int32_t culling);
void nnDrawPrimitive3D(int32_t strip, const void* vertices, int32_t count);
void nnEndDrawPrimitive3D();
void nnBeginDrawPrimitiveLine3D(const float color[4], int32_t blend);
void nnDrawPrimitiveLine3D(int32_t strip, const NNS_PRIM3D_P* vertices, int32_t count);
void nnEndDrawPrimitiveLine3D();
void nnBeginDrawPrimitivePoint3D(int32_t colored, const float* color, int32_t blend);
void nnDrawPrimitivePoint3D(const void* vertices, int32_t count);
void nnEndDrawPrimitivePoint3D();

void nnChangePrimitive3DMatrix(const NNS_MATRIX* m);
void nnPutPrimitiveTexParameter();
void nnPutPrimitiveNoTexture();

// The placement of a 2D vertex: the view-space point at depth z that the projection
// puts on pixel (x, y).
void nnCalcPrimitive2DPosition(float x, float y, float z, float out[3]);
