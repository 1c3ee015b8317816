/*
 * Starts effect trunks for holders that differ in what places them: a model's matrix and nodes, a
 * matrix stored in the holder, or nothing at all. Each constructor hands its life to the base,
 * sets what the trunk follows and then starts it through one shared helper. Blood first turns a
 * hit's position and normal into such a matrix.
 */
#include "game/bosses/stage1/Boss1Effect.h"

#include <cstdint>

#include "game/bosses/base/BossMgr.h"
#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkNnObject.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

// Trunk `trunk` of set 0, or null without manager, set or data.
CTrunk* StartSetTrunk(int trunk, SpkSpangleBase* coordinate)
{
    CAvpDiamante* set = BossMgr_GetDiamantePtr(0);
    if (!set || !set->m_dataInst)
        return nullptr;
    return Effect_StartTrunk(set, trunk, coordinate);
}

float Life(unsigned timed) { return timed ? ST1BOSSACR_TIMED_LIFE : 0.0f; }

KfMatrixNNGL Unit()
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    return m;
}

} // namespace

CST1BossAcrModel::CST1BossAcrModel(MlTask* parent, KfMatrixNNGL* modelMatrix, HyObject3D* model, int trunk,
                                   unsigned timed)
    : CAcrCoordinate(parent, timed, Life(timed))
{
    // The caller's matrix is followed, not copied, so it must outlive the holder.
    m_followed = modelMatrix;
    m_model = model;
    m_coordinate = new SpkCordinateObject; // the spangle heap's: null when it is full
    if (m_coordinate && model && model->m_model)
        m_coordinate->m_drawObject = model->m_model->GetNnObject();
    m_trunk = StartSetTrunk(trunk, m_coordinate);
}

CST1BossAcrFree::CST1BossAcrFree(MlTask* parent, const KfMatrixNNGL& at, int trunk)
    : CAcrCoordinate(parent, 0, 0.0f), m_Matrix(at)
{
    // Set in the body because the base is constructed before m_Matrix exists.
    m_followed = &m_Matrix;
    m_trunk = StartSetTrunk(trunk, nullptr);
}

CST1BossAcrPlaced::CST1BossAcrPlaced(MlTask* parent, int trunk, unsigned timed)
    : CAcrStandard(parent, timed, Life(timed))
{
    m_trunk = StartSetTrunk(trunk, nullptr);
}

CST1BOSSACR_FOOTSTEPWATER::CST1BOSSACR_FOOTSTEPWATER(MlTask* parent, KfMatrixNNGL* at, HyObject3D*)
    : CST1BossAcrFree(parent, at ? *at : Unit(), ST1BOSSACR_TRUNK_FOOTSTEPWATER)
{
}

St1BloodAngles St1BossAcr_BloodAngles(const KfVectorNNGL* normal)
{
    if (!normal)
        return {0, 0};
    const int yaw = KfArcTan2(normal->x, normal->z);
    float s;
    int pitch;
    // Near the z axis the cosine carries the turn, near the x axis the sine.
    if (((yaw + 0x2000) & 0x4000) == 0) {
        // Both arguments carry the factor s, so nothing is divided; the branch keeps s at 0.7 or
        // more in size.
        s = KfCos(yaw);
        pitch = KfArcTan2(-normal->y * s, normal->z);
    } else {
        s = KfSin(yaw);
        pitch = KfArcTan2(-normal->y * s, normal->x);
    }
    // A negative s puts the pitch half a turn off. Normal (0, 0.7, -0.7) has s = -1 and pitch
    // 0x6000, which becomes -0x2000, an eighth of a turn upward.
    if (s < 0.0f)
        pitch = int16_t(uint16_t(pitch - 0x8000));
    return {yaw, pitch};
}

namespace {

KfMatrixNNGL BloodMatrix(const KfVectorNNGL* position, const KfVectorNNGL* normal)
{
    KfMatrixNNGL m = Unit();
    if (position)
        KfTranslateMatrix(&m, &m, position);
    const St1BloodAngles a = St1BossAcr_BloodAngles(normal);
    // Yaw goes in before pitch, so the pitch tilts about the x axis already turned.
    KfRotateMatrixY(&m, &m, a.yaw);
    KfRotateMatrixX(&m, &m, a.pitch);
    return m;
}

} // namespace

CST1BOSSACR_BLOOD::CST1BOSSACR_BLOOD(MlTask* parent, KfVectorNNGL* position, KfVectorNNGL* normal)
    : CST1BossAcrFree(parent, BloodMatrix(position, normal), ST1BOSSACR_TRUNK_BLOOD)
{
}
