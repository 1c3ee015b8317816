/*
 * Runs an item box: a shell that players shoot open and the item inside it. CITEM00 decodes the
 * placement parameter into a shell kind and an item, and passes each frame call to the shell first
 * and the item second. The shell counts hits while closed, starts its break effects, lifts the
 * item along an animated matrix and ends open; a kind 0 box is open from the start. Shell and item
 * meet through the owner, which gives the item number one way and the shell's state and matrix the
 * other. Init must come before the shell's Main, which reads the table row.
 */
#include "game/player/item/Item00.h"

#include <new>

#include "game/effect/EffectCommon.h"
#include "game/effect/MistrelaMatrixCalculator.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "graphics/HyDraw.h"
#include "graphics/HyEnv.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

constexpr float kExplosionRadius = 15.0f;
constexpr float kExplosionRaise = 3.0f;
constexpr float kFloatRaise = 3.0f;
constexpr float kFloatSurfaceDrop = 2.0f;
constexpr int kSpinStep = 910; // 5 degrees
constexpr int kShellLightScene = 1;

// The x and y angles of the floating cube are each turned by a whole number of
// degrees from -4 to +3, truncated to angle units.
int RandomTilt() { return (KfRandomI(8) - 4) * 8192 / 45; }

} // namespace

// ---- The box ----

const int32_t CITEM00::Item00_ARSUBtoEnclosure[ITEMBOX_KINDS][2] = {
    {0x0100, 0},  {0x0200, 1},  {0x0300, 2},  {0x0400, 3},  {0x0500, 4},  {0x0600, 5},  {0x0700, 6},
    {0x0800, 7},  {0x0900, 8},  {0x0A00, 9},  {0x0B00, 10}, {0x0C00, 11}, {0x0D00, 12}, {0x0E00, 13},
    {0x0F00, 14}, {0x1000, 15}, {0x1100, 16}, {0x1200, 17}, {0x1300, 18}, {0x1400, 19},
};

int Item00_BoxKind(int param)
{
    // Bits 8 to 23 select the shell and the low byte is left for the item: 0x0703 gives code
    // 0x0700, kind 6, with item 3. A code missing from the table gives kind 0, the box without a
    // shell.
    const int code = param & 0x00FFFF00;
    for (const auto& pair : CITEM00::Item00_ARSUBtoEnclosure)
        if (pair[0] == code)
            return pair[1];
    return 0;
}

CITEM00::CITEM00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleBase(parent, record, slot), m_ArticleParam(record->variant), m_pFloat(nullptr), m_pEnclosure(nullptr),
      m_pInner(nullptr), m_BoxKind(0)
{
    CAvpDiamante* itemData = ArticleMgr_GetMistrelaData(0);
    CAvpDiamante* shellData = ArticleMgr_GetMistrelaData(1);
    KfUnitMatrix(&m_PlaceMatrix);
    KfTranslateMatrix(&m_PlaceMatrix, &m_PlaceMatrix, &m_Pos);
    KfRotateMatrixXYZ(&m_PlaceMatrix, &m_PlaceMatrix, m_Rot.x, m_Rot.y, m_Rot.z);
    m_BoxKind = Item00_BoxKind(m_ArticleParam);
    // The low byte may name an item past the table: such a box holds none.
    int item = m_ArticleParam & 0xFF;
    if (item >= ITEMBOX_ITEMS)
        item = ITEM_NONE;

    m_pEnclosure = new (std::nothrow) CItemBoxEnclosure(this);
    m_pInner = new (std::nothrow) CItemBoxInner(this);
    if (m_BoxKind == ITEMBOX_FLOAT_KIND) {
        KfVectorNNGL at = m_Pos;
        at.y += kFloatRaise;
        KfRotationWIN rot = m_Rot;
        // Four degrees down is -728 angle units and three up is 546; z keeps the placed angle.
        rot.x += RandomTilt();
        rot.y += RandomTilt();
        // The cube's centre starts 3 above the placed position and the surface lies 2 below it, so
        // an untilted cube, reaching 4 down from its centre, starts with its bottom 1 above the
        // water.
        m_pFloat = new (std::nothrow) CFloatObj(at, rot, m_Pos.y - kFloatSurfaceDrop);
    }
    if (m_pEnclosure) {
        if (m_pFloat)
            m_pEnclosure->Init(m_BoxKind, shellData, static_cast<CIArticle_Mount*>(m_pFloat), m_pObj);
        else
            m_pEnclosure->Init(m_BoxKind, shellData, &m_PlaceMatrix, m_pObj);
    }
    if (m_pInner)
        m_pInner->Init(item, itemData);
}

