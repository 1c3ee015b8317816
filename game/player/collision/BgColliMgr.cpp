#include "game/player/collision/BgColliMgr.h"

#include <cmath>
#include <cfloat>
#include <climits>

#include "game/frame/data/DataMgr.h"
#include "game/player/collision/BgColliData.h"
#include "kf_varn/KfMath.h"
#include "system/IzError.h"

std::map<int, std::unique_ptr<CBgColliSub>> CBgColliMgr::ms_pList;
int CBgColliMgr::ms_iMoveBgCollisionIdx = 0;
int CBgColliMgr::ms_iMeshCollisionIdx = 0;
CBgColliMgr* CBgColliMgr::ms_pCBgColliMgr = nullptr;

namespace {

// Builds the mesh of the item through M, or refuses it with one line: nothing of a
// damaged item is built, so nothing half-built can be registered.
std::unique_ptr<CBgColliSub> BuildFromItem(int bank, int item, const KfMatrixNNGL* m)
{
    const CDataContainer* c = DataMgr_GetContainer(bank, item, DATAKIND_HBCL);
    if (!c || !c->GetData()) {
        IzErrorPrint("background collision: bank %d item %d is no collision data", bank, item);
        return nullptr;
    }
    auto sub = std::make_unique<CBgColliSub>();
    const char* why = "";
    if (!sub->rrrDrawObjectInitialPose(c->GetData(), c->GetDataSize(), m, &why)) {
        IzErrorPrint("background collision: bank %d item %d refused (%s)", bank, item, why);
        return nullptr;
    }
    return sub;
}

void StaticMatrix(KfMatrixNNGL* m, const KfVectorNNGL* position, int rotY)
{
    KfVectorNNGL at = position ? *position : KfPoint(0, 0, 0);
    KfUnitMatrix(m);
    KfTranslateMatrix(m, m, &at);
    KfRotateMatrixY(m, m, rotY);
}

// The three-point window of strips: the new point goes last, the oldest drops out.
void PushWindow(KfVectorNNGL w[3], const KfVectorNNGL& p)
{
    w[0] = w[1];
    w[1] = w[2];
    w[2] = p;
}

// The window's triangle, wound (w0, w1, w2) on even steps of a strip, (w1, w0, w2) on odd.
void AddWindowTriangle(CMeshDevide* part, const KfVectorNNGL w[3], bool odd, int material)
{
    if (odd)
        BgColliAddTriangle(part, w[1], w[0], w[2], material);
    else
        BgColliAddTriangle(part, w[0], w[1], w[2], material);
}

} // namespace

int BgColliBoxUnit(float v)
{
    const float h = v * 0.5f;
    // Items are outside bytes: a coordinate beyond int's range (or not a number) takes
    // the nearest bound rather than an undefined conversion.
    if (!(h == h))
        return 0;
    if (h >= 2147483520.0f)
        return INT_MAX;
    if (h <= -2147483520.0f)
        return INT_MIN;
    return int(h);
}

int BgColliOrderSees(int order, int material)
{
    // Per order: the set of materials named, and whether the order sees only those or
    // all but those.
    struct Rule {
        bool only;
        uint32_t set;
    };
    static constexpr auto B = [](int m) { return uint32_t(1) << m; };
    static constexpr Rule rules[12] = {
        {false, B(8)},
        {false, B(8) | B(9) | B(10)},
        {false, B(5) | B(8) | B(11)},
        {false, 0},
        {true, B(8)},
        {true, B(9)},
        {true, B(10)},
        {true, B(9) | B(10)},
        {true, B(5)},
        {false, B(8) | B(9)},
        {false, B(5) | B(8) | B(9) | B(10)},
        {false, B(8) | B(9) | B(10)},
    };
    if (order < 0 || order > COLORDER_11)
        return 1;
    const bool named = material >= 0 && material < MATBG_NUM && (rules[order].set & B(material)) != 0;
    return rules[order].only == named ? 1 : 0;
}

