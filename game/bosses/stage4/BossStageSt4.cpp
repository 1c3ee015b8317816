/*
 * Runs the stage-4 fight as a chain of small steps. A step either acts at once or waits, returning
 * 0 until the camera motion reaches a frame or a request flag comes in, and then hands over
 * through ChangeStep. On the way the steps start camera motions, rebuild the scenery and send the
 * boss its orders through pST4BOSSAI. A noted attack cancel turns the camera to the boss, and in
 * the first block it also chooses which motion or step follows.
 */
#include "game/bosses/stage4/BossStageSt4.h"

#include <initializer_list>
#include <new>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage4/St4Boss.h"
#include "game/effect/AcrPlayMgr.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/background/BgMgr.h"
#include "game/stage/events/EvtMgr.h"

namespace {

// The event script waits on this variable for the parts of the fight.
constexpr int kFightVar = 2;
constexpr float kLockFrames = 10.0f;
constexpr float kRailEase = 30.0f;
constexpr float kLockNear = 0.0f;
constexpr float kLockFar = 10000.0f;
constexpr float kFixedLockSpeed = 0.025f;

bool AtFrame(float frame) { return CamCtrlMgr_GetCamMotionFrame() >= frame; }
bool MotionOver() { return !(CamCtrlMgr_GetMaxCamMotionFrame() > CamCtrlMgr_GetCamMotionFrame()); }

void StartMotion(int item, unsigned ease = 0, float frames = 0.0f)
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamMotion(BOSSSTAGE4_CAMERA_BANK, item, ease, frames, nullptr, 0);
}

void EnemyLock()
{
    if (!pCamCtrlMgr)
        return;
    pCamCtrlMgr->SetCamCtrlMode(CAMCTRL_MODE_MOTION_ENMLOCK, 0, kLockFrames);
    CamCtrlMgr_SetEnmCamMotLength(kLockNear, kLockFar);
    // The lock follows the boss alone: no slowing of the rail by the enemies' distance.
    pCamCtrlMgr->m_Work->railSpeedByDistance = 0;
}

void BackToRail()
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamCtrlMode(CAMCTRL_MODE_MOTION, 1, kRailEase);
}

// Clears the scenery first, so the list is the whole new set: a model that should stay must be
// named again. All go to the origin, unrotated.
void Layout(std::initializer_list<int> models)
{
    BgMgr_SetBgClear();
    for (int m : models) {
        KfVectorNNGL at = KfPoint(0.0f, 0.0f, 0.0f);
        KfRotationWIN rot{};
        BgMgr_AddBgModel(BOSSSTAGE4_SCENERY_BANK, m, &at, &rot, 0.0f, 0.0f);
    }
}

void ClearFightVar()
{
    if (pEvtMgr)
        pEvtMgr->SetVar(kFightVar, 0);
}

void Tell(int message)
{
    if (pST4BOSSAI)
        pST4BOSSAI->SendMessage(message);
}

} // namespace

CBossStageBase* BossStage_St4_Create(MlTask* parent) { return new (std::nothrow) CBossStage_St4(parent); }

CBossStage_St4::CBossStage_St4(MlTask* parent) : CBossStageBase(parent)
{
    m_StepID = ST04INIT;
    m_ReqStepID = -1;
    m_StepTimer = 0.0f;
    BossMgr_InitDiamante();
    if (pBossMgr)
        pBossMgr->SetDiamante(0, BOSSSTAGE4_SCENERY_BANK, 0, 5);
}

void CBossStage_St4::Kill()
{
    BgMgr_SetBgClear();
    CBgColliMgr::DestroyBgCollisionAll();
    ArticleMgr_KillArticleAll();
    AcrPlyMgr_KillAcrPlayAll();
    CBossStageBase::Kill();
}

int CBossStage_St4::CanBossAttackCancel()
{
    switch (m_StepID) {
    case ST04BLOCK0101A:
    case ST04BLOCK0102A:
    case ST04BLOCK0201A:
    case ST04BLOCK0202A:
    case ST04BLOCK0302:
    case ST04BLOCK0304: return 1;
    default: return 0;
    }
}

