/*
 * Swings small models from nodes of an owner's figure in three passes: PreCalc gives each joint a
 * random force and an anchor, Calc steps the joints, and Draw puts the result into the scene and
 * the enabled shadow maps. A descriptor row becomes a flat array of joints over the piece's own
 * matrix shot, and a node table leads from callback nodes back to that array. Calc rebuilds the
 * shot, and that walk calls StepNode, which steps one joint and writes its turn into the node.
 * Rings have no joints and turn as one body. A piece that could not be built is null in the set
 * and passed over.
 */
#include "game/bosses/stage1/Boss1Cloth.h"

#include <cstdint>
#include <new>

#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "system/IzHeap.h"

namespace {

constexpr int kSpringLimit = 8192;
constexpr float kSpring = 0.003f;
constexpr float kGravityFactor = 1.0f;
constexpr int kSceneEnv = 5;
// Shadow map n has environment 2 + n, so map 1 is drawn in environment 3.
constexpr int kShadowEnvBase = 2;
// Set on a shadow map's attribute while a piece is drawn into it.
constexpr uint32_t kShadowMapControl = 0x80000;
// The ear ring's swing: the swing object's usual hang.
constexpr float kRingMass = 5.0f;
constexpr float kRingDamping = 0.5f;
constexpr float kRingLength = 3.0f;

//                                        item strands joints  strand firsts     tip   mass0  step  damping
constexpr SClothPieceDesc kChain00Desc = {0, 1, 11, {{2}, {0}, {0}}, 2.6f, 60.0f, 5.0f, 0.7f};
// Three strands of nine joints: the first runs from node 3 to 3 + 9 = 12, the second from 14 to
// 23, the third from 25 to 34. The last joint of a strand weighs 2.0 - 0.2 * 8 = 0.4, so two more
// joints would bring the mass down to zero.
constexpr SClothPieceDesc kL00Desc = {1, 3, 9, {{3}, {14}, {25}}, 5.4f, 2.0f, 0.2f, 0.9f};
constexpr SClothPieceDesc kL01Desc = {2, 3, 7, {{3}, {12}, {21}}, 5.4f, 4.0f, 0.5f, 0.9f};
constexpr SClothPieceDesc kHead00Desc = {3, 2, 4, {{2}, {7}, {0}}, 2.4f, 0.5f, 0.01f, 0.7f};
constexpr SClothPieceDesc kHead01Desc = {4, 2, 4, {{2}, {7}, {0}}, 2.4f, 0.5f, 0.01f, 0.7f};
constexpr SClothPieceDesc kS00Desc = {5, 1, 7, {{3}, {0}, {0}}, 7.4f, 2.5f, 0.2f, 0.8f};

// Each range starts one node past its strand's first, because a joint is stepped at its child
// node. The shift is that start less the joints of the strands before it: the second range of
// kL00Nodes has 15 - 9 = 6, so node 15 steps joint 9. A change to a descriptor's strands needs the
// same change here.
constexpr SClothNodeRange kChain00Nodes[] = {{3, 13, 3}};
constexpr SClothNodeRange kHeadNodes[] = {{3, 6, 3}, {8, 11, 4}};
constexpr SClothNodeRange kS00Nodes[] = {{4, 10, 4}};
constexpr SClothNodeRange kL00Nodes[] = {{4, 12, 4}, {15, 23, 6}, {26, 34, 8}};
constexpr SClothNodeRange kL01Nodes[] = {{4, 10, 4}, {13, 19, 6}, {22, 28, 8}};

template <std::size_t N>
constexpr int Count(const SClothNodeRange (&)[N])
{
    return int(N);
}

// The highest node a piece's joints read.
int DeepestNode(const SClothPieceDesc& d)
{
    // For kL00Desc this comes to 25 + 9 = 34, so its model must have at least 35 nodes.
    int deepest = 0;
    for (int s = 0; s < d.strands; ++s) {
        const int last = d.strand[s].first + d.jointsPerStrand; // the last joint's child
        if (last > deepest)
            deepest = last;
    }
    return deepest;
}

KfVectorNNGL Jitter(const KfVectorNNGL& wind)
{
    // Three draws whatever the ranges: the stream moves the same each frame.
    KfVectorNNGL f;
    f.x = KfRandom(wind.x);
    f.y = KfRandom(wind.y);
    f.z = KfRandom(wind.z);
    f.w = 0.0f;
    return f;
}

// The piece value is the object's address, handed over by Calc when it asked for the node. A node
// that has no joint keeps the matrix the walk gave it.
void StepNode(unsigned node, KfMatrixNNGL* matrix, unsigned piece)
{
    auto* p = reinterpret_cast<CClothJointPiece*>(uintptr_t(piece));
    if (!p || !matrix)
        return;
    if (CSwingJoint* j = p->JointOfNode(node)) {
        // The step goes first, so that the rotation copied next is this frame's. Only the rotation
        // is replaced; the node keeps its own translation.
        j->Calc(&p->m_World);
        KfCopyMatrixRotation(matrix, &j->m_pJoint->m_Bone);
    }
}

// The drawing into the active shadow maps, under the matrix already chosen.
void DrawIntoShadowMaps(HyObject3D* obj, const KfMatrixNNGL* m)
{
    if (!pShadowMgr)
        return;
    for (int map = 0; map < SHADOWMGR_MAP_COUNT; ++map) {
        if (!pShadowMgr->m_Work[map].enabled)
            continue;
        HyEnv* e = EnvMgr_SetEnv(kShadowEnvBase + map);
        if (!e)
            continue;
        e->_stackAttribute();
        HyAttribute* a = e->GetAttribute();
        if (a)
            a->_setControl(~0u, kShadowMapControl);
        e->SetCurrentMatrix(m);
        obj->Draw();
        // The attribute is fetched again after this call instead of reusing the pointer from
        // before the draw, since the call may change which one is current.
        e->_stackAttribute();
        if ((a = e->GetAttribute()))
            a->_setControl(~kShadowMapControl, 0);
    }
}

// Into the game scene with shadow casting around it, then into the shadow maps.
void DrawPiece(HyObject3D* obj, const KfMatrixNNGL* m)
{
    if (!obj)
        return;
    if (HyEnv* env = EnvMgr_SetEnv(kSceneEnv)) {
        // Casting is on for this one draw and cleared on the same environment, so that later
        // drawings there do not inherit it.
        ShadowMgr_SetShadowCast(env);
        env->SetCurrentMatrix(m);
        obj->Draw();
        ShadowMgr_ClearShadowCast(env);
    }
    DrawIntoShadowMaps(obj, m);
}

} // namespace

