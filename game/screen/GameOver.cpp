/*
 * Shows the game-over sequence in one of two forms, a 2-D text screen or a 3-D walk and fall,
 * chosen by New_GameOver. Both request their banks in the constructor, poll for them in Pre, build
 * their sprites there and then set the ready bit that Main and Draw test. The 3-D form also moves
 * m_Phase from loading to walking to falling, with m_WalkPos shared by the camera and the
 * characters. Either form ends by notifying the game manager and killing itself, once its time is
 * up and the resident banks' job flag is set.
 */
#include "game/screen/GameOver.h"

#include <iterator>
#include <new>

#include "audio/ArAdxPort.h"
#include "cellsprite/CellSpriteScene.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/FogMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/screen/BootSprite.h"
#include "game/screen/ScreenCommon.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyNnStandardShader.h"
#include "kf_varn/KfMath.h"

namespace {

constexpr unsigned kReady = 1u << 29;
constexpr int kLightSet = 4;
constexpr float kLightFrames = 60.0f;
constexpr int kMusicPort = 0;
constexpr unsigned kMusicFadeFrames = 4;
// The bank type that GameOver_ReloadResidentBanks brings back.
constexpr int kReloadClass = 2;
constexpr int kGameOverBanks[] = {GAMEOVER_BANK, GAMEOVER_CAMERA_BANK, GAMEOVER_SECOND_BANK, GAMEOVER_FIGURE_A_BANK,
                                  GAMEOVER_FIGURE_B_BANK};
// PlMgr_GetUntilPlayer: who joined the game.
constexpr int kOnlyPlayer1 = 0, kOnlyPlayer2 = 1;
// The walk: motions of the figure banks, the characters beside the route.
constexpr int kWalkA = 10, kWalkA2 = 11, kFallA = 12, kFallA2 = 13;
constexpr int kWalkB = 25, kWalkB2 = 26, kFallB = 27, kFallB2 = 30, kFallBAlone = 28, kFallBAlone2 = 29;
constexpr float kWalkFrameB = 12.0f;
constexpr float kStartA[3] = {-5.5f, 0.0f, 6.0f}, kStartB[3] = {5.0f, 0.0f, 6.0f};
constexpr float kBesideA[2] = {5.0f, 0.8f}, kBesideB[2] = {-5.5f, -0.8f};
// The camera: high over the walker while it walks, the motion with a sway in the fall.
constexpr int kCamera = 5;
// The camera looks straight down from 125. The target lies 0.001 further along z because a view
// exactly along y would be parallel to the up vector (0, 1, 0) and leave the camera's orientation
// undefined.
constexpr float kCamHeight = 125.0f, kCamLead = 38.5f, kCamTargetLead = 38.501f;
// Follow is how far the camera distance trails the walker's z; ease is the share of the remaining
// gap closed on each call.
constexpr float kWalkFollow = 32.5f, kWalkEase = 0.125f, kFallFollow = 44.5f, kFallEase = 0.0625f;
constexpr float kCamDistanceMax = 700.0f;
constexpr int kCamFovy = 7645;
constexpr float kCamNear = 1.0f, kCamFar = 4096.0f;
constexpr float kSwayStep = 0.01f;
constexpr float kTextFollowFrame = 60.0f;
// The map lies on the floor: the sprite's plane turned down and round.
constexpr int kMapTurnX = 0xC000, kMapTurnY = 0x8000;

bool Paused() { return g_CPauseMgr.GetLevel() != 0; }

float Step() { return FrameRateMgr_GetDiffByVcntf(); }

// Without a job queue nothing is loading.
bool JobFlagSet() { return !g_pJobMgr || g_pJobMgr->GetFlag() == 1; }

// Each request made in a constructor is paired with a FreeBank in the destructor, whether or not
// the bank ever came in.
void RequestBank(int bank)
{
    if (g_pJobMgr)
        g_pJobMgr->ReqEntryDataBank(bank, 0, unsigned(DataMgr_GetDataBankBind(bank)));
}

void FreeBank(int bank)
{
    if (g_pJobMgr)
        g_pJobMgr->ReqFreeDataBank(bank, 0);
}

// The text has three animations, opening, follow and closing: banks 0, 1, 2 on 5:3 screens and 3,
// 4, 5 on the others.
int OpeningBank() { return Screen_Bank(0, 3); }
int FollowBank() { return Screen_Bank(1, 4); }
int ClosingBank() { return Screen_Bank(2, 5); }

// The sprite from frame 0 on `bank`, looping off and any queued bank dropped.
void SwitchTo(CCsPlayer& s, int bank)
{
    // BuildText has queued the follow bank; left in place, it could take over from the bank chosen
    // here.
    s.SetAnimBankNo(bank);
    s.SetFrame(0.0f);
    s.SetLoop(false);
    s.m_nextAnimBank = -1;
}

void BuildText(CCsPlayer& s, CellSprite::CScene** scene, CCsTextureCrops** crops, HyTexture** texture, float speed)
{
    ScreenSprite_Build(&s, scene, crops, texture, GAMEOVER_BANK, GAMEOVER_TEXT_SCENE, GAMEOVER_TEXT_CROPS,
                       GAMEOVER_TEXT_TEXTURE);
    // The shared build has already initialized the player, but with speed 1 and the boot screens'
    // priority. This second call puts in the speed and priority wanted here, and the bank, frame
    // and queue are set after it so that they hold.
    s.Initialize(*crops, *scene, 0, speed, GAMEOVER_PRIORITY);
    s.SetAnimBankNo(OpeningBank());
    s.SetFrame(0.0f);
    s.SetNextAnimBank(FollowBank());
}

void DrawText(CCsPlayer& s)
{
    EnvMgr_SetEnv(GAMEOVER_TEXT_ENV);
    if (!s.m_visible)
        return;
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    s.Draw(&unit);
}

// Every light reset; light set 4 a soft white ambient and a white light from behind
// the viewer, both brought up over a second.
void SetGameOverLights()
{
    LightMgr_InitLight();
    if (!pLightMgr)
        return;
    pLightMgr->SetGlobalAmbient(kLightSet, 0.5f, 0.5f, 0.5f, kLightFrames);
    const KfVectorNNGL direction = KfPoint(0.0f, 0.0f, 1.0f);
    pLightMgr->SetParallelLight(kLightSet, 0, 1.0f, 1.0f, 1.0f, &direction, 1, kLightFrames, -1, -1);
}

void StartMusic()
{
    SoundMgr_StreamStart(0, GAMEOVER_MUSIC);
}

// A bank that will not come ends the screen as its time running out would: the
// resident banks are back for the next game and the game manager hears of the end.
void EndWithoutBank(MlTask* screen)
{
    GameOver_ReloadResidentBanks();
    GmMgr_NotifyMessage(GMMGR_MSG_GAMEOVER_DONE);
    screen->Kill();
}

// The head of both screens' Main: nothing while paused; the end when a bank will not
// come; nothing before the screen is ready. True when the frame's work goes on.
bool MainGoesOn(MlTask* screen, int bankFailed, int ready)
{
    // The pause test comes first, so a failed bank ends the screen only after the pause. When that
    // happens the screen has been killed before false is returned, and the caller must leave at
    // once.
    if (Paused())
        return false;
    if (bankFailed) {
        EndWithoutBank(screen);
        return false;
    }
    return ready != 0;
}

} // namespace

