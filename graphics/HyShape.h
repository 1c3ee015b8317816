// One-call drawing: each call copies a vertex array into the frame vertex pool in
// the renderer's layout and queues one entry in the current render environment; the
// shape calls tessellate a disc or ring into such calls. The last argument of every
// call is the translucent flag of what it queues; every call answers 1 when its
// entries were queued and 0 otherwise. The shapes draw in their own colour on a
// private copy of the current attribute and give the caller's colour back after, so
// the caller's attribute is unchanged while each entry keeps the colour it was
// queued with; a shape whose parts did not all queue answers 0 and leaves the parts
// that did queued.
#pragma once

#include <cstdint>

#include "kf_varn/KfTypes.h"

class HyEnv;
class HyTextureUnit;
class HyLightPack;
struct HyAttribute;
struct HyEnvEntry;
struct KfParticleVertex;

// Entry kinds, in pairs of list and strip forms.
enum _hyPrimitiveType : int32_t {
    HY_PRIM_POLYGON3D_LIST = 0,
    HY_PRIM_POLYGON3D_STRIP = 1,
    HY_PRIM_POLYGON3D_TEX_LIST = 2,
    HY_PRIM_POLYGON3D_TEX_STRIP = 3,
    HY_PRIM_PARTICLE3D = 5,
    HY_PRIM_POLYGON2D_LIST = 6,
    HY_PRIM_POLYGON2D_STRIP = 7,
    HY_PRIM_POLYGON2D_TEX_LIST = 8,
    HY_PRIM_POLYGON2D_TEX_STRIP = 9,
    HY_PRIM_LINE3D_VEC_LIST = 10,
    HY_PRIM_LINE3D_VEC_STRIP = 11,
    HY_PRIM_LINE3D_LIST = 12,
    HY_PRIM_LINE3D_STRIP = 13,
    HY_PRIM_LINE3D_TEX_LIST = 14,
    HY_PRIM_LINE3D_TEX_STRIP = 15,
    HY_PRIM_LINE2D_VEC_LIST = 16,
    HY_PRIM_LINE2D_VEC_STRIP = 17,
    HY_PRIM_LINE2D_LIST = 18,
    HY_PRIM_LINE2D_STRIP = 19,
    HY_PRIM_LINE2D_TEX_LIST = 20,
    HY_PRIM_LINE2D_TEX_STRIP = 21,
    HY_PRIM_POLYLINE_FIRST = 30, // 30 to 41: queued, drawn as nothing
};

struct HyPrimitiveEntryWork {
    void* vertices; // pool copy; null: nothing to draw
    uint32_t color; // ARGB
    float depth;    // 2D forms: the first vertex's z
    HyAttribute* attribute;
    HyTextureUnit* textureUnit;
    HyLightPack* lightPack; // always null
    int32_t kind;
    int32_t stripLength;
    int32_t count;
    uint32_t translucent;
};

struct HyCircleData {
    float outerX, outerY;
    uint32_t outerColor;
    float innerX, innerY;
    uint32_t innerColor;
    int32_t segments;
};

struct HySolidData {
    KfVectorNNGL a, b; // opposite corners
    uint32_t color;
};

struct HySphereData {
    KfVectorNNGL radii; // x, y and z
    uint32_t color;
    int32_t stacks, slices;
};

struct HyCapsuleData {
    KfVectorNNGL a, b; // centres of the two end caps
    KfVectorNNGL radii;
    uint32_t color;
    int32_t stacks, slices;
};

int HyPolygon3DDrawList(const KfPolygonVertex* v, int count, int stripLength, unsigned int flags);
int HyPolygon3DDrawStrip(const KfPolygonVertex* v, int count, unsigned int flags);
int HyPolygon3DDrawList(const KfTextureVertex* v, int count, int stripLength, unsigned int flags);
int HyPolygon3DDrawStrip(const KfTextureVertex* v, int count, unsigned int flags);
int HyPolygon2DDrawList(const KfPolygonVertex* v, int count, int stripLength, unsigned int flags);
int HyPolygon2DDrawStrip(const KfPolygonVertex* v, int count, unsigned int flags);
int HyPolygon2DDrawList(const KfTextureVertex* v, int count, int stripLength, unsigned int flags);
int HyPolygon2DDrawStrip(const KfTextureVertex* v, int count, unsigned int flags);
int HyParticle3DDraw(const KfParticleVertex* v, int count, unsigned int flags);

int HyLine3DDrawList(const KfVectorNNGL* v, int count, int stripLength, unsigned int flags);
int HyLine3DDrawStrip(const KfVectorNNGL* v, int count, unsigned int flags);
int HyLine3DDrawList(const KfPolygonVertex* v, int count, int stripLength, unsigned int flags);
int HyLine3DDrawStrip(const KfPolygonVertex* v, int count, unsigned int flags);
int HyLine3DDrawList(const KfTextureVertex* v, int count, int stripLength, unsigned int flags);
int HyLine3DDrawStrip(const KfTextureVertex* v, int count, unsigned int flags);
int HyLine2DDrawList(const KfVectorNNGL* v, int count, int stripLength, unsigned int flags);
int HyLine2DDrawStrip(const KfVectorNNGL* v, int count, unsigned int flags);
int HyLine2DDrawList(const KfPolygonVertex* v, int count, int stripLength, unsigned int flags);
int HyLine2DDrawStrip(const KfPolygonVertex* v, int count, unsigned int flags);
int HyLine2DDrawList(const KfTextureVertex* v, int count, int stripLength, unsigned int flags);
int HyLine2DDrawStrip(const KfTextureVertex* v, int count, unsigned int flags);

