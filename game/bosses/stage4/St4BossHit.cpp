// The stage-4 boss's answer to hits: the cancel gauge drained by difficulty tables,
// the cancel reported to the fight script and the game manager, the hit effects, the
// body shake and the weak point's recoil (applied in the model-node callback).
#include "game/bosses/stage4/St4Boss.h"

#include <cstdint>

#include "game/bosses/base/BossMgr.h"
#include "game/enemy/EnemyHit.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/mode/GameMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "kf_varn/KfMath.h"

namespace {

constexpr int kHitEnv = 5;
constexpr float kBlastDamage = 2400.0f;
constexpr float kBodyDamage = 10.0f;
constexpr float kOtherStateDamage = 120.0f;
constexpr float kLeastDamage = 0.001f;
constexpr int kWeakTrunk = 0;
constexpr int kBodyTrunk = 1;
// St4BossCallback divides the timer by a literal 20, so this start value and that divisor have to
// change together; otherwise the shake no longer begins at full share.
constexpr float kShakeTime = 20.0f;
constexpr float kShakeRestart = 10.0f;
constexpr float kRecoilRestart = 0.22f;
constexpr int kBothPlay = 2;
constexpr int kNotifyCancel = 2;

// Per table: difficulty 0 to 15 with one player, then with two.
using DamageTable = float[32];
// In these six tables no value rises with difficulty, and the two-player half stays below the
// one-player half. A harder game or a second shooter therefore never needs fewer weak-point hits
// to empty a gauge.
const DamageTable St4BossDifficultyTable0101 = {
    175, 170, 165, 160, 155, 150, 145, 140, 135, 130, 125, 120, 115, 110, 107, 104,
    110, 105, 100, 95,  90,  88,  85,  83,  80,  78,  75,  73,  70,  68,  65,  62};
const DamageTable St4BossDifficultyTable0102 = {
    175, 170, 165, 160, 155, 150, 145, 140, 135, 130, 125, 120, 117, 115, 112, 110,
    110, 105, 100, 95,  90,  88,  85,  83,  80,  78,  75,  73,  70,  68,  66,  64};
const DamageTable St4BossDifficultyTable0201 = {
    185, 180, 175, 170, 165, 165, 160, 160, 155, 155, 150, 150, 145, 140, 135, 130,
    125, 120, 115, 110, 105, 100, 95,  93,  90,  87,  85,  83,  80,  78,  76,  74};
const DamageTable St4BossDifficultyTable0202 = {
    265, 260, 255, 250, 245, 240, 235, 235, 230, 230, 225, 225, 220, 215, 210, 205,
    165, 160, 155, 150, 147, 145, 142, 140, 137, 135, 132, 130, 127, 125, 122, 120};
const DamageTable St4BossDifficultyTable0301 = {
    160, 160, 155, 155, 150, 150, 145, 145, 140, 140, 135, 135, 130, 130, 125, 125,
    107, 105, 102, 100, 97,  95,  92,  90,  87,  85,  82,  80,  77,  75,  72,  70};
const DamageTable St4BossDifficultyTable0302 = {
    230, 225, 225, 220, 220, 215, 215, 210, 210, 205, 205, 200, 200, 195, 195, 190,
    135, 135, 130, 130, 125, 125, 125, 120, 120, 120, 115, 115, 110, 110, 105, 105};

} // namespace

// Picks a table by state and by how far the step has gone, then an entry by player count and
// difficulty. Example: AREA02 at step 16 with two players and difficulty 3 reads entry 16 + 3 = 19
// of table 0201, which is 110; at step 17 the same hit reads table 0202 and gives 150.
float St4Boss_WeakDamage(int state, int step, int scriptStep, int nowPlayer, int difficulty)
{
    const float* table = nullptr;
    switch (state) {
    case ST4BOSS_AREA01: table = scriptStep <= 69 ? St4BossDifficultyTable0101 : St4BossDifficultyTable0102; break;
    case ST4BOSS_AREA02: table = step <= 16 ? St4BossDifficultyTable0201 : St4BossDifficultyTable0202; break;
    case ST4BOSS_AREA03: table = step <= 29 ? St4BossDifficultyTable0301 : St4BossDifficultyTable0302; break;
    default: return kOtherStateDamage;
    }
    // A difficulty outside the game's range reads the nearest row end.
    const int d = difficulty < 0 ? 0 : difficulty > 15 ? 15 : difficulty;
    // Just the value 2 selects the second half; any other player count reads the one-player half.
    return table[(nowPlayer == kBothPlay ? 16 : 0) + d];
}

