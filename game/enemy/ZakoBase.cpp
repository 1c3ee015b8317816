/*
 * Runs the frame work a zako adds to the common enemy: pose conversion, part damage, death fade,
 * floor probe, shadows and water effects. A frame goes EnemyPre, EnemyMain, Draw. EnemyPre voids
 * the cached floor, EnemyMain moves the enemy through the base class and then derives shadow
 * matrices, node matrices and part grades from the result, and Draw reads those values. The parts
 * table chosen at creation ties the rest together: its bone list maps logical bones to nodes, and
 * its damage lists map hit codes to counters and counters to visible meshes. Without a table those
 * steps fall back to a plain node-for-node pose and an undamaged look.
 */
#include "game/enemy/ZakoBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/effect/EffectElement.h"
#include "game/enemy/EnemyEffect.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/Seam.h"
#include "game/player/collision/BgColliMgr.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyEnv.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "system/IzHeap.h"

// ---- The effect manager's side ----

MlTask* CZakoEffects::CreateEffect(int set, int trunk, KfMatrixNNGL* matrix, int flags)
{
    // Without an effect manager the request is dropped and null returned; the water code below
    // ignores the result, so it needs no check there.
    return pEnemyEffectMgr ? static_cast<MlTask*>(pEnemyEffectMgr->CreateEffect(set, trunk, matrix, flags))
                           : nullptr;
}

namespace {

CSeam<CZakoEffects> g_pZakoEffects;

constexpr int32_t kZakoCategory = 2;

constexpr float kProbeDist = 18.0f;
// Stored when the probe finds nothing. It lies so far down that the height over the floor normally
// exceeds kShadowReach, which turns the shadow off without a separate test.
constexpr float kNoFloor = -10000.0f;
constexpr float kShadowBaseSize = 2.4f;
// Above this height over the floor a zako casts no shadow.
constexpr float kShadowReach = 30.0f;
// Caps the shadow at 0.7 of its base size. With a base of 2.4 it stays at 1.68 up to height 9,
// where the share (30 - 9) / 30 is 0.7, then shrinks: at height 15 it is 1.2.
constexpr float kShadowMaxShare = 0.7f;
constexpr float kShadowLift = 0.03f;
// The floor probe: from a little above the feet, down this far.
constexpr float kFloorProbeLift = 4.0f;
constexpr float kProbeDepth = 100.0f;
constexpr float kFallOutDepth = -1000.0f;
constexpr float kTutorialHP = 40.0f;
constexpr int kTutorialMode = 5;
// Dead this long, a zako may go.
constexpr float kDeleteTime = 153.0f;
constexpr float kFadeFrames = 40.0f;
constexpr float kColourFadeFrames = 10.0f;
constexpr float kDeadSoundFade = -0.2f;

constexpr int kWaterStage = 1;
constexpr int kNoSplashType = 26;
constexpr float kWaterProbeRadius = 1.0f;
// Fall per unit of frame step, so the threshold keeps its meaning at other frame rates: at step 2
// the probe must drop more than 0.6.
constexpr float kSplashFall = 0.3f;
constexpr float kSplashPause = 6.0f;
constexpr int kWaterEffectSet = 5;
constexpr int kSplashAlive = 10;
constexpr int kSplashDead = 11;
constexpr int kRippleStill = 8;
constexpr int kRippleMoving = 9;
constexpr float kRippleDistance = 76.0f;
constexpr float kRippleInterval = 22.0f;
constexpr float kRippleLift = 7.01f;
// Compared with a squared distance, so it stands for a move of about 0.032.
constexpr float kRippleMinMove = 0.001f;

constexpr int kGameEnv = 5;
constexpr int kFadingSceneEnv = 4;
constexpr int kShadowLightScene = 2;
constexpr int kReflectToZako = 4;
// Every active reflection the zako take part in draws their mirrored model into this
// one environment, whichever environment the reflection itself renders.
constexpr int kReflectEnv = 4;

// The heap reports a null free as an error: buffers never made are not freed.
void FreeIfMade(void* p)
{
    if (p)
        IzHeapFree(p, 0);
}

void Translation(KfVectorNNGL* out, const KfMatrixNNGL& m)
{
    *out = KfPoint(m.m[12], m.m[13], m.m[14]);
}

// Placement at a point, scaled evenly, then turned.
void ShadowPlacement(KfMatrixNNGL* out, const KfVectorNNGL& at, float size, const KfRotationWIN* rot, int turns)
{
    // The matrix is built in place, one operation on top of the other, so their order matters.
    // `rot` must hold at least `turns` rotations, and it is not read when `turns` is 0.
    KfUnitMatrix(out);
    KfTranslateMatrix(out, out, &at);
    nnScaleMatrix(out, out, size, size, size);
    for (int i = 0; i < turns; ++i)
        KfRotateMatrixXYZ(out, out, rot[i].x, rot[i].y, rot[i].z);
}

bool InRipplingMode(int mode)
{
    // The range test depends on the order of the mode enumerators: a mode inserted between Wait
    // and Attack_wait would ripple too.
    return (mode >= ENEMYMODE_Wait && mode <= ENEMYMODE_Attack_wait) || mode == ENEMYMODE_None;
}

} // namespace

