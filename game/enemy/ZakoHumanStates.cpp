// The ZXALL states of the human zako but the deaths (ZakoHumanDead.cpp).
#include "game/enemy/ZakoHuman.h"

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/data/DataMgr.h"
#include "graphics/HyModel.h"

namespace {

constexpr int kGrabBank = 193;
constexpr int kReactionBank = 210;
// Angles count 65536 to the full turn, so this step is about 4.7 degrees and the half angle below
// about 17.6.
constexpr int kTurnStep = 864;
constexpr int kFrontHalfAngle = 3200;
// Closer than this with its back to the players, a zako backs away.
constexpr float kTooClose = 40.0f;
// The band below the attack distance in which a zako picks its attack.
constexpr float kAttackBand = 3.0f;
constexpr float kCoolDown = 120.0f;
constexpr float kAttackWaitTime = 120.0f;
constexpr float kKnockOverLock = 90.0f;

int IntBits() { return int(ZellRandomStep(&_zell_random_seed_int)); }

using Z = CZakoHuman;
// Each row gives a state's init, exec and exit in that order. The set built below holds just the
// first state, the row count and the handlers, so the rows must run from ZXALL_WAIT to
// ZXALL_NOMOVE in state order; a new state needs its row in its numeric place.
constexpr SEnemyStateRow<Z> kZxAll[] = {
    {ZXALL_WAIT, {&Z::Wait_Init, &Z::Wait_Exec, nullptr}},
    {ZXALL_APPROACH, {&Z::Approach_Init, &Z::Approach_Exec, &Z::Walking_Exit}},
    {ZXALL_BACKCAMERA, {&Z::Back_Init, &Z::Back_Exec, &Z::Walking_Exit}},
    {ZXALL_ATTACK, {&Z::Attack_Init, &Z::Attack_Exec, &Z::Attack_Exit}},
    {ZXALL_ATTACK_WAIT, {&Z::AttackWait_Init, &Z::AttackWait_Exec, &Z::Priority_Exit}},
    {ZXALL_TSUKAMI_JUMP, {&Z::TsukamiJump_Init, &Z::TsukamiJump_Exec, &Z::TsukamiJump_Exit}},
    {ZXALL_TSUKAMI, {&Z::Tsukami_Init, &Z::Tsukami_Exec, &Z::Tsukami_Exit}},
    {ZXALL_TSUKAMI_FAILURE, {&Z::TsukamiFailure_Init, &Z::TsukamiFailure_Exec, &Z::Priority_Exit}},
    {ZXALL_RUN, {&Z::Run_Init, &Z::Run_Exec, &Z::Walking_Exit}},
    {ZXALL_THROW, {&Z::Throw_Init, &Z::Throw_Exec, &Z::Throw_Exit}},
    {ZXALL_LYNCH, {&Z::Lynch_Init, &Z::Lynch_Exec, &Z::Lynch_Exit}},
    {ZXALL_DAMAGE, {&Z::Damage_Init, &Z::Damage_Exec, &Z::Nothing}},
    {ZXALL_DOMINO, {&Z::Domino_Init, &Z::Domino_Exec, &Z::Domino_Exit}},
    {ZXALL_DEAD, {&Z::Dead_Init, &Z::Dead_Exec, &Z::Nothing}},
    {ZXALL_DEAD_BOMB, {&Z::DeadBomb_Init, &Z::DeadBomb_Exec, &Z::FloorSnap_Exit}},
    {ZXALL_DEAD_WALL, {&Z::DeadWall_Init, &Z::DeadWall_Exec, &Z::FloorSnap_Exit}},
    {ZXALL_END, {&Z::End_Init, &Z::Nothing, &Z::Nothing}},
    {ZXALL_NOMOVE, {&Z::NoMove_Init, &Z::NoMove_Exec, &Z::NoDeath_Exit}},
};
static_assert(EnemyStateRows_Span(kZxAll, ZXALL_WAIT, ZXALL_NOMOVE));
const auto kZxAllHandlers = EnemyStateHandlers_Of(kZxAll);
const SEnemyStateSet kZxAllSet = {ZXALL_WAIT, int32_t(kZxAllHandlers.size()), kZxAllHandlers.data()};

} // namespace

