/*
 * Runs the players' grenades from throw to blast. The manager keeps them in a fixed set of slots,
 * and each grenade is a child task that holds its slot's address and empties it when killed. A
 * grenade starts in world space, in the camera's frame or swallowed by the stage-1 boss, and it
 * ends in an exploded state that lasts long enough for the effect to play. Its request in the
 * attack manager's queue points into its own memory, so that request has to be retired before the
 * grenade goes. Main moves it and runs its timers, hit messages can set it off early, and Draw
 * places its collision matrix.
 */
#include "game/bosses/stage1/Boss1AI.h"
#include "game/player/SubWeapon.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "game/bosses/base/BossMgr.h"
#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/effect/EffectNeighbours.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/stage/background/BgMgr.h"
#include "game/frame/mode/MgrSetupHost.h"
#include "game/player/GunMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyEnv.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "utility/mistrel/AckTrunk.h"

// Indexed by background material: bounce, damping, sound. A bounce of 1 would only cancel the
// motion into the surface; 1.85 sends it back at 0.85 of its size, and 0.0 leaves the direction
// alone. Damping then scales the whole velocity. A nonzero bounce has to stay above about 1.34,
// because a quick second contact uses only 0.75 of it and would otherwise no longer rebound.
const SwHitRow SwHitTable[SW_MATERIALS] = {
    {1.85f, 0.65f, 0x1277A}, {1.85f, 0.65f, 0x1277B}, {1.85f, 0.65f, 0x1277C}, {1.85f, 0.65f, 0x1277D},
    {1.70f, 0.62f, 0x1277E}, {0.0f, 0.30f, 0x1277F},  {1.65f, 0.55f, 0x12780}, {1.85f, 0.65f, 0x1277B},
    {1.85f, 0.65f, 0x1277A}, {1.85f, 0.65f, 0x1277A}, {1.85f, 0.65f, 0x1277A}, {1.85f, 0.65f, 0x1277A},
    {1.85f, 0.65f, 0x1277A}, {1.85f, 0.65f, 0x1277C}, {1.85f, 0.65f, 0x1277D}, {1.85f, 0.65f, 0x1277A},
};

CSubWeaponMgr* pSubWeaponMgr = nullptr;
// Numbers the grenades as they are made. Together with the player it identifies a grenade's
// request in the attack queue, so it is not reset with the manager.
int32_t CSubWeapon::s_iID = 0;

namespace {

// The second stage's water shows background effects in place of the explosion.
constexpr int kWaterEffectStage = 1;
// The fight steps of the stage-1 boss in which it may swallow a grenade.
constexpr int kSwallowStepFirst = 5;
// Both ends of the range count: steps 5 and 34 can still swallow.
constexpr int kSwallowStepLast = 34;
// The boss stage's parameter that is its moving frame (the second stage's lift).
constexpr int kPlatformParam = 1;
// A turn of the camera by more than about 1.8 degrees in one step drops the frame.
constexpr float kCameraTurn = 0.9995f;
// Below this distance from the camera a turn does not drop the frame, so a grenade just thrown
// stays with the view.
constexpr float kLeaveFrameDistance = 20.0f;
constexpr float kSoftBounce = 0.75f;
constexpr float kSoftSpin = 0.8f;
constexpr float kReflect = 1.2f;
constexpr float kReflectDamping = 0.5f;
constexpr float kReflectSpeed = 0.05f;
constexpr float kShadowProbe = 100.0f;
constexpr float kShadowLift = 0.1f;
constexpr float kShadowScale = 0.2f;

KfVectorNNGL Vec(float x, float y, float z, float w = 1.0f)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = w;
    return v;
}

