/*
 * Runs the boss's axe as a child task with a small step machine. Start hides it with its capsules
 * off, Normal shows it and switches them on, Ground follows by itself once the flight time is
 * over, and Destroy breaks it and ends the task when the break effect is done. In each unpaused
 * frame Main runs the step first, then places the axe by the boss's draw matrix, advances its
 * motion and lays the capsules along the posed node. Shots on it are passed to the boss's cancel
 * gauge, and the gauge in turn drives the axe's material.
 */
#include "game/bosses/stage6/St6Axe.h"

#include <algorithm>

#include "game/bosses/stage6/St6Boss.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "kf_varn/KfMath.h"

namespace {

constexpr float kBlast = 50.0f;

void GroundShake()
{
    if (!pCamCtrlMgr)
        return;
    const KfVectorNNGL amplitude = {1.0f, 1.5f, 1.5f, 1.0f};
    pCamCtrlMgr->SetShake(&amplitude, 10.0f, 336, 0, 0.0f);
}

} // namespace

void SePlayGround()
{
    GroundShake();
    SoundMgr_SePlay(ST6BOSS_SE(0x0C), 0.0f);
}

// The target and the capsules are given in the space of node 1: the target lies 80 along its Y
// axis, and each capsule is a radius with two end points.
const CAxe::SDefaultInfo CAxe::DefaultInfo = {
    187, 6, 187, 68, 187, 3, 10, 11, 1, {0, 80.0f, 0},
    {{7.7f, {0, 96.0f, 0}, {0, -4.18f, 0}},
     {4.0f, {0, 97.0f, 45.5f}, {0, 67.0f, 45.5f}},
     {4.0f, {0, 120.0f, 34.0f}, {0, 46.0f, 34.0f}},
     {4.0f, {0, 130.0f, 24.0f}, {0, 39.5f, 24.0f}}},
};

const CAxe::Steps::State CAxe::StartStep = Steps::Step("CAxe::Start", &CAxe::Start_Init, nullptr, nullptr);
const CAxe::Steps::State CAxe::NormalStep = Steps::Step("CAxe::Normal", &CAxe::Normal_Init, &CAxe::Normal_Exec, nullptr);
const CAxe::Steps::State CAxe::GroundStep = Steps::Step("CAxe::Ground", &CAxe::Ground_Init, nullptr, nullptr);
const CAxe::Steps::State CAxe::DestroyStep =
    Steps::Step("CAxe::Destroy", &CAxe::Destroy_Init, &CAxe::Destroy_Exec, nullptr);

CAxe::CAxe(CST6BOSSAI* boss)
    : MlTask(boss), CWeaponBase(boss ? &boss->m_Weapon : nullptr), m_pBoss(boss), m_Info(DefaultInfo), m_State(this),
      m_Timer(0.0f), m_SePlayed(0)
{
    m_Object.SetObject(int(m_Info.modelBank), int(m_Info.modelItem), int(m_Info.matBank), int(m_Info.matItem));
    m_Object.m_MatFrame = 0.0f;
    m_Object.m_MatSpeed = 0.0f;
    for (int i = 0; i < ST6AXE_PARTS; ++i)
        m_Part[i].Init(this, m_Info.capsule[i]);
}

CAxe::~CAxe()
{
    // A boss that went first has let go of its list (and the owner with it).
    if (m_pOwner && m_pBoss && m_pBoss->m_pAxe == this)
        m_pBoss->m_pAxe = nullptr;
}

void CAxe::PartsEnable(int on)
{
    for (CCharaCollisionPart& part : m_Part)
        part.m_bDisable = on ? 0 : 1;
}

void CAxe::Start() { m_State.ChangeState(StartStep); }
void CAxe::Normal() { m_State.ChangeState(NormalStep); }
void CAxe::Destroy()
{
    if (!IsKilled())
        m_State.ChangeState(DestroyStep);
}

