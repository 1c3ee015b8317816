/*
 * Gives the small animals their shared body: wall push-out, floor following, drawing, the bomb and
 * wall deaths, and helpers for turning, falling and wandering. EnemyMain advances the timers;
 * MainOut then settles the position against walls and floor and leaves its findings in m_WallCheck
 * and m_WallVec, which the death flights read. Positions are kept in the animal's own space, so
 * collision work converts them with TranslateNorimonoVector, 0 going out to the world and 1 coming
 * back. The flights switch m_bFloorFollow off and must switch it on again when they end.
 */
#include "game/zako/zm/ZakoSmallAnimal.h"

#include <algorithm>
#include <cmath>

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/ZakoHuman.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/frame/shared/Seam.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/doors/Shutter.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"

// ---- The neighbours ----

void CZakoMiniNeighbours::SePlay(int id) { SoundMgr_SePlay(id, 1.0f); }

void CZakoMiniNeighbours::Shake(float y, float duration)
{
    if (!pCamCtrlMgr)
        return;
    const KfVectorNNGL amplitude = KfPoint(0.0f, y, 0.0f);
    pCamCtrlMgr->SetShake(&amplitude, duration, 0, 2, 0.0f);
}

int CZakoMiniNeighbours::PlayerPosition(int player, float scale, KfVectorNNGL* out)
{
    // Without a player manager this returns 0 and leaves *out as it was, so callers should preset
    // it.
    return pPlayerMgr && pPlayerMgr->GetPlayerPosition(out, player, scale, 0) ? 1 : 0;
}

int CZakoMiniNeighbours::CamTarget(KfVectorNNGL* out) { return CamCtrlMgr_GetCamTarget(out); }
int CZakoMiniNeighbours::CamMode() { return CamCtrlMgr_GetCamCtrlMode(); }
void CZakoMiniNeighbours::ElevatorMatrix(KfMatrixNNGL* out) { GetElevatorMatrix(out); }
void CZakoMiniNeighbours::ElevatorToWorld(KfVectorNNGL* v) { CalcElevatorVector(v); }
void CZakoMiniNeighbours::ElevatorToLift(KfVectorNNGL* v) { CalcElevatorVectorInvert(v); }

namespace {

CSeam<CZakoMiniNeighbours> s_neighbours;

using C = CZakoSmallAnimal;

constexpr SEnemyStateRow<CZakoSmallAnimal> kZmAllStates[] = {
    {ZMALL_DEAD_BOMB, {&C::ZMALL_DEAD_BOMB_Init, &C::ZMALL_DEAD_BOMB_Exec, &C::ZMALL_DEAD_Exit}},
    {ZMALL_DEAD_WALL, {&C::ZMALL_DEAD_WALL_Init, &C::ZMALL_DEAD_WALL_Exec, &C::ZMALL_DEAD_Exit}},
    {ZMALL_END, {&C::ZMALL_END_Init, &C::State_Nothing, nullptr}},
};
static_assert(EnemyStateRows_Span(kZmAllStates, ZMALL_DEAD_BOMB, ZMALL_END));
const auto kZmAllTable = EnemyStateHandlers_Of(kZmAllStates);
const SEnemyStateSet kZmAllSet = {ZMALL_DEAD_BOMB, int32_t(kZmAllTable.size()), kZmAllTable.data()};

constexpr int kShadowBank = 60;
constexpr int kShadowItem = 0;
constexpr float kShadowSize = 0.8f;
constexpr float kFloorProbeLift = 1.0f;
// A floor nearer than this to the lift's own floor level is not the lift's floor.
constexpr float kLiftFloorMin = 0.16f;
constexpr float kWallBand = 0.25f;
constexpr float kCapsuleLow = 0.2f;
constexpr float kCapsuleHigh = 0.1f;
constexpr float kBombTimeOut = 150.0f;
constexpr float kWallTimeOut = 120.0f;
constexpr float kScreenDistance = 5.0f;
constexpr float kWallBounce = -0.12f;
constexpr float kWallDropStart = 12.0f;
constexpr float kFallGravity = 0.04f;
constexpr int kGameCamera = 5;
constexpr int kGameEnv = 5;
constexpr int kFadingSceneEnv = 4;
constexpr int kReflectEnv = 4;
constexpr int kReflectToZako = 4;

bool Paused() { return g_CPauseMgr.GetLevel() != 0; }
float Step() { return FrameRateMgr_GetDiffByVcntf(); }
// A cleared m_bOrder is the lift case: besides the other collision order it brings in the position
// limits in WallSphere and the floor-level test in FollowFloor.
eColOrder Order(int flag) { return flag ? COLORDER_02 : COLORDER_05; }

} // namespace