// Run at the start of each block so that a request from one block does not act in the next. Block
// 3 is entered on m_bNextBlockReq, and were it left set, ST04BLOCK0302 would pass without waiting
// for the boss.
void CBossStage_St4::ClearFlags()
{
    m_bAttackCancelSeen = m_bCatchCancelSeen = 0;
    m_bAttackCancelReq = m_bCatchCancelReq = m_bNextBlockReq = 0;
}

void CBossStage_St4::LockWhileCancelled(bool forget)
{
    // With `forget` false the request stays set, so the lock is applied again on each call and the
    // step can still test the request when it ends. With true the lock is set once per request.
    if (!m_bAttackCancelReq)
        return;
    EnemyLock();
    if (forget)
        m_bAttackCancelReq = 0;
}

void CBossStage_St4::RailFrom(float frame)
{
    // The mode test makes this do nothing when no cancel turned the camera to the boss.
    if (AtFrame(frame) && CamCtrlMgr_GetCamCtrlMode() == CAMCTRL_MODE_MOTION_ENMLOCK)
        BackToRail();
}

void CBossStage_St4::FixedLockAt(float frame)
{
    if (!pCamCtrlMgr)
        return;
    // AtFrame may notice the frame late, at 150.6 for 150 say, so the motion is first put back on
    // the exact frame.
    pCamCtrlMgr->SetCamMotionFrame(frame, 0, 0.0f);
    pCamCtrlMgr->SetCamCtrlMode(CAMCTRL_MODE_ENMLOCK, 0, kLockFrames);
    CamCtrlMgr_SetEnmLockCamSpeed(kFixedLockSpeed);
    CamCtrlMgr_SetEnmLockRotLimitEnable(0);
}

int CBossStage_St4::ST04INIT_func()
{
    m_NowLoopID = BOSSSTAGE_LOOP_ID_A;
    m_OldLoopID = BOSSSTAGE_LOOP_ID_B;
    return ChangeStep(ST04BLOCK01INIT);
}

int CBossStage_St4::ST04BLOCK01INIT_func()
{
    Layout({0, 5});
    UpdateLoopID();
    StartMotion(2);
    ClearFlags();
    return ChangeStep(ST04BLOCK0101A);
}

int CBossStage_St4::ST04BLOCK0101A_func()
{
    LockWhileCancelled(false);
    if (!AtFrame(640.0f))
        return 0;
    // After a cancel, motion 2 simply runs on under the lock: a cancel at frame 500 locks from
    // there, and ST04BLOCK0101B then waits for the end of motion 2 instead of motion 4.
    if (!m_bAttackCancelReq)
        StartMotion(4);
    m_bAttackCancelReq = 0;
    return ChangeStep(ST04BLOCK0101B);
}

int CBossStage_St4::ST04BLOCK0101B_func()
{
    if (!MotionOver())
        return 0;
    if (CamCtrlMgr_GetCamCtrlMode() == CAMCTRL_MODE_MOTION_ENMLOCK)
        StartMotion(3, 1, kRailEase);
    else
        StartMotion(3);
    return ChangeStep(ST04BLOCK01B);
}

int CBossStage_St4::ST04BLOCK01B_func()
{
    if (!AtFrame(140.0f))
        return 0;
    Tell(ST4BOSS_MSG_PLACE_AREA01);
    return ChangeStep(ST04BLOCK0102A);
}

// Both ways out meet at frame 770 of motion 3. Without a cancel, motion 5 plays to its end and
// 0102B restarts motion 3 there; with one, motion 3 runs on under the lock and 0102C goes back to
// the rail at 770.
int CBossStage_St4::ST04BLOCK0102A_func()
{
    LockWhileCancelled(false);
    if (!AtFrame(640.0f))
        return 0;
    int next = ST04BLOCK0102C;
    if (!m_bAttackCancelReq) {
        StartMotion(5);
        next = ST04BLOCK0102B;
    }
    m_bAttackCancelReq = 0;
    return ChangeStep(next);
}

int CBossStage_St4::ST04BLOCK0102B_func()
{
    if (!MotionOver())
        return 0;
    StartMotion(3);
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamMotionFrame(770.0f, 0, 0.0f);
    return ChangeStep(ST04BLOCK0102DINIT);
}

