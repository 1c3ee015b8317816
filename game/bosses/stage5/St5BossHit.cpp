// The stage-5 boss's answer to hits: damage by difficulty and state, a tenth outside
// the cancel window, the cancel gauge, and the two ends of a fight's attack: a
// cancelled attack and the boss's death. The cloak's triangles only ring.
#include <new>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage5/St5Boss.h"
#include "game/bosses/stage5/St5BossAcr.h"
#include "game/enemy/EnemyEffect.h"
#include "game/enemy/EnemyHit.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "kf_varn/KfMath.h"

namespace {

constexpr int kBothPlay = 2;
constexpr int kNotifyCancel = 2;
constexpr float kBlastBoth = 10.0f, kBlastOne = 20.0f;
// Far above the gauge's size, so that a hit which leaves no HP also empties the gauge.
constexpr float kBreakAll = 100000.0f;
constexpr float kVoiceWait = 30.0f;

const int kSidHead[3] = {75567, 75568, 75569};  // parts 3 and 22
const int kSidHands[3] = {75561, 75562, 75563}; // parts 50 and 96
const int kSidWeak[3] = {75558, 75559, 75560};  // part 56, closed
const int kSidOther[3] = {75573, 75574, 75575};
constexpr int kSidWeakOpen = 75593;
const int32_t dmgmotblend[6] = {45, 46, 47, 48, 49, 50};

int Draw3() { return int(ZellRandomStep(&_zell_random_seed_int) % 3u); }

bool BothPlay() { return PlMgr_GetNowPlayer(0) == kBothPlay; }

} // namespace

// Neither HP nor the cancel gauge is touched here, but the shooter still gets its PLMSG_HIT.
void CCharaCollisionSt5Boss::ColliHitMsg(HitMsgParam* msg)
{
    SoundMgr_SePlay(kSidOther[Draw3()], 1.0f);
    if (pPlayerMgr)
        PlMgr_SendMessage(msg->m_Owner, PLMSG_HIT, 0, 0);
}

// Filters the hit first, then works out sound and damage by part, then drains the gauge, and only
// at the end looks for death or a cancel. m_HP is read after the damage has gone to
// SetSpecialDamage, so that order must stay.
void CST5BOSSAI::ColliHitMsg(HitMsgParam* msg)
{
    // DeathPath sets m_bDead, so later hits stop here and cannot start the death a second time.
    if (m_bDead) {
        SetSpecialDamage(msg, 0.0f, 0);
        return;
    }
    if (msg->m_MsgKind == HITMSG_FICTITIOUS)
        return;
    if (msg->m_MsgKind != HITMSG_SHOT || m_bHitImmune) {
        SetSpecialDamage(msg, 0.0f, 0);
        return;
    }
    const int part = msg->m_PartCode;
    float damage = 0.0f;
    bool drains = false;
    // A blast ignores part, difficulty and state, and is not cut to a tenth outside the window.
    // With both players in, each blast counts half: 10 instead of 20.
    if (part == HIT_PART_BLAST) {
        damage = BothPlay() ? kBlastBoth : kBlastOne;
        SetSpecialDamage(msg, damage, 0);
        drains = true;
    } else if (part != HIT_PART_UNCREDITED) {
        // For an open weak part this falls through to kSidOther, but the value goes unused: the
        // test below plays kSidWeakOpen instead.
        const int* sid = part == 3 || part == 22                        ? kSidHead
                         : part == 50 || part == 96                     ? kSidHands
                         : part == ST5BOSS_WEAK_PART && !m_bWeakPointOpen ? kSidWeak
                                                                          : kSidOther;
        if (part == ST5BOSS_WEAK_PART && m_bWeakPointOpen)
            SoundMgr_SePlay(kSidWeakOpen, 1.0f);
        else
            SoundMgr_SePlay(sid[Draw3()], 1.0f);
        // The hands ring but take nothing, and drains stays false, so they do not wear down the
        // gauge either.
        if (part == 50 || part == 96) {
            SetSpecialDamage(msg, 0.0f, 0);
        } else {
            // A hit that carries no point has no place for blood.
            const bool point = msg->m_bNoPoint == 0;
            const KfVectorNNGL at = KfPoint(msg->m_Pos[0], msg->m_Pos[1], msg->m_Pos[2]);
            if (point)
                BloodEffect_Make(1, at, KfDirection(msg->m_Norm[0], msg->m_Norm[1], msg->m_Norm[2]), 1.0f);
            // Take a base of 30 and a state factor of 1.5: outside the window the hit does 3, on a
            // closed weak part in the window 4.5, and on an open weak part or the rest of the body
            // 45.
            const float factor = m_bCancelMode ? St5Boss_StateFactor(m_State) : 1.0f;
            damage = factor * St5Boss_Vital(GmMgr_GetGameDifficulty(), BothPlay());
            if (!m_bCancelMode) {
                damage /= 10.0f;
            } else if (part == ST5BOSS_WEAK_PART && !m_bWeakPointOpen) {
                damage /= 10.0f;
            } else {
                // The limit just under 6 keeps the truncated index within the six entries of
                // dmgmotblend. The bank's count is checked as well, so a motion it does not hold
                // is not asked for.
                const int r = int(KfRandom(5.999f));
                if (!m_bNoReaction && DataMgr_GetDataNum(ST5BOSS_BANK) > dmgmotblend[r])
                    MotionUnion_AddBlend(m_Main, DataMgr_GetMotion(ST5BOSS_BANK, dmgmotblend[r]));
                // Limits the cry under rapid fire: another one has to wait until the counter is
                // back at exactly zero.
                if (m_fDamageVoiceWait == 0.0f) {
                    SoundMgr_SePlay(ST5BOSS_SE(8), 1.0f);
                    m_fDamageVoiceWait += kVoiceWait;
                }
                if (point)
                    new (std::nothrow) CST5BOSSACR_BLOOD(this, at);
                // Counts only full hits inside the window, not those on hands or a closed weak
                // part. The whirl attack reads this count to decide on its knock-back.
                ++m_iCancelHits;
            }
            SetSpecialDamage(msg, damage, 0);
            drains = m_bCancelMode != 0;
        }
    }
    // The cancel gauge, while the window is open.
    if (drains && m_bCancelMode) {
        // With 20 in the gauge, a hit of 6 leaves 14, and a following hit of 14 breaks it, since
        // equality already counts as success.
        const float d = m_HP <= 0.0f ? kBreakAll : damage;
        if (d < m_CancelHp) {
            m_CancelHp -= d;
        } else {
            m_CancelHp = 0.0f;
            m_CancelSuccess = 1;
            const SBossGaugeBanks bar = BossGauge_Banks(BOSSGAUGE_CANCEL_BAR);
            if (m_CancelDispFlag && m_CancelGaugeBar.GetAnimBankNo() == bar.idle) {
                m_CancelGaugeBar.SetFrame(float(m_CancelGaugeBar.GetEndFrame()));
                m_CancelGaugeBar.CalcScene(false);
            }
        }
    }
    // Death is tested first, so a hit that takes the last HP and breaks the gauge leads only to
    // the death.
    if (m_HP <= 0.0f) {
        DeathPath();
        CommonEnd();
    } else if (m_bCancelMode && m_CancelSuccess) {
        CancelPath();
        CommonEnd();
    }
    // Such a hit has skipped both damage branches but still passes the death and cancel tests; its
    // own damage is settled as zero here.
    if (part == HIT_PART_UNCREDITED)
        SetSpecialDamage(msg, 0.0f, 0);
}

