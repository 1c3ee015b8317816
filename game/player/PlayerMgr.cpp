/*
 * Runs the state that two players share: stage modes such as hold, select and result, being
 * caught, pushed down or thrown, and the HUD, camera and sounds that go with these. A start call
 * fills the shared kind, timer and gauge, shake input drains the gauge, and Main, stepped once per
 * frame, moves the timers and decides most endings. Catch and push-down use the same gauge fields,
 * so one refuses to start while the other runs. The HUD keeps its progress in the sprites'
 * animation bank numbers, and the end of the gauge's intro is what opens shake input. The free
 * functions at the end forward to the one manager, or give a default or ask the set-up host when
 * there is none.
 */
#include "game/player/PlayerMgr.h"

#include "cellsprite/CellSpriteScene.h"
#include "game/bosses/base/BossMgr.h"
#include "game/effect/AvpDiamante.h"
#include "game/enemy/Difficulty.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/mode/MgrSetupHost.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/render/BlurMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/CreditMgr.h"
#include "game/frame/shared/Seam.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerEffect.h"
#include "game/player/PlayerMgrNeighbours.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"

#include <algorithm>
#include <cmath>
#include <new>

CPlayerMgr* pPlayerMgr = nullptr;

namespace {

// Catch, throw, article and event-word calls go through this one object, so
// PlayerMgrNeighbours_Install can replace all of them together.
CSeam<CPlayerMgrNeighbours> s_neighbours;

CPlayerMgrNeighbours* N() { return s_neighbours.Get(); }

constexpr int kModeTutorial = 5;
constexpr int kModeDemo = 6;
constexpr int kModeGame = 8;
constexpr int kGamePlayPhase = 3;
constexpr int kPlainRatioClass = 2;
constexpr int kSeJoin = 3;
constexpr int kSeEscape = 75655;
constexpr int kSeThrown = 75604;
constexpr int kCryPlayer0 = 75660, kCryPlayer1 = 75661;
constexpr int kReliefPlayer0 = 65565, kReliefPlayer1 = 65567;
constexpr int kVoiceChannel = 1;
constexpr int kFailDamageKind = 17;
constexpr int kArticleShakeMessage = 16;
constexpr int kTalkCatch = 3;
constexpr int kTalkBossCatch = 4;
constexpr float kCameraChange = 10.0f;
constexpr float kResetCatchTime = 380.0f;
// The waits, show times and sound delays are counted in the unit Step() returns, because Main adds
// or subtracts that step.
constexpr float kDangerWait = 30.0f;
constexpr float kDangerShow = 180.0f;
constexpr float kThrowSoundDelay = 35.0f;
constexpr float kAttackSoundDelay = 5.0f;
constexpr int kPushDownAttackMotion = 13;
constexpr int kHudEnv = 15;
constexpr int kCropsItem = 54;
constexpr int kCropsTextureItem = 57;

struct HudSprite {
    int item;
    int priority;
};
// Indexed by the PLSPR_ values, so the rows must stay in the order of that enum; SprInit pairs row
// i with scene i and sprite i.
const HudSprite kHud[PLSPR_COUNT] = {
    {17, 5000}, {25, 4998}, {26, 4998}, {35, 4998}, {39, 5000}, {40, 4998}, {41, 5000}, {42, 5000}, {38, 5000},
};

float Step() { return FrameRateMgr_GetDiffByVcntf(); }
// A catch kind packs several fields into one int: owner, prompt, prop and failure result, each
// read with its own mask.
int Owner(int kind) { return kind & PLCATCH_OWNER_MASK; }
// Player 2 stands for both players, so it passes here but must not be used as an index into
// m_pPlayer.
bool ValidPlayer(int player) { return player >= 0 && player <= 2; }

void Shake(float x, float y, float z, float duration, int speed, int type, float rate)
{
    if (!pCamCtrlMgr)
        return;
    const KfVectorNNGL amplitude = KfDirection(x, y, z);
    pCamCtrlMgr->SetShake(&amplitude, duration, speed, type, rate);
}

void CameraMode(int mode)
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamCtrlMode(mode, 1, kCameraChange);
}

void CameraOffsetMotion(int bank, int item, float endFrame, int returnMode)
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamOffsetMotion(bank, item, endFrame, returnMode);
}

void Blur(float strength, float rate)
{
    if (!pBlurMgr)
        return;
    pBlurMgr->m_Target = strength;
    pBlurMgr->m_Speed = rate;
}

// Missing data still gives a crops object, built from null and size 0, so a null result means the
// allocation failed. The caller owns the object.
CCsTextureCrops* NewCrops(int bank, int item, int textureItem)
{
    const CDataContainer* c = DataMgr_GetContainer(bank, item, DATAKIND_CS_CROPS);
    const void* bytes = c ? c->GetData() : nullptr;
    CCsTextureCrops* crops = new (std::nothrow) CCsTextureCrops(bytes, bytes ? c->GetDataSize() : 0);
    if (crops)
        crops->m_texture = DataMgr_GetTexture(bank, textureItem);
    return crops;
}

} // namespace

// Falls back to an empty scene when the item has no data, so a sprite can be initialised either
// way. The caller deletes the scene.
CellSprite::CScene* PlMgr_NewScene(int bank, int item)
{
    const CDataContainer* c = DataMgr_GetContainer(bank, item, DATAKIND_CS_SCENE);
    const void* bytes = c ? c->GetData() : nullptr;
    return bytes ? new (std::nothrow) CellSprite::CScene(bytes, c->GetDataSize())
                 : new (std::nothrow) CellSprite::CScene();
}

CPlayerMgrNeighbours* PlayerMgrNeighbours() { return s_neighbours.Get(); }
void PlayerMgrNeighbours_Install(CPlayerMgrNeighbours* neighbours) { s_neighbours.Install(neighbours); }

// ---- Creation ----

CPlayerMgr::CPlayerMgr(MlTask* parent) : MlTask(parent)
{
    // Set before the players are built, so code run from their constructors already finds this
    // manager through the global.
    pPlayerMgr = this;
    m_pPlayer[0] = m_pPlayer[1] = nullptr;
    m_HoldMode = m_HoldSkip = m_SelectMode = m_ResultMode = m_SWTalkMode = 0;
    m_Catched = 0;
    m_CatchTime = m_CatchTimeLeft = 0.0f;
    m_CamMotion = m_CamIndex = -1;
    m_CamArgument = 0.0f;
    m_ArticleId = 0;
    m_CatchKind = 0;
    m_PushDown = 0;
    m_PushDownGrowth = 0.0f;
    m_PushDownAttack = 0;
    m_ThrowPending = 0;
    m_ThrowGrace = 1;
    m_ThrowGraceTimer = 0.0f;
    m_Gauge = m_GaugeMax = 0.0f;
    m_ShakeTotal[0] = m_ShakeTotal[1] = 0.0f;
    m_GaugeInput = 0;
    m_Danger = 0;
    m_DangerTimer = 0.0f;
    m_pCrops = m_pStageCrops = nullptr;
    for (CellSprite::CScene*& s : m_pScene)
        s = nullptr;
    m_HoldShown = m_CatchShown = m_DangerShown = m_HudLoaded = m_CatchHudKind = 0;
    m_SkipBanks = 0;
    m_pDiamante = nullptr;
    m_DelaySound = 0;
    m_DelaySoundTimer = 0.0f;
    SprInit();
    AcrInit();
    for (CPlayerEffect*& slot : m_pImpact)
        slot = nullptr;
    LightMgr_SetLightOff(0, 0);
    // The players come last, once the fields, the HUD crops and the effect set they may use have
    // been set up.
    m_pPlayer[0] = new (std::nothrow) CPlayer(this, 0);
    m_pPlayer[1] = new (std::nothrow) CPlayer(this, 1);

    // A start pressed while the mode was being entered joins at once.
    const int mode = GetMainMode();
    if (mode == kModeTutorial || mode == kModeDemo || mode == kModeGame) {
        for (int p = 0; p < 2; ++p) {
            if (!m_pPlayer[p] || !pCreditMgr || !pCreditMgr->GetStartFlag(p))
                continue;
            m_pPlayer[p]->m_Joined = 1;
            m_pPlayer[p]->m_State = PLSTATE_CHARAINIT;
            if (mode == kModeGame) {
                ConfigMgr_SetBookPlGameStart(p);
                SoundMgr_SePlay(kSeJoin, 1.0f);
            }
        }
        // Cleared once after both players have been looked at; clearing inside the loop could lose
        // the second player's start.
        CreditMgr_ResetStartFlag();
    }
}