void GameOver_ReloadResidentBanks()
{
    if (!g_pJobMgr || !g_pDataMgr)
        return;
    // The flag is lowered before the requests and raised after them. Both screens hold back their
    // end until JobFlagSet reads 1, which ties the end to this reload. Banks already loaded are
    // not requested again.
    g_pJobMgr->SetFlag(0, 0);
    for (int bank = 0; bank < DATABANK_NUM; ++bank)
        if (g_pDataMgr->GetDataBankType(bank) == kReloadClass && !DataMgr_IsLoadDataBank(bank))
            g_pJobMgr->ReqEntryDataBank(bank, 0, unsigned(DataMgr_GetDataBankBind(bank)));
    g_pJobMgr->SetFlag(0, 1);
    JobMgr_Flush();
}

// ---- The 2-D screen ----

CTinyGameOver::CTinyGameOver(MlTask* parent)
    : MlTask(parent), m_Timer(0.0f), m_pScene(nullptr), m_pCrops(nullptr), m_pTexture(nullptr), m_Closing(0),
      m_BankFailed(0)
{
    RequestBank(GAMEOVER_BANK);
    SoundMgr_StreamStop(0);
    Init();
}

CTinyGameOver::~CTinyGameOver()
{
    // The sprite goes before its bank is freed, since its scene and crops were made from the
    // bank's data and its texture belongs to the bank.
    BootSprite_Release(&m_Sprite, &m_pScene, &m_pCrops);
    SoundMgr_StreamStop(0);
    FreeBank(GAMEOVER_BANK);
}

