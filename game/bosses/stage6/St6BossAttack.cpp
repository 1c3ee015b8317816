// The stage-6 boss's ten attacks: ice rocks from one hand or both, the axe and the
// lumps in phase A; one, two, six or the big dragon in phase B. Each attack state
// starts a motion sequence, a body effect and its first named step; the steps spawn
// the attackers, arm the cancel gauge, and end with a cancel, a landed attack or the
// motion's end. The state's Exit tears down whatever is left.
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage6/St6Axe.h"
#include "game/bosses/stage6/St6Boss.h"
#include "game/bosses/stage6/St6Camera.h"
#include "game/bosses/stage6/St6Dragon.h"
#include "game/bosses/stage6/St6IceRock.h"
#include "game/bosses/stage6/St6Lump.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/PlayerMgr.h"
#include "kf_varn/KfMath.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

using C = CST6BOSSAI;
using Root = CST6BOSSAI::SIceRockRoot;
using Dragon = CST6BOSSAI::SDragonOneInfo2;

constexpr int kBothPlayers = 2;
constexpr int kCatchKind = 8;
constexpr int kCatchGauge = 10;
constexpr float kCatchTime = 120.0f;
// Compared with the change in the swing rate between two frames. The change is taken as an
// absolute value, so a drop counts as much as a rise.
constexpr float kSwingStep = 0.1f;
// Added to m_GachaPower per counted swing and drained by the frame step, so one swing keeps the
// struggling effect going for about ten units of time.
constexpr float kGachaPush = 10.0f;
constexpr int kGachaTrunk = 25;
constexpr int kGachaEnv = 14;
constexpr int kCaughtDamage = 38;
constexpr int kAxeDamage = 10;
constexpr int kLumpDamage = 38;
constexpr float kCoolDown = 120.0f;

// Cancel kinds of the gauge table.
enum { kCancelAxe = 0, kCancelLump = 1, kCancelIceRock = 2, kCancelIceRockBoth = 3 };

// Within the motion tables only the motion number and the last field, the loop count, differ from
// entry to entry.
constexpr SMotionParam Once(int motion) { return {ST6BOSS_BANK, motion, 1, 0.0f, 1.0f, 1, 1}; }
constexpr SMotionParam Loop(int motion, int loops) { return {ST6BOSS_BANK, motion, 1, 0.0f, 1.0f, 1, loops}; }

// Lead-in, loop (0: until LoopEnd), finish.
constexpr SMotionParam kIceRockLeftMotions[3] = {Once(59), Loop(58, 0), Once(60)};
constexpr SMotionParam kIceRockRightMotions[3] = {Once(62), Loop(61, 0), Once(63)};
constexpr SMotionParam kIceRockBothMotions[3] = {Once(65), Loop(64, 0), Once(66)};
constexpr SMotionParam kAxeMotions[1] = {Once(67)};
constexpr SMotionParam kLumpMotions[3] = {Once(70), Loop(69, 7), Once(71)};
constexpr SMotionParam kDragonRightMotions[3] = {Once(83), Loop(82, 0), Once(84)};
constexpr SMotionParam kDragonLeftMotions[3] = {Once(80), Loop(79, 0), Once(81)};
constexpr SMotionParam kDragonTwoMotions[3] = {Once(86), Loop(85, 5), Once(87)};
constexpr SMotionParam kDragonSixMotions[3] = {Once(89), Loop(88, 5), Once(90)};
constexpr SMotionParam kDragonBigMotions[3] = {Once(92), Loop(91, 4), Once(93)};

