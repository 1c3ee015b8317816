/*
 * Runs one player from waiting for credit through play to the continue countdown. Pre drops the
 * old aim; Main finds the new one, steps the state machine and moves sprites, effects and sounds
 * on; Draw shows them and Post finishes the effects. PlayStep turns the gun's record into shots,
 * reloads, grenades and shakes, while DamagePlayer and SendMessage change life, score and state
 * from outside. HUD sprites and effect trunks may be absent, so the code tests for them. The
 * sprites borrow their scenes from CPlayer, which must detach them before deleting a scene.
 */
#include "game/player/Player.h"

#include "board/am_credit.h"
#include "cellsprite/CellSpriteScene.h"
#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/CreditMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "game/player/GunMgr.h"
#include "game/player/PlayerHudBanks.h"
#include "game/player/PlayerMgr.h"
#include "game/player/PlayerTalk.h"
#include "game/player/SubWeapon.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyScreen.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/nnMath.h"
#include "utility/mistrel/AckTrunk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

namespace {

constexpr int kModeTutorial = MAINMODE_TUTORIAL;
constexpr int kModeDemo = MAINMODE_DEMO;
constexpr int kModeGame = MAINMODE_GAME;
constexpr int kTalkKinds = 11;
constexpr int kDamageKindLowShake = 14;
constexpr int kInitialGrenades = 3;
constexpr int kCounterCap = 999;
constexpr int kHeadshotChainMax = 99;
constexpr int kPlainRatioClass = 2;
constexpr int kHudEnv = 15;
constexpr int kContinueEnv = 16;
constexpr int kDamageEffectEnv = 14;
constexpr int kGameEnv = 5;
constexpr int kHandLightScene = 1;
constexpr int kGameCamera = 5;
constexpr int kUiCamera = 15;
constexpr float kSwingSoundGap = 6.0f;
// Gap between two firing sounds while the trigger is held.
constexpr float kFiringSoundGap = 6.18f;
constexpr float kEmptyWarningGap = 120.0f;
constexpr float kDamageVoiceDelay = 12.0f;
constexpr float kReloadSoundAt = 17.0f;
constexpr float kHandReloadRate = 1.6666666f;
constexpr float kContinueCutBelow = 630.0f;
constexpr float kContinueCutStep = 90.0f;
constexpr float kThrowPowerMin = 18.0f;
constexpr float kThrowPowerMax = 60.0f;
constexpr float kGrenadeTime = 60.0f;
// The throw timer runs down from 60, so the grenade leaves the hand a little over 17 units after
// the button is let go.
constexpr float kGrenadeRelease = 43.0f;
constexpr float kTalkTime = 60.0f;
// Frames a talk line stays on the screen.
constexpr float kTalkShowTime = 60.0f;
constexpr float kMuzzleDistance = 200.0f;
constexpr float kHandDistance = 200.0f;

constexpr int kSeJoin = 3;
constexpr int kSeFire[2] = {75537, 75538};
constexpr int kSeReloadShake = 75539;
constexpr int kSeReloadOffScreen = 75540;
constexpr int kSeGrenadeHold = 75541;
constexpr int kSeGrenadeThrow = 75542;
constexpr int kSeSwing = 75610;
constexpr int kSeItem = 75615;
constexpr int kSeLifeUp = 75614;
constexpr int kSeLifeUpVoice = 75652;
constexpr int kSeLifeUp2Voice = 75653;
constexpr int kSeGrenadeUp = 75612;
constexpr int kSeGrenadeUpVoice = 75654;
constexpr int kSeEmpty = 75616;
constexpr int kSeDamageVoice[2] = {75605, 75606};
constexpr int kSeLastLife[2] = {75607, 75608};

// Rows of m_Counter, whose second index is the stage. Rows 3 and 4 are reached by arithmetic from
// the hit message, and rows 8 to 11 hold headshot kills by chain length.
enum {
    kCounterScore = 0,
    kCounterShots = 1,
    kCounterHits = 2,
    kCounterContinues = 5,
    kCounterKillBlast = 6,
    kCounterKillBody = 7,
};

// The HUD's items of bank 61 for player 0 and player 1, in PLHUD_ order.
constexpr int kHudItem[PLHUD_SCENES][2] = {
    {27, 28}, {21, 22}, {29, 32}, {30, 33}, {31, 34}, {19, 20},
    {23, 24}, {11, 12}, {9, 10},  {15, 16}, {13, 14}, {36, 37},
};

// Indexed by player and by life held to 0 to 9; lives 0 and 1 share a bank. The _VGA tables serve
// the other screen ratios with banks 18 higher.
const int LifeLiveAnimBankTbl[2][10] = {{0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8}};
const int LifeLiveAnimBankTbl_VGA[2][10] = {{18, 18, 19, 20, 21, 22, 23, 24, 25, 26},
                                            {18, 18, 19, 20, 21, 22, 23, 24, 25, 26}};
const int LifeDieAnimBankTbl[2][10] = {{17, 16, 15, 14, 13, 12, 11, 10, 9, 9}, {17, 16, 15, 14, 13, 12, 11, 10, 9, 9}};
const int LifeDieAnimBankTbl_VGA[2][10] = {{35, 34, 33, 32, 31, 30, 29, 28, 27, 27},
                                           {35, 34, 33, 32, 31, 30, 29, 28, 27, 27}};
// Indexed by player and grenade count: the fuller the stock, the lower the bank.
const int SWAnimBankTbl[2][6] = {{5, 4, 3, 2, 1, 0}, {5, 4, 3, 2, 1, 0}};
const int SWAnimBankTbl_VGA[2][6] = {{11, 10, 9, 8, 7, 6}, {11, 10, 9, 8, 7, 6}};

// SendMessage checks an item index against PLAYER_ITEM_KINDS alone, so the table must have exactly
// that many entries.
static_assert(std::size(ItemTable) == PLAYER_ITEM_KINDS);

// The damage's sound and effect trunk (0 none), by damage kind.
struct DamageExtra {
    int se;
    int effect;
};
// A sound of 0 stays silent, but the hit still counts. Kinds 19 and 20 also start an effect trunk.
const DamageExtra PDS_E_Table[PLAYER_DAMAGE_KINDS] = {
    {75584, 0}, {75584, 0}, {75584, 0}, {75585, 0}, {75585, 0}, {75592, 0}, {75592, 0}, {75593, 0},
    {75593, 0}, {75592, 0}, {75592, 0}, {75592, 0}, {75593, 0}, {75590, 0}, {75582, 0}, {75583, 0},
    {75596, 0}, {75604, 0}, {75588, 0}, {75599, 24}, {75599, 24}, {75587, 0}, {75584, 0}, {75584, 0},
    {75584, 0}, {75585, 0}, {75585, 0}, {0, 0},     {0, 0},     {0, 0},     {0, 0},     {0, 0},
    {75593, 0}, {75592, 0}, {75592, 0}, {75593, 0}, {75590, 0}, {0, 0},     {0, 0},
};

float Step() { return FrameRateMgr_GetDiffByVcntf(); }

// A range test, so it depends on the order of the PLSTATE values: a new state placed between the
// two ends counts as in play.
bool InPlay(int state) { return state >= PLSTATE_CHARAINIT && state <= PLSTATE_ENDING; }

bool Tutorial() { return GetMainMode() == kModeTutorial; }

void Saturating(int& counter) { counter = std::min(counter + 1, kCounterCap); }

KfVectorNNGL Normalised(float x, float y, float z)
{
    // A zero vector stays zero instead of being divided by its length.
    const float n = std::sqrt(x * x + y * y + z * z);
    return n > 0.0f ? KfDirection(x / n, y / n, z / n) : KfDirection(0.0f, 0.0f, 0.0f);
}

void Shake(float x, float y, float z, float duration, int speed, int type)
{
    if (!pCamCtrlMgr)
        return;
    const KfVectorNNGL amplitude = KfDirection(x, y, z);
    pCamCtrlMgr->SetShake(&amplitude, duration, speed, type, 0.0f);
}

// The player manager's effect data set, when it holds data.
CAvpDiamante* EffectSet()
{
    CAvpDiamante* set = PlMgr_GetDiamantePtr();
    return set && set->m_dataInst ? set : nullptr;
}

// Takes the pointer by reference and clears it, because the rest of the class uses null to mean
// that no such effect is running.
void DeleteTrunk(CTrunk*& trunk)
{
    delete trunk;
    trunk = nullptr;
}

void Finish(CTrunk* trunk, int branch)
{
    if (trunk)
        trunk->FinishBranch(branch, 0);
}

void Start(CTrunk* trunk, int branch)
{
    if (trunk)
        trunk->StartBranch(branch, 1);
}

bool AtEnd(const CCsPlayer& s)
{
    // A negative end frame means there is no end to reach.
    const int end = s.GetEndFrame();
    return end >= 0 && s.GetFrame() >= float(end);
}

// Moves one whole frame per call and does not scale with the frame step, unlike the timers and
// effect trunks.
void Advance(CCsPlayer& s)
{
    s.NextFrameSkip(1.0f);
    s.CalcScene(false);
}

void PlaySprite(CCsPlayer& s, int bank, bool loop, float frame = 0.0f)
{
    s.SetAnimBankNo(bank);
    s.SetFrame(frame);
    s.SetLoop(loop);
    // The queued bank and the delay are cleared so that nothing is left over from the previous
    // animation. A follow-up bank must therefore be set after this call, as ShotProc and ShowLife
    // do.
    s.m_nextAnimBank = -1;
    s.m_startDelay = 0.0f;
    s.m_playing = 1;
    s.m_visible = 1;
}

// Has a side effect: when it returns true the environment has been made current, so call it last
// in a condition and draw right after.
bool HudEnv(int env)
{
    if (!g_EnvMgr || !g_EnvMgr->IsEnableRender(env))
        return false;
    EnvMgr_SetEnv(env);
    return true;
}

} // namespace