CZakoEffects* ZakoEffects() { return g_pZakoEffects.Get(); }

void ZakoEffects_Install(CZakoEffects* effects) { g_pZakoEffects.Install(effects); }

// ---- Creation ----

CZakoBase::CZakoBase(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot)
    : CEnemyBase(parent, param), m_ppOwnerSlot(slot)
{
    m_Category = kZakoCategory;
    m_ProbeDist = kProbeDist;
    for (int i = 0; i < 3; ++i)
        m_StartPos[i] = param->m_Pos[i];
    // The probe point starts at the camera itself, or at the origin when there is no camera;
    // EnemyMain moves it out towards the start position from the first unpaused frame with a
    // camera.
    if (!CamCtrlMgr_GetCamPosition(&m_ProbePos))
        m_ProbePos = KfPoint(0.0f, 0.0f, 0.0f);
    m_FamilyWord = ZAKO_REPEL_NONE;
    m_bFloorValid = 0;
    m_FloorHeight = kNoFloor;
    m_FloorNorm = KfPoint(0.0f, 1.0f, 0.0f);
    m_pShadowObj = nullptr;
    m_pReflectObj = nullptr;
    KfUnitMatrix(&m_ShadowMatrix);
    m_ShadowBaseSize = kShadowBaseSize;
    m_ShadowSize = 1.0f;
    m_ShadowAlpha = 1.0f;
    m_bExShadow = 0;
    KfUnitMatrix(&m_ExShadowMatrix);
    m_ExShadowSize = m_ExShadowAlpha = 0.0f;
    m_ExShadowPos = KfPoint(0.0f, 0.0f, 0.0f);
    m_ExShadowPos.w = 0.0f;
    for (KfRotationWIN& r : m_ExShadowRot) {
        r.Set(0, 0, 0);
        r.pad = 0;
    }
    m_BlastVariant = 0;
    for (int32_t& w : m_FamilyWords)
        w = 0;
    m_bWade = (param->m_CreateFlag & ENEMY_CF_WADE) ? 1 : 0;
    m_WaterHeight = m_Pos.y;
    // The first water probe measures its movement from here, so it must start at the zako's own
    // position and not at the origin.
    m_WaterProbePrev = m_Pos;
    m_WaterProbeDiff = KfPoint(0.0f, 0.0f, 0.0f);
    m_SplashTimer = 0.0f;
    m_LastRipplePos = KfPoint(0.0f, 0.0f, 0.0f);
    m_Reserved = 0;
    // Set, it makes the next due ripple be skipped; see CalcWaterEffect.
    m_bRippleToggle = 1;
    m_NextRippleTime = 0.0f;
    m_bShadowEnable = (param->m_CreateFlag & ENEMY_CF_NO_SHADOW) ? 0 : 1;
    // These pointers must be null before InitPartsTable runs, because it begins by freeing
    // whatever they hold.
    m_pPartsTable = nullptr;
    m_PartNum = 0;
    m_pPartHitCount = nullptr;
    m_pPartGrade = nullptr;
    m_ProbeSphere.center = KfPoint(0.0f, 0.0f, 0.0f);
    m_ProbeSphere.radius = 0.0f;
    // Bytes of 0xff make each signed entry -1, the value BoneNode gives for a bone that has no
    // node.
    std::memset(m_MirrorPairs, 0xff, sizeof m_MirrorPairs);

    // The tutorial's zako are all alike, whatever the type and the difficulty.
    m_MaxHP = GetMainMode() == kTutorialMode ? kTutorialHP : PlusHP(m_MaxHP);
    m_HP = m_MaxHP;

    // A negative row means no table. This has to come before SetUpBones, which inverts the bone
    // list of the table chosen here.
    if (m_PartsTable >= 0)
        InitPartsTable(m_PartsTable);
    SetUpBones();
    m_Mode = m_PrevMode = ENEMYMODE_None;
}

CZakoBase::~CZakoBase()
{
    FinalizePartsTable();
    // Whoever keeps the pointer to this zako sees null from now on and not a freed object.
    if (m_ppOwnerSlot)
        *m_ppOwnerSlot = nullptr;
    if (m_pReflectObj) {
        m_pReflectObj->Destroy();
        m_pReflectObj = nullptr;
    }
    FreeIfMade(m_pConvertBuf);
    m_pConvertBuf = nullptr;
}

