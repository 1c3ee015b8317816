// The base of the zako that crawl on floors, walls and ceilings (types 25, 26 and 29).
// A crawler's body frame is stuck to a background surface: a stick rotation turns the
// body's local up onto the surface normal found by the first stick-ray hit, and a
// heading turns it about that up. The base follows the surface with a ray, pushes the
// body out of walls it runs into, lifts the body centre off the surface, builds the
// draw, collision and shadow matrices from that frame and keeps a territory point that
// neighbouring crawlers keep clear of. It has no states: the types own the machines
// and call these operations from their state handlers.
//
// The death tumble of the crawling kinds (a drop off the surface, bounces on what lies
// below, walls met on the way) is written once here, its differences as data, so that
// a type that is not a crawler can run it too.
#pragma once

#include <cstdint>

#include "game/enemy/ZakoBase.h"
#include "game/player/collision/BgColliMgr.h"
#include "kf_varn/KfTypes.h"
#include "system/IzCollision.h"

// What the crawlers ask of the players, the camera and the sound, behind one small
// interface so that tests can script and record it. The default set asks the player
// manager (the players stand at the origin and nobody can be hurt without it), the
// camera controller (no look-at point without it) and the sound manager.
class CCrawlerNeighbours {
public:
    virtual ~CCrawlerNeighbours() = default;
    // CPlayerMgr::GetPlayerPosition, scale 1.0: player 0 or 1, or 2 the camera's place.
    virtual void PlayerPosition(int player, KfVectorNNGL* out);
    virtual int CanDamagePlayer(int player);
    // CamCtrlMgr_GetCamTarget: 0 and the vector unchanged without camera control.
    virtual int CamTarget(KfVectorNNGL* out);
    // CCamCtrlMgr::SetShake with no rate; skipped without the camera controller.
    virtual void Shake(const KfVectorNNGL& amplitude, float frames, int speed, int kind);
    virtual void SePlay(int id);
    // CPlayerMgr::GetPlayerPosition at another scale of the players' spread.
    virtual void PlayerPositionScaled(int player, float scale, KfVectorNNGL* out);
    // CEnemyEffectMgr::CreateEffect (flags 1); nothing without the manager.
    virtual void Effect(int set, int entry, KfMatrixNNGL* matrix);
    // CEnemyEffectMgr::CreateCoordinateEffect: an effect bound to the enemy's pose;
    // the new task or null (without the manager too).
    virtual MlTask* CoordinateEffect(CEnemyBase* enemy, int set, int entry, KfMatrixNNGL* matrix, int flags);
    // HyScreen::CalculateProjection of the point with game camera 5 on its screen: 1
    // when it falls on the screen; 0 without the camera.
    virtual int OnScreen(const KfVectorNNGL& point);
};
// Never null; null puts the default set back.
CCrawlerNeighbours* CrawlerNeighbours();
void CrawlerNeighbours_Install(CCrawlerNeighbours* neighbours);

// ---- The tumble ----

// What differs between the crawling kinds' tumbles.
struct SCrawlerTumbleStyle {
    float gravity;        // taken off the move direction's y each frame step
    float slide;          // travel against the front each frame step
    eColOrder order;      // of the fall ray and the ground probe
    int32_t wallStops;    // a wall contact of the push-out stops the body outright
};
// The falling body, as the type keeps it: its velocity and facing, the two segments it
// tests, its bounce count (the first bounce is the one made at 0 or below; it alone
// counts) and whether it met a wall.
struct SCrawlerTumbleBody {
    KfVectorNNGL& move;
    KfVectorNNGL& front;
    IzCollisionLine& ground;  // from half a radius below the body, a radius up
    IzCollisionLine& fall;    // from the body centre along the frame's travel
    int32_t& bounces;
    int32_t& wallHit;
};
// What a step reports, as bits.
enum : int {
    CRAWLER_TUMBLE_WALL = 1,          // a wall was met: the wall sound
    CRAWLER_TUMBLE_FIRST_BOUNCE = 2,  // the body came down the first time
    CRAWLER_TUMBLE_SETTLED = 4,       // a bounce left it too little rise: the end
};
constexpr float CRAWLER_TUMBLE_TIME = 180.0f;
// One frame of the tumble: `p` the root moved this frame (in: the root, out: the
// root to request), `q` the previous root, `centre` the body centre, `radius` the body
// radius; `wallContact` and `wallNormal` the wall push-out's last report.
// The end state's floor: the root set on the floor the line `reach` below it meets in
// `order` when that floor faces up; 1 when it did.
int CrawlerSnapRootToFloor(CEnemyBase& enemy, float reach, eColOrder order);

int CrawlerTumble_Step(const SCrawlerTumbleStyle& style, const SCrawlerTumbleBody& body, KfVectorNNGL& p,
                       const KfVectorNNGL& q, const KfVectorNNGL& centre, float radius, int wallContact,
                       const KfVectorNNGL& wallNormal);

// ---- The base ----

// Stick directions.
enum : int32_t {
    CRAWLER_STICK_NONE = 0,
    CRAWLER_STICK_SIDE_1 = 1,  // on a wall heading sideways
    CRAWLER_STICK_SIDE_2 = 2,
    CRAWLER_STICK_CEILING = 3, // on a wall heading up or down, or on a ceiling
    CRAWLER_STICK_FLOOR = 4,
};
constexpr int32_t CRAWLER_CATEGORY = 6;
// The stick ray starts this far above the root.
constexpr float CRAWLER_STICK_LIFT = 4.0f;
// A wall contact's normal in the stick frame has its up part inside this band.
constexpr float CRAWLER_WALL_BAND = 0.25f;
constexpr int CRAWLER_TURN_STEP = 0x200;