// ---- CPlayerSprite ----

CPlayerSprite::CPlayerSprite(MlTask* parent, CPlayer* owner, CellSprite::CScene* scene, int priority)
    : MlTask(parent), m_pOwner(owner), m_pCrops(PlMgr_GetTextureCropsPtr(PLTEX_COMMON)), m_pScene(scene),
      m_Stopped(1), m_Priority(priority)
{
}

// The scene belongs to CPlayer, so it is let go here and not deleted.
CPlayerSprite::~CPlayerSprite() { m_Spr.SetCsScene(nullptr); }

void CPlayerSprite::SetAnim(int bank)
{
    if (!m_pScene)
        return;
    // The sprite is set up again at each start, because SetScene and SetTextureKind merely store
    // their values. Call those two first; without a scene nothing starts.
    m_Spr.Initialize(m_pCrops, m_pScene, 0, 1.0f, m_Priority);
    PlaySprite(m_Spr, bank, false);
    m_Stopped = 0;
}

void CPlayerSprite::SetScene(CellSprite::CScene* scene)
{
    // Also stops the sprite, but m_Spr holds the old scene until the next SetAnim. Whoever deletes
    // that scene must clear it in m_Spr too, as ReleaseStageSpriteData does.
    m_pScene = scene;
    m_Stopped = 1;
}

void CPlayerSprite::SetTextureKind(ePlTexKind kind) { m_pCrops = PlMgr_GetTextureCropsPtr(kind); }

void CPlayerSprite::Main()
{
    if (m_Stopped || g_CPauseMgr.GetLevel() > 2)
        return;
    if (AtEnd(m_Spr)) {
        m_Spr.m_playing = 0;
        return;
    }
    Advance(m_Spr);
    // A step may go past the end, so the frame is set back to the last one. The finished picture
    // stays there until Stop or a new SetAnim.
    if (AtEnd(m_Spr)) {
        m_Spr.SetFrame(float(m_Spr.GetEndFrame()));
        m_Spr.m_playing = 0;
    }
}

void CPlayerSprite::Draw()
{
    if (m_Stopped || !m_pOwner)
        return;
    // Shown during play and the two continue states, so a damage picture can remain visible behind
    // the countdown.
    const int s = m_pOwner->m_State;
    if (s != PLSTATE_PLAY && s != PLSTATE_CONT && s != PLSTATE_GAMECONT)
        return;
    if (!HudEnv(kHudEnv))
        return;
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    m_Spr.Draw(&unit);
}

// ---- Creation ----

CPlayer::CPlayer(MlTask* parent, signed char number) : MlTask(parent), m_No(number)
{
    // These must be cleared before Init: SprInit returns early when the HUD counts as loaded, and
    // StageParameterInit tests m_pHeadshot.
    m_HudLoaded = 0;
    for (CellSprite::CScene*& s : m_pScene)
        s = nullptr;
    m_pStageScene = nullptr;
    m_pDamageA = m_pDamageB = m_pHeadshot = m_pItem = m_pBonus = nullptr;
    m_pDamageEffect = m_pGauge = m_pMuzzle = m_pHand = nullptr;
    Init();
}

CPlayer::~CPlayer()
{
    // Sound and motor are stopped first, or they could run on with no player left to end them.
    if (m_SeHandle >= 0)
        SoundMgr_SeStop(m_SeHandle);
    SetGunMotor(false);
    // Every sprite gives up its scene before the scenes are deleted below; the other order would
    // leave sprites pointing at freed memory.
    for (CPlayerSprite* s : {m_pDamageA, m_pDamageB, m_pHeadshot, m_pItem, m_pBonus})
        if (s)
            s->m_Spr.SetCsScene(nullptr);
    for (CCsPlayer* s : {&m_SprLife, &m_SprGrenade, &m_SprGun, &m_SprReload, &m_SprContinue})
        s->SetCsScene(nullptr);
    for (CCsPlayer& s : m_SprDigit)
        s.SetCsScene(nullptr);
    for (CellSprite::CScene* s : m_pScene)
        delete s;
    delete m_pStageScene;
    DeleteTrunk(m_pMuzzle);
    DeleteTrunk(m_pGauge);
    DeleteTrunk(m_pDamageEffect);
    DeleteTrunk(m_pHand);
}

void CPlayer::Init()
{
    // A new player waits. Life and grenades are filled in already, but CharaInit sets them again
    // when the player joins.
    m_State = PLSTATE_WAIT;
    m_OneCoin = 1;
    m_Joined = 0;
    m_LifeInit = ConfigMgr_GetLifeInitial();
    m_Life = m_LifeInit;
    m_LifeMax = ConfigMgr_GetLifeMax();
    m_GrenadesInit = kInitialGrenades;
    m_Grenades = kInitialGrenades;
    m_ProtectTimer = 0.0f;
    m_Magazine = PLAYER_MAGAZINE;
    m_Ammo = PLAYER_MAGAZINE;
    m_TriggerReleased = 1;
    m_ThrowPower = kThrowPowerMin;
    m_ContinueTimer = 0.0f;
    m_DamageVoice = 0;
    m_AmmoEmpty = m_EmptyArmed = 0;
    m_EmptyTimer = 0.0f;
    m_ReloadKind = 0;
    m_StartGuard = 0;
    m_ShotThisFrame = m_AimValid = m_ProbeSent = 0;
    m_SwingSoundTimer = 0.0f;
    m_ShotTimer = m_ProbeTimer = m_ReloadTimer = 0.0f;
    m_FullReload = 0;
    m_FiringOn = m_Firing = 0;
    m_FiringTimer = 0.0f;
    m_GrenadeTimer = 0.0f;
    m_GrenadeThrown = m_GrenadePhase = 0;
    m_TalkTimer = 0.0f;
    m_TalkCounter = 0;
    m_ContinueShown = m_ContinuePhase = 0;
    m_MuzzleVariant = 0;
    m_GunBlocked = 0;
    m_LastTalk = PLAYER_TALK_NONE;
    m_TalkLine = 0;
    KfUnitMatrix(&m_MuzzleMatrix);
    m_ShotOrigin = KfDirection(0, 0, 0);
    // Straight ahead is -Z. These directions serve until GetTarget first succeeds.
    m_ShotDir = KfDirection(0, 0, -1);
    m_CameraDir = m_MirrorDir = m_WideDir = m_ShotDir;
    m_ShotLine = {m_ShotOrigin, m_ShotDir};
    m_ProbeLine = m_ShotLine;
    GunMgr_Init(static_cast<unsigned char>(m_No));
    SprInit();
    AcrInit();
    // Player 0 uses resident handle 1 and player 1 handle 2. The -1 tells the destructor that
    // there is nothing to stop.
    m_SeHandle = pSoundMgr ? pSoundMgr->SeGetPlyHandleResident(m_No + 1) : -1;
    GameParameterInit();
    // -1 means that no line has been spoken yet, so the first choice is free.
    std::fill(std::begin(m_LastTalkChoice), std::end(m_LastTalkChoice), -1);
}

void CPlayer::SprInit()
{
    // Does its work once, and only when the HUD bank is loaded. Until then m_HudLoaded stays 0 and
    // the drawing and animation code skips the HUD.
    if (m_HudLoaded || !DataMgr_IsLoadDataBank(PLMGR_BANK_HUD))
        return;
    for (int i = 0; i < PLHUD_SCENES; ++i)
        m_pScene[i] = PlMgr_NewScene(PLMGR_BANK_HUD, kHudItem[i][m_No == 0 ? 0 : 1]);
    CCsTextureCrops* crops = PlMgr_GetTextureCropsPtr(PLTEX_COMMON);
    m_SprLife.Initialize(crops, m_pScene[PLHUD_LIFE], 0, 1.0f, 5000);
    m_SprGrenade.Initialize(crops, m_pScene[PLHUD_GRENADE], 0, 1.0f, 5000);
    m_SprGun.Initialize(crops, m_pScene[PLHUD_GUN], 0, 1.0f, 4998);
    m_SprReload.Initialize(crops, m_pScene[PLHUD_RELOAD], 0, 1.0f, 5000);
    m_SprContinue.Initialize(crops, m_pScene[PLHUD_CONTINUE], 0, 1.0f, 5000);
    for (CCsPlayer& d : m_SprDigit)
        d.Initialize(crops, m_pScene[PLHUD_DIGIT], 0, 1.0f, 5000);
    // Allocation may give null here, which is why the later uses test these pointers. A and B
    // share the damage scene, with B on priority 4998.
    m_pDamageA = new (std::nothrow) CPlayerSprite(this, this, m_pScene[PLHUD_DAMAGE], 5000);
    m_pDamageB = new (std::nothrow) CPlayerSprite(this, this, m_pScene[PLHUD_DAMAGE], 4998);
    m_pHeadshot = new (std::nothrow) CPlayerSprite(this, this, m_pScene[PLHUD_HEADSHOT], 5000);
    m_pItem = new (std::nothrow) CPlayerSprite(this, this, m_pScene[PLHUD_ITEM], 5000);
    m_pBonus = new (std::nothrow) CPlayerSprite(this, this, m_pScene[PLHUD_BONUS], 5000);
    m_HudLoaded = 1;
}

void CPlayer::AcrInit()
{
    CAvpDiamante* set = EffectSet();
    if (!set)
        return;
    // Without effect data the trunks stay null and play goes on without them. Branches 0 and 2 are
    // the ones FullGauge starts for a full magazine.
    m_pGauge = Effect_StartTrunk(set, m_No == 0 ? 8 : 9, nullptr);
    Start(m_pGauge, 0);
    Start(m_pGauge, 2);
    m_pHand = Effect_StartTrunk(set, m_No == 0 ? 25 : 26, nullptr);
}