// Each entry is a hand and a root on that hand, and RootEntry picks the row. Rows 2 and 3 are
// equal here, so root 2 comes up for two of the four draws. IceRock_Init keeps a pointer to the
// row, so these tables must outlive the attack.
constexpr Root kRootLeft[4][1] = {{{0, 1}}, {{0, 3}}, {{0, 2}}, {{0, 2}}};
constexpr Root kRootRight[4][1] = {{{1, 1}}, {{1, 2}}, {{1, 3}}, {{1, 2}}};
constexpr Root kRootBoth[4][2] = {
    {{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, {{0, 2}, {1, 2}}, {{0, 3}, {1, 3}}};

// One draw of the integer stream picks the throw.
int RootEntry() { return int(ZellRandomStep(&_zell_random_seed_int) & 3u); }

// The big lump by arena position, then the four small lumps of each.
constexpr SLumpMoveInfo kLumpBig[4] = {
    {187, 28, {0, 270.431f, -68.889f}, {0, -180, 0}},
    {187, 28, {68.888f, 270.431f, 0}, {0, -270, 0}},
    {187, 28, {0, 270.431f, 68.888f}, {0, -360, 0}},
    {187, 28, {-68.889f, 270.431f, 0}, {0, -90, 0}},
};
constexpr SLumpMoveInfo kLumpSmall[4][4] = {
    {{187, 22, {94, 270.431f, -114}, {-3, 177, 3}},
     {187, 23, {106, 270.431f, 25}, {3, -177, -3}},
     {187, 24, {-94, 270.431f, -114}, {3, -177, -3}},
     {187, 25, {-106, 270.431f, 25}, {-3, 177, 3}}},
    {{187, 22, {114, 270.431f, 94}, {-48.04f, 85.758f, -44.961f}},
     {187, 23, {-25, 270.431f, 106}, {-42.04f, -265.759f, -44.961f}},
     {187, 24, {114, 270.431f, -94}, {-42.04f, -265.759f, -44.961f}},
     {187, 25, {-25, 270.431f, -106}, {-48.04f, 85.758f, -44.961f}}},
    {{187, 22, {-94, 270.431f, 114}, {177, -177, 177}},
     {187, 23, {-106, 270.431f, -25}, {-177, 177, -177}},
     {187, 24, {94, 270.431f, 114}, {-177, 177, -177}},
     {187, 25, {106, 270.431f, -25}, {-3, -3, -3}}},
    {{187, 22, {-114, 270.431f, -94}, {-48.04f, -94.242f, 44.96f}},
     {187, 23, {25, 270.431f, -106}, {-42.04f, -85.759f, 44.96f}},
     {187, 24, {-114, 270.431f, 94}, {-42.04f, -445.759f, 44.96f}},
     {187, 25, {25, 270.431f, 106}, {-48.04f, -94.242f, 44.96f}}},
};

// The dragon head records are put together from these by the dragon's kind: its size
// (model, spacing, capsule, node, trunks), its flight (boss node, offset, rotation,
// motion, segment frames, target, margins) and its body segment.
struct SDragonSize {
    uint32_t modelBank, modelItem;
    float spacing, radius;
    float capsuleStart[3], capsuleEnd[3];
    uint32_t node;
    int32_t effectTrunk, breakTrunk;
};
// Indexed by DragonSize, not by kind: row 0 is for kind 10, row 1 for kinds 2 and 3, row 2 for the
// rest. kBodyInfoArray uses the same index, so the two tables must keep the same row order.
constexpr SDragonSize kSizeInfoArray[3] = {
    {187, 5, 33.0f, 18.0f, {0, 0, -20}, {0, 0, 20}, 2, 22, 19},
    {187, 10, 13.0f, 7.0f, {0, 0, -8}, {0, 0, 8}, 2, 23, 20},
    {187, 13, 6.0f, 3.5f, {0, 0, -4}, {0, 0, 4}, 2, 24, 21},
};
struct SDragonPos {
    float offset[3], rot[3];
    uint32_t motionItem;
    float bodyStart, frameCap;
    int32_t target;
    float endMargin, vulnerableFrom;
};
// Indexed by the dragon's kind: 0 and 1 are the single left and right dragons, 2 and 3 the pair, 4
// to 6 and 7 to 9 the two sides of the six, 10 the big one. A new row also needs the clamp in
// St6_DragonHeadRecord and the range test in DragonOneAttack_Init widened.
constexpr SDragonPos kPosInfoArray[11] = {
    {{4.645f, 43.091f, 117.871f}, {-138.02f, 171.948f, -15.47f}, 33, 0, 240, 2, 20, 0},
    {{-11.427f, 38.672f, 122.647f}, {43.259f, 344.73f, 196.342f}, 31, 0, 240, 2, 20, 0},
    {{-27.508f, 55.105f, 108.859f}, {10.171f, -21.37f, -48.151f}, 35, 0, 380, 1, 19, 0},
    {{28.907f, 54.664f, 108.303f}, {18.74f, 7.587f, 57.645f}, 37, 0, 380, 0, 20, 0},
    {{-31.024f, 60.802f, 86.239f}, {-3.049f, -20.17f, 20.531f}, 51, 0, 85, 0, 20, 0},
    {{-30.621f, 55.038f, 86.658f}, {25.753f, -21.462f, 14.129f}, 45, 0, 85, 0, 20, 0},
    {{-29.765f, 49.526f, 85.67f}, {44.055f, -26.006f, 6.528f}, 39, 0, 85, 0, 20, 0},
    {{18.994f, 62.278f, 91.133f}, {0.812f, 59.105f, 0.422f}, 54, 0, 85, 1, 20, 0},
    {{18.59f, 56.514f, 91.552f}, {16.13f, 52.557f, -13.652f}, 48, 0, 85, 1, 20, 0},
    {{17.734f, 51.001f, 90.563f}, {52.229f, 37.166f, 6.235f}, 42, 0, 85, 1, 20, 0},
    {{-1.567f, 86.123f, 52.835f}, {-87.738f, 1.717f, 0.597f}, 57, 33, 420, 2, 20, 40},
};
constexpr int kDragonBossNode = 1;
constexpr int kDragonLastSegment = 100;
constexpr int kDragonAttackKind = 37;
constexpr float kDragonHitBlend = 5.0f;
constexpr SDragonBodyInfo kBodyInfoArray[3] = {
    {187, 4, 187, 6, 20.0f, {0, 0, 0}, {0, 0, 1}, 16, 546},
    {187, 9, 187, 6, 7.0f, {0, 0, 0}, {0, 0, 1}, 17, 728},
    {187, 12, 187, 6, 4.0f, {0, 0, 0}, {0, 0, 1}, 18, 910},
};

constexpr int kAttackKindLeft[3] = {4, 5, 6};
constexpr int kAttackKindRight[3] = {7, 8, 9};
// Spacing of the six dragons' start delays, which come out as 0, 60, 120, 180, 240 and 300.
constexpr float kWaitFrameInterval = 60.0f;

// Each entry is a kind and the delay handed to the head as its wait.
constexpr Dragon kDragonOneRight[1] = {{1, 1.0f}};
constexpr Dragon kDragonOneLeft[1] = {{0, 1.0f}};
constexpr Dragon kDragonTwo[2] = {{3, 1.0f}, {2, 1.0f}};
constexpr Dragon kDragonBig[1] = {{10, 1.0f}};

// Maps a kind to its row in the size and body tables. Kinds 0, 1 and 4 to 9 all fall through to
// row 2.
int DragonSize(int kind)
{
    if (kind == 10)
        return 0;
    return kind == 2 || kind == 3 ? 1 : 2;
}

// The step timers here add or subtract this value instead of counting calls, so their limits are
// amounts of stepped time.
float Step() { return St6_Step(); }

} // namespace

// Joins one size row, one flight row and the matching body row into a single record. The clamp
// keeps the table reads in range: kind 12 would read row 10. The caller supplies life and wait,
// because these depend on the attack and not on the kind.
SDragonHeadInfo St6_DragonHeadRecord(int kind, float life, float wait)
{
    kind = std::clamp(kind, 0, 10);
    const SDragonSize& size = kSizeInfoArray[DragonSize(kind)];
    const SDragonPos& pos = kPosInfoArray[kind];
    SDragonHeadInfo r{};
    r.matBank = ST6BOSS_BANK;
    r.matItem = 6;
    r.life = life;
    r.attackKind = kDragonAttackKind;
    r.wait = wait;
    r.hitBlend = kDragonHitBlend;
    r.modelBank = size.modelBank;
    r.modelItem = size.modelItem;
    r.spacing = size.spacing;
    r.radius = size.radius;
    std::copy(size.capsuleStart, size.capsuleStart + 3, r.capsuleStart);
    std::copy(size.capsuleEnd, size.capsuleEnd + 3, r.capsuleEnd);
    r.headNode = size.node;
    r.effectTrunk = size.effectTrunk;
    r.breakTrunk = size.breakTrunk;
    r.bossNode = kDragonBossNode;
    std::copy(pos.offset, pos.offset + 3, r.offset);
    std::copy(pos.rot, pos.rot + 3, r.rot);
    r.motionBank = ST6BOSS_BANK;
    r.motionItem = pos.motionItem;
    r.bodyStart = pos.bodyStart;
    r.frameCap = pos.frameCap;
    r.lastSegment = kDragonLastSegment;
    r.target = pos.target;
    r.endMargin = pos.endMargin;
    r.vulnerableFrom = pos.vulnerableFrom;
    r.body = kBodyInfoArray[DragonSize(kind)];
    return r;
}

// ---- Shared ----

CAvpDiamante* CST6BOSSAI::GetDiamante() { return BossMgr_GetDiamantePtr(0); }

// Without an effect set, or when the allocation fails, the effect is simply left out. The task's
// pointer isn't kept, so the boss can't reach it again from here.
void CST6BOSSAI::CreateEffectTask(int trunk, const KfMatrixNNGL& m)
{
    if (CAvpDiamante* set = GetDiamante())
        new (std::nothrow) CMatrixEffectTask(this, set, trunk, m);
}

// Each slot is emptied before its weapon is killed, so code run by KillTask no longer finds the
// weapon there, and a second call has nothing left to kill.
void CST6BOSSAI::AttackersKill()
{
    for (CWeaponBase*& w : m_Weapon.m_pWeapon)
        if (CWeaponBase* weapon = std::exchange(w, nullptr))
            weapon->KillTask();
}

// Shared ending for an attack the players have stopped. A nonzero reaction also switches the boss
// to that damage state; 0 leaves the attack state in place, so the caller has to move its own step
// on, as IceRockGacha_Exec does.
void CST6BOSSAI::AttackCancel(int reaction)
{
    CancelSuccess();
    BossMgr_BossAttackCancel();
    if (reaction)
        SetState(reaction, STATELV_NORMAL);
}

// Shared ending for a caught player and for the fallen lump: closes the boss attack, zeroes the
// cancel count and damages both players with the given kind. The axe spreads the same work over
// AxeAttack_Exec and AxeEnd_Init.
void CST6BOSSAI::AttackLanded(int kind)
{
    BossMgr_BossAttackEnd();
    m_CancelCount = 0;
    EnemyMgr_SetPlayerDamage(kBothPlayers, kind, this);
}

// ---- Ice rocks ----

const C::Steps::State C::IceRockStartStep =
    Steps::Step("CST6BOSSAI::IceRockStart", &C::IceRockStart_Init, &C::IceRockStart_Exec, nullptr);
// The normal path is start, attack, gacha, end. The attack step leaves for the gacha step only
// once a rock has reached its target; a cancel there goes straight to the damage reaction instead.
const C::Steps::State C::IceRockAttackStep =
    Steps::Step("CST6BOSSAI::IceRockAttack", &C::IceRockAttack_Init, &C::IceRockAttack_Exec, &C::IceRockAttack_Exit);
const C::Steps::State C::IceRockGachaStep =
    Steps::Step("CST6BOSSAI::IceRockGacha", &C::IceRockGacha_Init, &C::IceRockGacha_Exec, &C::IceRockGacha_Exit);
const C::Steps::State C::IceRockEndStep =
    Steps::Step("CST6BOSSAI::IceRockEnd", &C::IceRockEnd_Init, &C::IceRockEnd_Exec, nullptr);

// Common setup for the three throws. The values are stored before the change to the start step
// because the steps take no arguments and read them from the boss. The roots are kept by pointer
// and not copied.
void CST6BOSSAI::IceRock_Init(const SIceRockRoot* roots, int count, float startWait, const SMotionParam* motions,
                              int trunk, float cameraStart, float cancel)
{
    m_MotionPlay.Start(motions, 3);
    BodyEffectStart(trunk);
    m_IceRockStartWait = startWait;
    m_IceRockCancel = cancel;
    m_pIceRockRoots = roots;
    m_IceRockRootNum = count;
    m_IceRockCameraStart = cameraStart;
    SoundMgr_SePlay(ST6BOSS_SE(0x19), 0.0f);
    m_ActionState.ChangeState(IceRockStartStep);
}

// With these numbers the camera target comes on once the step timer passes 60 and the rock is made
// once it passes 121.
void CST6BOSSAI::IceRock_Left_Init()
{
    CameraTargetSetNode(13, KfPoint(0.0f, 0.0f, 0.0f));
    IceRock_Init(kRootLeft[RootEntry()], 1, 121.0f, kIceRockLeftMotions, 5, 60.0f, AttackCancelValue(kCancelIceRock));
}

void CST6BOSSAI::IceRock_Right_Init()
{
    CameraTargetSetNode(50, KfPoint(0.0f, 0.0f, 0.0f));
    IceRock_Init(kRootRight[RootEntry()], 1, 146.0f, kIceRockRightMotions, 6, 80.0f,
                 AttackCancelValue(kCancelIceRock));
}

// Both hands throw under one gauge with its own cancel value, which IceRockAttack_Init then shares
// between the two rocks.
void CST6BOSSAI::IceRock_Double_Init()
{
    IceRock_Init(kRootBoth[RootEntry()], 2, 125.0f, kIceRockBothMotions, 9, 74.0f,
                 AttackCancelValue(kCancelIceRockBoth));
}

// The one-handed throws tie the camera to a node once, in their Init. A midpoint belongs to no
// node, so it is worked out again each frame: hands at x 10 and 30 give 20.
void CST6BOSSAI::IceRock_Double_Exec()
{
    // The camera looks between the two hands.
    KfVectorNNGL a, b;
    GetNodePos(a, 13);
    GetNodePos(b, 50);
    CameraTargetSetGlobal(KfPoint((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f));
    Attack_Exec();
}

// May run during any step, so it repeats cleanup that a step's own Exit also does. The gacha
// effect is ended last, since IceRockGacha_Exit still works on its trunk.
void CST6BOSSAI::IceRock_Exit()
{
    BodyEffectEnd();
    AttackersDestroy();
    m_ActionState.EndState();
    m_GachaEffect.End();
}

// The camera wait is shorter than the start wait in all three throws, so the camera target is on
// before the rocks appear.
void CST6BOSSAI::IceRockStart_Exec()
{
    m_ActionTimer += Step();
    if (m_ActionTimer > m_IceRockCameraStart)
        m_CameraTargetOn = 1;
    if (m_ActionTimer > m_IceRockStartWait)
        m_ActionState.ChangeState(IceRockAttackStep);
}

// The gauge gets the whole cancel value and each rock an equal share: a value of 100 with two
// rocks gives 50 each. The reached flag is cleared so that a hit from an earlier throw can't send
// this one straight to the catch.
void CST6BOSSAI::IceRockAttack_Init()
{
    CancelStart(m_IceRockCancel);
    for (int i = 0; i < m_IceRockRootNum; ++i)
        IceRockCreate(m_pIceRockRoots[i].hand, m_pIceRockRoots[i].root, m_IceRockCancel / float(m_IceRockRootNum));
    m_IceRockReached = 0;
    SePlayGround();
}

void CST6BOSSAI::IceRockAttack_Exec()
{
    // A filled gauge and having no rocks left both count as a cancel. This is tested before the
    // reached flag, so when both happen in one frame the players win.
    if (CancelIsSuccess() || AttackersLeft() == 0) {
        AttackersDestroy();
        AttackCancel(ST6BOSS_Damage_A);
    } else if (m_IceRockReached) {
        m_ActionState.ChangeState(IceRockGachaStep);
    }
}

// Switches the camera target off on every way out; IceRockGacha_Init turns it on again for the
// catch.
void CST6BOSSAI::IceRockAttack_Exit()
{
    CancelEnd();
    m_CameraTargetOn = 0;
}

void CST6BOSSAI::IceRockGacha_Init()
{
    // When the attack can't be cancelled the catch gauge depends on the players, otherwise it is a
    // fixed 10.
    const int gauge = CancelIsImpossible() ? PLMGR_GAUGE_BY_PLAYERS : kCatchGauge;
    EnemyMgrNeighbours()->CatchPlayer(kCatchKind, gauge, 1.0f, kCatchTime, -1, -1, -1.0f);
    m_GachaEffect.End();
    if (CAvpDiamante* set = GetDiamante()) {
        m_GachaEffect.Start(set, kGachaTrunk, static_cast<IVehicleMatrix*>(nullptr));
        m_GachaEffect.m_env = kGachaEnv;
        // The effect may have no trunk, so each use of it in the gacha steps tests the pointer
        // first.
        if (CTrunk* t = m_GachaEffect.m_trunk) {
            t->StartBranch(0, 1);
            t->StartBranch(1, 1);
        }
    }
    SoundMgr_SePlay(ST6BOSS_SE(0x09), 0.0f);
    SoundMgr_SePlay(ST6BOSS_SE(0x10), 0.0f);
    m_ActionFlag = 0;
    // Read after CatchPlayer, so that the first frame compares against the rate of this catch and
    // doesn't mistake an old difference for a swing.
    m_LastSwingRate = EnemyMgrNeighbours()->SwingRate();
    m_GachaPower = 0.0f;
    m_CameraTargetOn = 1;
    // The same length was given to CatchPlayer, so the step's countdown and the catch start from
    // the same 120.
    m_ActionTimer = kCatchTime;
}

// Swings fill m_GachaPower and time drains it; m_ActionFlag remembers whether the struggling list
// is showing, so list and sound change only on the switch. With a step of 1, a rate going from
// 0.30 to 0.45 adds 10, which is 9 after the same frame's drain. Without another swing it reaches
// 0 on the tenth frame and drops below on the eleventh, which puts the calm list back. The power
// affects only the effect, not the escape.
void CST6BOSSAI::IceRockGacha_Exec()
{
    const float step = Step();
    const float rate = EnemyMgrNeighbours()->SwingRate();
    if (std::fabs(rate - m_LastSwingRate) > kSwingStep) {
        m_GachaPower += kGachaPush;
        if (m_ActionFlag == 0) {
            m_ActionFlag = 1;
            if (CTrunk* t = m_GachaEffect.m_trunk)
                t->SetCurrentMomlistId(0, 0, 1);
            SoundMgr_SePlay(ST6BOSS_SE(0x0A), 0.0f);
        }
    }
    m_LastSwingRate = rate;
    if (m_ActionFlag == 1) {
        m_GachaPower -= step;
        if (m_GachaPower < 0.0f) {
            m_GachaPower = 0.0f;
            m_ActionFlag = 0;
            if (CTrunk* t = m_GachaEffect.m_trunk)
                t->SetCurrentMomlistId(0, 0, 0);
        }
    }
    m_ActionTimer -= step;
    // Escape is looked at only while the timer is at 0 or above. On the frame it goes below, the
    // attack lands even if the player has just got free. With a step of 1 that is the 121st frame.
    if (m_ActionTimer >= 0.0f) {
        if (EnemyMgrNeighbours()->IsCatched())
            return;
        // Shaken off: a cancel without a damage reaction.
        AttackCancel(0);
        m_ActionState.ChangeState(IceRockEndStep);
        return;
    }
    AttackLanded(kCaughtDamage);
    m_ActionState.ChangeState(IceRockEndStep);
}

// Serves both the shaken-off and the landed ending: the player is released, the rocks are removed
// and the effect's trunk is moved on to its closing branch. The effect isn't ended here, so that
// branch can play until IceRock_Exit.
void CST6BOSSAI::IceRockGacha_Exit()
{
    m_CameraTargetOn = 0;
    EnemyMgrNeighbours()->ReleasePlayer();
    BodyEffectEnd();
    AttackersDestroy();
    if (CTrunk* t = m_GachaEffect.m_trunk) {
        t->StartBranch(2, 1);
        t->SetCurrentMomlistId(0, 0, 2);
        t->FinishBranch(1, 0);
    }
    SoundMgr_SePlay(ST6BOSS_SE(0x0B), 0.0f);
}

// The middle motion loops without limit, so the finishing motion can't begin until LoopEnd is
// called.
void CST6BOSSAI::IceRockEnd_Init()
{
    m_ActionTimer = 0.0f;
    m_MotionPlay.LoopEnd();
}

void CST6BOSSAI::IceRockEnd_Exec()
{
    m_ActionTimer += Step();
    if (m_ActionTimer > 60.0f)
        m_ActionState.EndState();
}

// ---- The axe ----

const C::Steps::State C::AxeStartStep = Steps::Step("CST6BOSSAI::AxeStart", &C::AxeStart_Init, &C::AxeStart_Exec, nullptr);
// The steps run start, attack, end, motion end. A cancel leaves the chain from the attack step.
const C::Steps::State C::AxeAttackStep =
    Steps::Step("CST6BOSSAI::AxeAttack", &C::AxeAttack_Init, &C::AxeAttack_Exec, &C::AxeAttack_Exit);
const C::Steps::State C::AxeEndStep = Steps::Step("CST6BOSSAI::AxeEnd", &C::AxeEnd_Init, &C::AxeEnd_Exec, &C::AxeEnd_Exit);
const C::Steps::State C::AxeMotionEndStep =
    Steps::Step("CST6BOSSAI::AxeMotionEnd", &C::AxeMotionEnd_Init, &C::AxeMotionEnd_Exec, nullptr);

// The axe is created before the change to the start step, whose Init calls Start on it. If the
// allocation fails the pointer stays null; every later use tests it, and the attack goes on by its
// timers.
void CST6BOSSAI::Axe_Init()
{
    m_MotionPlay.Start(kAxeMotions, 1);
    m_pAxe = new (std::nothrow) CAxe(this);
    m_ActionFlag = 0;
    m_ActionState.ChangeState(AxeStartStep);
    m_CameraTargetOn = 0;
}

// Replaces the common exec because the camera follows the axe. The steps run first; once none is
// left the boss goes back to waiting and neither camera nor motion is touched that frame.
void CST6BOSSAI::Axe_Exec()
{
    m_ActionState.Exec();
    if (m_ActionState.IsNone()) {
        SetNextMode_Wait();
        return;
    }
    if (m_pAxe) {
        KfVectorNNGL p;
        m_pAxe->GetTargetPos(p);
        // Only the height comes from the axe; x and z stay at 0. The target is on strictly between
        // 240 and 400 on the state timer.
        CameraTargetSetGlobal(KfPoint(0.0f, p.y, 0.0f));
        m_CameraTargetOn = m_StateTimer > 240.0f && m_StateTimer < 400.0f ? 1 : 0;
    }
    m_MotionPlay.Exec();
}

// The axe may already be gone through AxeEnd_Exit. Both places take the pointer with exchange, so
// it is destroyed once.
void CST6BOSSAI::Axe_Exit()
{
    m_ActionState.EndState();
    BossMgr_BossAttackEnd();
    if (CAxe* axe = std::exchange(m_pAxe, nullptr))
        axe->Destroy();
}

void CST6BOSSAI::AxeStart_Init()
{
    m_ActionTimer = 0.0f;
    if (m_pAxe)
        m_pAxe->Start();
}

void CST6BOSSAI::AxeStart_Exec()
{
    m_ActionTimer += Step();
    if (m_ActionTimer > 137.0f)
        m_ActionState.ReqState(AxeAttackStep);
}

void CST6BOSSAI::AxeAttack_Init()
{
    if (m_pAxe)
        m_pAxe->Normal();
    CancelStart(AttackCancelValue(kCancelAxe));
}

// The flight is measured on m_StateTimer, which none of the axe steps resets, so the 137 spent in
// the start step counts towards it. The cancel is tested first and wins if both fall in one frame.
void CST6BOSSAI::AxeAttack_Exec()
{
    if (CancelIsSuccess()) {
        AttackCancel(ST6BOSS_Damage_A);
    } else if (m_StateTimer > ST6AXE_FLIGHT) {
        EnemyMgr_SetPlayerDamage(kBothPlayers, kAxeDamage, this);
        m_CancelCount = 0;
        m_ActionState.ReqState(AxeEndStep);
    }
}

void CST6BOSSAI::AxeEnd_Init()
{
    m_ActionTimer = 0.0f;
    BossMgr_BossAttackEnd();
}

// Holds the axe for 30 after the hit; leaving the step then destroys it through AxeEnd_Exit.
void CST6BOSSAI::AxeEnd_Exec()
{
    m_ActionTimer += Step();
    if (m_ActionTimer > 30.0f)
        m_ActionState.ReqState(AxeMotionEndStep);
}

void CST6BOSSAI::AxeEnd_Exit()
{
    if (CAxe* axe = std::exchange(m_pAxe, nullptr))
        axe->Destroy();
}

// Ends at 60 or at the end of the motion, whichever comes first.
void CST6BOSSAI::AxeMotionEnd_Exec()
{
    m_ActionTimer += Step();
    if (m_ActionTimer > 60.0f || m_MotionPlay.IsEnded())
        m_ActionState.EndState();
}

// ---- Lumps ----

const C::Steps::State C::LumpStartStep =
    Steps::Step("CST6BOSSAI::LumpStart", &C::LumpStart_Init, &C::LumpStart_Exec, nullptr);
// The steps run start, gather, fall, end. The gauge is armed on entering gather and closed on
// leaving fall, so the players can still cancel while the big lump is coming down.
const C::Steps::State C::LumpGatherStep =
    Steps::Step("CST6BOSSAI::LumpGather", &C::LumpGather_Init, &C::LumpGather_Exec, &C::LumpGather_Exit);
const C::Steps::State C::LumpFallStep =
    Steps::Step("CST6BOSSAI::LumpFall", &C::LumpFall_Init, &C::LumpFall_Exec, &C::LumpFall_Exit);
const C::Steps::State C::LumpEndStep = Steps::Step("CST6BOSSAI::LumpEnd", nullptr, &C::LumpEnd_Exec, nullptr);

void CST6BOSSAI::Lump_Init()
{
    m_MotionPlay.Start(kLumpMotions, 3);
    BodyEffectStart(12);
    SoundMgr_SeStart(m_SeHandle1, ST6BOSS_SE(0x1C), 0.0f);
    m_ActionState.ChangeState(LumpStartStep);
}

void CST6BOSSAI::Lump_Exit()
{
    m_ActionState.EndState();
    AttackersKill();
    BodyEffectEnd();
    CancelEnd();
    SoundMgr_SeStop(m_SeHandle1);
}

// The lump steps count down and move on once the timer is below 0, where the ice rock and axe
// steps count up.
void CST6BOSSAI::LumpStart_Init() { m_ActionTimer = 340.0f; }

void CST6BOSSAI::LumpStart_Exec()
{
    m_ActionTimer -= Step();
    if (m_ActionTimer < 0.0f)
        m_ActionState.ReqState(LumpGatherStep);
}

// LoopPos keeps the arena position within the four table rows. The gauge holds the full cancel
// value and each small lump a quarter: 200 gives 50 each.
void CST6BOSSAI::LumpGather_Init()
{
    const float cancel = AttackCancelValue(kCancelLump);
    const int pos = NBossStage06::LoopPos(m_ArenaPos);
    for (int i = 0; i < 4; ++i)
        new (std::nothrow) CLumpSmall(this, kLumpSmall[pos][i], cancel / 4.0f);
    CancelStart(cancel);
    m_ActionTimer = 420.0f;
    SoundMgr_SeStart(m_SeHandle1, ST6BOSS_SE(0x18), 0.0f);
}

// Breaking all four small lumps counts as a cancel, just as filling the gauge does.
void CST6BOSSAI::LumpGather_Exec()
{
    if (CancelIsSuccess() || AttackersLeft() == 0) {
        AttackCancel(ST6BOSS_Damage_A);
        return;
    }
    m_ActionTimer -= Step();
    if (m_ActionTimer < 0.0f)
        m_ActionState.ReqState(LumpFallStep);
}

void CST6BOSSAI::LumpGather_Exit() { SoundMgr_SeStop(m_SeHandle1); }

void CST6BOSSAI::LumpFall_Init()
{
    // Done before the big lump is created, so only the small ones lose their collision.
    for (CWeaponBase* w : m_Weapon.m_pWeapon)
        if (w)
            w->CollisionDisable();
    m_ActionTimer = 185.0f;
    m_pLumpBig = new (std::nothrow) CLumpBig(this, kLumpBig[NBossStage06::LoopPos(m_ArenaPos)]);
    m_ActionFlag = 0;
}

void CST6BOSSAI::LumpFall_Exec()
{
    // The timer starts at 185, so this happens once a little over 25 has passed; m_ActionFlag
    // keeps it from running again. The big lump shares the weapon slots and has to be skipped, or
    // the attack would lose it before it lands.
    if (m_ActionFlag == 0 && m_ActionTimer < 160.0f) {
        m_ActionFlag = 1;
        // The small lumps have fallen in behind the big one.
        for (CWeaponBase*& w : m_Weapon.m_pWeapon)
            if (w && w != static_cast<CWeaponBase*>(m_pLumpBig))
                std::exchange(w, nullptr)->KillTask();
    }
    if (CancelIsSuccess()) {
        AttackCancel(ST6BOSS_Damage_A);
        return;
    }
    m_ActionTimer -= Step();
    if (m_ActionTimer < 0.0f) {
        AttackLanded(kLumpDamage);
        m_ActionState.ReqState(LumpEndStep);
    }
}

// Closes the gauge that LumpGather_Init opened and removes the big lump, whether it landed or was
// cancelled.
void CST6BOSSAI::LumpFall_Exit()
{
    CancelEnd();
    AttackersDestroy();
}

// Nothing has to call LoopEnd here: the lump's middle motion has a fixed count of 7 loops and goes
// on to its finish unaided.
void CST6BOSSAI::LumpEnd_Exec()
{
    if (m_MotionPlay.IsEnded())
        m_ActionState.EndState();
}

// ---- Dragons ----

const C::Steps::State C::DragonOneStartStep =
    Steps::Step("CST6BOSSAI::DragonOneStart", &C::DragonOneStart_Init, &C::DragonOneStart_Exec, &C::DragonOneStart_Exit);
// All dragon attacks share start, attack and end; what differs is the values DragonOne_Init
// stores. The attack step waits for the heads to be gone and then chooses between the end step and
// a damage reaction.
const C::Steps::State C::DragonOneAttackStep = Steps::Step("CST6BOSSAI::DragonOneAttack", &C::DragonOneAttack_Init,
                                                          &C::DragonOneAttack_Exec, &C::DragonOneAttack_Exit);
const C::Steps::State C::DragonOneEndStep =
    Steps::Step("CST6BOSSAI::DragonOneEnd", &C::DragonOneEnd_Init, &C::DragonOneEnd_Exec, nullptr);

// The list is copied, at most DRAGONS entries, so a caller may pass a local array as
// Dragon_Six_Init does. The remaining values are stored before the change to the start step, which
// reads them.
void CST6BOSSAI::DragonOne_Init(const SDragonOneInfo2* list, int count, float groundFrame, float startWait,
                                int damageState, float cancel, const SMotionParam* motions, int trunk, float endWait,
                                int groundSe, int attackSe)
{
    m_DragonAttackNum = std::clamp(count, 0, DRAGONS);
    std::copy(list, list + m_DragonAttackNum, m_DragonAttack);
    m_DragonGroundFrame = groundFrame;
    m_DragonStartWait = startWait;
    m_DragonDamageState = damageState;
    m_DragonCancel = cancel;
    m_DragonEndWait = endWait;
    m_DragonGroundSe = groundSe;
    m_DragonAttackSe = attackSe;
    m_bAttack = 1;
    m_MotionPlay.Start(motions, 3);
    BodyEffectStart(trunk);
    m_ActionState.ChangeState(DragonOneStartStep);
}

// The ground shake comes at 103 and the dragon after 220. A cancel sends the boss to the
// right-hand damage reaction, and to the left-hand one for the left dragon.
void CST6BOSSAI::Dragon_One_Right_Init()
{
    DragonOne_Init(kDragonOneRight, 1, 103.0f, 220.0f, ST6BOSS_Damage_B_Right, AttackCancelValue(4),
                   kDragonRightMotions, 0, 60.0f, ST6BOSS_SE(0x1E), ST6BOSS_SE(0x15));
}

void CST6BOSSAI::Dragon_One_Left_Init()
{
    DragonOne_Init(kDragonOneLeft, 1, 80.0f, 226.0f, ST6BOSS_Damage_B_Left, AttackCancelValue(4), kDragonLeftMotions,
                   1, 60.0f, ST6BOSS_SE(0x1E), ST6BOSS_SE(0x15));
}

void CST6BOSSAI::Dragon_Double_Init()
{
    DragonOne_Init(kDragonTwo, 2, 83.0f, 180.0f, ST6BOSS_Damage_B_Left, AttackCancelValue(5), kDragonTwoMotions, 2,
                   60.0f, ST6BOSS_SE(0x1E), ST6BOSS_SE(0x15));
}

// Each side's three kinds are shuffled, one bit picks the side that starts, and the sides then
// alternate, so each of kinds 4 to 9 comes exactly once. With first = 1, left = {2, 0, 1} and
// right = {1, 2, 0} the kinds are 8, 6, 9, 4, 7, 5, with delays from 0 to 300.
void CST6BOSSAI::DragonSixDraw(SDragonOneInfo2 out[6])
{
    int left[3] = {0, 1, 2}, right[3] = {0, 1, 2};
    for (int* order : {left, right})
        for (int j = 0; j < 3; ++j)
            std::swap(order[j], order[ZellRandomI(3)]);
    const int first = int(ZellRandomStep(&_zell_random_seed_int) & 1u);
    for (int i = 0; i < 6; ++i) {
        const bool rightSide = ((first + i) & 1) != 0;
        out[i].kind = rightSide ? kAttackKindRight[right[i / 2]] : kAttackKindLeft[left[i / 2]];
        out[i].delay = float(i) * kWaitFrameInterval;
    }
}

void CST6BOSSAI::Dragon_Six_Init()
{
    SDragonOneInfo2 list[6];
    DragonSixDraw(list);
    // Its ground frame is never reached: the six come without a ground shake.
    DragonOne_Init(list, 6, 10000.0f, 134.0f, ST6BOSS_Damage_B_Right, AttackCancelValue(6), kDragonSixMotions, 3,
                   60.0f, 0, ST6BOSS_SE(0x14));
    SoundMgr_SePlay(ST6BOSS_SE(0x1B), 0.0f);
}

// Waits longer than the other dragon attacks both before the attack, 240, and in the end step, 90.
void CST6BOSSAI::Dragon_Big_Init()
{
    DragonOne_Init(kDragonBig, 1, 88.0f, 240.0f, ST6BOSS_Damage_B_Right, AttackCancelValue(7), kDragonBigMotions, 4,
                   90.0f, ST6BOSS_SE(0x1D), ST6BOSS_SE(0x13));
}

// The cooldown of 120 is set on every way out, cancelled or not. Heads still alive are killed
// here, so none outlives the attack state.
void CST6BOSSAI::DragonOne_Exit()
{
    m_ActionState.EndState();
    BossMgr_BossAttackEnd();
    BodyEffectEnd();
    m_bAttack = 0;
    m_AttackCoolDown = kCoolDown;
    AttackersKill();
}

void CST6BOSSAI::DragonOneStart_Init()
{
    m_ActionTimer = 0.0f;
    m_ActionFlag = 0;
}

// The ground test comes after the request for the next step, so a long frame that passes both
// limits at once still gives the shake and its sounds.
void CST6BOSSAI::DragonOneStart_Exec()
{
    m_ActionTimer += Step();
    if (m_ActionTimer > m_DragonStartWait)
        m_ActionState.ReqState(DragonOneAttackStep);
    if (m_ActionFlag == 0 && m_ActionTimer >= m_DragonGroundFrame) {
        m_ActionFlag = 1;
        SePlayGround();
        if (m_DragonGroundSe)
            SoundMgr_SeStart(m_SeHandle1, m_DragonGroundSe, 0.0f);
        SoundMgr_SePlay(ST6BOSS_SE(0x12), 0.0f);
    }
}

// Frees the handle, which DragonOneAttack_Init uses again for the attack sound.
void CST6BOSSAI::DragonOneStart_Exit() { SoundMgr_SeStop(m_SeHandle1); }

void CST6BOSSAI::DragonOneAttack_Init()
{
    CancelStart(m_DragonCancel);
    // Each head gets an equal share of the cancel value: 120 over six dragons is 20 each. The test
    // avoids dividing by zero for an empty list. The share uses the listed count, so a skipped
    // kind doesn't raise that of the others.
    const float life = m_DragonAttackNum > 0 ? m_DragonCancel / float(m_DragonAttackNum) : 0.0f;
    for (int i = 0; i < m_DragonAttackNum; ++i) {
        const int kind = m_DragonAttack[i].kind;
        // A kind the flight table does not have makes no dragon.
        if (kind < 0 || kind > 10)
            continue;
        new (std::nothrow) CDragonHead(this, St6_DragonHeadRecord(kind, life, m_DragonAttack[i].delay));
    }
    SoundMgr_SePlay(ST6BOSS_SE(0x16), 0.0f);
    if (m_DragonAttackSe)
        SoundMgr_SeStart(m_SeHandle1, m_DragonAttackSe, 0.0f);
    m_DragonLanded = 0;
}

// Nothing is decided while a head is left. After that a single landed dragon is enough for the
// attack to count as landed; only when none did is it a cancel. No player damage is dealt in this
// step.
void CST6BOSSAI::DragonOneAttack_Exec()
{
    if (AttackersLeft() > 0)
        return;
    if (m_DragonLanded) {
        BossMgr_BossAttackEnd();
        m_ActionState.ReqState(DragonOneEndStep);
    } else {
        AttackCancel(m_DragonDamageState);
    }
}

void CST6BOSSAI::DragonOneAttack_Exit()
{
    SoundMgr_SeStop(m_SeHandle1);
    BodyEffectEnd();
    AttackersDestroy();
    CancelEnd();
}

// The one-dragon motions loop without limit and need LoopEnd to reach their finish; for the two,
// the six and the big dragon it comes on top of a fixed loop count.
void CST6BOSSAI::DragonOneEnd_Init()
{
    m_MotionPlay.LoopEnd();
    m_ActionTimer = m_DragonEndWait;
}

// Only the end of the motion leaves this step; the timer running out doesn't.
void CST6BOSSAI::DragonOneEnd_Exec()
{
    m_ActionTimer -= Step();
    // The step starts itself again, ending the loop again.
    if (m_ActionTimer < 0.0f)
        m_ActionState.ReqState(DragonOneEndStep);
    if (m_MotionPlay.IsEnded())
        m_ActionState.EndState();
}
