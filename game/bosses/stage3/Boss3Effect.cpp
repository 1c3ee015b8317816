/*
 * Builds the attack-flash holder on its own trunk, and writes a draw layer into render environment
 * 5's attribute after stacking it.
 */
#include "game/bosses/stage3/Boss3Effect.h"

#include "game/frame/render/EnvMgr.h"
#include "graphics/HyEnv.h"

CST3BOSSACR_ATTACK::CST3BOSSACR_ATTACK(MlTask* parent, KfMatrixNNGL* matrix, HyObject3D* model)
    : CST2BOSSACR_BASE(parent, matrix, model, ST3BOSSACR_TRUNK_ATTACK)
{
}

void St3Boss_SetDrawLayer(int layer)
{
    HyEnv* env = EnvMgr_SetEnv(5);
    if (!env)
        return;
    env->_stackAttribute();
    env->m_attribute->layer = uint16_t(layer);
}
