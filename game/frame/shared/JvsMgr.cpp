#include "game/frame/shared/JvsMgr.h"

#include "board/am_jvs.h"
#include "platform/PlSystem.h"
#include "system/IzError.h"

CJvsMgr* pJvsMgr = nullptr;

#if !VARN_TESTMODE_BUILD
// The game frame's JVS flags (main sets them, the frame reads them) live here, in the
// shared managers' library, which links below the frame's code and so cannot ask it.
int bHaveJvs = 0;
int bEnableJvs = 0;

int JvsMgr_IsHave() { return bHaveJvs; }
int JvsMgr_IsEnable() { return bEnableJvs; }
static void JvsMgrSetEnable() { bEnableJvs = 1; }
#else
int JvsMgr_IsHave() { return AppCheckJvsHave(); }
int JvsMgr_IsEnable() { return AppCheckJvsEnable(); }
static void JvsMgrSetEnable() { AppSetJvsEnable(1); }
#endif

namespace {

// Pause between status polls of the power-on wait.
constexpr uint32_t kPowOnPollUsec = 1000;

} // namespace

CJvsMgr::CJvsMgr() : m_GeneralOutput1(0), m_Valid(1) {}

void CJvsMgr::Init() { m_GeneralOutput1 = 0; }

int CJvsMgr::PowOnInit()
{
    IzArcadeServerStart();
    // The base stage is synchronous on every board we know, but a platform library
    // that never reports must not hang the program before it has a window.
    uint64_t start = PlMonotonicMicro();
    int status = IzArcadeServerGetStatus();
    while (status != IZ_ARCADE_STATUS_STARTED) {
        if (PlMonotonicMicro() - start >= JVSMGR_POWON_WAIT_USEC) {
            IzErrorPrint("JvsMgr: arcade server did not start (status %d).\n", status);
            return status;
        }
        PlSleepMicro(kPowOnPollUsec);
        status = IzArcadeServerGetStatus();
    }
    return status;
}

void CJvsMgr::ReqStart()
{
    if (JvsMgr_IsHave())
        IzArcadeServerInitialize();
}

int CJvsMgr::CheckStart()
{
    if (!JvsMgr_IsHave() || IzArcadeServerGetStatus() != IZ_ARCADE_STATUS_INITIALIZED)
        return 0;
    JvsMgrSetEnable();
    return 1;
}

ARCADE_CONTEXT* CJvsMgr::GetArcadeContext(unsigned always)
{
    if (always || (JvsMgr_IsHave() && JvsMgr_IsEnable()))
        return IzArcadeServerGetSharedContext();
    return nullptr;
}

void CJvsMgr::SetTestModeFlag(unsigned flag)
{
    if (ARCADE_CONTEXT* c = GetArcadeContext(0))
        c->testMode = static_cast<int>(flag);
}

void* CJvsMgr::GetNodeDataPtr(int n)
{
    ARCADE_CONTEXT* c = GetArcadeContext(0);
    if (!c)
        return nullptr;
#if VARN_TESTMODE_BUILD
    if (n < 0 || n >= IZ_ARCADE_NODE_MAX)
        return nullptr;
    return &c->node[n];
#else
    (void)n; // the game only ever reads the first node
    return &c->node[0];
#endif
}

void CJvsMgr::ExecServer()
{
    ARCADE_CONTEXT* c = GetArcadeContext(0);
    if (!c || c->nodeCount <= 0 || !c->node[0].address)
        return;
    // Goes out with the arcade server's next send of the node's request.
    uint8_t byte = static_cast<uint8_t>(m_GeneralOutput1 & 0xFF);
    amJvspReqGeneralOutput1(&c->node[0].request, 1, &byte);
}

void JvsMgr_Init()
{
    if (!pJvsMgr)
        pJvsMgr = new CJvsMgr;
    pJvsMgr->Init();
}

int JvsMgr_PowOnInit() { return pJvsMgr ? pJvsMgr->PowOnInit() : 0; }

void JvsMgr_ReqStart()
{
    if (pJvsMgr)
        pJvsMgr->ReqStart();
}

int JvsMgr_CheckStart() { return pJvsMgr ? pJvsMgr->CheckStart() : 0; }

void JvsMgr_ExecServer()
{
    if (pJvsMgr)
        pJvsMgr->ExecServer();
}

void JvsMgr_Finish()
{
    if (IzArcadeServerGetStatus() != IZ_ARCADE_STATUS_NONE)
        IzArcadeServerFinish();
    delete pJvsMgr;
    pJvsMgr = nullptr;
}

unsigned char JvsMgr_GetGeneralOutput1()
{
    return pJvsMgr ? static_cast<unsigned char>(pJvsMgr->m_GeneralOutput1 & 0xFF) : 0;
}

void JvsMgr_SetGeneralOutput1(unsigned char value)
{
    if (pJvsMgr)
        pJvsMgr->m_GeneralOutput1 = (pJvsMgr->m_GeneralOutput1 & ~0xFF) | value;
}

ARCADE_CONTEXT* JvsMgr_GetArcadeContext(unsigned always) { return CJvsMgr::GetArcadeContext(always); }

void* JvsMgr_GetNodeDataPtr(int n) { return pJvsMgr ? pJvsMgr->GetNodeDataPtr(n) : nullptr; }

void JvsMgr_DebugInit() {}
void JvsMgr_DispDebug() {}
