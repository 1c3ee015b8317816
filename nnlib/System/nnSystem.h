// The renderer's screen and projection state and the visibility tests built on
// it. Eye space looks down -Z, so visible depths are negative.
#pragma once

#include <cstdint>

#include "nnlib/nnMath.h"

struct NNS_OBJECT;
struct NNS_OBJECT_NODE;

// Capabilities read once from GL.
struct NNS_GL_EXTENSIONS {
    int32_t textureImageUnits;  // GL_MAX_TEXTURE_IMAGE_UNITS
    int32_t lightMaxExponent;   // 1 when "GL_NV_light_max_exponent" is listed
    float maxShininess;         // GL_MAX_SHININESS_NV, or 128 without the extension
};

// 500, -500, centre x, centre y, 1/500, -1/500, 500, 1, 1, 1, width, height.
extern float nngScreen[12];
// Pixels: far, near, right, left, bottom, top.
extern float nngClip2d[6];
// Far, near, then right, left, bottom, top relative to the screen centre.
extern float nngClip3d[6];
// Four side planes of two components: top, bottom, then the horizontal pair.
extern float nngClipPlane[8];
extern NNS_MATRIX nngProjectionMatrix;
extern int32_t nngProjectionType;  // 1 orthographic, anything else perspective
extern NNS_GL_EXTENSIONS nngGLExtensions;
// Three unit circles (XY, YZ, XZ planes) of 20 segments, stored as point pairs.
extern float nngCircumPoint[120][3];

// Node status bits.
constexpr uint32_t NND_NODESTATUS_HIDE = 0x1;
constexpr uint32_t NND_NODESTATUS_INSIDE = 0x2;
constexpr uint32_t NND_NODESTATUS_CROSS_NEAR = 0x4;
constexpr uint32_t NND_NODESTATUS_CROSS_FAR = 0x8;
constexpr uint32_t NND_NODESTATUS_OUTSIDE = 0x10;
constexpr uint32_t NND_NODESTATUS_CULLED = 0x400;

// Status flag words of nnCalcClipSetNodeStatus.
constexpr uint32_t NND_CLIPFLAG_CULL = 0x2;         // an outside node is culled, not hidden
constexpr uint32_t NND_CLIPFLAG_SUBTREE = 0x8;      // outside status passes to the subtree
constexpr uint32_t NND_CLIPFLAG_MATRIXSCALE = 0x10; // sphere radius scaled from the matrix
constexpr uint32_t NND_CLIPFLAG_SPHERE = 0x20;      // never the bounding box

void nnConfigureSystemGL(const int32_t size[2]);
// Set by the first configuration, which alone reads the GL capabilities; a test that
// watches that read clears it first.
extern bool _nnsys_configured;
void nnCheckSupportedGLExtensions();
int nnIsExtensionSupported(const char* list, const char* name);
void nnInitCircumsphere();

void nnSetProjection(const NNS_MATRIX* m, int32_t type);
void nnLoadProjectionMatrixGL(const NNS_MATRIX* m);
void nnSetScreenFocusScale(float scale);
float nnGetScreenFocusScale();

void nnSetClipScreenCoordinates(const float rect[4]);  // left, top, right, bottom
void nnSetClipZ(float zNear, float zFar);
void nnSetClipPlane();

// 0x10 outside, 2 fully inside, otherwise the near (0x4) and far (0x8) crossing
// bits, 0 when only side planes are crossed.
uint32_t nnCalcClipCore(const NNS_VECTOR* center, float radius, const NNS_MATRIX* m);
uint32_t nnCalcClip(const NNS_VECTOR* center, float radius, const NNS_MATRIX* m);
uint32_t nnCalcClipUniformScale(const NNS_VECTOR* center, float radius, const NNS_MATRIX* m,
                                float scale);
uint32_t nnCalcClipBox(const NNS_VECTOR* center, float hx, float hy, float hz,
                       const NNS_MATRIX* m);
uint32_t nnCalcClipBoxNode(const NNS_OBJECT_NODE* node, const NNS_MATRIX* m);
float nnEstimateMatrixScaling(const NNS_MATRIX* m);

void nnCalcClipSetNodeStatus(uint32_t* list, const NNS_OBJECT_NODE* nodes, int32_t index,
                             const NNS_MATRIX* m, float scale, uint32_t flags);
// ORs value into the node, its following siblings and all their descendants, in
// the list and node array of the last nnCalcClipSetNodeStatus call.
void nnSetUpNodeStatusListFlag(int32_t index, uint32_t value);

// 1 outside, 2 fully inside, 0 partly.
int nnCheckObjectClip(const NNS_OBJECT* object, const NNS_MATRIX* m);
