// The enemy manager's 64 projectile slots filled with fire balls, axes, laser discs,
// drums and rocks, released as their zako release them and flying slowly sideways 400
// units out along +z (none reaches a player near the origin): the projectile load of
// the frame benches.
#pragma once

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/ZakoMissiles.h"

namespace missilevolley {

inline KfVectorNNGL At(float x, float y, float z, float w = 1.0f)
{
    KfVectorNNGL v;
    v.Set(x, y, z);
    v.w = w;
    return v;
}

inline void Throw(CMissileThrown* m, const KfVectorNNGL& at, const KfVectorNNGL& velocity)
{
    m->m_Pos = at;
    m->m_State = MISSILE_FLYING;
    m->m_bHeld = 0;
    m->GetPosRot(&m->m_ReleasePos, &m->m_ReleaseRot);
    m->m_Velocity = velocity;
    m->m_HeightA = 0.0001f;
    m->m_HeightB = 0.01f;
    m->m_SpinAxis = At(0.0f, 1.0f, 0.0f, 0.0f);
    m->m_FlightTime = 1.0e9f;
}

} // namespace missilevolley

inline void LaunchMissileVolley(MlTask* mode)
{
    using namespace missilevolley;
    // Slow sideways flights 400 units out: a bench run moves them a few units.
    const KfVectorNNGL slow = At(1.0e-5f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < ENEMYMGR_MISSILE_MAX; ++i) {
        const KfVectorNNGL at = At(float(i % 8) * 4.0f - 16.0f, float(i / 8) * 3.0f, 400.0f);
        switch (i % 5) {
        case 0: {
            KfVectorNNGL p = at, v = slow;
            new CMissileFireBall(mode, &p, &v);
            break;
        }
        case 1: {
            auto* axe = new CMissileAxe(mode);
            axe->m_Pos = at;
            KfVectorNNGL v = slow;
            axe->SetFree(&v, 1.0e9f, i % 2);
            break;
        }
        case 2: {
            auto* disc = new CMissileLaser(mode, 3);
            disc->m_Pos = at;
            disc->m_bHeld = 0;
            KfVectorNNGL v = slow;
            disc->SetFree(&v, unsigned(i % 2));
            break;
        }
        case 3: Throw(new CMissileDrum(mode, 3), at, slow); break;
        default: Throw(new CMissileRock(mode, 3, 40, 230, i % 2 ? 7 : 0, 1), at, slow); break;
        }
    }
}