CITEM00::~CITEM00()
{
    // The shell holds a plain pointer to the float as its mount, so the float is deleted last.
    delete m_pEnclosure;
    delete m_pInner;
    delete m_pFloat;
}

void CITEM00::Pre()
{
    if (Effect_Paused())
        return;
    if (m_pEnclosure)
        m_pEnclosure->Pre();
    if (m_pInner)
        m_pInner->Pre();
}

void CITEM00::Main()
{
    if (Effect_Paused())
        return;
    if (m_pEnclosure)
        m_pEnclosure->Main();
    if (m_pInner)
        m_pInner->Main();
}

// Not held back by the pause, unlike the other frame calls, so a paused box stays on screen.
void CITEM00::Draw()
{
    if (m_pEnclosure)
        m_pEnclosure->Draw();
    if (m_pInner)
        m_pInner->Draw();
}

void CITEM00::Post()
{
    if (Effect_Paused())
        return;
    if (m_pEnclosure)
        m_pEnclosure->Post();
    if (m_pInner)
        m_pInner->Post();
}

void CITEM00::Kill()
{
    if (m_pEnclosure)
        m_pEnclosure->Kill();
    if (m_pInner)
        m_pInner->Kill();
    CArticleBase::Kill();
}

void CITEM00::Message(int message, int value)
{
    if (message == ITEMBOX_MSG_SETITEM)
        SetItem(value);
}

void CITEM00::SetParam(int id, void* p)
{
    if (m_pEnclosure)
        m_pEnclosure->SetParam(id, p);
    if (m_pInner)
        m_pInner->SetParam(id, p);
}

void CITEM00::SetItem(int item)
{
    if (m_pInner)
        m_pInner->SetItem(item);
}

int CITEM00::GetItemNo() const { return m_pInner ? m_pInner->m_ItemNo : -1; }

void CITEM00::GetEnclosureAppearMatrix(KfMatrixNNGL* out) const
{
    if (!m_pEnclosure) {
        *out = m_PlaceMatrix;
        return;
    }
    // The inner matrix is relative to the shell, so the item follows the shell's placement as well
    // as the lift or spin.
    nnMultiplyMatrix(out, &m_pEnclosure->m_PlaceMatrix, &m_pEnclosure->m_InnerBaseMatrix);
}

// A box whose shell could not be allocated reports open.
int CITEM00::GetEnclosureState() const { return m_pEnclosure ? m_pEnclosure->GetState() : ITEMBOX_OPEN; }

// ---- The parts' common base ----

CItemBoxParts::CItemBoxParts(CITEM00* owner)
    : CCharaCollision(&m_Capsule, CHARACOLLI_KIND_PROP), m_pOwner(owner), m_HitLock(0), m_State(0), m_StateFrame(0),
      m_NodeNum(0), m_ppNodeEffect(nullptr), m_pNodeMatrix(nullptr), m_bHitThisFrame(0), m_LastHitter(-1), m_Hits(0),
      m_FrameCount(KfRandomI(60))
{
    m_Capsule.p0 = KfPoint(0, 0, 0);
    m_Capsule.p1 = KfPoint(0, 0.1f, 0);
    m_Capsule.radius = 1.0f;
    KfUnitMatrix(&m_ShakeMatrix);
    m_ShakeOffset = KfPoint(0, 0, 0);
    m_ShakeVelocity = KfPoint(0, 0, 0);
    m_bDisable = 1;
}

CItemBoxParts::~CItemBoxParts()
{
    m_bDisable = 1;
    FreeNodes();
}

void CItemBoxParts::FreeNodes()
{
    if (m_ppNodeEffect)
        for (int i = 0; i < m_NodeNum; ++i)
            delete m_ppNodeEffect[i];
    delete[] m_ppNodeEffect;
    delete[] m_pNodeMatrix;
    m_ppNodeEffect = nullptr;
    m_pNodeMatrix = nullptr;
    m_NodeNum = 0;
}

void CItemBoxParts::Init(int nodes)
{
    FreeNodes();
    // The trailing parentheses set the pointers to null, which the per-node loops take to mean
    // that no effect is running.
    m_ppNodeEffect = new (std::nothrow) CTrunk*[size_t(nodes)]();
    m_pNodeMatrix = new (std::nothrow) KfMatrixNNGL[size_t(nodes)];
    if (!m_ppNodeEffect || !m_pNodeMatrix) {
        FreeNodes();
        return;
    }
    // Set only when both arrays exist; after a failure it stays 0, and the loops over nodes do
    // nothing.
    m_NodeNum = nodes;
    for (int i = 0; i < nodes; ++i)
        KfUnitMatrix(&m_pNodeMatrix[i]);
}