void CPlayer::GameParameterInit()
{
    // Clears scores, ranks and items. It runs for a fresh join but not for a continue, so a player
    // who continues keeps the score.
    std::memset(m_Counter, 0, sizeof m_Counter);
    std::fill(std::begin(m_StageRank), std::end(m_StageRank), 6);
    std::fill(std::begin(m_Items), std::end(m_Items), 0);
    StageParameterInit();
}

void CPlayer::StageParameterInit()
{
    // The headshot chain is the one thing a continue resets through here.
    m_HeadshotChain = 0;
    if (m_pHeadshot)
        m_pHeadshot->Stop();
}

void CPlayer::ContinueParameterInit() { StageParameterInit(); }

// The clamp keeps the number usable as an index into m_Counter, whatever stage the game manager
// reports.
int CPlayer::Stage() const { return std::clamp(GmMgr_GetStageNo(), 0, PLAYER_STAGES - 1); }

// Screens of ratio class 2 use the first set of banks, all others the second.
int CPlayer::Bank(int plain, int wide) const { return ConfigMgr_GetScreenRatio() == kPlainRatioClass ? plain : wide; }

// While this holds, shots, probes, reloads and grenades are refused. SwingProc works the other way
// round and needs a catch or a push-down.
bool CPlayer::Blocked() const { return PlMgr_IsCatched() || PlMgr_IsPushDowned() || PlMgr_IsThrowShotDisable(); }

void CPlayer::AddScore(int points)
{
    // Points go to the current stage alone, and a negative amount cannot take the score below 0.
    int& score = m_Counter[kCounterScore][Stage()];
    score = std::clamp(score + points, 0, PLAYER_SCORE_MAX);
}

// ---- Frame ----

void CPlayer::Pre()
{
    // Marks the aim as old, so that Main works it out again. The second flag allows one new probe
    // shot.
    m_AimValid = 0;
    m_ProbeSent = 0;
}

void CPlayer::Main()
{
    const int pause = g_CPauseMgr.GetLevel();
    // HUD and effects go on at pause levels 1 and 2, except in the tutorial, where any pause stops
    // them. Post repeats this rule for the effects.
    const bool hudRuns = pause < 3 && (!Tutorial() || pause == 0);
    m_ShotThisFrame = 0;
    if (!m_AimValid)
        CalcTargetVector();
    m_Firing = 0;
    if (pause == 0) {
        // At rest the timer is 0, so the subtraction drops below 0 on each unpaused frame and the
        // damage pictures stay off until the next hit.
        m_ProtectTimer -= Step();
        if (m_ProtectTimer < 0.0f) {
            // A damage screen shows only while the protection runs.
            m_ProtectTimer = 0.0f;
            StopDamageScreens();
        }
    }
    if (hudRuns)
        SprMain();
    RunState(pause);
    if (hudRuns)
        AcrMain();
    // The level is read again, so a pause that began during the state step already holds back the
    // sounds of this frame.
    if (g_CPauseMgr.GetLevel() == 0)
        SndMain();
}

// A handler that changes the state hands over to the new state's handler at once.
void CPlayer::RunState(int pause)
{
    // A join can pass through WAIT, CHARAINIT, GAMEINIT and PLAY within one frame. The limit of 16
    // keeps states that hand over to each other in a circle from hanging the game.
    for (int guard = 0; guard < 16; ++guard) {
        const int before = m_State;
        switch (m_State) {
        case PLSTATE_WAIT:
            WaitStart(pause);
            break;
        case PLSTATE_CHARAINIT:
            CharaInit();
            break;
        case PLSTATE_GAMEINIT:
            GameInit();
            break;
        case PLSTATE_PLAY:
            PlayStep(pause);
            break;
        case PLSTATE_HOLD:
        case PLSTATE_RESULT:
        case PLSTATE_ENDING:
            if (pause == 0)
                m_AmmoEmpty = 0;
            return;
        case PLSTATE_SELECT:
            if (pause == 0) {
                // Here ShotProc takes its selection path: it reports a shot but uses no ammunition
                // and sends no attack.
                ShotProc();
                m_AmmoEmpty = 0;
            }
            return;
        case PLSTATE_CONTINIT:
            ContInit();
            break;
        case PLSTATE_CONT:
            ContStep(pause);
            break;
        case PLSTATE_GAMECONTINIT:
            m_AmmoEmpty = 0;
            m_State = PLSTATE_GAMECONT;
            break;
        case PLSTATE_GAMECONT:
            GameContStep(pause);
            break;
        default:
            return;
        }
        if (m_State == before)
            return;
    }
}

bool CPlayer::TryJoin(int costIndex)
{
    const unsigned char gun = static_cast<unsigned char>(m_No);
    // The lamp is requested whenever joining is possible and the credit status is 2, even without
    // a press. The credit check comes last and is reached only when start is pressed and joining
    // is allowed. Cost index 0 is a first join, 1 a continue.
    const int canStart = GmMgr_CanStartPlayer();
    if (canStart && amCreditGetStatus(uint8_t(m_No), uint8_t(costIndex)) == 2)
        CreditMgr_ReqStartLampSet(m_No);
    return GunMgr_GetStartOn(gun, 0) && canStart && pCreditMgr &&
           pCreditMgr->CheckEnoughCredit(m_No, static_cast<unsigned char>(costIndex));
}

void CPlayer::WaitStart(int pause)
{
    if (pause >= 3 || !TryJoin(0))
        return;
    GameParameterInit();
    m_Joined = 1;
    m_State = PLSTATE_CHARAINIT;
    GmMgr_NotifyMessage(GMMGR_MSG_CONTINUE);
    // Start must be up for three calls of Post before it can skip an event, so the press that
    // joined cannot skip one as well.
    m_StartGuard = 3;
    if (GetMainMode() == kModeGame) {
        ConfigMgr_SetBookPlGameStart(m_No);
        SoundMgr_SePlay(kSeJoin, 1.0f);
    }
}

void CPlayer::CharaInit()
{
    m_Life = m_LifeInit;
    m_Joined = 1;
    // The new player starts protected, because CanDamagePlayer wants this timer at 0.
    m_ProtectTimer = PLAYER_PROTECT_TIME;
    StopDamageScreens();
    GunMgr_Init(static_cast<unsigned char>(m_No));
    m_ShotTimer = m_ProbeTimer = m_ReloadTimer = 0.0f;
    m_ShotThisFrame = 0;
    m_Magazine = m_Ammo = PLAYER_MAGAZINE;
    m_FullReload = 0;
    m_GrenadePhase = 0;
    m_TriggerReleased = 1;
    m_Grenades = m_GrenadesInit;
    m_GrenadeTimer = m_TalkTimer = 0.0f;
    ShowLife(0);
    ShowGrenades(true);
    // The modes are tested in this order, so hold wins over select and select over result. With
    // none of them set the player goes on into play.
    m_State = PlMgr_IsHoldMode()     ? PLSTATE_HOLD
              : PlMgr_IsSelectMode() ? PLSTATE_SELECT
              : PlMgr_IsResultMode() ? PLSTATE_RESULT
                                     : PLSTATE_GAMEINIT;
}

void CPlayer::MoveTo(int state)
{
    // A player still waiting for setup gets it now, or life and ammunition would be left from
    // before. The state that CharaInit picks is then replaced by the wanted one.
    if (m_State == PLSTATE_CHARAINIT)
        CharaInit();
    m_State = state;
}

void CPlayer::GameInit()
{
    // Entering play resets gun, timers and pictures but leaves life and grenades alone; those come
    // from CharaInit.
    if (m_HudLoaded)
        PlaySprite(m_SprGun, Bank(0, 3), false);
    m_GunBlocked = 0;
    GunMgr_Init(static_cast<unsigned char>(m_No));
    m_TriggerReleased = 1;
    m_ShotThisFrame = 0;
    m_Ammo = m_Magazine;
    m_FullReload = 0;
    m_GrenadePhase = 0;
    m_ShotTimer = m_ProbeTimer = m_ReloadTimer = m_GrenadeTimer = m_TalkTimer = 0.0f;
    StopDamageScreens();
    for (CPlayerSprite* s : {m_pHeadshot, m_pItem, m_pBonus})
        if (s)
            s->Stop();
    m_ContinueShown = m_ContinuePhase = 0;
    m_DamageVoice = 0;
    m_AmmoEmpty = 0;
    FullGauge();
    // Hand branch 0 is the reload movement and branch 1 the grenade, so neither carries over into
    // the new scene.
    Finish(m_pHand, 0);
    Finish(m_pHand, 1);
    m_State = PLSTATE_PLAY;
}

void CPlayer::PlayStep(int pause)
{
    if (pause > 0)
        return;
    const int mode = GetMainMode();
    // In any other main mode there is nothing to shoot at, so the player manager is put on hold.
    if (mode != kModeTutorial && mode != kModeDemo && mode != kModeGame) {
        PlMgr_SetHoldMode(1);
        return;
    }
    // ShotProc goes first: it runs the reload timer and notes the trigger's release, which the
    // next three steps test. ReloadProc after it sees the last round go in the same frame.
    ShotProc();
    FicShotProc();
    ShotSWProc();
    ReloadProc();
    SwingProc();
}

void CPlayer::ContInit()
{
    m_OneCoin = 0;
    // If this answers non-zero no countdown starts here, and the state stays as the call left it.
    if (PlMgr_CheckGameContinue())
        return;
    m_ContinueTimer = PLAYER_CONTINUE_TIME;
    m_State = PLSTATE_CONT;
    m_AmmoEmpty = 0;
    if (m_HudLoaded)
        PlaySprite(m_SprContinue, Bank(0, 3), false);
    // Phase 0 is the countdown, whose frame ContStep sets from the timer. Phases 1 and 2 are the
    // closing animations, which SprMain runs.
    m_ContinueShown = 1;
    m_ContinuePhase = 0;
}

