// The crane: a hanging platform that carries zako, lowered on a rope. Rope, hook block,
// slings and platform are thirteen control points moved by a position-based simulation
// (gravity, distance links relaxed in passes, damping) under an anchor that sways and
// sinks while the crane lowers. Shots on the hook block count; after the fourth the
// platform is released and falls with its riders.
#pragma once

#include <cstdint>

#include "game/player/collision/CharaColli.h"
#include "game/stage/articles/base/ArticleComponents.h"
#include "game/stage/articles/base/MountObj.h"
#include "system/IzCollision.h"

class HyObject3D;

constexpr int CRANE_POINTS = 13;
constexpr int CRANE_SIMULATING = 8; // the parameter word that switches the simulation on
constexpr int CRANE_MSG_SIMULATE = 10;
constexpr int CRANE_MSG_LOWER = 1;
constexpr int CRANE_BANK = 137;
constexpr int CRANE_LOAD_ITEM = 1;
constexpr int CRANE_ROPE_ITEM = 2;
constexpr float CRANE_GRAVITY = 0.098f;
constexpr float CRANE_STIFFNESS = 0.2f;
constexpr int CRANE_PASSES = 10;
constexpr float CRANE_DAMPING = 0.99f;
constexpr float CRANE_LOWER_SPEED = 0.1f;
constexpr float CRANE_SWAY = 1.5f;
constexpr int CRANE_SWAY_RATE = 256;
constexpr int CRANE_RELEASE_HITS = 3; // released after more than this many
constexpr float CRANE_FALL = 100.0f;
constexpr float CRANE_RADIUS = 3.0f;
constexpr int CRANE_SE_LOWER = 3 << 16 | 32011;
constexpr int CRANE_STREAM_CHANNEL = 2;
constexpr int CRANE_STREAM_RELEASE = 15;
constexpr int CRANE_EFFECT_RELEASE = 2;
constexpr int CRANE_QUAD_MATERIAL = 7;
// Point 1 is the hook block; 2 carries the load matrix, 8 is the platform centre.
constexpr int CRANE_HOOK = 1;
constexpr int CRANE_LOAD = 2;
constexpr int CRANE_CENTRE = 8;

class CCRANE01 : public CMountObj, public CIArticle_Mistrela, public CCharaCollision {
public:
    struct ControlPointType {
        KfVectorNNGL pos;
        KfVectorNNGL prev;
        KfVectorNNGL vel;
        KfVectorNNGL fourth;
    };
    struct Link {
        int32_t a;
        int32_t b;
        float rest;
        float restCopy;
    };
    static const float ControlPointInitialPos[CRANE_POINTS][3];
    // Pairs of points, ended by (-1, -1).
    static const int32_t ControlPointBind[][2];
    static constexpr float m_LiftUpHeight = 30.0f;

    CCRANE01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CCRANE01() override;

    void GetMountMatrix(int, KfMatrixNNGL* out) override { *out = m_PlatformMatrix; }
    int IsReach(int) override { return m_bReached; }
    int IsEnd() override { return m_bEnd; }
    void Message(int type, int value) override;
    void ColliHitMsg(HitMsgParam* hit) override;
    void Pre() override;
    void Main() override;
    void Post() override;
    void Draw() override;
    void Kill() override;

    // One simulation step (nothing while paused).
    void CalcCrane();
    void CtrlPointFix();
    void Deatach();

    IzCollisionCapsule m_Capsule;
    KfVectorNNGL m_HookCopy;
    float m_StoredRadius;
    int32_t m_Hits;
    int32_t m_bAttached;
    KfVectorNNGL m_Anchor;
    KfVectorNNGL m_AnchorBase;
    KfMatrixNNGL m_LoadMatrix;
    KfMatrixNNGL m_RopeMatrix;
    KfMatrixNNGL m_PlatformMatrix;
    HyObject3D* m_pLoad;
    HyObject3D* m_pRope;
    int32_t m_bJolt;
    ControlPointType m_Point[CRANE_POINTS];
    Link* m_pLink;
    int32_t m_LinkNum;
    int32_t m_SwayCount;
    int32_t m_bLowering;
    int32_t m_bReached;
    int32_t m_bEnd;
    int32_t m_PlayHandle; // -1 none
    int32_t m_LinkFlag[CRANE_POINTS];

private:
    void PlaceCapsule();
    void FreeSound();
};
