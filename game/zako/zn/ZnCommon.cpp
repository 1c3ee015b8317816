/*
 * Picks what a ZN zombie does at its distance from the camera, and gives the states their common
 * strike, motion, aim and hold steps. A state sorts the distance into a band; in the attack band a
 * scripted request, a draw or a plain permission then leads to the next mode. The enemy manager's
 * counts and permissions weigh in these choices. Apart from the installed neighbours, what must
 * last between frames lies in the zako, the caller's request words or the caller's landed flag. A
 * strike runs as start, landing and exit, and the exit puts back what the start raised.
 */
#include "game/zako/zn/ZnCommon.h"

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/shared/Seam.h"
#include "game/player/PlayerMgr.h"
#include "kf_varn/KfMath.h"

bool Zn_OthersBusy()
{
    return EnemyMgr_GetNumPushDownAttack() > 0 || EnemyMgr_GetNumLynch() > 0 || EnemyMgr_GetNumCatched() > 0;
}

// ---- Aims ----

int CZnNeighbours::PlayerPosition(int player, float scale, KfVectorNNGL* out)
{
    return pPlayerMgr && pPlayerMgr->GetPlayerPosition(out, player, scale, 0) ? 1 : 0;
}

namespace {

CSeam<CZnNeighbours> s_neighbours;

} // namespace

CZnNeighbours* ZnNeighbours() { return s_neighbours.Get(); }
void ZnNeighbours_Install(CZnNeighbours* neighbours) { s_neighbours.Install(neighbours); }

float Zn_Aim(const CEnemyBase& z, const KfVectorNNGL& from, float scale, bool meanWithCamera, float speed,
             KfVectorNNGL* velocity)
{
    KfVectorNNGL camera = KfPoint(0.0f, 0.0f, 0.0f);
    CamCtrlMgr_GetCamPosition(&camera);
    KfVectorNNGL aim[2];
    float length[2];
    for (int player = 0; player < 2; ++player) {
        KfVectorNNGL p = camera;
        // A failed query puts the camera back into p, so whatever the call may have written there
        // is not used as an aim point.
        if (!ZnNeighbours()->PlayerPosition(player, scale, &p))
            p = camera;
        if (meanWithCamera)
            p.Set((p.x + camera.x) * 0.5f, (p.y + camera.y) * 0.5f, (p.z + camera.z) * 0.5f);
        aim[player] = KfDirection(p.x - from.x, p.y - from.y, p.z - from.z);
        length[player] = KfGetVectorScalar(&aim[player]);
    }
    const int target = z.m_TargetPlayer;
    // Lengths are measured from the throwing point, not from the camera. With target 2 and lengths
    // 50 and 40 player 1 is picked; with 40 and 40 the strict comparison leaves player 0.
    const int pick = target == 1 || (target == 2 && length[1] < length[0]) ? 1 : 0;
    // At its aim point a projectile stays where it is rather than fly off along a
    // direction of no length.
    const float l = length[pick];
    // The aim is not normalised first: at length 50 and speed 2 the factor is 0.04, which scales a
    // vector of length 50 to 2.
    const float s = l > 0.0f ? speed / l : 0.0f;
    *velocity = KfDirection(aim[pick].x * s, aim[pick].y * s, aim[pick].z * s);
    return l;
}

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
    // With an attack distance of 50, 46.9 is close, 47 up to just under 50 is the attack band, and
    // 50 itself is already far.
    if (d < ad - ZN_ATTACK_BAND)
        return ZNBAND_CLOSE;
    return d < ad ? ZNBAND_ATTACK : ZNBAND_FAR;
}

int Zn_Band(CEnemyBase& z) { return Zn_Band(z.GetDistance(), z.GetAttackDist()); }