float Dot(const KfVectorNNGL& a, const KfVectorNNGL& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Unit length, or the zero vector for a vector without length.
KfVectorNNGL Normalised(const KfVectorNNGL& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0f ? Vec(v.x / length, v.y / length, v.z / length, 0.0f) : Vec(0, 0, 0, 0);
}

KfVectorNNGL CameraPosition()
{
    KfVectorNNGL p = Vec(0, 0, 0);
    CamCtrlMgr_GetCamPosition(&p);
    return p;
}

// The camera's unit viewing direction (down -z without a camera).
KfVectorNNGL CameraDirection()
{
    KfVectorNNGL p = Vec(0, 0, 0), t = Vec(0, 0, -1);
    CamCtrlMgr_GetCamPosition(&p);
    CamCtrlMgr_GetCamTarget(&t);
    return Normalised(t - p);
}

// World to camera (the unit matrix without a camera).
KfMatrixNNGL CameraMatrix()
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    CamCtrlMgr_GetCamMatrix(&m);
    return m;
}

// Camera-frame directions into world ones: the inverse of the camera matrix with its
// translation cleared.
KfVectorNNGL FromCamera(const KfVectorNNGL& v)
{
    KfMatrixNNGL rotation = CameraMatrix(), inverse;
    KfUnitMatrixTranslation(&rotation);
    nnInvertMatrix(&inverse, &rotation);
    KfVectorNNGL out;
    KfCalcVector(&out, &inverse, &v);
    out.w = v.w;
    return out;
}

KfMatrixNNGL TranslationTo(const KfVectorNNGL& p)
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfTranslateMatrix(&m, &m, &p);
    return m;
}

KfRotationWIN NoRotation()
{
    KfRotationWIN r;
    r.x = r.y = r.z = r.pad = 0;
    return r;
}

// A component of an angle step, truncated to whole units, as the 32-bit registers
// added it.
int32_t Step(int32_t spin, float step) { return int32_t(float(spin) * step); }

} // namespace

// ---- The manager ----

CSubWeaponMgr::CSubWeaponMgr(MlTask* parent) : MlTask(parent), m_bDisable(1), m_pSW{}
{
    // The manager starts disabled: until SWMgr_Enable is called, CreateSubWeapon returns 0.
    pSubWeaponMgr = this;
}

CSubWeaponMgr::~CSubWeaponMgr()
{
    // The grenades die with the manager's subtree after this body: their slots go first.
    for (CSubWeapon* g : m_pSW)
        if (g)
            g->m_ppSlot = nullptr;
    // Cleared only if it still names this manager, so that a newer one already in place is kept.
    if (pSubWeaponMgr == this)
        pSubWeaponMgr = nullptr;
}

// Returns 1 when a grenade was made, and 0 when throwing is disabled, a vector is missing, all
// slots are taken or memory runs out.
int CSubWeaponMgr::CreateSubWeapon(int player, const KfVectorNNGL* start, const KfVectorNNGL* velocity,
                                   unsigned world)
{
    if (m_bDisable || !start || !velocity)
        return 0;
    for (CSubWeapon*& slot : m_pSW) {
        if (slot)
            continue;
        // The grenade gets the slot's own address, so the array must not move while it lives. A
        // failed allocation stores null, which leaves the slot free.
        slot = new (std::nothrow) CSubWeapon(this, &slot, player, start, velocity, world);
        return slot ? 1 : 0;
    }
    return 0;
}

// Ends every live grenade and empties the attack queue. Each Kill clears its own slot through the
// stored address, so the array needs no clearing here.
void CSubWeaponMgr::Init()
{
    for (CSubWeapon* g : m_pSW)
        if (g)
            g->Kill();
    if (g_pCAttackColliMgr)
        g_pCAttackColliMgr->DestroyAttackList();
}

// Tells whether the grenade in a slot has just gone off. The flag is up for a single unpaused
// step, the one after the explosion, so a caller has to ask on each step. The position is written
// only when the answer is 1.
int CSubWeaponMgr::GetExplodeFlag(int slot, KfVectorNNGL* position)
{
    if (slot < 0 || slot >= SWMGR_SLOTS)
        return 0;
    const CSubWeapon* g = m_pSW[slot];
    if (!g || !g->m_bExploded)
        return 0;
    if (position)
        *position = g->m_Work.pos.m_Pos;
    return 1;
}