const SEnemyStateHandler* CZakoHuman::GetStateHandler(int state)
{
    // The shared rows are tried first; a state number outside them goes on to the base class.
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZxAllSet, state))
        return h;
    return CZakoBase::GetStateHandler(state);
}

// ---- Shared exits ----

void CZakoHuman::Nothing() {}

void CZakoHuman::Walking_Exit()
{
    m_RepelPriority = 1;
    // A zako hit while walking can reach DAMAGE with this speed of 0, which is why Damage_Init
    // sets a speed near 0 back to 1.
    m_Main.m_fSpeed = 0.0f;
}

void CZakoHuman::Priority_Exit() { m_RepelPriority = 1; }

void CZakoHuman::NoDeath_Exit()
{
    m_RepelPriority = 1;
    m_bNoDeadByShot = m_bNoDead = 0;
}

// Both flung deaths switch the snap off for the flight. Landing switches it on again, but a flight
// that times out or strikes a wall has not landed, so the exit restores it too.
void CZakoHuman::FloorSnap_Exit() { m_bFloorSnap = 1; }

// The choice by distance shared by waiting, approaching, running and waiting to
// attack: too close backs off, the band picks the next attack, beyond it `far` runs.
// 1 when the distance was inside the attack distance.
int CZakoHuman::ChooseByDistance()
{
    const float a = GetAttackDist();
    // With an attack distance of 20, a zako at 16 backs off, one at 18 picks its attack, and one
    // at 20 gets 0 with its mode unchanged, which leaves the next step to the caller.
    if (GetDistance() < a - kAttackBand) {
        SetMode(ENEMYMODE_Back);
        return 1;
    }
    if (GetDistance() < a) {
        SetNextMode();
        return 1;
    }
    return 0;
}

int CZakoHuman::MayWalk(float factor)
{
    return pEnemyMgr && pEnemyMgr->GetWalkPermission(this, WALKPERMISSION_AHEAD, factor) ? 1 : 0;
}

// ---- 0 WAIT ----

void CZakoHuman::Wait_Init() { ChangeMotion2(GetWaitInfo()); }

void CZakoHuman::Wait_Exec()
{
    const int facing = TurnToInvertCamera(kTurnStep, 0);
    // The turn above runs before this test, so the zako keeps turning while its decisions are held
    // back. It decides once it faces the right way, the blend time has passed one and a half times
    // and no special mode is on.
    if (m_StateTimer < 1.5f * g_MotUnion_Hokan || facing != 1 || EnemyMgr_IsNowSpecialMode())
        return;
    if (!IsFrontCamera(kFrontHalfAngle, 0) && GetDistance() < kTooClose) {
        SetMode(ENEMYMODE_Back);
        return;
    }
    // Walk permission is asked for only when the distance has not already chosen a mode.
    if (!ChooseByDistance() && MayWalk())
        SetMode(ENEMYMODE_Walk);
}

// ---- 1 APPROACH ----

void CZakoHuman::Approach_Init()
{
    ChangeMotion2(GetApproachInfo());
    RandomStart();
    m_RepelPriority = 2;
}