int BgColliAddTriangle(CMeshDevide* part, const KfVectorNNGL& a, const KfVectorNNGL& b, const KfVectorNNGL& c,
                       int material)
{
    CTriData t;
    t.m_Pos[0] = a, t.m_Pos[1] = b, t.m_Pos[2] = c;
    for (KfVectorNNGL& p : t.m_Pos)
        p.w = 1.0f;
    KfVectorNNGL n;
    CBgCollisionUtil::GetNormalVector(&n, &a, &b, &c);
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // No area, no normal: such a triangle could never be hit, and its NaN normal would
    // poison every test that reads it.
    if (!(length >= FLT_MIN) || !std::isfinite(length))
        return 0;
    t.m_Norm = KfPoint(n.x / length, n.y / length, n.z / length);
    t.m_Norm.w = 0.0f;
    const float lo[3] = {std::fmin(std::fmin(a.x, b.x), c.x), std::fmin(std::fmin(a.y, b.y), c.y),
                         std::fmin(std::fmin(a.z, b.z), c.z)};
    const float hi[3] = {std::fmax(std::fmax(a.x, b.x), c.x), std::fmax(std::fmax(a.y, b.y), c.y),
                         std::fmax(std::fmax(a.z, b.z), c.z)};
    for (int i = 0; i < 3; ++i) {
        t.m_Min[i] = BgColliBoxUnit(lo[i]);
        t.m_Max[i] = BgColliBoxUnit(hi[i]);
    }
    t.m_Material = material;
    part->m_Tri.push_back(t);
    return 1;
}

CBgColliSub::CBgColliSub()
{
    m_Center = KfPoint(0, 0, 0);
    KfUnitMatrix(&m_Matrix);
}

int CBgColliSub::rrrDrawObjectInitialPose(const void* data, uint32_t size, const KfMatrixNNGL* m, const char** why)
{
    BgColliItemCounts counts;
    if (!BgColliCheckItem(data, size, &counts, why))
        return 0;
    m_NoPartSphere = counts.marker ? 0 : 1;
    m_Parts.reserve(size_t(counts.parts));

    // The strips share one window of the last three points; it runs on across strips
    // and parts, but the first triangle of a strip only ever takes points of that strip
    // (entries 0 and 1 make none and push at least one point each).
    struct Builder {
        CBgColliSub* sub;
        const KfMatrixNNGL* m;
        CMeshDevide* part = nullptr;
        int material = 0;
        KfVectorNNGL w[3]{};
        void Header(const float* c, float r)
        {
            const KfVectorNNGL at = KfPoint(c[0], c[1], c[2]);
            KfCalcPoint(&sub->m_Center, m, &at);
            sub->m_Radius = r;
        }
        void Part(int mat, const float* sphere)
        {
            sub->m_Parts.push_back(std::make_unique<CMeshDevide>());
            part = sub->m_Parts.back().get();
            material = mat;
            if (sphere) {
                const KfVectorNNGL at = KfPoint(sphere[0], sphere[1], sphere[2]);
                KfCalcPoint(&part->m_Center, m, &at);
                part->m_Radius = sphere[3];
                part->m_AllTest = 0;
            } else {
                part->m_Center = KfPoint(0, 0, 0);
                part->m_Radius = 0.0f;
                part->m_AllTest = 1;
            }
        }
        void Point(int entry, const BgColliPoint& p)
        {
            const KfVectorNNGL in = KfPoint(p.x, p.y, p.z);
            KfVectorNNGL mapped;
            KfCalcPoint(&mapped, m, &in);
            PushWindow(w, mapped);
            if (entry >= 2)
                AddWindowTriangle(part, w, (entry - 2) % 2 != 0, material);
        }
    } builder{this, m};
    return BgColliWalkItem(data, size, builder, nullptr, why);
}

void CBgColliSub::AddMeshVtx(CMeshDevide* part, const KfVectorNNGL* p, int material)
{
    PushWindow(m_Window, *p);
    ++m_WindowCount;
    if (m_WindowCount >= 3)
        AddWindowTriangle(part, m_Window, (m_WindowCount - 3) % 2 != 0, material);
}

// ---- Registry ----------------------------------------------------------------

CBgColliMgr::CBgColliMgr(MlTask* parent) : MlTask(parent)
{
    ms_iMoveBgCollisionIdx = 0;
    ms_iMeshCollisionIdx = 0;
    ms_pCBgColliMgr = this;
}

CBgColliMgr::~CBgColliMgr()
{
    DestroyBgCollisionAll();
    if (ms_pCBgColliMgr == this)
        ms_pCBgColliMgr = nullptr;
}

void CBgColliMgr::PostOut()
{
    ms_pList.erase(ms_pList.lower_bound(BGCOLLI_KEY_QUAD), ms_pList.upper_bound(BGCOLLI_KEY_QUAD + 0xFF));
    ms_iMeshCollisionIdx = 0;
}

void new_BgColliMgr(MlTask* parent) { new CBgColliMgr(parent); }

void CBgColliMgr::CreateBgCollision(int bank, int item, const KfVectorNNGL* position)
{
    const int key = BgColliItemKey(bank, item);
    if (ms_pList.count(key))
        return;
    KfMatrixNNGL m;
    StaticMatrix(&m, position, 0);
    if (auto sub = BuildFromItem(bank, item, &m))
        ms_pList.emplace(key, std::move(sub));
}