// ---- Joint pieces ----

CClothJointPiece::CClothJointPiece(const SClothPieceDesc& desc, const SClothNodeRange* nodes, int ranges,
                                   HyModelCallback callback)
    : m_Desc(desc), m_pNodes(nodes), m_NodeRanges(ranges), m_Callback(callback)
{
    KfUnitMatrix(&m_World);
    // From here on each early return leaves m_pJoint null, which is how IsBuilt reports failure.
    // Whatever was obtained by then stays in the members for the destructor to release.
    m_pObj = DataMgr_DuplicateObject3D(ST1BOSSCLOTH_BANK, desc.item);
    if (!m_pObj || !m_pObj->m_model)
        return;
    // A model without the nodes the joints hang on is no piece (the joints would read
    // past its shot).
    if (m_pObj->GetNodeCount() <= DeepestNode(desc))
        return;
    HyModel* model = m_pObj->m_model;
    const int size = HyMatrixShotGetSize(model);
    if (size <= 0)
        return;
    m_pShot = static_cast<HyNnMatrixShot*>(IzHeapAlloc(unsigned(size), 0));
    if (!m_pShot)
        return;
    HyInitMatrixShot(m_pShot, model);
    // The builder's answer says nothing (it is 0 when it built too); the joints read the
    // rest pose from this shot.
    HyMatrixShotMakeByModel(m_pShot, model, nullptr);
    const int count = desc.strands * desc.jointsPerStrand;
    // The trailing parentheses zero the array, so the clean-up below can delete all count entries
    // even when only some were made.
    auto** joints = new (std::nothrow) CSwingJoint*[size_t(count)]();
    if (!joints)
        return;
    for (int s = 0; s < desc.strands; ++s) {
        const int f = desc.strand[s].first;
        for (int i = 0; i < desc.jointsPerStrand; ++i) {
            const float mass = desc.mass0 - desc.massStep * float(i);
            // Strands lie one after another in the array. For kL00Desc, joint 2 of strand 1 is
            // entry 1 * 9 + 2 = 11, hangs on nodes 16, 17 and 18 and weighs 2.0 - 0.2 * 2 = 1.6.
            CSwingJoint*& j = joints[s * desc.jointsPerStrand + i];
            // The last joint has no third node to aim at: in the last strand of kL00Desc that
            // would be node 35, beyond the 34 checked above. It takes the tip length instead.
            if (i + 1 < desc.jointsPerStrand)
                j = new (std::nothrow) CSwingJoint(m_pShot, f + i, f + i + 1, f + i + 2, mass, kSpring, desc.damping,
                                                   kGravityFactor, -kSpringLimit, kSpringLimit, -kSpringLimit,
                                                   kSpringLimit, nullptr, nullptr);
            else
                j = new (std::nothrow) CSwingJoint(m_pShot, f + i, f + i + 1, desc.tipLength, mass, kSpring,
                                                   desc.damping, kGravityFactor, -kSpringLimit, kSpringLimit,
                                                   -kSpringLimit, kSpringLimit, nullptr, nullptr);
            if (!j) {
                for (int k = 0; k < count; ++k)
                    delete joints[k];
                delete[] joints;
                return;
            }
        }
    }
    // Set only once every joint exists, so a non-null m_pJoint also promises a model and a shot;
    // the other methods test nothing else.
    m_pJoint = joints;
    m_JointCount = count;
}

