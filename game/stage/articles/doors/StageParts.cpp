/*
 * Runs three kinds of stage props: single ones that break or show a reflection, one that gives way
 * to an effect when hit, and a set of fittings laid out from a table for one side and mirrored to
 * the other. A hit or a message starts an effect trunk; Main then steps it, Draw queues it and
 * Post runs its post step. Stepping stops while effects are paused, but drawing goes on.
 * CSTAGEPARTS02 owns its parts and steps and draws them, while each part takes its own hits
 * through its capsule.
 */
#include "game/stage/articles/doors/StageParts.h"

#include <new>

#include "game/bosses/base/BossMgr.h"
#include "game/effect/EffectCommon.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyLight.h"
#include "graphics/HyObject3D.h"
#include "graphics/HyTexture.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

// Types 6 to 8 have no row, so FindType gives null for them: they get no collision mesh and cannot
// break. Types 5 and 9 to 11 have a row but no mesh (bank and item -1). An effect of -1 starts no
// trunk and a sound of 0 plays nothing, so types 9 to 11 just change their model.
constexpr StagePartsType kTypes[] = {
    {1, 126, 29, 21, 6, STAGEPARTS_SE_BREAK, 1},  {2, 126, 30, 23, 7, STAGEPARTS_SE_BREAK, 1},
    {3, 126, 31, 25, 8, STAGEPARTS_SE_BREAK, 1},  {4, 126, 32, 27, 9, STAGEPARTS_SE_BREAK, 1},
    {5, -1, -1, 29, 0, 0, 0},                     {9, -1, -1, 25, -1, 0, 0},
    {10, -1, -1, 27, -1, 0, 0},                   {11, -1, -1, 29, -1, 0, 0},
    {19, 160, 16, 14, 9, 0, 0},
};

// The reflection slots the surfaces show, and the environments lit like the game.
constexpr int kSurfaceSlotA = 1, kSurfaceSlotB = 2;
constexpr int kSurfaceLightScene = 2;
constexpr int kSurfaceLitEnv[] = {0, 1};

// The render texture of an active reflection slot's environment; null otherwise.
HyTextureSurface* ReflectTexture(int slot)
{
    int env = -1;
    return ReflectMgr_IsReflect(slot, &env, nullptr, nullptr) ? EnvMgr_GetRenderTex(env) : nullptr;
}

// Takes the pointer by reference and clears it, so that Kill and the destructor can both call it:
// the second call deletes null, which does nothing.
void DeleteTrunk(AckTrunk*& trunk)
{
    delete trunk;
    trunk = nullptr;
}

// The root is set before the step, so the step already runs at this frame's placement. With
// deleteAtEnd the caller's pointer may be null on return, which is why Draw and Post test it
// again.
void StepTrunk(AckTrunk*& trunk, const KfMatrixNNGL& m, bool deleteAtEnd)
{
    if (!trunk)
        return;
    Effect_SetRoot(trunk, m);
    trunk->ServerExec(Effect_FrameStep());
    if (deleteAtEnd && trunk->IsEnd())
        DeleteTrunk(trunk);
}

// The order is translation, then rotation; the constructor of CSTAGEPARTS02_Parts builds on the
// base matrix in the same order.
KfMatrixNNGL Placement(const KfVectorNNGL& pos, const KfRotationWIN& rot)
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfTranslateMatrix(&m, &m, &pos);
    KfRotateMatrixXYZ(&m, &m, rot.x, rot.y, rot.z);
    return m;
}

} // namespace

// ---- CSTAGEPARTS00 ----

const StagePartsType* CSTAGEPARTS00::FindType(int type)
{
    for (const StagePartsType& t : kTypes)
        if (t.type == type)
            return &t;
    return nullptr;
}

// The surfaces take their reflection textures here and nowhere else in the class, so the
// reflection slots must be active before the article is created; an inactive slot leaves the
// model's own texture in place. m_ReflectSlot is set in either case, and Draw asks for the slot's
// plane again each frame.
CSTAGEPARTS00::CSTAGEPARTS00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleBase(parent, record, slot), m_PartType(record->variant), m_pTrunk(nullptr), m_bBroken(0),
      m_bCollision(0), m_ColliBank(-1), m_ColliItem(-1), m_ReflectSlot(-1), m_ColliKey(0)
{
    if (const StagePartsType* t = FindType(m_PartType)) {
        m_ColliBank = t->colliBank;
        m_ColliItem = t->colliItem;
    }
    CreateMesh();
    HyTexture* texture = m_pObj ? m_pObj->m_texture : nullptr;
    if (m_PartType == 7 || m_PartType == 8) {
        if (HyTextureSurface* s = ReflectTexture(kSurfaceSlotA); s && texture)
            texture->ChangeTextureBySurface(s, 0);
        if (HyTextureSurface* s = ReflectTexture(kSurfaceSlotB); s && texture)
            texture->ChangeTextureBySurface(s, 2);
        m_ReflectSlot = kSurfaceSlotA;
        if (pLightMgr)
            for (int env : kSurfaceLitEnv)
                pLightMgr->SetGameLightToEnv(kSurfaceLightScene, env);
    } else if (m_PartType == 6) {
        if (HyTextureSurface* s = ReflectTexture(kSurfaceSlotB); s && texture)
            texture->ChangeTextureBySurface(s, 0);
        m_ReflectSlot = kSurfaceSlotB;
    }
}