// Inverts the bone list. The list gives the logical bone of each node, while callers ask for the
// node of a bone. With a list of 0, 5, 3, bone 5 maps to node 1, bone 3 to node 2, and a bone not
// listed to -1. If a bone is listed twice, the first node wins.
void CZakoBase::SetUpBones()
{
    const int32_t* list = m_pPartsTable ? m_pPartsTable->m_pBoneList : nullptr;
    for (int b = 0; b < ZAKO_BONE_NUM; ++b) {
        m_BoneTable[b] = -1;
        for (int i = 0; list && i < m_pPartsTable->m_BoneNum; ++i)
            if (list[i] == b) {
                m_BoneTable[b] = i;
                break;
            }
    }
    if (!list) {
        // With no list the bones have no nodes to swap, so mirroring is given zero pairs.
        SetMirrorPairs(m_MirrorPairs, 0);
        return;
    }
    for (int i = 0; i < ZAKO_MIRROR_PAIR_NUM; ++i)
        for (int k = 0; k < 2; ++k)
            m_MirrorPairs[i][k] = BoneNode(g_ZakoMirrorPairs[i][k]);
    SetMirrorPairs(m_MirrorPairs, ZAKO_MIRROR_PAIR_NUM);
}

void CZakoBase::InitPartsTable(int row)
{
    // Releases the old counters first, so a second call does not leak them. A row out of range
    // therefore leaves the zako with no table at all, not with its former one.
    FinalizePartsTable();
    if (row < 0 || row >= ZAKO_PARTS_TABLE_NUM)
        return;
    m_pPartsTable = &g_EnemyPartsTable[row];
    m_PartNum = m_pPartsTable->m_DamagePartNum;
    if (m_PartNum > 0) {
        const unsigned bytes = unsigned(m_PartNum) * sizeof(int32_t);
        m_pPartHitCount = static_cast<int32_t*>(IzHeapAlloc(bytes, 0));
        m_pPartGrade = static_cast<int32_t*>(IzHeapAlloc(bytes, 0));
        // Both arrays or neither: if one allocation fails the other is given back, and a part
        // count of 0 keeps the loops over parts from touching them.
        if (!m_pPartHitCount || !m_pPartGrade) {
            // Without its counters a zako shows no damage rather than writing nowhere.
            FreeIfMade(m_pPartHitCount);
            FreeIfMade(m_pPartGrade);
            m_pPartHitCount = m_pPartGrade = nullptr;
            m_PartNum = 0;
        } else {
            std::memset(m_pPartHitCount, 0, bytes);
            std::memset(m_pPartGrade, 0, bytes);
        }
    }
    SetRemapTable(m_pPartsTable->m_pBoneList, m_pPartsTable->m_BoneNum);
    for (int i = 0; i < m_pPartsTable->m_BoneNum; ++i)
        if (m_pPartsTable->m_pBoneList[i] >= ZAKO_ACCESSORY_BONE)
            m_bAccessories = 1;
}

// Can be called repeatedly, since the pointers are cleared after the free. InitPartsTable and the
// destructor both rely on that.
void CZakoBase::FinalizePartsTable()
{
    FreeIfMade(m_pPartHitCount);
    FreeIfMade(m_pPartGrade);
    m_pPartHitCount = m_pPartGrade = nullptr;
    m_pPartsTable = nullptr;
    m_PartNum = 0;
    m_bAccessories = 0;
}

void CZakoBase::CountPartHit(int code)
{
    if (!m_pPartsTable || !m_pPartsTable->m_pDamageParts || !m_pPartHitCount)
        return;
    const int length = m_pPartsTable->m_DamagePartsNum;
    // A code inside the table counts for its one part. An entry outside the part range counts for
    // nothing, and the return keeps such a hit from being scattered by the loop below.
    if (code >= 0 && code < length) {
        const int d = m_pPartsTable->m_pDamageParts[code];
        if (d >= 0 && d < m_PartNum)
            ++m_pPartHitCount[d];
        return;
    }
    // A code outside the table names no part, so each part draws for itself and takes the hit when
    // its draw is 0. One such hit may mark several parts or none.
    for (int d = 0; d < m_PartNum; ++d)
        if (ZellRandomI(3) == 0)
            ++m_pPartHitCount[d];
}

// Gives -1 both for a bone outside the table and for one this model lacks, so the node queries
// pass -1 on to the base class in either case.
int CZakoBase::BoneNode(int bone) const { return bone >= 0 && bone < ZAKO_BONE_NUM ? m_BoneTable[bone] : -1; }

// ---- Small operations ----

int CZakoBase::IsDeleteOK() { return m_DeadTimer > kDeleteTime || m_bVanishReq ? 1 : 0; }

void CZakoBase::ReleaseCatchMsg()
{
    SetMode(ENEMYMODE_Catch_failure);
    ReleaseCatch();
}

void CZakoBase::ResetAllFlags()
{
    m_CamWeight = 1.0f;
    m_RepelPriority = 1;
    m_bNoDead = 0;
    m_bNoDeadByShot = 0;
}