CZakoMiniNeighbours* ZakoMiniNeighbours() { return s_neighbours.Get(); }
void ZakoMiniNeighbours_Install(CZakoMiniNeighbours* neighbours) { s_neighbours.Install(neighbours); }

// The enemy manager keeps two animals from leaping at one point by asking each.
int CEnemyMgrNeighbours::IsJumpAttack(CZakoBase* zako, KfVectorNNGL* out)
{
    auto* animal = dynamic_cast<CZakoSmallAnimal*>(zako);
    return animal && out ? animal->IsJumpAttack(*out) : 0;
}

// Turns yaw toward the point, 65536 units to a circle, and returns true only on the call that sets
// it exactly. With k 768, speed 1 and step 1, m is 768 and h 384: a goal 16384 away is approached
// by 384 + 768 = 1152. Within h on either side yaw snaps to the goal, which also absorbs a small
// overshoot: from 400 away the step is 402, and the next call snaps back the 2. When m is 0, yaw
// stays put and the result is false until it already faces the goal.
bool ZakoMini_TurnToward(int32_t& yaw, const KfVectorNNGL& from, const KfVectorNNGL& point, int k, float speed,
                         float step)
{
    const int m = int(float(int(float(k) * speed) & 0xFFFF) * step);
    const int goal = (KfArcTan2(from.x - point.x, from.z - point.z) + 0x8000) & 0xFFFF;
    const int d = (goal - yaw) & 0xFFFF;
    const int h = m / 2;
    if (h < d && d < 0x10000 - h) {
        if (d <= 0x8000)
            yaw += h + int(float(m) * float(d) / 16384.0f);
        else
            yaw -= h + int(float(m) * float(0x10000 - d) / 16384.0f);
        yaw &= 0xFFFF;
        return false;
    }
    yaw = goal;
    return true;
}

// ---- Creation ----

CZakoSmallAnimal::CZakoSmallAnimal(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot)
    : CZakoBase(parent, param, slot)
{
    m_WallSphere.center = KfPoint(0.0f, 0.0f, 0.0f);
    m_WallSphere.radius = ZM_WALL_SPHERE_RADIUS;
    m_bBgColi = m_bFloorFollow = m_bOrder = m_bPushOut = 1;
    m_bJump = m_bWallContact = 0;
    m_ContactNorm = KfPoint(0.0f, 0.0f, 0.0f);
    m_ContactNorm.w = 0.0f;
    m_Category = ZM_CATEGORY;
    m_ShadowBaseSize = kShadowSize;
    m_StartCount = m_AppearDelay;
    m_OnScreenTime = m_OffScreenTime = 0.0f;
    m_FlightTime = m_LandOffset = 0.0f;
    m_bLanded = 0;
    // One factor scales both values, so the animal's health varies without changing its ratio to
    // the maximum: a random 0.5 turns 200 into 190 for each.
    const float share = 0.9f + 0.1f * ZellRandomF();
    m_HP *= share;
    m_MaxHP *= share;
    m_pShadowObj = DataMgr_DuplicateObject3D(kShadowBank, kShadowItem);
}

CZakoSmallAnimal::~CZakoSmallAnimal()
{
    if (m_pShadowObj) {
        m_pShadowObj->Destroy();
        m_pShadowObj = nullptr;
    }
}

// The constructor cannot report a failed shadow copy, so it is caught here, before the base's Init
// runs.
bool CZakoSmallAnimal::Init() { return m_pShadowObj != nullptr && CZakoBase::Init(); }