void new_SubWeaponMgr(MlTask* parent)
{
    MgrSetupHost()->Created("new_SubWeaponMgr", parent);
    // A host installed by a test stands in for the manager.
    if (!MgrSetupHost_IsTestHost())
        new (std::nothrow) CSubWeaponMgr(parent);
}

// While no manager exists the set-up host answers instead, and its result is passed on unchanged.
int SWMgr_CreateSubWeapon(int player, KfVectorNNGL* start, KfVectorNNGL* velocity, unsigned world)
{
    if (pSubWeaponMgr)
        return pSubWeaponMgr->CreateSubWeapon(player, start, velocity, world);
    return MgrSetupHost()->CreateSubWeapon(player, start, velocity, world);
}

void SWMgr_Enable()
{
    if (pSubWeaponMgr)
        pSubWeaponMgr->m_bDisable = 0;
}

// Stops new throws only; grenades already in flight carry on to their end.
void SWMgr_Disable()
{
    if (pSubWeaponMgr)
        pSubWeaponMgr->m_bDisable = 1;
}

void SWMgr_Init()
{
    if (pSubWeaponMgr)
        pSubWeaponMgr->Init();
}

void SWMgr_Flash(int, KfVectorNNGL*) {}

// ---- The grenade ----

CSubWeapon::CSubWeapon(MlTask* parent, CSubWeapon** slot, int player, const KfVectorNNGL* start,
                       const KfVectorNNGL* velocity, unsigned world)
    : MlTask(parent), CCharaCollision(&m_Matrix, nullptr, CHARACOLLI_MODEL_MARKER, nullptr, CHARACOLLI_KIND_GRENADE),
      m_ppSlot(slot), m_Player(player), m_pModel(DataMgr_GetObject3D(SW_BANK, SW_MODEL_OBJECT)),
      m_pShadowModel(DataMgr_GetObject3D(SW_BANK, SW_SHADOW_OBJECT)), m_bShadow(0), m_ShadowAlpha(0.0f),
      m_ShadowPos(Vec(0, 0, 0)), m_State(SWSTATE_FLY), m_bExplodeReq(0), m_bExploded(0), m_Work{},
      m_HitsLeft(SW_HITS), m_bBounce(0), m_BounceNorm(Vec(0, 1, 0, 0)), m_BounceMaterial(0), m_BounceCool(0.0f),
      m_bReflected(0), m_bInWater(0), m_SplashPos(Vec(0, 0, 0)), m_CamDir(Vec(0, 0, -1, 0)), m_bAcrOn(0),
      m_pAcr(nullptr), m_Sphere{}, m_Request(player, &m_Work.pos, s_iID, this), m_ID(0)
{
    KfUnitMatrix(&m_Matrix);
    SWWork& w = m_Work;

    // The stage-1 boss may swallow it at once.
    const int step = BossMgr_GetBossStageState();
    if (step >= kSwallowStepFirst && step <= kSwallowStepLast) {
        // The aim's horizontal position, scaled from 0..255 to 0..1, goes to the boss's test;
        // without a gun manager or for another player number it is 0.
        const float x = pGunMgr && (player == 0 || player == 1) ? float(pGunMgr->m_Input[player].targetX) / 255.0f
                                                               : 0.0f;
        if (CST1BOSSAIMgr_IsEatSubweapon(x, player, 0)) {
            m_State = SWSTATE_SWALLOWED;
            m_bDisable = 1;
            w.swallowTravel = SW_SWALLOW_TRAVEL;
            w.swallowFuse = SW_SWALLOW_FUSE;
            w.swallowStart = *start;
        }
    }

    w.pos.m_Pos = w.pos.m_OldPos = *start;
    KfUnitMatrix(&w.platformMatrix);
    if (world) {
        w.bWorld = 1;
        w.bPlatform = 0;
    } else {
        // A throw in the camera's frame keeps its position as a camera-space point, and its
        // velocity is read in camera axes too. The world position is then rebuilt from the current
        // camera on each step, so the grenade follows the view.
        const KfMatrixNNGL view = CameraMatrix();
        KfCalcPoint(&w.framePos, &view, start);
        w.bWorld = 0;
        w.bPlatform = 0;
        if (GmMgr_GetStageNo() == 1 && step != 0) {
            w.bPlatform = 1;
            // The lift's matrix at the throw is the baseline from which Move measures how far the
            // lift has gone.
            BossMgr_GetBossStageParam(kPlatformParam, &w.platformMatrix);
        }
    }
    w.velocity = *velocity;
    w.gravity = Vec(0.0f, SW_GRAVITY, 0.0f);
    w.rotation = NoRotation();
    w.spin = NoRotation();
    NewSpin();

    // Thrown, it is two frames out of the hand.
    if (w.bWorld) {
        // Only the current position advances; m_OldPos stays at the hand.
        w.pos.m_Pos += w.velocity * 2.0f;
    } else {
        w.framePos += w.velocity * 2.0f;
        PlaceFromFrame();
    }

    m_Matrix = TranslationTo(w.pos.m_Pos);
    w.arming = SW_ARMING;
    w.fuse = SW_FUSE;
    // The request was built in the initialiser list with the same s_iID value. The increment has
    // to come after that, or RetireRequest would search for a number the queue does not hold.
    m_ID = s_iID++;
    if (g_pCAttackColliMgr)
        g_pCAttackColliMgr->ReqAttack(&m_Request);
    m_CamDir = CameraDirection();
}

