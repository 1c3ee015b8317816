#include "game/player/Player.h"

#include "game/frame/CamCtrlMgr.h"
#include "game/frame/ConfigMgr.h"
#include "game/frame/FrameRateMgr.h"
#include "game/frame/GameMgr.h"
#include "game/frame/ModeCtrl.h"
#include "game/frame/PauseMgr.h"
#include "game/frame/SoundMgr.h"
#include "game/player/GunMgr.h"
#include "game/player/PlayerMgr.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int kModeTutorial = 5;
constexpr int kModeDemo = 6;
constexpr int kModeGame = 8;
constexpr int kTalkKinds = 11;
constexpr int kDamageKinds = 39;
constexpr int kDamageKindLowShake = 14;
constexpr int kInitialGrenades = 3;
constexpr int kCounterCap = 999;
constexpr int kItemKinds = 9;
constexpr int kHeadshotChainMax = 99;
constexpr int kHeadshotScore[6] = {0, 0, 120, 150, 200, 280};
constexpr float kSwingSoundGap = 6.0f;
constexpr int kSeSwing = 75610;

enum {
    kCounterScore = 0,
    kCounterShots = 1,
    kCounterHits = 2,
    kCounterContinues = 5,
    kCounterKillBlast = 6,
    kCounterKillBody = 7,
    kCounterHeadshot = 8,
};

float Step() { return FrameRateMgr_GetDiffByVcntf(); }

bool InPlay(int state) { return state >= PLSTATE_CHARAINIT && state <= PLSTATE_ENDING; }

void Saturating(int& counter) { counter = std::min(counter + 1, kCounterCap); }

void SetVector(KfVectorNNGL* v, float x, float y, float z)
{
    v->x = x;
    v->y = y;
    v->z = z;
    v->w = 0.0f;
}

} // namespace

CPlayer::CPlayer(MlTask* parent, signed char number) : MlTask(parent), m_No(number)
{
    Init();
}

void CPlayer::Init()
{
    m_State = PLSTATE_WAIT;
    m_OneCoin = 1;
    m_Joined = 0;
    m_LifeInit = ConfigMgr_GetLifeInitial();
    m_Life = m_LifeInit;
    m_LifeMax = ConfigMgr_GetLifeMax();
    m_ProtectTimer = 0.0f;
    m_ContinueTimer = 0.0f;
    m_ShotThisFrame = 0;
    m_AimValid = 0;
    m_SwingSoundTimer = 0.0f;
    m_StageSpriteBank = m_StageSpriteItem = -1;
    SetVector(&m_ShotOrigin, 0, 0, 0);
    SetVector(&m_ShotDir, 0, 0, -1);
    m_CameraDir = m_MirrorDir = m_WideDir = m_ShotDir;
    GunMgr_Init(static_cast<unsigned char>(m_No));
    GameParameterInit();
    m_LastTalk = PLAYER_TALK_NONE;
}

void CPlayer::GameParameterInit()
{
    std::memset(m_Counter, 0, sizeof m_Counter);
    std::fill(std::begin(m_StageRank), std::end(m_StageRank), 6);
    std::fill(std::begin(m_Items), std::end(m_Items), 0);
    m_Grenades = kInitialGrenades;
    StageParameterInit();
}

void CPlayer::StageParameterInit() { m_HeadshotChain = 0; }

int CPlayer::Stage() const { return std::clamp(GmMgr_GetStageNo(), 0, PLAYER_STAGES - 1); }

void CPlayer::Pre() { m_AimValid = 0; }

void CPlayer::Main()
{
    const int pause = g_CPauseMgr.GetLevel();
    m_ShotThisFrame = 0;
    if (!m_AimValid)
        CalcTargetVector();
    if (pause == 0) {
        m_ProtectTimer = std::max(m_ProtectTimer - Step(), 0.0f);
        m_SwingSoundTimer = std::max(m_SwingSoundTimer - Step(), 0.0f);
    }
    RunState(pause);
}

