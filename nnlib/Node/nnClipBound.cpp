#include "nnlib/Node/nnClipBound.h"

#include <cstring>

#include "nnlib/DrawPrim/nnDrawPrim.h"
#include "nnlib/System/nnSystem.h"

float nngObjCircumCol[4] = {1.0f, 1.0f, 1.0f, 0.3f};
float nngNodeCircumCol[8][4] = {
    {0, 1, 0, 0.3f}, {1, 0, 1, 0.3f}, {1, 1, 0, 0.3f}, {1, 1, 1, 0.3f},
    {0, 1, 1, 0.3f}, {1, 0, 0, 0.3f}, {0, 0, 0, 0.3f}, {0, 0, 0, 0},
};
float nnsMsstCircumCol[8][4] = {
    {0, 1, 0, 0.3f}, {1, 0, 1, 0.3f}, {1, 1, 0, 0.3f}, {1, 1, 1, 0.3f},
    {0, 1, 1, 0.3f}, {1, 0, 0, 0.3f}, {0, 0, 0, 0.3f}, {0, 0, 0, 0},
};

namespace {

// The twelve edges of the cube with corners at +-1, as point pairs.
const NNS_PRIM3D_P kCube[24] = {
    {-1, -1, -1}, {1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, 1, -1}, {-1, -1, -1},
    {-1, -1, 1},  {1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {1, 1, 1},  {-1, 1, 1},  {-1, 1, 1},  {-1, -1, 1},
    {-1, -1, -1}, {-1, -1, 1}, {1, -1, -1}, {1, -1, 1}, {1, 1, -1}, {1, 1, 1},   {-1, 1, -1}, {-1, 1, 1},
};

void DrawLines(const NNS_MATRIX* m, const NNS_PRIM3D_P* points, int32_t count, const float color[4],
               int32_t blend)
{
    nnSetPrimitive3DMatrix(m);
    nnBeginDrawPrimitiveLine3D(color, blend);
    nnDrawPrimitiveLine3D(0, points, count);
    nnEndDrawPrimitiveLine3D();
}

const NNS_MATRIX* OrIdentity(const NNS_MATRIX* m, NNS_MATRIX* id)
{
    if (m)
        return m;
    nnMakeUnitMatrix(id);
    return id;
}

uint32_t ClassOf(uint32_t clip) { return clip | ((clip & NND_NODESTATUS_OUTSIDE) >> 4); }

} // namespace

int32_t nnEstCircumColNum(uint32_t clipClass)
{
    switch (clipClass) {
    case 0: return 0;  // crossing side planes only
    case 1: return 1;  // hidden
    case 2:
    case 34: return 3; // inside
    case 4: return 5;  // crossing the near plane
    case 17: return 2; // outside
    case 32: return 4;
    default: return 6;
    }
}

void nnDrawCircumsphereCore(const NNS_VECTOR* center, float radius, const NNS_MATRIX* m,
                            const float color[4], int32_t blend)
{
    NNS_VECTOR c;
    nnTransformVector(&c, m, center);
    const float r = radius * nnEstimateMatrixScaling(m);
    NNS_MATRIX place;
    nnMakeTranslateMatrix(&place, c.x, c.y, c.z);
    nnScaleMatrix(&place, &place, r, r, r);
    static_assert(sizeof(nngCircumPoint[0]) == sizeof(NNS_PRIM3D_P));
    DrawLines(&place, reinterpret_cast<const NNS_PRIM3D_P*>(nngCircumPoint), 120, color, blend);
}

void nnDrawClipBoxCore(const NNS_VECTOR* center, float hx, float hy, float hz, const NNS_MATRIX* m,
                       const float color[4], int32_t blend)
{
    NNS_MATRIX place;
    nnTranslateMatrix(&place, m, center->x, center->y, center->z);
    nnScaleMatrix(&place, &place, hx, hy, hz);
    DrawLines(&place, kCube, 24, color, blend);
}

void nnDrawClipSphere(const NNS_VECTOR* center, float radius, const NNS_MATRIX* m)
{
    NNS_MATRIX id;
    m = OrIdentity(m, &id);
    const int32_t n = nnEstCircumColNum(ClassOf(nnCalcClip(center, radius, m)));
    nnDrawCircumsphereCore(center, radius, m, nngNodeCircumCol[n], 1);
}

void nnDrawClipBox(const NNS_VECTOR* center, float hx, float hy, float hz, const NNS_MATRIX* m)
{
    NNS_MATRIX id;
    m = OrIdentity(m, &id);
    const int32_t n = nnEstCircumColNum(ClassOf(nnCalcClipBox(center, hx, hy, hz, m)));
    nnDrawClipBoxCore(center, hx, hy, hz, m, nngNodeCircumCol[n], 1);
}

void nnSetCircumsphereColor(uint32_t which, int32_t index, const float color[4])
{
    float* dst = which == NND_CIRCUM_OBJECT   ? nngObjCircumCol
                 : which == NND_CIRCUM_NODE    ? nngNodeCircumCol[index]
                 : which == NND_CIRCUM_MESHSET ? nnsMsstCircumCol[index]
                                               : nullptr;
    if (dst)
        std::memcpy(dst, color, 4 * sizeof(float));
}

void nnSetClipBoundColor(uint32_t which, int32_t index, const float color[4])
{
    nnSetCircumsphereColor(which, index, color);
}