void CItemBoxParts::Main() { CommonTail(ARTICLE_ENV_SCENE); }

void CItemBoxParts::Post()
{
    for (int i = 0; i < m_NodeNum; ++i)
        if (m_ppNodeEffect[i])
            m_ppNodeEffect[i]->ServerPostExec();
}

void CItemBoxParts::Kill() { FreeNodes(); }

void CItemBoxParts::SetState(int state)
{
    // CommonTail counts the frame at the end of Main, so a state set in Main already reads frame 1
    // when that Main returns.
    m_State = state;
    m_StateFrame = 0;
}

void CItemBoxParts::ColliHitMsg(HitMsgParam* msg)
{
    // Only a player's shot counts: explosions carry part code -1.
    if (msg->m_MsgKind != HITMSG_SHOT || msg->m_PartCode == -1)
        return;
    m_bHitThisFrame = 1;
    // The lock stops only the count: a locked box still shakes and records who hit it.
    if (!m_HitLock)
        ++m_Hits;
    m_LastHitter = msg->m_Owner;
    if ((m_LastHitter == 0 || m_LastHitter == 1) && pPlayerMgr)
        pPlayerMgr->SendMessage(m_LastHitter, 9, 0, 0);
    m_ShakeOffset = KfPoint(0, 0, 0);
    // Only y gets a kick, between -0.3 and 0.3, so the shake is purely vertical.
    m_ShakeVelocity = KfPoint(0, KfRandom(0.6f) - 0.3f, 0);
}

void CItemBoxParts::PlaceCapsule(const KfVectorNNGL& p, float radius)
{
    KfVectorNNGL q = p;
    q.y += 0.1f;
    PlaceCapsule(p, q, radius);
}

void CItemBoxParts::PlaceCapsule(const KfVectorNNGL& p, const KfVectorNNGL& q, float radius)
{
    m_Capsule.p0 = p;
    m_Capsule.p1 = q;
    m_Capsule.radius = radius;
}

int CItemBoxParts::StartNodeEffect(int node, CAvpDiamante* data, int effect, int branch)
{
    if (!data || !m_ppNodeEffect || node >= m_NodeNum)
        return 0;
    // The old effect goes first, so a failed start leaves the node empty rather than playing its
    // former effect.
    delete m_ppNodeEffect[node];
    m_ppNodeEffect[node] = Effect_StartTrunk(data, effect, nullptr);
    if (!m_ppNodeEffect[node])
        return 0;
    m_ppNodeEffect[node]->StartBranch(branch, 1);
    return 1;
}

// Must run once per Main, after the derived class has done its work: a second call would advance
// the effects and the shake twice.
void CItemBoxParts::CommonTail(int env)
{
    ++m_StateFrame;
    EnvMgr_SetEnv(env);
    const float step = Effect_FrameStep();
    for (int i = 0; i < m_NodeNum; ++i)
        if (m_ppNodeEffect[i]) {
            // The root is set before the effect advances, so that it runs from the node's latest
            // matrix.
            Effect_SetRoot(m_ppNodeEffect[i], m_pNodeMatrix[i]);
            m_ppNodeEffect[i]->ServerExec(step);
        }
    // Hits arriving between two Mains stay visible until this point, so a reader of the flag must
    // come before the tail.
    m_bHitThisFrame = 0;
    ++m_FrameCount;
    // The spring works once a frame step, not per unit of time.
    m_ShakeVelocity.x += m_ShakeOffset.x * -0.9f;
    // A kick of 0.3 moves the offset to 0.3, then 0.21, then -0.033: each frame the velocity loses
    // 0.9 of the offset, is added to it and is then cut to 0.6.
    m_ShakeVelocity.y += m_ShakeOffset.y * -0.9f;
    m_ShakeVelocity.z += m_ShakeOffset.z * -0.9f;
    m_ShakeOffset.x += m_ShakeVelocity.x;
    m_ShakeOffset.y += m_ShakeVelocity.y;
    m_ShakeOffset.z += m_ShakeVelocity.z;
    KfUnitMatrix(&m_ShakeMatrix);
    KfTranslateMatrix(&m_ShakeMatrix, &m_ShakeMatrix, &m_ShakeOffset);
    m_ShakeVelocity.x *= 0.6f;
    m_ShakeVelocity.y *= 0.6f;
    m_ShakeVelocity.z *= 0.6f;
}

void CItemBoxParts::DrawNodeEffects(int env)
{
    if (!Effect_SetEnvUnit(env))
        return;
    for (int i = 0; i < m_NodeNum; ++i)
        if (m_ppNodeEffect[i])
            HyMistrelDraw(m_ppNodeEffect[i], nullptr, 0);
}