CPlayerMgr::~CPlayerMgr()
{
    // The players' HUD and effects use the crops and the effect set deleted below.
    for (CPlayer*& p : m_pPlayer) {
        delete p;
        p = nullptr;
    }
    // The effect tasks under the manager end their trunks now, while the effect set
    // they read is still there (the base destructor would end them after it).
    KillChild();
    // The global is cleared only if it still points here, so destroying an older manager leaves a
    // newer one in place.
    if (pPlayerMgr == this)
        pPlayerMgr = nullptr;
    // The sprites are members and outlive this body, so they let go of their scenes before the
    // scenes are deleted.
    for (CCsPlayer& s : m_Spr)
        s.SetCsScene(nullptr);
    for (CellSprite::CScene* s : m_pScene)
        delete s;
    delete m_pCrops;
    delete m_pStageCrops;
    delete m_pDiamante;
}

void CPlayerMgr::AcrInit()
{
    // Without the bank m_pDiamante stays null, and PlMgr_GetDiamantePtr hands that null on.
    if (!DataMgr_IsLoadDataBank(PLMGR_BANK_EFFECT))
        return;
    // The set switches the shader-flag table for its models itself.
    m_pDiamante = new (std::nothrow) CAvpDiamante(0);
    if (m_pDiamante)
        m_pDiamante->Load(PLMGR_BANK_EFFECT, 2, 5);
}

void CPlayerMgr::SprInit()
{
    // Leaving early keeps m_HudLoaded at 0. Play and Draw then do nothing, and the catch code has
    // to open shake input without the HUD.
    if (!DataMgr_IsLoadDataBank(PLMGR_BANK_HUD))
        return;
    // The item after the crops is the texture they cut from.
    m_pCrops = NewCrops(PLMGR_BANK_HUD, kCropsItem, kCropsTextureItem);
    for (int i = 0; i < PLSPR_COUNT; ++i) {
        m_pScene[i] = PlMgr_NewScene(PLMGR_BANK_HUD, kHud[i].item);
        m_Spr[i].Initialize(m_pCrops, m_pScene[i], 0, 1.0f, kHud[i].priority);
        // Sprites stay hidden until Play starts an animation on them.
        m_Spr[i].m_visible = 0;
    }
    m_HudLoaded = 1;
}

// ---- HUD helpers ----

// Screens of ratio class 2 use the first set of banks, all others the second.
int CPlayerMgr::Bank(int plain, int wide) const { return ConfigMgr_GetScreenRatio() == kPlainRatioClass ? plain : wide; }

// Starts a bank from the given frame and makes the sprite visible. A negative next clears any
// follow-on bank, so a chain left by an earlier Play cannot continue after this one.
void CPlayerMgr::Play(int sprite, int bank, int next, bool loop, float frame)
{
    if (!m_HudLoaded)
        return;
    CCsPlayer& s = m_Spr[sprite];
    s.SetAnimBankNo(bank);
    s.SetFrame(frame);
    s.SetLoop(loop);
    s.m_nextAnimBank = -1;
    if (next >= 0)
        s.SetNextAnimBank(next);
    s.m_startDelay = 0.0f;
    s.m_playing = 1;
    s.m_visible = 1;
}

// A negative end frame never counts as finished, so a sprite without a usable animation does not
// report its end.
bool CPlayerMgr::AtEnd(int sprite) const
{
    const int end = m_Spr[sprite].GetEndFrame();
    return end >= 0 && m_Spr[sprite].GetFrame() >= float(end);
}

// The bank number doubles as the sprite's state: the step code asks which bank is playing to know
// whether it is in an intro, a running phase or an outro.
bool CPlayerMgr::Showing(int sprite, int plain, int wide) const
{
    return m_Spr[sprite].GetAnimBankNo() == Bank(plain, wide);
}

// Uses the animation as a fill level instead of playing it: a full gauge is frame 0 and an empty
// one the last frame. With 250 of 1000 left and an end frame of 60, the frame is 0.75 * 60 = 45.
// Intro and outro banks are left alone because they run on time.
void CPlayerMgr::UpdateGaugeSprite()
{
    if (!m_HudLoaded || !(Showing(PLSPR_GAUGE, 1, 10) || Showing(PLSPR_GAUGE, 5, 14)))
        return;
    CCsPlayer& g = m_Spr[PLSPR_GAUGE];
    g.SetFrame((1.0f - GetSwingRate()) * float(std::max(g.GetEndFrame(), 0)));
}

// The skip prompt is offered only when the hold allows skipping and no job is still queued, so it
// can appear partway through a hold.
int CPlayerMgr::SkipBanksWanted() const { return m_HoldSkip && JobMgr_GetNumQueuedJob() == 0 ? 1 : 0; }

// Plays a bank only when the wanted state changes; playing it on each call would restart the
// animation every frame.
void CPlayerMgr::SkipPromptStep()
{
    const int wanted = SkipBanksWanted();
    if (wanted == m_SkipBanks)
        return;
    m_SkipBanks = wanted;
    if (wanted)
        Play(PLSPR_SKIP, Bank(3, 9), Bank(4, 10), false);
    else
        Play(PLSPR_SKIP, Bank(0, 6), Bank(1, 7), false);
}