// The default changes nothing, which leaves an accessory at the pose matrix that ConvertMotion
// wrote before the call.
void CZakoBase::CalcAccessory(int, KfMatrixNNGL*) {}

// ---- Node queries by logical bone ----

void CZakoBase::GetNodePos(KfVectorNNGL& out, int bone) { CEnemyBase::GetNodePos(out, BoneNode(bone)); }
void CZakoBase::GetPrevNodePos(KfVectorNNGL& out, int bone) { CEnemyBase::GetPrevNodePos(out, BoneNode(bone)); }
void CZakoBase::GetNodePosByFrameNo(KfVectorNNGL& out, int bone, float frame)
{
    CEnemyBase::GetNodePosByFrameNo(out, BoneNode(bone), frame);
}
// The base asks GetNodePosByFrameNo, which maps the bone: mapping it here as well
// would map it twice.
void CZakoBase::GetEndNodePos(KfVectorNNGL& out, int bone) { CEnemyBase::GetEndNodePos(out, bone); }
void CZakoBase::GetNodeMatrix(KfMatrixNNGL& out, int bone) { CEnemyBase::GetNodeMatrix(out, BoneNode(bone)); }

// ---- Frame steps ----

void CZakoBase::EnemyPre()
{
    CEnemyBase::EnemyPre();
    // Makes the floor probe lazy: the first GetFloorHeight of the frame casts the line and later
    // calls reuse its answer unless they force a new one.
    m_bFloorValid = 0;
}

void CZakoBase::RunState()
{
    Switch_Exec();
    // The request is looked at after Exec, so a state that asks for a change leaves within the
    // same frame. The new state gets its Init now and its first Exec in the next run. The motion
    // speed is cleared between Exit and Init so that a speed set by Init survives.
    if (m_ReqLevel > STATELV_NONE) {
        Switch_Exit();
        // A walk, run or back-off stops advancing unless the new state changes motion.
        if (m_PrevMode == ENEMYMODE_Walk || m_PrevMode == ENEMYMODE_Run || m_PrevMode == ENEMYMODE_Back)
            m_Main.m_fSpeed = 0.0f;
        Switch_Init();
    }
}

void CZakoBase::BlendHandOver()
{
    int last = -1;
    for (int i = 0; i < 5; ++i)
        if (m_Main.m_Blend[i].m_pMotion)
            last = i;
    // Hands over only when the last occupied blend slot has ended and nobody asked to keep the
    // blends; earlier slots are not consulted.
    if (last < 0 || !m_Main.m_Blend[last].m_bEnded || m_bKeepBlends)
        return;
    // The links move from the oldest end, as the other order would overwrite a link before it was
    // copied. The former third link is dropped, the finished blend becomes the first link, and the
    // main slot is emptied for the next motion. The fade rate is the inverse of the blend length:
    // a length of 8 gives 0.125.
    m_Link[2] = m_Link[1];
    m_Link[1] = m_Link[0];
    m_Link[0] = m_Main;
    m_Main.BlendInit();
    m_Link[0].m_fFadeRate = 1.0f / m_fNextBlend;
}

void CZakoBase::DeathFade(float step)
{
    if (m_DeadTimer <= 0.0f)
        return;
    if (m_bDeadFade) {
        const float before = m_DrawFade;
        m_DrawFade -= step / kFadeFrames;
        // Tests for the crossing and not for the value, so the sound plays once as the fade falls
        // past the mark. From 0 at step 1 the fade loses 0.025 a frame and gets there after about
        // eight frames.
        if (before >= kDeadSoundFade && m_DrawFade < kDeadSoundFade)
            PlayDeadSound();
    }
    // The lower limit keeps 1 + m_DrawFade, used as alpha by the shadow and the reflection, from
    // going negative.
    m_DrawFade = std::max(m_DrawFade, -1.0f);
    // The colour darkens even when m_bDeadFade is off, and reaches its limit of -1 from 0 in ten
    // steps, four times as fast as the fade.
    for (float& c : m_ColorAdd)
        c = std::max(c - step / kColourFadeFrames, -1.0f);
}