int CBossStage_St4::ST04BLOCK0102C_func()
{
    if (!AtFrame(770.0f))
        return 0;
    BackToRail();
    return ChangeStep(ST04BLOCK0102DINIT);
}

int CBossStage_St4::ST04BLOCK0102DINIT_func()
{
    Layout({0, 1, 2, 5});
    return ChangeStep(ST04BLOCK0102D);
}

int CBossStage_St4::ST04BLOCK0102D_func() { return MotionOver() ? ChangeStep(ST04BLOCK02INIT) : 0; }

int CBossStage_St4::ST04BLOCK02INIT_func()
{
    Layout({3, 1, 2, 5});
    UpdateLoopID();
    StartMotion(6);
    ClearFlags();
    Tell(ST4BOSS_MSG_AREA02);
    ClearFightVar();
    return ChangeStep(ST04BLOCK0201A);
}

int CBossStage_St4::ST04BLOCK0201A_func()
{
    // The request can be dropped here: the camera mode remembers the lock, and RailFrom in the
    // next step reads that mode to release it at frame 551.
    LockWhileCancelled(true);
    if (!AtFrame(470.0f))
        return 0;
    Layout({3, 1, 2, 5, 6});
    return ChangeStep(ST04BLOCK0201B);
}

int CBossStage_St4::ST04BLOCK0201B_func()
{
    RailFrom(551.0f);
    if (!AtFrame(690.0f))
        return 0;
    Tell(ST4BOSS_MSG_PLACE_AREA02_EXIT);
    return ChangeStep(ST04BLOCK0201CINIT);
}

int CBossStage_St4::ST04BLOCK0201CINIT_func() { return ChangeStep(ST04BLOCK0201C); }

int CBossStage_St4::ST04BLOCK0201C_func()
{
    if (!MotionOver())
        return 0;
    Layout({2, 4, 5, 6});
    StartMotion(7);
    Tell(ST4BOSS_MSG_PLACE_AREA02_ROOF);
    return ChangeStep(ST04BLOCK0202A);
}

int CBossStage_St4::ST04BLOCK0202A_func()
{
    LockWhileCancelled(true);
    return AtFrame(480.0f) ? ChangeStep(ST04BLOCK0202B) : 0;
}

int CBossStage_St4::ST04BLOCK0202B_func()
{
    RailFrom(561.0f);
    if (!AtFrame(680.0f))
        return 0;
    Tell(ST4BOSS_MSG_PLACE_AREA02_LEAVE);
    ClearFightVar();
    return ChangeStep(ST04BLOCK0202C);
}

// The flag was last cleared in ST04BLOCK02INIT, so a request made earlier in block 2 counts here.
int CBossStage_St4::ST04BLOCK0202C_func() { return m_bNextBlockReq ? ChangeStep(ST04BLOCK03INIT) : 0; }

int CBossStage_St4::ST04BLOCK03INIT_func()
{
    UpdateLoopID();
    ClearFlags();
    Tell(ST4BOSS_MSG_AREA03);
    return ChangeStep(ST04BLOCK0301);
}

int CBossStage_St4::ST04BLOCK0301_func()
{
    if (!AtFrame(150.0f))
        return 0;
    FixedLockAt(150.0f);
    return ChangeStep(ST04BLOCK0302);
}

int CBossStage_St4::ST04BLOCK0302_func()
{
    if (!m_bNextBlockReq)
        return 0;
    // Used up here, so that ST04BLOCK0304 waits for a second request; the boss's AREA03_Exec makes
    // one for each half.
    m_bNextBlockReq = 0;
    BackToRail();
    return ChangeStep(ST04BLOCK0303);
}

int CBossStage_St4::ST04BLOCK0303_func()
{
    if (!AtFrame(340.0f))
        return 0;
    FixedLockAt(340.0f);
    return ChangeStep(ST04BLOCK0304);
}

int CBossStage_St4::ST04BLOCK0304_func()
{
    if (!m_bNextBlockReq)
        return 0;
    m_bNextBlockReq = 0;
    BackToRail();
    ClearFightVar();
    return ChangeStep(ST04BLOCK03B);
}