void CPlayer::ContStep(int pause)
{
    if (pause > 0)
        return;
    if (TryJoin(1)) {
        m_Joined = 1;
        m_State = PLSTATE_CHARAINIT;
        GmMgr_NotifyMessage(GMMGR_MSG_CONTINUE);
        ++m_Counter[kCounterContinues][Stage()];
        // A continue adds a single point to the score.
        SendMessage(PLMSG_SCORE, 1, 0);
        ContinueParameterInit();
        m_StartGuard = 3;
        if (GetMainMode() == kModeGame) {
            ConfigMgr_SetBookPlGameEnd(m_No);
            ConfigMgr_SetBookPlGameCont(m_No);
            SoundMgr_SePlay(kSeJoin, 1.0f);
        }
        return;
    }
    const unsigned char gun = static_cast<unsigned char>(m_No);
    const bool pressed = GunMgr_GetShotOn(gun, 0) || GunMgr_GetSWOn(gun, 0);
    if (pressed && m_TriggerReleased) {
        m_TriggerReleased = 0;
        // Below 630 a pull of the trigger cuts the time down to a multiple of 90: 500 becomes 450,
        // and 80 becomes 0 and ends the countdown. At 630 or more it changes nothing.
        if (m_ContinueTimer < kContinueCutBelow)
            m_ContinueTimer = std::floor(m_ContinueTimer / kContinueCutStep) * kContinueCutStep;
    } else if (!pressed) {
        m_TriggerReleased = 1;
    }
    // At the last boss there is no time to continue: the countdown runs out in this frame unless
    // the join above succeeded.
    if (GmMgr_GetLastBossFlag())
        m_ContinueTimer = 0.0f;
    m_ContinueTimer -= Step();
    if (m_ContinueTimer > 0.0f) {
        // The picture follows the timer, so cuts and restarts show at once: with half the time
        // left it stands at half the animation. The max guards against an animation without an end
        // frame.
        if (m_HudLoaded)
            m_SprContinue.SetFrame((1.0f - m_ContinueTimer / PLAYER_CONTINUE_TIME) *
                                   float(std::max(m_SprContinue.GetEndFrame(), 0)));
        return;
    }
    m_ContinueTimer = 0.0f;
    if (m_HudLoaded)
        PlaySprite(m_SprContinue, Bank(1, 4), false);
    // The player is already back in WAIT, but m_ContinueShown is still set, so the closing
    // animations go on there.
    m_ContinuePhase = 1;
    if (GetMainMode() == kModeGame)
        ConfigMgr_SetBookPlGameEnd(m_No);
    m_State = PLSTATE_WAIT;
}

void CPlayer::GameContStep(int pause)
{
    if (pause >= 3)
        return;
    const unsigned char gun = static_cast<unsigned char>(m_No);
    const bool pressed = GunMgr_GetShotOn(gun, 0) || GunMgr_GetSWOn(gun, 0);
    // One message per pull: m_TriggerReleased has to be set again by letting go. This state has no
    // countdown of its own; besides a join, the continue messages in SendMessage end it.
    if (pressed && m_TriggerReleased) {
        m_TriggerReleased = 0;
        GmMgr_NotifyMessage(GMMGR_MSG_HURRY);
    } else if (!pressed) {
        m_TriggerReleased = 1;
    }
    if (!TryJoin(1))
        return;
    m_Joined = 1;
    m_State = PLSTATE_CHARAINIT;
    GmMgr_NotifyMessage(GMMGR_MSG_CONTINUE);
    SendMessage(PLMSG_SCORE, 1, 0);
    ContinueParameterInit();
    m_StartGuard = 3;
    if (GetMainMode() == kModeGame) {
        ConfigMgr_SetBookPlGameEnd(m_No);
        ConfigMgr_SetBookPlGameCont(m_No);
        SoundMgr_SePlay(kSeJoin, 1.0f);
    }
}

// ---- Shooting ----

void CPlayer::ShotProc()
{
    const float step = Step();
    const unsigned char gun = static_cast<unsigned char>(m_No);
    // The shot and reload timers run before the Blocked test, so a reload already begun is
    // finished even while the player is caught.
    m_ShotTimer = std::max(m_ShotTimer - step, 0.0f);
    if (m_ReloadTimer > 0.0f) {
        m_ReloadTimer -= step;
        // Clearing m_ReloadKind makes the sound play once per reload, when 17 units are left. The
        // kind chooses between the two sounds.
        if (m_ReloadTimer <= kReloadSoundAt && m_ReloadKind && m_pGauge) {
            SoundMgr_SePlay(m_ReloadKind == 1 ? kSeReloadShake : kSeReloadOffScreen, 1.0f);
            m_ReloadKind = 0;
        }
        if (m_ReloadTimer <= 0.0f) {
            m_ReloadTimer = 0.0f;
            // The rounds come back at the end of the reload, not at its start.
            m_Ammo = m_Magazine;
            Finish(m_pHand, 0);
        }
    }
    if (Blocked())
        return;
    const int shotOn = GunMgr_GetShotOn(gun, 0);
    // Set to 0 when a reload starts, so a trigger held through it does not fire by itself
    // afterwards. Letting go is noted here, and shooting can start on a later frame.
    if (!m_TriggerReleased) {
        if (!shotOn)
            m_TriggerReleased = 1;
        return;
    }
    const bool select = m_State == PLSTATE_SELECT;
    if (m_ReloadTimer > 0.0f || (!select && m_GrenadePhase == 1))
        return;
    // A gun pointing off the screen does not shoot.
    if (!shotOn || GunMgr_GetReloadOn(gun, 0))
        return;
    if (!select && m_Ammo <= 0)
        return;
    // Set before the interval test, so it stays on between the shots of a held trigger. SndMain
    // relies on that to keep sound and motor running without a break.
    if (!select)
        m_Firing = 1;
    if (m_ShotTimer > 0.0f)
        return;
    m_ShotTimer = PLAYER_SHOT_INTERVAL;
    if (select) {
        m_ShotThisFrame = 1;
        return;
    }
    // The gauge shows n rounds with branch 32 - n. Going from 12 rounds to 11 ends branch 20 and
    // starts 21. Branches 40 to 49 are taken in turn, one per shot.
    --m_Ammo;
    if (m_pGauge) {
        Finish(m_pGauge, 0);
        Finish(m_pGauge, 33);
        Finish(m_pGauge, 31 - m_Ammo);
        m_MuzzleVariant = (m_MuzzleVariant + 1) % 10;
        Start(m_pGauge, m_MuzzleVariant + 40);
        Start(m_pGauge, 32 - m_Ammo);
    }
    if (m_Ammo <= 0 && m_HudLoaded) {
        PlaySprite(m_SprReload, Bank(0, 3), false);
        // After the first reload animation has played, its follow-up bank takes over.
        m_SprReload.SetNextAnimBank(Bank(1, 4));
    }
    Shot();
    m_ShotThisFrame = 1;
}

void CPlayer::Shot()
{
    // The request is given the address of a member, which stays valid after this function returns.
    m_ShotLine.origin = m_ShotOrigin;
    m_ShotLine.direction = m_ShotDir;
    if (g_pCAttackColliMgr) {
        CAttackRequest request(m_No, &m_ShotLine);
        g_pCAttackColliMgr->ReqAttack(&request);
    }
    ++m_Counter[kCounterShots][Stage()];
    // A player has at most one muzzle effect, so a new shot cuts off the previous one.
    DeleteTrunk(m_pMuzzle);
    CAvpDiamante* set = EffectSet();
    if (!set)
        return;
    m_pMuzzle = Effect_StartTrunk(set, m_No == 0 ? 11 : 12, nullptr);
    // The aim is worked out again for the UI camera, since the flash is drawn in the HUD
    // environment. The copied direction serves if that fails.
    KfVectorNNGL d = m_CameraDir;
    GetTarget(m_No, kHudEnv, kUiCamera, nullptr, nullptr, nullptr, nullptr, &d);
    KfUnitMatrix(&m_MuzzleMatrix);
    // The extra 200 on Z cancels the forward part, so an aim straight ahead lands on the origin;
    // (0.6, 0, -0.8) gives (120, 0, 40).
    const KfVectorNNGL at = KfDirection(kMuzzleDistance * d.x, kMuzzleDistance * d.y, kMuzzleDistance * d.z + kMuzzleDistance);
    KfSetMatrixTranslation(&m_MuzzleMatrix, &at);
}

void CPlayer::FicShotProc()
{
    m_ProbeTimer = std::max(m_ProbeTimer - Step(), 0.0f);
    const unsigned char gun = static_cast<unsigned char>(m_No);
    // Sends an attack of the fictitious type along the aim without firing, so no round is used and
    // no shot is counted. It needs an elapsed interval and goes out at most once between two calls
    // of Pre.
    if (Blocked() || !m_TriggerReleased || m_GrenadePhase == 1 || GunMgr_GetReloadOn(gun, 0) ||
        m_ProbeTimer > 0.0f || m_ProbeSent)
        return;
    m_ProbeTimer = PLAYER_PROBE_INTERVAL;
    m_ProbeSent = 1;
    m_ProbeLine.origin = m_ShotOrigin;
    m_ProbeLine.direction = m_ShotDir;
    if (g_pCAttackColliMgr) {
        CAttackRequest request(m_No, &m_ProbeLine, ATKTYPE_FICTITIOUS);
        g_pCAttackColliMgr->ReqAttack(&request);
    }
}

void CPlayer::FullGauge()
{
    if (!m_pGauge)
        return;
    for (int b = 0; b < PLAYER_GAUGE_BRANCHES; ++b)
        Finish(m_pGauge, b);
    Start(m_pGauge, 0);
    Start(m_pGauge, 2);
}

