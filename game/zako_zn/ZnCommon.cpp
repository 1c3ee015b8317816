/*
 * Makes the choices the zako states share: distance bands, permission to attack or jump, which
 * attack to start, which motion to play, and the clean-up after a grab. Permissions come from the
 * enemy manager and count as refused while there is none. Integer draws step one global seed, so
 * an extra or dropped draw changes the picks that follow it.
 */
#include "game/zako_zn/ZnCommon.h"

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/app/ZellRandom.h"

uint32_t Zn_IntDraw() { return ZellRandomStep(&_zell_random_seed_int); }

float Zn_RandomPhase() { return ZN_RANDOM_PHASE * ZellRandomF(); }

int Zn_AttackPermission(CEnemyBase& z, unsigned light)
{
    return pEnemyMgr && pEnemyMgr->GetAttackPermission(&z, light, 0) ? 1 : 0;
}

int Zn_JumpPermission(CEnemyBase& z, unsigned forced)
{
    return pEnemyMgr && pEnemyMgr->GetJumpingPermission(&z, 0, forced) ? 1 : 0;
}

int Zn_Band(float d, float ad)
{
    // Both edges belong to the farther band: with a reach of 20 and a band of 5, 14.9 is close, 15
    // is attack and 20 is already far.
    if (d < ad - ZN_ATTACK_BAND)
        return ZNBAND_CLOSE;
    return d < ad ? ZNBAND_ATTACK : ZNBAND_FAR;
}

int Zn_Band(CEnemyBase& z) { return Zn_Band(z.GetDistance(), z.GetAttackDist()); }

int Zn_AttackBand(CZakoHumanZN& z, SZnRequests* requests)
{
    if (requests && requests->jumpGrab) {
        // Granted whatever the other zako do; only a missing manager keeps it waiting.
        if (!Zn_JumpPermission(z, 1))
            return 0;
        // The request is cleared only once granted, so a refused grab is asked for again on the
        // next call. This is also the one path that returns 1.
        requests->jumpGrab = 0;
        return 1;
    }
    if (requests && requests->attack) {
        // Without permission the mode stays as it is and SetNextMode is skipped too, so the zako
        // waits here.
        if (Zn_AttackPermission(z, 1))
            z.SetMode(ENEMYMODE_Attack);
        return 0;
    }
    z.SetNextMode();
    return 0;
}

int Zn_DrawnAttack(CZakoHumanZN& z)
{
    // -1 means no mode change. It survives only when the first pusher's place is refused, and it
    // then skips the fallback below as well.
    int mode = -1;
    // With g_EneBase_PerThrow at 0.25, a draw of 0.6 tries a push-down and a draw of 0.1 tries a
    // throw.
    if (ZellRandomF() >= g_EneBase_PerThrow) {
        z.m_PushDownPosNo = z.GetPushDownPos(z.m_PushDownPos);
        if (z.m_PushDownPosNo == 0 && EnemyMgr_GetNumPushDown() <= 0 && z.LetsThrow()) {
            // The first pusher's place: taken or not, the choice ends here.
            if (EnemyMgr_GetPushDownPermission(&z, z.m_PushDownPosNo))
                mode = ENEMYMODE_Pushdown;
        } else if (EnemyMgr_GetNumPushDownAttack() <= 0 && EnemyMgr_GetNumPushDown() > 0) {
            mode = ENEMYMODE_Pushdown_walk;
        } else {
            mode = ENEMYMODE_None;
        }
    } else {
        mode = z.LetsThrow() && pEnemyMgr && pEnemyMgr->GetThrowingPermission(&z, 0) ? ENEMYMODE_Throw : ENEMYMODE_None;
    }
    // Fallback in order of preference. LetsCatch is tested before the manager is asked, so a zako
    // that can't catch never requests a jump.
    if (mode == ENEMYMODE_None) {
        if (z.LetsCatch() && Zn_JumpPermission(z, 0))
            mode = ENEMYMODE_Catch;
        else if (Zn_AttackPermission(z, 0))
            mode = ENEMYMODE_Attack;
        else
            mode = ENEMYMODE_Attack_wait;
    }
    if (mode >= 0)
        z.SetMode(mode);
    return mode;
}

bool Zn_Playing(CZakoHumanZN& z, int bank, int motion)
{
    if (!z.m_Main.m_pMotion || z.m_nMotionNo != motion)
        return false;
    // The number alone is not enough, as two banks can use the same one, so the motion pointer
    // must match too.
    return z.m_Main.m_pMotion == DataMgr_GetMotion(bank < 0 ? z.m_nDefaultBank : bank, motion);
}

void Zn_PhasedMotion(CZakoHumanZN& z, int motion, float speed, int bank)
{
    const float phase = Zn_RandomPhase();
    z.ChangeMotion(motion, 1, phase, speed, bank);
}

void Zn_IdleMotion(CZakoHumanZN& z, int ownIdle)
{
    // Leaving an idle that already plays alone lets a state call this every frame without
    // restarting it or using up a draw.
    if (Zn_Playing(z, -1, ownIdle) || Zn_Playing(z, ZNALL_BANK, ZN_SHARED_IDLE))
        return;
    const uint32_t pick = Zn_IntDraw();
    if (pick % ZN_SHARED_IDLE_ODDS != 0)
        Zn_PhasedMotion(z, ownIdle);
    else
        Zn_PhasedMotion(z, ZN_SHARED_IDLE, 1.0f, ZNALL_BANK);
}

void Zn_RunMotion(CZakoHumanZN& z, int ownRun)
{
    const uint32_t pick = Zn_IntDraw();
    // The shared run needs every masked bit to be zero: a two-bit mask would give it one time in
    // four.
    if (pick & ZN_SHARED_RUN_BITS)
        Zn_PhasedMotion(z, ownRun);
    else
        Zn_PhasedMotion(z, ZN_SHARED_RUN, 1.0f, ZNALL_BANK);
}

void Zn_Guards(CEnemyBase& z, int noInterrupt, int noKill)
{
    z.m_bNoDeadByShot = noInterrupt;
    z.m_bNoDead = noKill;
}

int Zn_GrabMode(CZakoHumanZN& z, int jumpGrabState)
{
    const int taken = z.SetState(jumpGrabState, STATELV_EVENT);
    // A refused state change means no grab will follow, so the catch is given up here.
    if (!taken)
        z.ReleaseCatch();
    return taken;
}

void Zn_ReleaseUnlessGrabbing(CZakoHumanZN& z, int jumpGrabState)
{
    if (z.m_ReqState != jumpGrabState)
        z.ReleaseCatch();
}

void Zn_HoldExit(CZakoHumanZN& z)
{
    Zn_Guards(z, 0, 0);
    z.ReleaseCatch();
    z.m_RepelPriority = ZN_RANK_NORMAL;
}