// Steps the three HUD groups separately. A group stays shown until its outro bank has played to
// the end, which is why the reset and release methods start outros instead of clearing the shown
// flags.
void CPlayerMgr::SprMain()
{
    if (!m_HudLoaded)
        return;
    auto advance = [this](int sprite) {
        m_Spr[sprite].NextFrameSkip(1.0f);
        m_Spr[sprite].CalcScene(false);
    };
    if (m_HoldShown) {
        advance(PLSPR_BANNER);
        advance(PLSPR_HOLD0);
        advance(PLSPR_HOLD1);
        // After ResetHoldMode the group is still shown but m_HoldMode is 0, so a job finishing at
        // that moment cannot replace the skip prompt's outro.
        if (m_HoldMode)
            SkipPromptStep();
        advance(PLSPR_SKIP);
        // The banner's outro decides for the whole hold group; when it ends, the player and skip
        // sprites disappear too.
        if (Showing(PLSPR_BANNER, 1, 3) && AtEnd(PLSPR_BANNER))
            m_HoldShown = 0;
    }
    if (m_CatchShown) {
        advance(PLSPR_SHAKE_SCREEN);
        advance(PLSPR_SHAKE_PROMPT);
        if (m_CatchHudKind && m_CatchTime > 0.0f) {
            // The bar switches to its alarm bank in the last third of the time: with 380 in total,
            // once less than about 126.7 is left.
            const bool alarm = m_CatchTimeLeft < m_CatchTime / 3.0f;
            const int want = m_CatchHudKind == 1 ? (alarm ? Bank(1, 7) : Bank(0, 6)) : (alarm ? Bank(4, 10) : Bank(3, 9));
            // Restarted only when the bank differs, otherwise the loop would be held at its first
            // frame.
            if (m_Spr[PLSPR_TIME_BAR].GetAnimBankNo() != want)
                Play(PLSPR_TIME_BAR, want, -1, true);
        }
        advance(PLSPR_TIME_BAR);
        // Both are read before the gauge is advanced or replayed, because Play below changes the
        // bank they test and the choice still depends on the old one.
        const bool catchIntro = Showing(PLSPR_GAUGE, 0, 9);
        const bool pushIntro = Showing(PLSPR_GAUGE, 4, 13);
        if (catchIntro || pushIntro) {
            advance(PLSPR_GAUGE);
            if (AtEnd(PLSPR_GAUGE)) {
                // Shaking counts from here on. Play has put the gauge at frame 0, so the frame is
                // set again from the real gauge value.
                m_GaugeInput = 1;
                Play(PLSPR_GAUGE, catchIntro ? Bank(1, 10) : Bank(5, 14), -1, false);
                UpdateGaugeSprite();
            }
        } else if (Showing(PLSPR_GAUGE, 2, 11) || Showing(PLSPR_GAUGE, 6, 15) || Showing(PLSPR_GAUGE, 7, 16)) {
            // An escape outro settles in bank 3 or 12, a push-down ending in 8 or 17. Either one
            // then starts the screen sprite's outro, which closes the group.
            const bool escape = Showing(PLSPR_GAUGE, 2, 11);
            advance(PLSPR_GAUGE);
            if (AtEnd(PLSPR_GAUGE)) {
                Play(PLSPR_GAUGE, escape ? Bank(3, 12) : Bank(8, 17), -1, false);
                Play(PLSPR_SHAKE_SCREEN, Bank(16, 33), -1, false);
            }
        } else {
            // Here the frame is not moved on by time: in the running banks it belongs to
            // UpdateGaugeSprite, so the scene is only recalculated.
            m_Spr[PLSPR_GAUGE].CalcScene(false);
        }
        if (Showing(PLSPR_SHAKE_SCREEN, 16, 33) && AtEnd(PLSPR_SHAKE_SCREEN))
            m_CatchShown = 0;
    }
    if (m_DangerShown) {
        advance(PLSPR_DANGER);
        if (Showing(PLSPR_DANGER, 5, 12) && AtEnd(PLSPR_DANGER))
            m_DangerShown = 0;
    }
}

void CPlayerMgr::Draw()
{
    if (!m_HudLoaded || !g_EnvMgr || !g_EnvMgr->IsEnableRender(kHudEnv))
        return;
    EnvMgr_SetEnv(kHudEnv);
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    if (m_HoldShown) {
        // A hold sprite is drawn only for a player who is in play, although SprMain steps both.
        for (int p = 0; p < 2; ++p)
            if (m_pPlayer[p] && m_pPlayer[p]->CheckPlayerGameMode(0))
                m_Spr[PLSPR_HOLD0 + p].Draw(&unit);
        m_Spr[PLSPR_SKIP].Draw(&unit);
        m_Spr[PLSPR_BANNER].Draw(&unit);
    }
    if (m_CatchShown) {
        m_Spr[PLSPR_GAUGE].Draw(&unit);
        m_Spr[PLSPR_SHAKE_PROMPT].Draw(&unit);
        if (m_CatchHudKind)
            m_Spr[PLSPR_TIME_BAR].Draw(&unit);
        m_Spr[PLSPR_SHAKE_SCREEN].Draw(&unit);
    }
    if (m_DangerShown)
        m_Spr[PLSPR_DANGER].Draw(&unit);
}

// ---- Frame step ----

void CPlayerMgr::Main()
{
    // Level 0 runs everything, level 1 still animates the HUD while the catch, push-down and throw
    // logic stands still, and level 2 or more stops both.
    const int pause = g_CPauseMgr.GetLevel();
    const float step = Step();
    if (pause == 0) {
        // m_Danger goes from 0 (idle) to 1 (waiting), 2 (warning shown) and 3 (done). Main does
        // not leave 3 again, so the warning does not repeat each time the camera motion starts.
        if (m_Danger == 1) {
            m_DangerTimer += step;
            if (m_DangerTimer >= kDangerWait) {
                // The throw or attack must still be running after the wait; if it is already over,
                // the state drops back to 0 and a later one may still show the warning.
                if (m_ThrowPending || m_PushDownAttack) {
                    m_Danger = 2;
                    m_DangerTimer = 0.0f;
                    m_DangerShown = m_HudLoaded;
                    Play(PLSPR_DANGER, Bank(3, 10), Bank(4, 11), false);
                } else {
                    m_Danger = 0;
                }
            }
        } else if (m_Danger == 2) {
            m_DangerTimer += step;
            if (m_DangerTimer >= kDangerShow) {
                m_Danger = 3;
                Play(PLSPR_DANGER, Bank(5, 12), -1, false);
            }
        }
    }
    // Leaving the play phase hides the warning at once, without its outro, and marks it done. A
    // warning that had not started stays at 0.
    if (GmMgr_GetGameMode() != kGamePlayPhase && m_Danger != 0) {
        m_Danger = 3;
        m_DangerShown = 0;
    }
    if (pause < 2)
        SprMain();
    if (pause > 0)
        return;

    if (m_Catched) {
        // A catch time of 0 or less means no countdown. The timer does not end the catch here;
        // that is decided by IsCatchEnd, and it counts as a failure for the players.
        if (m_CatchTime > 0.0f)
            m_CatchTimeLeft -= step;
        if (N()->IsCatchEnd())
            ReleasePlayer(0);
    }
    if (m_PushDown) {
        // Runs before the rate is read, so the end tests see this frame's pushing.
        PushDownProc();
        const float r = GetPushDownRate();
        // An empty gauge is an escape and a full one a failure. A push-down owned by
        // PLCATCH_OWNER_ZAKO also ends as an escape when nobody is left pushing, whatever the
        // gauge says.
        if (r <= 0.0f || (N()->GetNumPushDown() <= 0 && Owner(m_CatchKind) == PLCATCH_OWNER_ZAKO))
            CancelPushDownPlayer(1);
        else if (r >= 1.0f)
            CancelPushDownPlayer(0);
        else if (!CamCtrlMgr_IsShake())
            Shake(0.0f, 0.0f, 0.6f * r, CAMCTRL_SHAKE_ENDLESS, int(128.0f * r), 0, 0.0f);
    }
    if (m_PushDownAttack && N()->GetNumPushDownAttack() < 1) {
        m_PushDownAttack = 0;
        ReturnCamera(CAMCTRL_MODE_PUSHDOWN_ATTACK, CAMCTRL_MODE_OFFSET_MOTION);
    }
    if (m_ThrowPending) {
        // While the grace time runs, shooting stays allowed; IsThrowShotDisable can answer 1 only
        // after m_ThrowGrace drops to 0.
        m_ThrowGraceTimer -= step;
        if (m_ThrowGraceTimer <= 0.0f) {
            m_ThrowGraceTimer = 0.0f;
            m_ThrowGrace = 0;
        }
        // The throw is over only when nobody is throwing or lynching and the camera has finished
        // its offset motion; ending it earlier would cut the motion short.
        if (!N()->IsThrowing() && N()->GetNumLynch() < 1 && CamCtrlMgr_GetCamCtrlMode() != CAMCTRL_MODE_OFFSET_MOTION) {
            m_ThrowPending = 0;
            ReturnCamera(CAMCTRL_MODE_THROW, CAMCTRL_MODE_LYNCH);
        }
    }
    // The warning's wait begins with the camera's offset motion, not with the throw or attack
    // itself.
    if ((m_ThrowPending || m_PushDownAttack) && m_Danger == 0 &&
        CamCtrlMgr_GetCamCtrlMode() == CAMCTRL_MODE_OFFSET_MOTION) {
        m_Danger = 1;
        m_DangerTimer = 0.0f;
    }
    if (m_DelaySound) {
        m_DelaySoundTimer -= step;
        if (m_DelaySoundTimer <= 0.0f) {
            m_DelaySound = 0;
            SoundMgr_SePlay(kSeThrown, 1.0f);
        }
    }
}

