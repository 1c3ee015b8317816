#include "game/frame/standin/LaterMgrs.h"

#include "game/frame/standin/GameStandIns.h"
#include "kf_varn/KfTypes.h"

// ---- What the game manager asks of the managers still to come ----

void CLaterMgrHost::SetEventTable(int stage, int scene) { StageStandIn_Start(stage, scene); }
void CLaterMgrHost::ClearEventTable() { StageStandIn_Stop(); }
void CLaterMgrHost::SetActiveWait(int wait) { StageStandIn_Hold(wait); }

namespace {

CLaterMgrHost s_standInHost;
CLaterMgrHost* s_laterHost = &s_standInHost;

} // namespace

CLaterMgrHost* LaterMgrHost() { return s_laterHost; }
bool LaterMgrHost_IsStandIn() { return s_laterHost == &s_standInHost; }
void LaterMgrHost_Install(CLaterMgrHost* host) { s_laterHost = host ? host : &s_standInHost; }

void new_EvtMgr(MlTask* parent) { s_laterHost->Created("new_EvtMgr", parent); }
void new_BossMgr(MlTask* parent) { s_laterHost->Created("new_BossMgr", parent); }
void new_BgMgr(MlTask* parent) { s_laterHost->Created("new_BgMgr", parent); }
void new_ArticleMgr(MlTask* parent) { s_laterHost->Created("new_ArticleMgr", parent); }
void new_CheckPointMgr(MlTask* parent) { s_laterHost->Created("new_CheckPointMgr", parent); }

int BossMgr_GetBossStageState() { return s_laterHost->BossStageState(); }

void EvtMgr_SetEventTable(int stage, int scene) { s_laterHost->SetEventTable(stage, scene); }
void EvtMgr_ClearEventTable() { s_laterHost->ClearEventTable(); }
void EvtMgr_SetActiveWait(int wait) { s_laterHost->SetActiveWait(wait); }
void EvtMgr_EventSkip() { s_laterHost->Called("EvtMgr_EventSkip"); }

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

KfVectorNNGL CGrenadeNeighbourHost::St1BossMouthPos()
{
    KfVectorNNGL v;
    v.x = v.y = v.z = 0.0f;
    v.w = 1.0f;
    return v;
}

namespace {

CGrenadeNeighbourHost s_grenadeStandIn;
CGrenadeNeighbourHost* s_grenadeHost = &s_grenadeStandIn;

} // namespace

void GrenadeNeighbours_Install(CGrenadeNeighbourHost* host) { s_grenadeHost = host ? host : &s_grenadeStandIn; }

int CST1BOSSAIMgr_IsEatSubweapon(float aimX, int player, unsigned flag)
{
    return s_grenadeHost->St1BossIsEatSubweapon(aimX, player, flag);
}

KfVectorNNGL CST1BOSSAIMgr_GetMouthPos() { return s_grenadeHost->St1BossMouthPos(); }

int BgMgr_AddBgMistrela(int tag, int number, KfVectorNNGL* position, KfRotationWIN* rotation)
{
    return s_grenadeHost->AddBgMistrela(tag, number, position, rotation);
}
CAvpDiamante* ArticleMgr_GetMistrelaData(int set) { return s_articleHost->GetMistrelaData(set); }
