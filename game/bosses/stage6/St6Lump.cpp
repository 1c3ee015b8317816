/*
 * Flies two kinds of ice lump along a motion, with a hit capsule hung on one node of the model.
 * Main steps the state, advances the object and rebuilds the capsule from the node matrix, which
 * the damage and break code also read. Shots arrive through ColliHitMsg: the small lump takes the
 * damage off its own life and passes the same amount to the boss's cancel gauge, while the big one
 * drains that gauge alone and shows it as a crack. Destroy plays the break at the last node matrix
 * and then calls Kill.
 */
#include "game/bosses/stage6/St6Lump.h"

#include <algorithm>

#include "game/bosses/stage6/St6Boss.h"
#include "game/frame/app/GameMath.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "kf_varn/KfMath.h"

namespace {

// Serves the big lump twice: as the damage of a hit whose part code is -1, and as the ceiling for
// the others.
constexpr float kBlast = 50.0f;
constexpr float kBigStartWait = 40.0f;
constexpr float kCrackHalf = 0.5f;

// 0 above half, rising to 1 at nothing left; 0 for an empty gauge, which has nothing
// to crack by.
float CrackRate(float current, float full)
{
    if (!(full > 0.0f))
        return 0.0f;
    // With a full gauge of 200, a current value of 150 gives 1.5, is held to 1 and returns 0; 50
    // gives 0.5 and returns 0.5; 0 returns 1.
    return 1.0f - std::min(current / full / kCrackHalf, 1.0f);
}

} // namespace

// The node is read at the object's present motion frame, so advance the object first if the
// capsule is to match the drawn pose.
void St6_LumpCapsule(CObject3D& object, const SLumpDefaultInfo& info, KfMatrixNNGL& node, IzCollisionCapsule& out)
{
    object.GetNodeMatrix(node, info.node);
    St6_CapsuleOn(out, node, info.capsuleStart, info.capsuleEnd, info.radius);
}

// ---- The small lump ----

const SLumpDefaultInfo CLumpSmall::DefaultInfo = {187, 14, 187, 6, 13, 14, 1, 20.0f, {0, 0, 0}, {0, 0, 1.0f}};

// SetMotion does nothing before SetObject has made an object, and the node matrix needs both the
// motion and the placement, so keep this order.
CLumpSmall::CLumpSmall(CST6BOSSAI* boss, const SLumpMoveInfo& info, float life)
    : MlTask(boss), CCharaCollision(&m_Capsule, CHARACOLLI_KIND_PART),
      CWeaponBase(boss ? &boss->m_Weapon : nullptr), m_State(this), m_Info(DefaultInfo), m_Move(info), m_Capsule{},
      m_NoCollision(0), m_Life(life), m_LifeMax(life), m_pBoss(boss)
{
    SoundMgr_SePlay(ST6BOSS_SE(0x10), 0.0f);
    // The table names a material motion, but the small lump is built without one.
    m_Object.SetObject(int(m_Info.modelBank), int(m_Info.modelItem));
    m_Object.SetMotion(int(m_Move.motionBank), int(m_Move.motionItem));
    St6_StartObjectEffect(m_Effect, m_Object, m_Info.effectTrunk);
    m_Object.SetMatrix(St6_PlacementMatrix(m_Move.pos, m_Move.rot));
    // Gives a hit or break that comes before the first Main a node matrix to work from.
    m_Object.GetNodeMatrix(m_NodeMatrix, m_Info.node);
}

void CLumpSmall::Main()
{
    if (St6_Paused() || IsKilled())
        return;
    // A hit only lowers m_Life; the break waits for the next unpaused Main.
    if (m_Life <= 0.0f) {
        Destroy();
        return;
    }
    m_State.Exec();
    // The node is read before the flight moves on: the small lump's capsule and break
    // point stand where it was as the frame began (the big lump reads it after).
    m_Object.GetNodeMatrix(m_NodeMatrix, m_Info.node);
    m_Object.Main();
    St6_CapsuleOn(m_Capsule, m_NodeMatrix, m_Info.capsuleStart, m_Info.capsuleEnd, m_Info.radius);
    m_Object.SetMaterialMotionFrameRate(CrackRate(m_Life, m_LifeMax));
}

void CLumpSmall::MainOut()
{
    if (!St6_Paused())
        m_Effect.MainOut();
}

void CLumpSmall::Post()
{
    if (!St6_Paused())
        m_Effect.Post();
}

// Has no pause test, unlike MainOut and Post, so a paused lump stays on screen.
void CLumpSmall::Draw() { St6_DrawAttacker(m_Object, m_Effect); }

void CLumpSmall::Kill()
{
    m_Effect.End();
    m_State.EndState();
    MlTask::Kill();
}

void CLumpSmall::Destroy()
{
    if (IsKilled())
        return;
    St6_Break(m_pBoss, m_Info.breakTrunk, m_NodeMatrix);
    Kill();
}

