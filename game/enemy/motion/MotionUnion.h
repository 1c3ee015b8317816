// The skeletal motion controller of animated characters: a main motion and up to
// three older motions still fading out, each with five additive blend motions, mixed
// with an eased weight, optionally re-targeted through a node remap table and
// mirrored, with the root's horizontal travel taken out of the node matrices and
// reported as the frame's root displacement. Not a task: the owner calls Pre in its
// Pre phase and Main in its Main phase. CMotionPlay plays a list of changes in turn.
#pragma once

#include <cstdint>

#include "graphics/HyMatrixShot.h"
#include "kf_varn/KfTypes.h"

class HyObject3D;
class HyMotion;
class HyModel;

// Default cross-fade length of a motion change, in frame units.
extern const float g_MotUnion_Hokan;

// The eased weight of a fade weight: 2w² up to one half, 1 - 2(1 - w)² above.
float MotionUnion_Ease(float w);

struct SMotionBlendParts {
    HyMotion* m_pMotion;
    float m_fFrame;
    int32_t m_nLoopKind;  // 1 clamp, 2 wrap, else the slot is cleared when it runs out
    int32_t m_bEnded;
    int32_t m_bNoRemap;
    float m_fSpeed;

    void Init();
};

struct SMotionLinkParts {
    HyMotion* m_pMotion;
    float m_fFrame;
    float m_fPrevFrame;
    int32_t m_bEnded;
    int32_t m_bNearEnd;
    int32_t m_bNoRemap;
    KfVectorNNGL m_CycleDiff;
    float m_fBlendLength;
    int32_t m_nLoopCount;  // 0 for ever, 1 hold the last frame, n > 1 passes
    int32_t m_nLooped;     // +1 / -1 when the frame wrapped in this advance
    float m_fSpeed;
    float m_fFrameStep;
    float m_fFadeWeight;
    float m_fFadeRate;
    float m_fEasedWeight;
    SMotionBlendParts m_Blend[5];

    void Init(unsigned blends);
    void BlendInit();
    // Ended and near-end flags of the coming advance; 1 when the end (start, running
    // backwards) is reached in it whatever the loop count.
    int LoopCheck();
    void FrameInc(int hold);
};

struct SMotionParam {
    int32_t m_nBank;      // negative: the controller's default bank
    int32_t m_nMotion;
    uint32_t m_bLink;
    float m_fStart;       // fraction of the motion's length
    float m_fSpeed;
    uint32_t m_bNoRemap;
    int32_t m_nLoopCount; // negative is taken as 0
};

class CMotionUnion {
public:
    CMotionUnion();
    virtual ~CMotionUnion();

    virtual int Pre();
    virtual int Main();
    virtual int GetMotionDiff(KfVectorNNGL* out);
    virtual HyObject3D* GetHyObject3D();
    virtual HyNnMatrixShot* GetMatShot();
    virtual void GetNodePos(KfVectorNNGL& out, int node);
    virtual void GetPrevNodePos(KfVectorNNGL& out, int node);
    virtual void GetNodePosByFrameNo(KfVectorNNGL& out, int node, float x);
    virtual void GetNodeMatrix(KfMatrixNNGL& out, int node);
    virtual void GetPrevNodeMatrix(KfMatrixNNGL& out, int node);
    virtual void GetNodePostureShot(NNS_TRS& out, int node);
    virtual int ChangeMotion(int motion, unsigned link = 0, float start = 0.0f, float speed = 1.0f, int bank = -1,
                             unsigned noRemap = 0);
    virtual int ChangeMotion2(const SMotionParam& param);
    virtual int Approach() { return 1; }
    virtual void FirstApproach(const KfVectorNNGL*) {}
    virtual void SetUserCallBack() {}
    virtual void EditPostureShotMaster(HyPostureShot*) {}
    virtual void EditMatrixShot(HyNnMatrixShot* shot);
    virtual void DrawObjDisp(int all);

    float GetFrameNo() const;
    void SetFrameNo(float x);
    // The form callers that name a layer use: layer 0 is the main motion, others are
    // ignored.
    void SetFrameNo(int layer, float x);
    float GetFramePer() const;
    void SetFramePer(float x);
    float GetNowFrameLength() const;
    void SetHokanFrame(float x);
    void SetBlendMotSpeed(float speed, int slot);
    // The form callers that put the slot first use.
    void SetBlendMotSpeed(int slot, float speed) { SetBlendMotSpeed(speed, slot); }
    float GetBlendMotSpeed(int slot) const;
    int IsBlendMotionEnded(int slot) const;
    void MyInit(unsigned blends) { m_Main.Init(blends); }
    void LinkInit(unsigned blends);
    void Init();
    void InitBlendParam() { m_Main.BlendInit(); }