// Sends the camera back to mode 0 only if it is still in one of the two given modes, so a camera
// that something else has since taken over is not pulled away.
void CPlayerMgr::ReturnCamera(int modeA, int modeB)
{
    const int mode = CamCtrlMgr_GetCamCtrlMode();
    if (pCamCtrlMgr && (mode == modeA || mode == modeB))
        pCamCtrlMgr->SetNextCamCtrlMode(0, 30.0f);
}

// ---- Player access ----

bool CPlayerMgr::AnyInPlay() const
{
    for (CPlayer* p : m_pPlayer)
        if (p && p->CheckPlayerGameMode(0))
            return true;
    return false;
}

// Answers 1 for any valid player number, even when that player object does not exist and nothing
// was delivered.
int CPlayerMgr::SendMessage(int player, int type, int index, int value)
{
    if (!ValidPlayer(player))
        return 0;
    for (int p = 0; p < 2; ++p)
        if ((player == 2 || player == p) && m_pPlayer[p])
            m_pPlayer[p]->SendMessage(type, index, value);
    return 1;
}

int CPlayerMgr::GetPlayerParam(int player, int id, int a, int b)
{
    CPlayer* p = Player(player);
    return p ? p->GetPlayerParam(id, a, b) : 0;
}

// For both players the second argument passed on is 1 and the result is 1 whatever each player
// answered; for a single player it is 0 and that player's own answer is returned.
int CPlayerMgr::DamagePlayer(int player, int kind)
{
    if (player == 2) {
        for (CPlayer* p : m_pPlayer)
            if (p)
                p->DamagePlayer(kind, 1);
        return 1;
    }
    CPlayer* p = Player(player);
    return p ? p->DamagePlayer(kind, 0) : 0;
}

int CPlayerMgr::CanDamagePlayer(int player)
{
    if (!ValidPlayer(player))
        return 0;
    // Nobody can be hurt while the camera plays an offset motion or blends between modes, except
    // in the tutorial mode.
    if ((CamCtrlMgr_GetCamCtrlMode() == CAMCTRL_MODE_OFFSET_MOTION || CamCtrlMgr_GetInterpFlag()) &&
        GetMainMode() != kModeTutorial)
        return 0;
    // Asking about both players means asking whether at least one of them can be hurt.
    if (player == 2)
        return (m_pPlayer[0] && m_pPlayer[0]->CanDamagePlayer()) || (m_pPlayer[1] && m_pPlayer[1]->CanDamagePlayer())
                   ? 1
                   : 0;
    CPlayer* p = Player(player);
    return p ? p->CanDamagePlayer() : 0;
}

namespace {

// Packs two flags into the player numbering used throughout: 0 or 1 for one player, 2 for both, -1
// for neither. Callers must handle -1 before using the result as an index.
int WhichPlayers(bool first, bool second) { return first && second ? 2 : first ? 0 : second ? 1 : -1; }

} // namespace

int CPlayerMgr::GetNowPlayer(unsigned int flag)
{
    return WhichPlayers(m_pPlayer[0] && m_pPlayer[0]->CheckPlayerGameMode(flag),
                        m_pPlayer[1] && m_pPlayer[1]->CheckPlayerGameMode(flag));
}

// Counts players who have joined, whether or not they are in play at the moment, unlike
// GetNowPlayer.
int CPlayerMgr::GetUntilPlayer()
{
    return WhichPlayers(m_pPlayer[0] && m_pPlayer[0]->m_Joined, m_pPlayer[1] && m_pPlayer[1]->m_Joined);
}

int CPlayerMgr::GetPlayerLife()
{
    int life = 0;
    for (CPlayer* p : m_pPlayer)
        if (p && p->CheckPlayerGameMode(0))
            life += p->m_Life;
    return life;
}

// Both players must exist and have the flag; one alone gives 0.
int CPlayerMgr::GetOneCoinFlag()
{
    return m_pPlayer[0] && m_pPlayer[1] && m_pPlayer[0]->m_OneCoin && m_pPlayer[1]->m_OneCoin ? 1 : 0;
}

// Returns 0 while somebody is still in play. Otherwise it sends the continue offer and puts each
// player who is not in the wait state into the continue state; a further call would do both again.
int CPlayerMgr::CheckGameContinue()
{
    if (AnyInPlay())
        return 0;
    GmMgr_NotifyMessage(GMMGR_MSG_CONTINUE_OFFER);
    for (CPlayer* p : m_pPlayer)
        if (p && p->m_State != PLSTATE_WAIT)
            p->m_State = PLSTATE_GAMECONTINIT;
    return 1;
}

int CPlayerMgr::GetPlayerPosition(KfVectorNNGL* out, int player, float scale, unsigned int force)
{
    if (!ValidPlayer(player) || !out)
        return 0;
    // Both players together are represented by the camera position itself.
    if (player == 2) {
        CamCtrlMgr_GetCamPosition(out);
        return 1;
    }
    // The position is built in camera space and then taken to world space. With two players, or
    // when forced, player 0 sits 5 units to one side and player 1 to the other: at scale 2, x is
    // -10 and 10. A lone player stays at the centre.
    KfVectorNNGL local = KfDirection(0.0f, 0.0f, 0.0f);
    if (GetNowPlayer(0) == 2 || force)
        local.x = (player == 0 ? -5.0f : 5.0f) * scale;
    // A w of 1 marks this as a point, so the camera's translation counts as well as its rotation.
    local.w = 1.0f;
    KfMatrixNNGL view;
    KfUnitMatrix(&view);
    CamCtrlMgr_GetCamMatrix(&view);
    KfMatrixNNGL world;
    nnInvertMatrix(&world, &view);
    KfCalcPoint(out, &world, &local);
    return 1;
}

// Player 2 is answered with player 0's vectors. Each output may be null, the fourth is not filled,
// and on a 0 result none of them is touched.
int CPlayerMgr::GetPlayerShotVector(KfVectorNNGL* direction, KfVectorNNGL* mirrored, KfVectorNNGL* wide,
                                    KfVectorNNGL*, int player)
{
    if (!ValidPlayer(player))
        return 0;
    CPlayer* p = m_pPlayer[player == 2 ? 0 : player];
    if (!p)
        return 0;
    if (direction)
        *direction = p->m_ShotDir;
    if (mirrored)
        *mirrored = p->m_MirrorDir;
    if (wide)
        *wide = p->m_WideDir;
    return 1;
}

void CPlayerMgr::GetPlayerShot2DPosition(int player, float* x, float* y, unsigned int* shot, unsigned int* onScreen)
{
    CPlayer* p = ValidPlayer(player) ? m_pPlayer[player == 2 ? 0 : player] : nullptr;
    if (p) {
        p->GetPlayerShot2DPosition(x, y, shot, onScreen);
        return;
    }
    // Without a player only the two flags are cleared; x and y keep what the caller had, so the
    // flags must be checked first.
    if (shot)
        *shot = 0;
    if (onScreen)
        *onScreen = 0;
}

void CPlayerMgr::CalcTargetVector()
{
    for (CPlayer* p : m_pPlayer)
        if (p)
            p->CalcTargetVector();
}

// ---- Stage flow ----

void CPlayerMgr::PlayersTo(int state, bool onlyFrom, int from)
{
    for (CPlayer* p : m_pPlayer) {
        if (!p)
            continue;
        // With onlyFrom, only players still in the given state are moved, so leaving a mode does
        // not drag back someone who has since gone elsewhere. Without it, everyone in play is
        // moved.
        if (onlyFrom ? p->m_State == from : p->CheckPlayerGameMode(0) != 0)
            p->MoveTo(state);
    }
}