void CTinyGameOver::Init()
{
    m_Timer = 0.0f;
    SetGameOverLights();
}

void CTinyGameOver::Pre()
{
    // Does its work once: after success the ready bit turns later calls away, after a failure
    // m_BankFailed does.
    if (Paused() || IsReady() || m_BankFailed)
        return;
    const int banks = Screen_WaitBanks("game over", {GAMEOVER_BANK});
    // Only recorded here; Main acts on it through MainGoesOn.
    m_BankFailed = banks == SCREEN_BANKS_FAILED;
    if (banks != SCREEN_BANKS_IN)
        return;
    BuildText(m_Sprite, &m_pScene, &m_pCrops, &m_pTexture, 1.0f);
    HyNNBuildStandardShader();
    StartMusic();
    ArAdxAutoFadeStart(kMusicPort, kMusicFadeFrames, 1.0f, 0);
    // The resident banks are requested as soon as the text is built, so they can load while it is
    // on show.
    GameOver_ReloadResidentBanks();
    // Set last, so that Main and Draw do not meet a half-built sprite.
    m_flags |= kReady;
}

void CTinyGameOver::Main()
{
    if (!MainGoesOn(this, m_BankFailed, IsReady()))
        return;
    m_Timer += Step();
    // m_Closing makes this happen once; without it the closing animation would be put back to
    // frame 0 on each later call.
    if (m_Timer > GAMEOVER_CLOSE_TIME && !m_Closing) {
        m_Closing = 1;
        SwitchTo(m_Sprite, ClosingBank());
    }
    // Time alone is not enough: while the job flag is not 1 the screen stays up past its end time.
    if (m_Timer > GAMEOVER_END_TIME && JobFlagSet()) {
        GmMgr_NotifyMessage(GMMGR_MSG_GAMEOVER_DONE);
        Kill();
        return;
    }
    m_Sprite.NextFrameSkip(1.0f);
    m_Sprite.CalcScene(false);
}

void CTinyGameOver::Draw()
{
    if (IsReady())
        DrawText(m_Sprite);
}

// ---- The 3-D scene ----

CGameOver::CGameOver(MlTask* parent)
    : MlTask(parent), m_Timer(0.0f), m_pCharaA(nullptr), m_pCharaB(nullptr), m_pRoute(nullptr),
      m_pCamMotion(nullptr), m_Phase(GAMEOVER_PHASE_LOADING), m_pMapScene(nullptr), m_pMapCrops(nullptr),
      m_pMapTexture(nullptr), m_pTextScene(nullptr), m_pTextCrops(nullptr), m_pTextTexture(nullptr),
      m_WalkPos(KfPoint(0, 0, 0)), m_CamPos(KfPoint(0, 0, 0)), m_CamTarget(KfPoint(0, 0, 0)),
      m_CamUp(KfPoint(0, 0, 0)), m_Closing(0), m_BanksReloaded(0), m_BankFailed(0), m_CamDistance(0.0f),
      m_SwayAmplitude(0.0f), m_SwayPhase(0.0f)
{
    FogMgr_FogOff();
    // Requests are made in table order, and the same table is used for the wait in Pre and the
    // release in the destructor, so a bank added to it is handled in all three.
    for (int bank : kGameOverBanks)
        RequestBank(bank);
    SoundMgr_StreamStop(0);
    Init();
}