// A handler that changes the state hands over to the new state's handler at once.
void CPlayer::RunState(int pause)
{
    for (;;) {
        switch (m_State) {
        case PLSTATE_CHARAINIT:
            m_Life = m_LifeInit;
            m_Joined = 1;
            m_ProtectTimer = PLAYER_PROTECT_TIME;
            GunMgr_Init(static_cast<unsigned char>(m_No));
            m_Grenades = kInitialGrenades;
            m_State = PlMgr_IsHoldMode()     ? PLSTATE_HOLD
                      : PlMgr_IsSelectMode() ? PLSTATE_SELECT
                      : PlMgr_IsResultMode() ? PLSTATE_RESULT
                                             : PLSTATE_GAMEINIT;
            continue;
        case PLSTATE_GAMEINIT:
            GunMgr_Init(static_cast<unsigned char>(m_No));
            m_State = PLSTATE_PLAY;
            continue;
        case PLSTATE_PLAY: {
            if (pause > 0)
                return;
            const int mode = GetMainMode();
            if (mode == kModeTutorial || mode == kModeDemo || mode == kModeGame)
                SwingProc();
            else
                PlMgr_SetHoldMode(1);
            return;
        }
        case PLSTATE_CONTINIT:
            m_OneCoin = 0;
            if (PlMgr_CheckGameContinue())
                return;
            m_ContinueTimer = PLAYER_CONTINUE_TIME;
            m_State = PLSTATE_CONT;
            continue;
        case PLSTATE_CONT:
            if (pause > 0)
                return;
            m_ContinueTimer -= Step();
            if (m_ContinueTimer <= 0.0f) {
                m_ContinueTimer = 0.0f;
                m_State = PLSTATE_WAIT;
            }
            return;
        case PLSTATE_GAMECONTINIT:
            m_State = PLSTATE_GAMECONT;
            continue;
        default:
            return;
        }
    }
}

// The gun's shake feeds the catch and push-down gauge.
void CPlayer::SwingProc()
{
    if (!PlMgr_IsCatched() && !PlMgr_IsPushDowned())
        return;
    const unsigned char gun = static_cast<unsigned char>(m_No);
    if (!GunMgr_GetSwingOn(gun, 0))
        return;
    PlMgr_InputSwing(m_No, GunMgr_GetSwingRate(gun, 0));
    if (m_SwingSoundTimer <= 0.0f) {
        SoundMgr_SePlay(kSeSwing, 1.0f);
        m_SwingSoundTimer = kSwingSoundGap;
    }
}

void CPlayer::SendMessage(int type, int index, int value)
{
    int* stage = &m_Counter[0][Stage()];
    switch (type) {
    case PLMSG_SCORE:
        stage[0] += index;
        break;
    case PLMSG_LIFE_UP:
        if (m_Life >= m_LifeMax)
            stage[0] += 1000;
        else
            ++m_Life;
        break;
    case PLMSG_LIFE_UP2:
        m_Life = std::min(m_Life + 2, m_LifeMax);
        break;
    case PLMSG_HIT:
    case PLMSG_CHALLENGE:
    case PLMSG_CHALLENGE_CLEAR:
        ++m_Counter[kCounterHits + type - PLMSG_HIT][Stage()];
        break;
    case PLMSG_CONTINUE_OFFER:
        if (m_State == PLSTATE_CONT)
            m_ContinueTimer = PLAYER_CONTINUE_TIME;
        [[fallthrough]];
    case PLMSG_CONTINUE:
        if (m_State == PLSTATE_GAMECONTINIT || m_State == PLSTATE_GAMECONT)
            m_State = PLSTATE_CONTINIT;
        break;
    case PLMSG_KILL:
        if (index == 0) {
            Saturating(m_Counter[kCounterKillBlast][Stage()]);
        } else if (index == 1) {
            m_HeadshotChain = 0;
            Saturating(m_Counter[kCounterKillBody][Stage()]);
        } else if (index == 2) {
            m_HeadshotChain = std::min(m_HeadshotChain + 1, kHeadshotChainMax);
            const int d = std::min(m_HeadshotChain + 1, 5);
            Saturating(m_Counter[kCounterKillBody + d - 1][Stage()]);
            stage[0] += kHeadshotScore[d];
        }
        break;
    case PLMSG_STAGE_RANK:
        if (index >= 0 && index < PLAYER_STAGES)
            m_StageRank[index] = value;
        break;
    default:
        break;
    }
    stage[0] = std::clamp(stage[0], 0, PLAYER_SCORE_MAX);
}