void CZakoBase::EnemyMain()
{
    // A pause at any level freezes everything below, timers and fades included, so Draw keeps
    // showing the last computed frame.
    if (g_CPauseMgr.GetLevel() != 0)
        return;
    const float step = FrameRateMgr_GetDiffByVcntf();
    BlendHandOver();
    if (m_Pos.y < kFallOutDepth)
        Vanish();
    CEnemyBase::EnemyMain();
    // Checked after the base class has run, so a zako whose hit points run out in this frame
    // starts its death timer, and with it the fade, at once.
    if (m_HP <= 0.0f || m_Mode == ENEMYMODE_End)
        m_DeadTimer += step;
    DeathFade(step);

    KfVectorNNGL camera;
    if (CamCtrlMgr_GetCamPosition(&camera)) {
        // The probe point lies m_ProbeDist from the camera on the line towards the start position.
        // Without a camera it keeps its last value.
        KfVectorNNGL toStart = KfPoint(m_StartPos[0], m_StartPos[1], m_StartPos[2]) - camera;
        toStart.Unit();
        m_ProbePos = camera + toStart * m_ProbeDist;
        m_ProbePos.w = 1.0f;
    }

    // This call also refreshes m_FloorHeight, which CalcShadowMatrix reads directly, so it must
    // stay ahead of it. A height of 0 or less gives no shadow, just as one beyond the reach does.
    const float e = m_Pos.y - GetFloorHeight(0) + m_HeightOffset;
    if (e > 0.0f && e < kShadowReach) {
        const float share = (kShadowReach - e) / kShadowReach;
        m_ShadowAlpha = (1.0f + m_DrawFade) * share;
        m_ShadowSize = std::min(kShadowMaxShare * m_ShadowBaseSize, m_ShadowBaseSize * share);
    } else {
        m_ShadowSize = m_ShadowAlpha = 0.0f;
    }

    CalcShadowMatrix();
    ExShadowProcess();
    CalcExShadowMatrix();
    ConvertMotion();
    UpdatePartGrades();
    CalcWaterEffect();
}

void CZakoBase::UpdatePartGrades()
{
    if (!m_pPartGrade)
        return;
    const int violence = ConfigMgr_GetViolenceLevel();
    const int first = m_pDamageTbl ? m_pDamageTbl[0].m_Level1 : 0;
    const int second = m_pDamageTbl ? m_pDamageTbl[0].m_Level2 : 0;
    for (int i = 0; i < m_PartNum; ++i) {
        const int c = m_pPartHitCount[i];
        // The higher threshold is tested first. With levels 2 and 5, counts 0 and 1 give grade 0,
        // 2 to 4 give 1, and 5 or more give 2. Grades are worked out anew from the counts, so
        // turning violence off hides the damage without forgetting it.
        m_pPartGrade[i] = !violence || !m_pDamageTbl ? 0 : c >= second ? 2 : c >= first ? 1 : 0;
    }
}

// ---- Floor and shadows ----

float CZakoBase::GetFloorHeight(unsigned force)
{
    if (!force && m_bFloorValid)
        return m_FloorHeight;
    KfVectorNNGL at;
    GetPos(at);
    IzCollisionLine line;
    // Starting 4 above the position lets feet that have sunk slightly into the ground still find
    // it; the line ends 96 below them.
    line.origin = KfPoint(at.x, at.y + kFloorProbeLift, at.z);
    line.direction = KfPoint(0.0f, -kProbeDepth, 0.0f);
    line.direction.w = 0.0f;
    if (CBgColliMgr::CheckCollision(&line, 1, COLORDER_02, 0)) {
        // The hit point and normal belong to the last check made, so they must be read before
        // another collision query.
        m_FloorHeight = CBgColliMgr::GetInterPos().y;
        m_FloorNorm = CBgColliMgr::GetNorm();
    } else {
        m_FloorHeight = kNoFloor;
        m_FloorNorm = KfPoint(0.0f, 1.0f, 0.0f);
    }
    // A miss is cached as well, so a zako over a void does not cast the line again on each call.
    m_bFloorValid = 1;
    return m_FloorHeight;
}

void CZakoBase::CalcShadowMatrix()
{
    // Lifted slightly off the floor so that the two surfaces do not fight for the same depth.
    const KfVectorNNGL at = KfPoint(m_Pos.x, m_FloorHeight + kShadowLift, m_Pos.z);
    ShadowPlacement(&m_ShadowMatrix, at, m_ShadowSize, &m_Rot, 1);
}

void CZakoBase::ExShadowProcess()
{
    // Twelve calls bring the size from nothing to full, ten the alpha: with a base of 2.4 the size
    // changes by 0.2 a call. These are fixed amounts per call, not scaled by the frame step.
    const float grow = m_ShadowBaseSize / 12.0f;
    if (m_bExShadow) {
        m_ExShadowSize = std::min(m_ExShadowSize + grow, m_ShadowBaseSize);
        m_ExShadowAlpha = std::min(m_ExShadowAlpha + 0.1f, 1.0f);
    } else {
        m_ExShadowSize = std::max(m_ExShadowSize - grow, 0.0f);
        m_ExShadowAlpha = std::max(m_ExShadowAlpha - 0.1f, 0.0f);
    }
}

void CZakoBase::CalcExShadowMatrix() { ShadowPlacement(&m_ExShadowMatrix, m_ExShadowPos, m_ExShadowSize, m_ExShadowRot, 2); }