void CPlayerMgr::SetHoldMode(unsigned int skipAllowed)
{
    m_HoldMode = 1;
    m_HoldSkip = skipAllowed ? 1 : 0;
    m_HoldShown = m_HudLoaded;
    PlayersTo(PLSTATE_HOLD, false, 0);
    if (!m_HudLoaded)
        return;
    Play(PLSPR_BANNER, Bank(0, 2), -1, false);
    // The banner starts on its last frame, so it stands complete at once. The max guards against a
    // negative end frame.
    m_Spr[PLSPR_BANNER].SetFrame(float(std::max(m_Spr[PLSPR_BANNER].GetEndFrame(), 0)));
    Play(PLSPR_HOLD0, Bank(0, 3), Bank(1, 4), false);
    Play(PLSPR_HOLD1, Bank(0, 3), Bank(1, 4), false);
    // Recorded together with the first prompt, so SkipPromptStep does not see a change on the next
    // frame and start the same bank again.
    m_SkipBanks = SkipBanksWanted();
    if (m_SkipBanks)
        Play(PLSPR_SKIP, Bank(3, 9), Bank(4, 10), false);
    else
        Play(PLSPR_SKIP, Bank(0, 6), Bank(1, 7), false);
}

// m_HoldShown is left set on purpose: the outros started here still have to play, and SprMain
// clears the flag when the banner's is done.
void CPlayerMgr::ResetHoldMode()
{
    m_HoldMode = m_HoldSkip = 0;
    PlayersTo(PLSTATE_GAMEINIT, true, PLSTATE_HOLD);
    if (!m_HudLoaded)
        return;
    Play(PLSPR_BANNER, Bank(1, 3), -1, false);
    Play(PLSPR_HOLD0, Bank(2, 5), -1, false);
    Play(PLSPR_HOLD1, Bank(2, 5), -1, false);
    // The outro must match the prompt now on screen, which m_SkipBanks remembers.
    Play(PLSPR_SKIP, m_SkipBanks ? Bank(5, 11) : Bank(2, 8), -1, false);
}

void CPlayerMgr::SetSelectMode()
{
    // Hold is closed first, so its flags are cleared and its outros started before the players are
    // sent to the select state.
    if (m_HoldMode)
        ResetHoldMode();
    m_SelectMode = 1;
    PlayersTo(PLSTATE_SELECT, false, 0);
}

void CPlayerMgr::ResetSelectMode()
{
    m_SelectMode = 0;
    PlayersTo(PLSTATE_GAMEINIT, true, PLSTATE_SELECT);
}

void CPlayerMgr::SetResultMode()
{
    m_ResultMode = 1;
    PlayersTo(PLSTATE_RESULT, false, 0);
}

void CPlayerMgr::ResetResultMode()
{
    m_ResultMode = 0;
    PlayersTo(PLSTATE_GAMEINIT, true, PLSTATE_RESULT);
}

// Ending sets no mode flag and has no matching reset, unlike the select and result modes.
void CPlayerMgr::SetEndingMode() { PlayersTo(PLSTATE_ENDING, false, 0); }

// ---- Catch ----

int CPlayerMgr::CatchPlayer(int, int kind, int gaugeRate, float gaugeScale, float catchTime, int cameraMotion,
                            int cameraIndex, int articleId, float cameraArgument)
{
    // Returns 1 when the catch is running and 0 when it could not begin, either because nobody is
    // in play or because a push-down has the gauge.
    if (!AnyInPlay())
        return 0;
    if (m_Catched)
        return 1; // a second catch while one runs is answered and ignored
    if (m_PushDown || m_PushDownAttack)
        return 0;
    m_Catched = 1;
    m_CatchTime = m_CatchTimeLeft = catchTime;
    m_CamMotion = cameraMotion;
    m_CamIndex = cameraIndex;
    m_CamArgument = cameraArgument;
    m_ArticleId = articleId;
    m_CatchKind = kind;
    // Shaking is ignored until the gauge's intro has played, or until SetShakeSprite opens it when
    // there is no HUD.
    m_GaugeInput = 0;
    // The by-players setting takes a fixed 500 per player in play and ignores difficulty and
    // gaugeScale. Otherwise the gauge is rate * 10 * scale, so a rate of 60 at scale 0.5 gives
    // 300.
    if (gaugeRate == PLMGR_GAUGE_BY_PLAYERS)
        m_Gauge = GetNowPlayer(0) == 2 ? 1000.0f : 500.0f;
    else
        m_Gauge = Difficulty_GetGachaGaugeRate(gaugeRate) * 10.0f * gaugeScale;
    m_GaugeMax = m_Gauge;
    m_ShakeTotal[0] = m_ShakeTotal[1] = 0.0f;
    // Only this owner moves and shakes the camera here; ReleasePlayer makes the same test before
    // handing the camera back.
    if (Owner(kind) == PLCATCH_OWNER_ZAKO) {
        CameraMode(CAMCTRL_MODE_CATCH);
        Shake(0.0f, 0.0f, 1.0f, 10.0f, 512, 2, 0.0f);
    }
    Blur(0.65f, 0.05f);
    // Must follow the assignments above, because it reads m_Catched and m_CatchKind to choose the
    // sprites.
    SetShakeSprite();
    if (Owner(kind) != PLCATCH_OWNER_SCRIPT) {
        // Boss catches have one line per stage: stage number 2 gives 4 + 2 = 6. Other owners share
        // a single line.
        const int talk = Owner(kind) == PLCATCH_OWNER_BOSS ? kTalkBossCatch + GmMgr_GetStageNo() : kTalkCatch;
        const int now = GetNowPlayer(0);
        // With two players in play one is picked at random, otherwise the one in play speaks.
        const int speaker = now == 1 ? 1 : now == 2 ? KfRandomI(2) : 0;
        if (m_pPlayer[speaker])
            m_pPlayer[speaker]->TalkPlayer(talk);
    }
    return 1;
}

// Starts the intros for whichever of the two states is running: the catch set when m_Catched is
// set, the push-down set otherwise. The state must therefore be set before the call.
void CPlayerMgr::SetShakeSprite()
{
    if (!m_HudLoaded) {
        // The gauge's intro would enable shaking; without the HUD nothing plays it.
        m_GaugeInput = 1;
        return;
    }
    int b;
    switch (m_CatchKind & PLCATCH_PROMPT_MASK) {
    case 0x100: b = 5; break;
    case 0x200: b = 7; break;
    case 0x300: b = 9; break;
    case 0x400: b = 11; break;
    case 0x500: b = 13; break;
    case 0x600: b = 15; break;
    case 0x700: b = 1; break;
    default: b = 3; break;
    }
    // b is the bank that follows the intro, the intro is the one before it, and the second screen
    // set lies 17 higher. For 0x200, b is 7: banks 6 then 7, or 23 then 24.
    Play(PLSPR_SHAKE_SCREEN, Bank(b - 1, b + 16), Bank(b, b + 17), false);
    if (m_Catched) {
        Play(PLSPR_GAUGE, Bank(0, 9), -1, false);
        Play(PLSPR_SHAKE_PROMPT, Bank(0, 9), Bank(1, 10), false);
        Play(PLSPR_TIME_BAR, Bank(0, 6), -1, true);
        m_CatchHudKind = 1;
    } else {
        Play(PLSPR_GAUGE, Bank(4, 13), -1, false);
        Play(PLSPR_SHAKE_PROMPT, Bank(4, 13), Bank(5, 14), false);
        Play(PLSPR_TIME_BAR, Bank(3, 9), -1, true);
        m_CatchHudKind = 2;
    }
    m_CatchShown = 1;
}