CClothJointPiece::~CClothJointPiece()
{
    // The joints were built on the shot, so they go before it, and the shot goes before the object
    // whose model it was sized for.
    if (m_pJoint) {
        for (int k = 0; k < m_JointCount; ++k)
            delete m_pJoint[k];
        delete[] m_pJoint;
    }
    if (m_pShot)
        IzHeapFree(m_pShot, 0);
    if (m_pObj)
        m_pObj->Destroy();
}

CSwingJoint* CClothJointPiece::JointOfNode(unsigned node) const
{
    if (!m_pJoint)
        return nullptr;
    for (int r = 0; r < m_NodeRanges; ++r) {
        const SClothNodeRange& n = m_pNodes[r];
        if (int(node) >= n.from && int(node) <= n.to) {
            // With kL00Nodes, node 17 lies in the second range and gives 17 - 6 = 11, the entry
            // the constructor filled for nodes 16 to 18. The bounds test turns a range that does
            // not fit the joint count into null instead of a read past the array.
            const int k = int(node) - n.shift;
            return k >= 0 && k < m_JointCount ? m_pJoint[k] : nullptr;
        }
    }
    return nullptr;
}

void CClothJointPiece::PreCalc(KfMatrixNNGL* attach)
{
    if (!m_pJoint)
        return;
    for (int k = 0; k < m_JointCount; ++k) {
        CSwingJoint* j = m_pJoint[k];
        // Every joint draws its own force, so the joints of one strand are not all pushed alike;
        // an eleven-joint chain makes 33 draws a frame.
        j->m_Force = Jitter(m_Wind);
        KfVectorNNGL anchor;
        j->m_pJoint->GetPos(&anchor, attach);
        // The qualified name runs the base class's version with the anchor point, whatever
        // CSwingJoint may define under the same name.
        j->CSwingBase::PreCalc(&anchor);
    }
}