// Turns a shot into a loss of cancel gauge, chosen by the part hit, and plays the reaction for
// that part. Life is not touched here. Messages of other kinds go to the base handler and no
// further.
void CST4BOSSAI::ColliHitMsg(HitMsgParam* msg)
{
    CBossBase::ColliHitMsg(msg);
    if (msg->m_MsgKind != HITMSG_SHOT)
        return;
    const int nowPlayer = PlMgr_GetNowPlayer(0);
    const float weak =
        St4Boss_WeakDamage(m_State, m_Step, BossMgr_GetBossStageState(), nowPlayer, GmMgr_GetGameDifficulty());
    // Stays 0 once m_AttackOver is set, so late hits still show their effects and reactions but
    // cannot drain the gauge.
    float damage = 0.0f;
    if (msg->m_PartCode == HIT_PART_BLAST) {
        if (!m_AttackOver)
            damage = kBlastDamage;
    } else if (msg->m_PartCode == ST4BOSS_WEAK_NODE) {
        if (!m_AttackOver)
            damage = weak;
        // Tested apart from m_AttackOver: the recoil or shake depends on m_HitReaction alone,
        // whatever the hit does to the gauge.
        if (m_HitReaction) {
            HitEffect(*msg, kWeakTrunk);
            RequestRecoil();
        }
    } else {
        if (!m_AttackOver)
            damage = kBodyDamage;
        if (m_HitReaction) {
            HitEffect(*msg, kBodyTrunk);
            RequestShake();
        }
    }
    // The gauge moves only when the damage is real, the fight script allows a cancel at this
    // moment and damage is enabled. A hit outside that window is not saved up for later.
    if (damage > kLeastDamage && BossMgr_CanBossAttackCancel() && m_bDamageEnable) {
        // A hit equal to the rest of the gauge already counts as emptying it, and the gauge is set
        // to 0 so it cannot go negative. With 110 left, a hit of 110 cancels, while with 111 left
        // it leaves 1.
        if (damage >= m_CancelHp) {
            m_CancelHp = 0.0f;
            m_CancelSuccess = 1;
            m_DispHpFloor = m_HP;
            const SBossGaugeBanks bar = BossGauge_Banks(BOSSGAUGE_CANCEL_BAR);
            if (m_CancelDispFlag && m_CancelGaugeBar.GetAnimBankNo() == bar.idle) {
                m_CancelGaugeBar.SetFrame(float(m_CancelGaugeBar.GetEndFrame()));
                m_CancelGaugeBar.CalcScene(false);
            }
        } else {
            m_CancelHp -= damage;
        }
    }
    // Told once a gauge: the state takes m_Cancelled at its next step, and the gauge
    // stays emptied until the next one is armed.
    if (m_CancelSuccess && !m_Cancelled && !m_CancelReported) {
        // m_Cancelled alone could not prevent a second report, because the state consumes it while
        // m_CancelSuccess may still be set. m_CancelReported closes that gap until a new gauge
        // clears it.
        m_DispHpFloor = m_HP;
        m_Cancelled = 1;
        m_CancelReported = 1;
        BossMgr_BossAttackCancel();
        GmMgr_NotifyMessage(kNotifyCancel);
    }
    if (msg->m_PartCode != HIT_PART_BLAST)
        PlMgr_SendMessage(msg->m_Owner, PLMSG_HIT, 0, 0);
}

