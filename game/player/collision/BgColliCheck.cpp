// The segment and swept-sphere tests against the background meshes, the height query and
// the triangle routines. Work is done in single precision, as the callers' thresholds
// (the 0.001 snap, the 0.0001 parallel limit) were tuned for it.
#include "game/player/collision/BgColliMgr.h"

#include <cfloat>
#include <cmath>

#include "game/frame/app/GameMath.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"

// Tests a segment or a swept sphere against the background triangles and leaves the contact in
// these statics, which the getters at the end read back. Both tests walk ms_pList, take the query
// into a moving mesh's own coordinates, reject by order, bounding sphere and integer box, and only
// then run the triangle routines. A miss does not clear the statics, and the sphere test also uses
// them as scratch while it runs. They therefore describe a contact only after a test that returned
// 1, and only until the next test.
KfVectorNNGL sPosInter;
KfVectorNNGL sColNorm;
KfVectorNNGL sPosInterSphere;
// Fraction along the segment, 0 to 1, of the last segment hit; the sphere test leaves it alone.
float sLineIntersection = 0.0f;
int sMaterialBG = 0;
CColliHitMsg* spColliHitMsg = nullptr;

namespace {

float Dot(const KfVectorNNGL& a, const KfVectorNNGL& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

KfVectorNNGL Cross(const KfVectorNNGL& a, const KfVectorNNGL& b)
{
    KfVectorNNGL v;
    v.x = a.y * b.z - a.z * b.y;
    v.y = a.z * b.x - a.x * b.z;
    v.z = a.x * b.y - a.y * b.x;
    v.w = 0.0f;
    return v;
}

float Length(const KfVectorNNGL& v) { return std::sqrt(Dot(v, v)); }

bool IsQuadKey(int key) { return key >= BGCOLLI_KEY_QUAD && key <= BGCOLLI_KEY_QUAD + 0xFF; }

// A fraction within 0.001 outside 0..1 counts as the end it is near.
bool SnapFraction(float* t)
{
    // A fraction of -0.0005 becomes 0 and passes, while -0.002 stays as it is and fails. The
    // clamped value goes back to the caller, so later comparisons see it within 0..1.
    if (*t > -0.001f && *t < 0.0f)
        *t = 0.0f;
    else if (*t > 1.0f && *t < 1.001f)
        *t = 1.0f;
    return *t >= 0.0f && *t <= 1.0f;
}

// The query's bounds in the same integer units as a triangle's m_Min and m_Max. It must be built
// from the query in mesh coordinates, after IntoMesh.
struct Box {
    int32_t min[3], max[3];
    void Set(const KfVectorNNGL& lo, const KfVectorNNGL& hi)
    {
        const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
        for (int i = 0; i < 3; ++i) {
            min[i] = BgColliBoxUnit(l[i]);
            max[i] = BgColliBoxUnit(h[i]);
        }
    }
    bool Overlaps(const CTriData& t) const
    {
        // Bounds that merely touch count as overlapping, so a flat triangle lying on the box's
        // face is still tested.
        for (int i = 0; i < 3; ++i)
            if (max[i] < t.m_Min[i] || min[i] > t.m_Max[i])
                return false;
        return true;
    }
};

void MapPoint(KfVectorNNGL* v, const KfMatrixNNGL* m)
{
    // The input is copied because the result is written over it.
    KfVectorNNGL in = *v;
    in.w = 1.0f;
    KfCalcPoint(v, m, &in);
}

void MapVector(KfVectorNNGL* v, const KfMatrixNNGL* m)
{
    const KfVectorNNGL in = *v;
    KfCalcVector(v, m, &in);
    v->w = 0.0f;
}

// The best contact a test has found so far, written to the statics at its end.
struct BestHit {
    bool found = false;
    // Starts at the largest float so that the first contact beats it in either test.
    float fraction = FLT_MAX;
    KfVectorNNGL pos, norm, sphere;
    int material = 0;
    CColliHitMsg* receiver = nullptr;

    // Leaves out the fraction and the sphere position. The segment test never fills the sphere
    // position, so each test writes its own extra static.
    void Publish() const
    {
        sColNorm = norm;
        sPosInter = pos;
        sPosInter.w = 1.0f;
        sMaterialBG = material;
        spColliHitMsg = receiver;
    }
};

// The map's meshes a test of the order visits: order 11 only the quads.
bool Visits(int key, eColOrder order) { return order != COLORDER_11 || IsQuadKey(key); }

// A query of a moving mesh is taken into the mesh's own coordinates once, rather than
// every triangle out of them: a point, and a direction or a second point.
void IntoMesh(const CBgColliSub& sub, KfVectorNNGL* point, KfVectorNNGL* other, bool otherIsPoint)
{
    // A direction keeps its fraction under the mapping: a point halfway along the segment is
    // halfway in both coordinate systems. Segment hits on moving and still meshes can thus be
    // compared directly.
    KfMatrixNNGL inverse;
    nnInvertMatrix(&inverse, &sub.m_Matrix);
    MapPoint(point, &inverse);
    if (otherIsPoint)
        MapPoint(other, &inverse);
    else
        MapVector(other, &inverse);
}

} // namespace

// ---- Triangle routines -------------------------------------------------------------

int CBgCollisionUtil::CalcCrossPoint(const IzCollisionLine* line, const KfVectorNNGL* planePoint,
                                     const KfVectorNNGL* normal, KfVectorNNGL* point, float* t)
{
    // Solves for the step along the line that reaches the plane. From height 5 with direction (0,
    // -10, 0) over a floor at 0 with normal (0, 1, 0), den is -10 and f is -5 / -10 = 0.5. The
    // result is not limited to 0..1, so callers check the range themselves.
    const float den = Dot(line->direction, *normal);
    // Neither vector is normalised here, so a very short direction counts as parallel too. The
    // outputs are then left untouched.
    if (std::fabs(den) < 0.0001f)
        return 0;
    const float f = Dot(*planePoint - line->origin, *normal) / den;
    if (point) {
        *point = line->origin + line->direction * f;
        point->w = 1.0f;
    }
    if (t)
        *t = f;
    return 1;
}

int CBgCollisionUtil::IsTriangleInside(const KfVectorNNGL* tri, const KfVectorNNGL* point,
                                       const KfVectorNNGL* normal)
{
    // Seen from the point, each edge must turn the same way as the normal, so the corner order has
    // to agree with it. Zero is accepted, so a point on an edge shared by two triangles belongs to
    // both and no gap opens between them.
    const KfVectorNNGL a = tri[0] - *point, b = tri[1] - *point, c = tri[2] - *point;
    return Dot(Cross(a, b), *normal) >= 0.0f && Dot(Cross(b, c), *normal) >= 0.0f &&
                   Dot(Cross(c, a), *normal) >= 0.0f
               ? 1
               : 0;
}

// The result is not normalised: its length is twice the triangle's area. Corners passed in
// triangle order give the direction IsTriangleInside expects, and swapping a and b reverses it.
void CBgCollisionUtil::GetNormalVector(KfVectorNNGL* out, const KfVectorNNGL* p, const KfVectorNNGL* a,
                                       const KfVectorNNGL* b)
{
    *out = Cross(*a - *p, *b - *p);
}

KfVectorNNGL CBgCollisionUtil::GetNormCollision() { return sColNorm; }

// Picks Q, the centre position to test: the plane crossing if it lies within the sweep, otherwise
// one of the two ends. It then probes from Q along the normal by one radius and asks whether the
// point reached on the plane lies inside the triangle. The contact statics may be overwritten even
// when it returns 0.
int CBgCollisionUtil::CheckTriSphere(const IzCollisionSphere* sphere, const KfVectorNNGL* second,
                                     const CTriData* tri, float* fraction, unsigned int faceProbe,
                                     unsigned int backFace)
{
    const KfVectorNNGL& S = sphere->center;
    const KfVectorNNGL& P = *second;
    const KfVectorNNGL& q = tri->m_Pos[0];
    const KfVectorNNGL& n = tri->m_Norm;
    const float r = sphere->radius;

    IzCollisionLine sweep;
    sweep.origin = S;
    sweep.direction = P - S;
    KfVectorNNGL X;
    float t = 0.0f;
    const int crosses = CalcCrossPoint(&sweep, &q, &n, &X, &t);
    KfVectorNNGL Q;
    if (crosses && t >= 0.0f && t <= 1.0f)
        Q = X;
    else
        Q = GetDistancePoint2Plane(&P, &q, &n) < GetDistancePoint2Plane(&S, &q, &n) ? P : S;

    // The sphere's place on contact: r back from the plane crossing toward P. A sweep
    // along the plane has no crossing; it ends where it started toward, at P.
    if (crosses) {
        // For a straight drop from height 10 to 0.5 with radius 1 over a floor at 0, X is at 0 and
        // back is -0.5. The centre is then placed at 0 + 0.5 * (1 / 0.5) = 1, resting on the
        // floor. When P lies exactly on the plane the length is 0, and X is used to avoid the
        // division.
        KfVectorNNGL back = X - P;
        const float length = Length(back);
        sPosInterSphere = length > 0.0f ? X - back * (r / length) : X;
    } else {
        sPosInterSphere = P;
    }
    sPosInterSphere.w = 1.0f;
    sColNorm = n;

    IzCollisionLine probe;
    probe.origin = Q;
    probe.direction = n * r;
    // The normal points away from the plane when Q is in front of it. With Q at 0.6 in front and
    // radius 1, the unturned probe gives s = -0.6 and is refused; turned, it gives 0.6 and reaches
    // the plane.
    if (faceProbe && Dot(q - Q, n) < 0.0f)
        probe.direction = -probe.direction;
    KfVectorNNGL hit;
    float s = 0.0f;
    // A radius near zero makes the probe count as parallel and returns here, which also keeps the
    // division by r below from meeting zero.
    if (!CalcCrossPoint(&probe, &q, &n, &hit, &s) || !SnapFraction(&s))
        return 0;
    sPosInter = hit;
    // The end of the sweep decides, not Q: a contact is dropped when P lies behind the face.
    if (backFace && Dot(q - P, n) > 0.0f)
        return 0;
    // Distance from Q to the plane in radii: 0 where the sweep crosses the plane, larger the less
    // the sphere reaches into it.
    if (fraction)
        *fraction = GetDistancePoint2Plane(&Q, &q, &n) / r;
    return IsTriangleInside(tri->m_Pos, &hit, &n);
}

// ---- Tests ---------------------------------------------------------------------------

int CBgColliMgr::CheckCollision(IzCollisionLine* line, unsigned int faceNormal, eColOrder order,
                                unsigned int backFace)
{
    const KfVectorNNGL& d = line->direction;
    // A segment this short on all three axes has no usable direction, so it counts as a miss.
    if (std::fabs(d.x) < 0.001f && std::fabs(d.y) < 0.001f && std::fabs(d.z) < 0.001f)
        return 0;
    if (ms_pList.empty())
        return 0;

    BestHit best;
    for (const auto& [key, sub] : ms_pList) {
        if (!Visits(key, order))
            continue;
        const bool quad = IsQuadKey(key);
        // A fresh copy for each mesh, since IntoMesh rewrites it and the next mesh needs the
        // caller's values.
        IzCollisionLine seg = *line;
        if (sub->m_Move)
            IntoMesh(*sub, &seg.origin, &seg.direction, false);
        const KfVectorNNGL end = seg.origin + seg.direction;
        KfVectorNNGL lo, hi;
        lo.x = std::fmin(seg.origin.x, end.x), lo.y = std::fmin(seg.origin.y, end.y);
        lo.z = std::fmin(seg.origin.z, end.z);
        hi.x = std::fmax(seg.origin.x, end.x), hi.y = std::fmax(seg.origin.y, end.y);
        hi.z = std::fmax(seg.origin.z, end.z);
        Box box;
        box.Set(lo, hi);
        if (!quad && IzCollisionDistanceP2SG(nullptr, &sub->m_Center, &seg) > sub->m_Radius)
            continue;
        for (const auto& part : sub->m_Parts) {
            if (!part->m_AllTest && IzCollisionDistanceP2SG(nullptr, &part->m_Center, &seg) > part->m_Radius)
                continue;
            for (const CTriData& tri : part->m_Tri) {
                if (!box.Overlaps(tri) || !BgColliOrderSees(order, tri.m_Material))
                    continue;
                KfVectorNNGL x;
                float t = 0.0f;
                if (!CBgCollisionUtil::CalcCrossPoint(&seg, &tri.m_Pos[0], &tri.m_Norm, &x, &t) ||
                    !SnapFraction(&t))
                    continue;
                if (!CBgCollisionUtil::IsTriangleInside(tri.m_Pos, &x, &tri.m_Norm))
                    continue;
                // Positive when the segment travels with the normal, that is, strikes the triangle
                // from behind. backFace drops such hits; otherwise faceNormal turns the normal
                // towards the segment's origin.
                const float along = Dot(seg.direction, tri.m_Norm);
                if (backFace && along > 0.0f)
                    continue;
                // On equal fractions the hit found first (lower key, part, triangle) stays.
                if (!(t < best.fraction))
                    continue;
                best.found = true;
                best.fraction = t;
                best.norm = faceNormal && along > 0.0f ? -tri.m_Norm : tri.m_Norm;
                best.pos = x;
                if (sub->m_Move) {
                    // Only the position and normal go back through the mesh's matrix; the fraction
                    // is the same in both systems.
                    MapPoint(&best.pos, &sub->m_Matrix);
                    MapVector(&best.norm, &sub->m_Matrix);
                }
                best.material = tri.m_Material;
                best.receiver = sub->m_pHitMsg;
            }
        }
    }
    if (!best.found)
        return 0;
    sLineIntersection = best.fraction;
    best.Publish();
    return 1;
}

int CBgColliMgr::CheckCollision(IzCollisionSphere* sphere, KfVectorNNGL* second, unsigned int faceProbe,
                                KfVectorNNGL* mode, eColOrder order, unsigned int backFace)
{
    if (ms_pList.empty())
        return 0;
    // Only whether mode is null matters, its contents are not read. Null returns the first contact
    // met; otherwise all meshes are searched for the smallest fraction.
    const bool nearest = mode != nullptr;
    BestHit best;
    for (const auto& [key, sub] : ms_pList) {
        if (!Visits(key, order))
            continue;
        const bool quad = IsQuadKey(key);
        IzCollisionSphere s = *sphere;
        KfVectorNNGL P = *second;
        if (sub->m_Move)
            IntoMesh(*sub, &s.center, &P, true);
        // The radius is taken over as it is, without any scale from the mesh's matrix.
        const float r = s.radius;
        IzCollisionCapsule capsule;
        capsule.p0 = s.center;
        capsule.p1 = P;
        capsule.radius = r;
        KfVectorNNGL lo, hi;
        IzCollisionGetCapsuleMinMax(&hi, &lo, &capsule);
        Box box;
        box.Set(lo, hi);
        auto nearer = [&](const KfVectorNNGL& c) {
            return std::fmin(IzCollisionDistanceP2P(&c, &s.center), IzCollisionDistanceP2P(&c, &P));
        };
        if (!quad && nearer(sub->m_Center) > r + sub->m_Radius)
            continue;
        for (const auto& part : sub->m_Parts) {
            if (!part->m_AllTest && nearer(part->m_Center) > r + part->m_Radius)
                continue;
            for (const CTriData& tri : part->m_Tri) {
                if (!box.Overlaps(tri) || !BgColliOrderSees(order, tri.m_Material))
                    continue;
                float fraction = 0.0f;
                if (!CBgCollisionUtil::CheckTriSphere(&s, &P, &tri, &fraction, faceProbe, backFace))
                    continue;
                // CheckTriSphere leaves its results in mesh coordinates, so they must be mapped
                // back before they are returned or stored as the best.
                if (sub->m_Move)
                    MoveInter(sub->m_Matrix, &sPosInter, &sPosInterSphere, &sColNorm);
                if (!nearest) {
                    spColliHitMsg = sub->m_pHitMsg;
                    sMaterialBG = tri.m_Material;
                    return 1;
                }
                // On equal fractions the later contact wins.
                if (fraction <= best.fraction) {
                    best.found = true;
                    best.fraction = fraction;
                    best.norm = sColNorm;
                    best.pos = sPosInter;
                    best.sphere = sPosInterSphere;
                    best.material = tri.m_Material;
                    best.receiver = sub->m_pHitMsg;
                }
            }
        }
    }
    if (!best.found)
        return 0;
    best.Publish();
    // Triangles tested after the best one have overwritten this static, so the winner's value is
    // put back.
    sPosInterSphere = best.sphere;
    return 1;
}

int CBgColliMgr::GetHeight(float* height, KfVectorNNGL* point, eColOrder order)
{
    IzCollisionLine line;
    line.origin = *point;
    // The query reaches 100 units down. From y = 30 over a floor at 5 the fraction is 0.25 and the
    // height 30 - 25 = 5. The height belongs to this query only when the return value is 1.
    line.direction.x = 0.0f, line.direction.y = -100.0f, line.direction.z = 0.0f, line.direction.w = 0.0f;
    const int hit = CheckCollision(&line, 1, order, 0);
    *height = sPosInter.y;
    return hit;
}

void CBgColliMgr::MoveInter(KfMatrixNNGL matrix, KfVectorNNGL* p1, KfVectorNNGL* p2, KfVectorNNGL* dir)
{
    MapPoint(p1, &matrix);
    MapPoint(p2, &matrix);
    MapVector(dir, &matrix);
}

KfVectorNNGL CBgColliMgr::GetInterPos() { return sPosInter; }
KfVectorNNGL CBgColliMgr::GetNorm() { return sColNorm; }
// Set by the sphere test only; a segment hit does not update it.
KfVectorNNGL CBgColliMgr::GetPosSphere() { return sPosInterSphere; }
