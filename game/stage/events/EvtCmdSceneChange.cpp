// Scene hand-over (hard cuts and cross-fades), the full-screen fades to and from black
// or white, and the event skip that runs a cut scene ahead at once.
#include "game/stage/events/EvtMgr.h"

// Before X11's headers, whose macros clash with the command table's names.
#include "game/stage/events/EventArgs.h"

#include "game/effect/AcrPlayMgr.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/render/BlurMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "game/frame/ui/TelopMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/player/SubWeapon.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/background/BgMgr.h"
#include "graphics/HyPrimitive.h"

using evtarg::Arg;

namespace {

CEvtMgrNeighbours s_defaultNeighbours;
CEvtMgrNeighbours* s_neighbours = &s_defaultNeighbours;

float Step() { return FrameRateMgr_GetDiffByVcntf(); }

bool FromFade(int32_t kind) { return kind == EVTFADE_FROM_BLACK || kind == EVTFADE_FROM_WHITE; }

} // namespace

void EvtMgrNeighbours_Install(CEvtMgrNeighbours* neighbours)
{
    s_neighbours = neighbours ? neighbours : &s_defaultNeighbours;
}

// ---- The managers' side ----

void CEvtMgrNeighbours::ClearScene(int32_t keep)
{
    EnemyMgr_AttackUnlock();
    EnemyMgr_BeforeShutterMoveEnable();
    TelopMgr_KillTelopAll();
    BgMgr_SetBgClear();
    PlMgr_Init();
    STMgr_Clear();
    SoundMgr_StreamStop(1);
    if (!(keep & 1))
        SWMgr_Init();
}

void CEvtMgrNeighbours::StartCrossFade()
{
    int env = 0, aspect = 0;
    ReflectPlane plane{};
    if (ReflectMgr_IsReflect(0, &env, &aspect, &plane))
        ReflectMgr_FinishReflect(0);
    CrossFadeMgr_StartCrossFade();
    BgMgr_StartCrossFade();
    CamCtrlMgr_StartCrossFade();
    EnemyMgr_StartCrossFade();
    ArticleMgr_StartCrossFade();
    TelopMgr_StartCrossFade();
    AcrPlyMgr_StartCrossFade();
}

void CEvtMgrNeighbours::SetFadeRate(float rate) { CrossFadeMgr_SetFadeRate(rate); }

void CEvtMgrNeighbours::FinishCrossFade()
{
    CrossFadeMgr_FinishCrossFade();
    BgMgr_FinishCrossFade();
    CamCtrlMgr_FinishCrossFade();
    EnemyMgr_FinishCrossFade();
    ArticleMgr_FinishCrossFade();
    TelopMgr_FinishCrossFade();
    AcrPlyMgr_FinishCrossFade();
}

void CEvtMgrNeighbours::SkipEnded(int ending)
{
    STMgr_Clear();
    SoundMgr_StreamStop(1);
    if (ending)
        SoundMgr_StreamStop(0);
}

// ---- Scene changes ----

int CEvtMgr::SceneChange(int argc, const int32_t* args, unsigned int)
{
    const int32_t branch = Arg(argc, args, 0);
    if (branch >= EVKW_BRANCH_FIRST && branch <= EVKW_BRANCH_LAST && branch != GetVar(EVTMGR_VAR_ROUTE))
        return Advance();
    const int32_t scene = Arg(argc, args, 1);
    if (Arg(argc, args, 2) == EVKW_HARD_CUT) {
        ClearEventTableScene(Arg(argc, args, 3));
    } else {
        // The outgoing script carries on in the second context after this record.
        Advance();
        StartCrossFade();
    }
    if (m_pCurrent->kind == EVENT_KIND_STAGE) {
        GmMgr_SetSceneNo(scene);
        SetEventTable(GmMgr_GetStageNo(), GmMgr_GetSceneNo());
    }
    return 1;
}

int CEvtMgr::EVENT_NEXTSCENE_func(int argc, const int32_t* args, unsigned int skipping)
{
    return skipping ? 0 : SceneChange(argc, args, skipping);
}

int CEvtMgr::ClearEventTableScene(int32_t keep)
{
    m_pCurrent->record = nullptr;
    m_pCurrent->frameCounter = 0.0f;
    s_neighbours->ClearScene(keep);
    return 1;
}

int CEvtMgr::StartCrossFade()
{
    s_neighbours->StartCrossFade();
    m_Second = m_Main;
    m_CrossFade = 1;
    m_CrossFadeLeft = EVTMGR_CROSSFADE_FRAMES;
    m_Main.frameCounter = 0.0f;
    return 1;
}