void CLumpSmall::ColliHitMsg(HitMsgParam* hit)
{
    if (!hit || hit->m_MsgKind != HITMSG_SHOT)
        return;
    // The reply and the hit sound come before the collision test, so a lump with collision off
    // still answers shots but loses no life.
    SendHitShotMes(hit);
    SePlayIceHit();
    if (m_NoCollision || IsKilled())
        return;
    const float d = CalcDamage(hit, m_Life, &m_NodeMatrix);
    if (!(d > 0.0f))
        return;
    m_Life -= d;
    if (m_pBoss)
        m_pBoss->CancelDamage(d);
}

// ---- The big lump ----

const SLumpDefaultInfo CLumpBig::DefaultInfo = {187, 14, 187, 6, 15, 14, 1, 50.0f, {0, 0, 0}, {0, 0, 1.0f}};

const CLumpBig::Steps::State CLumpBig::StartStep =
    Steps::Step("CLumpBig::Start", &CLumpBig::Start_Init, &CLumpBig::Start_Exec, &CLumpBig::Start_Exit);

CLumpBig::CLumpBig(CST6BOSSAI* boss, const SLumpMoveInfo& info)
    : MlTask(boss), CCharaCollision(&m_Capsule, CHARACOLLI_KIND_PART),
      CWeaponBase(boss ? &boss->m_Weapon : nullptr), m_Move(info), m_Info(DefaultInfo), m_Capsule{}, m_SeHandle(-1),
      m_State(this), m_StartWait(0.0f), m_pBoss(boss)
{
    m_Object.SetObject(int(m_Info.modelBank), int(m_Info.modelItem), int(m_Info.matBank), int(m_Info.matItem));
    // The crack is driven by the gauge, not played.
    m_Object.m_MatFrame = 0.0f;
    m_Object.m_MatSpeed = 0.0f;
    m_Object.SetMotion(int(m_Move.motionBank), int(m_Move.motionItem));
    m_Object.SetMatrix(St6_PlacementMatrix(m_Move.pos, m_Move.rot));
    m_Object.GetNodeMatrix(m_NodeMatrix, m_Info.node);
    m_SeHandle = SoundMgr_SeGetPlyHandle();
    // Comes last because Start_Init starts the effect on the finished object.
    m_State.ChangeState(StartStep);
}

CLumpBig::~CLumpBig()
{
    if (m_SeHandle > 0)
        SoundMgr_SeFreePlyHandle(m_SeHandle);
    m_SeHandle = -1;
    // A boss that went first has let go of its list (and the owner with it).
    if (m_pOwner && m_pBoss && m_pBoss->m_pLumpBig == this)
        m_pBoss->m_pLumpBig = nullptr;
}

void CLumpBig::Start_Init()
{
    m_StartWait = kBigStartWait;
    St6_StartObjectEffect(m_Effect, m_Object, m_Info.effectTrunk);
    m_bDisable = 1;
}

void CLumpBig::Start_Exec()
{
    // The wait must pass below zero: with a step of 1, the 40 units end on the 41st call, not the
    // 40th.
    m_StartWait -= St6_Step();
    if (m_StartWait < 0.0f)
        m_State.EndState();
}

void CLumpBig::Start_Exit()
{
    m_bDisable = 0;
    if (m_SeHandle > 0)
        SoundMgr_SeStart(m_SeHandle, ST6BOSS_SE(0x11), 0.0f);
}

void CLumpBig::Main()
{
    if (St6_Paused() || IsKilled())
        return;
    m_State.Exec();
    m_Object.Main();
    St6_LumpCapsule(m_Object, m_Info, m_NodeMatrix, m_Capsule);
    if (m_pBoss)
        m_Object.SetMaterialMotionFrameRate(CrackRate(m_pBoss->m_CancelHp, m_pBoss->m_CancelHpMax));
}

void CLumpBig::MainOut()
{
    if (!St6_Paused())
        m_Effect.MainOut();
}

void CLumpBig::Post()
{
    if (!St6_Paused())
        m_Effect.Post();
}

void CLumpBig::Draw() { St6_DrawAttacker(m_Object, m_Effect); }

void CLumpBig::Kill()
{
    m_Effect.End();
    m_State.EndState();
    MlTask::Kill();
}

// The IsKilled test keeps a second call from repeating the camera swing and the break.
void CLumpBig::Destroy()
{
    if (IsKilled())
        return;
    CameraSwingPlayerDistance(m_NodeMatrix);
    St6_Break(m_pBoss, m_Info.breakTrunk, m_NodeMatrix);
    Kill();
}

void CLumpBig::ColliHitMsg(HitMsgParam* hit)
{
    if (!hit || hit->m_MsgKind != HITMSG_SHOT)
        return;
    SendHitShotMes(hit);
    float damage = kBlast;
    if (hit->m_PartCode != -1) {
        const KfVectorNNGL centre = KfPoint(m_NodeMatrix.m[12], m_NodeMatrix.m[13], m_NodeMatrix.m[14]);
        // The added 1 makes a hit of zero depth still count. A depth of 12 costs the gauge 13; a
        // depth of 70 gives 71, which is cut to 50 below.
        damage = 1.0f + GetColliHitDepth(centre, hit);
    }
    if (m_pBoss)
        m_pBoss->CancelDamage(std::min(damage, kBlast));
    SePlayIceHit();
}