CSubWeapon::~CSubWeapon()
{
    RetireRequest(true);
    delete m_pAcr;
}

// Gives the slot back before the task ends, so that the manager can reuse it. The stored address
// is cleared as well, since a second Kill would otherwise empty a slot that may by then belong to
// another grenade. The effect pointer is nulled because the destructor deletes it again.
void CSubWeapon::Kill()
{
    if (m_ppSlot)
        *m_ppSlot = nullptr;
    m_ppSlot = nullptr;
    delete m_pAcr;
    m_pAcr = nullptr;
    MlTask::Kill();
}

// Marks this grenade's queued request as done. Explode passes false, since the grenade lives on
// for its effect and the pointers stay valid; the destructor passes true.
void CSubWeapon::RetireRequest(bool forget)
{
    // Without an attack manager there is no queue to search.
    CAttackRequest* r = AttackColliMgr_SearchRequest(ATKTYPE_SUBWEAPON, m_Player, m_ID);
    if (!r)
        return;
    r->m_bDone = 1;
    // A dying grenade leaves nothing in the queue that reaches its memory.
    if (forget) {
        r->sub.pPos = nullptr;
        r->sub.pGrenade = nullptr;
    }
}

// Subtracting each draw from 2048 lets the grenade turn either way about each axis.
void CSubWeapon::NewSpin()
{
    const int a = KfRandomI(4096);
    const int b = KfRandomI(4096);
    const int c = KfRandomI(4096);
    m_Work.spin.x = 2048 - a;
    m_Work.spin.y = 2048 - b;
    m_Work.spin.z = 2048 - c;
}

// Uses the camera as it is now, not as it was at the throw. w is set back to 1 because adding two
// points also adds their w.
void CSubWeapon::PlaceFromFrame()
{
    KfVectorNNGL p = CameraPosition() + FromCamera(m_Work.framePos);
    p.w = 1.0f;
    m_Work.pos.m_Pos = p;
}

// Turns the velocity alone, as the world position is already up to date. Call it only while bWorld
// is 0, or the velocity is rotated twice. Gravity is not turned: it acts along the camera's
// vertical before this call and the world's after it.
void CSubWeapon::ToWorld()
{
    m_Work.velocity = FromCamera(m_Work.velocity);
    m_Work.bWorld = 1;
}