CGameOver::~CGameOver()
{
    if (m_pRoute)
        m_pRoute->Kill();
    BootSprite_Release(&m_MapSprite, &m_pMapScene, &m_pMapCrops);
    // Both sprites are built from GAMEOVER_BANK and so must be released before the loop below
    // frees it.
    BootSprite_Release(&m_TextSprite, &m_pTextScene, &m_pTextCrops);
    SoundMgr_StreamStop(0);
    for (int bank : kGameOverBanks)
        FreeBank(bank);
}

void CGameOver::Init()
{
    m_Timer = 0.0f;
    // The characters and the route are made while the banks still load. They get their models and
    // their ready state in Pre, and a null from a failed allocation is tested for wherever they
    // are used.
    m_pCharaA = new (std::nothrow) CGameOverObj(this);
    m_pCharaB = new (std::nothrow) CGameOverObj(this);
    m_pRoute = new (std::nothrow) CGameOverRoute(this);
    // Gives the map's environment the camera that ControlCamera moves.
    if (g_CamMgr)
        g_CamMgr->SetCam(EnvMgr_GetEnvPtr(GAMEOVER_MAP_ENV), kCamera);
    SetGameOverLights();
}

void CGameOver::Pre()
{
    if (Paused() || IsReady() || m_BankFailed)
        return;
    const int banks = Screen_WaitBanks("game over", kGameOverBanks, int(std::size(kGameOverBanks)));
    m_BankFailed = banks == SCREEN_BANKS_FAILED;
    if (banks != SCREEN_BANKS_IN)
        return;
    if (m_pCharaA) {
        CGameOverObj& a = *m_pCharaA;
        a.m_pModel = DataMgr_DuplicateObject3D(GAMEOVER_FIGURE_A_BANK, GAMEOVER_FIGURE_A_ITEM);
        a.SetReady();
        a.m_pModel2 = DataMgr_DuplicateObject3D(GAMEOVER_SECOND_BANK, GAMEOVER_SECOND_ITEM);
        a.m_Pos = a.m_PrevPos = KfPoint(kStartA[0], kStartA[1], kStartA[2]);
    }
    if (m_pCharaB) {
        CGameOverObj& b = *m_pCharaB;
        b.m_pModel = DataMgr_DuplicateObject3D(GAMEOVER_FIGURE_B_BANK, GAMEOVER_FIGURE_B_ITEM);
        b.SetReady();
        b.m_pModel2 = DataMgr_DuplicateObject3D(GAMEOVER_SECOND_BANK, GAMEOVER_SECOND_ITEM);
        b.m_Pos = b.m_PrevPos = KfPoint(kStartB[0], kStartB[1], kStartB[2]);
        b.SetHairEnable();
    }
    // Needs the figure banks, as it fetches its motions from them.
    SetWalkingMotion();
    ScreenSprite_Build(&m_MapSprite, &m_pMapScene, &m_pMapCrops, &m_pMapTexture, GAMEOVER_BANK, GAMEOVER_MAP_SCENE,
                       GAMEOVER_MAP_CROPS, GAMEOVER_MAP_TEXTURE);
    // The text stands still until the fall.
    BuildText(m_TextSprite, &m_pTextScene, &m_pTextCrops, &m_pTextTexture, 0.0f);
    // Player 1 alone, player 2 alone and both together each have a camera motion of their own; a
    // value other than 0 or 1 counts as both.
    const int until = PlMgr_GetUntilPlayer();
    const int camera = until == kOnlyPlayer1   ? GAMEOVER_CAMERA_P1
                       : until == kOnlyPlayer2 ? GAMEOVER_CAMERA_P2
                                               : GAMEOVER_CAMERA_BOTH;
    m_pCamMotion = DataMgr_GetCameraMotion(GAMEOVER_CAMERA_BANK, camera);
    HyNNBuildStandardShader();
    if (m_pRoute) {
        m_pRoute->SetReady();
        // MainOut takes a route whose m_Walking is clear as finished, so the walk is started in
        // the same call that sets this phase.
        m_Phase = GAMEOVER_PHASE_WALKING;
        m_pRoute->CreateRouteList();
        m_pRoute->StartWalking();
    }
    m_flags |= kReady;
}