void CPlayer::ReloadProc()
{
    if (Blocked())
        return;
    // Set by DamagePlayer when a hit refills the gun. The refill is immediate, with no reload
    // time, but waits until the player is no longer blocked.
    if (m_FullReload) {
        m_Ammo = m_Magazine;
        m_FullReload = 0;
        m_AmmoEmpty = 0;
        FullGauge();
    }
    if (!m_TriggerReleased || m_ReloadTimer > 0.0f)
        return;
    const unsigned char gun = static_cast<unsigned char>(m_No);
    int kind = 0;
    // No reload while a grenade is held in phase 1 or while the magazine is full. If the gun is
    // both shaken and off the screen, kind 2 wins because it is tested last.
    if (m_Ammo < m_Magazine && (m_GrenadePhase == 0 || m_GrenadePhase == 2)) {
        if (GunMgr_GetYSwingOn(gun, 0))
            kind = 1;
        if (GunMgr_GetReloadOn(gun, 0))
            kind = 2;
    }
    if (m_Ammo <= 0) {
        const int shotOn = GunMgr_GetShotOn(gun, 0);
        // The first empty frame starts the full 120 units and counts the current pull as dealt
        // with. SndMain runs the timer and plays the warning when it reaches 0.
        if (!m_AmmoEmpty) {
            m_AmmoEmpty = 1;
            m_EmptyTimer = kEmptyWarningGap;
            m_EmptyArmed = 1;
        } else if (shotOn && !m_EmptyArmed) {
            // A new pull of an empty gun warns at once once 30 units have passed.
            if (m_EmptyTimer <= 90.0f)
                m_EmptyTimer = 0.0f;
            m_EmptyArmed = 1;
        } else if (!shotOn) {
            m_EmptyArmed = 0;
        }
    } else {
        m_AmmoEmpty = 0;
    }
    if (kind)
        StartReload(kind);
}

void CPlayer::StartReload(int kind)
{
    // m_Ammo is left alone until ShotProc ends the reload. The timer blocks further shots, and the
    // trigger must be let go before anything else is accepted.
    m_ReloadTimer = PLAYER_RELOAD_TIME;
    m_ReloadKind = kind;
    m_TriggerReleased = 0;
    if (m_pGauge) {
        for (int b = 0; b < PLAYER_GAUGE_BRANCHES; ++b)
            Finish(m_pGauge, b);
        // The gauge starts from the rounds still left: with 5 rounds that is branch 27. An empty
        // gun shows branch 33 alone.
        if (m_Ammo > 0) {
            Start(m_pGauge, 32 - m_Ammo);
            m_pGauge->SetCurrentMomlistId(32 - m_Ammo, 0, 1);
        }
        Start(m_pGauge, 33);
    }
    Start(m_pHand, 0);
}

// ---- Grenade ----

void CPlayer::ShotSWProc()
{
    // A catch cancels a held grenade, or one not yet released, at no cost, because the stock goes
    // down only in ShotSW.
    if (Blocked()) {
        m_GrenadePhase = 0;
        m_GrenadeTimer = m_TalkTimer = 0.0f;
        Finish(m_pHand, 1);
        return;
    }
    if (!m_TriggerReleased || m_ReloadTimer > 0.0f)
        return;
    const float step = Step();
    // The time window is opened by an explosion message, and blast kills within it are counted.
    // Four or more bring praise, none brings the failure line, and one to three say nothing.
    if (m_TalkTimer > 0.0f) {
        m_TalkTimer -= step;
        if (m_TalkTimer <= 0.0f) {
            m_TalkTimer = 0.0f;
            if (PlMgr_IsSWTalkMode()) {
                if (m_TalkCounter >= 4)
                    TalkPlayer(PLTALK_SWSUCCESS);
                else if (m_TalkCounter <= 0)
                    TalkPlayer(PLTALK_SWFAILED);
            }
        }
    }
    const int swOn = GunMgr_GetSWOn(static_cast<unsigned char>(m_No), 0);
    // Phase 0 is idle, 1 is holding with the power building up, 2 is the throw after the button is
    // let go.
    switch (m_GrenadePhase) {
    case 0:
        if (m_Grenades > 0 && swOn) {
            m_GrenadePhase = 1;
            m_ThrowPower = kThrowPowerMin;
            if (m_pHand) {
                m_pHand->StartBranch(1, 1);
                m_pHand->SetCurrentMomlistId(1, 0, 0);
            }
            SoundMgr_SePlay(kSeGrenadeHold, 1.0f);
        }
        break;
    case 1:
        // Power grows from 18 to 60, so holding longer than 42 units adds nothing.
        m_ThrowPower = std::min(m_ThrowPower + step, kThrowPowerMax);
        if (!swOn) {
            m_GrenadePhase = 2;
            m_GrenadeTimer = kGrenadeTime;
            m_GrenadeThrown = 0;
            if (m_pHand) {
                m_pHand->StartBranch(1, 1);
                m_pHand->SetCurrentMomlistId(1, 0, 1);
            }
        }
        break;
    case 2:
        m_GrenadeTimer -= step;
        // m_GrenadeThrown makes this happen once, though the timer stays below the mark for the
        // rest of the throw. No new grenade can be taken until the timer is out.
        if (m_GrenadeTimer < kGrenadeRelease && !m_GrenadeThrown) {
            m_GrenadeThrown = 1;
            ShotSW();
        }
        if (m_GrenadeTimer <= 0.0f) {
            m_GrenadePhase = 0;
            m_GrenadeTimer = 0.0f;
            Finish(m_pHand, 1);
        }
        break;
    default:
        break;
    }
}

void CPlayer::ShotSW()
{
    // A steep aim throws along the world direction, otherwise along the camera's view.
    const bool world = m_ShotDir.y >= 0.7f || m_ShotDir.y <= -0.7f;
    // The choice is also passed on to the sub-weapon, so both must agree on which kind of throw it
    // is.
    const KfVectorNNGL& d = world ? m_ShotDir : m_CameraDir;
    const KfVectorNNGL target = KfDirection(m_ShotOrigin.x + d.x * 500.0f, m_ShotOrigin.y + d.y * 500.0f,
                                    m_ShotOrigin.z + d.z * 500.0f);
    // Starts from the camera position unless the player manager can replace it with the player's
    // own.
    KfVectorNNGL start = m_ShotOrigin;
    if (pPlayerMgr)
        pPlayerMgr->GetPlayerPosition(&start, m_No, 0.1f, 1);
    // From 0.3 for a short press to 1. At full power the grenade gets a speed of 3 along the aim
    // plus 0.5 upwards; at the least power 0.9 and 0.15.
    const float power = m_ThrowPower / kThrowPowerMax;
    KfVectorNNGL v = Normalised(target.x - start.x, target.y - start.y, target.z - start.z);
    v.x *= power * 3.0f;
    v.y = v.y * power * 3.0f + power * 0.5f;
    v.z *= power * 3.0f;
    if (!SWMgr_CreateSubWeapon(m_No, &start, &v, world ? 1u : 0u))
        return; // the grenade is kept
    --m_Grenades;
    ShowGrenades(false);
    if (PlMgr_IsSWTalkMode())
        TalkPlayer(PLTALK_SWSHOT);
    SoundMgr_SePlay(kSeGrenadeThrow, 1.0f);
}

// The gun's shake feeds the catch and push-down gauge.
void CPlayer::SwingProc()
{
    if (!PlMgr_IsCatched() && !PlMgr_IsPushDowned())
        return;
    const unsigned char gun = static_cast<unsigned char>(m_No);
    if (!GunMgr_GetSwingOn(gun, 0))
        return;
    // Each frame with a shake reaches the gauge; the gap below limits just the sound.
    PlMgr_InputSwing(m_No, GunMgr_GetSwingRate(gun, 0));
    if (m_SwingSoundTimer <= 0.0f) {
        SoundMgr_SePlay(kSeSwing, 1.0f);
        m_SwingSoundTimer = kSwingSoundGap;
    }
}

// ---- Sounds and the gun motor ----

void CPlayer::SetGunMotor(bool on)
{
    // The two motors share one output byte: keep the other player's bit.
    const uint8_t out = JvsMgr_GetGeneralOutput1();
    unsigned int motor[2] = {(out & 0x40) ? 1u : 0u, (out & 0x08) ? 1u : 0u};
    motor[m_No == 0 ? 0 : 1] = on ? 1u : 0u;
    // The output is written only when a motor bit really changes.
    if (((out & 0x40) != 0) != (motor[0] != 0) || ((out & 0x08) != 0) != (motor[1] != 0))
        OutputPlGunVibrator(motor[0], motor[1]);
}

void CPlayer::SndMain()
{
    const float step = Step();
    if (m_Firing) {
        // m_Firing belongs to this frame, while m_FiringOn remembers the last one. Their
        // difference gives the start and the end of a burst, where the motor is switched.
        if (!m_FiringOn) {
            m_FiringOn = 1;
            m_FiringTimer = kFiringSoundGap;
            SoundMgr_SeStart(m_SeHandle, kSeFire[m_No == 0 ? 0 : 1], 1.0f);
            SetGunMotor(IsGunVibratorEnable() != 0);
        } else {
            m_FiringTimer -= step;
            if (m_FiringTimer <= 0.0f) {
                // The gap is added, not set, so the overshoot is kept and the rhythm does not
                // drift: a timer at -0.5 goes on with 5.68.
                m_FiringTimer += kFiringSoundGap;
                SoundMgr_SeStart(m_SeHandle, kSeFire[m_No == 0 ? 0 : 1], 1.0f);
            }
        }
    } else if (m_FiringOn) {
        m_FiringOn = 0;
        SetGunMotor(false);
    }
    // The protection timer doubles as a clock since the hit, so the voice comes 12 units after it.
    if (m_DamageVoice && m_ProtectTimer <= PLAYER_PROTECT_TIME - kDamageVoiceDelay) {
        m_DamageVoice = 0;
        SoundMgr_SePlay(kSeDamageVoice[m_No == 0 ? 0 : 1], 1.0f);
    }
    if (m_AmmoEmpty && !Blocked()) {
        m_EmptyTimer -= step;
        if (m_EmptyTimer <= 0.0f) {
            m_EmptyTimer = kEmptyWarningGap;
            SoundMgr_SePlay(kSeEmpty, 1.0f);
        }
    }
    m_SwingSoundTimer = std::max(m_SwingSoundTimer - step, 0.0f);
}