namespace {

// The blob shadow: a translucent model drawn with depth writes held for its draw.
void DrawShadowModel(HyObject3D* model, const KfMatrixNNGL* matrix, float alpha, int gameScene)
{
    HyEnv* env = EnvMgr_SetEnv(gameScene ? kGameEnv : kFadingSceneEnv);
    if (!env || !model)
        return;
    env->_stackAttribute();
    HyAttribute* a = env->GetAttribute();
    if (!a)
        return;
    // The state is remembered so that the end of the function undoes only what was changed here; a
    // mask that was already held stays held.
    const bool raise = !a->depthMask[2];
    if (raise) {
        a->depthMask[2] = 1;
        a->depthMask[0] = a->depthMask[1] = a->depthMask[0] ? 1 : 0;
    }
    env->SetCurrentMatrix(matrix);
    const bool faded = alpha != 1.0f;
    if (faded) {
        a->_setControl(~0u, HY_ATTR_ALPHA_MULTIPLY);
        a->alpha = alpha;
    }
    LightMgr_SetLightScene(kShadowLightScene);
    model->Draw();
    // The shadow's entries keep the attribute above: the reset goes to a copy.
    env->_stackAttribute();
    // Fetched again because the current attribute may be another object after the stacking; the
    // old pointer still belongs to the queued shadow.
    a = env->GetAttribute();
    if (faded) {
        a->alpha = 0.0f;
        a->_setControl(~HY_ATTR_ALPHA_MULTIPLY, 0);
    }
    if (raise)
        a->depthMask[2] = 0;
}

} // namespace

void CZakoBase::DrawShadow()
{
    if (m_ShadowSize > 0.0f && m_ShadowAlpha > 0.0f && m_bShadowEnable)
        DrawShadowModel(m_pShadowObj, &m_ShadowMatrix, m_ShadowAlpha, m_bGameScene);
}

void CZakoBase::DrawExShadow(HyObject3D* model)
{
    if (m_ExShadowSize > 0.0f && m_ExShadowAlpha > 0.0f && m_bShadowEnable)
        DrawShadowModel(model ? model : m_pShadowObj, &m_ExShadowMatrix, m_ExShadowAlpha, m_bGameScene);
}

// ---- The pose handed to the display objects ----

KfMatrixNNGL* CZakoBase::ConvertBuffer(int count)
{
    // The buffer only grows, and its old contents are not carried over, so callers must fill what
    // they use. The new block is obtained before the old one is freed: on failure the caller gets
    // null while the old buffer and its capacity remain valid. A later, larger request invalidates
    // the returned pointer.
    if (count > m_ConvertCap) {
        auto* grown = static_cast<KfMatrixNNGL*>(IzHeapAlloc(unsigned(count) * sizeof(KfMatrixNNGL), 0));
        if (!grown)
            return nullptr;
        FreeIfMade(m_pConvertBuf);
        m_pConvertBuf = grown;
        m_ConvertCap = count;
    }
    return m_pConvertBuf;
}

void CZakoBase::ConvertMotion()
{
    HyNnMatrixShot* shot = m_pMatShot;
    if (!m_pTarget || !shot)
        return;
    const int poseNodes = shot->nodeCount;
    const int32_t* list = m_pPartsTable ? m_pPartsTable->m_pBoneList : nullptr;
    const int listNum = m_pPartsTable ? m_pPartsTable->m_BoneNum : 0;
    // A node the pose lacks gets the unit matrix, so indices from the table, including negative
    // ones, never read outside the shot.
    auto poseOf = [&](int node, KfMatrixNNGL* out) {
        if (node >= 0 && node < poseNodes)
            *out = shot->nodes[node];
        else
            KfUnitMatrix(out);
    };

    // Here the pose was made for the display model itself, so node i of one is node i of the other
    // and the list serves only to find accessories.
    if (list && m_pTarget == m_pDispObj[0]) {
        // Without accessories the pose is handed over as it stands.
        const KfMatrixNNGL* m = shot->nodes;
        if (m_bAccessories) {
            KfMatrixNNGL* built = ConvertBuffer(poseNodes);
            if (!built)
                return;
            // An accessory starts as the pose's own node, so one its class leaves
            // alone is drawn where the pose puts it, not from last frame's bytes.
            for (int i = 0; i < poseNodes; ++i) {
                built[i] = shot->nodes[i];
                if (i < listNum && list[i] >= ZAKO_ACCESSORY_BONE)
                    CalcAccessory(list[i], &built[i]);
            }
            m = built;
        }
        for (HyObject3D* o : m_pDispObj)
            if (o)
                o->CopyNodeMatrix(m, poseNodes);
        for (HyObject3D* o : m_pAltObj)
            if (o)
                o->CopyNodeMatrix(m, poseNodes);
        return;
    }

    const int dispNodes = m_pDispObj[0] ? m_pDispObj[0]->GetNodeCount() : 0;
    if (list) {
        KfMatrixNNGL* m = ConvertBuffer(dispNodes);
        if (!m)
            return;
        // The pose has its own skeleton, ordered by logical bone, so the list translates: if
        // list[4] is 7, display node 4 takes pose node 7. An accessory has no such bone and starts
        // from the pose node of its own index. Nodes past the list get the unit matrix.
        for (int i = 0; i < dispNodes; ++i) {
            if (i >= listNum) {
                KfUnitMatrix(&m[i]);
            } else if (list[i] >= ZAKO_ACCESSORY_BONE) {
                poseOf(i, &m[i]);
                CalcAccessory(list[i], &m[i]);
            } else {
                poseOf(list[i], &m[i]);
            }
        }
        for (HyObject3D* o : m_pDispObj)
            if (o)
                o->CopyNodeMatrix(m, dispNodes);
        return;
    }

    // With no table the indices are taken as equal, and the larger of the two counts is used so
    // that display nodes beyond the pose are filled too.
    const int count = std::max(poseNodes, dispNodes);
    KfMatrixNNGL* m = ConvertBuffer(count);
    if (!m)
        return;
    for (int i = 0; i < count; ++i)
        poseOf(i, &m[i]);
    for (HyObject3D* o : m_pDispObj)
        if (o)
            o->CopyNodeMatrix(m, count);
}