// Before the fall the camera is placed outright from m_CamDistance. In the fall the camera motion
// poses it and the distance and sway are added on top. m_CamDistance carries over between the two,
// so the view does not jump along z at the change.
void CGameOver::ControlCamera()
{
    HyCamera* camera = CamMgr_GetCameraPtr(kCamera);
    const KfVectorNNGL& p = m_WalkPos;
    if (m_Phase != GAMEOVER_PHASE_FALLING) {
        // Closes an eighth of the gap on each call. With the walker at z 112.5 the goal is 80, and
        // the distance goes from 0 to 10, then to 18.75.
        m_CamDistance += (p.z - kWalkFollow - m_CamDistance) * kWalkEase;
        // While the walker is nearer than 32.5 the goal is negative, so the view rests at 0 until
        // the walker has passed that point.
        m_CamDistance = m_CamDistance < 0.0f ? 0.0f : m_CamDistance > kCamDistanceMax ? kCamDistanceMax : m_CamDistance;
        m_CamPos = KfPoint(0.0f, kCamHeight, m_CamDistance + kCamLead);
        m_CamTarget = KfPoint(0.0f, 0.0f, m_CamDistance + kCamTargetLead);
        m_CamUp = KfPoint(0.0f, 1.0f, 0.0f);
        if (!camera)
            return;
        camera->SetPosition(&m_CamPos);
        camera->SetTarget(&m_CamTarget);
        camera->SetUpVector(&m_CamUp);
        camera->SetRoll(0);
        camera->SetNNFovy(kCamFovy);
        camera->SetNNZNear(kCamNear);
        camera->SetNNZFar(kCamFar);
        return;
    }
    // The goal is now 12 nearer and the ease half as strong: from a settled 80 with the walker at
    // 112.5 the goal is 68, and the first step gives 79.25.
    m_CamDistance += (p.z - kFallFollow - m_CamDistance) * kFallEase;
    if (m_pCamMotion)
        m_pCamMotion->AddFrame(Step());
    // Without a motion nothing would ever pass its frame: the banks come in at once.
    if (!m_BanksReloaded && (!m_pCamMotion || m_pCamMotion->GetFrame() > GAMEOVER_RELOAD_FRAME)) {
        GameOver_ReloadResidentBanks();
        m_BanksReloaded = 1;
    }
    if (camera && m_pCamMotion) {
        camera->ExecMotion(m_pCamMotion, 1);
        // The phase climbs by 0.01 a call and stops at 1, so in about 100 calls the angle reaches
        // 16384, a quarter turn. The sine thus rises from 0 to 1 and the sideways shift grows
        // smoothly from nothing to m_SwayAmplitude, where it stays.
        m_SwayPhase = m_SwayPhase + kSwayStep > 1.0f ? 1.0f : m_SwayPhase + kSwayStep;
        camera->TranslateX(KfSin(int(m_SwayPhase * 16384.0f)) * m_SwayAmplitude);
        camera->TranslateZ(m_CamDistance + kCamLead);
    }
    if (m_TextSprite.GetAnimBankNo() == 0 && m_TextSprite.GetFrame() > kTextFollowFrame) {
        m_TextSprite.SetAnimBankNo(1);
        m_TextSprite.SetFrame(0.0f);
    }
}

