/*
 * Runs a human-shaped zako on top of CZakoBase: it turns mode requests into state changes, bends
 * the body under fire, and settles the figure against floor and walls. A shot passes through
 * ColliHitMsg, which works out how far the waist should twist; EnemyMain advances the angles,
 * SetUserCallBack hooks the model nodes, and HumanCallback turns their matrices while the shot is
 * built. MainOut corrects the position, probing walls before the floor. Player, camera and sound
 * requests have wrappers in a replaceable neighbours object, which do without the player or camera
 * manager when there is none.
 */
#include "game/enemy/ZakoHuman.h"

#include <cmath>
#include <cstring>
#include <typeinfo>

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/shared/Seam.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/player/collision/CharaColli.h"
#include "graphics/HyCamera.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"

namespace {

constexpr int kHumanCategory = 3;
constexpr int kLocomotionBank = 193;
constexpr int kShadowBank = 60;
constexpr int kShadowObject = 1;
constexpr int kGameCamera = 5;

// Model nodes the twist and the lean bend.
constexpr int kWaistNode = 19;
// The waist node is in this list too, so it can take the twist and the lean together.
constexpr int kLeanNodes[] = {19, 20, 29};
constexpr int kTwistRise = 5;     // frame units to the full twist
constexpr int kTwistLength = 20;  // rise and fade together
// A shot that lands before this time leaves the running twist alone; from here on it starts a new
// one.
constexpr float kTwistRestart = 15.0f;
constexpr int kTwistUnits = 8192; // 45 degrees
// Turn of each lean node at a lean of 1, with 65536 units to the circle: about 15.5 degrees.
constexpr int kLeanUnits = -2816;

// Wall probe spheres: logical bone and radius.
struct Probe {
    int bone;
    float radius;
};
// Tested in this order, and the first sphere that touches supplies the wall normal.
constexpr Probe kWallProbes[] = {{31, 1.6f}, {3, 2.2f}, {27, 1.0f}, {38, 1.0f}, {15, 1.2f}, {8, 1.2f}};

bool Paused() { return g_CPauseMgr.GetLevel() != 0; }
float Step() { return FrameRateMgr_GetDiffByVcntf(); }

// Adds nothing, so its calls are the manager calls of the base class.
class CNeutralHumanNeighbours : public CZakoHumanNeighbours {};
CSeam<CZakoHumanNeighbours, CNeutralHumanNeighbours> s_neighbours;

} // namespace

// ---- Neighbours ----

int CZakoHumanNeighbours::CatchType() { return pPlayerMgr ? PlMgr_GetCatchType() : 0; }
float CZakoHumanNeighbours::PushDownRate() { return pPlayerMgr ? PlMgr_GetPushDownRate() : 0.0f; }

void CZakoHumanNeighbours::ShooterPosition(KfVectorNNGL* out)
{
    // Without a player manager the answer is the origin, as a point with w 1.
    out->Set(0.0f, 0.0f, 0.0f);
    out->w = 1.0f;
    if (pPlayerMgr)
        pPlayerMgr->GetPlayerPosition(out, 2, 1.0f, 0);
}

void CZakoHumanNeighbours::PreThrowPlayer(int player, float catchFrame, float graceTime)
{
    if (pPlayerMgr)
        pPlayerMgr->PreThrowPlayer(player, catchFrame, graceTime);
}

void CZakoHumanNeighbours::ThrowPlayer(int player, int bank, int index)
{
    if (pPlayerMgr)
        pPlayerMgr->ThrowPlayer(player, bank, index);
}

void CZakoHumanNeighbours::Shake(float y, float duration, int type)
{
    if (!pCamCtrlMgr)
        return;
    KfVectorNNGL amplitude = KfDirection(0.0f, y, 0.0f);
    pCamCtrlMgr->SetShake(&amplitude, duration, 0, type, 0.0f);
}

void CZakoHumanNeighbours::SePlay(int id) { SoundMgr_SePlay(id, 0.0f); }

CZakoHumanNeighbours* ZakoHumanNeighbours() { return s_neighbours.Get(); }
void ZakoHumanNeighbours_Install(CZakoHumanNeighbours* neighbours)
{
    s_neighbours.Install(neighbours);
}

