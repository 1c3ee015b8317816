// Secondary motion on top of a character's motion: a hanging spring point (a whole
// object on a rod, or the tip of one bone of a chain), a decaying sine swing, and a
// chain of lagging bones; plus the small path-point list some movers keep. Swings and
// joints run PreCalc before the node matrices are built and Calc from the node
// callback, and give way to the joint-collision shapes of solid parts. None is a task.
#pragma once

#include <cstdint>

#include "graphics/HyMatrixShot.h"
#include "kf_varn/KfTypes.h"

class HyObject3D;
class CMotionUnion;

class CSwingBase {
public:
    // The first and third arguments are not used.
    CSwingBase(float, float massDivisor, float, float damping);
    virtual ~CSwingBase() = default;

    void PreCalc(const KfVectorNNGL* point);
    // The spring step: one call a frame, not scaled by the frame step.
    void Calc(const KfVectorNNGL* current, const KfVectorNNGL* rest);

    KfVectorNNGL m_Pos;
    KfVectorNNGL m_Predict;
    KfVectorNNGL m_Velocity;
    float m_fMassDiv;
    float m_fStiffness;
    KfVectorNNGL m_Force;
    float m_fDamping;
    float m_fGravity;
};

class CSwingObject : public CSwingBase {
public:
    CSwingObject(HyObject3D* object, float, float massDivisor, float, float damping, float length, int minX, int maxX,
                 int minZ, int maxZ);

    void PreCalc(KfMatrixNNGL* pivot);
    void Calc(KfMatrixNNGL* pivot);

    HyObject3D* m_pObject;
    KfVectorNNGL m_Hang;  // pivot to the swinging point, in the pivot's space
    float m_fLength;
    int32_t m_nAngleX;
    int32_t m_nAngleZ;
    int32_t m_nMinX, m_nMaxX, m_nMinZ, m_nMaxZ;
};

class CJoint {
public:
    CJoint(HyNnMatrixShot* shot, int frameNode, int jointNode, float length, int min1, int max1, int min2, int max2);
    // The length is the distance from the joint node to the tip node in the shot.
    CJoint(HyNnMatrixShot* shot, int frameNode, int jointNode, int tipNode, int min1, int max1, int min2, int max2);

    void GetPos(KfVectorNNGL* out, KfMatrixNNGL* base);
    void GetDefPos(KfVectorNNGL* out, KfMatrixNNGL* base);
    void SetPos(KfVectorNNGL* position, KfMatrixNNGL* base);
    // 1 when no limit was hit; the first argument is not used.
    int Calc(unsigned, KfVectorNNGL* side);
    void InitDefPos();

    HyNnMatrixShot* m_pShot;
    int32_t m_nJoint;
    int32_t m_nFrame;
    float m_fLength;
    int32_t m_nMin1, m_nMax1, m_nMin2, m_nMax2;
    int32_t m_nTwist;
    int32_t m_nRest1, m_nRest2;
    KfMatrixNNGL m_Bone;
    KfVectorNNGL m_Tip;  // root to tip, in the frame node's space

private:
    void FrameWorld(KfMatrixNNGL* rotation, KfVectorNNGL* jointPos, const KfMatrixNNGL* base) const;
    void RestTip(KfVectorNNGL* out) const;
};

class CSwingJoint : public CSwingBase {
public:
    CSwingJoint(HyNnMatrixShot* shot, int frameNode, int jointNode, float length, float massDivisor, float,
                float damping, float, int min1, int max1, int min2, int max2, CSwingJoint* previous,
                CSwingJoint* next);
    CSwingJoint(HyNnMatrixShot* shot, int frameNode, int jointNode, int tipNode, float massDivisor, float,
                float damping, float, int min1, int max1, int min2, int max2, CSwingJoint* previous,
                CSwingJoint* next);
    ~CSwingJoint() override;
    CSwingJoint(const CSwingJoint&) = delete;
    CSwingJoint& operator=(const CSwingJoint&) = delete;

    void Calc(KfMatrixNNGL* base);

    CJoint* m_pJoint;
    int32_t m_bNeighbours;
    CSwingJoint* m_pPrev;
    CSwingJoint* m_pNext;
    KfVectorNNGL m_Side;

private:
    CSwingJoint(CJoint* joint, float massDivisor, float damping, CSwingJoint* previous, CSwingJoint* next);
};

struct SSinSwingInfo {
    float m_fPlus;
    float m_fMinus;
    float m_fRate;    // angle units per frame unit
    float m_fDecay;   // target decay a call
    float m_fAmpStep; // amplitude change a call
};

class CSinSwing {
public:
    void SetUp(const SSinSwingInfo& info);
    void Init();
    void Update();
    float Get() const;
    void Add(float x);

    SSinSwingInfo m_Info{};
    float m_fPhase = 0.0f;
    float m_fValue = 0.0f;
    float m_fAmp = 0.0f;
    float m_fTarget = 0.0f;
    int32_t m_bBackward = 0;
};

class CFollowBone {
public:
    CFollowBone();

    void SetDefault(const KfMatrixNNGL& local);
    void SetDefault(const KfQuaternionNNGL& rotation, const KfVectorNNGL& offset);
    // Each walks the chain from this bone through the next pointers.
    void Init();
    void Update();
    void UpdatePurposeRot();
    void UpdateNowRot();
    void UpdateResultMatrix();

    int32_t m_nUnused;
    int32_t m_nNode;
    KfQuaternionNNGL m_Now;
    KfQuaternionNNGL m_Aim;
    KfQuaternionNNGL m_Rest;
    KfVectorNNGL m_RestOffset;
    float m_fRate;
    CFollowBone* m_pParent;
    CFollowBone* m_pNext;
    KfMatrixNNGL m_Result;

private:
    void ChainAim(KfQuaternionNNGL* out) const;
};

class CFollowTail {
public:
    ~CFollowTail() { Exit(); }

    void Init();
    void SetDefaultAll();
    // Deletes the bone array (allocated with new[] by the owner).
    void Exit();

    CFollowBone* m_pBones = nullptr;
    int32_t m_nCount = 0;
    CMotionUnion* m_pMotion = nullptr;
};

// A route: up to ten points, each with the route length up to it.
struct SMovePoint {
    struct SPoint {
        float dist;
        KfVectorNNGL pos;
    };
    static_assert(sizeof(SPoint) == 20);
    SPoint point[10];
    int32_t count = 0;
};

struct ControlPointType {};