void CPlayer::Post()
{
    const int pause = g_CPauseMgr.GetLevel();
    if (pause <= 2 && (!Tutorial() || pause == 0))
        for (CTrunk* t : {m_pGauge, m_pMuzzle, m_pHand, m_pDamageEffect})
            if (t)
                t->ServerPostExec();
    const int startOn = GunMgr_GetStartOn(static_cast<unsigned char>(m_No), 0);
    // An event is skipped by a fresh start press alone: the guard is set again here and counts
    // down only while start is up.
    if (m_State == PLSTATE_HOLD && PlMgr_IsHoldSkipMode() && startOn && m_StartGuard < 1) {
        m_StartGuard = 3;
        EvtMgr_EventSkip();
    }
    if (!startOn && m_StartGuard > 0)
        --m_StartGuard;
}

void CPlayer::Kill()
{
    // The pointers are cleared as well, so the destructor can go through the same list again
    // without harm.
    DeleteTrunk(m_pMuzzle);
    DeleteTrunk(m_pGauge);
    DeleteTrunk(m_pDamageEffect);
    DeleteTrunk(m_pHand);
    MlTask::Kill();
}

// ---- Damage ----

int CPlayer::CanDamagePlayer() const { return m_State == PLSTATE_PLAY && m_ProtectTimer <= 0.0f ? 1 : 0; }

int CPlayer::CheckPlayerGameMode(unsigned int flag) const
{
    if (InPlay(m_State))
        return 1;
    // With the flag set, a player in one of the continue states counts too. Like InPlay, this
    // depends on the order of the states.
    return flag && m_State >= PLSTATE_CONTINIT && m_State <= PLSTATE_GAMECONT ? 1 : 0;
}

void CPlayer::StopDamageScreens()
{
    if (m_pDamageA)
        m_pDamageA->Stop();
    if (m_pDamageB)
        m_pDamageB->Stop();
}

int CPlayer::DamagePlayer(int kind, unsigned int both)
{
    // A bad kind, a player not in play or a protected one leaves everything unchanged and gives 0.
    if (kind < 0 || kind >= PLAYER_DAMAGE_KINDS || !CanDamagePlayer())
        return 0;
    int& score = m_Counter[kCounterScore][Stage()];
    score = std::max(score - 700, 0);
    --m_Life;
    m_HeadshotChain = 0;
    if (m_pHeadshot)
        m_pHeadshot->Stop();
    // Outside the real game the last life cannot be lost, so the tutorial and the demo do not
    // reach the continue state.
    if (GetMainMode() != kModeGame)
        m_Life = std::max(m_Life, 1);
    m_ProtectTimer = PLAYER_PROTECT_TIME;

    const bool two = PlMgr_GetNowPlayer(0) == 2;
    if (m_HudLoaded) {
        ShowLife(1);
        const bool plain = ConfigMgr_GetScreenRatio() == kPlainRatioClass;
        const DamageScreen& screen = plain ? PDS_S_Table[kind] : PDS_S_Table_VGA[kind];
        // Entry 2 is the picture for a lone player, entries 0 and 1 those for player 0 and player
        // 1. When both are hit together, player 0 shows entry 2 and player 1 shows none, so it is
        // not drawn twice.
        int bank = screen.bank[2];
        if (two)
            bank = both ? (m_No == 0 ? screen.bank[2] : -1) : screen.bank[m_No == 0 ? 0 : 1];
        StopDamageScreens();
        if (m_pDamageA) {
            // Some kinds take their picture from the scene loaded for the stage. Scene and texture
            // kind must be set before SetAnim, which reads them.
            const bool stage = screen.texKind == 1;
            m_pDamageA->SetScene(stage ? m_pStageScene : m_pScene[PLHUD_DAMAGE]);
            m_pDamageA->SetTextureKind(stage ? PLTEX_STAGE : PLTEX_COMMON);
            if (bank >= 0)
                m_pDamageA->SetAnim(bank);
        }
        if (m_pDamageB)
            m_pDamageB->SetAnim(two ? Bank(PLHUD_HURT_BANK_TWO, PLHUD_HURT_BANK_TWO_VGA)
                                     : Bank(PLHUD_HURT_BANK_ONE, PLHUD_HURT_BANK_ONE_VGA));
    }
    if (PDS_E_Table[kind].se)
        SoundMgr_SePlay(PDS_E_Table[kind].se, 1.0f);
    Shake(0.0f, kind == kDamageKindLowShake ? 2.0f : 3.0f, 0.5f, 10.0f, 512, 2);
    CAvpDiamante* set = EffectSet();
    if (PDS_E_Table[kind].effect && set) {
        DeleteTrunk(m_pDamageEffect);
        m_pDamageEffect = Effect_StartTrunk(set, PDS_E_Table[kind].effect, nullptr);
        // Branch 0 is for a lone player; with two, branch 1 or 2 belongs to the one who was hit.
        Start(m_pDamageEffect, two ? (m_No == 0 ? 1 : 2) : 0);
    }
    // Must come after the life is taken, since the line depends on the lives left, and before the
    // state changes, since TalkPlayer wants a player in play.
    TalkPlayer(PLTALK_DAMAGE);
    // A hit refills the gun.
    if (m_ReloadTimer <= 0.0f && m_Ammo < m_Magazine)
        m_FullReload = 1;
    GmMgr_NotifyMessage(GMMGR_MSG_PLAYER_HURT);
    if (m_Life > 0) {
        m_DamageVoice = 1;
    } else {
        SoundMgr_SePlay(kSeLastLife[m_No == 0 ? 0 : 1], 1.0f);
        // The state machine takes it from here: ContInit starts the countdown when RunState next
        // runs.
        m_State = PLSTATE_CONTINIT;
    }
    return 1;
}

// ---- Messages and parameters ----

void CPlayer::ShowLife(int dying)
{
    if (!m_HudLoaded)
        return;
    const bool plain = ConfigMgr_GetScreenRatio() == kPlainRatioClass;
    const int p = m_No == 0 ? 0 : 1;
    // Life may be 0 here and could be set above 9, so the table index is clamped. On the plain
    // screen a drop to 3 lives plays bank 14 and then goes on with bank 2.
    const int life = std::clamp(m_Life, 0, 9);
    const int live = plain ? LifeLiveAnimBankTbl[p][life] : LifeLiveAnimBankTbl_VGA[p][life];
    if (dying) {
        PlaySprite(m_SprLife, plain ? LifeDieAnimBankTbl[p][life] : LifeDieAnimBankTbl_VGA[p][life], false);
        m_SprLife.SetNextAnimBank(live);
    } else {
        PlaySprite(m_SprLife, live, true);
    }
}

void CPlayer::ShowGrenades(bool atEnd)
{
    if (!m_HudLoaded)
        return;
    const bool plain = ConfigMgr_GetScreenRatio() == kPlainRatioClass;
    const int p = m_No == 0 ? 0 : 1;
    const int g = std::clamp(m_Grenades, 0, PLAYER_GRENADES_MAX);
    PlaySprite(m_SprGrenade, plain ? SWAnimBankTbl[p][g] : SWAnimBankTbl_VGA[p][g], false);
    // For a first display the change animation is skipped by starting near its end. A change
    // during play shows it in full.
    if (atEnd)
        m_SprGrenade.SetFrame(float(std::max(m_SprGrenade.GetEndFrame() - 1, 0)));
}

