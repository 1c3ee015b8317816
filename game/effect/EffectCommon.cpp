/*
 * Hands out the frame step and pause state, prepares a render environment, and starts, places and
 * queues a trunk. A holder starts a trunk once, then writes its root before stepping it and
 * selects an environment before queueing it.
 */
#include "game/effect/EffectCommon.h"

#include "game/effect/AvpDiamante.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "graphics/HyDraw.h"
#include "graphics/HyEnv.h"
#include "kf_varn/KfMath.h"
#include "utility/mistrel/AckTrunk.h"

float Effect_FrameStep() { return FrameRateMgr_GetDiffByVcntf(); }

int Effect_Paused() { return g_CPauseMgr.GetLevel() != 0; }

HyEnv* Effect_SetEnvUnit(int env)
{
    HyEnv* e = EnvMgr_SetEnv(env);
    if (e) {
        KfMatrixNNGL unit;
        KfUnitMatrix(&unit);
        e->SetCurrentMatrix(&unit);
    }
    return e;
}

void Effect_SetRoot(AckTrunk* trunk, const NNS_MATRIX& m) { static_cast<NNS_MATRIX&>(trunk->m_trunkStatus.root) = m; }

void Effect_SetRootUnit(AckTrunk* trunk)
{
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    Effect_SetRoot(trunk, unit);
}

CTrunk* Effect_StartTrunk(CAvpDiamante* set, int index, SpkSpangleBase* coordinate)
{
    // The negative test comes before the cast: -1 would otherwise reach Start as 4294967295. The
    // caller owns the returned trunk and must delete it.
    if (!set || !set->m_dataInst || index < 0)
        return nullptr;
    CTrunk* trunk = new CTrunk;
    if (trunk && !trunk->Start(set->m_dataInst, unsigned(index), coordinate, set->m_momServer, set->m_lightServer)) {
        delete trunk;
        trunk = nullptr;
    }
    return trunk;
}

void Effect_Queue(AckTrunk* trunk) { HyMistrelDraw(trunk, nullptr, 0); }
