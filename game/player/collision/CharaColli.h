// Character collisions: what a shot, an explosion or another body can touch. Each
// hittable object (enemy, boss, grenade, projectile, prop, item box, boss part) owns one
// CCharaCollision, which says where its hit shapes come from (its capsule, three
// corners, or the collision data of its kind placed at its model's nodes) and receives
// the hit messages. Constructed, it joins the attack and body collision managers' lists
// by its kind; destroyed, it leaves them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kf_varn/KfTypes.h"
#include "system/IzCollision.h"

class HyObject3D;
struct HyNnMatrixShot;
struct tagPartsCollision;
class CCharaCollision;

// Collision kinds: 0 to 38 are enemy type numbers (33 to 38 the bosses).
enum {
    CHARACOLLI_KIND_ST1BOSS = 33,
    CHARACOLLI_KIND_ST3BOSS = 35,
    CHARACOLLI_KIND_ST6BOSS = 38,
    CHARACOLLI_KIND_GRENADE = 256,
    CHARACOLLI_KIND_JOINT = 257,    // only joints collide with it
    CHARACOLLI_KIND_PROP = 258,     // a prop's or item box part's capsule
    CHARACOLLI_KIND_PART = 259,     // capsule parts, projectiles, boss pieces
    CHARACOLLI_KIND_STAGEPART = 262, // the stage-3 boss stage's breakable parts
    CHARACOLLI_KIND_TRIANGLE = 263,
};

// The model handle of collision data placed at the matrix without a model (the grenade).
inline HyObject3D** const CHARACOLLI_MODEL_MARKER = reinterpret_cast<HyObject3D**>(intptr_t(-2));

// Kinds whose shapes the collision carries itself; the body scans skip them.
inline bool CharaColliIsDirectKind(int kind)
{
    return kind == CHARACOLLI_KIND_PROP || kind == CHARACOLLI_KIND_PART || kind == CHARACOLLI_KIND_STAGEPART ||
           kind == CHARACOLLI_KIND_TRIANGLE;
}

// Message kinds.
enum {
    HITMSG_SHOT = 0,       // a shot, an explosion, or a shot that hit only the background
    HITMSG_BODY = 1,       // body contact: word 1 the other collision, words 2-4 the push-out
    HITMSG_BOUNCE = 2,     // grenade bounce: words 2-4 the bounce normal
    HITMSG_PROBE = 3,      // background probe
    HITMSG_ST3BOSS = 4,    // a stage-3 boss capsule touched a stage part
    HITMSG_FICTITIOUS = 5, // a fictitious shot
    HITMSG_DOOR = 6,       // an explosion touched a quad: m_Pos the explosion centre
};

// The hit message: fourteen 32-bit words, read by kind (words a kind does not set are
// not set). It lives on the scan's stack; a receiver must not keep the pointer.
struct HitMsgParam {
    int32_t m_MsgKind;
    int32_t m_Owner;   // player 0 or 1, -1 when no player is credited
    int32_t m_bNoPoint;
    float m_Dir[3];
    int32_t m_PartCode; // node number of the hit part; -1 explosion; -2 not credited
    int32_t m_HitSe;    // the node's hit sound kind, 0 without one
    float m_Pos[3];
    float m_Norm[3];
};
static_assert(sizeof(HitMsgParam) == 56);
static_assert(offsetof(HitMsgParam, m_Dir) == 12);
static_assert(offsetof(HitMsgParam, m_PartCode) == 24);
static_assert(offsetof(HitMsgParam, m_HitSe) == 28);
static_assert(offsetof(HitMsgParam, m_Pos) == 32);
static_assert(offsetof(HitMsgParam, m_Norm) == 44);
static_assert(sizeof(void*) == 4, "word 1 of a body message holds a pointer");