// ---- Drawing ----

void CZakoBase::DrawObjDisp(int)
{
    // Sums the hit counts and not the grades, so one counted hit is enough to leave the whole-body
    // model, even while each part still shows grade 0. The caller's argument is ignored.
    int hits = 0;
    for (int i = 0; i < m_PartNum; ++i)
        hits += m_pPartHitCount[i];
    // An unhurt zako shows its whole-body model when it has one.
    CMotionUnion::DrawObjDisp(hits != 0 ? 1 : 0);
}

void CZakoBase::ShowDamageNodes()
{
    const EnemyPartsTable* row = m_pPartsTable;
    if (row && row->m_pDamageMesh) {
        // Accessories are hidden in models 1 and 2 only, so that model 0 draws them once and the
        // damage models do not draw them again.
        for (int d = 1; d < 3; ++d)
            if (HyObject3D* o = m_pDispObj[d]) {
                const int n = std::min(row->m_BoneNum, o->GetNodeCount());
                for (int i = 0; i < n; ++i)
                    if (row->m_pBoneList[i] >= ZAKO_ACCESSORY_BONE)
                        o->SetNodeHide(i, 1);
            }
        for (HyObject3D* o : m_pDispObj)
            if (o) {
                // Hides the range of part meshes in each model before the loop below reveals the
                // chosen ones. A part mesh outside this range would stay visible at its old grade
                // after the grade changed.
                const int end = std::min(row->m_ExtraNodeEnd, o->GetNodeCount());
                for (int i = row->m_ExtraNodeStart; i < end; ++i)
                    o->SetNodeHide(i, 1);
            }
        for (int p = 0; p < m_PartNum; ++p) {
            // The grade picks the model: a part at grade 2 is revealed in m_pDispObj[2] and stays
            // hidden in 0 and 1. It may have up to three meshes, and a negative entry is an unused
            // place.
            const int grade = m_pPartGrade[p];
            HyObject3D* o = grade >= 0 && grade < 3 ? m_pDispObj[grade] : nullptr;
            if (!o)
                continue;
            for (int k = 0; k < 3; ++k) {
                const int node = row->m_pDamageMesh[p][k];
                if (node >= 0 && node < o->GetNodeCount())
                    o->SetNodeHide(node, 0);
            }
        }
    } else {
        // With no mesh table there is nothing to choose between, so the damage models are hidden
        // entirely and model 0 stands alone.
        for (int d = 1; d < 3; ++d)
            if (HyObject3D* o = m_pDispObj[d])
                for (int i = 0, n = o->GetNodeCount(); i < n; ++i)
                    o->SetNodeHide(i, 1);
    }
}

void CZakoBase::Draw()
{
    ShowDamageNodes();

    if (!DrawCheck())
        return;
    if (m_pReflectObj)
        for (int slot = 0; slot < REFLECTMGR_SLOT_COUNT; ++slot) {
            int flags = 0;
            // The slot must be active and carry the flag for zako; a model is drawn once for each
            // slot that passes.
            if (!ReflectMgr_IsReflect(slot, nullptr, &flags, nullptr) || !(flags & kReflectToZako))
                continue;
            if (HyEnv* e = EnvMgr_SetEnv(kReflectEnv)) {
                e->SetCurrentMatrix(&m_DrawMatrix);
                e->_stackAttribute();
                if (HyAttribute* a = e->GetAttribute()) {
                    a->_setControl(~0u, HY_ATTR_ALPHA_MULTIPLY);
                    a->alpha = m_DrawFade + 1.0f;
                }
                m_pReflectObj->Draw();
                e->_stackAttribute();
                if (HyAttribute* a = e->GetAttribute()) {
                    // Restored on a newly stacked attribute, so that the queued mirror image keeps
                    // its faded alpha while later draws do not inherit it.
                    a->alpha = 1.0f;
                    a->_setControl(~HY_ATTR_ALPHA_MULTIPLY, 0);
                }
            }
        }
    DrawBefore();
    DrawObjDisp(0);
    Draw_Extend();
    DrawAfter();
    DrawShadow();
    // Picks the same environment as the shadow draw, by the same scene test, and comes last so
    // that the draws above are done before the shadow cast is cleared.
    if (HyEnv* env = EnvMgr_SetEnv(m_bGameScene ? kGameEnv : kFadingSceneEnv))
        ShadowMgr_ClearShadowCast(env);
}