CSTAGEPARTS00::~CSTAGEPARTS00()
{
    if (m_bCollision && m_ColliKey)
        CBgColliMgr::DestroyBgCollisionMulti(m_ColliKey);
    DeleteTrunk(m_pTrunk);
    // Undoes the constructor's lighting: the environments that were given the game's lights have
    // every light of their pack set to null.
    if ((m_PartType == 7 || m_PartType == 8) && pLightMgr)
        for (int envNo : kSurfaceLitEnv)
            if (HyEnv* env = EnvMgr_GetEnvPtr(envNo)) {
                env->_stackLight();
                for (int i = 0; i < HY_LIGHT_PACK_LIGHTS; ++i)
                    env->m_lightPack->_setLight(i, nullptr);
            }
}

// Types without a mesh leave here by their bank or item of -1. The flag and the key are set
// together and only on success, so a failed creation leaves the former key and flag as they were.
void CSTAGEPARTS00::CreateMesh()
{
    if (m_ColliBank < 0 || m_ColliItem < 0)
        return;
    // A failed creation answers key 0, which names no mesh and is never kept.
    const int key = CBgColliMgr::CreateBgCollisionMulti(m_ColliBank, m_ColliItem, &m_Pos, m_Rot.y, this);
    if (key) {
        m_ColliKey = key;
        m_bCollision = 1;
    }
}

// Works once: m_bBroken is set here and not cleared again, so later hits and messages neither
// restart the effect nor repeat the sound. The collision mesh is left alone; only the break
// message removes it, and only for type 19.
void CSTAGEPARTS00::Break()
{
    const StagePartsType* t = FindType(m_PartType);
    if (!t || m_bBroken)
        return;
    m_bBroken = 1;
    ChangeModel(t->brokenItem);
    if (t->effect >= 0 && !m_pTrunk)
        m_pTrunk = Effect_StartTrunk(BossMgr_GetDiamantePtr(0), t->effect, nullptr);
    if (t->sound)
        SoundMgr_SePlay(t->sound, 1.0f);
}

// Only types with byProbe set react, and only to a probe hit. They ignore the break message in
// turn, so each type has one way to break.
void CSTAGEPARTS00::ColliHitMsg(HitMsgParam* hit)
{
    const StagePartsType* t = FindType(m_PartType);
    if (!t || !t->byProbe || hit->m_MsgKind != HITMSG_PROBE)
        return;
    Break();
}

void CSTAGEPARTS00::Message(int type, int value)
{
    switch (type) {
    case STAGEPARTS_MSG_REMESH:
        // A mesh that is there stays: the new one is another instance beside it.
        CreateMesh();
        break;
    case STAGEPARTS_MSG_UNMESH:
        m_bCollision = 0;
        break;
    case STAGEPARTS_MSG_BREAK: {
        const StagePartsType* t = FindType(m_PartType);
        if (!t || t->byProbe || m_bBroken)
            break;
        // Types 9 to 11 break only when the value names them: a message with value 10 sent to all
        // three changes type 10 to item 27 and leaves 9 and 11 whole. Types 5 and 19 break on any
        // value.
        if ((m_PartType == 9 || m_PartType == 10 || m_PartType == 11) && value != m_PartType)
            break;
        Break();
        // The key and the flag are cleared along with the mesh, or the destructor would destroy
        // the same key a second time.
        if (m_PartType == 19 && m_bCollision) {
            CBgColliMgr::DestroyBgCollisionMulti(m_ColliKey);
            m_bCollision = 0;
            m_ColliKey = 0;
        }
        break;
    }
    default:
        break;
    }
}