void CSubWeapon::Main()
{
    if (g_CPauseMgr.GetLevel() != 0)
        return;
    const float s = FrameRateMgr_GetDiffByVcntf();
    SWWork& w = m_Work;
    switch (m_State) {
    case SWSTATE_FLY:
        Move(s);
        w.arming = std::max(w.arming - s, 0.0f);
        w.fuse -= s;
        if (w.fuse <= 0.0f) {
            Explode();
            // The fuse is used again after the blast, now as the time the exploded state lasts
            // before Kill.
            w.fuse = SW_FUSE;
        }
        break;
    case SWSTATE_EXPLODED:
        // The request becomes the flag on the first step after the explosion and is cleared at
        // once, so the next step lowers the flag again. GetExplodeFlag therefore reports each
        // blast for one step.
        m_bExploded = m_bExplodeReq;
        m_bExplodeReq = 0;
        w.fuse -= s;
        if (w.fuse <= 0.0f) {
            Kill();
            return;
        }
        break;
    case SWSTATE_SWALLOWED: {
        const KfVectorNNGL mouth = CST1BOSSAIMgr_GetMouthPos();
        if (w.swallowTravel > 0.0f) {
            w.swallowTravel = std::max(w.swallowTravel - s, 0.0f);
            // t runs from 1 at the hand to 0 at the mouth: with half the travel time left it is
            // 0.5, midway. The mouth is read afresh each step, so the path bends with the boss's
            // head. The swallow fuse starts only after arrival.
            const float t = w.swallowTravel / SW_SWALLOW_TRAVEL;
            w.pos.m_Pos = mouth * (1.0f - t) + w.swallowStart * t;
        } else {
            w.swallowFuse -= s;
            if (w.swallowFuse <= 0.0f) {
                Explode();
                w.fuse = SW_SWALLOW_FUSE;
            }
            w.pos.m_Pos = mouth;
        }
        w.pos.m_Pos.w = 1.0f;
        break;
    }
    default:
        break;
    }
    ShadowStep();
    AcrMain(s);
}

// One step of flight: gravity and motion, the lift's shift, the background test, spin, and last
// the check for leaving the camera's frame. The order matters, because the collision test and that
// last check both use the old position as corrected for the lift.
void CSubWeapon::Move(float s)
{
    SWWork& w = m_Work;
    if (m_State == SWSTATE_SWALLOWED)
        return;
    w.pos.m_OldPos = w.pos.m_Pos;
    w.velocity += w.gravity * s;
    w.velocity.w = 0.0f;
    if (w.bWorld) {
        w.pos.m_Pos += w.velocity * s;
    } else {
        w.framePos += w.velocity * s;
        PlaceFromFrame();
    }

    if (w.bPlatform) {
        KfMatrixNNGL now = w.platformMatrix;
        BossMgr_GetBossStageParam(kPlatformParam, &now);
        // Only the lift's translation since the last step is used, not its rotation. A position in
        // the camera's frame gets no shift, as it is rebuilt from the camera; the old position is
        // shifted in both cases.
        const KfVectorNNGL d = Vec(now.m[12] - w.platformMatrix.m[12], now.m[13] - w.platformMatrix.m[13],
                                   now.m[14] - w.platformMatrix.m[14], 0.0f);
        if (w.bWorld)
            w.pos.m_Pos += d;
        w.pos.m_OldPos += d;
        w.platformMatrix = now;
    }

    IzCollisionSphere sphere;
    sphere.center = w.pos.m_Pos;
    sphere.radius = SW_RADIUS;
    KfVectorNNGL second = w.pos.m_OldPos;
    if (CBgColliMgr::CheckCollision(&sphere, &second, 0, nullptr, COLORDER_09, 1)) {
        // The material, like the normal below, is left in shared state by the collision test, so
        // both have to be read before another test runs.
        const int material = sMaterialBG;
        // Materials past the table are not taken; once in water, water holds it.
        if (material >= 0 && material < SW_MATERIALS && !(material == MATBG_WATER && m_bInWater)) {
            m_bBounce = 1;
            m_BounceNorm = Normalised(CBgCollisionUtil::GetNormCollision());
            m_BounceMaterial = material;
        }
    }
    if (m_bBounce)
        Bounce();
    else
        m_BounceCool = std::max(m_BounceCool - s, 0.0f);

    w.rotation.Add(Step(w.spin.x, s), Step(w.spin.y, s), Step(w.spin.z, s));

    if (!w.bWorld) {
        const KfVectorNNGL v = CameraDirection();
        const KfVectorNNGL fromCamera = w.pos.m_Pos - CameraPosition();
        // Compares with the previous step's direction, so a slow turn never adds up to a drop. The
        // new world velocity is the distance really covered over the step: 0.5 units in a step of
        // 0.5 gives 1.0. That keeps the path smooth at the change.
        if (Dot(v, m_CamDir) < kCameraTurn && std::sqrt(Dot(fromCamera, fromCamera)) >= kLeaveFrameDistance) {
            if (s > 0.0f) {
                w.velocity = (w.pos.m_Pos - w.pos.m_OldPos) * (1.0f / s);
                w.velocity.w = 0.0f;
            }
            w.bWorld = 1;
        }
        m_CamDir = v;
    }
}

