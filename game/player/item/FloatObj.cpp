/*
 * Simulates a cube bobbing on a flat water surface as eight points held in shape by springs. The
 * constructor places the corners and measures the springs from them, so the starting shape is the
 * one Step restores. Step applies gravity and buoyancy, runs the springs, takes the new velocities
 * from the distance moved and rebuilds the mount matrix from the bottom face. Nothing is scaled by
 * time: one call is one fixed step.
 */
#include <cmath>

#include "game/effect/EffectCommon.h"
#include "game/player/item/Item00.h"
#include "kf_varn/KfMath.h"
#include "system/IzHeap.h"

namespace {

constexpr float kGravity = 0.019600002f;
// Lift per unit of depth, for each submerged point. A level cube comes to rest where four bottom
// corners carry eight points' weight: 8 * 0.0196 / (4 * 0.1), about 0.39 below the surface.
constexpr float kBuoyancy = 0.1f;
constexpr float kBottomDamping = 0.4f;
constexpr float kStiffness = 0.2f;
constexpr int kPasses = 10;
constexpr float kKeep = 0.99f;
constexpr int kBottomPoints = 4;

KfVectorNNGL Sub(const KfVectorNNGL& a, const KfVectorNNGL& b)
{
    KfVectorNNGL v;
    v.x = a.x - b.x, v.y = a.y - b.y, v.z = a.z - b.z, v.w = 1.0f;
    return v;
}

float Length(const KfVectorNNGL& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

} // namespace

// Corners 0 to 3 go round the bottom face and 4 to 7 lie above them in the same order. Step takes
// its axes from 0 to 3, so the order matters.
const float CFloatObj::ControlPointInitialPos[8][3] = {
    {-4, -4, -4}, {4, -4, -4}, {4, -4, 4}, {-4, -4, 4}, {-4, 4, -4}, {4, 4, -4}, {4, 4, 4}, {-4, 4, 4},
};

// The twelve edges of the cube and its four body diagonals; (-1, -1) ends the list.
// clang-format off
const int CFloatObj::ControlPointBind[17][2] = {
    {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4},
    {0, 4}, {1, 5}, {2, 6}, {3, 7}, {0, 6}, {1, 7}, {2, 4}, {3, 5},
    {-1, -1},
};
// clang-format on

CFloatObj::CFloatObj(const KfVectorNNGL& pos, const KfRotationWIN& rot, float surface)
    : m_pSpring(nullptr), m_SpringNum(0), m_Surface(surface)
{
    KfMatrixNNGL place;
    KfUnitMatrix(&place);
    KfTranslateMatrix(&place, &place, &pos);
    KfRotateMatrixXYZ(&place, &place, rot.x, rot.y, rot.z);
    for (int i = 0; i < 8; ++i) {
        Point& p = m_Point[i];
        KfVectorNNGL local;
        local.x = ControlPointInitialPos[i][0], local.y = ControlPointInitialPos[i][1];
        local.z = ControlPointInitialPos[i][2], local.w = 1.0f;
        KfCalcPoint(&p.pos, &place, &local);
        p.prev = p.pos;
        p.vel.x = p.vel.y = p.vel.z = 0.0f, p.vel.w = 1.0f;
        p.unused.x = p.unused.y = p.unused.z = 0.0f, p.unused.w = 1.0f;
    }
    int n = 0;
    while (ControlPointBind[n][0] >= 0)
        ++n;
    m_pSpring = static_cast<Spring*>(IzHeapAlloc(unsigned(sizeof(Spring) * size_t(n)), 0));
    if (m_pSpring) {
        // Set only once the array exists: after a failed allocation the count stays 0 and Step
        // runs no springs.
        m_SpringNum = n;
        for (int i = 0; i < n; ++i) {
            Spring& s = m_pSpring[i];
            s.a = ControlPointBind[i][0];
            s.b = ControlPointBind[i][1];
            s.rest = s.rest2 = Length(Sub(m_Point[s.a].pos, m_Point[s.b].pos));
        }
    }
    // Until the first Step the matrix is unrotated and sits at the cube's centre; Step puts it at
    // the centre of the bottom face.
    KfUnitMatrix(&m_MountMatrix);
    KfSetMatrixTranslation(&m_MountMatrix, &pos);
}

CFloatObj::~CFloatObj() { IzHeapFree(m_pSpring, 0); }

void CFloatObj::CalcOnly()
{
    if (Effect_Paused())
        return;
    Step();
}

void CFloatObj::Step()
{
    for (Point& p : m_Point) {
        p.vel.y -= kGravity;
        if (p.pos.y < m_Surface)
            p.vel.y += kBuoyancy * (m_Surface - p.pos.y);
        p.pos.x += p.vel.x, p.pos.y += p.vel.y, p.pos.z += p.vel.z;
    }
    for (int i = 0; i < kBottomPoints; ++i) {
        Point& p = m_Point[i];
        if (p.pos.y < m_Surface)
            p.vel.y += kBottomDamping * std::fabs(p.vel.y);
    }
    for (int pass = 0; pass < kPasses; ++pass)
        for (int i = 0; i < m_SpringNum; ++i) {
            const Spring& s = m_pSpring[i];
            KfVectorNNGL& pa = m_Point[s.a].pos;
            KfVectorNNGL& pb = m_Point[s.b].pos;
            const KfVectorNNGL d = Sub(pb, pa);
            const float len = Length(d);
            if (!(len > 0.0f))
                continue;
            // Each end takes 0.2 of the length error, so one visit removes 0.4 of it: a spring of
            // rest length 8 stretched to 9 gives e = 0.2 and shrinks to 8.6.
            const float e = (len - s.rest) * kStiffness;
            const float nx = d.x / len, ny = d.y / len, nz = d.z / len;
            pb.x -= e * nx, pb.y -= e * ny, pb.z -= e * nz;
            pa.x += e * nx, pa.y += e * ny, pa.z += e * nz;
        }
    for (Point& p : m_Point) {
        // The spring corrections count as movement here, so they carry over into the next step's
        // velocity.
        p.vel.x = (p.pos.x - p.prev.x) * kKeep;
        p.vel.y = (p.pos.y - p.prev.y) * kKeep;
        p.vel.z = (p.pos.z - p.prev.z) * kKeep;
        p.prev = p.pos;
    }

    const KfVectorNNGL& p0 = m_Point[0].pos;
    const KfVectorNNGL& p2 = m_Point[2].pos;
    KfVectorNNGL x = Sub(p0, m_Point[1].pos), z = Sub(m_Point[3].pos, p0), y;
    // The springs leave the face slightly skewed, so y is made square to both edges and x is then
    // rebuilt from y and z; z keeps its direction.
    KfOuterProduct(&y, &z, &x);
    KfOuterProduct(&x, &y, &z);
    KfNormalizeVector(&x, &x);
    KfNormalizeVector(&y, &y);
    KfNormalizeVector(&z, &z);
    KfUnitMatrix(&m_MountMatrix);
    KfSetMatrixRotationRow(&m_MountMatrix, 0, &x);
    KfSetMatrixRotationRow(&m_MountMatrix, 1, &y);
    KfSetMatrixRotationRow(&m_MountMatrix, 2, &z);
    KfVectorNNGL centre;
    centre.x = (p0.x + p2.x) * 0.5f, centre.y = (p0.y + p2.y) * 0.5f, centre.z = (p0.z + p2.z) * 0.5f, centre.w = 1.0f;
    KfSetMatrixTranslation(&m_MountMatrix, &centre);
    // The bottom face's corners run the other way round: half a turn about z brings
    // an unrotated cube back to an unrotated matrix.
    KfRotateMatrixZ(&m_MountMatrix, &m_MountMatrix, 0x8000);
}
