/*
 * Turns the end of a shot into a short-lived task: an effect and perhaps a mark at a wall hit, or
 * a trail flying along a miss. A hit's material and normal give a kind number, the kind picks a
 * table row, and a slot of the player manager is found before the task is built into it. From then
 * on Main ages the task, moves a trail and steps its effect, and Draw queues that effect and draws
 * the mark. The slot array is shared state: new marks are checked against the marks held there,
 * and a task has to empty its slot when it ends.
 */
#include "game/player/PlayerEffect.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/player/PlayerMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "utility/mistrel/AckTrunk.h"

// The row index is the kind number, which the material table and KeepsBareTranslation also use, so
// rows can't be reordered alone.
const PlEffKindInfo PlEffKindTable[PLEFF_KIND_NUM] = {
    {-1, 23}, // trail of a shot that hit nothing
    {5, 13},  // material 0, steep
    {5, 14},  // material 0, flat
    {6, 15},  // material 1
    {-1, 16}, // material 7
    {7, 17},  // material 2
    {8, 18},  // material 3
    {9, 18},  // material 4
    {-1, 19}, // material 5 (water), flat
    {-1, 20}, // material 5, steep
    {-1, 21}, // not made
    {-1, 22}, // material 6
    {-1, 15}, // material 11
    {-1, 17}, // material 13
    {-1, 18}, // material 14
    {-1, 11}, // not made
    {-1, 12}, // not made
};

