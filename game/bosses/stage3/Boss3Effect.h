// The stage-3 boss's effect holders, built like the stage-2 ones: the attack flash,
// the eye blur and the saw's smoke on either side. The boss keeps the eye and saw
// holders to wake and sleep their branches; a holder that goes (its trunk or the fight
// ended) empties the boss's pointer first.
#pragma once

#include <cstdint>

#include "game/bosses/stage2/Boss2Effect.h"

// The trunks of effect set 0 the holders start.
enum : int {
    ST3BOSSACR_TRUNK_ATTACK = 3,
    ST3BOSSACR_TRUNK_EYEBLUR = 10,
    ST3BOSSACR_TRUNK_SAWSMOKE_L = 12,
    ST3BOSSACR_TRUNK_SAWSMOKE_R = 13,
};

class CST3BOSSACR_ATTACK : public CST2BOSSACR_BASE {
public:
    CST3BOSSACR_ATTACK(MlTask* parent, KfMatrixNNGL* matrix, HyObject3D* model);
};

// A holder the boss keeps a pointer to, emptied when the holder goes.
template <class Self, int Trunk>
class CST3BOSSACR_KEPT : public CST2BOSSACR_BASE {
public:
    CST3BOSSACR_KEPT(MlTask* parent, KfMatrixNNGL* matrix, HyObject3D* model, Self** slot)
        : CST2BOSSACR_BASE(parent, matrix, model, Trunk), m_ppSlot(slot)
    {
    }
    ~CST3BOSSACR_KEPT() override { Forget(); }
    void Kill() override
    {
        Forget();
        CST2BOSSACR_BASE::Kill();
    }
    void Forget()
    {
        if (m_ppSlot && *m_ppSlot == static_cast<Self*>(this))
            *m_ppSlot = nullptr;
        m_ppSlot = nullptr;
    }

    Self** m_ppSlot;
};

class CST3BOSSACR_EYEBLUR : public CST3BOSSACR_KEPT<CST3BOSSACR_EYEBLUR, ST3BOSSACR_TRUNK_EYEBLUR> {
public:
    using CST3BOSSACR_KEPT::CST3BOSSACR_KEPT;
};

// The draw layer of render environment 5 (none without the environment): the boss and
// its saw smoke set it around their draws.
void St3Boss_SetDrawLayer(int layer);
extern int32_t g_St3BossSubState;

// From cell 9 on the smoke draws over the tunnel: layer 128, then back to 127.
template <class Self, int Trunk>
class CST3BOSSACR_SMOKE : public CST3BOSSACR_KEPT<Self, Trunk> {
public:
    using CST3BOSSACR_KEPT<Self, Trunk>::CST3BOSSACR_KEPT;
    void Draw() override
    {
        if (g_St3BossSubState < 9) {
            CAcrCoordinate::Draw();
            return;
        }
        St3Boss_SetDrawLayer(128);
        CAcrCoordinate::Draw();
        St3Boss_SetDrawLayer(127);
    }
};

class CST3BOSSACR_SAWSMOKE_L : public CST3BOSSACR_SMOKE<CST3BOSSACR_SAWSMOKE_L, ST3BOSSACR_TRUNK_SAWSMOKE_L> {
public:
    using CST3BOSSACR_SMOKE::CST3BOSSACR_SMOKE;
};

class CST3BOSSACR_SAWSMOKE_R : public CST3BOSSACR_SMOKE<CST3BOSSACR_SAWSMOKE_R, ST3BOSSACR_TRUNK_SAWSMOKE_R> {
public:
    using CST3BOSSACR_SMOKE::CST3BOSSACR_SMOKE;
};