const SEnemyStateHandler* CZakoSmallAnimal::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZmAllSet, state))
        return h;
    return CZakoBase::GetStateHandler(state);
}

// ---- Small operations ----

bool CZakoSmallAnimal::IsActive() const { return m_LifeTimer >= m_TurnDelay && !m_bTurnLock; }

KfVectorNNGL CZakoSmallAnimal::Front() const
{
    KfVectorNNGL f = KfPoint(KfSin(m_Rot.y), 0.0f, KfCos(m_Rot.y));
    f.w = 0.0f;
    return f;
}

void CZakoSmallAnimal::GetPos(KfVectorNNGL& out) { GetBasePos(out); }
void CZakoSmallAnimal::SetPosQuick(KfVectorNNGL& v) { SetBasePosQuick(v); }

int CZakoSmallAnimal::GetBloodLevel(int) { return m_bKilledThisHit ? 10 : m_BloodLevel; }

void CZakoSmallAnimal::SetCapsule()
{
    KfVectorNNGL p;
    GetPos(p);
    TranslateNorimonoVector(p, 0);
    m_Capsule.p0 = KfPoint(p.x, p.y + kCapsuleLow, p.z);
    m_Capsule.p1 = KfPoint(p.x, p.y + kCapsuleHigh, p.z);
}

int CZakoSmallAnimal::IsInScreen(float)
{
    // Only the centre point is tested and the argument is ignored, so an animal half over the
    // screen's edge counts as outside once its centre is.
    HyCamera* camera = CamMgr_GetCameraPtr(kGameCamera);
    if (!camera)
        return 0;
    KfVectorNNGL p;
    GetCenterPos(p);
    p.w = 1.0f;
    return camera->CheckInnerProjection(nullptr, &p, CamMgr_GetScreenPtr(kGameCamera)) ? 1 : 0;
}

void CZakoSmallAnimal::AddDeadPoint(HitMsgParam* msg)
{
    if (pPlayerMgr)
        PlMgr_SendMessage(msg->m_Owner, PLMSG_SCORE, ZM_DEAD_POINT, 0);
}

int CZakoSmallAnimal::GetMyNextAttack()
{
    return !pEnemyMgr || pEnemyMgr->GetAttackPermissionMini(this, 0, 1.0f) ? 4 : 5;
}

int CZakoSmallAnimal::Change_Dead_bombMode() { return SetState(ZMALL_DEAD_BOMB, STATELV_DEAD); }
int CZakoSmallAnimal::Change_Dead_wallMode() { return SetState(ZMALL_DEAD_WALL, STATELV_DEAD); }
int CZakoSmallAnimal::Change_EndMode() { return SetState(ZMALL_END, STATELV_DEAD); }

void CZakoSmallAnimal::DeathCry() { ZakoMiniNeighbours()->SePlay(ZM_DEATH_CRY + ZellRandomI(ZM_DEATH_CRIES)); }

void CZakoSmallAnimal::BigJoltWithFade()
{
    ZakoMiniNeighbours()->Shake(1.0f, 5.0f);
    m_bDeadFade = 1;
    SmallJolt();
}

void CZakoSmallAnimal::SmallJolt() { ZakoMiniNeighbours()->Shake(0.012f, 8.0f); }

// ---- Frame steps ----

void CZakoSmallAnimal::EnemyMain()
{
    // These timers run through a pause: an animal's wait and its screen record go on
    // while the continue countdown holds the rest of the scene.
    const float step = Step();
    if (m_StartCount > 0.0f)
        m_StartCount -= step;
    if (IsInScreen())
        m_OnScreenTime += step;
    else
        m_OffScreenTime += step;
    CZakoBase::EnemyMain();
}

