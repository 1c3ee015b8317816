/*
 * Both components keep parallel arrays on the Iz heap, one element per entry, with m_Num as their
 * shared length. Init must run before the entries are used. It drops any earlier arrays, allocates
 * the new ones and fills them with idle values, and m_Num becomes non-zero only once every array
 * exists.
 */
#include "game/stage/articles/base/ArticleComponents.h"

#include "game/effect/EffectCommon.h"
#include "nn/SpkSpangleBase.h"
#include "system/IzHeap.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

// The memory comes back raw, so each Init writes every element itself.
template <class T> T* Entries(int count) { return static_cast<T*>(IzHeapAlloc(unsigned(count) * sizeof(T), 0)); }

// Nulling the caller's pointer lets Free and Release run repeatedly, or after a partial
// allocation.
template <class T> void FreeEntries(T*& p)
{
    if (p)
        IzHeapFree(p, 0);
    p = nullptr;
}

} // namespace

// ---- CIArticle_Motion ----

CIArticle_Motion::CIArticle_Motion()
    : m_pOwner(nullptr), m_Num(0), m_pMotionId(nullptr), m_pObjIndex(nullptr), m_ppMotion(nullptr), m_pLoop(nullptr),
      m_pFrame(nullptr)
{
}

CIArticle_Motion::~CIArticle_Motion() { Free(); }

void CIArticle_Motion::Free()
{
    FreeEntries(m_pMotionId);
    FreeEntries(m_pObjIndex);
    FreeEntries(m_ppMotion);
    FreeEntries(m_pLoop);
    FreeEntries(m_pFrame);
    m_Num = 0;
}

int CIArticle_Motion::Init(CArticleBase* owner, int count, unsigned int)
{
    m_pOwner = owner;
    Free();
    if (count <= 0)
        return 0;
    m_pMotionId = Entries<int32_t[2]>(count);
    m_pObjIndex = Entries<int32_t>(count);
    m_ppMotion = Entries<HyMotion*>(count);
    m_pLoop = Entries<int32_t>(count);
    m_pFrame = Entries<float>(count);
    // All or nothing: if one array is missing, Free returns those that were obtained and leaves
    // the count at 0.
    if (!m_pMotionId || !m_pObjIndex || !m_ppMotion || !m_pLoop || !m_pFrame) {
        Free();
        return 0;
    }
    m_Num = count;
    for (int i = 0; i < count; ++i) {
        m_pMotionId[i][0] = m_pMotionId[i][1] = -1;
        m_pObjIndex[i] = i;
        m_ppMotion[i] = nullptr;
        m_pLoop[i] = 0;
        m_pFrame[i] = 0.0f;
    }
    return 1;
}

// ---- CIArticle_Mistrela ----

CIArticle_Mistrela::CIArticle_Mistrela() : m_Num(0), m_ppTrunk(nullptr), m_ppCoordinate(nullptr), m_pOwner(nullptr) {}

int CIArticle_Mistrela::Init(CArticleBase* owner, int count)
{
    m_pOwner = owner;
    Release();
    if (count <= 0)
        return 0;
    m_ppTrunk = Entries<AckTrunk*>(count);
    m_ppCoordinate = Entries<SpkSpangleBase*>(count);
    if (!m_ppTrunk || !m_ppCoordinate) {
        // m_Num is still 0 here, so Release deletes nothing through the unfilled slots and only
        // frees the arrays.
        Release();
        return 0;
    }
    m_Num = count;
    for (int i = 0; i < count; ++i) {
        m_ppTrunk[i] = nullptr;
        m_ppCoordinate[i] = nullptr;
    }
    return 1;
}

int CIArticle_Mistrela::StartEffect(int entry, CAvpDiamante* set, int trunk)
{
    if (entry < 0 || entry >= m_Num)
        return 0;
    // A slot that already holds a trunk keeps it, and the call answers 1 without starting another.
    if (!m_ppTrunk[entry])
        m_ppTrunk[entry] = Effect_StartTrunk(set, trunk, nullptr);
    return m_ppTrunk[entry] ? 1 : 0;
}

void CIArticle_Mistrela::Release()
{
    // The objects go before the arrays that hold the only pointers used to reach them here.
    for (int i = 0; i < m_Num; ++i) {
        delete m_ppTrunk[i];
        delete m_ppCoordinate[i];
    }
    FreeEntries(m_ppTrunk);
    FreeEntries(m_ppCoordinate);
    m_Num = 0;
}