void CSTAGEPARTS00::Main()
{
    if (Effect_Paused() || !m_pTrunk)
        return;
    // The matrix is computed anew each frame, so a running effect follows the article. When the
    // trunk ends it is deleted, and the broken model remains alone.
    KfMatrixNNGL m;
    CalcMatrix(&m);
    StepTrunk(m_pTrunk, m, true);
}

// One channel at or above the threshold is enough. Without a light manager, or when the ambient
// cannot be read, the answer is dark.
bool CSTAGEPARTS00::IsBright()
{
    float r = 0.0f, g = 0.0f, b = 0.0f;
    return pLightMgr && pLightMgr->GetGlobalAmbient(2, &r, &g, &b) &&
           (r >= STAGEPARTS_BRIGHT || g >= STAGEPARTS_BRIGHT || b >= STAGEPARTS_BRIGHT);
}

// Types 7 and 8 are a pair: 7 is shown while the ambient is bright, 8 while it is dark. Placed
// together, exactly one of them is drawn in a frame. Other types are always shown.
bool CSTAGEPARTS00::IsShown() const
{
    const bool bright = IsBright();
    return !((m_PartType == 7 && !bright) || (m_PartType == 8 && bright));
}

void CSTAGEPARTS00::Draw()
{
    if (!IsShown())
        return;
    // A part that is no surface is drawn once more into the environment of each active reflection
    // slot, so that it appears in the reflections. A surface is drawn only in the scene, with its
    // plane's normal put into the attribute before DrawCore uses it.
    if (!IsSurface()) {
        for (int slot = 0; slot < REFLECTMGR_SLOT_COUNT; ++slot) {
            int env = -1;
            if (ReflectMgr_IsReflect(slot, &env, nullptr, nullptr))
                DrawCore(ARTICLE_LIGHT_SCENE_PROP, env);
        }
    } else if (HyEnv* env = EnvMgr_SetEnv(ARTICLE_ENV_SCENE)) {
        ReflectPlane plane{};
        if (ReflectMgr_IsReflect(m_ReflectSlot, nullptr, nullptr, &plane)) {
            env->_stackAttribute();
            env->m_attribute->userReflect = plane.normal;
        }
    }
    DrawCore(ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE);
    if (m_pTrunk) {
        if (m_PartType >= 1 && m_PartType <= 4)
            LightMgr_SetLightScene(ARTICLE_LIGHT_SCENE_MOTION);
        Effect_SetEnvUnit(ARTICLE_ENV_SCENE);
        Effect_Queue(m_pTrunk);
    }
}

void CSTAGEPARTS00::Post()
{
    if (!Effect_Paused() && m_pTrunk)
        m_pTrunk->ServerPostExec();
}

// The effect goes at once, while the collision mesh stays until the destructor.
void CSTAGEPARTS00::Kill()
{
    DeleteTrunk(m_pTrunk);
    CArticleBase::Kill();
}

// ---- CSTAGEPARTS01 ----

CSTAGEPARTS01::CSTAGEPARTS01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleBase(parent, record, slot), CCharaCollision(&m_Capsule, CHARACOLLI_KIND_PROP), m_Capsule{},
      m_Variant(record->variant), m_pTrunk(nullptr), m_EffectNo(STAGEPARTS01_EFFECT)
{
    m_Centre = m_Pos;
    m_Centre.w = STAGEPARTS01_RADIUS;
    // Computed once and used for both the capsule and the effect, so neither follows a later
    // change of m_Pos or m_Rot.
    m_Placement = Placement(m_Pos, m_Rot);
    // The axis is only 0.1 long, which makes the capsule nearly a sphere of STAGEPARTS01_RADIUS
    // around the position.
    const KfVectorNNGL ends[2] = {KfPoint(0.0f, 0.0f, 0.0f), KfPoint(0.0f, 0.1f, 0.0f)};
    KfCalcPoint(&m_Capsule.p0, &m_Placement, &ends[0]);
    KfCalcPoint(&m_Capsule.p1, &m_Placement, &ends[1]);
    m_Capsule.radius = STAGEPARTS01_RADIUS;
}

CSTAGEPARTS01::~CSTAGEPARTS01() { DeleteTrunk(m_pTrunk); }

// The first hit starts the effect. Main never deletes this trunk at its end, so the pointer stays
// set, later hits do nothing and Draw does not go back to the model.
void CSTAGEPARTS01::ColliHitMsg(HitMsgParam*)
{
    if (!m_pTrunk)
        m_pTrunk = Effect_StartTrunk(ArticleMgr_GetMistrelaData(1), m_EffectNo, nullptr);
}

void CSTAGEPARTS01::Main()
{
    if (!Effect_Paused())
        StepTrunk(m_pTrunk, m_Placement, false);
}