void CPlayer::SendMessage(int type, int index, int value)
{
    const int s = Stage();
    switch (type) {
    case PLMSG_SCORE:
        AddScore(index);
        break;
    case PLMSG_ITEM:
        if (index < 0 || index >= PLAYER_ITEM_KINDS)
            break;
        // The item is counted even when it is worth no points; picture, bonus and sound belong to
        // the scoring ones.
        ++m_Items[index];
        if (ItemTable[index].score > 0) {
            AddScore(ItemTable[index].score);
            if (m_pItem) {
                m_pItem->SetScene(m_pScene[PLHUD_ITEM]);
                m_pItem->SetAnim(Bank(ItemTable[index].bank, ItemTable[index].bankVga));
            }
            if (m_pBonus) {
                // The bonus pictures cover 2 to 20: a value of 5 gives bank 3, or 22 on the other
                // screen ratios. Other values hide the bonus.
                if (value >= 2 && value <= 20)
                    m_pBonus->SetAnim(Bank(value - 2, value - 2 + 19));
                else
                    m_pBonus->Stop();
            }
            SoundMgr_SePlay(kSeItem, 1.0f);
        }
        break;
    case PLMSG_LIFE_UP:
        // A full player gets 1000 points in place of the life.
        if (m_Life >= m_LifeMax)
            AddScore(1000);
        else
            ++m_Life;
        ShowLife(0);
        if (m_pItem) {
            m_pItem->SetScene(m_pScene[PLHUD_LIFEUP]);
            m_pItem->SetAnim(Bank(0, 1));
        }
        SoundMgr_SePlay(kSeLifeUp, 1.0f);
        SoundMgr_SePlay(kSeLifeUpVoice, 1.0f);
        break;
    case PLMSG_LIFE_UP2:
        // Unlike the single life, anything over the maximum is lost without points.
        m_Life = std::min(m_Life + 2, m_LifeMax);
        ShowLife(0);
        SoundMgr_SePlay(kSeLifeUp, 1.0f);
        SoundMgr_SePlay(kSeLifeUp2Voice, 1.0f);
        break;
    case PLMSG_GRENADE_UP:
        if (++m_Grenades > PLAYER_GRENADES_MAX) {
            m_Grenades = PLAYER_GRENADES_MAX;
            AddScore(500);
        }
        ShowGrenades(false);
        if (m_pItem) {
            m_pItem->SetScene(m_pScene[PLHUD_GRENADEUP]);
            m_pItem->SetAnim(Bank(0, 1));
        }
        SoundMgr_SePlay(kSeGrenadeUp, 1.0f);
        SoundMgr_SePlay(kSeGrenadeUpVoice, 1.0f);
        break;
    case PLMSG_GRENADE_FILL:
        // Fills up to the starting number but does not take away from a larger stock.
        m_Grenades = std::max(m_Grenades, m_GrenadesInit);
        ShowGrenades(false);
        SoundMgr_SePlay(kSeGrenadeUp, 1.0f);
        break;
    case PLMSG_EXPLOSION:
        if (m_State != PLSTATE_PLAY)
            break;
        if (PlMgr_IsSWTalkMode()) {
            // Opens the window in which PLMSG_BLAST_KILL is counted; ShotSWProc judges the count
            // when it closes.
            m_TalkTimer = kTalkTime;
            m_TalkCounter = 0;
        }
        Shake(0.0f, 1.0f, 0.0f, 15.0f, 256, 2);
        break;
    case PLMSG_BLAST_KILL:
        if (m_State == PLSTATE_PLAY && m_TalkTimer > 0.0f)
            ++m_TalkCounter;
        break;
    case PLMSG_HIT:
    case PLMSG_CHALLENGE:
    case PLMSG_CHALLENGE_CLEAR:
        // Works only while the three message values follow each other in the order of rows 2, 3
        // and 4.
        ++m_Counter[kCounterHits + type - PLMSG_HIT][s];
        break;
    case PLMSG_CONTINUE_OFFER:
        // An offer restarts a running countdown, then goes on to the rule below, which brings a
        // player waiting in the shared continue state to a countdown of his own.
        if (m_State == PLSTATE_CONT)
            m_ContinueTimer = PLAYER_CONTINUE_TIME;
        [[fallthrough]];
    case PLMSG_CONTINUE:
        if (m_State == PLSTATE_GAMECONTINIT || m_State == PLSTATE_GAMECONT)
            m_State = PLSTATE_CONTINIT;
        break;
    case PLMSG_KILL:
        // Index 0 is a blast kill, 1 a body kill, 2 a headshot. A body kill breaks the chain and a
        // blast kill does not.
        if (index == 0) {
            Saturating(m_Counter[kCounterKillBlast][s]);
        } else if (index == 1) {
            m_HeadshotChain = 0;
            Saturating(m_Counter[kCounterKillBody][s]);
        } else if (index == 2) {
            m_HeadshotChain = std::min(m_HeadshotChain + 1, kHeadshotChainMax);
            // The first headshot of a chain gives 2, the next ones 3 and 4, and from the fourth on
            // it stays at 5. The same number picks the counter row, the points and the picture.
            const int d = std::min(m_HeadshotChain + 1, 5);
            Saturating(m_Counter[kCounterKillBlast + d][s]);
            AddScore(HeadshotScoreTable[d]);
            if (m_pHeadshot)
                m_pHeadshot->SetAnim(Bank(HeadshotTable[d], HeadshotTable_VGA[d]));
        }
        break;
    case PLMSG_STAGE_RANK:
        if (index >= 0 && index < PLAYER_STAGES)
            m_StageRank[index] = value;
        break;
    default:
        break;
    }
    int& score = m_Counter[kCounterScore][s];
    score = std::min(score, PLAYER_SCORE_MAX);
}

int CPlayer::GetPlayerParam(int id, int a, int b) const
{
    // A waiting player answers 0 to everything, even though the old counters are still stored.
    if (m_State == PLSTATE_WAIT)
        return 0;
    const int s = Stage();
    const bool stageOk = a >= 0 && a < PLAYER_STAGES;
    switch (id) {
    case PLPARAM_SCORE:
        return m_Counter[kCounterScore][s];
    case PLPARAM_LIFE:
        return m_Life;
    case PLPARAM_GRENADES:
        return m_Grenades;
    case PLPARAM_SHOTS:
    case PLPARAM_HITS:
    case PLPARAM_CHALLENGES:
    case PLPARAM_CHALLENGES_CLEARED:
    case PLPARAM_CONTINUES:
        // Parameter ids and counter rows run in the same order, two apart, so a change to either
        // list must keep that distance.
        return m_Counter[id - 2][s];
    case PLPARAM_KILLS:
        return a >= 0 && a < 6 ? m_Counter[kCounterKillBlast + a][s] : 0;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
        // These ids read a counter for stage a, where the ones above use the current stage. A
        // stage out of range gives 0.
        return stageOk ? m_Counter[id - PLPARAM_STAGE_COUNTER][a] : 0;
    case PLPARAM_STAGE_KILLS:
        return stageOk && b >= 0 && b < 6 ? m_Counter[kCounterKillBlast + b][a] : 0;
    case PLPARAM_STAGE_RANK:
        return stageOk ? m_StageRank[a] : 0;
    case PLPARAM_ITEMS:
        return a >= 0 && a < PLAYER_ITEM_KINDS ? m_Items[a] : 0;
    default:
        return 0;
    }
}

// ---- Aim ----

int CPlayer::GetTarget(int player, int env, int camera, KfVectorNNGL* origin, KfVectorNNGL* world,
                       KfVectorNNGL* mirrored, KfVectorNNGL* wide, KfVectorNNGL* cameraSpace)
{
    // A null output is not wanted and is skipped. Wanted ones may stay unwritten when the result
    // is 0.
    if (origin && !CamCtrlMgr_GetCamPosition(origin))
        return 0;
    HyScreen* screen = CamMgr_GetScreenPtr(camera);
    HyCamera* cam = CamMgr_GetCameraPtr(camera);
    if (!screen || !cam)
        return 0;
    float cx = 0.0f, cy = 0.0f;
    screen->GetCenter(&cx, &cy);
    const int fovy = cam->GetNNFovy();
    const float aspect = cam->GetNNAspect();
    float w = HySystemGetDisplayWidth(), h = HySystemGetDisplayHeight();
    // An environment with its own screen sets the size in place of the display.
    if (HyEnv* e = EnvMgr_GetEnvPtr(env); e && e->m_screen) {
        w = float(int(e->m_screen->GetWidth()));
        h = float(int(e->m_screen->GetHeight()));
    }
    unsigned char tx = 0, ty = 0;
    GunMgr_GetGunTarget(&tx, &ty, static_cast<unsigned char>(player), 0);
    const float px = tx / 255.0f * w;
    const float py = ty / 255.0f * h;
    // Corrects X when the shape of the target screen differs from the camera's aspect; it is 1
    // when they agree.
    const float r = aspect != 0.0f ? (w / h) / aspect : 1.0f;
    // Angles count 65536 to a full turn, so a field of view of 16384 is 90 degrees and half of it
    // 45.
    const float half = float(fovy / 2) * (6.28318530718f / 65536.0f);
    const float f = nnGetScreenFocusScale();
    // A ray from the eye through the aimed pixel. The depth puts the screen edge at half the field
    // of view: 720 lines at 90 degrees give 360 when the focus scale is 1. Y is turned over
    // because screen Y grows downwards, and forward is -Z.
    const KfVectorNNGL d = Normalised((px - cx) / r, cy - py, -h / (2.0f * std::tan(half) * f));
    // The first extra ray is the aim turned about the view axis to the opposite side; the second
    // spreads it to twice the sideways offset.
    const KfVectorNNGL m = Normalised(-d.x, -d.y, d.z);
    const KfVectorNNGL wd = Normalised(2.0f * d.x, 2.0f * d.y, d.z);
    if (cameraSpace)
        *cameraSpace = d;
    // A caller that wants just the camera-space direction, as Shot does, needs no camera matrix
    // and is done here.
    if (!world && !mirrored && !wide)
        return 1;
    KfMatrixNNGL view;
    if (!CamCtrlMgr_GetCamMatrix(&view))
        return 0;
    const KfVectorNNGL zero = KfDirection(0.0f, 0.0f, 0.0f);
    // With the position removed, the inverse of the view is a pure rotation, which turns
    // camera-space directions into world ones.
    KfSetMatrixTranslation(&view, &zero);
    KfMatrixNNGL rotation;
    nnInvertMatrix(&rotation, &view);
    if (world)
        KfCalcVector(world, &rotation, &d);
    if (mirrored)
        KfCalcVector(mirrored, &rotation, &m);
    if (wide)
        KfCalcVector(wide, &rotation, &wd);
    return 1;
}