int CEvtMgr::FinishCrossFade()
{
    s_neighbours->FinishCrossFade();
    m_CrossFade = 0;
    return 1;
}

void CEvtMgr::CrossFadeStep()
{
    s_neighbours->SetFadeRate(m_CrossFadeLeft / EVTMGR_CROSSFADE_FRAMES);
    m_CrossFadeLeft -= Step();
    if (m_CrossFadeLeft <= 0.0f)
        FinishCrossFade();
}

// ---- Screen fades ----

// A to-fade stays at full colour until the next fade command; while skipping, a
// from-fade is off at once and a to-fade at full colour at once.
int CEvtMgr::StartFade(int32_t kind, int argc, const int32_t* args, unsigned int skipping)
{
    const float frames = float(Arg(argc, args, 0));
    m_Fade = 1;
    m_FadeKind = kind;
    m_FadeDuration = frames;
    m_FadeLeft = frames;
    if (skipping) {
        if (FromFade(kind))
            m_Fade = 0;
        else
            m_FadeLeft = 0.0f;
    }
    return Advance();
}

int CEvtMgr::EVENT_BLACKOUT_func(int argc, const int32_t* args, unsigned int skipping)
{
    return StartFade(EVTFADE_TO_BLACK, argc, args, skipping);
}

int CEvtMgr::EVENT_BLACKIN_func(int argc, const int32_t* args, unsigned int skipping)
{
    return StartFade(EVTFADE_FROM_BLACK, argc, args, skipping);
}

int CEvtMgr::EVENT_WHITEOUT_func(int argc, const int32_t* args, unsigned int skipping)
{
    return StartFade(EVTFADE_TO_WHITE, argc, args, skipping);
}

int CEvtMgr::EVENT_WHITEIN_func(int argc, const int32_t* args, unsigned int skipping)
{
    return StartFade(EVTFADE_FROM_WHITE, argc, args, skipping);
}

int CEvtMgr::EVENT_FADEOFF_func(int, const int32_t*, unsigned int)
{
    m_Fade = 0;
    return Advance();
}

void CEvtMgr::FadeMain()
{
    m_FadeLeft -= Step();
    if (m_FadeLeft < 0.0f) {
        m_FadeLeft = 0.0f;
        if (FromFade(m_FadeKind))
            m_Fade = 0;
    }
}

void CEvtMgr::FadeDraw()
{
    if (!m_Fade || !g_EnvMgr || !g_EnvMgr->IsEnableRender(EVTMGR_FADE_ENV))
        return;
    const float t = m_FadeDuration == 0.0f ? 1.0f : m_FadeLeft / m_FadeDuration;
    const float opacity = FromFade(m_FadeKind) ? t : 1.0f - t;
    const float a = opacity * 255.0f;
    const uint32_t alpha = a <= 0.0f ? 0u : a >= 255.0f ? 255u : uint32_t(a);
    const uint32_t grey = m_FadeKind == EVTFADE_TO_WHITE || m_FadeKind == EVTFADE_FROM_WHITE ? 255u : 0u;
    const uint32_t colour = alpha << 24 | grey << 16 | grey << 8 | grey;
    unsigned w = 0, h = 0;
    GetResolution(&w, &h);
    const float fw = float(w), fh = float(h);
    const KfPolygonVertex quad[4] = {{0.0f, 0.0f, EVTMGR_FADE_DEPTH, colour},
                                     {fw, 0.0f, EVTMGR_FADE_DEPTH, colour},
                                     {0.0f, fh, EVTMGR_FADE_DEPTH, colour},
                                     {fw, fh, EVTMGR_FADE_DEPTH, colour}};
    if (!EnvMgr_SetEnv(EVTMGR_FADE_ENV) || !HyPrimitiveBegin())
        return;
    HyPrimitiveSetType(KF_PRIMITIVE_POLYGON_2D, 1);
    HyPrimitiveSetPolygonVertex(quad, 4, 4);
    HyPrimitiveEnd();
}

// ---- Event skip ----

int CEvtMgr::EventSkip()
{
    SEventContext* c = m_pCurrent;
    if (m_CrossFade || !c->record || JobMgr_GetNumQueuedJob() > 0)
        return 0;
    if (c->attackLockTimer != EVTMGR_TIMER_OFF) {
        EnemyMgr_AttackUnlock();
        c->attackLockTimer = EVTMGR_TIMER_OFF;
    }
    RunRecords(1);
    s_neighbours->SkipEnded(pGameMgr && pGameMgr->m_Phase == GMMGR_PHASE_ENDING ? 1 : 0);
    return 1;
}