void CGameOver::PlaceCharacters()
{
    // A character whose player did not join is still placed and only hidden by m_Draw. With the
    // walk at (0, 0, 100), A stands at (5, 0, 100.8) and B at (-5.5, 0, 99.2).
    const KfVectorNNGL& p = m_WalkPos;
    const int until = PlMgr_GetUntilPlayer();
    if (m_pCharaA) {
        m_pCharaA->SetPosAutoRot(KfPoint(p.x + kBesideA[0], p.y, p.z + kBesideA[1]));
        m_pCharaA->m_Draw = until != kOnlyPlayer2;
    }
    if (m_pCharaB) {
        m_pCharaB->SetPosAutoRot(KfPoint(p.x + kBesideB[0], p.y, p.z + kBesideB[1]));
        m_pCharaB->m_Draw = until != kOnlyPlayer1;
    }
}

void CGameOver::PreOut()
{
    if (Paused())
        return;
    // Runs before the banks are in as well: m_WalkPos is then at the origin, which the clamp turns
    // into distance 0.
    ControlCamera();
    // In the fall the characters are no longer moved from here and keep the place where the walk
    // left them.
    if (m_Phase != GAMEOVER_PHASE_FALLING)
        PlaceCharacters();
}

void CGameOver::Main()
{
    if (!MainGoesOn(this, m_BankFailed, IsReady()))
        return;
    // Also counts during the walk, but SetFallingMotion puts it back to 0, so the times tested
    // below run from the start of the fall.
    m_Timer += Step();
    if (m_Phase == GAMEOVER_PHASE_WALKING && m_pRoute)
        m_pRoute->GetWalkingPos(m_WalkPos);
    if (m_Phase == GAMEOVER_PHASE_FALLING) {
        // The text was built with speed 0. Raising it to 1 releases the animation and also makes
        // this test fail from then on, so the subtitle is requested once.
        if (m_Timer > GAMEOVER_TEXT_TIME && m_TextSprite.GetSpeed() < 1.0f) {
            m_TextSprite.SetSpeed(1.0f);
            Screen_RequestSubtitle(GAMEOVER_SUBTITLE, GAMEOVER_VOICE, GAMEOVER_SUBTITLE_TIME, GAMEOVER_SUBTITLE_DELAY);
        }
        if (m_Timer > GAMEOVER_CLOSE_TIME && !m_Closing) {
            m_Closing = 1;
            SwitchTo(m_TextSprite, ClosingBank());
        }
        // The reload that this flag waits for is started by ControlCamera during the fall.
        if (m_Timer > GAMEOVER_END_TIME && JobFlagSet()) {
            GmMgr_NotifyMessage(GMMGR_MSG_GAMEOVER_DONE);
            Kill();
            return;
        }
    }
    m_MapSprite.NextFrameSkip(1.0f);
    m_MapSprite.CalcScene(false);
}

void CGameOver::MainOut()
{
    if (!IsReady() || Paused())
        return;
    // A missing route counts as a finished walk. The phase changes after StartFalling has prepared
    // the motions, text and timer, so code that tests for the fall finds them set.
    if (m_Phase == GAMEOVER_PHASE_WALKING && (!m_pRoute || !m_pRoute->m_Walking)) {
        StartFalling();
        m_Phase = GAMEOVER_PHASE_FALLING;
    }
}

void CGameOver::SetWalkingMotion()
{
    if (m_pCharaA) {
        m_pCharaA->SetMotion(DataMgr_GetMotion(GAMEOVER_FIGURE_A_BANK, kWalkA),
                             DataMgr_GetMotion(GAMEOVER_FIGURE_A_BANK, kWalkA2), 1.0f, 1, 0);
        m_pCharaA->m_TurnSpeed = GAMEOVEROBJ_TURN_SPEED;
    }
    if (m_pCharaB) {
        CGameOverObj& b = *m_pCharaB;
        b.SetMotion(DataMgr_GetMotion(GAMEOVER_FIGURE_B_BANK, kWalkB),
                    DataMgr_GetMotion(GAMEOVER_FIGURE_B_BANK, kWalkB2), 1.0f, 1, 0);
        // Out of step with player 1's character.
        b.m_MotionFrame = kWalkFrameB;
        b.m_TurnSpeed = GAMEOVEROBJ_TURN_SPEED;
    }
}