void CPlayer::CalcTargetVector()
{
    // Outputs that GetTarget does not reach keep their last values, so shots still have a
    // direction when the camera cannot answer.
    GetTarget(m_No, kGameEnv, kGameCamera, &m_ShotOrigin, &m_ShotDir, &m_MirrorDir, &m_WideDir, &m_CameraDir);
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

// ---- Talk ----

namespace {

// Lines per talk kind, the slot that remembers the last choice (-1: none kept), the
// delay and the table of the kind's lines (PlayerTalkTables).
struct TalkKind {
    int lines;
    int slot;
    float delay;
    int table;
};
// The delay holds back the catch lines by 30, while grenade and damage lines come at once. Kinds
// not named here share the last entry.
TalkKind TalkOf(int kind)
{
    switch (kind) {
    case PLTALK_SWSHOT: return {3, 0, 0.0f, 0};
    case PLTALK_SWSUCCESS: return {4, 1, 0.0f, 1};
    case PLTALK_SWFAILED: return {4, 2, 0.0f, 2};
    case PLTALK_CATCH: return {3, 3, 30.0f, 3};
    case PLTALK_CATCHBOSS1: return {2, 4, 30.0f, 4};
    case PLTALK_CATCHBOSS3: return {1, -1, 30.0f, 6};
    case PLTALK_DAMAGE: return {1, -1, 0.0f, 7};
    default: return {1, -1, 30.0f, 5}; // the boss-2 line
    }
}

} // namespace

void CPlayer::TalkPlayer(int kind)
{
    // A line already entered is not interrupted; the new one is dropped, not queued.
    if (!InPlay(m_State) || kind < 0 || kind >= kTalkKinds || STMgr_IsEntryText())
        return;
    // The hit warning speaks only with two lives or one left.
    if (kind == PLTALK_DAMAGE && m_Life != 2 && m_Life != 1)
        return;
    const TalkKind t = TalkOf(kind);
    int line = 0;
    if (t.slot >= 0) {
        // Never the same line twice running.
        int& last = m_LastTalkChoice[t.slot];
        line = last < 0 ? KfRandomI(t.lines) : KfRandomI(t.lines - 1);
        if (last >= 0 && line == last)
            ++line;
        last = line;
    } else if (kind != PLTALK_DAMAGE) {
        m_LastTalkChoice[PLTALK_CATCHBOSS1] = -1;
    } else {
        line = m_Life == 2 ? 0 : 1;
    }
    m_LastTalk = kind;
    m_TalkLine = line;
    const PlayerTalkTable& table = PlayerTalkTables[t.table];
    const int at = (m_No == 0 ? 0 : 1) * table.lines + line;
    STMgr_EntryText(1, table.text[at], kTalkShowTime, t.delay, table.voice[at]);
}

// ---- Stage sprites ----

void CPlayer::SetStageSpriteData(int bank, int item)
{
    // The old scene is released first, because the next line overwrites the only pointer that owns
    // it.
    ReleaseStageSpriteData();
    m_pStageScene = PlMgr_NewScene(bank, item);
}

void CPlayer::ReleaseStageSpriteData()
{
    // The first damage sprite may still be using the stage scene, so it lets go before the scene
    // is deleted. The second one takes its scene from the common HUD set and needs no such care.
    if (m_pDamageA && m_pDamageA->m_pScene == m_pStageScene && m_pStageScene) {
        m_pDamageA->m_Spr.SetCsScene(nullptr);
        m_pDamageA->SetScene(nullptr);
    }
    delete m_pStageScene;
    m_pStageScene = nullptr;
}

// ---- HUD ----

void CPlayer::SprMain()
{
    if (!m_HudLoaded)
        return;
    Advance(m_SprLife);
    Advance(m_SprGrenade);
    const bool blocked = Blocked();
    // The gun picture is restarted only when the blocked state changes; restarting it each frame
    // would hold it at its first frame.
    if (blocked != (m_GunBlocked != 0)) {
        m_GunBlocked = blocked ? 1 : 0;
        PlaySprite(m_SprGun, blocked ? Bank(1, 4) : Bank(2, 5), false);
    }
    Advance(m_SprGun);
    if (m_Ammo <= 0 && m_ReloadTimer <= 0.0f)
        Advance(m_SprReload);
    // Phase 0 is left to ContStep. Phase 1 plays the closing animation, phase 2 the one after it,
    // and then the sprite is hidden.
    if (m_ContinueShown && m_ContinuePhase > 0) {
        Advance(m_SprContinue);
        if (AtEnd(m_SprContinue)) {
            if (m_ContinuePhase == 1) {
                PlaySprite(m_SprContinue, Bank(2, 5), false);
                m_ContinuePhase = 2;
            } else {
                m_ContinueShown = 0;
                m_ContinuePhase = 0;
            }
        }
    }
}

void CPlayer::Draw()
{
    if (m_HudLoaded) {
        KfMatrixNNGL unit;
        KfUnitMatrix(&unit);
        // HudEnv stands last, so the environment is switched only when something will be drawn in
        // it.
        if ((m_State == PLSTATE_PLAY || m_State == PLSTATE_RESULT) && HudEnv(kHudEnv)) {
            m_SprLife.Draw(&unit);
            m_SprGrenade.Draw(&unit);
            m_SprGun.Draw(&unit);
            if (m_Ammo <= 0 && m_ReloadTimer <= 0.0f && !Blocked() && m_State != PLSTATE_RESULT)
                m_SprReload.Draw(&unit);
            DrawScore();
        }
        // WAIT is included because the closing animations run after the player has already dropped
        // out.
        if (m_ContinueShown && (m_State == PLSTATE_CONT || m_State == PLSTATE_WAIT) && HudEnv(kContinueEnv))
            m_SprContinue.Draw(&unit);
    }
    AcrDraw();
}

void CPlayer::ScoreDigitBanks(int total, bool plain, int bank[PLAYER_DIGITS])
{
    char digits[PLAYER_DIGITS + 1];
    // The width in the format must match PLAYER_DIGITS, since the loops below read that many
    // characters.
    std::snprintf(digits, sizeof digits, "%07d", std::clamp(total, 0, PLAYER_SCORE_MAX));
    int firstSignificant = PLAYER_DIGITS;
    for (int i = 0; i < PLAYER_DIGITS; ++i)
        if (digits[i] != '0') {
            firstSignificant = i;
            break;
        }
    // Entry 0 is the rightmost digit, and leading zeros get pictures of their own. On the plain
    // screen 1230 gives 0, 3, 2, 1 and then 10 for the places to the left; the other ratios use
    // banks 20 higher. A score of 0 is drawn with leading zeros alone.
    for (int k = 0; k < PLAYER_DIGITS; ++k) {
        const int i = PLAYER_DIGITS - 1 - k;
        const int base = i < firstSignificant ? (plain ? 10 : 30) : (plain ? 0 : 20);
        bank[k] = base + (digits[i] - '0');
    }
}

void CPlayer::DrawScore()
{
    if (!g_TipFlag && GetMainMode() != kModeGame)
        return;
    // The score on the screen is the sum over the stages up to the current one, capped after each
    // addition.
    int total = 0;
    for (int s = 0; s <= Stage(); ++s)
        total = std::min(total + m_Counter[kCounterScore][s], PLAYER_SCORE_MAX);
    const bool plain = ConfigMgr_GetScreenRatio() == kPlainRatioClass;
    int bank[PLAYER_DIGITS];
    ScoreDigitBanks(total, plain, bank);
    // Right to left, each digit one gap further left than the previous.
    const float gap = plain ? 22.0f : 13.0f;
    for (int k = 0; k < PLAYER_DIGITS; ++k) {
        CCsPlayer& d = m_SprDigit[k];
        d.SetAnimBankNo(bank[k]);
        d.m_visible = 1;
        d.CalcScene(false);
        KfMatrixNNGL m;
        KfUnitMatrix(&m);
        // On the plain screen the units stand at -22 and the tens at -44.
        const KfVectorNNGL at = KfDirection(-gap * float(k + 1), 0.0f, 0.0f);
        KfSetMatrixTranslation(&m, &at);
        d.Draw(&m);
    }
}

// ---- Effects ----

void CPlayer::AcrMain()
{
    const float step = Step();
    if (m_pGauge) {
        Effect_SetRootUnit(m_pGauge);
        m_pGauge->ServerExec(step);
    }
    if (m_pMuzzle) {
        Effect_SetRoot(m_pMuzzle, m_MuzzleMatrix);
        m_pMuzzle->ServerExec(step);
        // A finished muzzle effect is removed here, so AcrDraw finds a null pointer and not a dead
        // effect.
        if (m_pMuzzle->IsEnd())
            DeleteTrunk(m_pMuzzle);
    }
    if (m_pHand) {
        // At the camera, 200 forward; a held or thrown grenade leans the hand with the aim.
        KfMatrixNNGL view;
        KfMatrixNNGL root;
        KfUnitMatrix(&root);
        // The inverse view places the hand relative to the camera. Without a camera matrix it
        // stays relative to the origin.
        if (CamCtrlMgr_GetCamMatrix(&view))
            nnInvertMatrix(&root, &view);
        KfVectorNNGL offset = KfDirection(0.0f, 0.0f, -kHandDistance);
        if (m_GrenadePhase != 0 && m_ReloadTimer <= 0.0f) {
            offset.x += 2.0f * m_CameraDir.x;
            offset.y += 2.0f * m_CameraDir.y;
        }
        KfMatrixNNGL shift;
        KfUnitMatrix(&shift);
        KfSetMatrixTranslation(&shift, &offset);
        KfMatrixNNGL placed;
        nnMultiplyMatrix(&placed, &root, &shift);
        Effect_SetRoot(m_pHand, placed);
        // The hand moves faster during a reload, by a factor of 5 / 3.
        m_pHand->ServerExec(m_ReloadTimer > 0.0f ? step * kHandReloadRate : step);
    }
    if (m_pDamageEffect) {
        Effect_SetRootUnit(m_pDamageEffect);
        m_pDamageEffect->ServerExec(step);
        if (m_pDamageEffect->IsEnd())
            DeleteTrunk(m_pDamageEffect);
    }
}

void CPlayer::AcrDraw()
{
    if (m_State == PLSTATE_PLAY && (m_pGauge || m_pMuzzle) && Effect_SetEnvUnit(kHudEnv)) {
        if (m_pGauge)
            Effect_Queue(m_pGauge);
        if (m_pMuzzle)
            Effect_Queue(m_pMuzzle);
    }
    // The hand is drawn in the game's environment, not in the HUD's, and so is placed in the world
    // by AcrMain.
    if (m_State == PLSTATE_PLAY && m_pHand && Effect_SetEnvUnit(kGameEnv)) {
        // The hand is lit as the background is.
        LightMgr_SetLightScene(kHandLightScene);
        Effect_Queue(m_pHand);
    }
    // There is no state test here, so the effect of a deadly hit plays on after the player has
    // left play.
    if (m_pDamageEffect && Effect_SetEnvUnit(kDamageEffectEnv))
        Effect_Queue(m_pDamageEffect);
}
