// A player's shot as the attack scan takes it, for the tests that shoot an enemy or
// boss where it stands rather than hand it a hit message. Apart from HitKit.h: its
// collision headers clash with Xlib's macros in the display tests' unity builds.
#pragma once

#include "game/frame/camera/CamCtrlMgr.h"
#include "game/player/collision/AttackColliMgr.h"

// A shot of player 0 from the camera through `at`, queued for the next scan (the line
// the request points at outlives the call).
inline void ShootAt(CAttackColliMgr* attack, const KfVectorNNGL& at)
{
    static IzCollisionLine line;
    KfVectorNNGL eye;
    CamCtrlMgr_GetCamPosition(&eye);
    KfVectorNNGL dir = KfPoint(at.x - eye.x, at.y - eye.y, at.z - eye.z);
    dir.w = 0.0f;
    KfNormalizeVector(&dir, &dir);
    line = IzCollisionLine{eye, dir};
    CAttackRequest shot(0, &line);
    attack->ReqAttack(&shot);
}
