// The attack and body collision managers: the lists of registered character
// collisions, the attack requests (shots, fictitious shots, explosions, grenades,
// probes, stage-3 boss capsules) resolved once a frame against the background and the
// character collisions, the body contact scan with its push-out messages, and the
// vs-joint list that swinging joints are pushed out of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/player/collision/CharaColli.h"
#include "game/player/collision/CollisionFile.h"
#include "task/MlTask.h"

enum ATKTYPE : int32_t {
    ATKTYPE_LINE = 0,
    ATKTYPE_SPHERE = 1,
    ATKTYPE_SUBWEAPON = 2,
    ATKTYPE_BGPROBE = 3,
    ATKTYPE_ST3BOSS = 4,
    ATKTYPE_FICTITIOUS = 5,
    ATKTYPE_NUM = 6,
};

// A grenade's current and previous positions.
struct CSubWeaponPos {
    KfVectorNNGL m_Pos;
    KfVectorNNGL m_OldPos;
};

// An attack request: ten 32-bit words, copied into the queues by value. Requests of
// types 0, 2, 3 and 5 read their owner's data through pointers, so the owner keeps it
// alive and current while the request is queued.
class CAttackRequest {
public:
    CAttackRequest() = default;
    CAttackRequest(int player, IzCollisionLine* line);                // ATKTYPE_LINE
    CAttackRequest(int player, IzCollisionLine* line, ATKTYPE type);  // ATKTYPE_FICTITIOUS
    CAttackRequest(int owner, IzCollisionSphere* sphere, int);         // ATKTYPE_SPHERE, one scan
    CAttackRequest(int player, CSubWeaponPos* pos, int id, CColliHitMsg* grenade); // ATKTYPE_SUBWEAPON
    CAttackRequest(int, int index, KfVectorNNGL* centre, float);       // ATKTYPE_BGPROBE, radius 8
    explicit CAttackRequest(const IzCollisionCapsule* capsule);        // ATKTYPE_ST3BOSS

    // The sphere's centre and radius into words 7 to 10, so that the explosion is read
    // from the request and not from an owner that may be gone by the scan.
    void CopySphere();

    int32_t m_Type = ATKTYPE_LINE;
    int32_t m_Owner = -1;
    int32_t m_bDone = 0;
    union {
        uint32_t m_Word[7] = {};
        struct {
            IzCollisionLine* pLine;
        } line;
        struct {
            IzCollisionSphere* pSphere;
            int32_t scans; // scans left
            float center[3];
            float radius;
        } sphere;
        struct {
            CSubWeaponPos* pPos;
            CColliHitMsg* pGrenade;
            int32_t id;
        } sub;
        struct {
            int32_t index;
            KfVectorNNGL* pCenter;
            float radius;
        } probe;
        struct {
            float p1[3];
            float p2[3];
            float radius;
        } capsule;
    };
};
static_assert(sizeof(CAttackRequest) == 40);
static_assert(offsetof(CAttackRequest, m_Word) == 12);

// An element of the sorted shape lists: key, collision, shape and the set's flags and
// position.
struct CIzFloat32Distance {
    float m_Key;
    CCharaCollision* m_pCollision;
    tagHitPart* m_pPart;
    int32_t m_bPos;
    int32_t m_bDirect;
    KfVectorNNGL m_Pos;
};

class CCharaColliMgrBase : public MlTask {
public:
    explicit CCharaColliMgrBase(MlTask* parent) : MlTask(parent) {}
    void Post() override;
    void PostOut() override;
    virtual void Scan() = 0;
    virtual void DestroyPartsCollisionVsJoint() {}

    void Add(CCharaCollision* c);
    void AddVsJoint(CCharaCollision* c);
    void Remove(CCharaCollision* c);
    void RemoveVsJoint(CCharaCollision* c);

    std::vector<CCharaCollision*> m_List;
    std::vector<CCharaCollision*> m_VsJointList;
};