float CZakoSmallAnimal::GetFloorHeight(unsigned refresh)
{
    // The cached height is reused while m_bFloorValid is set, and a miss is cached too, as
    // ZM_NO_FLOOR. Pass nonzero to force a new probe after moving the animal by hand.
    if (!refresh && m_bFloorValid)
        return m_FloorHeight;
    KfVectorNNGL p;
    GetBasePos(p);
    p.y += kFloorProbeLift;
    TranslateNorimonoVector(p, 0);
    float h = 0.0f;
    m_FloorHeight = CBgColliMgr::GetHeight(&h, &p, Order(m_bOrder)) ? h : ZM_NO_FLOOR;
    m_bFloorValid = 1;
    return m_FloorHeight;
}

void CZakoSmallAnimal::WallSphere()
{
    KfVectorNNGL c;
    GetBasePos(c);
    c.y += ZM_WALL_SPHERE_LIFT;
    TranslateNorimonoVector(c, 0);
    c.w = 1.0f;
    m_WallSphere.center = c;
    m_WallSphere.radius = ZM_WALL_SPHERE_RADIUS;
    KfVectorNNGL start = c;
    if (!CBgColliMgr::CheckCollision(&m_WallSphere, &start, 1, nullptr, Order(m_bOrder), 0)) {
        m_bWallContact = 0;
        return;
    }
    m_bWallContact = 1;
    KfVectorNNGL n = CBgCollisionUtil::GetNormCollision();
    n.w = 0.0f;
    KfNormalizeVector(&n, &n);
    m_ContactNorm = n;
    if (!m_bPushOut)
        return;
    KfVectorNNGL p;
    GetBasePosQuick(p);
    TranslateNorimonoVector(p, 0);
    KfVectorNNGL inter = CBgColliMgr::GetInterPos();
    KfVectorNNGL gap = c - inter;
    gap.w = 0.0f;
    // The push is how deep the sphere has sunk past the contact, its radius less the distance to
    // it, but never below ZM_MIN_PUSH.
    const float push = std::max(ZM_WALL_SPHERE_RADIUS - KfGetVectorScalar(&gap), ZM_MIN_PUSH);
    // A nearly level normal means a wall. ZMALL_DEAD_BOMB_Exec reads this flag to notice a hit,
    // and ZMALL_DEAD_WALL_Init reads the vector to choose between bouncing and dropping.
    if (n.y > -kWallBand && n.y < kWallBand) {
        m_WallCheck[1] = 1;
        m_WallVec = n;
    }
    p.x += n.x * push;
    p.z += n.z * push;
    // The body is never pushed upward here, as height belongs to FollowFloor; it is pushed down
    // only when a surface leans over it and the wall flag is set.
    if (n.y < 0.0f && m_WallCheck[1])
        p.y += n.y * push;
    TranslateNorimonoVector(p, 1);
    // These limits are in lift space, so they must come after the conversion back.
    if (!m_bOrder) {
        p.y = std::max(p.y, ZM_LIFT_MIN_Y);
        p.x = std::min(p.x, ZM_LIFT_MAX_X);
    }
    m_Pos = p;
}

// The stepped-up flag is the framework's floor word (m_WallCheck[0]), the wall-hit
// flag its wall word (m_WallCheck[1]).
void CZakoSmallAnimal::FollowFloor()
{
    KfVectorNNGL p;
    GetBasePos(p);
    TranslateNorimonoVector(p, 0);
    const float h = GetFloorHeight(0);
    KfVectorNNGL q = KfPoint(p.x, h, p.z);
    TranslateNorimonoVector(q, 1);
    if (!(q.y >= kLiftFloorMin || m_bOrder))
        return;
    // Only a floor inside this band is snapped to. Beyond it the animal keeps its height, so a
    // ledge or a missing floor does not yank it down.
    if (p.y - ZM_SNAP_BELOW < h && h < p.y + ZM_SNAP_ABOVE) {
        if (h > p.y)
            m_WallCheck[0] = 1;
        p.y = h;
        TranslateNorimonoVector(p, 1);
        SetBasePosQuick(p);
    }
}

void CZakoSmallAnimal::MainOut()
{
    if (Paused())
        return;
    // The wall flag is cleared before WallSphere may set it again; while the animal is not active
    // it keeps its old value. The step-up flag below is cleared on every unpaused frame.
    if (IsActive()) {
        m_WallCheck[1] = 0;
        if (IsBgColiEnable())
            WallSphere();
    }
    m_WallCheck[0] = 0;
    if (m_bFloorFollow)
        FollowFloor();
    CZakoBase::MainOut();
}

