// A player's shot as the attack scan takes it, for the tests that shoot an enemy or
// boss where it stands rather than hand it a hit message. Apart from HitKit.h: its
// collision headers clash with Xlib's macros in the display tests' unity builds.
#pragma once

#include "game/frame/camera/CamCtrlMgr.h"
#include "game/player/GunMgr.h"
#include "game/player/Player.h"
#include "game/player/collision/AttackColliMgr.h"
#include "platform/PlSimCabinet.h"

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

// Player 0's aim with the pointer at pixel (x, y) of a width x height window, as the
// desk's cabinet gives it to the game: the gun's bytes under the default calibration
// into `gun`'s input, and the line the player's aim takes from them, from the camera.
// False when the game refuses the aim.
inline bool DeskShotLine(CGunMgr* gun, int x, int y, int width, int height, IzCollisionLine* line)
{
    unsigned char bx = 0, by = 0;
    if (GetAdjstGunPos(&bx, &by, PlSimCabinetGunValue(x, width), PlSimCabinetGunValue(y, height),
                       &DefaultGunAdjustValue, 0) != 1)
        return false;
    gun->m_Input[0].targetX = bx;
    gun->m_Input[0].targetY = by;
    return CPlayer::GetTarget(0, 5, 5, &line->origin, &line->direction, nullptr, nullptr, nullptr) == 1;
}

// Player 0's shot with the pointer at pixel (x, y) as the desk's cabinet gives it: the
// aim's own line queued for the next scan (the line outlives the call). False when the
// game refuses the aim.
inline bool ShootDeskPixel(CAttackColliMgr* attack, CGunMgr* gun, int x, int y, int width, int height)
{
    static IzCollisionLine line;
    if (!DeskShotLine(gun, x, y, width, height, &line))
        return false;
    CAttackRequest shot(0, &line);
    attack->ReqAttack(&shot);
    return true;
}