void CClothJointPiece::Calc(KfMatrixNNGL* attach)
{
    if (!m_pJoint)
        return;
    // Kept in the piece because the callbacks get only the node, its matrix and the piece, yet
    // each joint step needs the attachment.
    m_World = *attach;
    // The function is not tied to an object, and pieces of other classes install their own, so it
    // is set again before every walk.
    HyCallbackSetModelFunction(m_Callback);
    const unsigned self = unsigned(reinterpret_cast<uintptr_t>(this));
    // One request per joint: for kL00Nodes that is 3 * 9 = 27 nodes, each carrying this piece as
    // its value.
    for (int r = 0; r < m_NodeRanges; ++r)
        for (int n = m_pNodes[r].from; n <= m_pNodes[r].to; ++n)
            m_pObj->AddCallback(n, self);
    // The joints are stepped inside this call, through StepNode, while the node matrices are being
    // made.
    HyMatrixShotMakeByModel(m_pShot, m_pObj->m_model, m_pObj->m_callbacks);
    // The installed function stays (a null one is refused); no node asks for it now.
    m_pObj->DeleteAllCallback();
    // Done after the walk, when the shot holds the swung pose; the object is then drawn with these
    // node matrices.
    m_pObj->CopyNodeMatrix(m_pShot->nodes, m_pShot->nodeCount);
}

void CClothJointPiece::Draw(KfMatrixNNGL* attach, int)
{
    // Draws the pose the last Calc left in the object; only the attachment is taken from the
    // caller.
    if (m_pJoint)
        DrawPiece(m_pObj, attach);
}

CCloth_Chain00::CCloth_Chain00()
    : CClothJointPiece(kChain00Desc, kChain00Nodes, Count(kChain00Nodes), CCloth_Chain00_Callback)
{
}
CCloth_L00::CCloth_L00() : CClothJointPiece(kL00Desc, kL00Nodes, Count(kL00Nodes), CCloth_L00_Callback) {}
CCloth_L01::CCloth_L01() : CClothJointPiece(kL01Desc, kL01Nodes, Count(kL01Nodes), CCloth_L01_Callback) {}
CCloth_Head00::CCloth_Head00()
    : CClothJointPiece(kHead00Desc, kHeadNodes, Count(kHeadNodes), CCloth_Head00_Callback)
{
}
// Shares kHeadNodes with the other head piece, as both rows have two strands of four joints
// starting at nodes 2 and 7. Changing the strands of one means giving it a table of its own.
CCloth_Head01::CCloth_Head01()
    : CClothJointPiece(kHead01Desc, kHeadNodes, Count(kHeadNodes), CCloth_Head01_Callback)
{
}
CCloth_S00::CCloth_S00() : CClothJointPiece(kS00Desc, kS00Nodes, Count(kS00Nodes), CCloth_S00_Callback) {}

// Each piece's callback steps the joints of its own table; the piece is the value.
void CCloth_Chain00_Callback(unsigned int node, KfMatrixNNGL* matrix, unsigned int piece)
{
    StepNode(node, matrix, piece);
}
void CCloth_Head00_Callback(unsigned int node, KfMatrixNNGL* matrix, unsigned int piece)
{
    StepNode(node, matrix, piece);
}
void CCloth_Head01_Callback(unsigned int node, KfMatrixNNGL* matrix, unsigned int piece)
{
    StepNode(node, matrix, piece);
}
void CCloth_S00_Callback(unsigned int node, KfMatrixNNGL* matrix, unsigned int piece)
{
    StepNode(node, matrix, piece);
}
void CCloth_L00_Callback(unsigned int node, KfMatrixNNGL* matrix, unsigned int piece)
{
    StepNode(node, matrix, piece);
}
void CCloth_L01_Callback(unsigned int node, KfMatrixNNGL* matrix, unsigned int piece)
{
    StepNode(node, matrix, piece);
}

// ---- Ear rings ----

CCloth_Pierce00::CCloth_Pierce00()
{
    HyObject3D* ring = DataMgr_GetObject3D(ST1BOSSCLOTH_BANK, ST1BOSSCLOTH_RING_ITEM);
    if (ring)
        m_pSwing = new (std::nothrow) CSwingObject(ring, 0.0f, kRingMass, 0.0f, kRingDamping, kRingLength,
                                                   -kSpringLimit, kSpringLimit, -kSpringLimit, kSpringLimit);
}

// Only the swing is deleted. The ring object was fetched from the bank, not duplicated, so it is
// not destroyed here as a joint piece destroys its copy.
CCloth_Pierce00::~CCloth_Pierce00() { delete m_pSwing; }

