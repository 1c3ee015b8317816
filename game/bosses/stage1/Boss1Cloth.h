// The stage-1 boss's rags, head cloths, hanging chains and ear rings: fourteen small
// models of bank 182 hung on nodes of the boss figure and swung by spring joints instead
// of authored motion. Each joint piece owns a duplicate of its model, so its node
// matrices never disturb the bank's shared model; the joints are stepped from node
// callbacks while the piece's matrix shot is built, so a piece is posed in one walk
// over its nodes. The ear rings swing whole and share one bank object.
#pragma once

#include <cstdint>

#include "game/enemy/motion/SwingJoint.h"
#include "graphics/HyMatrixShot.h"
#include "kf_varn/KfTypes.h"

class HyObject3D;

constexpr int ST1BOSSCLOTH_BANK = 182;
constexpr int ST1BOSSCLOTH_PIECES = 14;
constexpr int ST1BOSSCLOTH_RING_ITEM = 6;
// The jitter range a piece's joints draw their wind from, a component each frame.
constexpr float ST1BOSSCLOTH_WIND_X = 0.03f;
constexpr float ST1BOSSCLOTH_WIND_Z = -0.03f;

// A strand of joints: joint i (of count) hangs on nodes first + i, + 1, + 2; the last
// one on its node and child with a tip length.
struct SClothStrand {
    int32_t first;
};

// How a piece class builds its joints and which nodes its callback steps.
struct SClothPieceDesc {
    int32_t item;
    int32_t strands;
    int32_t jointsPerStrand;
    SClothStrand strand[3];
    float tipLength;
    float mass0, massStep; // joint i of a strand: mass0 - massStep * i
    float damping;
};

// Node n of the range [from, to] steps joint n - shift.
struct SClothNodeRange {
    int32_t from, to, shift;
};

class CClothPiece {
public:
    virtual ~CClothPiece() = default;
    virtual void PreCalc(KfMatrixNNGL* attach) = 0;
    virtual void Calc(KfMatrixNNGL* attach) = 0;

    KfVectorNNGL m_Wind{};
};

// A piece posed by joints on its own model.
class CClothJointPiece : public CClothPiece {
public:
    ~CClothJointPiece() override;
    CClothJointPiece(const CClothJointPiece&) = delete;
    CClothJointPiece& operator=(const CClothJointPiece&) = delete;

    void PreCalc(KfMatrixNNGL* attach) override;
    void Calc(KfMatrixNNGL* attach) override;
    void Draw(KfMatrixNNGL* attach, int);
    // The joint a callback node steps, null for a node outside the table.
    CSwingJoint* JointOfNode(unsigned node) const;
    // 1 when the model, its shot and every joint were made.
    int IsBuilt() const { return m_pJoint != nullptr; }

    HyObject3D* m_pObj = nullptr;
    HyNnMatrixShot* m_pShot = nullptr;
    CSwingJoint** m_pJoint = nullptr;
    int32_t m_JointCount = 0;
    KfMatrixNNGL m_World;

    const SClothPieceDesc& m_Desc;
    const SClothNodeRange* m_pNodes;
    int32_t m_NodeRanges;
    HyModelCallback m_Callback;

protected:
    CClothJointPiece(const SClothPieceDesc& desc, const SClothNodeRange* nodes, int ranges, HyModelCallback callback);
};

class CCloth_Chain00 : public CClothJointPiece {
public:
    CCloth_Chain00();
};
class CCloth_L00 : public CClothJointPiece {
public:
    CCloth_L00();
};
class CCloth_L01 : public CClothJointPiece {
public:
    CCloth_L01();
};
class CCloth_Head00 : public CClothJointPiece {
public:
    CCloth_Head00();
};
class CCloth_Head01 : public CClothJointPiece {
public:
    CCloth_Head01();
};
class CCloth_S00 : public CClothJointPiece {
public:
    CCloth_S00();
};

// An ear ring: the shared bank object swinging whole from its attachment point.
class CCloth_Pierce00 : public CClothPiece {
public:
    CCloth_Pierce00();
    ~CCloth_Pierce00() override;
    CCloth_Pierce00(const CCloth_Pierce00&) = delete;
    CCloth_Pierce00& operator=(const CCloth_Pierce00&) = delete;

    void PreCalc(KfMatrixNNGL* attach) override;
    void Calc(KfMatrixNNGL* attach) override;
    // The ring under its attachment turned by its swing, into the game scene and the
    // active shadow maps.
    void Draw(const KfMatrixNNGL* attach);

    CSwingObject* m_pSwing = nullptr;
};

// The piece classes, for the owners that build a set in their own order.
enum EClothKind { CLOTH_HEAD00, CLOTH_HEAD01, CLOTH_L00, CLOTH_L01, CLOTH_S00, CLOTH_CHAIN00, CLOTH_PIERCE00 };
// A piece of the kind with the set's wind, or null when it cannot be made whole.
CClothPiece* Cloth_MakePiece(EClothKind kind);
// A piece's attachment: the owner's place and turn, then the owner's node matrix (the
// place alone when the shot lacks the node).
void Cloth_AttachMatrix(KfMatrixNNGL* out, const KfVectorNNGL* pos, const KfRotationWIN* rot,
                        const HyNnMatrixShot* shot, int node);

void CCloth_Chain00_Callback(unsigned int node, KfMatrixNNGL* matrix, unsigned int piece);
void CCloth_Head00_Callback(unsigned int node, KfMatrixNNGL* matrix, unsigned int piece);
void CCloth_Head01_Callback(unsigned int node, KfMatrixNNGL* matrix, unsigned int piece);
void CCloth_S00_Callback(unsigned int node, KfMatrixNNGL* matrix, unsigned int piece);
void CCloth_L00_Callback(unsigned int node, KfMatrixNNGL* matrix, unsigned int piece);
void CCloth_L01_Callback(unsigned int node, KfMatrixNNGL* matrix, unsigned int piece);

class CST1BOSSCLOTH {
public:
    CST1BOSSCLOTH();
    virtual ~CST1BOSSCLOTH();
    CST1BOSSCLOTH(const CST1BOSSCLOTH&) = delete;
    CST1BOSSCLOTH& operator=(const CST1BOSSCLOTH&) = delete;

    // Called twice a frame, first 1 before the owner's frame work and 0 after it; only
    // one of the two prepares the joints: the 0 call on the first frame (so the pieces
    // start from the owner's first pose), the 1 call on every later frame.
    void ClothPreCalc(const KfVectorNNGL* pos, const KfRotationWIN* rot, const HyNnMatrixShot* shot, unsigned first);
    void ClothCalc(const KfVectorNNGL* pos, const KfRotationWIN* rot, const HyNnMatrixShot* shot);
    void ClothDraw();

    CClothJointPiece* JointPiece(int k) const;
    CCloth_Pierce00* Ring(int k) const;

    KfMatrixNNGL m_Attach[ST1BOSSCLOTH_PIECES];
    CClothPiece* m_pPiece[ST1BOSSCLOTH_PIECES];
    int32_t m_FirstFrame;

    static const int msc_iNodeNum[ST1BOSSCLOTH_PIECES];

private:
    void CalcAttach(const KfVectorNNGL* pos, const KfRotationWIN* rot, const HyNnMatrixShot* shot);
};
