/*
 * Builds two textured ribbons that trail a moving object. The belt reads its length scale before
 * handing over to the base class, and its ribbon pass then rewrites the texture coordinates. The
 * scratch allocates its ring on the first call, appends one vertex pair per active update at
 * m_write, submits the written part through the leaf's primitive spangle, and frees the ring on
 * the finish call or in the destructor. Ring vertices come in pairs, A at even and B at odd
 * indices, so m_write has to stay even.
 */
#include "game/effect/acm_ribbon.h"

#include <cmath>

#include "game/bosses/base/BossMgr.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkSpangleBase.h"

// --- Blur belt 2 ---------------------------------------------------------------------

_acmBlurBelt2::_acmBlurBelt2(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmBlurBelt(trunk, branch, leaf)
{
    Block<_acmBlurBelt2Param>();
}

_ackMomBase* _acmBlurBelt2::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmBlurBelt2(t, b, l);
}

void _acmBlurBelt2::ExecCalling1st(SpMatrix* matrix, float step)
{
    if (!Disabled()) {
        m_lengthScale = static_cast<const _acmBlurBelt2Param*>(m_param)->lengthScale;
    }
    _acmBlurBelt::ExecCalling1st(matrix, step);
}

void _acmBlurBelt2::_AfterRibbon()
{
    const auto gap = [](const _spkPrimitivePolygon& a, const _spkPrimitivePolygon& b) {
        const double x = double(a.x) - b.x, y = double(a.y) - b.y, z = double(a.z) - b.z;
        return float(std::sqrt(x * x + y * y + z * z));
    };
    // The length grows from the last vertex back toward the first. With 8 vertices n runs 5, 3, 1;
    // if the first two gaps are 2 and 3 and the scale is 10, vertices 5 and 6 get u 0.2 and
    // vertices 3 and 4 get 0.5. With fewer than 4 vertices the loop does not run.
    float length = 0.0f;
    // Odd vertices are the B edge; vertex n + 1 is the A vertex of the next pair.
    for (int32_t n = m_vertexNum - 3; n >= 1; n -= 2) {
        length += gap(m_vertices[n + 2], m_vertices[n]);
        const float u = m_lengthScale != 0.0f ? length / m_lengthScale : length;
        m_vertices[n].u = u;
        m_vertices[n].v = 0.0f;
        m_vertices[n + 1].u = u;
        m_vertices[n + 1].v = 1.0f;
    }
}

// --- Scratch ---------------------------------------------------------------------------

_acmScratch::_acmScratch(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmStatusModule(trunk, branch, leaf, SpkMakeTag("SCRT"))
{
    m_callFlags |= ACK_MOM_WANTS_DRAW;
    Block<_acmScratchParam>();
}

_acmScratch::~_acmScratch() { _Release(); }

_ackMomBase* _acmScratch::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmScratch(t, b, l);
}

void _acmScratch::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    const _acmScratchParam& p = P();
    m_seed = p.seed;
    // Each update writes a pair: an odd ring would put the last pair's second vertex
    // past its end.
    const int32_t n = p.vertexNum;
    // The last test keeps the byte count within a signed 32-bit value.
    if (n < 2 || n % 2 != 0 || n > 0x7FFFFFFF / int32_t(sizeof(_spkPrimitivePolygon))) {
        SetStatus(ACM_STATUS_DISABLED);
        return;
    }
    m_ring = static_cast<_spkPrimitivePolygon*>(_spkAlloc(unsigned(n) * unsigned(sizeof(_spkPrimitivePolygon))));
    if (!m_ring) {
        SetStatus(ACM_STATUS_DISABLED);
        return;
    }
    m_vertexNum = n;
    for (int32_t i = 0; i < n; ++i) {
        _spkPrimitivePolygon& v = m_ring[i];
        v.x = 30.0f * float(i % 2);
        v.y = 0.0f;
        v.z = float(i);
        v.color = 0xFFFFFFFFu;
        v.u = float(i);
        v.v = float(i % 2);
    }
}

float _acmScratch::SeedRandom(int32_t seed)
{
    const uint64_t wide = uint64_t(int64_t(seed));
    // Seeding returns the state it replaces, which the last two calls put back; other users of the
    // streams see no change.
    const uint64_t floats = KfRandomSeed(wide);
    const uint64_t ints = KfRandomSeedI(wide);
    const float r = KfRandom(1.0f);
    KfRandomSeed(floats);
    KfRandomSeedI(ints);
    return r;
}