void CSTAGEPARTS01::Draw()
{
    LightMgr_SetLightScene(ARTICLE_LIGHT_SCENE_PROP);
    if (m_pTrunk)
        Effect_Queue(m_pTrunk);
    else
        CArticleBase::Draw();
}

void CSTAGEPARTS01::Post()
{
    if (!Effect_Paused() && m_pTrunk)
        m_pTrunk->ServerPostExec();
}

void CSTAGEPARTS01::Kill()
{
    DeleteTrunk(m_pTrunk);
    CArticleBase::Kill();
}

// ---- CSTAGEPARTS02 ----

namespace {

constexpr StagePartsPosition P(int type, int mask, float x, float y, float z, int rx = 0, int ry = 0, int rz = 0)
{
    return {type, mask, {x, y, z}, {rx, ry, rz}};
}

// The fittings' models, capsules and effects by type.
struct FittingType {
    int32_t model;   // item of bank 153; -1 none
    float radius;    // the centre record's
    // Differs from radius for type 5 only: 0.5 against 3.0.
    float capsuleRadius;
    int32_t effect;  // -1 none
    // 0 makes the part start with its collision disabled.
    int32_t collides;
};
// Indexed by type, like m_PartsAttributeTable, so both tables must keep the same order. Types 3
// and 4 share model 5 and differ in their effect; types 11 to 14 share everything. The leaves, 7
// to 10, have no effect and do not collide.
constexpr FittingType kFittings[STAGEPARTS02_TYPES] = {
    {38, 3.0f, 3.0f, 12, 1}, {6, 3.0f, 3.0f, 6, 1},    {8, 3.0f, 3.0f, 7, 1},   {5, 5.5f, 5.5f, 1, 1},
    {5, 5.5f, 5.5f, 2, 1},   {20, 3.0f, 0.5f, 10, 1},  {61, 3.0f, 3.0f, 3, 1},  {12, 3.0f, 3.0f, -1, 0},
    {13, 3.0f, 3.0f, -1, 0}, {15, 3.0f, 3.0f, -1, 0},  {16, 3.0f, 3.0f, -1, 0}, {11, 3.0f, 3.0f, 9, 1},
    {11, 3.0f, 3.0f, 9, 1},  {11, 3.0f, 3.0f, 9, 1},   {11, 3.0f, 3.0f, 9, 1},
};
constexpr int kType6Broken = 62, kType6BrokenCount = 4;
constexpr int kType1Broken = 7, kType2Broken = 9;

// Types 9 and 10 come from the table; 7 and 8 arise only as their mirror images.
bool IsLeaf(int type) { return type >= 7 && type <= 10; }

} // namespace