int Zn_AttackBand(CZakoHumanZN& z, SZnRequests* requests)
{
    // The grab request comes before the attack request. A refused one keeps its word set, so the
    // next call asks again and the attack request waits behind it.
    if (requests && requests->jumpGrab) {
        // Granted whatever the other zako do; only a missing manager keeps it waiting.
        if (!Zn_JumpPermission(z, 1))
            return 0;
        requests->jumpGrab = 0;
        return 1;
    }
    if (requests && requests->attack) {
        // The attack word is not cleared here, granted or refused, so it goes on replacing the
        // drawn choice on later calls.
        if (Zn_AttackPermission(z, 1))
            z.SetMode(ENEMYMODE_Attack);
        return 0;
    }
    z.SetNextMode();
    return 0;
}

int Zn_DrawnAttack(CZakoHumanZN& z, unsigned how)
{
    int mode = -1;
    const float f = ZellRandomF();
    // One draw splits the choice: values below the throw share lead to backing off or throwing,
    // the rest to a push-down. The view is tested only for the throw share and only when the
    // caller passed the flag.
    if (f < g_EneBase_PerThrow && (how & ZNDRAWN_BACK_UNSEEN) && !z.IsFrontCamera(ZN_VIEW_HALF_ANGLE, 0)) {
        z.SetMode(ENEMYMODE_Back);
        return ENEMYMODE_Back;
    }
    if (f >= g_EneBase_PerThrow) {
        z.m_PushDownPosNo = z.GetPushDownPos(z.m_PushDownPos);
        // LetsThrow comes last because it may draw: it must run only for place 0 with nobody
        // pushing down, or the random stream would shift.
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
    // Reached by a failed throw or push-down alike. A refused first place leaves mode at -1, not
    // None, and so skips this second chance.
    if (mode == ENEMYMODE_None) {
        // LetsCatch is asked before the permission, so its draw happens whether or not the jump
        // would be granted.
        if (z.LetsCatch() && Zn_JumpPermission(z, 0))
            mode = ENEMYMODE_Catch;
        else if (Zn_AttackPermission(z, 0))
            mode = ENEMYMODE_Attack;
        else
            mode = how & ZNDRAWN_STAY ? -1 : ENEMYMODE_Attack_wait;
    }
    if (mode >= 0)
        z.SetMode(mode);
    return mode;
}

int Zn_Choose(CZakoHumanZN& z, int choice, SZnRequests* requests)
{
    switch (choice) {
    case ZNCHOICE_DRAWN:
        Zn_DrawnAttack(z);
        return 0;
    case ZNCHOICE_PLAIN:
        z.SetMode(Zn_AttackPermission(z, 0) ? ENEMYMODE_Attack : ENEMYMODE_Attack_wait);
        return 0;
    default:
        return Zn_AttackBand(z, requests);
    }
}

bool Zn_TooClose(CEnemyBase& z)
{
    const float d = z.GetDistance();
    return (!z.IsFrontCamera(ZN_VIEW_HALF_ANGLE, 0) && d < ZN_UNSEEN_TOO_CLOSE) ||
           Zn_Band(d, z.GetAttackDist()) == ZNBAND_CLOSE;
}

int Zn_JoinPushDown(CZakoHumanZN& z)
{
    if (EnemyMgr_GetNumPushDownAttack() > 0 || EnemyMgr_GetNumPushDown() <= 0 || !z.CanThrowChara() ||
        !z.IsInScreen(1.0f))
        return 0;
    // The place is stored even when it is negative. The zako then gets no new mode, yet the answer
    // is still 1 and the caller decides nothing more this frame.
    z.m_PushDownPosNo = z.GetPushDownPos(z.m_PushDownPos);
    if (z.m_PushDownPosNo >= 0)
        z.SetMode(ENEMYMODE_Pushdown_walk);
    return 1;
}

int Zn_WaitSettled(CZakoHumanZN& z)
{
    // The turn comes before the push-down step, so the zako keeps turning on frames where that
    // step ends the decision.
    const int facing = z.TurnToInvertCamera(ZN_TURN, 0);
    // Join a push-down under way from here, when one may be joined.
    if (Zn_JoinPushDown(z))
        return 0;
    return z.m_StateTimer >= ZN_WAIT_SETTLE_BLENDS * g_MotUnion_Hokan && facing == 1 && !EnemyMgr_IsNowSpecialMode();
}

void Zn_StrikeReady(CZakoHumanZN& z)
{
    z.TurnToPlayer(ZN_TURN, 0);
    z.m_CamWeight = ZN_STRIKE_CAMERA_WEIGHT;
    z.m_bAttack = 1;
    z.m_RepelPriority = ZN_RANK_STRIKE;
}

void Zn_StrikeStart(CZakoHumanZN& z, int motion, int bank)
{
    z.ChangeMotion(motion, 1, 0.0f, 1.0f, bank);
    Zn_StrikeReady(z);
}

int Zn_StrikeLands(CZakoHumanZN& z, int32_t& landed, float frame, int kind)
{
    // The comparison is "reached", not "equal", so a frame number that jumps past the strike frame
    // still lands the hit, and the landed flag keeps it to one.
    if (landed || z.GetFrameNo() < frame)
        return 0;
    EnemyMgr_SetPlayerDamage(-2, kind, &z);
    z.m_bAttack = 0;
    z.m_AttackCoolDown = ZN_ATTACK_COOL_DOWN;
    landed = 1;
    return 1;
}

void Zn_StrikeExit(CZakoHumanZN& z)
{
    z.m_CamWeight = 1.0f;
    z.m_bAttack = 0;
    // Set here as well as at the landing, so a strike broken off before its hit still leaves a
    // cool-down.
    z.m_AttackCoolDown = ZN_ATTACK_COOL_DOWN;
    z.m_RepelPriority = ZN_RANK_NORMAL;
}

bool Zn_Playing(CZakoHumanZN& z, int bank, int motion)
{
    if (!z.m_Main.m_pMotion || z.m_nMotionNo != motion)
        return false;
    // Motion numbers repeat between banks, so the number alone is not enough; the loaded motion
    // itself is compared with the bank's entry.
    return z.m_Main.m_pMotion == DataMgr_GetMotion(bank < 0 ? z.m_nDefaultBank : bank, motion);
}

void Zn_PhasedMotion(CZakoHumanZN& z, int motion, float speed, int bank)
{
    const float phase = Zn_RandomPhase();
    z.ChangeMotion(motion, 1, phase, speed, bank);
}

void Zn_IdleMotion(CZakoHumanZN& z, int ownIdle)
{
    if (Zn_Playing(z, -1, ownIdle) || Zn_Playing(z, ZNALL_BANK, ZN_SHARED_IDLE))
        return;
    // The integer draw comes before the float draw inside Zn_PhasedMotion, and the early return
    // above takes neither. A pick of 14 gives the shared idle, 15 the zako's own.
    const uint32_t pick = Zn_IntDraw();
    if (pick % ZN_SHARED_IDLE_ODDS != 0)
        Zn_PhasedMotion(z, ownIdle);
    else
        Zn_PhasedMotion(z, ZN_SHARED_IDLE, 1.0f, ZNALL_BANK);
}

void Zn_RunMotion(CZakoHumanZN& z, int ownRun)
{
    const uint32_t pick = Zn_IntDraw();
    // A pick of 8 has both low bits clear and takes the shared run; 5 has the lowest set and takes
    // the own run, so the shared one comes one time in four.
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
    if (!taken)
        z.ReleaseCatch();
    return taken;
}

void Zn_ReleaseUnlessGrabbing(CZakoHumanZN& z, int jumpGrabState)
{
    // Meant for leaving a state: the requested state must already be stored, or a catch about to
    // become a grab would be dropped.
    if (z.m_ReqState != jumpGrabState)
        z.ReleaseCatch();
}

void Zn_HoldExit(CZakoHumanZN& z)
{
    Zn_Guards(z, 0, 0);
    z.ReleaseCatch();
    z.m_RepelPriority = ZN_RANK_NORMAL;
}
