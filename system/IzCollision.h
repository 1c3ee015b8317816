// Collision shapes and the distance and intersection routines over them. All
// routines are pure functions of their arguments; points and vectors use x, y
// and z of a KfVectorNNGL and ignore w. Output vectors receive x, y and z.
// Tolerances: 1e-4 for parallel directions, degenerate lengths and on-plane
// tests; 0.01 for squared distances that count as zero, degenerate triangles
// and the hit distance of segment tests.
#pragma once

#include <cstddef>

#include "kf_varn/KfTypes.h"

struct IzCollisionSphere {
    KfVectorNNGL center;
    float radius;  // the float after the centre, not the centre's w
};

struct IzCollisionCapsule {
    KfVectorNNGL p0;
    KfVectorNNGL p1;
    float radius;
};

// As a segment: origin + t * direction for t in [0, 1]; as a line: any t.
struct IzCollisionLine {
    KfVectorNNGL origin;
    KfVectorNNGL direction;
};

// A point on the plane and a normal that need not be unit length.
struct IzCollisionPlane {
    KfVectorNNGL point;
    KfVectorNNGL normal;
};

static_assert(sizeof(IzCollisionSphere) == 20);
static_assert(offsetof(IzCollisionSphere, radius) == 16);
static_assert(sizeof(IzCollisionCapsule) == 36);
static_assert(offsetof(IzCollisionCapsule, radius) == 32);
static_assert(sizeof(IzCollisionLine) == 32);
static_assert(sizeof(IzCollisionPlane) == 32);

// A triangle is three consecutive points T0, T1, T2; its normal is
// (T1 - T0) x (T2 - T0). A corner box is eight corners c0..c7 (c0..c3 one face
// in order around it, c(i+4) opposite c(i)); an edge box is four vectors: a
// corner and the three edge vectors e1, e2, e3.

// Distances and projections.
float IzCollisionDistanceP2P(const KfVectorNNGL* a, const KfVectorNNGL* b);
float IzCollisionDistanceSquared(const KfVectorNNGL* a, const KfVectorNNGL* b);
float IzCollisionGetMediation(const KfVectorNNGL* p, const IzCollisionLine* seg);
float IzCollisionDistanceP2L(const KfVectorNNGL* p, const IzCollisionLine* line, KfVectorNNGL* foot);
float IzCollisionDistanceP2SG(KfVectorNNGL* out, const KfVectorNNGL* p, const IzCollisionLine* seg);
float IzCollisionDistanceSG2SG(KfVectorNNGL* out1, KfVectorNNGL* out2, const IzCollisionLine* seg1,
                               const IzCollisionLine* seg2);
float IzCollisionDistanceL2L(const IzCollisionLine* line1, const IzCollisionLine* line2,
                             KfVectorNNGL* out1, KfVectorNNGL* out2);
float IzCollisionDistanceL2PL(const IzCollisionLine* line, const IzCollisionPlane* plane,
                              KfVectorNNGL* out);
float IzCollisionDistanceP2PL(const KfVectorNNGL* p, const IzCollisionPlane* plane, KfVectorNNGL* foot);
void IzCollisionGetSegment(IzCollisionLine* seg, const KfVectorNNGL* a, const KfVectorNNGL* b);
void IzCollisionGetPlaneNormal(KfVectorNNGL* n, const KfVectorNNGL* tri);
void IzCollisionGetCapsuleMinMax(KfVectorNNGL* max, KfVectorNNGL* min, const IzCollisionCapsule* capsule);

// Tests (1 hit, 0 miss) and push vectors.
int IzCollisionCheckSS(const IzCollisionSphere* a, const IzCollisionSphere* b);
int IzCollisionCheckSSTV(const IzCollisionSphere* a, const IzCollisionSphere* b, KfVectorNNGL* out);
int IzCollisionCheckSC(const IzCollisionSphere* s, const IzCollisionCapsule* c);
int IzCollisionCheckSCTV(const IzCollisionSphere* s, const IzCollisionCapsule* c, KfVectorNNGL* out);
int IzCollisionCheckCC(const IzCollisionCapsule* a, const IzCollisionCapsule* b);
int IzCollisionGetRefVectorCC(KfVectorNNGL* out, const IzCollisionCapsule* a, const IzCollisionCapsule* b);
int IzCollisionCheckSG2T(const IzCollisionLine* seg, const KfVectorNNGL* tri);
int IzCollisionCheckP2SG(const KfVectorNNGL* p, const IzCollisionLine* seg);
int IzCollisionCheckPT(const KfVectorNNGL* p, const KfVectorNNGL* tri);

// Parallel checks and further geometry.
int IzCollisionIsParallelL2L(const IzCollisionLine* line1, const IzCollisionLine* line2);
int IzCollisionIsParallelPL2PL(const IzCollisionPlane* plane1, const IzCollisionPlane* plane2);
int IzCollisionIsParallelL2PL(const IzCollisionLine* line, const IzCollisionPlane* plane);
float IzCollisionDistancePL2PL(const IzCollisionPlane* plane1, const IzCollisionPlane* plane2,
                               IzCollisionLine* line);
KfVectorNNGL* IzCollisionGetPlaneNormal2(KfVectorNNGL* n, const KfVectorNNGL* p0,
                                         const KfVectorNNGL* p1, const KfVectorNNGL* p2);
void IzCollisionGetSphereMinMax(KfVectorNNGL* max, KfVectorNNGL* min, const IzCollisionSphere* sphere);
void IzCollisionGetBoxMinMax(KfVectorNNGL* max, KfVectorNNGL* min, const KfVectorNNGL* box);
void IzCollisionGetBox2MinMax(KfVectorNNGL* max, KfVectorNNGL* min, const KfVectorNNGL* box);

// Box tests.
int IzCollisionCheckBB(const KfVectorNNGL* a, const KfVectorNNGL* b);
int IzCollisionCheckBS(const KfVectorNNGL* box, const IzCollisionSphere* sphere);
int IzCollisionCheckBC(const KfVectorNNGL* box, const IzCollisionCapsule* capsule);
int IzCollisionCheckB2B2(const KfVectorNNGL* a, const KfVectorNNGL* b);
int IzCollisionCheckB2S(const KfVectorNNGL* box, const IzCollisionSphere* sphere);
int IzCollisionCheckB2C(const KfVectorNNGL* box, const IzCollisionCapsule* capsule);