int CBgColliMgr::CreateBgCollisionMulti(int bank, int item, const KfVectorNNGL* position, int rotY,
                                        const CColliHitMsg* receiver)
{
    for (int i = 0; i < BGCOLLI_INSTANCES; ++i) {
        const int key = BgColliItemKey(bank, item, i);
        if (ms_pList.count(key))
            continue;
        KfMatrixNNGL m;
        StaticMatrix(&m, position, rotY);
        auto sub = BuildFromItem(bank, item, &m);
        if (!sub)
            return 0;
        sub->m_pHitMsg = const_cast<CColliHitMsg*>(receiver);
        ms_pList.emplace(key, std::move(sub));
        return key;
    }
    return 0;
}

int CBgColliMgr::CreateMoveBgCollision(int bank, int item, const KfMatrixNNGL* matrix, const CColliHitMsg*)
{
    // The counter names the next key; when it has come round to a mesh that still lives,
    // the next free key is taken instead, so that no caller loses its mesh to another.
    int n = ms_iMoveBgCollisionIdx;
    int tries = 0;
    while (tries < BGCOLLI_MOVE_MAX && ms_pList.count(BGCOLLI_KEY_MOVE + n)) {
        n = (n + 1) % BGCOLLI_MOVE_MAX;
        ++tries;
    }
    ms_iMoveBgCollisionIdx = (n + 1) % BGCOLLI_MOVE_MAX;
    if (tries == BGCOLLI_MOVE_MAX) {
        IzErrorPrint("background collision: all %d moving meshes are in use (bank %d item %d)", BGCOLLI_MOVE_MAX,
                     bank, item);
        return 0;
    }
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    auto sub = BuildFromItem(bank, item, &unit);
    if (!sub)
        return 0;
    sub->m_Matrix = *matrix;
    sub->m_Move = 1;
    const int key = BGCOLLI_KEY_MOVE + n;
    ms_pList.emplace(key, std::move(sub));
    return key;
}

void CBgColliMgr::MoveBg(int key, const KfMatrixNNGL* matrix)
{
    auto it = ms_pList.find(key);
    if (it != ms_pList.end())
        it->second->m_Matrix = *matrix;
}

void CBgColliMgr::DestroyBgCollision(int bank, int item) { ms_pList.erase(BgColliItemKey(bank, item)); }

void CBgColliMgr::DestroyBgCollisionMulti(int key) { ms_pList.erase(key); }

void CBgColliMgr::DestroyBgCollisionAll() { ms_pList.clear(); }

void QuadCollisionAdd(const KfMatrixNNGL* matrix, const IzVectorXYZ* p0, const IzVectorXYZ* p1,
                      const IzVectorXYZ* p2, const IzVectorXYZ* p3, eMATBG material, const CColliHitMsg* receiver)
{
    int& n = CBgColliMgr::ms_iMeshCollisionIdx;
    // A quad past the last key would lie outside the range the manager removes each
    // frame and stay for good.
    if (n < 0 || n >= BGCOLLI_QUAD_MAX) {
        IzErrorPrint("background collision: more than %d quads in one frame", BGCOLLI_QUAD_MAX);
        return;
    }
    const IzVectorXYZ* in[4] = {p0, p1, p2, p3};
    KfVectorNNGL corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = KfPoint(in[i]->x, in[i]->y, in[i]->z);
    KfCalcPoints(corners, matrix, corners, 4);

    auto sub = std::make_unique<CBgColliSub>();
    sub->m_pHitMsg = const_cast<CColliHitMsg*>(receiver);
    sub->m_NoPartSphere = 1;
    sub->m_Parts.push_back(std::make_unique<CMeshDevide>());
    CMeshDevide* part = sub->m_Parts.back().get();
    part->m_Center = KfPoint(0, 0, 0);
    for (const KfVectorNNGL& p : corners)
        sub->AddMeshVtx(part, &p, material);
    CBgColliMgr::ms_pList[BGCOLLI_KEY_QUAD + n] = std::move(sub);
    ++n;
}

int BgColliMgr_CreateWhenLoaded(int bank, int item)
{
    if (CBgColliMgr::ms_pList.count(BgColliItemKey(bank, item)))
        return 1;
    if (!DataMgr_IsLoadDataBank(bank) || !DataMgr_GetContainer(bank, item, DATAKIND_HBCL))
        return 0;
    CBgColliMgr::CreateBgCollision(bank, item, nullptr);
    return CBgColliMgr::ms_pList.count(BgColliItemKey(bank, item)) ? 1 : 0;
}