// Sets the gauge to a fraction of its maximum, so 0.5 of 500 leaves 250, and replays the catch
// intro. m_GaugeInput is not closed meanwhile, so input that was already open stays open.
void CPlayerMgr::SetSwingRate(float rate)
{
    m_Gauge = m_GaugeMax * rate;
    m_CatchHudKind = 1;
    if (!m_HudLoaded) {
        m_GaugeInput = 1;
        return;
    }
    Play(PLSPR_SHAKE_PROMPT, Bank(0, 9), Bank(1, 10), false);
    Play(PLSPR_GAUGE, Bank(0, 9), -1, false);
    Play(PLSPR_TIME_BAR, Bank(0, 6), -1, true);
    m_CatchShown = 1;
}

// The failure bits of the kind choose damage, an event word or both. Damage goes to both players,
// since a catch holds them together.
void CPlayerMgr::Fail(int kind)
{
    const int fail = kind & PLCATCH_FAIL_MASK;
    if (fail == PLCATCH_FAIL_DAMAGE || fail == PLCATCH_FAIL_BOTH)
        DamagePlayer(2, kFailDamageKind);
    if (fail == PLCATCH_FAIL_EVENT || fail == PLCATCH_FAIL_BOTH)
        N()->SetEventWord(PLMGR_EVENT_FAILED);
}

// Mirrors Fail for the good outcome: kinds that report a failure by event also report the escape,
// while damage-only kinds report nothing.
void CPlayerMgr::EscapeEvent(int kind)
{
    const int fail = kind & PLCATCH_FAIL_MASK;
    if (fail == PLCATCH_FAIL_EVENT || fail == PLCATCH_FAIL_BOTH)
        N()->SetEventWord(PLMGR_EVENT_ESCAPED);
}

// One voice is enough: with two players in play one of them is chosen at random, and with none it
// stays silent.
void CPlayerMgr::Relief()
{
    const int now = GetNowPlayer(0);
    if (now < 0)
        return;
    const int who = now == 2 ? KfRandomI(2) : now;
    SoundMgr_StreamStart(kVoiceChannel, who == 0 ? kReliefPlayer0 : kReliefPlayer1);
}

void CPlayerMgr::Cry()
{
    const int now = GetNowPlayer(0);
    if (now < 0)
        return;
    const int who = now == 2 ? KfRandomI(2) : now;
    SoundMgr_SePlay(who == 0 ? kCryPlayer0 : kCryPlayer1, 1.0f);
}

// A non-zero escaped means the players shook free; 0 means the catch ran its course, and they take
// the failure stored in the kind. There is no check that a catch is running, so callers must make
// it.
void CPlayerMgr::ReleasePlayer(unsigned int escaped)
{
    m_Catched = 0;
    const bool zako = Owner(m_CatchKind) == PLCATCH_OWNER_ZAKO;
    if (escaped) {
        N()->ReleaseCatched();
        if (zako)
            ReturnCamera(CAMCTRL_MODE_CATCH, CAMCTRL_MODE_CATCH);
        EscapeEvent(m_CatchKind);
        Blur(0.0f, 0.05f);
        SoundMgr_SePlay(kSeEscape, 1.0f);
        Relief();
    } else {
        // On a failure the camera plays the motion handed over at the catch when both of its
        // numbers are valid, and otherwise just returns. It is left alone if it has already moved
        // to another mode.
        if (zako && CamCtrlMgr_GetCamCtrlMode() == CAMCTRL_MODE_CATCH) {
            if (m_CamMotion >= 0 && m_CamIndex >= 0)
                CameraOffsetMotion(m_CamMotion, m_CamIndex, m_CamArgument, -1);
            else
                ReturnCamera(CAMCTRL_MODE_CATCH, CAMCTRL_MODE_CATCH);
        }
        Fail(m_CatchKind);
        Blur(0.0f, 0.01f);
    }
    // An emptied gauge gets its escape animation first, and SprMain then continues to the outro.
    // With anything left in the gauge the sprites go straight to their final banks.
    if (m_Gauge > 0.0f) {
        Play(PLSPR_GAUGE, Bank(3, 12), -1, false);
        Play(PLSPR_SHAKE_PROMPT, Bank(3, 12), -1, false);
        Play(PLSPR_SHAKE_SCREEN, Bank(16, 33), -1, false);
    } else {
        Play(PLSPR_GAUGE, Bank(2, 11), -1, false);
        Play(PLSPR_SHAKE_PROMPT, Bank(2, 11), Bank(3, 12), false);
    }
    // Hides the time bar and stops SprMain from switching its bank while the outros play.
    m_CatchHudKind = 0;
}

// The argument is ignored: a running catch gets the fixed time of 380 as both total and remainder,
// which also takes the bar out of its alarm.
int CPlayerMgr::ResetCatchPlayerTime(float)
{
    if (!m_Catched)
        return 0;
    m_CatchTime = m_CatchTimeLeft = kResetCatchTime;
    return 1;
}

int CPlayerMgr::JumpingEnemy(int, int)
{
    if (!AnyInPlay())
        return 0;
    // A running catch keeps its own camera, yet the call still answers 1.
    if (!m_Catched)
        CameraMode(CAMCTRL_MODE_JUMP);
    return 1;
}

// ---- Shake input and gauges ----

// A gauge whose maximum is 0 or less counts as full, so a scale or rate of 0 cannot
// leave a gauge that no end test sees.
float CPlayerMgr::GetSwingRate() const { return m_GaugeMax > 0.0f ? m_Gauge / m_GaugeMax : 1.0f; }

// Reads as full during the attack that follows a lost push-down, although m_PushDown is already 0
// by then.
float CPlayerMgr::GetPushDownRate() const
{
    if (m_PushDownAttack)
        return 1.0f;
    return m_PushDown ? GetSwingRate() : 0.0f;
}

// m_CatchKind keeps its value after a catch ends, so it is given out only while one of the three
// states is active.
int CPlayerMgr::GetCatchType() const { return m_Catched || m_PushDown || m_PushDownAttack ? m_CatchKind : 0; }

int CPlayerMgr::IsThrowShotDisable() const
{
    return m_ThrowPending && !m_ThrowGrace && CamCtrlMgr_GetCamCtrlMode() != CAMCTRL_MODE_LYNCH ? 1 : 0;
}

// Returns 1 when the shake counted. A catch that reaches 0 is released right here, while an
// emptied push-down is left for Main to end on its next step.
int CPlayerMgr::InputSwing(int player, float strength)
{
    if (!ValidPlayer(player) || !(m_Catched || m_PushDown) || !m_GaugeInput)
        return 0;
    const int owner = Owner(m_CatchKind);
    // Some boss catches cannot be shaken off at the moment; the input is then refused and the
    // gauge stays as it is.
    if (m_Catched && owner == PLCATCH_OWNER_BOSS && !BossMgr_CanBossCatchCancel())
        return 0;
    // Once a timed script push-down has run out, shaking no longer helps, so PushDownProc can fill
    // the gauge to the end.
    if (m_PushDown && owner == PLCATCH_OWNER_SCRIPT && m_CatchTime > 0.0f && m_CatchTimeLeft <= 0.0f)
        return 0;
    // The article is told the strength in whole hundredths: 0.25 is sent as 25.
    if (m_Catched && (m_CatchKind & PLCATCH_PROP_MASK) == PLCATCH_PROP_SHAKE)
        N()->MessageArticle(m_ArticleId, kArticleShakeMessage, int(100.0f * strength));
    const float amount = Difficulty_GetGachaInputRate() * strength;
    m_Gauge = std::max(m_Gauge - amount, 0.0f);
    // Input given for both players drains the gauge but is not credited to either total.
    if (player < 2)
        m_ShakeTotal[player] += amount;
    UpdateGaugeSprite();
    if (m_Gauge <= 0.0f && m_Catched)
        ReleasePlayer(1);
    return 1;
}

// ---- Push-down ----