void CZakoSmallAnimal::Draw()
{
    if (!DrawCheck())
        return;
    if (m_pReflectObj)
        for (int slot = 0; slot < REFLECTMGR_SLOT_COUNT; ++slot) {
            int flags = 0;
            if (!ReflectMgr_IsReflect(slot, nullptr, &flags, nullptr) || !(flags & kReflectToZako))
                continue;
            HyEnv* e = EnvMgr_SetEnv(kReflectEnv);
            if (!e)
                continue;
            e->SetCurrentMatrix(&m_DrawMatrix);
            const bool fading = m_DrawFade != 0.0f;
            if (fading) {
                e->_stackAttribute();
                if (HyAttribute* a = e->GetAttribute()) {
                    a->_setControl(~0u, HY_ATTR_ALPHA_MULTIPLY);
                    // The fade is an offset from full alpha: -0.25 draws the reflection at 0.75.
                    a->alpha = 1.0f + m_DrawFade;
                }
            }
            m_pReflectObj->Draw();
            if (fading) {
                // Alpha goes back to 1 and the multiply control is cleared, so the fade does not
                // carry over to what this environment draws next.
                e->_stackAttribute();
                if (HyAttribute* a = e->GetAttribute()) {
                    a->alpha = 1.0f;
                    a->_setControl(~HY_ATTR_ALPHA_MULTIPLY, 0);
                }
            }
        }
    DrawBefore();
    HyObject3D* main = m_pDispObj[0] ? m_pDispObj[0] : m_pTarget;
    // A dead animal shows its second model, or goes on showing the first when it has none.
    HyObject3D* body = m_HP > 0.0f || !m_pDispObj[1] ? main : m_pDispObj[1];
    if (body)
        body->Draw();
    DrawAfter();
    if (HyEnv* env = EnvMgr_SetEnv(m_bGameScene ? kGameEnv : kFadingSceneEnv))
        ShadowMgr_ClearShadowCast(env);
    DrawShadow();
}

// ---- 123-125 ----

void CZakoSmallAnimal::ZMALL_DEAD_BOMB_Init()
{
    m_FlightTime = 0.0f;
    // Left on, floor following would snap a body flying low back to the ground.
    m_bFloorFollow = 0;
    m_bLanded = 0;
    m_RepelPriority = 0;
}

bool CZakoSmallAnimal::EndOnceLanded(float timeOut)
{
    // True is returned only for a landing. A time-out asks for the end mode but returns false, so
    // the caller still flies one more step.
    if (m_bLanded) {
        m_bDeadFade = 1;
        DeathCry();
        SmallJolt();
        SetMode(ENEMYMODE_End);
        return true;
    }
    if (m_StateTimer >= timeOut)
        SetMode(ENEMYMODE_End);
    return false;
}

float CZakoSmallAnimal::FlightStep(bool fall, float* floor)
{
    const float step = Step();
    const float t0 = m_FlightTime;
    m_FlightTime += step;
    *floor = GetFloorHeight(0);
    // The difference of squares makes the total fall depend on elapsed time and not on how it is
    // cut into frames: from 10 to 12, one step gives 144 - 100 = 44, and two steps give 21 + 23.
    const float drop = fall ? (m_FlightTime * m_FlightTime - t0 * t0) * g_ZakoBase_Bomb_Grav / 3600.0f : 0.0f;
    KfVectorNNGL p;
    GetPos(p);
    p += m_BombVec * step;
    p.y -= drop;
    SetPosQuick(p);
    return drop;
}