// What the scan asks of the player manager: whether it exists, an impact at a wall hit
// by the wall's material, and a shot trail for a shot that hit nothing. The default
// is the player manager's: its impact effects in its slots.
class CAttackColliPlayerSide {
public:
    virtual ~CAttackColliPlayerSide() = default;
    virtual int IsExist();
    virtual void Impact(int material, const KfVectorNNGL& pos, const KfVectorNNGL& normal);
    virtual void ShotTrail(const KfVectorNNGL& origin, const KfVectorNNGL& dir);
};
// Installing null puts the default back.
void AttackColliPlayerSide_Install(CAttackColliPlayerSide* side);
CAttackColliPlayerSide* AttackColliMgr_GetPlayerSide();

class CAttackColliMgr : public CCharaColliMgrBase {
public:
    explicit CAttackColliMgr(MlTask* parent);
    ~CAttackColliMgr() override;

    void Scan() override;
    void DestroyPartsCollisionVsJoint() override;
    void ScanVsJoint();

    // Requests of types 0 to 5 are queued (by copy); others are refused.
    void ReqAttack(CAttackRequest* r);
    // For requests made while the scan runs (hit handlers): tested in the next scan.
    void ReqAttackAfterLoop(CAttackRequest* r);
    void DestroyAttackList();
    void DestroyAllList();
    // Removes every queued request of the type from both queues.
    void RemoveAttackType(int type);
    // The first queued request of the type, owner and (for grenades) id, or null.
    CAttackRequest* SearchRequest(int type, int owner, int id);

    static int CheckVsJoint(const KfVectorNNGL* centre, const float* radius, KfVectorNNGL* out);

    float m_ShotLength = 300.0f;
    int32_t m_bVsJointReady = 0;
    std::vector<CAttackRequest> m_Request;
    std::vector<CAttackRequest> m_RequestAfterLoop;

    static std::vector<CIzFloat32Distance> m_DMSList;
    static std::vector<CIzFloat32Distance> m_DMSVsJointList;

private:
    void SetPartsCollision();
    void SortCollision(const KfVectorNNGL& camera);
    void DestroyPartsCollision();
    int Request(CAttackRequest* r, std::vector<CAttackRequest>* queue);
    void LineTest(const CAttackRequest& r);
    int SphereTest(const CAttackRequest& r);
    void SubWeaponTest(const CAttackRequest& r);
    void ProbeTest(const CAttackRequest& r);
    void St3BossTest(const CAttackRequest& r);

    std::vector<tagPartsCollision*> m_Sets;
    std::vector<tagPartsCollision*> m_VsJointSets;
};

class CBodyColliMgr : public CCharaColliMgrBase {
public:
    explicit CBodyColliMgr(MlTask* parent);
    ~CBodyColliMgr() override;
    void Scan() override;
    void DestroyAllList();
};

extern CAttackColliMgr* g_pCAttackColliMgr;
extern CBodyColliMgr* g_pCBodyColliMgr;

void new_AttackColliMgr(MlTask* parent);
void new_BodyColliMgr(MlTask* parent);

void AttackColliMgr_PreCalcVsJoint();
int AttackColliMgr_CheckVsJoint(const KfVectorNNGL* centre, const float* radius, KfVectorNNGL* out);
void AttackColliMgr_SetShotLength(float length);
// The grenade's request search: its queued request of type 2, or null (also without a
// manager).
CAttackRequest* AttackColliMgr_SearchRequest(int type, int owner, int id);

// 0 out of reach or without a camera, 1 a hit without point, 2 with position and normal.
int GetIntersection(IzCollisionSphere sphere, IzCollisionLine line, float reach, KfVectorNNGL* pos,
                    KfVectorNNGL* norm);
float GetColliHitDepth(const KfVectorNNGL& centre, HitMsgParam* msg);
float CalcDamage(HitMsgParam* msg, float max, const KfMatrixNNGL* target);
void SendHitShotMes(HitMsgParam* msg);