int CPlayer::GetPlayerParam(int id, int a, int b) const
{
    if (m_State == PLSTATE_WAIT)
        return 0;
    const int s = Stage();
    const bool stageOk = a >= 0 && a < PLAYER_STAGES;
    switch (id) {
    case 0:
        return m_Counter[kCounterScore][s];
    case 1:
        return m_Life;
    case 2:
        return m_Grenades;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        return m_Counter[id - 2][s];
    case 8:
        return a >= 0 && a < 6 ? m_Counter[kCounterKillBlast + a][s] : 0;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
        return stageOk ? m_Counter[id - 9][a] : 0;
    case 15:
        return stageOk && b >= 0 && b < 6 ? m_Counter[kCounterKillBlast + b][a] : 0;
    case 16:
        return stageOk ? m_StageRank[a] : 0;
    case 17:
        return a >= 0 && a < kItemKinds ? m_Items[a] : 0;
    default:
        return 0;
    }
}

int CPlayer::CanDamagePlayer() const { return m_State == PLSTATE_PLAY && m_ProtectTimer <= 0.0f ? 1 : 0; }

int CPlayer::CheckPlayerGameMode(unsigned int flag) const
{
    if (InPlay(m_State))
        return 1;
    return flag && m_State >= PLSTATE_CONTINIT && m_State <= PLSTATE_GAMECONT ? 1 : 0;
}

int CPlayer::DamagePlayer(int kind, unsigned int)
{
    if (kind < 0 || kind >= kDamageKinds || !CanDamagePlayer())
        return 0;
    int& score = m_Counter[kCounterScore][Stage()];
    score = std::max(score - 700, 0);
    --m_Life;
    m_HeadshotChain = 0;
    if (GetMainMode() != kModeGame)
        m_Life = std::max(m_Life, 1);
    m_ProtectTimer = PLAYER_PROTECT_TIME;
    if (pCamCtrlMgr) {
        KfVectorNNGL amplitude;
        SetVector(&amplitude, 0.0f, kind == kDamageKindLowShake ? 2.0f : 3.0f, 0.5f);
        pCamCtrlMgr->SetShake(&amplitude, 10.0f, 512, 2, 0.0f);
    }
    TalkPlayer(10);
    GmMgr_NotifyMessage(0);
    if (m_Life <= 0) {
        SoundMgr_SePlay(m_No == 0 ? 75607 : 75608, 1.0f);
        m_State = PLSTATE_CONTINIT;
    }
    return 1;
}

// Aims through the middle of the screen: the camera's own forward direction. The
// gun's screen position is not projected yet.
void CPlayer::CalcTargetVector()
{
    KfMatrixNNGL view;
    if (CamCtrlMgr_GetCamPosition(&m_ShotOrigin) && CamCtrlMgr_GetCamMatrix(&view)) {
        KfVectorNNGL zero;
        SetVector(&zero, 0, 0, 0);
        KfSetMatrixTranslation(&view, &zero);
        KfMatrixNNGL world;
        nnInvertMatrix(&world, &view);
        SetVector(&m_CameraDir, 0, 0, -1);
        KfCalcVector(&m_ShotDir, &world, &m_CameraDir);
        m_MirrorDir = m_WideDir = m_ShotDir;
    }
    m_AimValid = 1;
}

void CPlayer::GetPlayerShot2DPosition(float* x, float* y, unsigned int* shot, unsigned int* onScreen) const
{
    const unsigned char gun = static_cast<unsigned char>(m_No);
    unsigned char tx = 0, ty = 0;
    GunMgr_GetGunTarget(&tx, &ty, gun, 0);
    if (x)
        *x = tx / 255.0f;
    if (y)
        *y = ty / 255.0f;
    if (shot)
        *shot = static_cast<unsigned int>(m_ShotThisFrame);
    if (onScreen)
        *onScreen = GunMgr_GetReloadOn(gun, 0) ? 0u : 1u;
}

void CPlayer::TalkPlayer(int kind)
{
    if (InPlay(m_State) && kind >= 0 && kind < kTalkKinds)
        m_LastTalk = kind;
}

void CPlayer::SetStageSpriteData(int bank, int item)
{
    m_StageSpriteBank = bank;
    m_StageSpriteItem = item;
}

void CPlayer::ReleaseStageSpriteData() { m_StageSpriteBank = m_StageSpriteItem = -1; }