// ---- The shell ----

CItemBoxEnclosure::CItemBoxEnclosure(CITEM00* owner)
    : CItemBoxParts(owner), m_pLift(nullptr), m_BoxKind(-1), m_pRow(nullptr), m_pMount(nullptr), m_pData(nullptr),
      m_pModel(nullptr), m_Spin(0)
{
    KfUnitMatrix(&m_PlaceMatrix);
    KfUnitMatrix(&m_InnerBaseMatrix);
    m_Explosion.center = KfPoint(0, 0, 0);
    m_Explosion.radius = 0.0f;
}

CItemBoxEnclosure::~CItemBoxEnclosure() { delete m_pLift; }

void CItemBoxEnclosure::InitCommon(int kind, CAvpDiamante* data, const KfMatrixNNGL& matrix, HyObject3D* model)
{
    CItemBoxParts::Init(2);
    m_BoxKind = kind;
    // The kind indexes the table unchecked, so it must be one of its rows; Item00_BoxKind returns
    // 0 to 19.
    m_pRow = &Item00Table_Enclosure[kind];
    m_pData = data;
    m_PlaceMatrix = matrix;
    for (int i = 0; i < m_NodeNum; ++i)
        m_pNodeMatrix[i] = matrix;
    m_pModel = model;
    KfUnitMatrix(&m_InnerBaseMatrix);
}

void CItemBoxEnclosure::Init(int kind, CAvpDiamante* data, const KfMatrixNNGL* matrix, HyObject3D* model)
{
    m_pMount = nullptr;
    InitCommon(kind, data, *matrix, model);
    // With no shell to break, this kind gets neither a collision nor a lift calculator.
    if (kind == 0) {
        SetState(ITEMBOX_OPEN);
        return;
    }
    SetCollision();
    ColiHitOn();
    delete m_pLift;
    m_pLift = new (std::nothrow) CMistrelaMatrixCalculator;
}

void CItemBoxEnclosure::Init(int kind, CAvpDiamante* data, CIArticle_Mount* mount, HyObject3D* model)
{
    m_pMount = mount;
    // Steps the float once before its matrix is read; otherwise the shell would start from the
    // constructor's unrotated matrix at the cube's centre.
    mount->CalcOnly();
    KfMatrixNNGL m;
    mount->GetMountMatrix(0, &m);
    InitCommon(kind, data, m, model);
    SetCollision();
    ColiHitOn();
    delete m_pLift;
    m_pLift = new (std::nothrow) CMistrelaMatrixCalculator;
}

// Moves the row's capsule points from shell space into the world. Mode 1 uses point a alone, with
// the short 0.1 capsule; other modes span a to b. The shake is left out, so a rattling shell keeps
// its hit shape still.
void CItemBoxEnclosure::SetCollision()
{
    const SItemEnclosureRow& r = *m_pRow;
    KfVectorNNGL a = KfPoint(r.a[0], r.a[1], r.a[2]), pa;
    KfCalcPoint(&pa, &m_PlaceMatrix, &a);
    if (r.capsuleMode == 1) {
        PlaceCapsule(pa, r.radius);
        return;
    }
    KfVectorNNGL b = KfPoint(r.b[0], r.b[1], r.b[2]), pb;
    KfCalcPoint(&pb, &m_PlaceMatrix, &b);
    PlaceCapsule(pa, pb, r.radius);
}

void CItemBoxEnclosure::StartBreak()
{
    const SItemEnclosureRow& r = *m_pRow;
    const int item = m_pOwner ? m_pOwner->GetItemNo() : ITEM_NONE;
    if (m_pData && m_ppNodeEffect) {
        StartNodeEffect(0, m_pData, r.effect, r.breakBranch);
        // Node 1 adds an effect that depends on the item: item 1 plays breakBranch + 1, item 2
        // breakBranch + 2 and other items breakBranch + 3. The item is read at the break, so a
        // SetItem before then counts.
        if (item != ITEM_NONE)
            StartNodeEffect(1, m_pData, r.effect, r.breakBranch + (item == 1 ? 1 : item == 2 ? 2 : 3));
    }
    if (r.breakSound >= 0)
        SoundMgr_SePlay(r.breakSound, 1.0f);
    if (m_BoxKind == 6 || m_BoxKind == 16) {
        KfGetMatrixTranslation(&m_Explosion.center, &m_PlaceMatrix);
        m_Explosion.center.y += kExplosionRaise;
        m_Explosion.center.w = 1.0f;
        m_Explosion.radius = kExplosionRadius;
        if ((m_LastHitter == 0 || m_LastHitter == 1) && g_pCAttackColliMgr) {
            // The request gets the address of a member sphere, not of a local that would end with
            // this call. Without a player as last hitter there is no blast attack.
            CAttackRequest req(m_LastHitter, &m_Explosion, 0);
            g_pCAttackColliMgr->ReqAttackAfterLoop(&req);
        }
    }
}