void CZakoSmallAnimal::ZMALL_DEAD_BOMB_Exec()
{
    if (EndOnceLanded(kBombTimeOut))
        return;
    const float step = Step();
    float floor = 0.0f;
    const float drop = FlightStep(true, &floor);
    KfVectorNNGL p;
    // A distance under 5 counts as a hit as well, so the body can enter the wall state without
    // having touched a wall.
    const bool wall = (m_WallCheck[1] && (m_WallVec.y < kWallBand || m_BombVec.y * step > drop)) ||
                      GetDistance() < kScreenDistance;
    if (wall) {
        GetPos(p);
        p.y -= m_BombVec.y * step;
        SetPos(p);
        SetMode(ENEMYMODE_Dead_wall);
        DeathCry();
        return;
    }
    if (m_Pos.y <= floor) {
        m_Pos.y = floor;
        SetBasePosQuick(m_Pos);
        m_bLanded = 1;
        m_bFloorFollow = 1;
    }
}

void CZakoSmallAnimal::ZMALL_DEAD_WALL_Init()
{
    m_bFloorFollow = 0;
    if (m_WallVec.y > -kWallBand && m_WallVec.y < kWallBand) {
        // The level part rebounds at 0.12 of its speed, and the second sign change lets the
        // vertical part keep its direction: (2, 1, 0) becomes (-0.24, 0.12, 0).
        m_BombVec = m_BombVec * kWallBounce;
        m_BombVec.y = -m_BombVec.y;
        m_FlightTime = 0.0f;
    } else {
        m_BombVec = KfPoint(0.0f, 0.0f, 0.0f);
        // Starting the clock at 12 skips the slow beginning of the fall: the first one-frame step
        // covers 169 - 144 = 25 instead of 1.
        m_FlightTime = kWallDropStart;
    }
    m_bLanded = 0;
    m_RepelPriority = 0;
}

void CZakoSmallAnimal::ZMALL_DEAD_WALL_Exec()
{
    if (EndOnceLanded(kWallTimeOut))
        return;
    float floor = 0.0f;
    // Gravity acts from the first step, since Init sets the time to 0 or 12; a negative time would
    // hold it off.
    FlightStep(m_FlightTime >= 0.0f, &floor);
    KfVectorNNGL p;
    GetPos(p);
    if (p.y <= floor + m_LandOffset) {
        p.y = floor;
        SetBasePosQuick(p);
        m_bLanded = 1;
        m_bFloorFollow = 1;
    }
}

// Needed for a flight that times out, which never reaches the landing code that turns following
// back on.
void CZakoSmallAnimal::ZMALL_DEAD_Exit() { m_bFloorFollow = 1; }

bool CZakoSmallAnimal::FallTo(KfVectorNNGL& velocity, float floorY, float drift)
{
    const float step = Step();
    velocity.y -= kFallGravity * step;
    KfVectorNNGL p;
    GetBasePos(p);
    // Drift carries the body backward, against its facing, on top of the caller's velocity, which
    // keeps the gravity added here for the next call.
    p += velocity * step - Front() * (drift * step);
    const bool landed = p.y < floorY;
    if (landed)
        p.y = floorY;
    SetBasePos(p);
    return landed;
}

void SZakoMiniWander::Load(const SZakoMiniDirRow* row)
{
    // The end row holds no turn of its own, so reaching it wraps to the table's first row.
    if (row->m_Dir == 0)
        row = m_pTable;
    m_pRow = row;
    m_Turn = row->m_Dir;
    m_TurnRate = row->m_Rate;
    m_RowTime = row->m_Frames;
}

void SZakoMiniWander::Step(int32_t& yaw, int k, float speed, float step)
{
    // With k 768, rate 1.2, speed 1 and step 1 this is 921, the fraction being dropped.
    const int turn = int(float(k) * m_TurnRate * speed * step);
    if (m_Turn == 1)
        yaw = (yaw + turn) & 0xFFFF;
    else if (m_Turn == 3)
        yaw = (yaw - turn) & 0xFFFF;
    // Speed shortens the row as much as it quickens the turn, so a row bends the path by about the
    // same angle at any speed. The next row loads only below zero, and the overrun is not carried
    // into it.
    m_RowTime -= step * speed;
    if (m_RowTime < 0.0f)
        Load(m_pRow + 1);
}

void CZakoSmallAnimal::ZMALL_END_Init() { m_bStop = 1; }