// One side only, at negative x; the constructor walks the rows twice and negates x on the second
// pass. The columns are type, mask, position and rotation, and LeftOut reads the mask. Types must
// stay within the attribute table, which the constructor indexes without a test.
const StagePartsPosition CSTAGEPARTS02::PositionData[STAGEPARTS02_ROWS] = {
    P(0, 0, -15.504f, 6.533f, -8.06f), P(0, 0, -15.461f, 6.533f, -46.252f), P(0, 0, -15.461f, 6.533f, -52.404f),
    P(0, 0, -15.461f, 6.533f, -58.625f), P(0, 0, -15.461f, 6.533f, -64.83f), P(0, 0, -15.461f, 6.533f, -103.252f),
    P(0, 0, -15.461f, 6.533f, -109.404f), P(0, 0, -15.461f, 6.533f, -115.625f),
    P(0, 0, -15.461f, 6.533f, -121.83f), P(0, 0, -15.461f, 6.533f, -160.252f),
    P(0, 0, -15.461f, 6.533f, -166.404f), P(0, 0, -15.461f, 6.533f, -172.625f),
    P(0, 0, -15.461f, 6.533f, -178.83f), P(0, 0, -15.504f, 6.533f, -217.06f),
    // 14-21
    P(2, 0, -17.001f, 14, -14.401f), P(2, 0, -17.001f, 14, -39.4f), P(2, 0, -17.001f, 14, -71.4f),
    P(2, 0, -17.001f, 14, -96.4f), P(2, 0, -17.001f, 14, -128.4f), P(2, 0, -17.001f, 14, -153.4f),
    P(2, 0, -17.001f, 14, -185.4f), P(2, 0, -17.001f, 14, -210.4f),
    // 22-29
    P(4, 0, -13, 9.2f, -14.5f, 0, 32768), P(3, 0, -13, 9.2f, -39.5f, 0, 32768),
    P(4, 0, -13, 9.2f, -71.5f, 0, 32768), P(3, 0, -13, 9.2f, -96.5f, 0, 32768),
    P(4, 0, -13, 9.2f, -128.5f, 0, 32768), P(3, 0, -13, 9.2f, -153.5f, 0, 32768),
    P(4, 0, -13, 9.2f, -185.5f, 0, 32768), P(3, 0, -13, 9.2f, -210.5f, 0, 32768),
    // 30-37
    P(5, 0, -11.799f, 20.5f, -14.5f, 0, 0, 1301), P(5, 0, -11.795f, 20.5f, -39.5f, 0, 0, 1301),
    P(5, 0, -11.795f, 20.5f, -71.5f, 0, 0, 1301), P(5, 0, -11.795f, 20.5f, -96.5f, 0, 0, 1301),
    P(5, 0, -11.795f, 20.5f, -128.5f, 0, 0, 1301), P(5, 0, -11.795f, 20.5f, -153.5f, 0, 0, 1301),
    P(5, 0, -11.795f, 20.5f, -185.5f, 0, 0, 1301), P(5, 0, -11.795f, 20.5f, -210.5f, 0, 0, 1301),
    // 38-56
    P(6, 0, -14.997f, 4.581f, -5), P(6, 0, -14.997f, 4.581f, -11.05f), P(6, 0, -14.997f, 4.581f, -55.5f),
    P(6, 0, -14.997f, 4.581f, -61.725f), P(6, 0, -14.997f, 4.581f, -49.276f),
    P(6, 0, -14.997f, 4.581f, -43.052f), P(6, 0, -14.997f, 4.581f, -67.949f),
    P(6, 0, -14.997f, 4.581f, -100.052f), P(6, 0, -14.997f, 4.581f, -106.276f),
    P(6, 0, -14.997f, 4.581f, -112.5f), P(6, 0, -14.997f, 4.581f, -118.724f),
    P(6, 0, -14.997f, 4.581f, -124.948f), P(6, 0, -14.997f, 4.581f, -157.056f),
    P(6, 0, -14.997f, 4.581f, -163.28f), P(6, 0, -14.997f, 4.581f, -169.504f),
    P(6, 0, -14.997f, 4.581f, -175.728f), P(6, 0, -14.997f, 4.581f, -181.952f),
    P(6, 0, -14.997f, 4.581f, -213.946f), P(6, 0, -14.997f, 4.581f, -220.17f),
    // 57-64: the door leaves, two a door slot
    P(9, 0xBC, -16, 0, -27), P(10, 0xBC, -16, 0, -27), P(9, 0xBC, -16, 0, -84), P(10, 0xBC, -16, 0, -84),
    P(9, 0x3C, -16, 0, -141), P(10, 0x3C, -16, 0, -141), P(9, 0x3D, -16, 0, -198), P(10, 0x3D, -16, 0, -198),
    // 65-72
    P(13, 0, -17.4456f, 17.2562f, -22.2496f), P(14, 0, -17.4456f, 17.2562f, -31.7504f),
    P(13, 0, -17.4456f, 17.2562f, -79.2496f), P(14, 0, -17.4456f, 17.2562f, -88.7504f),
    P(13, 0, -17.4456f, 17.2562f, -136.2496f), P(14, 0, -17.4456f, 17.2562f, -145.7504f),
    P(13, 1, -17.4456f, 17.2562f, -193.2496f), P(14, 1, -17.4456f, 17.2562f, -202.7504f),
};

// Holds the flag bits and the draw layer by type. Mirroring and Draw index it directly, whereas
// Attributes() tests the range first.
const CSTAGEPARTS02_Parts::Attribute CSTAGEPARTS02_Parts::m_PartsAttributeTable[STAGEPARTS02_TYPES] = {
    {0, 127}, {3, 127}, {3, 127}, {0, 127}, {0, 127}, {5, 127}, {0, 127}, {3, 127},
    {3, 127}, {3, 127}, {3, 127}, {1, 127}, {1, 127}, {1, 127}, {1, 127},
};

// Covers just the types the position table holds. Only 3 and 4 swap both ways, since both occur
// there; 1, 7, 8, 11 and 12 exist only as results, and 0, 5 and 6 mirror to themselves.
int CSTAGEPARTS02::MirrorType(int type)
{
    switch (type) {
    case 2: return 1;
    case 3: return 4;
    case 4: return 3;
    case 9: return 7;
    case 10: return 8;
    case 13: return 11;
    case 14: return 12;
    default: return type;
    }
}