void CItemBoxEnclosure::CalcInnerBaseMatrix()
{
    m_pLift->Calc(Effect_FrameStep());
    m_pLift->GetMatrix(&m_InnerBaseMatrix);
}

void CItemBoxEnclosure::Main()
{
    if (m_pMount)
        m_pMount->CalcOnly();
    if (m_State == ITEMBOX_CLOSED) {
        SetCollision();
        // A negative count in the row makes the shell unbreakable, and 0 breaks it in the first
        // Main without a shot.
        if (m_pRow->hits >= 0 && m_Hits >= m_pRow->hits) {
            StartBreak();
            SetState(ITEMBOX_BREAKING);
            if (m_pOwner && m_pOwner->GetItemNo() == ITEM_FROG) {
                // The matrix is still the unit matrix from InitCommon, so this leaves a plain
                // threefold scale: this item skips the lift and is out at once.
                nnScaleMatrix(&m_InnerBaseMatrix, &m_InnerBaseMatrix, 3.0f, 3.0f, 3.0f);
                SetState(ITEMBOX_OPEN);
            } else {
                KfMatrixNNGL unit;
                KfUnitMatrix(&unit);
                // Without the stage's shell data (or its lift branch) there is nothing
                // to lift the item with: the box stands open at once.
                if (!m_pLift || !m_pLift->Start(m_pData, m_pRow->liftBranch, unit, m_pRow->effect))
                    SetState(ITEMBOX_OPEN);
            }
            // Reached on both paths, so a broken shell takes no further shots.
            ColiHitOff();
        }
    } else if (m_State == ITEMBOX_BREAKING) {
        // BREAKING lasts beyond the frame of the break only if the lift started, which is why
        // m_pLift is used without a test. The last matrix calculated stays as the item's pose once
        // the box is open.
        CalcInnerBaseMatrix();
        if (m_pLift->IsEnd())
            SetState(ITEMBOX_OPEN);
    } else if (m_State == ITEMBOX_OPEN && m_BoxKind == 0) {
        m_Spin += kSpinStep;
        // Rebuilt from the unit matrix each frame, so the scale does not pile up. At 910 units a
        // frame, a full turn of 65536 takes about 72 frames.
        KfUnitMatrix(&m_InnerBaseMatrix);
        KfRotateMatrixY(&m_InnerBaseMatrix, &m_InnerBaseMatrix, m_Spin);
        nnScaleMatrix(&m_InnerBaseMatrix, &m_InnerBaseMatrix, 3.0f, 3.0f, 3.0f);
    }
    CommonTail(ARTICLE_ENV_SCENE);
}

void CItemBoxEnclosure::DrawOtherObj(const KfMatrixNNGL& matrix)
{
    if (!m_pModel)
        return;
    HyEnv* env = EnvMgr_SetEnv(m_pOwner ? m_pOwner->SceneEnv() : ARTICLE_ENV_SCENE);
    if (!env)
        return;
    LightMgr_SetLightScene(kShellLightScene);
    ShadowMgr_SetShadowCast(env);
    env->SetCurrentMatrix(&matrix);
    m_pModel->Draw();
}

void CItemBoxEnclosure::Draw()
{
    if (m_State == ITEMBOX_CLOSED) {
        if (m_pMount) {
            // The shell picks up the float's movement here, not in Main, so the next Main places
            // the capsule and the effects from the matrix last drawn. Once the shell breaks this
            // stops, and the effects and the item stay where it was, even though the float goes on
            // moving.
            m_pMount->GetMountMatrix(0, &m_PlaceMatrix);
            for (int i = 0; i < m_NodeNum; ++i)
                m_pNodeMatrix[i] = m_PlaceMatrix;
        }
        if (m_pMount || m_BoxKind != 0) {
            KfMatrixNNGL m;
            nnMultiplyMatrix(&m, &m_PlaceMatrix, &m_ShakeMatrix);
            DrawOtherObj(m);
        }
    }
    // Runs in every state, since the break effects play after the shell model is no longer drawn.
    DrawNodeEffects(ARTICLE_ENV_SCENE);
}

void CItemBoxEnclosure::Kill()
{
    delete m_pLift;
    // Cleared because the destructor deletes it again.
    m_pLift = nullptr;
    CItemBoxParts::Kill();
}
