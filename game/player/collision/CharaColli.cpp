/*
 * Puts a hittable object on the scan lists of the attack and body managers when it is built and
 * takes it off when it is destroyed. The kind decides the lists both times, so m_Kind must not
 * change in between. The objects keep pointers to the owner's matrix, capsule, corners and model
 * handle, which must stay valid while a manager can scan them. A part brings its own capsule and
 * passes its hits on to an owner.
 */
#include "game/player/collision/CharaColli.h"

#include "game/player/collision/AttackColliMgr.h"
#include "system/IzHeap.h"

// The collisions reach the managers through their global pointers. An owner outliving
// the managers (a mode's end deletes tasks in whatever order the tree holds them) finds
// them gone and has nothing to leave.

CRagDollData::~CRagDollData()
{
    if (m_bNoBuffers || !m_bBuffers)
        return;
    IzHeapFree(m_pRagDollMatrix, 0);
    IzHeapFree(m_pRagDollSecond, 0);
}

void CCharaCollision::SetRagDoll(HyObject3D** model, int kind)
{
    m_RagDollKind = kind;
    m_ppRagDollModel = model;
    // The marker is not null but no real handle either, so a null test alone would take it for a
    // model.
    m_bNoBuffers = !model || model == CHARACOLLI_MODEL_MARKER;
}

CCharaCollision::CCharaCollision(const IzCollisionCapsule* capsule, int kind)
{
    m_pCapsule = capsule;
    m_Kind = kind;
    SetRagDoll(nullptr, kind);
    if (g_pCAttackColliMgr)
        g_pCAttackColliMgr->Add(this);
}

CCharaCollision::CCharaCollision(const KfMatrixNNGL* matrix, const IzCollisionCapsule* capsule, HyObject3D** model,
                                 HyNnMatrixShot** shot, int kind)
{
    m_pMatrix = matrix;
    m_pCapsule = capsule;
    m_ppModel = model;
    m_ppMatrixShot = shot;
    m_Kind = kind;
    SetRagDoll(model, kind);
    // The fields are set even without a model; only the registration is skipped.
    if (!model)
        return;
    if (kind == CHARACOLLI_KIND_JOINT) {
        if (g_pCAttackColliMgr)
            g_pCAttackColliMgr->AddVsJoint(this);
        return;
    }
    if (g_pCAttackColliMgr)
        g_pCAttackColliMgr->Add(this);
    if (g_pCBodyColliMgr)
        g_pCBodyColliMgr->Add(this);
    if (kind == CHARACOLLI_KIND_ST1BOSS && g_pCAttackColliMgr)
        g_pCAttackColliMgr->AddVsJoint(this);
}

CCharaCollision::CCharaCollision(const KfVectorNNGL* p0, const KfVectorNNGL* p1, const KfVectorNNGL* p2)
{
    m_pTriPoint[0] = p0;
    m_pTriPoint[1] = p1;
    m_pTriPoint[2] = p2;
    m_Kind = CHARACOLLI_KIND_TRIANGLE;
    SetRagDoll(nullptr, m_Kind);
    if (g_pCAttackColliMgr)
        g_pCAttackColliMgr->Add(this);
}

CCharaCollision::~CCharaCollision()
{
    if (m_Kind == CHARACOLLI_KIND_JOINT) {
        if (g_pCAttackColliMgr)
            g_pCAttackColliMgr->RemoveVsJoint(this);
        return;
    }
    if (g_pCAttackColliMgr)
        g_pCAttackColliMgr->Remove(this);
    // Direct kinds joined the attack list alone, so there is no body list to leave.
    if (CharaColliIsDirectKind(m_Kind))
        return;
    if (g_pCBodyColliMgr)
        g_pCBodyColliMgr->Remove(this);
    if (m_Kind == CHARACOLLI_KIND_ST1BOSS && g_pCAttackColliMgr)
        g_pCAttackColliMgr->RemoveVsJoint(this);
}

CCharaCollisionPart::CCharaCollisionPart() : CCharaCollision(&m_Capsule, CHARACOLLI_KIND_PART)
{
    // The base constructor has already listed this part, holding just the address of m_Capsule,
    // which is built after it. The flag keeps the part out of the tests until Init supplies an
    // owner.
    m_bDisable = 1;
}

void CCharaCollisionPart::Init(CColliHitMsg* owner, const SCapsuleInfo& info)
{
    m_pOwner = owner;
    m_Info = info;
    m_bDisable = 0;
}

void CCharaCollisionPart::ColliHitMsg(HitMsgParam* msg)
{
    if (m_pOwner)
        m_pOwner->ColliHitMsg(msg);
}