void CZakoHuman::Approach_Exec()
{
    TurnToPlayerForward(kTurnStep, 0, 0.5f);
    // Two cases back off: out of the camera's front and nearer than 40, or nearer than the attack
    // band at whatever angle. The near case of ChooseByDistance is thus used up here, and the call
    // further down can only pick an attack or answer 0.
    if ((!IsFrontCamera(kFrontHalfAngle, 0) && GetDistance() < kTooClose) ||
        GetDistance() < GetAttackDist() - kAttackBand) {
        SetMode(ENEMYMODE_Back);
        return;
    }
    // While a push-down is on, this block returns before the choice by distance, so no ordinary
    // attack starts from here and no walk permission is asked for.
    if (EnemyMgr_GetNumPushDown() > 0) {
        m_PushDownPosNo = GetPushDownPos(m_PushDownPos);
        if (m_PushDownPosNo < 0)
            SetMode(ENEMYMODE_Wait);
        if (EnemyMgr_GetNumPushDownAttack() <= 0)
            SetMode(ENEMYMODE_Pushdown_walk);
        return;
    }
    // The order matters: once ChooseByDistance has set a mode, the permission test is skipped and
    // Wait cannot overwrite the choice.
    if (!ChooseByDistance() && !MayWalk())
        SetMode(ENEMYMODE_Wait);
}

// ---- 2 BACKCAMERA ----

void CZakoHuman::Back_Init()
{
    ChangeMotion2(GetBackInfo());
    RandomStart();
    m_RepelPriority = 5;
}

void CZakoHuman::Back_Exec()
{
    TurnToInvertCamera(kTurnStep, 0);
    // A push-down attack, a lynching or a catch by the group ends the backing, whatever the
    // distance.
    if (EnemyMgr_GetNumPushDownAttack() > 0 || EnemyMgr_GetNumLynch() > 0 || EnemyMgr_GetNumCatched() > 0) {
        SetMode(ENEMYMODE_Wait);
        return;
    }
    const float a = GetAttackDist();
    // Backing ends when the zako is both far enough and in front of the camera. With an attack
    // distance of 20 it keeps backing below 17, picks an attack from 17 up to 20 and walks from 20
    // on.
    if (GetDistance() >= a - kAttackBand && IsFrontCamera(kFrontHalfAngle, 0) == 1) {
        if (GetDistance() >= a)
            SetMode(ENEMYMODE_Walk);
        else
            SetNextMode();
    }
}

// ---- 3 ATTACK ----

void CZakoHuman::Attack_Init()
{
    ChangeMotion2(GetAttackInfo().m_Motion);
    TurnToPlayer(kTurnStep, 0);
    m_CamWeight = 2.0f;
    m_bAttack = 1;
    // Step flag 1 is the latch of the blow: Attack_Exec sets it at the hit so that one attack
    // deals damage once.
    StepFlag(1) = 0;
    m_RepelPriority = 6;
}