void CCloth_Pierce00::PreCalc(KfMatrixNNGL* attach)
{
    if (!m_pSwing)
        return;
    m_pSwing->m_Force = Jitter(m_Wind);
    m_pSwing->PreCalc(attach);
}

void CCloth_Pierce00::Calc(KfMatrixNNGL* attach)
{
    if (m_pSwing)
        m_pSwing->Calc(attach);
}

void CCloth_Pierce00::Draw(const KfMatrixNNGL* attach)
{
    if (!m_pSwing)
        return;
    KfMatrixNNGL m;
    // The swing tilts the ring about x and z; the zero leaves it without a turn about y. The
    // result goes into a local matrix, so the attachment stays unturned for the next call.
    KfRotateMatrixXYZ(&m, attach, m_pSwing->m_nAngleX, 0, m_pSwing->m_nAngleZ);
    DrawPiece(m_pSwing->m_pObject, &m);
}

// ---- The set ----

const int CST1BOSSCLOTH::msc_iNodeNum[ST1BOSSCLOTH_PIECES] = {125, 126, 160, 161, 162, 163, 137,
                                                              57,  85,  31,  19,  11,  127, 128};

namespace {

// A piece that cannot be made whole is no piece: the set goes on without it.
template <class T>
CClothPiece* MakeJointPiece()
{
    T* p = new (std::nothrow) T;
    // A half-built piece still owns its model and perhaps its shot, so it is deleted, not just
    // dropped.
    if (p && !p->IsBuilt()) {
        delete p;
        return nullptr;
    }
    return p;
}

CClothPiece* MakeRing()
{
    auto* p = new (std::nothrow) CCloth_Pierce00;
    // A null swing covers both failures: no ring in the bank and no memory for the swing.
    if (p && !p->m_pSwing) {
        delete p;
        return nullptr;
    }
    return p;
}

} // namespace

CClothPiece* Cloth_MakePiece(EClothKind kind)
{
    CClothPiece* p = nullptr;
    switch (kind) {
    case CLOTH_HEAD00: p = MakeJointPiece<CCloth_Head00>(); break;
    case CLOTH_HEAD01: p = MakeJointPiece<CCloth_Head01>(); break;
    case CLOTH_L00: p = MakeJointPiece<CCloth_L00>(); break;
    case CLOTH_L01: p = MakeJointPiece<CCloth_L01>(); break;
    case CLOTH_S00: p = MakeJointPiece<CCloth_S00>(); break;
    case CLOTH_CHAIN00: p = MakeJointPiece<CCloth_Chain00>(); break;
    case CLOTH_PIERCE00: p = MakeRing(); break;
    }
    // The wind is set here and not in the constructors, so a piece made in another way has zero
    // wind. A kind outside the enum matches no case and comes back null.
    if (p)
        p->m_Wind = KfDirection(ST1BOSSCLOTH_WIND_X, 0.0f, ST1BOSSCLOTH_WIND_Z);
    return p;
}

void Cloth_AttachMatrix(KfMatrixNNGL* out, const KfVectorNNGL* pos, const KfRotationWIN* rot,
                        const HyNnMatrixShot* shot, int node)
{
    KfMatrixNNGL root;
    KfUnitMatrix(&root);
    // The place goes in before the turn, so the figure turns about its own position and not about
    // the world's origin. A null place or turn is simply left out.
    if (pos)
        KfTranslateMatrix(&root, &root, pos);
    if (rot)
        KfRotateMatrixXYZ(&root, &root, rot->x, rot->y, rot->z);
    // The node must lie inside the shot: node 163, the highest the set uses, needs a count of at
    // least 164.
    if (shot && shot->nodes && node >= 0 && node < shot->nodeCount)
        nnMultiplyMatrix(out, &root, &shot->nodes[node]);
    else
        *out = root;
}