void CAxe::Start_Init()
{
    // The motion starts here, while the axe is still hidden, and Normal_Init does not restart it.
    // The whoosh frame therefore counts from the windup, but m_Timer from the throw.
    m_Object.SetMotion(int(m_Info.motionBank), int(m_Info.motionItem));
    St6_StartObjectEffect(m_Effect, m_Object, m_Info.throwTrunk);
    m_Object.m_Visible = 0;
    PartsEnable(0);
    SoundMgr_SePlay(ST6BOSS_SE(0x0E), 0.0f);
}

void CAxe::Normal_Init()
{
    m_Object.m_Visible = 1;
    m_Timer = 0.0f;
    PartsEnable(1);
    m_SePlayed = 0;
}

void CAxe::Normal_Exec()
{
    m_Timer += St6_Step();
    if (!m_SePlayed && m_Object.GetMotionFrame() > ST6AXE_WHOOSH_FRAME) {
        SoundMgr_SePlay(ST6BOSS_SE(0x0F), 0.0f);
        m_SePlayed = 1;
    }
    // In steps of 1 the timer reads 350 on the 350th frame, which is not yet past the limit, so
    // the landing is requested one frame later.
    if (m_Timer > ST6AXE_FLIGHT)
        m_State.ReqState(GroundStep);
}

void CAxe::Ground_Init()
{
    GroundShake();
    SoundMgr_SePlay(ST6BOSS_SE(0x17), 0.0f);
}

void CAxe::Destroy_Init()
{
    m_Object.m_Visible = 0;
    PartsEnable(0);
    St6_StartObjectEffect(m_Effect, m_Object, m_Info.breakTrunk);
    SoundMgr_SePlay(ST6BOSS_SE(0x1A), 0.0f);
    // Without an effect set there is no break to wait for.
    if (!m_Effect.m_trunk)
        KillTask();
}

void CAxe::Destroy_Exec()
{
    if (m_Effect.IsEnd())
        KillTask();
}

void CAxe::GetTargetPos(KfVectorNNGL& out)
{
    KfMatrixNNGL node;
    m_Object.GetNodeMatrix(node, m_Info.node);
    const KfVectorNNGL p = KfPoint(m_Info.target[0], m_Info.target[1], m_Info.target[2]);
    KfCalcPoint(&out, &node, &p);
}

void CAxe::Main()
{
    if (St6_Paused() || IsKilled())
        return;
    m_State.Exec();
    // The step just run may have killed the task, for example when Destroy_Exec sees the break
    // effect end.
    if (IsKilled())
        return;
    // The throw motion carries the axe relative to the boss.
    if (m_pBoss)
        m_Object.SetMatrix(m_pBoss->m_DrawMatrix);
    m_Object.Main();
    KfMatrixNNGL node;
    m_Object.GetNodeMatrix(node, m_Info.node);
    // Done after the object has advanced, so that the capsules fit this frame's pose.
    for (CCharaCollisionPart& part : m_Part)
        St6_CapsuleOn(part.m_Capsule, node, part.m_Info.m_Pos1, part.m_Info.m_Pos2, part.m_Info.m_Radius);
    // A full gauge gives 0 and an empty one 1: with 40 of 100 left the value is 0.6. The test on
    // m_CancelHpMax keeps the division away from zero.
    if (m_pBoss && m_pBoss->m_CancelDispFlag && m_pBoss->m_CancelHpMax > 0.0f)
        m_Object.SetMaterialMotionFrameRate(1.0f - std::min(m_pBoss->m_CancelHp / m_pBoss->m_CancelHpMax, 1.0f));
}

void CAxe::MainOut()
{
    if (!St6_Paused())
        m_Effect.MainOut();
}

void CAxe::Post()
{
    if (!St6_Paused())
        m_Effect.Post();
}

void CAxe::Draw() { St6_DrawAttacker(m_Object, m_Effect); }

void CAxe::Kill()
{
    m_Effect.End();
    MlTask::Kill();
}

void CAxe::ColliHitMsg(HitMsgParam* hit)
{
    if (!hit || hit->m_MsgKind != HITMSG_SHOT)
        return;
    SendHitShotMes(hit);
    SePlayIceHit();
    // Part code -1 drains 50 at once, any other hit 1.
    if (m_pBoss)
        m_pBoss->CancelDamage(hit->m_PartCode == -1 ? kBlast : 1.0f);
}