void CZakoHuman::Attack_Exec()
{
    TurnToPlayer(kTurnStep, 0);
    const SAttackMotionParam& attack = GetAttackInfo();
    // The frame is compared with >= because a step may jump past the exact hit frame; the flag
    // then keeps the later frames from hitting again.
    if (GetFrameNo() >= attack.m_HitFrame && StepFlag(1) == 0) {
        EnemyMgr_SetPlayerDamage(-2, attack.m_AttackKind, this);
        m_bAttack = 0;
        m_AttackCoolDown = kCoolDown;
        StepFlag(1) = 1;
    }
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

// An attack broken off before its hit frame also drops m_bAttack and starts the cool-down here.
// After a hit, the cool-down begins anew from 120 at this point.
void CZakoHuman::Attack_Exit()
{
    m_CamWeight = 1.0f;
    m_bAttack = 0;
    m_AttackCoolDown = kCoolDown;
    m_RepelPriority = 1;
    SetNextAttackPattern();
}

// ---- 4 ATTACK_WAIT ----

void CZakoHuman::AttackWait_Init()
{
    ChangeMotion2(GetWaitInfo());
    RandomStart();
    m_RepelPriority = 4;
}

void CZakoHuman::AttackWait_Exec()
{
    if (EnemyMgr_GetNumPushDownAttack() > 0 || EnemyMgr_GetNumLynch() > 0 || EnemyMgr_GetNumCatched() > 0 ||
        m_StateTimer >= kAttackWaitTime) {
        SetMode(ENEMYMODE_Wait);
        return;
    }
    // The answer is ignored: a zako outside the attack distance stays in this state until the
    // group or the timer sends it back to Wait.
    ChooseByDistance();
}

// ---- 5 TSUKAMI_JUMP ----

void CZakoHuman::TsukamiJump_Init() { ChangeMotion(21, 1, 0.0f, 1.0f, kGrabBank); }

void CZakoHuman::TsukamiJump_Exec()
{
    if (m_bEnded) {
        // The catch is decided at the end of the leap. With permission the grab state follows
        // directly; without it the zako gives up its catch and waits.
        if (EnemyMgr_GetCatchPermission(this)) {
            SetState(ZXALL_TSUKAMI, STATELV_NORMAL);
        } else {
            ReleaseCatch();
            SetMode(ENEMYMODE_Wait);
        }
        return;
    }
    // Late in the leap shots no longer kill it; blasts still do.
    if (GetFrameNo() > 51.0f && !m_bNoDeadByShot) {
        m_bNoDeadByShot = 1;
        m_bNoDead = 0;
    }
}

void CZakoHuman::TsukamiJump_Exit() { m_bNoDeadByShot = m_bNoDead = 0; }

// ---- 6 TSUKAMI ----

void CZakoHuman::Tsukami_Init()
{
    m_GrabPhase = 1;
    ChangeMotion(22, 0, 0.0f, 1.0f, kGrabBank);
    StepFlag(1) = 0;
    m_RepelPriority = 8;
}

void CZakoHuman::Tsukami_Exec()
{
    // The grab plays motions 22, 23 and 25 as phases 1 to 3. The first two phases return early, so
    // the frame numbers tested below belong to motion 25.
    if (m_GrabPhase == 1) {
        if (m_bEnded) {
            ChangeMotion(23, 0, 0.0f, 1.0f, kGrabBank);
            m_GrabPhase = 2;
        }
        return;
    }
    if (m_GrabPhase == 2) {
        if (m_bEnded) {
            ChangeMotion(25, 0, 0.0f, 1.0f, kGrabBank);
            m_GrabPhase = 3;
        }
        return;
    }
    // The damage lands once, at frame 20, and the catch is released in the same step. From frame
    // 90 the no-death flags are cleared, so the zako can be killed while it turns away.
    if (GetFrameNo() >= 20.0f && StepFlag(1) == 0) {
        EnemyMgr_SetPlayerDamage(2, 14, this);
        ReleaseCatch();
        StepFlag(1) = 1;
        return;
    }
    if (m_bNearEnd) {
        SetMode(ENEMYMODE_Wait);
    } else if (GetFrameNo() >= 90.0f) {
        m_bNoDeadByShot = m_bNoDead = 0;
        TurnToInvertCamera(kTurnStep, 0);
    }
}

void CZakoHuman::Tsukami_Exit()
{
    m_bNoDeadByShot = m_bNoDead = 0;
    // A grab broken off before frame 20 still holds its catch, so it is released here. After a
    // full grab this is a second call.
    ReleaseCatch();
    m_RepelPriority = 1;
}

// ---- 7 TSUKAMI_FAILURE ----

void CZakoHuman::TsukamiFailure_Init()
{
    // The flag is set from the first frame, so this fall can topple neighbours at once, whereas
    // DOMINO waits until its timer reaches 8.
    m_bDomino = 1;
    ChangeMotion(233, 0, 0.2f * ZellRandomF(), 1.0f, kReactionBank);
    m_RepelPriority = 3;
}

void CZakoHuman::TsukamiFailure_Exec()
{
    if (m_bNearEnd) {
        m_bDomino = 0;
        m_KnockOverLock = kKnockOverLock;
        SetMode(ENEMYMODE_Wait);
    }
}

// ---- 8 RUN ----

void CZakoHuman::Run_Init()
{
    ChangeMotion2(GetRunInfo());
    RandomStart();
    m_RepelPriority = 3;
}

void CZakoHuman::Run_Exec()
{
    TurnToPlayerForward(kTurnStep, 0, 0.5f);
    // On a 0 the zako simply runs on; unlike walking, running asks for no permission.
    ChooseByDistance();
}

// ---- 9 THROW ----

void CZakoHuman::Throw_Init()
{
    ChangeMotion(211, 1, 0.0f, 1.0f, kReactionBank);
    m_CamWeight = 2.0f;
    StepFlag(1) = StepFlag(3) = 0;
    m_RepelPriority = 8;
    m_bNoDead = 0;
    // Shots cannot kill the zako during the throw, while blasts still can, as late in the catch
    // leap. Throw_Exit takes this back.
    m_bNoDeadByShot = 1;
    ZakoHumanNeighbours()->PreThrowPlayer(2, 24.0f, 24.0f);
}

void CZakoHuman::Throw_Exec()
{
    TurnToPlayer(kTurnStep, 0);
    // The players are thrown once, at frame 60 of the motion; PreThrowPlayer has already been
    // called in the init.
    if (GetFrameNo() >= 60.0f && StepFlag(1) == 0) {
        StepFlag(1) = 1;
        ZakoHumanNeighbours()->ThrowPlayer(2, 60, 16);
    }
    // No mode is set here: the manager is asked to start the lynching, and without a manager the
    // zako stays in this state.
    if (m_bNearEnd && pEnemyMgr)
        pEnemyMgr->LetsLynch(this, m_Type == 12 ? TOLYNCH_160 : TOLYNCH_RANDOM);
}

void CZakoHuman::Throw_Exit()
{
    m_CamWeight = 1.0f;
    EnemyMgr_ThrowingCancel(this);
    m_RepelPriority = 1;
    m_bNoDeadByShot = m_bNoDead = 0;
}

// ---- 10 LYNCH ----

void CZakoHuman::Lynch_Init()
{
    // m_Variant, which DAMAGE uses for its flinches, here holds the kind of beating: 0 for a
    // group, 1 for a lone zako. Coming from Pushdown gives the group kind even to a single one.
    if (EnemyMgr_GetNumLynchPerson() > 1 || m_PrevMode == ENEMYMODE_Pushdown) {
        // The group beat out of step with one another.
        const float x = 0.1f * ZellRandomF();
        // A draw of 0.5 makes x 0.05, so this zako starts at 0.05 with a rate of 0.9.
        ChangeMotion(212, 1, x, 1.0f - 2.0f * x, kReactionBank);
        m_Variant = 0;
        StepFlag(2) = StepFlag(3) = 0;
    } else {
        ChangeMotion(213, 1, 0.0f, 1.0f, kReactionBank);
        m_Main.m_nLoopCount = 1;
        m_Variant = 1;
        StepFlag(1) = 1;
        StepFlag(2) = StepFlag(3) = 0;
    }
    m_RepelPriority = 8;
    // Half a turn is the largest error a heading can have, so this one call can face the players
    // at once.
    TurnToPlayer(32768, 0);
    m_bFloorSnap = 0;
    m_bBgColi = 0;
}

// The beating waits, frozen, until the zako stands in front of the camera.
bool CZakoHuman::LynchHold(int halfAngle, bool resumes)
{
    // Step flag 3 stays set from the freeze on (the solo kind keeps it after the
    // release too), so the motion is frozen once.
    if (StepFlag(3) == 0 && m_StateTimer > 0.0f) {
        // The timer test lets the first step pass, then the motion is held on its start frame. The
        // release is looked for from the next step on.
        m_bStop = 1;
        SetFrameNo(m_fStartFrame);
        StepFlag(3) = 1;
        return false;
    }
    if (m_bStop && StepFlag(3) && IsFrontCamera(halfAngle, 1) == 1) {
        m_bStop = 0;
        // The group kind clears flag 3 because Lynch_Exec uses it next as the latch of each blow.
        // The solo kind keeps it set and gets false even on release; its caller moves on when
        // motion 213 ends.
        if (resumes) {
            StepFlag(2) = 1;
            StepFlag(3) = 0;
            return true;
        }
    }
    return false;
}

void CZakoHuman::Lynch_Exec()
{
    // Neither kind leaves the state by itself: the blows repeat until something else changes the
    // mode.
    if (m_Variant == 0) {
        if (StepFlag(2) == 0) {
            LynchHold(4736, true);
            return;
        }
        if (GetFrameNo() >= 130.0f && StepFlag(3) == 0) {
            StepFlag(3) = 1;
            EnemyMgr_SetPlayerDamage(2, 16, this);
            m_Main.m_fSpeed = 1.0f;
        }
        // The end of a pass arms the next blow and draws a new speed. A draw of 0.5 gives 0.95,
        // which holds until the hit at frame 130 puts the speed back to 1.
        if (m_bEnded) {
            StepFlag(3) = 0;
            m_Main.m_fSpeed = 1.0f - 0.1f * ZellRandomF();
        }
        return;
    }
    if (StepFlag(2) == 0) {
        LynchHold(1536, false);
        if (m_bEnded) {
            ChangeMotion(215, 0, 0.0f, 1.0f, kReactionBank);
            m_Main.m_nLoopCount = 1;
            StepFlag(3) = 0;
            StepFlag(2) = 1;
        }
        return;
    }
    // Flag 1 tells which of the two solo motions plays: 1 is motion 215, which hits at frame 40,
    // and 0 is motion 214, which deals no damage.
    if (StepFlag(1) == 1) {
        if (m_bEnded) {
            ChangeMotion(214, 0, 0.0f, 1.0f, kReactionBank);
            m_Main.m_nLoopCount = 1;
            StepFlag(1) = 0;
        }
        // Flag 3 stays set when the motion changes to 214 just above, so this test cannot strike
        // again in that step; it is cleared when 215 starts again.
        if (GetFrameNo() >= 40.0f && StepFlag(3) == 0) {
            StepFlag(3) = 1;
            EnemyMgr_SetPlayerDamage(2, 14, this);
        }
        return;
    }
    if (m_bEnded) {
        ChangeMotion(215, 0, 0.0f, 1.0f, kReactionBank);
        StepFlag(3) = 0;
        m_Main.m_nLoopCount = 1;
        StepFlag(1) = 1;
    }
}

void CZakoHuman::Lynch_Exit()
{
    m_RepelPriority = 1;
    m_bFloorSnap = 1;
    m_bBgColi = 1;
}

// ---- 11 DAMAGE ----

namespace {

// A full motion replaces the main one, while a blend is laid over it. The rows without blends
// always play the full flinch.
struct FlinchRow {
    int full[3];   // by variant
    int blend[3];  // 0: none
};

// Rows 0 to 6 of the damage rows, then every other row.
constexpr FlinchRow kFlinch[8] = {
    {{144, 144, 144}, {150, 151, 152}},
    {{145, 145, 145}, {153, 154, 155}},
    {{146, 146, 146}, {157, 158, 159}},
    {{142, 143, 143}, {147, 148, 149}},
    {{142, 143, 143}, {147, 148, 149}},
    {{156, 156, 156}, {0, 0, 0}},
    {{160, 160, 160}, {0, 0, 0}},
    {{147, 147, 147}, {0, 0, 0}},
};

} // namespace

int CZakoHuman::AddBlendMotion(int motion, int bank)
{
    // Damage_Init ignores the answer, so a hit that finds no free blend part shows no new flinch.
    return MotionUnion_AddBlend(m_Main, DataMgr_GetMotion(bank, motion));
}

void CZakoHuman::NextVariant()
{
    const int was = m_Variant;
    // The loop is bounded so that a run of equal draws cannot hold up the frame. If all ten match,
    // the next variant follows, 2 wrapping to 0. The number of draws taken from the random stream
    // therefore varies.
    for (int i = 0; i < 10; ++i) {
        const int draw = ZellRandomI(3);
        if (draw != was) {
            m_Variant = draw;
            return;
        }
    }
    m_Variant = (was + 1) % 3;
}

void CZakoHuman::Damage_Init()
{
    // A flinch may only add a blend, so the main motion must keep playing.
    if (m_Main.m_fSpeed > -0.1f && m_Main.m_fSpeed < 0.1f)
        m_Main.m_fSpeed = 1.0f;
    NextVariant();

    const int row = GetNodeName(m_LastHitPart);
    bool full = true;
    // Rows 0 to 4 play the full flinch about one time in three, otherwise the blend. Row 3 with
    // variant 1, for example, gives motion 143 in full or 148 as a blend.
    if (row >= 0 && row <= 4)
        full = ZellRandomI(3) == 0;
    const FlinchRow& r = kFlinch[row >= 0 && row <= 6 ? row : 7];
    const int variant = m_Variant >= 0 && m_Variant < 3 ? m_Variant : 0;
    if (full || r.blend[variant] == 0)
        ChangeMotion(r.full[variant], 0, 0.0f, 1.0f, kReactionBank);
    else
        AddBlendMotion(r.blend[variant], kReactionBank);
}

bool CZakoHuman::BlendFinished() const
{
    // The highest occupied part decides alone, even if lower ones still play. With no part
    // occupied the answer is false, so a full flinch ends through m_bNearEnd.
    for (int k = 4; k >= 0; --k)
        if (m_Main.m_Blend[k].m_pMotion)
            return m_Main.m_Blend[k].m_bEnded != 0;
    return false;
}

void CZakoHuman::Damage_Exec()
{
    if (!m_bNearEnd && !BlendFinished())
        return;
    // The first match wins. LetsAngry is asked only of a zako that was not running, and its yes
    // starts a run only from the attack distance outwards; nearer in, a walker goes back to
    // walking and the others wait.
    if (GetNodeName(m_LastHitPart) == 7 || EnemyMgr_IsNowSpecialMode()) {
        SetMode(ENEMYMODE_Wait);
    } else if (m_PrevMode == ENEMYMODE_Run) {
        ReverseMyMode();
    } else if (LetsAngry() == 1 && GetDistance() >= GetAttackDist()) {
        SetMode(ENEMYMODE_Run);
    } else if (m_PrevMode == ENEMYMODE_Walk) {
        ReverseMyMode();
    } else {
        SetMode(ENEMYMODE_Wait);
    }
}

// ---- 12 DOMINO ----

void CZakoHuman::Domino_Init()
{
    // The halved blend time is set before the motion change so that it is in place when the fall
    // starts.
    SetHokanFrame(0.5f * g_MotUnion_Hokan);
    ChangeMotion((IntBits() & 1) ? 91 : 92, 1, 0.0f, 1.0f, kReactionBank);
}

void CZakoHuman::Domino_Exec()
{
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Wait);
    // Once it is falling it topples the neighbours it touches.
    if (m_StateTimer >= 8.0f)
        m_bDomino = 1;
}

void CZakoHuman::Domino_Exit()
{
    m_KnockOverLock = kKnockOverLock;
    m_bStop = 0;
    m_bDomino = 0;
}

// ---- 16 END ----

void CZakoHuman::End_Init()
{
    // The state table gives End no work in its exec and exit, so the stop set here is not lifted
    // by the state itself.
    m_bStop = 1;
    SetFrameNo(m_fStartFrame);
}

// ---- 17 NOMOVE ----

void CZakoHuman::NoMove_Init()
{
    ChangeMotion2(GetWaitInfo());
    RandomStart();
    m_bNoDeadByShot = 1;
    m_bNoDead = 0;
    m_RepelPriority = 8;
}

void CZakoHuman::NoMove_Exec()
{
    TurnToPlayer(kTurnStep, 0);
    // With a delay of 120 the zako walks off once the timer reaches 120. A delay of 0 or less
    // keeps it standing until something else changes its mode.
    if (m_AppearDelay > 0.0f && m_StateTimer >= m_AppearDelay) {
        SetMode(ENEMYMODE_Walk);
        if (m_Mount.m_bRide)
            MountAlight();
    }
}