// ---- Water ----

int CZakoBase::IsInWater()
{
    // More than one node is required because the probe is taken from node 1. These early exits
    // leave the previous probe point and its difference as they were.
    if (GmMgr_GetStageNo() != kWaterStage || !m_pTarget || m_pTarget->GetNodeCount() <= 1 || !IsBgColiEnable())
        return 0;
    if (!m_pMatShot || m_pMatShot->nodeCount <= 1)
        return 0;
    KfMatrixNNGL node;
    KfMulMatrix4x3(&node, &m_pMatShot->nodes[1], &m_DrawMatrix);
    KfVectorNNGL p;
    Translation(&p, node);
    IzCollisionSphere sphere;
    sphere.center = p;
    sphere.radius = kWaterProbeRadius;
    // The check gets a copy, so m_WaterProbePrev still holds the old point when the difference is
    // taken. Both are updated on a miss too, which keeps the fall speed right in the frame that
    // enters the water.
    KfVectorNNGL prev = m_WaterProbePrev;
    const int hit = CBgColliMgr::CheckCollision(&sphere, &prev, 1, nullptr, COLORDER_08, 0);
    m_WaterProbeDiff = p - m_WaterProbePrev;
    m_WaterProbePrev = p;
    if (!hit)
        return 0;
    IzCollisionLine line;
    line.origin = p;
    line.direction = KfPoint(0.0f, -kProbeDepth, 0.0f);
    line.direction.w = 0.0f;
    // Looks for the surface below the probe; when the line misses, the last known height stays in
    // use.
    if (CBgColliMgr::CheckCollision(&line, 1, COLORDER_08, 0))
        m_WaterHeight = CBgColliMgr::GetInterPos().y;
    return 1;
}

void CZakoBase::CalcWaterEffect()
{
    const float step = FrameRateMgr_GetDiffByVcntf();
    const bool inWater = IsInWater() == 1 && m_Type != kNoSplashType;
    // A splash needs a quick drop and an expired pause. The pause is set to 6 and reduced in this
    // same call, which prevents a fall through the surface from splashing in each frame.
    if (inWater && m_WaterProbeDiff.y < -kSplashFall * step && m_SplashTimer <= 0.0f) {
        KfMatrixNNGL m = m_DrawMatrix;
        m.m[13] = m_WaterHeight;
        ZakoEffects()->CreateEffect(kWaterEffectSet, m_HP > 0.0f ? kSplashAlive : kSplashDead, &m, 0);
        m_SplashTimer = kSplashPause;
    }
    m_SplashTimer = std::max(m_SplashTimer - step, 0.0f);

    if (!(inWater && m_bWade && InRipplingMode(m_Mode) && GetDistance() < kRippleDistance)) {
        // Rearmed whenever a condition fails, so each new spell in the water begins with a skipped
        // ripple.
        m_bRippleToggle = 1;
        return;
    }
    if (m_LifeTimer <= m_NextRippleTime)
        return;
    // Traced from a life time of 100 with nothing pending: the first pass sets the next time to
    // 122 and only clears the toggle, the first pass after 122 makes a ripple, and others follow
    // at intervals of at least 22 while the conditions hold.
    m_NextRippleTime = m_LifeTimer + kRippleInterval;
    if (m_bRippleToggle) {
        m_bRippleToggle = 0;
        return;
    }
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    const KfVectorNNGL at = KfPoint(m_Pos.x, m_Pos.y + kRippleLift, m_Pos.z);
    KfTranslateMatrix(&m, &m, &at);
    // Measured from the last ripple and not from the last frame, since m_LastRipplePos changes
    // only when one is made. Slow wading thus still counts as moving.
    const float dx = m_Pos.x - m_LastRipplePos.x, dz = m_Pos.z - m_LastRipplePos.z;
    int trunk = kRippleStill;
    if (dx * dx + dz * dz >= kRippleMinMove) {
        // Turns the ripple towards the direction of travel: the angle is 0 along positive z and a
        // quarter turn along positive x.
        KfRotateMatrixY(&m, &m, KfArcTan2(dx, dz));
        trunk = kRippleMoving;
    }
    ZakoEffects()->CreateEffect(kWaterEffectSet, trunk, &m, 0);
    m_LastRipplePos = m_Pos;
}
