// Item boxes: a prop with two shootable parts. The shell breaks open after its shots
// and lifts the item out; the item rises, becomes shootable and pays the player who
// collects it (score, a life, a grenade), some items moving on their own while they
// wait. One box kind floats on a small soft-body cube that carries the shell.
#pragma once

#include <cstdint>

#include "game/player/collision/CharaColli.h"
#include "game/stage/articles/base/ArticleBase.h"
#include "game/stage/articles/base/ArticleMount.h"
#include "kf_varn/KfTypes.h"
#include "system/IzCollision.h"

class CAvpDiamante;
class CMistrelaMatrixCalculator;
class CTrunk;
class HyMotion;
class HyObject3D;
class CITEM00;

constexpr int ITEMBOX_KINDS = 20;
constexpr int ITEMBOX_ITEMS = 11;
constexpr int ITEMBOX_FLOAT_KIND = 8;

// Shell and item states.
enum : int {
    ITEMBOX_CLOSED = 0,
    ITEMBOX_BREAKING = 1,
    ITEMBOX_OPEN = 2,
    ITEMBOX_ITEM_HIDDEN = 0,
    ITEMBOX_ITEM_RISING = 3,
    ITEMBOX_ITEM_SHOOTABLE = 4,
    ITEMBOX_ITEM_FLYING = 5,
    ITEMBOX_ITEM_COLLECTED = 6,
};

// The items by number.
enum : int {
    ITEM_NONE = 0,
    ITEM_LIFE = 1,
    ITEM_GRENADE = 2,
    ITEM_BELL = 7,
    ITEM_FROG = 8,
    ITEM_MAGICIAN = 9,
    ITEM_BUS = 10,
};

// SetParam id of the bus's target.
constexpr int ITEMBOX_PARAM_BUS = 315;
// Article message that changes the item.
constexpr int ITEMBOX_MSG_SETITEM = 9;

// One row of the shell table.
struct SItemEnclosureRow {
    int32_t capsuleMode; // 1 a short upright capsule at A, 0 from A to B
    float a[3];
    float b[3];
    float radius;
    int32_t hits; // -1: never breaks
    int32_t effect;
    int32_t breakBranch;
    int32_t liftBranch;
    int32_t breakSound; // negative: none
};

// One row of the item table: the model (bank -1: none), two columns without effect,
// and the shots that collect it (-1: never).
struct SItemInnerRow {
    int32_t bank;
    int32_t model;
    float unused0;
    int32_t unused1;
    int32_t hits;
};

// The box kind of an article parameter: its bits 8 to 23 against the code table; a code
// the table does not hold gives kind 0.
int Item00_BoxKind(int param);

class CItemBoxParts : public CCharaCollision {
public:
    explicit CItemBoxParts(CITEM00* owner);
    ~CItemBoxParts() override;

    virtual void Init(int nodes);
    virtual void Main();
    virtual void Draw() {}
    virtual void Pre() {}
    virtual void Post();
    virtual void Kill();
    virtual void SetState(int state);
    virtual int GetState() { return m_State; }
    virtual void ColiHitOn() { m_bDisable = 0; }
    virtual void ColiHitOff() { m_bDisable = 1; }
    void ColliHitMsg(HitMsgParam* msg) override;
    virtual void Message(int, int) {}
    virtual void SetParam(int, void*) {}

    // The capsule: a short upright one at p, or from p to q.
    void PlaceCapsule(const KfVectorNNGL& p, float radius);
    void PlaceCapsule(const KfVectorNNGL& p, const KfVectorNNGL& q, float radius);

    CITEM00* m_pOwner;
    int32_t m_HitLock;
    int32_t m_State;
    int32_t m_StateFrame;
    int32_t m_NodeNum;
    CTrunk** m_ppNodeEffect;
    KfMatrixNNGL* m_pNodeMatrix;
    IzCollisionCapsule m_Capsule;
    int32_t m_bHitThisFrame;
    int32_t m_LastHitter;
    int32_t m_Hits;
    int32_t m_FrameCount;
    KfMatrixNNGL m_ShakeMatrix;
    KfVectorNNGL m_ShakeOffset;
    KfVectorNNGL m_ShakeVelocity;

protected:
    // What every frame step ends with: counters, the node effects (in the render
    // environment given) and the shake spring.
    void CommonTail(int env);
    void DrawNodeEffects(int env);
    void FreeNodes();
    // A new trunk on the node, started with the branch; 0 without data or memory.
    int StartNodeEffect(int node, CAvpDiamante* data, int effect, int branch);
};