    // The owner's set-up once the motion object and the pose-target object are set:
    // the three matrix shots and the two poses sized for the target model, the
    // skeleton pose for the motion object's model, the pose filled with the target's
    // initial pose. 1, or 0 (nothing kept) without models or memory.
    int AllocShots();
    // Remap table (not owned): entry i names the skeleton node feeding target node i.
    void SetRemapTable(const int32_t* table, int count);
    // Mirror pairs (copied, owned): entries outside the target model's nodes are taken
    // as -1. 1, or 0 without a target model or memory (the old list is kept then).
    int SetMirrorPairs(const int32_t (*pairs)[2], int count);

    HyModel* TargetModel() const;
    HyModel* MotionModel() const;
    int RootNode() const;

    SMotionLinkParts m_Main;
    SMotionLinkParts m_Link[3];  // 0 the motion replaced last, 2 the oldest
    HyNnMatrixShot* m_pMatShot;
    HyNnMatrixShot* m_pPrevMatShot;
    HyNnMatrixShot* m_pWorkMatShot;
    KfVectorNNGL m_RootPos;
    KfVectorNNGL m_PrevRootPos;
    KfVectorNNGL m_OwnerVec;
    HyPostureShot* m_pPosture;
    HyPostureShot* m_pWorkPosture;
    HyPostureShot* m_pSkelPosture;
    int32_t m_bStop;
    int32_t m_bNearEnd;
    int32_t m_bEnded;
    int32_t m_nEndCount;
    float m_fFirstFrameOffset;
    int32_t m_bLockHeight;
    HyObject3D* m_pHyObject;
    int32_t m_nModelBank;
    int32_t m_nModelNo[5];
    HyObject3D* m_pDispObj[3];
    HyObject3D* m_pAltObj[2];
    int32_t m_nOwnerWord0;
    HyObject3D* m_pTarget;
    float m_fNextBlend;
    float m_fStartFrame;
    int32_t m_bChanged;
    int32_t m_nDefaultBank;
    int32_t m_nOwnerWord1;
    int32_t m_nMotionNo;
    int32_t m_bFirstFrame;
    int32_t m_bMirror;
    CMotionUnion* m_pReference;
    int32_t m_bRootLock;
    int32_t m_bKeepBlends;
    const int32_t* m_pRemap;
    int32_t m_nRemap;
    int32_t (*m_pMirror)[2];
    int32_t m_nMirror;

private:
    // The rest rotations of the target's and the skeleton's nodes, made with the shots:
    // every layer of every frame starts from them and they depend on the model alone.
    // Each is used only while its model's object is the one it was made from.
    struct SRestList {
        NNS_TRS_REST* m_pList = nullptr;
        const NNS_OBJECT* m_pOf = nullptr;
    };
    SRestList m_TargetRest;
    SRestList m_SkelRest;
    static const NNS_TRS_REST* Rest(const SRestList& rest, HyModel* model);

    int RemapSource(int target) const;
    int BuildLayer(HyMotion* motion, float frame, int noRemap);
    void ApplyBlend(const SMotionBlendParts& part);
    void BuildLayerWithBlends(const SMotionLinkParts& layer);
    void CopyWorkToPose();
    int RootTranslation(KfVectorNNGL* out, HyMotion* motion, float frame) const;
    void LayerDiff(KfVectorNNGL* out, const SMotionLinkParts& layer) const;
    void FreeShots();
};

class CMotionPlay {
public:
    explicit CMotionPlay(CMotionUnion& motion) : m_Motion(motion) {}

    void Start(const SMotionParam* list, int count);
    void Exec();
    void Next();
    void LoopEnd() { m_Motion.m_Main.m_nLoopCount = 1; }
    int IsEnded() const;

    CMotionUnion& m_Motion;
    const SMotionParam* m_pList = nullptr;
    int32_t m_nCount = 0;
    int32_t m_nIndex = 0;
    int32_t m_bRunning = 0;
};

// Value holders whose members their one owner sets and evaluates itself.
// Puts `motion` into the first empty blend slot of `layer`, held at its start frame
// (at most its last) with weight 1: 1, or 0 without a motion or a free slot.
int MotionUnion_AddBlend(SMotionLinkParts& layer, HyMotion* motion);

class CalcInterpolate {
public:
    virtual ~CalcInterpolate() = default;
};

class CalcSimpleCurve {
public:
    virtual ~CalcSimpleCurve() = default;
};