// ---- Creation ----

CZakoHuman::CZakoHuman(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZakoBase(parent, record, slot)
{
    m_Category = kHumanCategory;
    m_FamilyWord = ZAKO_REPEL_SOFT;
    m_bBgColi = 1;
    m_bFloorSnap = 1;
    m_bAppear = 0;
    m_Lean = 0.0f;
    m_LastHitPart = 0;
    m_Variant = ZellRandomI(3);
    m_bDeathPose = 0;
    m_GrabPhase = 0;
    m_PushDownPosNo = -1;
    m_PushDownPos.Set(0.0f, 0.0f, 0.0f);
    m_PushDownPos.w = 1.0f;
    m_HitTimer = 0.0f;
    m_TwistPart = 0;
    m_ShotDir.Set(0.0f, 0.0f, 0.0f);
    m_ShotDir.w = 1.0f;
    m_ShooterPos = m_ShotDir;
    m_bTwist = 0;
    m_TwistAmountX = m_TwistAmountZ = 0.0f;
    m_TwistTime = 0.0f;
    m_TwistAngleX = m_TwistAngleZ = 0;
    m_TwistStartX = m_TwistStartZ = 0;
    KfUnitMatrix(&m_TwistMatrix);
    m_bWaistTwist = 1;
    m_LeanApplied = 0.0f;
    // A shadow that cannot be made fails Init: the manager deletes the zako then.
    m_pShadowObj = DataMgr_DuplicateObject3D(kShadowBank, kShadowObject);
}

CZakoHuman::~CZakoHuman()
{
    // The duplicate made in the constructor belongs to this class. The base destructor runs
    // afterwards, so the pointer is cleared before it can see a destroyed object.
    if (m_pShadowObj) {
        m_pShadowObj->Destroy();
        m_pShadowObj = nullptr;
    }
}

// The shadow is tested first, so the base's Init does not run without one.
bool CZakoHuman::Init() { return m_pShadowObj != nullptr && CZakoBase::Init(); }

float CZakoHuman::FamilyFloat(int i) const
{
    float v;
    // Copies the bits without converting: 1.0f is kept in the integer word as 0x3F800000. The
    // index must be 0 to 5, the size of m_FamilyWords.
    std::memcpy(&v, &m_FamilyWords[i], sizeof v);
    return v;
}

void CZakoHuman::SetFamilyFloat(int i, float v) { std::memcpy(&m_FamilyWords[i], &v, sizeof v); }

// ---- Mode changes ----

int CZakoHuman::Change_WaitMode() { return SetState(ZXALL_WAIT, STATELV_NORMAL); }
int CZakoHuman::Change_WalkMode() { return SetState(ZXALL_APPROACH, STATELV_NORMAL); }
int CZakoHuman::Change_RunMode() { return SetState(ZXALL_RUN, STATELV_NORMAL); }
int CZakoHuman::Change_BackMode() { return SetState(ZXALL_BACKCAMERA, STATELV_NORMAL); }
int CZakoHuman::Change_Attack_waitMode() { return SetState(ZXALL_ATTACK_WAIT, STATELV_NORMAL); }
int CZakoHuman::Change_AttackMode() { return SetState(ZXALL_ATTACK, STATELV_NORMAL); }
int CZakoHuman::Change_DamageMode() { return SetState(ZXALL_DAMAGE, STATELV_2); }

int CZakoHuman::Change_ThrowMode()
{
    // The manager granted the throw before asking: a refusal must give it back.
    const int taken = SetState(ZXALL_THROW, STATELV_EVENT);
    if (!taken)
        EnemyMgr_ThrowingCancel(this);
    return taken;
}

int CZakoHuman::Change_LynchMode() { return SetState(ZXALL_LYNCH, STATELV_3); }

int CZakoHuman::Change_CatchMode()
{
    const int taken = SetState(ZXALL_TSUKAMI_JUMP, STATELV_EVENT);
    // As with the throw, a refused state must not leave the catch held by a zako that never jumps.
    if (!taken)
        ReleaseCatch();
    return taken;
}

int CZakoHuman::Change_Catch_failureMode() { return SetState(ZXALL_TSUKAMI_FAILURE, STATELV_NORMAL); }
int CZakoHuman::Change_DominoMode() { return SetState(ZXALL_DOMINO, STATELV_2); }
int CZakoHuman::Change_DeadMode() { return SetState(ZXALL_DEAD, STATELV_DEAD); }
int CZakoHuman::Change_Dead_bombMode() { return SetState(ZXALL_DEAD_BOMB, STATELV_DEAD); }
int CZakoHuman::Change_Dead_wallMode() { return SetState(ZXALL_DEAD_WALL, STATELV_DEAD); }
int CZakoHuman::Change_EndMode() { return SetState(ZXALL_END, STATELV_DEAD); }

void CZakoHuman::SetNextMode()
{
    int mode;
    switch (GetMyNextAttack()) {
    case 0: mode = ENEMYMODE_Throw; break;
    case 1: mode = ENEMYMODE_Pushdown; break;
    case 2: mode = ENEMYMODE_Pushdown_walk; break;
    case 3: mode = ENEMYMODE_Catch; break;
    case 4: mode = ENEMYMODE_Attack; break;
    default: mode = ENEMYMODE_Attack_wait; break;
    }
    // A choice equal to the current mode is dropped, so that mode is not entered afresh. This
    // class's own GetMyNextAttack answers 4 or 5; the other cases serve types that override it.
    if (mode != m_Mode)
        SetMode(mode);
}

int CZakoHuman::GetMyNextAttack() { return pEnemyMgr && pEnemyMgr->GetAttackPermission(this, 0, 0) ? 4 : 5; }

int CZakoHuman::GetFinishDmgType(int row) { return row == 0 ? 2 : row == 7 ? 0 : 1; }

void CZakoHuman::ResetAllFlags()
{
    // The base resets first, so the values set here are the ones that stay. They match those of
    // the constructor.
    CZakoBase::ResetAllFlags();
    m_bAppear = 0;
    m_bFloorSnap = 1;
    m_bBgColi = 1;
}

// ---- Per-mode motions ----

const SMotionParam& CZakoHuman::GetWaitInfo() const
{
    // Static, so the returned reference outlives the call and all zako share one record; the other
    // motion getters do the same.
    static const SMotionParam wait = {kLocomotionBank, 36, 1, 0.0f, 1.0f, 0, 0};
    return wait;
}

const SMotionParam& CZakoHuman::GetApproachInfo() const
{
    static const SMotionParam approach = {kLocomotionBank, 37, 1, 0.0f, 1.0f, 0, 0};
    return approach;
}

// The approach motion backwards; the mirror remap would turn it into a side step.
const SMotionParam& CZakoHuman::GetBackInfo() const
{
    static const SMotionParam back = {kLocomotionBank, 37, 1, 0.0f, -1.0f, 1, 0};
    return back;
}

const SMotionParam& CZakoHuman::GetRunInfo() const
{
    static const SMotionParam run = {kLocomotionBank, 19, 1, 0.0f, 1.0f, 0, 0};
    return run;
}

const SAttackMotionParam& CZakoHuman::GetAttackInfo() const
{
    static const SAttackMotionParam attack = {{kLocomotionBank, 18, 1, 0.0f, 1.0f, 0, 0}, 77.0f, 3, 20.0f};
    return attack;
}

// ---- Queries ----

int CZakoHuman::GetNodeName(int partCode)
{
    int bone = ZAKO_BONE_NUM;
    // Searches from the highest bone down, so when several bones map to one model node the highest
    // number decides the row.
    for (int b = ZAKO_BONE_NUM - 1; b >= 0; --b)
        if (m_BoneTable[b] == partCode) {
            bone = b;
            break;
        }
    // A code that no bone carries keeps ZAKO_BONE_NUM and ends in row 8, except -1, which gets row
    // 7.
    if (bone == ZAKO_BONE_NUM && partCode == -1)
        bone = -1;
    // The result is the row SetDamage reads in the damage table, so bones in one group take the
    // same base damage. Rows 0 to 4 are also the ones that let MoveWaistCalc twist the body.
    switch (bone) {
    case 31: return 0;
    case 24:
    case 25: return 1;
    case 35:
    case 36: return 2;
    case 20:
    case 29: return 3;
    case 3:
    case 18:
    case 19: return 4;
    case 5:
    case 6: return 5;
    case 12:
    case 13: return 6;
    case -1: return 7;
    default: return 8;
    }
}

int CZakoHuman::GetBloodLevel(int partCode)
{
    // SetDamage sets this flag on the killing hit, so the answer is right only once the damage for
    // that hit has been worked out.
    if (m_bKilledThisHit)
        return GetNodeName(partCode) == 0 ? 11 : 9;
    return m_BloodLevel;
}

int CZakoHuman::IsInScreen(float radius)
{
    HyCamera* camera = CamMgr_GetCameraPtr(kGameCamera);
    if (!camera)
        return 0;
    KfVectorNNGL p, q;
    GetNodePos(p, 24);
    GetNodePos(q, 35);
    // Moves both test points 30 percent inwards: with the nodes 10 apart, the spheres sit 3 and 7
    // along the line. Both must be inside the view for a 1.
    const KfVectorNNGL d = (q - p) * 0.3f;
    KfVectorNNGL a = p + d, b = q - d;
    a.w = b.w = 1.0f;
    HyScreen* screen = CamMgr_GetScreenPtr(kGameCamera);
    return camera->CheckInnerSphere(nullptr, &a, radius, screen) && camera->CheckInnerSphere(nullptr, &b, radius, screen)
               ? 1
               : 0;
}

// ---- Frame steps ----

void CZakoHuman::EnemyMain()
{
    // Returns before the base step as well, so a pause also holds the lean, the hit timer and the
    // twist.
    if (Paused())
        return;
    const float step = Step();
    CZakoHumanNeighbours* n = ZakoHumanNeighbours();

    // The upper body bends while the players are pushed down, except in the grab whose
    // kind holds them upright.
    const float target = (n->CatchType() & 0x1C) == 0x0C ? 0.0f : n->PushDownRate();
    // The lean follows its target at 0.01 per frame unit, so going from 0 to 1 takes 100 units
    // rather than a jump.
    if (m_Lean < target)
        m_Lean += 0.01f * step;
    else if (m_Lean > target)
        m_Lean -= 0.01f * step;
    // The last downward step may pass zero: 0.01 less a step of 0.02 gives -0.01, which becomes 0
    // and so stops the lean callbacks.
    if (!(m_Lean > 0.0f))
        m_Lean = 0.0f;
    m_LeanApplied = m_Lean;

    m_HitTimer -= step;

    // A quarter sine carries the angles from their start to the target in 5 units, then a quarter
    // cosine brings them back to zero over 15. With m_TwistAmountX 1 and a start of 0, the target
    // is -8192; the angle is about -5792 at time 2.5 and again at 12.5.
    if (m_bTwist) {
        const float t = m_TwistTime;
        const float ax = -float(kTwistUnits) * m_TwistAmountX;
        const float az = float(kTwistUnits) * m_TwistAmountZ;
        if (t > float(kTwistRise)) {
            const float c = KfCosM((t - float(kTwistRise)) / float(kTwistLength - kTwistRise) * 16384.0f *
                                   KF_RADIAN_PER_ANGLE);
            m_TwistAngleX = int(ax * c);
            m_TwistAngleZ = int(az * c);
        } else {
            const float s = KfSinM(t / float(kTwistRise) * 16384.0f * KF_RADIAN_PER_ANGLE);
            m_TwistAngleX = m_TwistStartX + int((ax - float(m_TwistStartX)) * s);
            m_TwistAngleZ = m_TwistStartZ + int((az - float(m_TwistStartZ)) * s);
        }
        KfUnitMatrix(&m_TwistMatrix);
        KfRotateMatrixXYZ(&m_TwistMatrix, &m_TwistMatrix, m_TwistAngleX, 0, m_TwistAngleZ);
        m_TwistTime = t + step;
        // The start angles are cleared because MoveWaistInit leaves them alone when no twist is
        // running; the next twist must then rise from upright.
        if (m_TwistTime >= float(kTwistLength)) {
            m_bTwist = 0;
            m_TwistStartX = m_TwistStartZ = 0;
            m_TwistAngleX = m_TwistAngleZ = 0;
        }
    }

    CZakoBase::EnemyMain();
}

void CZakoHuman::MainOut()
{
    if (Paused())
        return;
    // ColiCheckWall reads m_WallCheck[1] while it runs, before this assignment, so it sees the
    // result of the previous call. The floor check follows so that it works after any push from a
    // wall.
    m_WallCheck[1] = ColiCheckWall();
    m_WallCheck[0] = ColiCheckFloor();
    CZakoBase::MainOut();
}

// ---- Hits ----

void CZakoHuman::ColliHitMsg(HitMsgParam* msg)
{
    if (msg->m_MsgKind == 0)
        m_LastHitPart = msg->m_PartCode;
    // The same gate as in SetDamage, so a shot that can do no damage neither twists the waist nor
    // counts against a part.
    if (m_bDamageEnable && m_LifeTimer >= m_DrawDelay) {
        if (msg->m_MsgKind == 0) {
            if (!m_bTwist || m_TwistTime >= kTwistRestart) {
                // The order matters: MoveWaistInit saves the angles of a twist still fading, so
                // the new one starts from there without a snap, and MoveWaistCalc reads the shot
                // direction and shooter position stored in between.
                MoveWaistInit();
                m_TwistPart = msg->m_PartCode;
                m_ShotDir.Set(msg->m_Dir[0], msg->m_Dir[1], msg->m_Dir[2]);
                m_ShotDir.w = 1.0f;
                ZakoHumanNeighbours()->ShooterPosition(&m_ShooterPos);
                MoveWaistCalc();
            }
            // Counted before the base handles the message, so the damage grade used for this shot
            // already includes it.
            CountPartHit(m_LastHitPart);
        } else if (msg->m_MsgKind == 1) {
            CCharaCollision* other = HitMsgGetOther(msg);
            if (CEnemyBase* enemy = other ? dynamic_cast<CEnemyBase*>(other) : nullptr)
                Knock(enemy);
        }
    }
    CZakoBase::ColliHitMsg(msg);
}

void CZakoHuman::Knock(CEnemyBase* other)
{
    // A fall spreads only from a zako that is itself toppling to one that is not, and SetDamage's
    // lock after a kill holds it off.
    if (!other->m_bDomino || m_bDomino || m_KnockOverLock > 0.0f || !m_bCanKnockOver)
        return;
    KfVectorNNGL a, b;
    other->GetPos(a);
    GetPos(b);
    KfVectorNNGL d = a - b;
    // Height differences under 5 are ignored: 4 up and 3 across counts as 3, while 6 up and 3
    // across counts as about 6.7 and must still be under the summed radii.
    if (d.y > -5.0f && d.y < 5.0f)
        d.y = 0.0f;
    if (!(KfGetVectorScalar(&d) < other->m_Capsule.radius + m_Capsule.radius))
        return;
    SetMode(ENEMYMODE_Domino);
    if (m_LifeTimer >= m_TurnDelay && !m_bTurnLock) {
        KfVectorNNGL camera;
        if (CamCtrlMgr_GetCamPosition(&camera)) {
            const KfVectorNNGL to = b - camera;
            // The negated vector runs from the zako to the camera, so the yaw takes that heading;
            // the mask keeps it within one turn.
            m_Rot.y = KfArcTan2(-to.x, -to.z) & 0xFFFF;
        }
    }
}

void CZakoHuman::MoveWaistInit()
{
    if (m_bWaistTwist && m_bTwist) {
        m_TwistStartX = m_TwistAngleX;
        m_TwistStartZ = m_TwistAngleZ;
    }
}

void CZakoHuman::MoveWaistCalc()
{
    if (!m_bWaistTwist)
        return;
    const int row = GetNodeName(m_LastHitPart);
    // Hits on other rows start no twist.
    if (row < 0 || row > 4)
        return;
    // The waist node's own translation in the model's pose, not its offset from the
    // root bone: the root's height is part of where the waist stands.
    KfMatrixNNGL waist;
    KfUnitMatrix(&waist);
    // The qualified call takes a model node number; the zako's own override would read 19 as a
    // logical bone.
    CMotionUnion::GetNodeMatrix(waist, kWaistNode);
    KfVectorNNGL w, base;
    w.Set(waist.m[12], waist.m[13], waist.m[14]);
    GetBasePos(base);
    KfVectorNNGL d = w + base - m_ShooterPos;
    d.w = 0.0f;
    KfNormalizeVector(&d, &d);

    // Compares the line from shooter to waist with the shot's direction, once seen from above and
    // once from the side. A shot along that line gives cross products of zero and no twist; the
    // further it is off, the larger the twist.
    KfVectorNNGL dh, sh, dv, sv, c;
    dh.Set(d.x, 0.0f, d.z);
    sh.Set(m_ShotDir.x, 0.0f, m_ShotDir.z);
    dv.Set(0.0f, d.y, d.z);
    sv.Set(0.0f, m_ShotDir.y, m_ShotDir.z);
    dh.w = sh.w = dv.w = sv.w = 0.0f;
    KfOuterProduct(&c, &dh, &sh);
    // The gain of 10 saturates quickly: a cross product of 0.05 gives half the twist, 0.1 or more
    // the whole. The vertical gain of 1.3 is far gentler, 0.5 giving 0.65.
    m_TwistAmountX = std::fmin(1.0f, std::fmax(-1.0f, 10.0f * c.y));
    KfOuterProduct(&c, &dv, &sv);
    m_TwistAmountZ = std::fmin(1.0f, std::fmax(-1.0f, 1.3f * c.x));
    m_bTwist = 1;
    m_TwistTime = 0.0f;
}

// The motion controller builds its shot with these callbacks and then clears them all.
void CZakoHuman::SetUserCallBack()
{
    HyObject3D* model = m_pTarget;
    if (!model)
        return;
    const unsigned self = unsigned(reinterpret_cast<uintptr_t>(this));
    // Nodes are hooked only while there is a bend to apply. HumanCallback tests the same
    // conditions again, since one function serves both the twist and the lean.
    if (m_bTwist) {
        HyCallbackSetModelFunction(HumanCallback);
        model->AddCallback(kWaistNode, self);
    }
    if (m_LeanApplied > 0.0f) {
        HyCallbackSetModelFunction(HumanCallback);
        for (int node : kLeanNodes)
            model->AddCallback(node, self);
    }
}

void HumanCallback(unsigned node, KfMatrixNNGL* matrix, unsigned data)
{
    const CZakoHuman* z = reinterpret_cast<const CZakoHuman*>(uintptr_t(data));
    if (!z)
        return;
    if (int(node) == kWaistNode && z->m_bTwist) {
        // The product overwrites its own input, hence the copy.
        KfMatrixNNGL m = *matrix;
        nnMultiplyMatrix(matrix, &m, &z->m_TwistMatrix);
    }
    // Applied after the twist. At a lean of 0.5 each listed node turns by -1408 units.
    if (z->m_LeanApplied > 0.0f)
        for (int lean : kLeanNodes)
            if (int(node) == lean)
                KfRotateMatrixZ(matrix, matrix, int(z->m_LeanApplied * float(kLeanUnits)));
}

// ---- Floor, walls and shadow ----

int CZakoHuman::ColiCheckFloor()
{
    // Stage 5's first scene has steps the feet must follow.
    const float tolerance = GmMgr_GetStageNo() == 4 && GmMgr_GetSceneNo() == 0 ? 2.5f : 0.4f;
    // A rider's height comes from its mount, so the floor must not pull it off.
    if (!m_bFloorSnap || m_Mount.m_bRide)
        return 0;
    const float h = GetFloorHeight(0);
    KfVectorNNGL p;
    GetBasePos(p);
    // Only a floor close to the feet is taken: with a tolerance of 0.4 and the base at 10, one at
    // 10.3 is snapped to and one at 10.5 is left alone. The result is 1 only when the snap raised
    // the zako.
    if (!(p.y - tolerance < h && h < p.y + tolerance))
        return 0;
    const int above = h > p.y ? 1 : 0;
    p.y = h;
    SetBasePosQuick(p);
    return above;
}

int CZakoHuman::ColiCheckWall()
{
    if (!IsBgColiEnable() || m_Mount.m_bRide)
        return 0;
    // The living and the dead are tested with different collision orders.
    const eColOrder order = m_HP > 0.0f ? COLORDER_02 : COLORDER_01;
    bool hit = false;
    for (const Probe& probe : kWallProbes) {
        GetNodePos(m_ProbeSphere.center, probe.bone);
        m_ProbeSphere.center.w = 1.0f;
        m_ProbeSphere.radius = probe.radius;
        // The end equals the centre, so the sphere is tested where it stands and not swept along a
        // path.
        KfVectorNNGL end = m_ProbeSphere.center, nearest;
        if (CBgColliMgr::CheckCollision(&m_ProbeSphere, &end, 1, &nearest, order, 0)) {
            hit = true;
            break;
        }
    }
    if (!hit)
        return 0;
    KfVectorNNGL n = CBgCollisionUtil::GetNormCollision();
    n.w = 0.0f;
    KfNormalizeVector(&n, &n);
    KfVectorNNGL moved = m_Pos - m_PrevPos;
    // A quarter more than the distance just moved, so that walking into a wall is more than
    // undone. With a step of 1, a move of 0.4 gives 0.5, and standing still gives the minimum,
    // 0.1875.
    const float push = std::fmax(KfGetVectorScalar(&moved), 0.15f * Step()) * 1.25f;
    int result = 0;
    // Only a nearly upright surface is recorded as a wall and reported with 1. A slope with n.y of
    // 0.4 still pushes below but returns 0.
    if (n.y > -0.25f && n.y < 0.25f) {
        m_WallVec = n;
        m_WallVec.w = 1.0f;
        result = 1;
    }
    if (n.y < 0.5f) {
        m_Pos.x += n.x * push;
        m_Pos.z += n.z * push;
        // An overhead surface presses the zako down only if the previous check reported a wall.
        if (n.y < -0.9f && m_WallCheck[1])
            m_Pos.y += n.y * push;
    }
    return result;
}

void CZakoHuman::CalcShadowMatrix()
{
    KfMatrixNNGL& m = m_ShadowMatrix;
    KfUnitMatrix(&m);
    if (m_Mount.m_bRide) {
        KfVectorNNGL lift;
        lift.Set(0.0f, 0.03f, 0.0f);
        lift.w = 1.0f;
        // On a mount the shadow is placed in the mount's space and then carried by its matrix;
        // m_ShadowSize is not applied on this path.
        KfTranslateMatrix(&m, &m, &m_Mount.m_RelPos);
        KfTranslateMatrix(&m, &m, &lift);
        KfRotateMatrixXYZ(&m, &m, m_Rot.x, m_Rot.y, m_Rot.z);
        KfMatrixNNGL local = m;
        nnMultiplyMatrix(&m, &m_Mount.m_Matrix, &local);
        return;
    }
    KfVectorNNGL left, right;
    GetNodePos(left, 8);
    GetNodePos(right, 15);
    KfVectorNNGL at;
    // Centred between the nodes of bones 8 and 15, and 0.03 above the floor so that it does not
    // lie in the floor's own plane.
    at.Set(0.5f * (left.x + right.x), GetFloorHeight(0) + 0.03f, 0.5f * (left.z + right.z));
    at.w = 1.0f;
    KfTranslateMatrix(&m, &m, &at);
    // Scales the three axis columns only, leaving the position in the fourth untouched.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m.m[column * 4 + row] *= m_ShadowSize;
    // A quarter turn from the line joining the two nodes: if that line runs along +x, its heading
    // is 16384 and the shadow's yaw 32768.
    KfRotateMatrixY(&m, &m, KfArcTan2(right.x - left.x, right.z - left.z) + 16384);
}

// ---- Shared helpers of the states ----

void CZakoHuman::RandomStart()
{
    // The factor keeps the start short of the motion's end even for a draw of 1.
    SetFramePer(0.99f * ZellRandomF());
}
