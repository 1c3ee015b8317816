/*
 * Plays blood effects and enemy effects as tasks of the tree. A blood effect's matrix is fixed in
 * its constructor; Main then hands it to the trunk and advances it, Draw queues the trunk and Post
 * runs its closing step, until the trunk ends and the task gives its slot back. The enemy
 * manager's slot and the effect's m_ppSlot point at each other, so whichever side ends the effect
 * clears both before Kill. Enemy effects are only created here, as CEffectPlayer tasks whose
 * parent decides how long they live.
 */
#include "game/enemy/EnemyEffect.h"

#include <cmath>
#include <new>

#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/effect/EffectElement.h"
#include "game/effect/EffectNeighbours.h"
#include "game/enemy/EnemyBase.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/mode/MgrSetupHost.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/player/PlayerEffect.h"
#include "game/player/PlayerMgr.h"
#include "kf_varn/KfMath.h"
#include "utility/mistrel/AckTrunk.h"

// Different levels may share a trunk: 0 and 1 both play trunk 0, while level 9 plays trunk 27.
const int32_t DiamanteBloodDataTable[BLOOD_LEVEL_NUM] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 27, 28, 29, 30, 15, 14};

CBloodEffect::CBloodEffect(MlTask* parent, CBloodEffect** slot, int level, KfVectorNNGL* position,
                           KfVectorNNGL* direction, float scale)
    : MlTask(parent), m_ppSlot(slot), m_bStart(0), m_pTrunk(nullptr)
{
    KfVectorNNGL at = *position;
    KfVectorNNGL cam;
    if (CamCtrlMgr_GetCamPosition(&cam)) {
        const float dx = at.x - cam.x, dy = at.y - cam.y, dz = at.z - cam.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // A hit 10 units away gives k = 3, so its offset from the camera triples to 30 in the same
        // direction. At distance 0 there is no direction to push along, and the division would
        // fail.
        if (d > 0.0f && d < BLOOD_CAMERA_DISTANCE) {
            const float k = BLOOD_CAMERA_DISTANCE / d;
            at.Set(cam.x + dx * k, cam.y + dy * k, cam.z + dz * k);
        }
    }
    // Turned along the shot as the shots' impacts turn along a normal.
    PlayerEffect_Orient(&m_Matrix, at, *direction);
    // Scales only the first three columns; elements 12 to 14 stay as they are, so the scale does
    // not move the effect.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m_Matrix.m[4 * c + r] *= scale;

    CAvpDiamante* set = PlMgr_GetDiamantePtr();
    if (set && set->m_dataInst) {
        // A level the table does not have plays nothing, as an effect without data.
        if (level >= 0 && level < BLOOD_LEVEL_NUM)
            m_pTrunk = Effect_StartTrunk(set, DiamanteBloodDataTable[level], nullptr);
        m_bStart = 1;
    }
}

CBloodEffect::~CBloodEffect() { delete m_pTrunk; }

void CBloodEffect::Vanish()
{
    // Forgetting the slot keeps a second call from emptying it after another effect has taken it.
    if (m_ppSlot)
        *m_ppSlot = nullptr;
    m_ppSlot = nullptr;
    Kill();
}

void CBloodEffect::Main()
{
    if (Effect_Paused() || !m_bStart || !m_pTrunk)
        return;
    EnvMgr_SetEnv(BLOOD_ENV);
    Effect_SetRoot(m_pTrunk, m_Matrix);
    m_pTrunk->ServerExec(Effect_FrameStep());
    // Comes last because Vanish deletes the trunk through Kill.
    if (m_pTrunk->IsEnd())
        Vanish();
}

void CBloodEffect::Draw()
{
    if (!m_bStart || !m_pTrunk)
        return;
    if (!Effect_SetEnvUnit(BLOOD_ENV))
        return;
    if (pLightMgr)
        pLightMgr->SetLightScene(BLOOD_LIGHT_SCENE);
    Effect_Queue(m_pTrunk);
}

void CBloodEffect::Post()
{
    if (!Effect_Paused() && m_bStart && m_pTrunk)
        m_pTrunk->ServerPostExec();
}

void CBloodEffect::Kill()
{
    // The pointer is nulled because the destructor deletes it too, and Post tests it before use.
    delete m_pTrunk;
    m_pTrunk = nullptr;
    MlTask::Kill();
}

CBloodEffect* BloodEffect_Make(int level, const KfVectorNNGL& position, const KfVectorNNGL& direction, float scale)
{
    if (!pEnemyMgr)
        return nullptr;
    for (CBloodEffect*& slot : pEnemyMgr->m_pBlood) {
        if (slot)
            continue;
        // The constructor takes pointers to non-const vectors, so it gets copies with w set to 1.
        KfVectorNNGL p = position, d = direction;
        p.w = d.w = 1.0f;
        // If the allocation fails, the slot stays null and free.
        slot = new (std::nothrow) CBloodEffect(pEnemyMgr, &slot, level, &p, &d, scale);
        return slot;
    }
    return nullptr;
}

int EnemyMgr_KillBloodEffect()
{
    if (!pEnemyMgr)
        return 0;
    int any = 0;
    for (CBloodEffect*& slot : pEnemyMgr->m_pBlood) {
        if (!slot)
            continue;
        CBloodEffect* e = slot;
        slot = nullptr;
        // Detached first, so the effect keeps no way back to a slot that may be refilled.
        e->m_ppSlot = nullptr;
        e->Kill();
        any = 1;
    }
    return any;
}

CEnemyEffectMgr* pEnemyEffectMgr = nullptr;

CEnemyEffectMgr::CEnemyEffectMgr(MlTask* parent) : MlTask(parent) { pEnemyEffectMgr = this; }

CEnemyEffectMgr::~CEnemyEffectMgr()
{
    // A manager that has since been replaced must not clear its successor's pointer.
    if (pEnemyEffectMgr == this)
        pEnemyEffectMgr = nullptr;
}

CEffectPlayer* CEnemyEffectMgr::CreateEffect(int set, int trunk, KfMatrixNNGL* matrix, int flags)
{
    return new (std::nothrow) CEffectPlayer(this, set, trunk, matrix, flags);
}

CEffectPlayer* CEnemyEffectMgr::CreateCoordinateEffect(CEnemyBase* enemy, int set, int trunk, KfMatrixNNGL* matrix,
                                                       int flags)
{
    return CreateCoordinateEffect(enemy, EnemyMgr_GetDiamante(set), trunk, matrix, flags);
}

CEffectPlayer* CEnemyEffectMgr::CreateCoordinateEffect(CEnemyBase* enemy, CAvpDiamante* set, int trunk,
                                                       KfMatrixNNGL* matrix, int flags)
{
    if (!enemy)
        return nullptr;
    // The leaves follow the posed model, whose nodes the motion's matrix shot holds.
    HyObject3D* model = enemy->m_pTarget ? enemy->m_pTarget : enemy->m_pHyObject;
    // The enemy goes in twice: as parent task and as motion controller.
    return new (std::nothrow) CEffectPlayer(enemy, set, trunk, matrix, enemy, model, flags);
}

void new_EnemyEffectMgr(MlTask* parent)
{
    MgrSetupHost()->Created("new_EnemyEffectMgr", parent);
    // A host installed by a test stands in for the manager.
    if (!MgrSetupHost_IsTestHost())
        new (std::nothrow) CEnemyEffectMgr(parent);
}

void EnemyEffectMgr_CleanUpAllEffects()
{
    if (pEnemyEffectMgr)
        pEnemyEffectMgr->KillChild();
}