void _acmScratch::ExecCallingNow(SpMatrix* matrix, float)
{
    if (Disabled() || !m_ring || !m_branchStatus || !m_branchStatus->coordinate) {
        return;
    }
    const _acmScratchParam& p = P();
    const float t = GetMyCounter();
    if (t < p.start || t > p.end) {
        return;
    }
    if (p.bossParam > 0 && BossMgr_GetBossStage() == ACM_SCRATCH_BOSS_STAGE) {
        int32_t hold = 0;
        BossMgr_GetBossStageParam(p.bossParam, &hold);
        if (hold != 0) {
            return; // the trail stops growing and stays drawn
        }
    }
    SpMatrix use;
    AcmCoordinateBase(&use, this, matrix);
    SpVector a, b;
    AcmNodePoint(m_branchStatus->coordinate, use, 0, p.offsetA, &a);
    AcmNodePoint(m_branchStatus->coordinate, use, 0, p.offsetB, &b);

    const float r = SeedRandom(m_seed);
    // Widened so that adding 1 to the largest int cannot overflow; 9999 is followed by 0.
    m_seed = int32_t((int64_t(m_seed) + 1) % 10000);

    const int32_t w = m_write;
    // Slot 0 has no pair before it, so the length restarts here instead of reading m_ring[-2].
    if (w == 0) {
        m_length = 0.0f;
    } else {
        const _spkPrimitivePolygon& last = m_ring[w - 2];
        const double x = double(a.x) - last.x, y = double(a.y) - last.y, z = double(a.z) - last.z;
        m_length += float(std::sqrt(x * x + y * y + z * z)) * (p.jitter * r + 1.0f);
    }
    // With spread 0.2 and r 0.5, m is 0.1: each point moves outward by a tenth of A - B, so a
    // width of 10 becomes 12.
    const float m = r * p.spread;
    const float d[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
    const float u = m_length * p.uPerLength;
    const SpkSpangleBase* s = m_leafStatus ? m_leafStatus->spangle : nullptr;
    const uint32_t color = s ? AcmPackColor(s->m_materialColor) : 0xFFFFFFFFu;
    _spkPrimitivePolygon& va = m_ring[w];
    _spkPrimitivePolygon& vb = m_ring[w + 1];
    va.x = a.x + d[0] * m, va.y = a.y + d[1] * m, va.z = a.z + d[2] * m;
    vb.x = b.x - d[0] * m, vb.y = b.y - d[1] * m, vb.z = b.z - d[2] * m;
    va.u = vb.u = u;
    va.v = 0.0f;
    vb.v = 1.0f;
    va.color = vb.color = color;
    // Both w and the ring size are even, so w + 1 stays inside the ring; with 8 vertices w goes 0,
    // 2, 4, 6, 0.
    m_write = (w + 2) % m_vertexNum;
}

void _acmScratch::ExecCallingFinished(SpMatrix*, float) { _Release(); }

void _acmScratch::DrawCallingNow(SpMatrix*, float)
{
    // Only what was written since the write index last came back to 0.
    const int32_t count = m_write < m_vertexNum ? m_write : m_vertexNum;
    if (Disabled() || !m_ring || count == 0) {
        return;
    }
    SpkSpangleBase* s = m_leafStatus ? m_leafStatus->spangle : nullptr;
    // The cast below is valid only for a primitive spangle, hence the tag test.
    if (!s || s->m_tag != SPK_TAG_SPANGLE_PRIMITIVE) {
        return;
    }
    s->m_drawFlags |= SPK_DRAW_ENTRIES_UNPLACED;
    m_entry = {m_ring, uint32_t(count), 0, -1};
    static_cast<SpkSpanglePrimitive*>(s)->DrawPrimitiveEntry(SPK_PRIM_ENTRY_TEX3D, &m_entry);
}

// Nulling the pointer lets the finish call and the destructor both run without freeing twice, and
// makes update and draw return early.
void _acmScratch::_Release()
{
    if (m_ring) {
        _spkFree(m_ring);
        m_ring = nullptr;
    }
}
