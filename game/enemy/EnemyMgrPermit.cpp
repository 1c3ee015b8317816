// The enemy manager's arbitration: which zako may walk, attack, jump, catch, throw,
// push down and lynch, and which player an enemy's hit hurts. At most one exclusive
// action runs at a time; only the zako nearest to the camera may attack; attacks and
// throws are followed by a cool-down of the whole crowd.
#include <algorithm>
#include <cmath>

#include "game/enemy/Difficulty.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "graphics/HyCamera.h"
#include "kf_varn/KfMath.h"

namespace {

// Goes into m_AttackTimer when a full attack is granted. While that timer is above zero the small
// attacks and the unforced attacks, jumps and throws are refused; push-downs and direct catches
// don't read it.
constexpr float kAttackCoolDown = 30.0f;
// One cool-down shared by two actions: throw grants and push-down grants both load it into
// m_PushDownTimer, which then holds back the next unforced throw and the first pusher of a new
// push-down.
constexpr float kPushDownCoolDown = 180.0f;
constexpr int kFrontHalfAngle = 3200;
constexpr int kTutorialMode = 5;
constexpr int kCatchSubtitleEnemy = 62;
constexpr int kHumanZako = 3;
constexpr float kLeaderMinDistance = 15.0f;
constexpr float kFollowerReach = 10.0f;
constexpr int kGameCamera = 5;
constexpr float kViewRadius = 1.5f;
// Added to the distance stored when the attack was granted: granted at 10, the hit misses from
// 13.5 on.
constexpr float kFallBackReach = 3.5f;
constexpr float kLynchLineRise = 10.0f;

// The two follower places of a lynch beside the leader, (x, y, z) in the leader's frame.
constexpr float g_LynchPosTbl[3][3] = {{0.0f, 0.0f, 0.0f}, {7.5f, 0.0f, -2.25f}, {-7.5f, 0.0f, -2.25f}};

// The damage kinds a mirrored enemy hurts with in place of its own.
constexpr int g_SouthpawConvTbl[4][2] = {{2, 3}, {3, 2}, {8, 7}, {7, 8}};

// The catch subtitle set: font, text number, display time, voice stream (-1 none).
struct SSubTitleText {
    int font;
    int text;
    float time;
    int voice;
};
constexpr SSubTitleText SubTitleTextSet[2] = {{0, 10, 120.0f, -1}, {0, 11, 120.0f, -1}};

int IntDraw() { return int(ZellRandomStep(&_zell_random_seed_int)); }

CEnemyMgrNeighbours* N() { return EnemyMgrNeighbours(); }
bool Caught() { return N()->IsCatched() != 0; }
bool Hurtable() { return N()->CanDamagePlayers() != 0; }
// An enemy younger than its turn delay is not ready. The permissions refuse it, except
// GetWalkPermission, which lets it walk.
bool Ready(const CEnemyBase* e) { return e->m_LifeTimer >= e->m_TurnDelay; }
bool Front(CEnemyBase* e) { return e->IsFrontCamera(kFrontHalfAngle, 0) != 0; }
bool CamModeLocks()
{
    // Throws and the first pusher of a push-down need one of these two enemy-lock camera modes;
    // followers joining a push-down do not.
    const int mode = CamCtrlMgr_GetCamCtrlMode();
    return mode == CAMCTRL_MODE_ENMLOCK || mode == CAMCTRL_MODE_MOTION_ENMLOCK;
}

float Length(const KfVectorNNGL& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Unit vector of (x, 0, z); zero stays zero.
KfVectorNNGL Flat(const KfVectorNNGL& v)
{
    KfVectorNNGL f = KfPoint(v.x, 0.0f, v.z);
    const float l = Length(f);
    // Without the guard two enemies on the same spot would give a division by zero. The zero
    // vector then matches no direction in GetWalkPermission, so such a neighbour blocks nobody.
    if (l > 0.0f) {
        f.x /= l;
        f.z /= l;
    }
    return f;
}

float Dot(const KfVectorNNGL& a, const KfVectorNNGL& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

KfVectorNNGL PlayersPosition()
{
    KfVectorNNGL p;
    N()->PlayerPosition(2, &p);
    return p;
}

// Of the two players, the one nearer to a point: player 1 only when strictly nearer.
int NearerPlayer(const KfVectorNNGL& at)
{
    KfVectorNNGL p0, p1;
    N()->PlayerPosition(0, &p0);
    N()->PlayerPosition(1, &p1);
    return Length(at - p1) < Length(at - p0) ? 1 : 0;
}

// The place is the zako's while its lynch handler runs: a class sends the group's
// leader and its followers to different states.
void AskLynch(CEnemyBase* e, int slot)
{
    // The slot has to be in place before SetMode, because the lynch handler reads it there. If the
    // mode is refused, the old slot comes back and the enemy waits instead.
    const int32_t before = e->m_LynchSlot;
    e->m_LynchSlot = slot;
    if (!e->SetMode(ENEMYMODE_Lynch)) {
        e->m_LynchSlot = before;
        e->SetMode(ENEMYMODE_Wait);
    }
}

void EnterSubtitle(const SSubTitleText& t) { STMgr_EntryText(t.font, t.text, t.time, 0.0f, t.voice); }

} // namespace

// ---- Walking ----

int CEnemyMgr::GetWalkPermission(CEnemyBase* enemy, int direction, float factor)
{
    // An enemy that is not ready yet may walk whatever else goes on. Callers that use this as a
    // test for a free way therefore check Ready themselves.
    if (!Ready(enemy))
        return 1;
    // One or two pushers do not stop the walkers, so followers can still come up; from the third
    // on everybody ready stands still.
    if (NumJumping() > 0 || Caught() || NumLynch() > 0 || m_bThrowing || NumPushDownAttack() > 0 ||
        NumPushDown() >= 3)
        return 0;
    KfVectorNNGL here;
    enemy->GetPos(here);
    const int yaw = enemy->m_Rot.y;
    const KfVectorNNGL f = KfPoint(KfSin(yaw), 0.0f, KfCos(yaw));
    const KfVectorNNGL s = KfPoint(KfSin(yaw + 0x4000), 0.0f, KfCos(yaw + 0x4000));
    // Angles run 0x10000 to the turn, so 0x3000 is 67.5 degrees and its sine about 0.924, which is
    // also the cosine of 22.5 degrees. A neighbour thus blocks within 22.5 degrees either side of
    // the asked direction. 0xB000 gives the same value negated, for the opposite direction.
    const float ahead = KfSin(0x3000);
    const float behind = KfSin(0xB000);
    for (CZakoBase* z : m_pZako) {
        // A dead zako still blocks the way while its m_DrawFade is below zero. The boss is not
        // looked at here.
        if (!z || z == enemy || !(z->m_HP > 0.0f || z->m_DrawFade < 0.0f))
            continue;
        KfVectorNNGL there;
        z->GetPos(there);
        const KfVectorNNGL d = there - here;
        // Touching does not block: with radii 1 and 1.5 and a factor of 1, a neighbour at 2.5 is
        // passed over and one at 2.4 goes on to the direction test.
        if (Length(d) >= (enemy->m_Capsule.radius + z->m_Capsule.radius) * factor)
            continue;
        const KfVectorNNGL u = Flat(d);
        switch (direction) {
        case WALKPERMISSION_AHEAD:
            if (Dot(u, f) > ahead)
                return 0;
            break;
        case WALKPERMISSION_BEHIND:
            if (Dot(u, f) < behind)
                return 0;
            break;
        case WALKPERMISSION_SIDE_LEFT:
            // Left and right share the vector s, the yaw turned by 0x4000; the right side is where
            // the product is strongly negative.
            if (Dot(u, s) > ahead)
                return 0;
            break;
        case WALKPERMISSION_SIDE_RIGHT:
            if (Dot(u, s) < behind)
                return 0;
            break;
        default: break;
        }
    }
    return 1;
}

// ---- Attacks ----

int CEnemyMgr::CanGetAttackPermission(CEnemyBase* enemy, unsigned force, unsigned anyView)
{
    // These exclusions come before the force test, so a forced attack still cannot break into
    // another action or the attack lock. Forced jumps and throws, in contrast, pass over their
    // locks.
    if (m_bDirectCatch || m_bAttackLock || Caught())
        return 0;
    if (NumJumping() > 0 || NumAttacking() > 0 || NumLynch() > 0 || m_bThrowing || NumPushDown() > 0 ||
        NumPushDownAttack() > 0)
        return 0;
    if (force)
        return 1;
    if (!Hurtable() || (!anyView && !Front(enemy)))
        return 0;
    if (enemy->m_AttackCoolDown > 0.0f || !Ready(enemy))
        return 0;
    if (!GetWalkPermission(enemy, WALKPERMISSION_AHEAD, 1.0f) || m_AttackTimer > 0.0f)
        return 0;
    if (NumJumping() > 0 || NumCatching() > 0)
        return 0;
    // The enemy may be up to its own radius behind the nearest zako: with the nearest at 10 and a
    // radius of 1.5, a distance of 11 passes and 11.5 does not.
    return enemy->GetDistance() < NearestDistance(0) + enemy->m_Capsule.radius ? 1 : 0;
}

int CEnemyMgr::GetAttackPermission(CEnemyBase* enemy, unsigned force, unsigned anyView)
{
    if (!CanGetAttackPermission(enemy, force, anyView))
        return 0;
    // The distance is kept for SetPlayerDamage, which compares it with the distance at the moment
    // of the hit to see whether the enemy has fallen back.
    m_pAttacker = enemy;
    m_AttackerDist = enemy->GetDistance();
    m_AttackTimer = kAttackCoolDown;
    return 1;
}

int CEnemyMgr::CanGetAttackPermissionMini(CEnemyBase* enemy)
{
    // Small attacks may overlap: with two attackers already at work a third is granted, and a
    // fourth is not. View, free way and nearness are not tested.
    if (m_AttackTimer > 0.0f || m_bDirectCatch || m_bAttackLock || Caught() || NumJumping() > 0 ||
        NumAttacking() > 2 || NumLynch() > 0 || m_bThrowing || NumPushDown() > 0 || NumPushDownAttack() > 0)
        return 0;
    return enemy->m_AttackCoolDown > 0.0f || !Ready(enemy) ? 0 : 1;
}

int CEnemyMgr::GetAttackPermissionMini(CEnemyBase* enemy, unsigned, float interval)
{
    if (!CanGetAttackPermissionMini(enemy))
        return 0;
    const float speed = Difficulty_GetSmallAnimalSpeed();
    const float r = ZellRandomF();
    // The random share spreads the attacks out and a higher speed shortens the wait: interval 2, r
    // 0.5 and speed 1 give 0.7 * 60 * 2 = 84. m_AttackerDist is left as the last full attack set
    // it.
    m_AttackTimer = (0.4f + 0.6f * r) * 60.0f * interval / speed;
    return 1;
}

// ---- Jumps and catches ----

int CEnemyMgr::CanGetJumpingPermission(CEnemyBase* enemy, int kind, unsigned force)
{
    if (force)
        return 1;
    if (NumPushDown() > 0 || NumPushDownAttack() > 0 || m_bAttackLock || m_bDirectCatch || NumLynch() > 0 ||
        m_bThrowing || NumAttacking() > 0)
        return 0;
    // A kind with either of its two low bits set may join a jump or a catch already running; kind
    // 0 has to be alone.
    if (!(kind & 3) && (NumJumping() > 0 || Caught()))
        return 0;
    if (!Hurtable() || !Front(enemy) || !Ready(enemy))
        return 0;
    // GetCatchPermission sets m_bNoCatch when it grants a catch, so while the flag stands that
    // enemy gets no further unforced jump.
    if (!GetWalkPermission(enemy, WALKPERMISSION_AHEAD, 1.0f) || enemy->m_bNoCatch || m_AttackTimer > 0.0f)
        return 0;
    return enemy->GetDistance() < NearestDistance(0) + enemy->m_Capsule.radius ? 1 : 0;
}

int CEnemyMgr::GetJumpingPermission(CEnemyBase* enemy, int, unsigned force)
{
    // Every caller jumps without a catch kind of its own: the test is that of kind 0.
    if (!CanGetJumpingPermission(enemy, 0, force))
        return 0;
    // m_bJumping is the claim that GetCatchPermission later turns into a catch, or drops.
    m_CatchKind = 0;
    enemy->m_bJumping = 1;
    return 1;
}

int CEnemyMgr::GetDirectCatchPermission(CEnemyBase* enemy, int kind, unsigned)
{
    // Nothing can force this one, but view, free way, nearness and m_AttackTimer are not asked for
    // either.
    if (NumPushDown() > 0 || NumPushDownAttack() > 0 || m_bAttackLock || m_bDirectCatch || NumLynch() > 0 ||
        m_bThrowing || NumAttacking() > 0 || NumJumping() > 0 || Caught() || !Hurtable() || !Ready(enemy))
        return 0;
    // The reservation keeps out attacks, other direct catches and unforced jumps.
    // GetCatchPermission honours it for this enemy alone, and CancelDirectCatch gives it back.
    m_bDirectCatch = 1;
    m_CatchKind = kind;
    m_pDirectCatcher = enemy;
    return 1;
}

int CEnemyMgr::GetCatchPermission(CEnemyBase* enemy)
{
    // The defaults are written before any test, so a refused catch also wipes the camera motion,
    // gauge and time limit of an earlier one.
    m_CatchCamMotion[0] = m_CatchCamMotion[1] = -1;
    m_CatchCamArg = -1.0f;
    m_CatchGaugeClass = 12;
    m_CatchFactor = 1.0f;
    m_GachaLimitTime = 0.0f;
    const bool tutorial = ModeCtrl && ModeCtrl->GetMode() == kTutorialMode;
    // In the tutorial mode any enemy that asks gets its catch, without a jump and even when the
    // players cannot be hurt.
    const bool jumpCatch = (enemy->m_bJumping && Hurtable()) || tutorial;
    const bool directCatch = !jumpCatch && m_bDirectCatch && m_pDirectCatcher == enemy;
    // Cleared only after jumpCatch has read it, and on refusal too, so one jump is good for one
    // request.
    enemy->m_bJumping = 0;
    if (!jumpCatch && !directCatch)
        return 0;
    enemy->m_bNoCatch = 1;
    enemy->m_bCatching = 1;
    m_CatchGaugeClass = enemy->m_GaugeClass;
    m_GachaLimitTime = enemy->GetGachaLimitTime();
    if (jumpCatch) {
        // A direct catch keeps the factor 1 set above; a jump catch brings the enemy's own.
        m_CatchFactor = enemy->m_CatchFactor;
        if (enemy->m_EventId == kCatchSubtitleEnemy)
            for (const SSubTitleText& t : SubTitleTextSet)
                EnterSubtitle(t);
    }
    return 1;
}

int CEnemyMgr::CancelDirectCatch(CEnemyBase* enemy)
{
    // Only the enemy holding the reservation can give it back; a call from another one changes
    // nothing.
    if (!m_bDirectCatch || m_pDirectCatcher != enemy)
        return 0;
    m_bDirectCatch = 0;
    m_pDirectCatcher = nullptr;
    return 1;
}

// ---- Throws, push-downs and lynches ----

int CEnemyMgr::CanGetThrowingPermission(CEnemyBase* enemy, unsigned force)
{
    if (!enemy)
        return 0;
    // Force skips even a throw in progress. The grant then replaces m_pThrower, and a LetsLynch or
    // ThrowingCancel from the former thrower returns 0.
    if (force)
        return 1;
    if (m_bAttackLock || m_PushDownTimer > 0.0f)
        return 0;
    if (!Hurtable() || !enemy->m_bMayThrow || enemy->m_bPushDownMark)
        return 0;
    if (!GetWalkPermission(enemy, WALKPERMISSION_AHEAD, 1.0f))
        return 0;
    if (NumLynch() > 0 || m_bThrowing || NumJumping() > 0 || Caught() || m_AttackTimer > 0.0f || NumPushDown() > 0 ||
        NumPushDownAttack() > 0 || NumAttacking() > 0 || !Ready(enemy) || !CamModeLocks())
        return 0;
    // Unlike the attack test this one accepts equality, so the nearest zako passes even with a
    // radius of zero.
    return enemy->GetDistance() <= NearestDistance(0) + enemy->m_Capsule.radius ? 1 : 0;
}

int CEnemyMgr::GetThrowingPermission(CEnemyBase* enemy, unsigned force)
{
    if (!CanGetThrowingPermission(enemy, force))
        return 0;
    m_bThrowing = 1;
    m_pThrower = enemy;
    m_PushDownTimer = kPushDownCoolDown;
    return 1;
}

int CEnemyMgr::ThrowingCancel(CEnemyBase* enemy)
{
    // m_PushDownTimer is left running, so a cancelled throw still delays the next unforced one.
    if (!m_pThrower || m_pThrower != enemy)
        return 0;
    m_pThrower = nullptr;
    m_bThrowing = 0;
    return 1;
}

int CEnemyMgr::CanGetPushDownPermission(CEnemyBase* enemy, int place)
{
    if (m_bAttackLock || Caught())
        return 0;
    if (NumJumping() > 0 || NumLynch() > 0 || m_bThrowing || NumPushDownAttack() > 0)
        return 0;
    // With n at 0 the enemy would open a push-down and must meet the stricter tests: m_bMayThrow,
    // a free way, the cool-down run out and a locking camera. Those who join later skip these
    // four.
    const int n = NumPushDown();
    if (!enemy->m_bMayThrow && n == 0)
        return 0;
    if (!Hurtable() || !Ready(enemy))
        return 0;
    if (n == 0 && !GetWalkPermission(enemy, WALKPERMISSION_AHEAD, 1.0f))
        return 0;
    if (NumAttacking() > 0)
        return 0;
    if (n == 0 && (m_PushDownTimer > 0.0f || !CamModeLocks()))
        return 0;
    // A place from 0 up can be held by one pusher at a time, the boss included. Negative places
    // are not checked for a holder.
    if (place >= 0) {
        if (m_pBoss && m_pBoss->m_bPushDown && m_pBoss->m_PushDownPlace == place)
            return 0;
        for (CZakoBase* z : m_pZako)
            if (z && z->m_HP > 0.0f && z->m_bPushDown && z->m_PushDownPlace == place)
                return 0;
    }
    const float distance = enemy->GetDistance();
    const float nearest = NearestDistance(0) + enemy->m_Capsule.radius;
    // The opener must be near the front but farther than 15 from the camera: with the nearest at
    // 16 and a radius of 1.5, a distance of 17 passes, 17.5 does not. Failing this is not final,
    // as a place above 0 gets the wider follower test next, here up to 27.5. Place 0 has no second
    // chance, and a negative place needs three pushers already there.
    if (n == 0 && distance < nearest && distance > kLeaderMinDistance)
        return 1;
    if (place > 0)
        return distance < nearest + kFollowerReach ? 1 : 0;
    if (place == 0)
        return 0;
    return n >= 3 ? 1 : 0;
}

int CEnemyMgr::GetPushDownPermission(CEnemyBase* enemy, int place)
{
    if (!CanGetPushDownPermission(enemy, place))
        return 0;
    enemy->m_bPushDown = 1;
    enemy->m_PushDownPlace = place;
    // Each pusher that joins loads the timer anew, so the cool-down counts from the last grant.
    m_PushDownTimer = kPushDownCoolDown;
    return 1;
}

int CEnemyMgr::GetPushDownAttackPermission(CEnemyBase* enemy)
{
    // Under the attack lock the enemy keeps pushing: its push-down flag is left as it was.
    if (m_bAttackLock || !enemy->m_bPushDown)
        return 0;
    enemy->m_bPushDown = 0;
    enemy->m_bPushDownAttack = 1;
    return 1;
}

void CEnemyMgr::EndEachPushDown(unsigned convert)
{
    auto end = [&](CEnemyBase* e) {
        if (convert)
            GetPushDownAttackPermission(e);
        // Needed when there is no conversion or the attack lock refused it; otherwise the flag is
        // already down. m_PushDownPlace is not touched here, and the message goes out last, when
        // the flags are settled.
        e->m_bPushDown = 0;
        e->PushDownCancelMsg(convert);
    };
    for (CZakoBase* z : m_pZako)
        if (z && z->m_bPushDown)
            end(z);
    if (m_pBoss && m_pBoss->m_bPushDown)
        end(m_pBoss);
}

void CEnemyMgr::PushDownEnd(unsigned convert)
{
    EndEachPushDown(convert);
    m_bPushDownEnd = 1;
}

// The follower place j of a lynch around the centre, turned by the angle a.
static KfVectorNNGL LynchPlace(const KfVectorNNGL& centre, int j, int a)
{
    // The row's x runs sideways and its z along the angle. Callers pass the direction from the
    // leader to the players, so z -2.25 lies farther from them than the leader. With the players
    // at the origin and the leader at z 14.5, the angle is 0x8000 and place 1 comes out at x -7.5,
    // z 16.75.
    const float* row = g_LynchPosTbl[j];
    const float sa = KfSin(a), ca = KfCos(a);
    return KfPoint(centre.x + sa * row[2] + ca * row[0], centre.y, centre.z + ca * row[2] - sa * row[0]);
}

int CEnemyMgr::LetsLynch(CEnemyBase* enemy, int type)
{
    // Only the enemy holding the throw can turn it into a lynch.
    if (!enemy || m_pThrower != enemy)
        return 0;
    // The throw ends here; left set, m_bThrowing would go on refusing attacks and the walking of
    // ready enemies.
    m_bThrowing = 0;
    m_pThrower = nullptr;

    const KfVectorNNGL p = PlayersPosition();
    // A copy taken before the leader is moved, so yaw, direction and height all come from where
    // the throw ended.
    const KfVectorNNGL b = enemy->m_Pos;
    const int yaw = KfArcTan2(b.x - p.x, b.z - p.z);
    const KfVectorNNGL d = Flat(b - p);
    // The starting values are the group lynch: 14.5 from the players, three places. TOLYNCH_NEAR3
    // and unknown types keep them, as does TOLYNCH_RANDOM when the drawn low bit is 0; the other
    // cases are for the leader alone.
    float distance = 14.5f, rise = 0.0f;
    int places = 3;
    switch (type) {
    case TOLYNCH_RANDOM:
        if (IntDraw() & 1) {
            distance = 16.0f;
            places = 1;
            rise = 1.5f;
        }
        break;
    case TOLYNCH_155: distance = 15.5f; places = 1; break;
    case TOLYNCH_190: distance = 19.0f; places = 1; break;
    case TOLYNCH_180: distance = 18.0f; places = 1; break;
    case TOLYNCH_160: distance = 16.0f; places = 1; break;
    default: break;
    }
    // Counts the places planned, not the followers found: it stays 3 when a place below is left
    // empty.
    m_NumLynchPerson = places;
    // The leader slides along the line from the players through itself: players at the origin and
    // an enemy at z 5 with distance 19 put it at z 19. Its height is its own, not the players'.
    KfVectorNNGL leader = KfPoint(p.x + d.x * distance, b.y + rise, p.z + d.z * distance);
    enemy->SetBasePosQuick(leader);
    m_LynchCenter = leader;
    AskLynch(enemy, 0);

    if (places == 3)
        for (int j = 1; j <= 2; ++j) {
            const KfVectorNNGL q = LynchPlace(m_LynchCenter, j, yaw + 0x8000);
            IzCollisionLine line;
            line.origin = p;
            // The line runs from the players to a point 10 above the place. If the background cuts
            // it, that place stays empty and the lynch goes on without it.
            line.direction = KfPoint(q.x - p.x, q.y + kLynchLineRise - p.y, q.z - p.z);
            line.direction.w = 0.0f;
            if (CBgColliMgr::CheckCollision(&line, 0, COLORDER_01, 0))
                continue;
            CZakoBase* best = nullptr;
            float bestDistance = ENEMYMGR_FAR;
            for (CZakoBase* z : m_pZako) {
                // Skipping those already in the lynch mode keeps the follower of place 1 from
                // being moved on to place 2.
                if (!z || z == enemy || z->m_Category != kHumanZako || z->m_HP <= 0.0f ||
                    z->m_Mode == ENEMYMODE_Lynch)
                    continue;
                KfVectorNNGL at;
                z->GetPos(at);
                KfVectorNNGL toPlace = q - at, toPlayers = p - at;
                // The sign of the product decides. With the players at the origin and the place at
                // x -7.5, z 16.75, a zako at z 20 has both ahead of it and may go; one at x -7.5,
                // z 10 would have to back away and is left out. A length of zero is excluded
                // before the division.
                const float lp = Length(toPlace), lq = Length(toPlayers);
                // Only a zako that reaches its place walking towards the players.
                if (lp <= 0.0f || lq <= 0.0f || Dot(toPlace, toPlayers) / (lp * lq) <= 0.0f)
                    continue;
                if (lp < bestDistance) {
                    bestDistance = lp;
                    best = z;
                }
            }
            if (best) {
                KfVectorNNGL at = q;
                best->SetBasePosQuick(at);
                AskLynch(best, j);
            }
        }

    for (CZakoBase* z : m_pZako)
        if (z && z->m_PushDownPlace != -1 && z->m_Mode != ENEMYMODE_Lynch) {
            // Runs after the followers are chosen, so pushers taken into the lynch are spared. The
            // remaining holders of a push-down place drop both flags and wait.
            z->m_bPushDown = 0;
            z->m_bPushDownAttack = 0;
            z->SetMode(ENEMYMODE_Wait);
        }
    return 1;
}

int CEnemyMgr::LetsLynchForPush(CEnemyBase* enemy, int)
{
    // Here the push-down places decide the roles instead of m_pThrower: place 0 leads, and the
    // zako at 1 and 2 follow.
    if (!enemy || enemy->m_PushDownPlace != 0)
        return 0;
    const KfVectorNNGL p = PlayersPosition();
    const KfVectorNNGL b = enemy->m_Pos;
    const int yaw = KfArcTan2(b.x - p.x, b.z - p.z);
    const KfVectorNNGL d = Flat(b - p);
    KfVectorNNGL leader = KfPoint(p.x + d.x * 14.5f, b.y, p.z + d.z * 14.5f);
    m_NumLynchPerson = 3;
    m_LynchCenter = leader;
    enemy->SetBasePosQuick(leader);
    AskLynch(enemy, 0);
    for (int j = 1; j <= 2; ++j)
        for (CZakoBase* z : m_pZako)
            if (z && z != enemy && z->m_PushDownPlace == j && z->m_Category == kHumanZako) {
                KfVectorNNGL q = LynchPlace(m_LynchCenter, j, yaw + 0x8000);
                z->SetBasePosQuick(q);
                AskLynch(z, j);
                break;
            }
    return 1;
}

// ---- Player damage ----

int CEnemyMgr::SetPlayerDamage(int target, int kind, CEnemyBase* enemy)
{
    if (enemy && enemy->m_bMirror)
        for (const auto& pair : g_SouthpawConvTbl)
            if (kind == pair[0]) {
                // The break matters: without it kind 2 would become 3 and the next row would turn
                // it back into 2.
                kind = pair[1];
                break;
            }
    if (target == 2)
        return N()->DamagePlayer(2, kind);
    const int now = N()->NowPlayer();
    // A target of 0 or 1 falls to whoever plays when that player is absent: target 0 with only
    // player 1 in the game hurts player 1. Target -3 draws between two players. If nobody plays,
    // player stays -1 and no damage is asked for.
    int player = -1;
    switch (target) {
    case 0: player = now == 0 || now == 2 ? 0 : now == 1 ? 1 : -1; break;
    case 1: player = now == 0 ? 0 : now == 1 || now == 2 ? 1 : -1; break;
    case -3: player = now == 0 || now == 1 ? now : now == 2 ? (IntDraw() & 1 ? 0 : 1) : -1; break;
    default: {
        // Without an enemy there is no position to test or compare, so the choice is the same as
        // for -3.
        if (!enemy) {
            player = now == 0 || now == 1 ? now : now == 2 ? (IntDraw() & 1 ? 0 : 1) : -1;
            break;
        }
        HyCamera* camera = CamMgr_GetCameraPtr(kGameCamera);
        KfVectorNNGL centre;
        // The enemy's centre, as a sphere of radius 1.5, has to be inside the game camera's view
        // for the hit to count.
        enemy->GetCenterPos(centre);
        if (!camera || !camera->CheckInnerSphere(nullptr, &centre, kViewRadius, CamMgr_GetScreenPtr(kGameCamera)))
            return 0;
        // An enemy that has fallen back out of reach since its attack was granted misses.
        if (CamCtrlMgr_GetCamCtrlMode() != CAMCTRL_MODE_ENMLOCK && !N()->IsElevatorExist() &&
            enemy->GetDistance() - kFallBackReach >= m_AttackerDist)
            return 0;
        if (now == 0 || now == 1) {
            player = now;
        } else if (now == 2) {
            KfVectorNNGL at;
            enemy->GetPos(at);
            // The lift's correction goes into the local position before the players are compared;
            // the enemy itself is not moved.
            N()->CalcElevatorVector(&at);
            player = NearerPlayer(at);
        }
        break;
    }
    }
    return player < 0 ? 0 : N()->DamagePlayer(player, kind);
}

int CEnemyMgr::SetPlayerDamageForMissile(int, int kind, CMissile* missile)
{
    // The target argument is ignored, and neither view nor distance is tested. With two players
    // the one nearer to the projectile is hurt, or a drawn one when it has no position to give.
    const int now = N()->NowPlayer();
    int player = -1;
    if (now == 0 || now == 1) {
        player = now;
    } else if (now == 2) {
        KfVectorNNGL at;
        player = missile && N()->MissilePos(missile, &at) ? NearerPlayer(at) : (IntDraw() & 1 ? 0 : 1);
    }
    return player < 0 ? 0 : N()->DamagePlayer(player, kind);
}
