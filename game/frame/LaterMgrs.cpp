/*
 * Passes the game's calls to its managers on to one of two replaceable host objects, one for the
 * general managers and one for articles. Each call goes to the host installed at that moment;
 * factories and plain notices hand over their own name as a string, which tells the host who was
 * called. Both pointers start at built-in hosts and go back to them when null is installed, so
 * they are never null and the forwarding functions need no check.
 */
#include "game/frame/LaterMgrs.h"

#include "game/frame/GameStandIns.h"

// Reaches no host, unlike the factories below.
void new_PEffectMgr(MlTask*) {}

// ---- What the game manager asks of the managers still to come ----

void CLaterMgrHost::SetEventTable(int stage, int scene) { StageStandIn_Start(stage, scene); }
void CLaterMgrHost::ClearEventTable() { StageStandIn_Stop(); }
void CLaterMgrHost::SetActiveWait(int wait) { StageStandIn_Hold(wait); }

namespace {

CLaterMgrHost s_standInHost;
CLaterMgrHost* s_laterHost = &s_standInHost;

} // namespace

CLaterMgrHost* LaterMgrHost() { return s_laterHost; }
// Compares addresses, so a separate CLaterMgrHost object counts as a real host even if it
// overrides nothing.
bool LaterMgrHost_IsStandIn() { return s_laterHost == &s_standInHost; }
// Only the pointer is kept and nothing is deleted here: a host must outlive its use, and
// installing null detaches it.
void LaterMgrHost_Install(CLaterMgrHost* host) { s_laterHost = host ? host : &s_standInHost; }

void new_EvtMgr(MlTask* parent) { s_laterHost->Created("new_EvtMgr", parent); }
void new_BossMgr(MlTask* parent) { s_laterHost->Created("new_BossMgr", parent); }
void new_BgMgr(MlTask* parent) { s_laterHost->Created("new_BgMgr", parent); }
void new_SubWeaponMgr(MlTask* parent) { s_laterHost->Created("new_SubWeaponMgr", parent); }
void new_EnemyMgr(MlTask* parent) { s_laterHost->Created("new_EnemyMgr", parent); }
void new_EnemyEffectMgr(MlTask* parent) { s_laterHost->Created("new_EnemyEffectMgr", parent); }
void new_ArticleMgr(MlTask* parent) { s_laterHost->Created("new_ArticleMgr", parent); }
void new_CheckPointMgr(MlTask* parent) { s_laterHost->Created("new_CheckPointMgr", parent); }

void PEffectMgr_CalcCommonParam() { s_laterHost->Called("PEffectMgr_CalcCommonParam"); }
void PEffectMgr_Off() { s_laterHost->Called("PEffectMgr_Off"); }

int BossMgr_GetBossStageState() { return s_laterHost->BossStageState(); }

void EvtMgr_SetEventTable(int stage, int scene) { s_laterHost->SetEventTable(stage, scene); }
void EvtMgr_ClearEventTable() { s_laterHost->ClearEventTable(); }
void EvtMgr_SetActiveWait(int wait) { s_laterHost->SetActiveWait(wait); }
void EvtMgr_EventSkip() { s_laterHost->Called("EvtMgr_EventSkip"); }

int SWMgr_CreateSubWeapon(int player, KfVectorNNGL* start, KfVectorNNGL* velocity, unsigned world)
{
    return s_laterHost->CreateSubWeapon(player, start, velocity, world);
}

namespace {

CArticleMgrHost s_articleStandIn;
CArticleMgrHost* s_articleHost = &s_articleStandIn;

} // namespace

void ArticleMgrHost_Install(CArticleMgrHost* host) { s_articleHost = host ? host : &s_articleStandIn; }

CIArticle_Mount* ArticleMgr_GetMountObject(int id) { return s_articleHost->GetMountObject(id); }

void ArticleMgr_GetParamOfKind(int kind, int param, const KfVectorNNGL* point, void* answer)
{
    s_articleHost->GetParamOfKind(kind, param, point, answer);
}

CAvpDiamante* ArticleMgr_GetMistrelaData(int set) { return s_articleHost->GetMistrelaData(set); }
