// Stage parts: scenery that reacts to the fight. A part with an optional collision
// mesh that a boss's background probe or a fight script's message breaks, or a surface
// that shows a reflection, or a piece shown only in bright or only in dark ambient
// light; a prop that bursts into an effect when shot; and the fittings of a train car,
// laid out from one table on both sides, which shots and explosions break one by one.
#pragma once

#include <cstdint>

#include "game/player/collision/CharaColli.h"
#include "game/stage/articles/base/ArticleBase.h"

class AckTrunk;

constexpr int STAGEPARTS_MSG_REMESH = 21;
constexpr int STAGEPARTS_MSG_UNMESH = 22;
constexpr int STAGEPARTS_MSG_BREAK = 23;
constexpr int STAGEPARTS_SE_BREAK = 575295;
// Light set 2's ambient colour is bright from this value in any channel.
constexpr float STAGEPARTS_BRIGHT = 0.21f;

// One type of CSTAGEPARTS00.
struct StagePartsType {
    int32_t type;
    int32_t colliBank, colliItem; // -1: no collision mesh
    int32_t brokenItem;           // -1: never breaks
    int32_t effect;               // trunk of the boss set; -1 none
    int32_t sound;                // 0 none
    int32_t byProbe;              // 1: a hit of kind 3 breaks it; 0: message 23
};

class CSTAGEPARTS00 : public CArticleBase, public CColliHitMsg {
public:
    // The type's row; null for a type that never breaks and has no mesh.
    static const StagePartsType* FindType(int type);

    CSTAGEPARTS00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CSTAGEPARTS00() override;

    void Main() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void Message(int type, int value) override;
    void ColliHitMsg(HitMsgParam* hit) override;

    // Light set 2's ambient is bright.
    static bool IsBright();
    // The bright-only and dark-only pieces hide in the other light.
    bool IsShown() const;

    int32_t m_PartType;
    AckTrunk* m_pTrunk;
    int32_t m_bBroken;
    int32_t m_bCollision;
    int32_t m_ColliBank;
    int32_t m_ColliItem;
    int32_t m_ReflectSlot;
    int32_t m_ColliKey;

private:
    void Break();
    void CreateMesh();
    bool IsSurface() const { return m_PartType >= 6 && m_PartType <= 8; }
};

constexpr float STAGEPARTS01_RADIUS = 30.0f;
constexpr int STAGEPARTS01_EFFECT = 2;

class CSTAGEPARTS01 : public CArticleBase, public CCharaCollision {
public:
    CSTAGEPARTS01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CSTAGEPARTS01() override;

    void Main() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void Message(int, int) override {}
    void ColliHitMsg(HitMsgParam* hit) override;

    KfVectorNNGL m_Centre; // w: the radius
    IzCollisionCapsule m_Capsule;
    KfMatrixNNGL m_Placement;
    int32_t m_Variant;
    AckTrunk* m_pTrunk;
    int32_t m_EffectNo;
};

// One row of the train car's layout: the left side as stored.
struct StagePartsPosition {
    int32_t type;
    int32_t mask;
    float pos[3];
    int32_t rot[3];
};
constexpr int STAGEPARTS02_ROWS = 73;
constexpr int STAGEPARTS02_TYPES = 15;
constexpr int STAGEPARTS02_BANK = 153;
// Fitting attribute bits.
constexpr int STAGEPARTS02_FORCED_ONLY = 1;
constexpr int STAGEPARTS02_KEEP_Y = 2;
constexpr int STAGEPARTS02_NEGATE_Z = 4;
constexpr int STAGEPARTS02_MSG_BREAK_ALL = 15;
constexpr int STAGEPARTS02_MSG_LOCAL = 18;
constexpr int STAGEPARTS02_NO_LEAVES = 16;
constexpr int STAGEPARTS02_LEAF_MATERIAL = 11;
constexpr int STAGEPARTS02_SE_TYPE6 = 655367;
constexpr int STAGEPARTS02_SE_TYPE5 = 262157;
constexpr int STAGEPARTS02_SE_WINDOW = 262156;

class CSTAGEPARTS02_Parts : public CCharaCollision {
public:
    struct Attribute {
        int32_t bits;
        int32_t layer;
    };
    static const Attribute m_PartsAttributeTable[STAGEPARTS02_TYPES];

    CSTAGEPARTS02_Parts(const KfMatrixNNGL& base, int type, const float pos[3], const int32_t rot[3], int variant);
    ~CSTAGEPARTS02_Parts() override;

    void ColliHitMsg(HitMsgParam* hit) override;
    void ColliHitCore(int forced);
    void Kill();
    int Attributes() const;

    KfVectorNNGL m_Centre; // w: the radius
    IzCollisionCapsule m_Capsule;
    HyObject3D* m_pObj;
    int32_t m_EffectNo;
    int32_t m_HitCount;
    int32_t m_Variant;
    KfMatrixNNGL m_Matrix;
    int32_t m_Type;
    AckTrunk* m_pTrunk;
};

class CSTAGEPARTS02 : public CArticleBase {
public:
    static const StagePartsPosition PositionData[STAGEPARTS02_ROWS];

    CSTAGEPARTS02(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CSTAGEPARTS02() override;

    void Pre() override;
    void Main() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void Message(int type, int value) override;
    void GetBaseMatrix(KfMatrixNNGL& out) const { out = m_BaseMatrix; }

    // The right side's type for a row's type.
    static int MirrorType(int type);
    // Whether the variant leaves the row's left (side 0) or right (side 1) fitting out.
    static bool LeftOut(int variant, int mask, int side);

    CSTAGEPARTS02_Parts** m_ppParts;
    KfMatrixNNGL m_BaseMatrix;
    int32_t m_Variant;
    int32_t m_PartsNum;
};
