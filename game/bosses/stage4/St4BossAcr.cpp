#include "game/bosses/stage4/St4BossAcr.h"

#include "game/bosses/base/BossMgr.h"
#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkNnObject.h"

namespace {

// The node the holders sit on: the effect's offset comes from its model pose.
constexpr int kHolderNode = 3;

} // namespace

CST4BOSSACR::CST4BOSSACR(MlTask* parent, KfMatrixNNGL* owner, HyObject3D* model, int trunk)
    : CAcrCoordinate(parent, 0, 0.0f)
{
    m_followed = owner;
    m_nodeMode = kHolderNode;
    KfUnitMatrix(&m_offset);
    StartBossTrunk(model, trunk);
}

CST4BOSSACR::~CST4BOSSACR()
{
    if (m_ppSlot && *m_ppSlot == this)
        *m_ppSlot = nullptr;
}