int CPlayerMgr::StartPushDown(int kind, float time, float growth, float gauge, float maximum)
{
    // Needs somebody in play and no other hold running. The gauge may start below its maximum,
    // since pushing fills it and shaking empties it.
    if (!AnyInPlay() || m_Catched || m_PushDown || m_PushDownAttack)
        return 0;
    m_PushDown = 1;
    m_CatchKind = kind;
    m_CatchTime = m_CatchTimeLeft = time;
    m_PushDownGrowth = growth;
    m_Gauge = gauge;
    m_GaugeMax = maximum;
    m_ShakeTotal[0] = m_ShakeTotal[1] = 0.0f;
    // Input stays closed and no sprite is started here; SetShakeSprite begins the intro that opens
    // it.
    m_GaugeInput = 0;
    return 1;
}

// Pushing is scaled by the current growth and stops at the maximum: with a growth of 2, a power of
// 0.4 adds 0.8.
void CPlayerMgr::InputPushDownPower(float power)
{
    if (!m_PushDown)
        return;
    m_Gauge = std::min(m_Gauge + m_PushDownGrowth * power, m_GaugeMax);
    UpdateGaugeSprite();
}

void CPlayerMgr::PushDownProc()
{
    // The growth rises with time, so the same push weighs more the longer the push-down lasts.
    m_PushDownGrowth += Step() * PLMGR_GROWTH_RATE;
    if (m_CatchTime > 0.0f)
        m_CatchTimeLeft -= Step();
    // Only a script push-down with a time limit pushes by itself, and only after the intro. An
    // empty gauge is left empty, so Main can see the escape.
    if (Owner(m_CatchKind) != PLCATCH_OWNER_SCRIPT || m_CatchTime <= 0.0f || !m_GaugeInput || m_Gauge <= 0.0f)
        return;
    // The script's own pushing: pulses of a sine whose pace rises as the time runs out.
    const float a = 1.5f - m_CatchTimeLeft / m_CatchTime;
    // a runs from 0.5 to 1.5 over the time limit. 1048576 is 16 * 65536, so that covers 16 sine
    // turns, and the low 16 bits give the part of a turn. With 315 of 320 left, a is 0.515625, n &
    // 0xffff is 16384, a quarter turn, and s is 1.
    const int n = int(a * 1048576.0f);
    const float s = std::fabs(std::sin(6.2831853f * float(n & 0xffff) / 65536.0f));
    // After the time limit the push is steady, at least 1.5 * 0.4 = 0.6 times the growth on each
    // step, while InputSwing refuses shaking, so the gauge runs up to full and Main ends it as a
    // failure.
    if (m_CatchTimeLeft <= 0.0f) {
        InputPushDownPower(a * 0.4f);
        return;
    }
    // Only the stronger part of each pulse pushes, which leaves short rests between pulses.
    if (s >= 0.3f)
        InputPushDownPower(s * 0.09f * Difficulty_GetGachaPushDownEventRate());
    // Before the time is up, a full gauge is drawn back by a hundredth of the growth. Main tests
    // for full right after this call, so this keeps the script's push-down from being lost early.
    if (m_Gauge >= m_GaugeMax) {
        m_Gauge = std::min(m_Gauge - 0.01f * m_PushDownGrowth, m_GaugeMax);
        UpdateGaugeSprite();
    }
}

void CPlayerMgr::CancelPushDownPlayer(unsigned int escaped)
{
    m_PushDown = 0;
    const bool zako = Owner(m_CatchKind) == PLCATCH_OWNER_ZAKO;
    // The neighbours are told the opposite flag: 1 when the push-down succeeded, 0 when the
    // players got away.
    if (zako)
        N()->PushDownEnd(escaped ? 0 : 1);
    // A shake of zero length replaces the endless one started in Main, which would otherwise go
    // on.
    Shake(0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0.0f);
    if (escaped) {
        ReturnCamera(CAMCTRL_MODE_PUSHDOWN, CAMCTRL_MODE_PUSHDOWN);
        // The escape sound and the relief voice belong to shaking free. When the push-down ended
        // because nobody was left pushing, the gauge is not empty and both are skipped.
        if (m_Gauge <= 0.0f) {
            SoundMgr_SePlay(kSeEscape, 1.0f);
            Relief();
        }
        EscapeEvent(m_CatchKind);
    } else {
        // For this owner a lost push-down leads straight into the attack, which takes over the
        // camera; the failure result follows in either case.
        if (zako)
            PushDownAttackPlayer(2);
        Fail(m_CatchKind);
    }
    const int bank = escaped ? Bank(6, 15) : Bank(7, 16);
    Play(PLSPR_GAUGE, bank, -1, false);
    Play(PLSPR_SHAKE_PROMPT, bank, Bank(8, 17), false);
    m_CatchHudKind = 0;
}

int CPlayerMgr::PushDownAttackPlayer(int)
{
    if (!AnyInPlay())
        return 0;
    // Granted on each call, while the camera motion, cry and delayed sound below start only for
    // the first, so further attackers join without restarting them.
    N()->GrantPushDownAttack();
    if (m_PushDownAttack)
        return 1;
    m_PushDown = 0;
    m_PushDownAttack = 1;
    // When the motion ends the camera goes to the push-down attack mode, one of the two modes from
    // which Main sends it back once no attack is left.
    CameraOffsetMotion(PLMGR_BANK_EFFECT, kPushDownAttackMotion, CAMCTRL_OFFSET_END_AT_LAST,
                       CAMCTRL_MODE_PUSHDOWN_ATTACK);
    Shake(0.0f, -0.3f, 0.5f, 10.0f, 1024, 2, 5.0f);
    Cry();
    m_DelaySound = 1;
    m_DelaySoundTimer = kAttackSoundDelay;
    return 1;
}

// ---- Throw ----

int CPlayerMgr::PreThrowPlayer(int, float catchFrame, float graceTime)
{
    // First half of a throw: it sets the pending flag that ThrowPlayer requires. A second call
    // while one is pending changes nothing, so the first grace time stands.
    if (!AnyInPlay())
        return 0;
    if (m_ThrowPending)
        return 1;
    m_ThrowPending = 1;
    m_ThrowGrace = 1;
    m_ThrowGraceTimer = graceTime;
    CamCtrlMgr_SetCatchModeFrame(catchFrame);
    CameraMode(CAMCTRL_MODE_THROW);
    return 1;
}

int CPlayerMgr::ThrowPlayer(int, int bank, int index)
{
    if (!AnyInPlay())
        return 0;
    // Without a pending throw the call answers 1 but does nothing.
    if (!m_ThrowPending)
        return 1;
    // Afterwards the camera goes to the lynch mode, in which IsThrowShotDisable lets the players
    // shoot again.
    CameraOffsetMotion(bank, index, CAMCTRL_OFFSET_END_AT_LAST, CAMCTRL_MODE_LYNCH);
    Cry();
    m_DelaySound = 1;
    m_DelaySoundTimer = kThrowSoundDelay;
    return 1;
}

// ---- Data and resets ----

void CPlayerMgr::SetStageSpriteData(int bank, int cropsItem, int motionItem, int player0Item, int player1Item)
{
    delete m_pStageCrops;
    // motionItem is used here as the texture that the crops cut from. The new crops are in place
    // before the players load their own stage sprites.
    m_pStageCrops = NewCrops(bank, cropsItem, motionItem);
    if (m_pPlayer[0])
        m_pPlayer[0]->SetStageSpriteData(bank, player0Item);
    if (m_pPlayer[1])
        m_pPlayer[1]->SetStageSpriteData(bank, player1Item);
}

void CPlayerMgr::ReleaseStageSpriteData()
{
    // The players let go of their stage sprites first, since the stage crops are deleted right
    // after.
    for (CPlayer* p : m_pPlayer)
        if (p)
            p->ReleaseStageSpriteData();
    delete m_pStageCrops;
    m_pStageCrops = nullptr;
}