// Puts the grenade back where it was before the contact, so it is not left inside the surface, and
// changes its velocity by material. From here on it is in world space.
void CSubWeapon::Bounce()
{
    SWWork& w = m_Work;
    w.pos.m_Pos = w.pos.m_OldPos;
    if (!w.bWorld)
        ToWorld();
    const SwHitRow& row = SwHitTable[m_BounceMaterial];
    if (m_BounceMaterial == MATBG_WATER) {
        // Water can only shorten the fuse; a grenade with less time left keeps what it has.
        w.fuse = std::min(w.fuse, SW_SHORT_FUSE);
        m_bInWater = 1;
        if (GmMgr_GetStageNo() == kWaterEffectStage) {
            // Kept after the splash, because Explode shows the water blast at this same point.
            m_SplashPos = CBgColliMgr::GetInterPos();
            m_SplashPos.y += kShadowLift;
            KfRotationWIN none = NoRotation();
            BgMgr_AddBgMistrela(0, SW_BG_EFFECT_SPLASH, &m_SplashPos, &none);
        }
    }
    const KfVectorNNGL& n = m_BounceNorm;
    const float along = Dot(w.velocity, n);
    if (m_BounceCool > 1.0f) {
        // A second contact within about two frames: softer, no new spin, no sound.
        w.velocity -= n * (kSoftBounce * row.bounce * along);
        w.spin.x = int32_t(float(w.spin.x) * kSoftSpin);
        w.spin.y = int32_t(float(w.spin.y) * kSoftSpin);
        w.spin.z = int32_t(float(w.spin.z) * kSoftSpin);
    } else {
        // For example, a head-on speed of 1.0 with bounce 1.85 and damping 0.65 comes back at 0.85
        // and leaves at about 0.55. Motion along the surface is only damped, to 0.65. The softer
        // branch above would give 0.39, then about 0.25.
        w.velocity -= n * (row.bounce * along);
        NewSpin();
        if (row.se != -1)
            SoundMgr_SePlay(row.se, 1.0f);
    }
    w.velocity *= row.damping;
    w.velocity.w = 0.0f;
    m_BounceCool = SW_BOUNCE_COOLDOWN;
    m_bBounce = 0;
}