class CZakoCrawler : public CZakoBase {
public:
    CZakoCrawler(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot);
    ~CZakoCrawler() override;

    void Draw() override;
    // The body alone, without the shadows; 0 when it is not drawn this frame.
    int DrawBody();
    void GetPos(KfVectorNNGL& out) override;
    void SetPosQuick(KfVectorNNGL& v) override;
    void RotateNodeVector(KfVectorNNGL& v) override;
    int GetNodeName(int node) override;
    int GetBloodLevel(int node) override;
    void ColliHitMsg(HitMsgParam* msg) override;
    void ReleaseCatchMsg() override;
    int CalcCollisionMatrix() override;
    int CalcDrawMatrix() override;
    void SetCapsule() override;
    int IsInWater() override { return 0; }
    void CalcShadowMatrix() override;
    int GetFinishDmgType(int code) override;
    int GetMyNextAttack() override;
    // Turns the vector by the body orientation as a direction (by its inverse when
    // `inverse` is set).
    using CEnemyBase::RotateVector;
    virtual void RotateVector(KfVectorNNGL* v, unsigned inverse);

    // The surface-following ray with its reach below the root; 1 on a surface. The
    // order comes from the special-surface flag.
    int CheckStickCollision(float reach, eColOrder unused = COLORDER_02);
    // The end state's start: the direct catch given up, the fade, a landing sound and a
    // light shake, the stick check below the root, the motion played once.
    void CrawlerEndInit();
    // The end state's frame: once the motion nears its end the pose holds where it is
    // and `ended` is set; the root snaps to the floor below (1 when it found one).
    int CrawlerEndExec(int32_t& ended, eColOrder order);
    // The death tumble's first bounce: the thud and a landing sound, the blend into the
    // landing motion, the sphere at the root, the fade, a light shake. The caller then
    // starts its landing motion.
    void CrawlerDeadLanding();
    // The wall push-out; 1 when it pushed the body out of a wall.
    int CheckBGCollision();
    void CheckStickDirection();
    // World into the stick frame (a direction, in place).
    void CalcStickBasedPos(KfVectorNNGL& v);
    // The turn CalcStickBasedPos makes, for a caller that turns many vectors.
    void StickInverse(KfMatrixNNGL* out) const;
    // Turns the y angle of `rot` (null: the heading) toward `target`; 1 when it faces
    // it. Outside the world frame the target is taken into the stick frame in place.
    int TurnToVector(KfVectorNNGL& target, unsigned inWorld, KfRotationWIN* rot, unsigned force, unsigned stepwise);
    void SetTerritory(KfVectorNNGL& v) { m_Territory = v; }
    void GetTerritory(KfVectorNNGL& out) { out = m_Territory; }
    void SetTerritorySize(float) {}

    // Life timer past the turn delay and no turn lock.
    int IsActive() const;
    // The rotations as a direction transform: the stick rotation, then the heading.
    void SurfaceMatrix(KfMatrixNNGL* out) const;
    // Up and front from the stick and heading rotations.
    void UpdateUpVector();
    void UpdateFrontVector();
    // The body orientation (blend or rotations) as a matrix without translation.
    void BodyMatrix(KfMatrixNNGL* out) const;
    void BodyQuaternion(KfQuaternionNNGL* out) const;
    // The part name code of a hit part (its position in the bone table).
    static int PartNameOfBone(int bone);

    // Steps the types' states share.
    // Enemy rotation = stick rotation, draw heading = heading.
    void SurfaceFrameCopy();
    // The heading at once toward the camera, in the stick frame or the world.
    void FaceCamera(unsigned inWorld);
    // A rotation (0, 0, 0) whose y angle faces the camera in the world.
    KfRotationWIN UprightFacing();
    // The motion's root travel this frame (flat, turned by the body) into `p`; 1 when
    // there was one.
    int MotionDrift(KfVectorNNGL& p);
    // Root request = root + the motion's drift.
    void RequestDrift();
    // A free territory ahead of `probe` (world point): no other living crawler's
    // territory within `limit` of it, both taken into this one's stick frame.
    bool TerritoryClear(const KfVectorNNGL& probe, float factor);

    // ---- Fields ----
    int32_t m_bLetsCatch;
    int32_t m_bFirstContact;
    int32_t m_bOnSurface;
    int32_t m_bSpecialSurface;
    KfVectorNNGL m_SideVec;
    KfVectorNNGL m_UpVec;
    KfVectorNNGL m_SurfaceNorm;
    KfVectorNNGL m_FrontVec;
    KfVectorNNGL m_MoveDir;
    KfRotationWIN m_StickRot;
    KfRotationWIN m_HeadRot;
    KfVectorNNGL m_Territory;
    int32_t m_StickDir;
    KfRotationWIN m_DrawHeadRot;
    int32_t m_bQuatBlend;
    KfQuaternionNNGL m_QuatStart;
    KfQuaternionNNGL m_QuatEnd;
    float m_QuatParam;
    int32_t m_bBgCollision;
    int32_t m_bSphereAtRoot;
    IzCollisionSphere m_ColSphere;
    int32_t m_bWallContact;
    KfVectorNNGL m_WallNorm;
    IzCollisionLine m_StickRay;
    IzCollisionLine m_FallRay;
    int32_t m_LastHitPart;

    // The extra shadow's model, a copy of the resident bank's (the zako base draws the
    // blob shadow's).
    HyObject3D* m_pExShadowObj = nullptr;
};