// Body and bounce messages put other fields over words 1 to 4.
inline void HitMsgSetOther(HitMsgParam* m, CCharaCollision* other)
{
    memcpy(reinterpret_cast<uint8_t*>(m) + 4, &other, 4);
}
inline CCharaCollision* HitMsgGetOther(const HitMsgParam* m)
{
    CCharaCollision* other;
    memcpy(&other, reinterpret_cast<const uint8_t*>(m) + 4, 4);
    return other;
}
inline void HitMsgSetVector(HitMsgParam* m, const KfVectorNNGL& v)
{
    const float f[3] = {v.x, v.y, v.z};
    memcpy(reinterpret_cast<uint8_t*>(m) + 8, f, 12);
}
inline KfVectorNNGL HitMsgGetVector(const HitMsgParam* m)
{
    float f[3];
    memcpy(f, reinterpret_cast<const uint8_t*>(m) + 8, 12);
    KfVectorNNGL v;
    v.x = f[0], v.y = f[1], v.z = f[2], v.w = 0.0f;
    return v;
}

// The receiver of hit messages.
class CColliHitMsg {
public:
    virtual ~CColliHitMsg() = default;
    virtual void ColliHitMsg(HitMsgParam*) {}
};

class CharaColliData {
public:
    virtual ~CharaColliData() = default;

    const KfVectorNNGL* m_pTriPoint[3] = {nullptr, nullptr, nullptr}; // kind 263 only
    const KfMatrixNNGL* m_pMatrix = nullptr;          // places the collision data
    const IzCollisionCapsule* m_pCapsule = nullptr;   // the owner's, moved by the owner
    HyObject3D** m_ppModel = nullptr;                 // null: no model; or the marker
    int32_t m_Kind = 0;
    int32_t m_bDisable = 0;     // in no attack test, shape building or vs-joint test
    int32_t m_bShotDisable = 0; // shots, bounces and stage-3 capsules pass; explosions hit
    HyNnMatrixShot** m_ppMatrixShot = nullptr;
    tagPartsCollision* m_pHitShape = nullptr;     // this scan's shapes
    tagPartsCollision* m_pVsJointShape = nullptr; // this frame's vs-joint shapes
};

// Rag-doll buffers of a character. Nothing allocates them yet; the flags say whether the
// destructor has anything to release.
class CRagDollData {
public:
    virtual ~CRagDollData();

    KfMatrixNNGL* m_pRagDollMatrix = nullptr;
    void* m_pRagDollSecond = nullptr;
    int32_t m_bNoBuffers = 1;
    int32_t m_bBuffers = 0;
    int32_t m_RagDollKind = 0;
    HyObject3D** m_ppRagDollModel = nullptr;
};

class CCharaCollision : public CharaColliData, public CRagDollData, public CColliHitMsg {
public:
    // A capsule collision (props, parts, stage parts): the attack list only.
    CCharaCollision(const IzCollisionCapsule* capsule, int kind);
    // A collision on an owner's model. Without a model handle it joins no list; kind 257
    // joins the vs-joint list only; every other kind the attack and body lists, and the
    // stage-1 boss also the vs-joint list.
    CCharaCollision(const KfMatrixNNGL* matrix, const IzCollisionCapsule* capsule, HyObject3D** model,
                    HyNnMatrixShot** shot, int kind);
    // A triangle on three owner-held corners (kind 263): the attack list only.
    CCharaCollision(const KfVectorNNGL* p0, const KfVectorNNGL* p1, const KfVectorNNGL* p2);
    ~CCharaCollision() override;

    CCharaCollision(const CCharaCollision&) = delete;
    CCharaCollision& operator=(const CCharaCollision&) = delete;

private:
    void SetRagDoll(HyObject3D** model, int kind);
};

// The capsule of a part in its owner's node coordinates: radius, end 1, end 2. The owner
// maps it into the part's capsule every frame.
struct SCapsuleInfo {
    float m_Radius;
    float m_Pos1[3];
    float m_Pos2[3];
};
static_assert(sizeof(SCapsuleInfo) == 28);

// A kind-259 collision on a capsule of its own, forwarding its hits to an owner. It
// starts disabled and without owner until Init.
class CCharaCollisionPart : public CCharaCollision {
public:
    CCharaCollisionPart();
    void Init(CColliHitMsg* owner, const SCapsuleInfo& info);
    void ColliHitMsg(HitMsgParam* msg) override;

    CColliHitMsg* m_pOwner = nullptr;
    SCapsuleInfo m_Info{};
    IzCollisionCapsule m_Capsule{};
};