int HyPolyLine3DDrawList(const KfVectorNNGL* v, int count, int stripLength, unsigned int flags);
int HyPolyLine3DDrawStrip(const KfVectorNNGL* v, int count, unsigned int flags);
int HyPolyLine3DDrawList(const KfPolygonVertex* v, int count, int stripLength, unsigned int flags);
int HyPolyLine3DDrawStrip(const KfPolygonVertex* v, int count, unsigned int flags);
int HyPolyLine3DDrawList(const KfTextureVertex* v, int count, int stripLength, unsigned int flags);
int HyPolyLine3DDrawStrip(const KfTextureVertex* v, int count, unsigned int flags);
int HyPolyLine2DDrawList(const KfVectorNNGL* v, int count, int stripLength, unsigned int flags);
int HyPolyLine2DDrawStrip(const KfVectorNNGL* v, int count, unsigned int flags);
int HyPolyLine2DDrawList(const KfPolygonVertex* v, int count, int stripLength, unsigned int flags);
int HyPolyLine2DDrawStrip(const KfPolygonVertex* v, int count, unsigned int flags);
int HyPolyLine2DDrawList(const KfTextureVertex* v, int count, int stripLength, unsigned int flags);
int HyPolyLine2DDrawStrip(const KfTextureVertex* v, int count, unsigned int flags);

// A disc (both inner radii 0) or ring of `segments` pieces in the plane z = 0, as
// one 3D triangle strip starting on +y and turning toward +x.
int HyPolygon3DDrawCircle(float outerX, float outerY, unsigned int outerColor, float innerX, float innerY,
                          unsigned int innerColor, int segments, unsigned int flags);
int HyPolygon3DDrawCircle(const HyCircleData* circle, unsigned int flags);
int HyPolygon3DDrawCircle(const KfPolygonVertex* outer, const KfPolygonVertex* inner, int segments,
                          unsigned int flags);

// The rim of a circle as one closed line strip of segments + 1 points, in the plane
// z = 0 from +y toward +x; both outer radii must be non-zero. The vector form takes the
// radii from x and y and draws in the attribute's colour.
int HyLine3DDrawCircle(const KfVectorNNGL* radii, int segments, unsigned int flags);
int HyLine3DDrawCircle(const HyCircleData* circle, unsigned int flags);
int HyPolyLine3DDrawCircle(const KfVectorNNGL* radii, int segments, unsigned int flags);
int HyPolyLine3DDrawCircle(const HyCircleData* circle, unsigned int flags);

// Axis-aligned boxes between two corners: twelve edges as a 10-point strip and three
// 2-point lines, or the six faces as a 10-vertex strip round the sides and a 4-vertex
// strip for each face across y. The corner forms draw in the attribute's colour.
int HyLine3DDrawSolid(const KfVectorNNGL* a, const KfVectorNNGL* b, unsigned int flags);
int HyLine3DDrawSolid(const HySolidData* solid, unsigned int flags);
int HyPolyLine3DDrawSolid(const KfVectorNNGL* a, const KfVectorNNGL* b, unsigned int flags);
int HyPolyLine3DDrawSolid(const HySolidData* solid, unsigned int flags);
int HyPolygon3DDrawSolid(const KfVectorNNGL* a, const KfVectorNNGL* b, unsigned int flags);
int HyPolygon3DDrawSolid(const HySolidData* solid, unsigned int flags);

// Ellipsoids about the origin, pole on +z: `stacks` bands of latitude 32768 / stacks
// and slices + 1 longitudes 65536 / (slices + 1) apart. Lines draw the parallels and
// the meridians as two line lists; polygons one triangle strip per band. The vector
// form of the poly-line call draws lines, as the line call does.
int HyLine3DDrawSphere(const KfVectorNNGL* radii, int stacks, int slices, unsigned int flags);
int HyLine3DDrawSphere(const HySphereData* sphere, unsigned int flags);
int HyPolyLine3DDrawSphere(const KfVectorNNGL* radii, int stacks, int slices, unsigned int flags);
int HyPolyLine3DDrawSphere(const HySphereData* sphere, unsigned int flags);
int HyPolygon3DDrawSphere(const KfVectorNNGL* radii, int stacks, int slices, unsigned int flags);
int HyPolygon3DDrawSphere(const HySphereData* sphere, unsigned int flags);

// The bands of latitude from stack `first` to stack `last` (0 is the +z pole) of such
// an ellipsoid moved by `offset` along z, in the current colour: the half spheres of
// the capsules. Lines queue as poly-lines when `polyLine` is non-zero. No colour is
// set here.
int _HyLine3DDrawSphereSub(const KfVectorNNGL* radii, int stacks, int slices, int first, int last, float offset,
                           int polyLine, unsigned int flags);
int _HyPolygon3DDrawSphereSub(const KfVectorNNGL* radii, int stacks, int slices, int first, int last,
                              float offset, unsigned int color, unsigned int flags);

// A capsule from end A to end B: two half ellipsoids (an odd stack count is made even)
// joined by a side of slices + 1 lines or one closed triangle strip, queued under the
// environment's model matrix turned so that its z axis runs from A to B.
int HyLine3DDrawCapsule(const KfVectorNNGL* a, const KfVectorNNGL* b, const KfVectorNNGL* radii, int stacks,
                        int slices, unsigned int flags);
int HyLine3DDrawCapsule(const HyCapsuleData* capsule, unsigned int flags);
int HyPolygon3DDrawCapsule(const KfVectorNNGL* a, const KfVectorNNGL* b, const KfVectorNNGL* radii, int stacks,
                           int slices, unsigned int flags);
int HyPolygon3DDrawCapsule(const HyCapsuleData* capsule, unsigned int flags);

// The draw callback of the entries queued here.
int _drawPrimitiveEntry(HyEnvEntry* entry, HyEnv* env);