void CGameOver::SetFallingMotion()
{
    // Player 2's character has a separate pair of falling motions for when it is alone; player 1's
    // uses the same pair either way.
    const bool alone = PlMgr_GetUntilPlayer() == kOnlyPlayer2;
    if (m_pCharaA) {
        m_pCharaA->SetMotion(DataMgr_GetMotion(GAMEOVER_FIGURE_A_BANK, kFallA),
                             DataMgr_GetMotion(GAMEOVER_FIGURE_A_BANK, kFallA2), 1.0f, 0, 1);
        m_pCharaA->m_TurnSpeed = GAMEOVEROBJ_FALL_TURN_SPEED;
    }
    if (m_pCharaB) {
        m_pCharaB->SetMotion(DataMgr_GetMotion(GAMEOVER_FIGURE_B_BANK, alone ? kFallBAlone : kFallB),
                             DataMgr_GetMotion(GAMEOVER_FIGURE_B_BANK, alone ? kFallBAlone2 : kFallB2), 1.0f, 0, 1);
        m_pCharaB->m_TurnSpeed = GAMEOVEROBJ_FALL_TURN_SPEED;
    }
    // The music waits for the fall; the constructor stopped the stream, and the walk does not
    // start one.
    StartMusic();
    m_Timer = 0.0f;
}

void CGameOver::StartFalling()
{
    // ControlCamera advances this motion only in the fall, so the fall begins at its first frame
    // and the reload frame is counted from here.
    if (m_pCamMotion)
        m_pCamMotion->SetFrame(0.0f);
    for (CGameOverObj* c : {m_pCharaA, m_pCharaB})
        if (c)
            c->m_TargetRot = KfRotationWIN{};
    if (m_pRoute)
        m_pRoute->EnableFade();
    SetFallingMotion();
    // The walking camera stays at x 0. Taking the walkers' final x as the amplitude lets the sway
    // carry the view from there over to where they fall.
    m_SwayAmplitude = m_WalkPos.x;
    m_SwayPhase = 0.0f;
    // Puts the text back at the start of its opening, where its speed of 0 holds it until Main
    // releases it.
    m_TextSprite.SetAnimBankNo(OpeningBank());
    m_TextSprite.SetFrame(0.0f);
}

void CGameOver::Draw()
{
    if (!IsReady())
        return;
    HyEnv* env = EnvMgr_SetEnv(GAMEOVER_MAP_ENV);
    LightMgr_SetLightScene(kLightSet);
    if (env) {
        KfMatrixNNGL m;
        // The turn is for the map alone. The unit matrix is put back after the draw, so that
        // whatever uses this environment next is not turned with it.
        KfUnitMatrix(&m);
        KfRotateMatrixXYZ(&m, &m, kMapTurnX, kMapTurnY, 0);
        env->SetCurrentMatrix(&m);
        // The route's fade value dims the map through its three colour factors; without a route
        // the map keeps full colour.
        const float fade = m_pRoute ? m_pRoute->m_FadeValue : 1.0f;
        for (int c = 0; c < 3; ++c)
            m_MapSprite.m_colorScale[c] = fade;
        m_MapSprite._DrawProcess(1, nullptr);
        KfUnitMatrix(&m);
        env->SetCurrentMatrix(&m);
    }
    // The text belongs to the fall: during the walk only the map sprite is drawn here.
    if (m_Phase == GAMEOVER_PHASE_FALLING) {
        m_TextSprite.NextFrameSkip(1.0f);
        m_TextSprite.CalcScene(false);
        DrawText(m_TextSprite);
    }
}

MlTask* New_GameOver(MlTask* parent)
{
    if (!parent)
        return nullptr;
    // The 2-D form is taken when the player manager reports something other than -1 for 0. With
    // -1, or without a player manager, the 3-D scene is made. The result is null without a parent
    // or memory.
    if (pPlayerMgr && pPlayerMgr->GetNowPlayer(0) != -1)
        return new (std::nothrow) CTinyGameOver(parent);
    return new (std::nothrow) CGameOver(parent);
}