// True when this variant does not have the row on this side; variants outside 15 to 18 have every
// row. Take mask 0xBC: variant 15 tests 0x01 and 0x02 and keeps both sides, variant 16 tests 0x04
// and 0x08 and drops both, and variant 18 tests 0x40 and 0x80, keeping the left and dropping the
// right.
bool CSTAGEPARTS02::LeftOut(int variant, int mask, int side)
{
    if (variant < 15 || variant > 18)
        return false;
    // Variants 15 to 18 read the bit pairs 0x03, 0x0C, 0x30 and 0xC0: left, then right.
    const int bit = 1 << ((variant - 15) * 2 + side);
    return (mask & bit) != 0;
}

CSTAGEPARTS02::CSTAGEPARTS02(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleBase(parent, record, slot), m_ppParts(nullptr), m_BaseMatrix(Placement(m_Pos, m_Rot)),
      m_Variant(record->variant), m_PartsNum(0)
{
    // The counting pass and the building pass must use the same test, or the array would not fit
    // the parts.
    int count = 0;
    for (int side = 0; side < 2; ++side)
        for (const StagePartsPosition& row : PositionData)
            count += !LeftOut(m_Variant, row.mask, side);
    m_ppParts = new (std::nothrow) CSTAGEPARTS02_Parts*[size_t(count)]();
    // m_PartsNum is still 0 here, so every loop over the parts does nothing.
    if (!m_ppParts)
        return;
    for (int side = 0; side < 2; ++side)
        for (const StagePartsPosition& row : PositionData) {
            if (LeftOut(m_Variant, row.mask, side))
                continue;
            int type = row.type;
            float pos[3] = {row.pos[0], row.pos[1], row.pos[2]};
            int32_t rot[3] = {row.rot[0], row.rot[1], row.rot[2]};
            if (side == 1) {
                // The type is mirrored first, because the bits that steer the rotation are those
                // of the mirrored type. A row of type 4 with a y rotation of 32768 becomes type 3,
                // whose bits are 0, and so gets 65536.
                type = MirrorType(type);
                const int bits = CSTAGEPARTS02_Parts::m_PartsAttributeTable[type].bits;
                pos[0] = -pos[0];
                if (!(bits & STAGEPARTS02_KEEP_Y))
                    rot[1] += 32768;
                if (bits & STAGEPARTS02_NEGATE_Z)
                    rot[2] = -rot[2];
            }
            CSTAGEPARTS02_Parts* part = new (std::nothrow) CSTAGEPARTS02_Parts(m_BaseMatrix, type, pos, rot, m_Variant);
            // A part that could not be allocated is skipped without leaving a gap, so the entries
            // below m_PartsNum are never null and the loops need no test.
            if (part)
                m_ppParts[m_PartsNum++] = part;
        }
}

CSTAGEPARTS02::~CSTAGEPARTS02()
{
    for (int i = 0; i < m_PartsNum; ++i)
        delete m_ppParts[i];
    delete[] m_ppParts;
    m_ppParts = nullptr;
    m_PartsNum = 0;
}

void CSTAGEPARTS02::Message(int type, int)
{
    if (type == STAGEPARTS02_MSG_BREAK_ALL) {
        // Leaves are left out because they have neither an effect nor a broken model: a counted
        // hit would just make Draw stop showing them.
        for (int i = 0; i < m_PartsNum; ++i)
            if (!IsLeaf(m_ppParts[i]->m_Type))
                m_ppParts[i]->ColliHitCore(1);
    } else if (type == STAGEPARTS02_MSG_LOCAL) {
        // Takes the base's translation out of each part's matrix, which drawing, effects and leaf
        // quads use; the base's rotation stays in. The capsules and centres were computed in the
        // constructor and do not move.
        for (int i = 0; i < m_PartsNum; ++i)
            for (int k = 12; k < 15; ++k)
                m_ppParts[i]->m_Matrix.m[k] -= m_BaseMatrix.m[k];
    }
}

void CSTAGEPARTS02::Pre()
{
    if (Effect_Paused() || m_Variant == STAGEPARTS02_NO_LEAVES)
        return;
    // The corners lie in the leaf's own space, in the plane x = 0: 26 high and 24 wide. Types 8
    // and 10 stand at the same place as 7 and 9, so one quad serves each pair.
    static constexpr IzVectorXYZ kLeaf[4] = {{0, 26, -12}, {0, 0, -12}, {0, 26, 12}, {0, 0, 12}};
    for (int i = 0; i < m_PartsNum; ++i) {
        const CSTAGEPARTS02_Parts* p = m_ppParts[i];
        // The left leaves face the other way.
        if (p->m_Type == 7)
            QuadCollisionAdd(&p->m_Matrix, &kLeaf[0], &kLeaf[1], &kLeaf[2], &kLeaf[3],
                             eMATBG(STAGEPARTS02_LEAF_MATERIAL), nullptr);
        else if (p->m_Type == 9)
            QuadCollisionAdd(&p->m_Matrix, &kLeaf[2], &kLeaf[3], &kLeaf[0], &kLeaf[1],
                             eMATBG(STAGEPARTS02_LEAF_MATERIAL), nullptr);
    }
}

void CSTAGEPARTS02::Main()
{
    if (Effect_Paused())
        return;
    for (int i = 0; i < m_PartsNum; ++i)
        StepTrunk(m_ppParts[i]->m_pTrunk, m_ppParts[i]->m_Matrix, true);
}

void CSTAGEPARTS02::Draw()
{
    HyEnv* env = EnvMgr_SetEnv(SceneEnv());
    if (!env || !IsDone())
        return;
    // Read before the loop, which overwrites the layer for each part; it is put back after the
    // last one.
    const uint16_t layer = env->m_attribute->layer;
    for (int i = 0; i < m_PartsNum; ++i) {
        CSTAGEPARTS02_Parts* p = m_ppParts[i];
        env->_stackAttribute();
        env->m_attribute->layer = uint16_t(CSTAGEPARTS02_Parts::m_PartsAttributeTable[p->m_Type].layer);
        LightMgr_SetLightScene(ARTICLE_LIGHT_SCENE_PROP);
        if (p->m_pTrunk)
            Effect_Queue(p->m_pTrunk);
        env->SetCurrentMatrix(&p->m_Matrix);
        // Once hit, a part is no longer drawn and only its effect shows. Types 1, 2 and 6 are the
        // exceptions, since ColliHitCore gives them a broken model to draw instead.
        if (p->m_pObj && (!p->m_HitCount || p->m_Type == 1 || p->m_Type == 2 || p->m_Type == 6))
            p->m_pObj->Draw();
    }
    env->_stackAttribute();
    env->m_attribute->layer = layer;
}

void CSTAGEPARTS02::Post()
{
    if (Effect_Paused())
        return;
    for (int i = 0; i < m_PartsNum; ++i)
        if (m_ppParts[i]->m_pTrunk)
            m_ppParts[i]->m_pTrunk->ServerPostExec();
}

// Ends the parts' collision and effects now; the parts themselves live on until the destructor
// deletes them.
void CSTAGEPARTS02::Kill()
{
    for (int i = 0; i < m_PartsNum; ++i)
        m_ppParts[i]->Kill();
    CArticleBase::Kill();
}

// ---- CSTAGEPARTS02_Parts ----

CSTAGEPARTS02_Parts::CSTAGEPARTS02_Parts(const KfMatrixNNGL& base, int type, const float pos[3],
                                         const int32_t rot[3], int variant)
    : CCharaCollision(&m_Capsule, CHARACOLLI_KIND_STAGEPART), m_Capsule{}, m_pObj(nullptr), m_EffectNo(-1),
      m_HitCount(0), m_Variant(variant), m_Type(type), m_pTrunk(nullptr)
{
    const KfVectorNNGL at = KfPoint(pos[0], pos[1], pos[2]);
    KfTranslateMatrix(&m_Matrix, &base, &at);
    KfRotateMatrixXYZ(&m_Matrix, &m_Matrix, rot[0], rot[1], rot[2]);
    KfVectorNNGL p;
    KfGetMatrixTranslation(&p, &m_Matrix);
    p.w = 1.0f;
    m_Centre = p;
    // An unknown type becomes an inert part: no model, no effect, collision off and both capsule
    // ends at its position.
    if (type < 0 || type >= STAGEPARTS02_TYPES) {
        m_Centre.w = 3.0f;
        m_Capsule.p0 = m_Capsule.p1 = p;
        m_bDisable = 1;
        return;
    }
    const FittingType& f = kFittings[type];
    m_Centre.w = f.radius;
    m_EffectNo = f.effect;
    m_pObj = DataMgr_DuplicateObject3D(STAGEPARTS02_BANK, f.model);
    // The capsule ends are offsets from the world position along the world axes; the part's
    // rotation does not turn them.
    KfVectorNNGL a = p, b = p;
    switch (type) {
    case 1:
    case 2: {
        // Moves the axis towards the middle on both sides. With the base at the origin and
        // unrotated, a type 2 at x -17.001 and y 14 gets its axis at x -12.501, from y 12 down to
        // 6; its mirror, type 1 at 17.001, gets 12.501.
        const float dx = type == 1 ? -4.5f : 4.5f;
        a = KfPoint(p.x + dx, p.y - 2.0f, p.z);
        b = KfPoint(p.x + dx, p.y - 8.0f, p.z);
        break;
    }
    case 5: {
        // Type 5 exists on both sides under one number, so the sign of x decides the slant: the
        // upper end leans outward. At x -11.799 and y 20.5 the ends are (-12.499, 25.5) and
        // (-11.099, 15.5).
        const float dx = p.x < 0.0f ? -0.7f : 0.7f;
        a = KfPoint(p.x + dx, p.y + 5.0f, p.z);
        b = KfPoint(p.x - dx, p.y - 5.0f, p.z);
        break;
    }
    case 11:
    case 12:
    case 13:
    case 14:
        a = KfPoint(p.x, p.y + 3.0f, p.z);
        b = KfPoint(p.x, p.y - 3.0f, p.z);
        break;
    default:
        b.y += 0.1f;
        break;
    }
    m_Capsule.p0 = a;
    m_Capsule.p1 = b;
    m_Capsule.radius = f.capsuleRadius;
    m_bDisable = f.collides ? 0 : 1;
}

CSTAGEPARTS02_Parts::~CSTAGEPARTS02_Parts()
{
    m_bDisable = 1;
    DeleteTrunk(m_pTrunk);
    if (m_pObj)
        m_pObj->Destroy();
    m_pObj = nullptr;
}

int CSTAGEPARTS02_Parts::Attributes() const
{
    return m_Type >= 0 && m_Type < STAGEPARTS02_TYPES ? m_PartsAttributeTable[m_Type].bits : 0;
}

// The model is kept for the destructor; only the collision and the effect end here.
void CSTAGEPARTS02_Parts::Kill()
{
    m_bDisable = 1;
    DeleteTrunk(m_pTrunk);
}

// A hit counts as forced when it is of the kind HITMSG_ST3BOSS, or a shot whose part code is -1.
// Other hits do nothing to parts marked STAGEPARTS02_FORCED_ONLY.
void CSTAGEPARTS02_Parts::ColliHitMsg(HitMsgParam* hit)
{
    const bool explosion = hit->m_MsgKind == HITMSG_SHOT && hit->m_PartCode == -1;
    ColliHitCore(hit->m_MsgKind == HITMSG_ST3BOSS || explosion ? 1 : 0);
}

// Counts the hit, starts the effect if none is running, and on the first hit changes the model.
// The count matters beyond this method, because Draw hides most types once it is above 0.
void CSTAGEPARTS02_Parts::ColliHitCore(int forced)
{
    if (!forced && (Attributes() & STAGEPARTS02_FORCED_ONLY))
        return;
    ++m_HitCount;
    const bool first = m_HitCount == 1;
    if (m_EffectNo >= 0 && !m_pTrunk) {
        // Type 6 stays open to hits: once Main has deleted the finished trunk, another hit plays
        // the sound and the effect again. Other types with an effect turn their collision off
        // here, so that only a forced break from the owner reaches them again.
        if (m_Type == 6) {
            SoundMgr_SePlay(STAGEPARTS02_SE_TYPE6, 1.0f);
        } else {
            m_bDisable = 1;
            if (first && m_Type == 5)
                SoundMgr_SePlay(STAGEPARTS02_SE_TYPE5, 1.0f);
            else if (first && m_Type >= 11 && m_Type <= 14)
                SoundMgr_SePlay(STAGEPARTS02_SE_WINDOW, 1.0f);
        }
        m_pTrunk = Effect_StartTrunk(ArticleMgr_GetMistrelaData(1), m_EffectNo, nullptr);
    }
    if (!first)
        return;
    // Only types 6, 1 and 2 have a broken model; for the rest item stays -1 and the old model is
    // kept but no longer drawn. Type 6 picks its item at random, counting from 62.
    int item = -1;
    if (m_Type == 6)
        item = kType6Broken + KfRandomI(kType6BrokenCount);
    else if (m_Type == 1)
        item = kType1Broken;
    else if (m_Type == 2)
        item = kType2Broken;
    if (item < 0)
        return;
    // The new model is fetched before the old one is destroyed, so a failed fetch leaves the part
    // with its old model.
    if (HyObject3D* model = DataMgr_DuplicateObject3D(STAGEPARTS02_BANK, item)) {
        if (m_pObj)
            m_pObj->Destroy();
        m_pObj = model;
    }
}