class CItemBoxEnclosure : public CItemBoxParts {
public:
    explicit CItemBoxEnclosure(CITEM00* owner);
    ~CItemBoxEnclosure() override;

    void Init(int kind, CAvpDiamante* data, const KfMatrixNNGL* matrix, HyObject3D* model);
    void Init(int kind, CAvpDiamante* data, CIArticle_Mount* mount, HyObject3D* model);
    using CItemBoxParts::Init;
    void Main() override;
    void Draw() override;
    void Kill() override;

    void SetCollision();
    void StartBreak();
    void CalcInnerBaseMatrix();

    // In the header so that the content kit writes the break sounds the rows name.
    // clang-format off
    static constexpr SItemEnclosureRow Item00Table_Enclosure[ITEMBOX_KINDS] = {
        {1, {0, 0.0f, 0}, {0, 0, 0},    1.0f, -1, -1, -1,   -1,   -1},
        {1, {0, 2.5f, 0}, {0, 0, 0},    4.0f, 3, 0, 1000, 7000, 0x2791F},
        {1, {0, 8.0f, 0}, {0, 0, 0},    5.0f, 3, 0, 2000, 7001, 0x27920},
        {1, {0, 0.0f, 0}, {0, 0, 0},    5.0f, 3, 0, 3000, 7002, 0x27921},
        {1, {0, 4.0f, 0}, {0, 4.0f, 0}, 5.0f, 3, 0, 1000, 7000, 0x37D15},
        {1, {0, 2.0f, 0}, {0, 2.0f, 0}, 5.0f, 3, 0, 2000, 7000, 0x37D15},
        {1, {0, 4.0f, 0}, {0, 4.0f, 0}, 5.0f, 3, 0, 4000, 7000, 0x37D16},
        {1, {0, 5.0f, 0}, {0, 5.0f, 0}, 5.0f, 3, 0, 3000, 7000, 0x37D14},
        {1, {0, 5.0f, 0}, {0, 5.0f, 0}, 5.0f, 3, 0, 5000, 7001, 0x37D14},
        {1, {0, 2.5f, 0}, {0, 0, 0},    4.0f, 3, 0, 1000, 7000, 0x40012},
        {1, {0, 1.0f, 0}, {0, 0, 0},    3.5f, 3, 0, 2000, 7000, 0x4001B},
        {1, {0, 4.5f, 0}, {0, 0, 0},    6.0f, 3, 0, 3000, 7000, 0x40011},
        {1, {0, 2.5f, 0}, {0, 0, 0},    5.0f, 3, 0, 5000, 7000, 0x50FB0},
        {1, {0, 4.0f, 0}, {0, 0, 0},    5.0f, 3, 0, 1000, 7000, 0x50FB1},
        {1, {0, 2.5f, 0}, {0, 0, 0},    5.0f, 3, 0, 2000, 7000, 0x50FB1},
        {1, {0, 2.5f, 0}, {0, 0, 0},    5.0f, 3, 0, 3000, 7000, 0x50FB7},
        {1, {0, 4.0f, 0}, {0, 4.0f, 0}, 5.0f, 3, 0, 4000, 7000, 0x50FB2},
        {1, {0, 4.5f, 0}, {0, 0, 0},    6.0f, 3, 0, 6000, 7000, 0x50FB3},
        {1, {0, 4.0f, 0}, {0, 0, 0},    5.0f, 3, 0, 1000, 7000, 0x60001},
        {1, {0, 2.5f, 0}, {0, 0, 0},    5.0f, 3, 0, 1000, 7000, 0x70002},
    };
    // clang-format on

    CMistrelaMatrixCalculator* m_pLift;
    int32_t m_BoxKind;
    const SItemEnclosureRow* m_pRow;
    CIArticle_Mount* m_pMount;
    CAvpDiamante* m_pData;
    HyObject3D* m_pModel;
    KfMatrixNNGL m_PlaceMatrix;
    KfMatrixNNGL m_InnerBaseMatrix;
    IzCollisionSphere m_Explosion;
    int32_t m_Spin;

private:
    void InitCommon(int kind, CAvpDiamante* data, const KfMatrixNNGL& matrix, HyObject3D* model);
    void DrawOtherObj(const KfMatrixNNGL& matrix);
};