void CST5BOSSAI::CancelPath()
{
    StopCharge();
    StopMant();
    StopWhirl();
    SoundMgr_SePlay(ST5BOSS_SE(9), 1.0f);
    if (m_iPhase == 2)
        ChoiceDamaged();
    else
        ChoiceNormal();
    if (CST5BOSSCLOAK* cloak = CST5BOSSCLOAK::ms_pCST5BOSSCLOAK)
        cloak->ShowLook(m_iPhase == 0 ? 0 : 1);
    GmMgr_NotifyMessage(kNotifyCancel);
    BossMgr_BossAttackCancel();
    // These defaults serve ST5BOSS_ATK01A and any state without a case below. The switch picks
    // both the follow-up state and the accessory to remove, and must read m_State before SetState
    // replaces it.
    int next = ST5BOSS_ATK01A_CANCEL;
    CST5BOSSACR** holder = &spCST5BOSSACR_KNIFE01A;
    switch (m_State) {
    case ST5BOSS_ATK01B: next = ST5BOSS_ATK01B_CANCEL, holder = &spCST5BOSSACR_KNIFE01B; break;
    case ST5BOSS_ATK02: next = ST5BOSS_ATK02_CANCEL, holder = &spCST5BOSSACR_KNIFE02; break;
    case ST5BOSS_ATK03: next = ST5BOSS_ATK03_CANCEL, holder = &spCST5BOSSACR_SHOCK01; break;
    case ST5BOSS_ATK04: next = ST5BOSS_ATK04_CANCEL, holder = &spCST5BOSSACR_TORNADO; break;
    default: break;
    }
    SetState(next, STATELV_NORMAL);
    St5BossAcr_Kill(holder);
    Motion(41, 42);
}

// Unlike CancelPath, this does not look at which attack was running: it clears all missiles and
// tries all five accessory holders.
void CST5BOSSAI::DeathPath()
{
    StopCharge();
    StopMant();
    StopWhirl();
    EnemyMgr_KillMissileAll();
    m_bDead = 1;
    SetState(ST5BOSS_OTHERMODEWAIT, STATELV_NORMAL);
    for (CST5BOSSACR** p : {&spCST5BOSSACR_KNIFE01A, &spCST5BOSSACR_KNIFE01B, &spCST5BOSSACR_KNIFE02,
                            &spCST5BOSSACR_SHOCK01, &spCST5BOSSACR_TORNADO})
        St5BossAcr_Kill(p);
    SoundMgr_SePlay(ST5BOSS_SE(10), 1.0f);
    Motion(43, 44);
    m_Main.m_nLoopCount = 1;
    if (CST5BOSSCLOAK* cloak = CST5BOSSCLOAK::ms_pCST5BOSSCLOAK)
        cloak->m_Main.m_nLoopCount = 1;
    // The falling body's height follows its motion freely while it rises away.
    m_bLockHeight = 0;
}

void CST5BOSSAI::CommonEnd()
{
    // Shots return early in ColliHitMsg while this is set, so a finished attack cannot be
    // cancelled again. ST5BOSS_ATK04_Init is one place that clears it.
    m_bHitImmune = 1;
    new (std::nothrow) CST5BOSSACR_CANCEL(this, &m_DrawMatrix, m_pTarget);
    ReqDischarge();
}