// Makes the blast and switches to the exploded state. The caller must set the fuse afterwards,
// since it then times that state. A swallowed grenade sends no blast attack, so this test has to
// come before the state changes.
void CSubWeapon::Explode()
{
    if (m_State != SWSTATE_SWALLOWED) {
        m_Sphere.center = m_Work.pos.m_Pos;
        m_Sphere.radius = SW_EXPLOSION_RADIUS;
        CAttackRequest blast(m_Player, &m_Sphere, 0);
        if (g_pCAttackColliMgr)
            g_pCAttackColliMgr->ReqAttackAfterLoop(&blast);
    }
    RetireRequest(false);
    m_bDisable = 1;
    SoundMgr_SePlay(m_bInWater ? SW_SE_EXPLODE_WATER : SW_SE_EXPLODE, 1.0f);
    PlMgr_SendMessage(m_Player, SW_PLAYER_MESSAGE_SHAKE, 0, 0);
    m_State = SWSTATE_EXPLODED;
    m_bExplodeReq = 1;
    if (m_bInWater && GmMgr_GetStageNo() == kWaterEffectStage) {
        KfRotationWIN none = NoRotation();
        BgMgr_AddBgMistrela(0, SW_BG_EFFECT_WATER_BLAST, &m_SplashPos, &none);
    } else {
        m_bAcrOn = 1;
    }
}

// Throws the grenade back once; later calls do nothing. Only the horizontal part of the direction
// counts. Flying head-on at 0.4 it turns to 0.08 the other way, and damping leaves 0.04; at 1.0 it
// would leave at 0.1 and is cut to 0.05. The cut applies to the whole velocity, the vertical part
// included.
void CSubWeapon::ReflectSub(const KfVectorNNGL& away)
{
    if (m_bReflected)
        return;
    SWWork& w = m_Work;
    w.pos.m_Pos = w.pos.m_OldPos;
    if (!w.bWorld)
        ToWorld();
    const KfVectorNNGL n = Normalised(Vec(away.x, 0.0f, away.z, 0.0f));
    w.velocity -= n * (kReflect * Dot(w.velocity, n));
    NewSpin();
    w.velocity *= kReflectDamping;
    const float speed = std::sqrt(Dot(w.velocity, w.velocity));
    if (speed > kReflectSpeed)
        w.velocity *= kReflectSpeed / speed;
    w.velocity.w = 0.0f;
    w.fuse = std::min(w.fuse, SW_SHORT_FUSE);
    m_bReflected = 1;
}

void CSubWeapon::ColliHitMsg(HitMsgParam* msg)
{
    // Only a flying grenade reacts, so one that has exploded or been swallowed cannot be set off
    // again by a shot.
    if (!msg || m_State != SWSTATE_FLY)
        return;
    switch (msg->m_MsgKind) {
    case HITMSG_SHOT:
        // Shots do not count until the arming time has run out, so the player's fire cannot set it
        // off as it leaves the hand. A bounce message is taken even before that.
        if (m_Work.arming > 0.0f)
            return;
        if (--m_HitsLeft <= 0) {
            Explode();
            m_Work.fuse = SW_FUSE;
        }
        break;
    case HITMSG_BOUNCE: {
        KfVectorNNGL away = HitMsgGetVector(msg);
        away.w = 1.0f;
        ReflectSub(away);
        break;
    }
    default:
        break;
    }
}

// Looks straight down for ground and sets the shadow just above it. The flag is cleared first, so
// a miss or too great a height leaves no shadow. The alpha falls evenly from 1 at the ground to 0
// at SW_SHADOW_REACH.
void CSubWeapon::ShadowStep()
{
    m_bShadow = 0;
    if (m_State == SWSTATE_EXPLODED)
        return;
    const KfVectorNNGL& p = m_Work.pos.m_Pos;
    IzCollisionLine down;
    down.origin = p;
    down.direction = Vec(0.0f, -kShadowProbe, 0.0f, 0.0f);
    if (!CBgColliMgr::CheckCollision(&down, 1, COLORDER_09, 0))
        return;
    const float ground = sPosInter.y + kShadowLift;
    const float height = p.y - ground;
    if (height > 0.0f && height <= SW_SHADOW_REACH) {
        m_bShadow = 1;
        m_ShadowPos = Vec(p.x, ground, p.z);
        m_ShadowAlpha = (SW_SHADOW_REACH + ground - p.y) / SW_SHADOW_REACH;
    }
}