CST1BOSSCLOTH::CST1BOSSCLOTH() : m_pPiece{}, m_FirstFrame(1)
{
    for (KfMatrixNNGL& m : m_Attach)
        KfUnitMatrix(&m);
    // The order is tied to msc_iNodeNum, entry by entry: entry 6 is a chain on node 137, entry 12
    // a ring on node 127. The twelve joint pieces must come first and the rings last, because the
    // loops and casts below split the set at 12.
    static constexpr EClothKind kKinds[ST1BOSSCLOTH_PIECES] = {
        CLOTH_HEAD00,  CLOTH_HEAD01,  CLOTH_L00,     CLOTH_L01,     CLOTH_S00,      CLOTH_S00,      CLOTH_CHAIN00,
        CLOTH_CHAIN00, CLOTH_CHAIN00, CLOTH_CHAIN00, CLOTH_CHAIN00, CLOTH_CHAIN00, CLOTH_PIERCE00, CLOTH_PIERCE00};
    for (int k = 0; k < ST1BOSSCLOTH_PIECES; ++k)
        m_pPiece[k] = Cloth_MakePiece(kKinds[k]);
}

CST1BOSSCLOTH::~CST1BOSSCLOTH()
{
    for (CClothPiece*& p : m_pPiece) {
        delete p;
        p = nullptr;
    }
}

CClothJointPiece* CST1BOSSCLOTH::JointPiece(int k) const
{
    // The cast is unchecked and rests on the index alone, so the range test is what keeps a ring
    // from being taken for a joint piece. An empty slot gives null as well.
    return k >= 0 && k < 12 ? static_cast<CClothJointPiece*>(m_pPiece[k]) : nullptr;
}

CCloth_Pierce00* CST1BOSSCLOTH::Ring(int k) const
{
    return k >= 12 && k < ST1BOSSCLOTH_PIECES ? static_cast<CCloth_Pierce00*>(m_pPiece[k]) : nullptr;
}

void CST1BOSSCLOTH::CalcAttach(const KfVectorNNGL* pos, const KfRotationWIN* rot, const HyNnMatrixShot* shot)
{
    for (int k = 0; k < ST1BOSSCLOTH_PIECES; ++k)
        Cloth_AttachMatrix(&m_Attach[k], pos, rot, shot, msc_iNodeNum[k]);
}

void CST1BOSSCLOTH::ClothPreCalc(const KfVectorNNGL* pos, const KfRotationWIN* rot, const HyNnMatrixShot* shot,
                                 unsigned first)
{
    // With m_FirstFrame at 1 a call with first = 1 returns and one with 0 goes on and clears the
    // flag. From then on first = 1 goes on and 0 returns, so the joints are prepared once a frame.
    if (first ? m_FirstFrame != 0 : m_FirstFrame == 0)
        return;
    m_FirstFrame = 0;
    CalcAttach(pos, rot, shot);
    for (int k = 0; k < ST1BOSSCLOTH_PIECES; ++k)
        if (m_pPiece[k])
            m_pPiece[k]->PreCalc(&m_Attach[k]);
}

void CST1BOSSCLOTH::ClothCalc(const KfVectorNNGL* pos, const KfRotationWIN* rot, const HyNnMatrixShot* shot)
{
    AttackColliMgr_PreCalcVsJoint();
    // Worked out again because the owner may have moved since ClothPreCalc. These matrices stay in
    // m_Attach for ClothDraw.
    CalcAttach(pos, rot, shot);
    for (int k = 0; k < 12; ++k)
        if (m_pPiece[k])
            m_pPiece[k]->Calc(&m_Attach[k]);
    for (int k = 12; k < ST1BOSSCLOTH_PIECES; ++k)
        if (m_pPiece[k])
            m_pPiece[k]->Calc(&m_Attach[k]);
}

// Takes no pose of its own and uses the attachments last stored, so ClothCalc has to run first in
// the frame; before any calculation they are unit matrices.
void CST1BOSSCLOTH::ClothDraw()
{
    for (int k = 0; k < 12; ++k)
        if (CClothJointPiece* p = JointPiece(k))
            p->Draw(&m_Attach[k], 0);
    // Both rings share one object: each sets its own matrix just before its draw. They
    // go into the game scene like the other pieces (not into whichever environment the
    // last shadow-map draw left current).
    for (int k = 12; k < ST1BOSSCLOTH_PIECES; ++k) {
        if (CCloth_Pierce00* r = Ring(k))
            r->Draw(&m_Attach[k]);
    }
}
