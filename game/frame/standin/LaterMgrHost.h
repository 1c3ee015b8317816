// Factories of managers that later parts of the game build. Until each lands, its
// factory here makes nothing, so the caller goes on as without that manager; the real
// factory replaces the line here.
#pragma once

class MlTask;
struct KfVectorNNGL;

// ---- What the game manager asks of the managers still to come ----
//
// The per-mode gameplay managers that GameInitMgr creates. Until each manager lands its factory here makes nothing and its free
// functions answer as without that manager (the event script's place is taken by
// the stand-in stage of game/frame/standin/GameStandIns.h). All of them go through one
// installable host, so that a test can record the calls and set the answers.
class CCsTextureCrops;

class CLaterMgrHost {
public:
    virtual ~CLaterMgrHost() = default;
    // A factory or a reset ran (name as called).
    virtual void Created(const char*, MlTask*) {}
    virtual void Called(const char*) {}
    // Boss manager: the running fight script's step, 0 outside boss fights.
    virtual int BossStageState() { return 0; }
    // Player manager: players in game by kind (0 only player 1, 1 only player 2, 2
    // both, -1 none), summed life, hold mode, the sprite crops, a message, modes.
    virtual int NowPlayer(unsigned) { return -1; }
    virtual int PlayerLife() { return 0; }
    virtual int IsHoldMode() { return 0; }
    virtual CCsTextureCrops* SpriteCrops() { return nullptr; }
    virtual void PlayerMessage(int, int, int, int) {}
    // Event manager: start the stage's script, stop every script, hold (1) or let go
    // (0) the active script context.
    virtual void SetEventTable(int stage, int scene);
    virtual void ClearEventTable();
    virtual void SetActiveWait(int wait);
    // Sub-weapon manager: answers a grenade thrown while no manager exists (1 when
    // made); the stand-in makes none.
    virtual int CreateSubWeapon(int, const KfVectorNNGL*, const KfVectorNNGL*, unsigned) { return 0; }
};

// The installed host, never null; installing null puts the stand-ins back.
CLaterMgrHost* LaterMgrHost();
void LaterMgrHost_Install(CLaterMgrHost* host);
// No test host installed: the managers that exist are made (game/player/PlayerMgr.cpp
// makes the player manager only then).
bool LaterMgrHost_IsStandIn();

void new_EvtMgr(MlTask* parent);
void new_BossMgr(MlTask* parent);
void new_PlayerMgr(MlTask* parent);
void new_BgMgr(MlTask* parent);
// Made by game/player/SubWeapon.cpp (only with the stand-in host, as the player manager).
void new_SubWeaponMgr(MlTask* parent);
void new_EnemyMgr(MlTask* parent);
void new_EnemyEffectMgr(MlTask* parent);
void new_ArticleMgr(MlTask* parent);
void new_CheckPointMgr(MlTask* parent);

int BossMgr_GetBossStageState();

// CPlayerMgr::GetNowPlayer, CPlayerMgr::GetPlayerLife, CPlayerMgr::SendMessage and
// the player manager's sprite crops, on pPlayerMgr (game/player/PlayerMgr.cpp); the
// host answers while no player manager exists.
int PlMgr_GetNowPlayer(unsigned kind);
int PlMgr_GetPlayerLife();
void PlMgr_SendMessage(int player, int type, int value, int extra);
CCsTextureCrops* PlMgr_GetSpriteCrops();
int PlMgr_IsHoldMode();
void PlMgr_SetResultMode();
void PlMgr_ResetResultMode();
void PlMgr_StageParameterInit();
void PlMgr_SetEndingMode();

// CEvtMgr::SetEventTable on pEvtMgr; every script stopped; the first word of the
// active script context (1 holds it, 0 lets it go on).
void EvtMgr_SetEventTable(int stage, int scene);
void EvtMgr_ClearEventTable();
void EvtMgr_SetActiveWait(int wait);
// The event script skips its running cut-scene section.
void EvtMgr_EventSkip();

// CSubWeaponMgr's grenade creation on pSubWeaponMgr (game/player/SubWeapon.cpp); the
// host answers while no sub-weapon manager exists.
int SWMgr_CreateSubWeapon(int player, KfVectorNNGL* start, KfVectorNNGL* velocity, unsigned world);

// ---- The article manager's props and mounts, as the enemies ask them ----
//
// Until the article manager lands no prop answers: no mount object, no prop of a kind.
// Tests install a host with props of their own.
struct KfMatrixNNGL;
struct KfVectorNNGL;
class CAvpDiamante;

// A prop that carries riders on its seats.
class CIArticle_Mount {
public:
    virtual ~CIArticle_Mount() = default;
    // The world matrix of a seat.
    virtual void GetMountMatrix(int seat, KfMatrixNNGL* out) = 0;
    virtual int GetMountNo(int seat) { return seat; }
    // The seat has reached its end point.
    virtual int IsReach(int) { return 0; }
    // The mount's own run has ended.
    virtual int IsEnd() { return 0; }
    virtual void CalcOnly() {}
    virtual void RideOn() {}
    virtual void RideOff() {}
    virtual int RideGetNum() { return 0; }
};

class CArticleMgrHost {
public:
    virtual ~CArticleMgrHost() = default;
    virtual CIArticle_Mount* GetMountObject(int) { return nullptr; }
    // Every live prop of the kind answers GetParam(param, point, answer).
    virtual void GetParamOfKind(int, int, const KfVectorNNGL*, void*) {}
    // The effect data sets props play from: 0 the common one (box items), 1 the
    // stage's (box shells).
    virtual CAvpDiamante* GetMistrelaData(int) { return nullptr; }
};
// Null puts the stand-in (no props) back.
void ArticleMgrHost_Install(CArticleMgrHost* host);

CIArticle_Mount* ArticleMgr_GetMountObject(int id);
void ArticleMgr_GetParamOfKind(int kind, int param, const KfVectorNNGL* point, void* answer);

// ---- What the grenade asks of the stage-1 boss and the background manager ----
//
// Until those land there is no stage-1 boss (nothing swallows a grenade, its mouth is
// at the origin) and no background effect starts. Tests install a recording host.
struct KfRotationWIN;

class CGrenadeNeighbourHost {
public:
    virtual ~CGrenadeNeighbourHost() = default;
    // 0 without the stage-1 boss, else CST1BOSSAI::IsEatSubweapon (aim x 0 to 1,
    // player, 0): non-zero when the boss swallows the grenade thrown now.
    virtual int St1BossIsEatSubweapon(float, int, unsigned) { return 0; }
    // The stage-1 boss's mouth; (0, 0, 0, 1) without that boss.
    virtual KfVectorNNGL St1BossMouthPos();
    // Effect `number` of the background manager's effect data at a placement; 0
    // without manager, data or free slot.
    virtual int AddBgMistrela(int, int, const KfVectorNNGL*, const KfRotationWIN*) { return 0; }
};
// Null puts the stand-in back.
void GrenadeNeighbours_Install(CGrenadeNeighbourHost* host);

int CST1BOSSAIMgr_IsEatSubweapon(float aimX, int player, unsigned flag);
KfVectorNNGL CST1BOSSAIMgr_GetMouthPos();
int BgMgr_AddBgMistrela(int tag, int number, KfVectorNNGL* position, KfRotationWIN* rotation);
// The article manager's effect data set (0 common, 1 the stage's); null without it.
CAvpDiamante* ArticleMgr_GetMistrelaData(int set);