class CItemBoxInner : public CItemBoxParts {
public:
    explicit CItemBoxInner(CITEM00* owner);
    ~CItemBoxInner() override;

    void Init(int item, CAvpDiamante* data);
    using CItemBoxParts::Init;
    void SetItem(int item);
    void Main() override;
    void Draw() override;
    void Kill() override;
    void SetParam(int id, void* p) override;

    void SetCollision();
    void ItemGet();
    void ItemGotten();
    void Calc_Bell(int first);
    void Calc_Flog(int first);
    void Calc_Magician(int first);
    void Calc_Bus(int first);

    static const SItemInnerRow Item00Table_Inner[ITEMBOX_ITEMS];

    int32_t m_RingLockTime;
    int32_t m_ItemNo;
    const SItemInnerRow* m_pRow;
    HyObject3D* m_pModel;
    CAvpDiamante* m_pData;
    KfMatrixNNGL m_ItemMatrix;
    CMistrelaMatrixCalculator* m_pFly;
    int32_t m_Collector;
    // Magician.
    KfVectorNNGL m_MagPos;
    int32_t m_MagTrailCount;
    int32_t m_MagHops;
    int32_t m_MagVertical;
    int32_t m_MagHorizontal;
    int32_t m_MagResting;
    int32_t m_MagTimer;
    KfVectorNNGL m_MagTrail[8];
    KfVectorNNGL m_MagStep;
    // Bell.
    float m_BellFrame;
    HyMotion* m_pBellMotion;
    int32_t m_Rings[2];
    KfMatrixNNGL m_BellUpright;
    // Frog.
    float m_FrogFrame;
    HyMotion* m_pFrogMotion;
    KfMatrixNNGL m_FrogUpright;
    // Bus.
    KfVectorNNGL m_BusPos;
    KfVectorNNGL m_BusVelocity;
    KfVectorNNGL m_BusTarget;
    float m_BusGround;
    KfMatrixNNGL m_BusRotation;
    KfMatrixNNGL m_BodyMatrix;
    uint32_t m_BusParam[5];
    int32_t m_bMoved;
    int32_t m_bFirstFlyDraw;

private:
    void NewModel(int clearFlags);
    bool FliesToScore() const { return m_ItemNo == ITEM_LIFE || m_ItemNo == ITEM_GRENADE; }
    void Pay(int type, int row, int value) const;
};

// The floating mount: eight points held by sixteen springs (the cube's edges and body
// diagonals), bobbing on a surface level, carrying the shell.
class CFloatObj : public CIArticle_Mount {
public:
    struct Point {
        KfVectorNNGL pos, prev, vel, unused;
    };
    struct Spring {
        int32_t a, b;
        float rest, rest2;
    };

    CFloatObj(const KfVectorNNGL& pos, const KfRotationWIN& rot, float surface);
    ~CFloatObj() override;
    CFloatObj(const CFloatObj&) = delete;
    CFloatObj& operator=(const CFloatObj&) = delete;

    void GetMountMatrix(int, KfMatrixNNGL* out) override { *out = m_MountMatrix; }
    void CalcOnly() override;

    static const float ControlPointInitialPos[8][3];
    static const int ControlPointBind[17][2];

    Point m_Point[8];
    Spring* m_pSpring;
    int32_t m_SpringNum;
    KfMatrixNNGL m_MountMatrix;
    float m_Surface;

    // One step of the cube whatever the pause (CalcOnly skips it while paused).
    void Step();
};

class CITEM00 : public CArticleBase {
public:
    CITEM00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CITEM00() override;

    void Pre() override;
    void Main() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void Message(int message, int value) override;
    void SetParam(int id, void* p) override;

    void SetItem(int item);
    int GetItemNo() const;
    const KfMatrixNNGL* GetPlaceBaseMatrix() const { return &m_PlaceMatrix; }
    void GetEnclosureAppearMatrix(KfMatrixNNGL* out) const;
    int GetEnclosureState() const;

    static const int32_t Item00_ARSUBtoEnclosure[ITEMBOX_KINDS][2];

    int32_t m_ArticleParam;
    KfMatrixNNGL m_PlaceMatrix;
    CFloatObj* m_pFloat;
    CItemBoxEnclosure* m_pEnclosure;
    CItemBoxInner* m_pInner;
    int32_t m_BoxKind;
};