namespace {

// Kind by material: steep and flat kinds for the two materials that tell them apart,
// -1 for the materials that show nothing.
struct PlEffMaterialKind {
    int8_t steep, flat;
};
constexpr PlEffMaterialKind kMaterialKind[PLEFF_MATERIAL_NUM] = {
    {1, 2},   {3, 3},   {5, 5},   {6, 6},   {7, 7},   {9, 8},   {11, 11}, {4, 4},
    {-1, -1}, {-1, -1}, {-1, -1}, {12, 12}, {-1, -1}, {13, 13}, {14, 14}, {-1, -1},
};

// The effect turns with the surface for these kinds only in its mark.
bool KeepsBareTranslation(int kind) { return kind == 6 || kind == 7 || kind == 8 || kind == 9 || kind == 14; }

KfVectorNNGL AlongZ(float d)
{
    KfVectorNNGL v;
    v.x = 0.0f, v.y = 0.0f, v.z = d, v.w = 1.0f;
    return v;
}

float Distance(const KfVectorNNGL& a, const KfVectorNNGL& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Whether a mark of another impact already sits within reach of `pos`.
bool MarkNear(const KfVectorNNGL& pos)
{
    // The new effect is not in its slot yet while its constructor asks this, so it never meets
    // itself. Stored marks sit 0.2 off the surface and `pos` lies on it, so on one flat wall the
    // 0.7 reach covers about 0.67 along the wall.
    if (!pPlayerMgr)
        return false;
    for (const CPlayerEffect* e : pPlayerMgr->m_pImpact) {
        if (!e || !e->m_bMark)
            continue;
        KfVectorNNGL at;
        KfGetMatrixTranslation(&at, &e->m_MarkMatrix);
        if (Distance(at, pos) <= PLEFF_MARK_SPACING)
            return true;
    }
    return false;
}

} // namespace

int PlayerEffect_GetKind(int material, const KfVectorNNGL& normal)
{
    // A collision item may carry any byte as its material; only 0 to 15 have kinds.
    if (material < 0 || material >= PLEFF_MATERIAL_NUM)
        return -1;
    // For a unit normal, steep means at least 60 degrees from vertical. A floor (y = 1) and a
    // ceiling (y = -1) both count as flat, and exactly 0.5 counts as steep.
    const bool steep = std::fabs(normal.y) <= 0.5f;
    return steep ? kMaterialKind[material].steep : kMaterialKind[material].flat;
}

void PlayerEffect_Orient(KfMatrixNNGL* out, const KfVectorNNGL& pos, const KfVectorNNGL& dir)
{
    const int yaw = KfArcTan2(dir.x, dir.z);
    // The pitch is measured against whichever horizontal component is the larger, so
    // that a normal close to one axis keeps its precision; a negative divisor turns
    // the answer half round.
    float s;
    int e;
    // True when yaw lies within 45 degrees of the x axis, where the sine is the larger part;
    // 0x4000 is a quarter turn.
    if ((yaw + 0x2000) & 0x4000) {
        s = KfSin(yaw);
        e = KfArcTan2(-dir.y * s, dir.x);
    } else {
        s = KfCos(yaw);
        e = KfArcTan2(-dir.y * s, dir.z);
    }
    // For dir (-1, 0, 0) the sine is -1 and the arctangent gives a half turn; taking 0x8000 off
    // leaves pitch 0, as a level direction needs.
    const int pitch = s < 0.0f ? int(int16_t(uint16_t(e - 0x8000))) : e;
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfTranslateMatrix(&m, &m, &pos);
    KfRotateMatrixY(&m, &m, yaw);
    KfRotateMatrixX(out, &m, pitch);
}

CPlayerEffect::CPlayerEffect(MlTask* parent, CPlayerEffect** slot, int kind, KfVectorNNGL* pos, KfVectorNNGL* dir)
    : MlTask(parent), m_ppSlot(slot), m_EffKind(kind), m_Life(PLEFF_LIFE), m_bMark(0), m_pMarkObj(nullptr),
      m_bPlay(0), m_pTrunk(nullptr)
{
    KfUnitMatrix(&m_MarkMatrix);
    KfVectorNNGL n = *dir;
    // A trail's z axis points back against the shot, which is why its later moves along z are
    // negative.
    if (kind == PLEFF_KIND_TRAIL) {
        m_Life = PLEFF_TRAIL_LIFE;
        n.x = -n.x, n.y = -n.y, n.z = -n.z;
    }
    PlayerEffect_Orient(&m_Matrix, *pos, n);

    const bool known = kind >= 0 && kind < PLEFF_KIND_NUM;
    const int markObject = known ? PlEffKindTable[kind].markObject : -1;
    // A mark close by suppresses only the new mark; the effect below still plays.
    if (markObject >= 0 && !MarkNear(*pos)) {
        m_pMarkObj = DataMgr_GetObject3D(PLMGR_BANK_EFFECT, markObject);
        const KfVectorNNGL lift = AlongZ(PLEFF_MARK_LIFT);
        // Must come before m_Matrix loses its rotation below, because the mark needs the surface's
        // orientation.
        KfTranslateMatrix(&m_MarkMatrix, &m_Matrix, &lift);
        m_bMark = 1;
    }

    if (KeepsBareTranslation(kind)) {
        KfUnitMatrix(&m_Matrix);
        KfTranslateMatrix(&m_Matrix, &m_Matrix, pos);
    } else if (kind == PLEFF_KIND_TRAIL) {
        const KfVectorNNGL ahead = AlongZ(-PLEFF_TRAIL_START);
        KfTranslateMatrix(&m_Matrix, &m_Matrix, &ahead);
    }

    CAvpDiamante* set = pPlayerMgr ? pPlayerMgr->m_pDiamante : nullptr;
    if (known && set && set->m_dataInst) {
        m_pTrunk = Effect_StartTrunk(set, PlEffKindTable[kind].effect, nullptr);
        m_bPlay = 1;
    }
}

CPlayerEffect::~CPlayerEffect() { delete m_pTrunk; }

// Empties the slot before killing, so that it can be filled again at once; forgetting m_ppSlot
// keeps a second call from wiping a successor.
void CPlayerEffect::Vanish()
{
    if (m_ppSlot)
        *m_ppSlot = nullptr;
    m_ppSlot = nullptr;
    Kill();
}

void CPlayerEffect::Main()
{
    if (Effect_Paused())
        return;
    const float step = Effect_FrameStep();
    m_Life -= step;
    if (!(m_Life >= 0.0f)) {
        Vanish();
        return;
    }
    if (m_EffKind == PLEFF_KIND_TRAIL) {
        // At a step of 1 a trail moves 120 times by 15, ending 1900 from the shot's origin.
        const KfVectorNNGL on = AlongZ(-PLEFF_TRAIL_SPEED * step);
        KfTranslateMatrix(&m_Matrix, &m_Matrix, &on);
    }
    if (m_bPlay && m_pTrunk) {
        EnvMgr_SetEnv(PLEFF_ENV);
        Effect_SetRoot(m_pTrunk, m_Matrix);
        m_pTrunk->ServerExec(step);
        // The mark stays for the whole life; only the effect is done.
        if (m_pTrunk->IsEnd()) {
            delete m_pTrunk;
            m_pTrunk = nullptr;
        }
    }
}

void CPlayerEffect::Draw()
{
    HyEnv* env = EnvMgr_SetEnv(PLEFF_ENV);
    LightMgr_SetLightScene(PLEFF_LIGHT_SCENE);
    if (!env)
        return;
    if (m_bPlay && m_pTrunk) {
        KfMatrixNNGL unit;
        KfUnitMatrix(&unit);
        // The trunk already got m_Matrix as its root in Main, so the current matrix stays unit
        // here.
        env->SetCurrentMatrix(&unit);
        Effect_Queue(m_pTrunk);
    }
    if (m_bMark && m_pMarkObj) {
        env->SetCurrentMatrix(&m_MarkMatrix);
        m_pMarkObj->Draw();
    }
}

void CPlayerEffect::Post()
{
    if (!Effect_Paused() && m_bPlay && m_pTrunk)
        m_pTrunk->ServerPostExec();
}

void CPlayerEffect::Kill()
{
    delete m_pTrunk;
    m_pTrunk = nullptr;
    MlTask::Kill();
}

CPlayerEffect** PlayerEffect_ChooseSlot(CPlayerEffect** slots, int count)
{
    for (int i = 0; i < count; ++i)
        if (!slots[i])
            return &slots[i];
    // Reached only when every slot is filled. Lives start at 3000 at most, below the 3001 limit,
    // so even a fresh effect can be replaced. Lives of 3000, 80 and 1500 give up the second slot;
    // on a tie the lower index goes.
    CPlayerEffect** least = nullptr;
    float life = PLEFF_REUSE_LIFE;
    for (int i = 0; i < count; ++i)
        if (slots[i]->m_Life < life) {
            life = slots[i]->m_Life;
            least = &slots[i];
        }
    // Vanish nulls the slot itself, so the pointer returned leads to an empty slot.
    if (least)
        (*least)->Vanish();
    return least;
}

CPlayerEffect* PlayerEffect_Make(int kind, const KfVectorNNGL& pos, const KfVectorNNGL& dir)
{
    // Also stops the -1 of materials that show nothing, so PlayerEffect_Impact passes its kind on
    // unchecked.
    if (!pPlayerMgr || kind < 0 || kind >= PLEFF_KIND_NUM)
        return nullptr;
    CPlayerEffect** slot = PlayerEffect_ChooseSlot(pPlayerMgr->m_pImpact, PLMGR_IMPACT_SLOTS);
    if (!slot)
        return nullptr;
    KfVectorNNGL p = pos, d = dir;
    *slot = new (std::nothrow) CPlayerEffect(pPlayerMgr, slot, kind, &p, &d);
    return *slot;
}

CPlayerEffect* PlayerEffect_Impact(int material, const KfVectorNNGL& pos, const KfVectorNNGL& normal)
{
    return PlayerEffect_Make(PlayerEffect_GetKind(material, normal), pos, normal);
}

CPlayerEffect* PlayerEffect_ShotTrail(const KfVectorNNGL& origin, const KfVectorNNGL& dir)
{
    return PlayerEffect_Make(PLEFF_KIND_TRAIL, origin, dir);
}