// Builds a matrix at the hit point, turned along the shot's direction, and plays the trunk there.
// Angles count 65536 to a full turn.
void CST4BOSSAI::HitEffect(const HitMsgParam& msg, int trunk)
{
    const float dx = msg.m_Dir[0], dy = msg.m_Dir[1], dz = msg.m_Dir[2];
    const int heading = KfArcTan2(dx, dz);
    float t, d;
    // Divides the circle into quarters centred on the axes, so that the larger horizontal
    // component is used. Heading 0 takes cosine and dz; heading 16384, a quarter turn, takes sine
    // and dx. Near an axis the other pair would be close to zero and give a useless pitch.
    if (((heading + 8192) & 0x4000) == 0) {
        t = KfCos(heading);
        d = dz;
    } else {
        t = KfSin(heading);
        d = dx;
    }
    int pitch = KfArcTan2(-dy * t, d);
    // A negative t flips the sign of both arguments, which puts the angle half a turn off. Taking
    // 32768 away and wrapping to 16 bits undoes that: a level shot along -z gives half a turn
    // first and 0 after it.
    if (t < 0.0f)
        pitch = int(int16_t(pitch - 32768));
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    const KfVectorNNGL at = KfPoint(msg.m_Pos[0], msg.m_Pos[1], msg.m_Pos[2]);
    KfTranslateMatrix(&m, &m, &at);
    KfRotateMatrixY(&m, &m, heading);
    KfRotateMatrixX(&m, &m, pitch);
    StartSlotEffect(trunk, m, kHitEnv);
}

void CST4BOSSAI::RequestShake()
{
    // A shake with more than 10 left on its timer is kept, so rapid fire cannot hold the body at
    // the start of the swing.
    if (m_ShakeTimer > kShakeRestart)
        return;
    m_ShakeTimer = kShakeTime;
    const float u1 = ZellRandomF(), u2 = ZellRandomF(), u3 = ZellRandomF();
    m_ShakeVec = KfDirection(1.5f - 3.0f * u1, 0.8f - 1.6f * u2, 0.2f - 0.4f * u3);
}

// Starts a recoil at full weight with fresh random target angles, unless the running one still
// weighs more than 0.22.
void CST4BOSSAI::RequestRecoil()
{
    if (m_RecoilWeight > kRecoilRestart)
        return;
    m_RecoilWeight = 1.0f;
    for (int i = 0; i < 4; ++i) {
        // The mask leaves 0 to 8191. Target 0 thus lies between -12800 and -4609, about -70 to -25
        // degrees, and always turns the same way; the other three lie between -4096 and 4095, up
        // to 22.5 degrees to either side.
        const int bits = int(ZellRandomStep(&_zell_random_seed_int) & 8191u);
        m_RecoilTarget[i] = bits - (i == 0 ? 12800 : 4096);
    }
}

void St4BossCallback(unsigned node, KfMatrixNNGL* matrix, unsigned data)
{
    const CST4BOSSAI* boss = reinterpret_cast<const CST4BOSSAI*>(uintptr_t(data));
    if (!boss || !matrix)
        return;
    if (boss->m_ShakeTimer > 0.0f && int(node) == ST4BOSS_BODY_NODE) {
        const float x = boss->m_ShakeTimer / 20.0f;
        // 196608 is three full turns, so the body swings three times while the swing shrinks with
        // the timer. At timer 20 the sine is 0 and the shake starts without a jump; at timer 15, x
        // is 0.75, the sine is 1 and k is 0.75.
        const float k = x * KfSin(int(196608.0f * x));
        const KfVectorNNGL move = KfDirection(boss->m_ShakeVec.x * k, boss->m_ShakeVec.y * k, boss->m_ShakeVec.z * k);
        KfTranslateMatrix(matrix, matrix, &move);
    }
    if (boss->m_RecoilWeight > 0.0f) {
        if (int(node) == ST4BOSS_WEAK_NODE) {
            KfRotateMatrixZ(matrix, matrix, boss->m_RecoilAngle[0]);
            KfRotateMatrixY(matrix, matrix, boss->m_RecoilAngle[1]);
        } else if (int(node) == ST4BOSS_CHEST_NODE) {
            KfRotateMatrixX(matrix, matrix, -boss->m_RecoilAngle[2]);
            KfRotateMatrixZ(matrix, matrix, boss->m_RecoilAngle[3]);
        }
    }
}
