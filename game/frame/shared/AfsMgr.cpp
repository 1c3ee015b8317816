#include "game/frame/shared/AfsMgr.h"

#include "system/IzAdxSystem.h"

CAfsMgr* g_AfsMgr = nullptr;

namespace {

// The load loop starts at the last slot.
constexpr int kFirstVisited = 3;

} // namespace

CAfsMgr::CAfsMgr() { Init(); }

CAfsMgr::~CAfsMgr() { Exit(); }

void CAfsMgr::Init()
{
    for (IzAfsManager*& a : m_Afs)
        a = nullptr;
    m_Count = 0;
    for (m_Loop = kFirstVisited; m_Loop < 4; ++m_Loop) {
        // A slot with an archive would be loaded here while the server block runs;
        // every slot is empty.
        if (m_Afs[m_Loop])
            m_Afs[m_Loop]->LoadSynch();
    }
    m_status |= IZ_STATUS_DONE;
    m_Count = kFirstVisited;
}

void CAfsMgr::Exit()
{
    delete m_Afs[kFirstVisited];
    m_Afs[kFirstVisited] = nullptr;
}

void AfsMgr_Init()
{
    if (!g_AfsMgr)
        g_AfsMgr = new CAfsMgr;
}

void AfsMgr_Finish()
{
    delete g_AfsMgr;
    g_AfsMgr = nullptr;
}