void CSubWeapon::AcrMain(float s)
{
    // The effect is prepared during flight, and tried again on each step until the data set is
    // there, so it is ready when the blast switches it on.
    if (!m_pAcr) {
        CAvpDiamante* set = PlMgr_GetDiamantePtr();
        if (set && set->m_dataInst)
            m_pAcr = Effect_StartTrunk(set, SW_EXPLOSION_EFFECT, nullptr);
    }
    if (!m_bAcrOn || !m_pAcr)
        return;
    EnvMgr_SetEnv(SW_ENV);
    Effect_SetRoot(m_pAcr, TranslationTo(m_Work.pos.m_Pos));
    m_pAcr->ServerExec(s);
}

void CSubWeapon::Post()
{
    if (g_CPauseMgr.GetLevel() == 0 && m_bAcrOn && m_pAcr)
        m_pAcr->ServerPostExec();
}

void CSubWeapon::Draw()
{
    // Done before the environment is checked, so the collision still follows the grenade when
    // nothing can be drawn. After the blast the matrix keeps its last place.
    if (m_State == SWSTATE_FLY || m_State == SWSTATE_SWALLOWED) {
        // Its collision is placed by what is drawn.
        m_Matrix = TranslationTo(m_Work.pos.m_Pos);
        KfRotateMatrixXYZ(&m_Matrix, &m_Matrix, m_Work.rotation.x, m_Work.rotation.y, m_Work.rotation.z);
    }
    HyEnv* env = EnvMgr_SetEnv(SW_ENV);
    if (!env)
        return;
    if ((m_State == SWSTATE_FLY || m_State == SWSTATE_SWALLOWED) && m_pModel) {
        LightMgr_SetLightScene(SW_LIGHT_SCENE_MODEL);
        env->SetCurrentMatrix(&m_Matrix);
        m_pModel->Draw();
    }
    if (m_bShadow && m_pShadowModel) {
        env->_stackAttribute();
        HyAttribute* a = env->GetAttribute();
        bool masks = false;
        uint8_t firstMask = 0;
        if (a) {
            // A translucent shadow still writes depth, so that it is drawn once.
            if (!a->depthMask[2]) {
                masks = true;
                firstMask = a->depthMask[0];
                a->depthMask[2] = 1;
                a->depthMask[1] = a->depthMask[0];
            }
            a->_setControl(~0u, HY_ATTR_ALPHA_MULTIPLY);
            a->alpha = m_ShadowAlpha;
        }
        KfMatrixNNGL m = TranslationTo(m_ShadowPos);
        // The shadow shrinks as it fades: at half the reach the alpha is 0.5 and the scale 0.1,
        // against 0.2 on the ground.
        const float spread = kShadowScale * m_ShadowAlpha;
        nnScaleMatrix(&m, &m, spread, 1.0f, spread);
        LightMgr_SetLightScene(SW_LIGHT_SCENE_MODEL);
        env->SetCurrentMatrix(&m);
        m_pShadowModel->Draw();
        env->_stackAttribute();
        // The attribute is fetched again after stacking, and the alpha and depth settings are put
        // back on it so that later drawing does not inherit them. The depth mask is restored only
        // if it was changed above.
        if ((a = env->GetAttribute())) {
            a->alpha = 0.0f;
            a->_setControl(~HY_ATTR_ALPHA_MULTIPLY, 0);
            if (masks) {
                a->depthMask[0] = a->depthMask[1] = firstMask;
                a->depthMask[2] = 0;
            }
        }
    }
    if (m_bAcrOn && m_pAcr) {
        Effect_SetEnvUnit(SW_ENV);
        LightMgr_SetLightScene(SW_LIGHT_SCENE_EFFECT);
        Effect_Queue(m_pAcr);
    }
}