void CPlayerMgr::Init()
{
    for (CPlayerEffect*& slot : m_pImpact) {
        if (slot) {
            // The link back to the slot is cut before the kill, so an effect that ends later
            // cannot write into a slot that may hold a newer one.
            slot->m_ppSlot = nullptr;
            slot->Kill();
        }
        slot = nullptr;
    }
    m_DelaySound = 0;
    LightMgr_SetLightOff(0, 0);
    // The holds are dropped without their release steps: no failure damage, no event words and no
    // camera return.
    m_Catched = m_PushDown = m_PushDownAttack = m_ThrowPending = 0;
    m_ThrowGrace = 1;
    float duration = 0.0f;
    // Only an endless shake is stopped, because nothing else would end it once the push-down is
    // dropped; a timed one may run out by itself.
    if (pCamCtrlMgr && pCamCtrlMgr->GetShakeParam(nullptr, &duration, nullptr, nullptr) &&
        duration == CAMCTRL_SHAKE_ENDLESS)
        Shake(0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0.0f);
    m_CatchShown = 0;
}

void CPlayerMgr::StageParameterInit()
{
    for (CPlayer* p : m_pPlayer)
        if (p)
            p->StageParameterInit();
}

// ---- Free entry points ----

void new_PlayerMgr(MlTask* parent)
{
    // The host is told in both cases, before the manager exists. The new manager's pointer is not
    // kept here because its constructor stores it in pPlayerMgr.
    MgrSetupHost()->Created("new_PlayerMgr", parent);
    // A host installed by a test stands in for the player manager.
    if (!MgrSetupHost_IsTestHost())
        new (std::nothrow) CPlayerMgr(parent);
}

// The do-while makes the guarded call a single statement, so it can be used with a semicolon
// anywhere a statement fits.
#define PLMGR_DO(call)                                                                                                \
    do {                                                                                                              \
        if (pPlayerMgr)                                                                                               \
            pPlayerMgr->call;                                                                                         \
    } while (0)
// The fallback is evaluated only when there is no manager, so a host call given as none is not
// made otherwise.
#define PLMGR_GET(call, none) (pPlayerMgr ? pPlayerMgr->call : (none))

void PlMgr_Init() { PLMGR_DO(Init()); }
void PlMgr_StageParameterInit()
{
    if (pPlayerMgr)
        pPlayerMgr->StageParameterInit();
    else
        MgrSetupHost()->Called("PlMgr_StageParameterInit");
}
void PlMgr_CalcTargetVector() { PLMGR_DO(CalcTargetVector()); }
int PlMgr_CanDamagePlayer(int player) { return PLMGR_GET(CanDamagePlayer(player), 0); }
int PlMgr_DamagePlayer(int player, int kind) { return PLMGR_GET(DamagePlayer(player, kind), 0); }
int PlMgr_CheckGameContinue() { return PLMGR_GET(CheckGameContinue(), 0); }
// The fallback is -1, the value for no player, because 0 would name the first one.
int PlMgr_GetUntilPlayer() { return PLMGR_GET(GetUntilPlayer(), -1); }
int PlMgr_GetOneCoinFlag() { return PLMGR_GET(GetOneCoinFlag(), 0); }
void PlMgr_SetHoldMode(unsigned int skipAllowed) { PLMGR_DO(SetHoldMode(skipAllowed)); }
void PlMgr_ResetHoldMode() { PLMGR_DO(ResetHoldMode()); }
int PlMgr_IsHoldMode() { return PLMGR_GET(m_HoldMode, MgrSetupHost()->IsHoldMode()); }
int PlMgr_IsHoldSkipMode() { return PLMGR_GET(m_HoldSkip, 0); }
void PlMgr_SetSelectMode() { PLMGR_DO(SetSelectMode()); }
void PlMgr_ResetSelectMode() { PLMGR_DO(ResetSelectMode()); }
int PlMgr_IsSelectMode() { return PLMGR_GET(m_SelectMode, 0); }
void PlMgr_SetResultMode()
{
    if (pPlayerMgr)
        pPlayerMgr->SetResultMode();
    else
        MgrSetupHost()->Called("PlMgr_SetResultMode");
}
void PlMgr_ResetResultMode()
{
    if (pPlayerMgr)
        pPlayerMgr->ResetResultMode();
    else
        MgrSetupHost()->Called("PlMgr_ResetResultMode");
}
int PlMgr_IsResultMode() { return PLMGR_GET(m_ResultMode, 0); }
void PlMgr_SetEndingMode()
{
    if (pPlayerMgr)
        pPlayerMgr->SetEndingMode();
    else
        MgrSetupHost()->Called("PlMgr_SetEndingMode");
}
void PlMgr_SetSWTalkMode() { PLMGR_DO(m_SWTalkMode = 1); }
void PlMgr_ResetSWTalkMode() { PLMGR_DO(m_SWTalkMode = 0); }
int PlMgr_IsSWTalkMode() { return PLMGR_GET(m_SWTalkMode, 0); }
int PlMgr_IsCatched() { return PLMGR_GET(m_Catched, 0); }
int PlMgr_IsPushDowned() { return PLMGR_GET(m_PushDown, 0); }
int PlMgr_IsThrowShotDisable() { return PLMGR_GET(IsThrowShotDisable(), 0); }
int PlMgr_GetCatchType() { return PLMGR_GET(GetCatchType(), 0); }
float PlMgr_GetPushDownRate() { return PLMGR_GET(GetPushDownRate(), 0.0f); }
float PlMgr_GetSwingRate() { return PLMGR_GET(GetSwingRate(), 0.0f); }
void PlMgr_SetSwingRate(float rate) { PLMGR_DO(SetSwingRate(rate)); }
int PlMgr_InputSwing(int player, float strength) { return PLMGR_GET(InputSwing(player, strength), 0); }
void PlMgr_InputPushDownPower(float power) { PLMGR_DO(InputPushDownPower(power)); }
void PlMgr_ReleasePlayer()
{
    // ReleasePlayer does not check for itself; without this test a stray call would hand out the
    // failure damage or event of the last catch, whose kind is still stored.
    if (pPlayerMgr && pPlayerMgr->m_Catched)
        pPlayerMgr->ReleasePlayer(0);
}
void PlMgr_SetStageSpriteData(int bank, int cropsItem, int motionItem, int player0Item, int player1Item)
{
    PLMGR_DO(SetStageSpriteData(bank, cropsItem, motionItem, player0Item, player1Item));
}
void PlMgr_ReleaseStageSpriteData() { PLMGR_DO(ReleaseStageSpriteData()); }
CCsTextureCrops* PlMgr_GetTextureCropsPtr(ePlTexKind kind)
{
    if (!pPlayerMgr)
        return nullptr;
    // Any kind other than PLTEX_COMMON gets the stage crops, which are null until stage sprite
    // data has been set and after it is released.
    return kind == PLTEX_COMMON ? pPlayerMgr->m_pCrops : pPlayerMgr->m_pStageCrops;
}
CAvpDiamante* PlMgr_GetDiamantePtr() { return PLMGR_GET(m_pDiamante, nullptr); }

int PlMgr_GetNowPlayer(unsigned kind) { return PLMGR_GET(GetNowPlayer(kind), MgrSetupHost()->NowPlayer(kind)); }
int PlMgr_GetPlayerLife() { return PLMGR_GET(GetPlayerLife(), MgrSetupHost()->PlayerLife()); }
void PlMgr_SendMessage(int player, int type, int value, int extra)
{
    if (pPlayerMgr)
        pPlayerMgr->SendMessage(player, type, value, extra);
    else
        MgrSetupHost()->PlayerMessage(player, type, value, extra);
}
CCsTextureCrops* PlMgr_GetSpriteCrops() { return PLMGR_GET(m_pCrops, MgrSetupHost()->SpriteCrops()); }
