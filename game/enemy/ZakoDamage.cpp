// The zako's side of a hit: damage from the type's table by the part hit and how
// damaged that part already is, the kill and blast rules with the messages that
// credit the shooter, the voices, the death sound and effect.
#include <cmath>

#include "game/enemy/Difficulty.h"
#include "game/enemy/EnemyEffect.h"
#include "game/enemy/EnemyHit.h"
#include "game/enemy/ZakoBase.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "kf_varn/KfMath.h"

namespace {

// Blast type by sector of the heading, counted from the zako's front.
constexpr int kGranadeTypeOfSector[8] = {0, 1, 3, 6, 5, 7, 4, 2};
constexpr int kTypeFlyingAnimal = 31;
// The flying animal's death effect follows it without its leaves bound to nodes.
constexpr int kDeadEffectFlagsFlying = 16;

void SendToShooter(const HitMsgParam* msg, int type, int index)
{
    PlMgr_SendMessage(msg->m_Owner, type, index, 0);
}

bool Credited(const HitMsgParam* msg) { return msg->m_Owner != -1; }

} // namespace

void CZakoBase::ColliHitMsg(HitMsgParam* msg)
{
    if (msg->m_MsgKind == HITMSG_SHOT) {
        SetDamage(msg, 1.0f);
        if (m_HP <= 0.0f)
            ReleaseCatch();
    }
    CEnemyBase::ColliHitMsg(msg);
}

void CZakoBase::SetDamage(HitMsgParam* msg, float factor)
{
    if (!m_bDamageEnable || m_LifeTimer < m_DrawDelay)
        return;
    const float old = m_HP;
    const int code = msg->m_PartCode;
    const bool blast = code == HIT_PART_BLAST;
    const int row = GetNodeName(code);
    const SDamageTblRow* r = row >= 0 && row < 10 && m_pDamageTbl ? &m_pDamageTbl[row] : nullptr;

    float damage = 0.0f;
    if (r) {
        damage = r->m_Damage;
        const int part = DamagePartOf(code);
        if (part >= 0)
            damage += float(GetDmgLV(part)) * r->m_DamagePlus;
        damage *= factor;
        if (!blast)
            SendToShooter(msg, PLMSG_HIT, 0);
    }

    m_LastDamage = damage;
    m_HP = old - damage;
    if (m_bNoDead || (m_bNoDeadByShot && !blast)) {
        if (m_HP < 1.0f)
            m_HP = 1.0f;
    }
    if (m_HP < 0.0f)
        m_HP = 0.0f;

    auto fling = [&]() {
        m_BombType = GetGranadeType(msg);
        m_BombVec.Set(msg->m_Dir[0], msg->m_Dir[1], msg->m_Dir[2]);
        m_BombVec.w = 1.0f;
        m_BombVec.y = !blast ? 0.0f : Credited(msg) ? g_ZakoBase_Bomb_UpPower : ZAKO_BOMB_UNCREDITED_UP;
        const float length = std::sqrt(m_BombVec.x * m_BombVec.x + m_BombVec.y * m_BombVec.y + m_BombVec.z * m_BombVec.z);
        float power = (ZAKO_BOMB_REACH - length) / ZAKO_BOMB_REACH;
        if (power < g_ZakoBase_Bomb_MinPower)
            power = g_ZakoBase_Bomb_MinPower;
        power *= g_ZakoBase_Bomb_BasePower;
        if (length > 0.0f)
            m_BombVec.Mul(power / length);
        if (!Credited(msg))
            m_BombVec.Mul(g_ZakoBase_Bomb_BasePower);
    };

    if (m_HP <= 0.0f && old > 0.0f) {
        SendToShooter(msg, PLMSG_KILL, GetFinishDmgType(row));
        ReqVoice_Damage_L();
        m_bKilledThisHit = 1;
        m_bDomino = 0;
        m_KnockOverLock = ZAKO_KNOCK_OVER_LOCK;
        if (Credited(msg))
            AddDeadPoint(msg);
        fling();
        if (!blast) {
            SetMode(ENEMYMODE_Dead);
        } else {
            m_bBombDead = 1;
            if (Credited(msg))
                SendToShooter(msg, PLMSG_BLAST_KILL, 0);
            SetMode(ENEMYMODE_Dead_bomb);
            MountAlight();
        }
    } else {
        m_bKilledThisHit = 0;
        // A blast thrown by a player flings a corpse too.
        if (blast && m_HP <= 0.0f && Credited(msg)) {
            SendToShooter(msg, PLMSG_BLAST_KILL, 0);
            m_bBombDead = 1;
            fling();
            SetMode(ENEMYMODE_Dead_bomb);
            MountAlight();
        }
    }

    if (m_HP > 0.0f) {
        if (IsMiddleYarare())
            ReqVoice_Damage_M();
        else
            ReqVoice_Damage_S();
    }
    if (Credited(msg) && r)
        SendToShooter(msg, PLMSG_SCORE, r->m_Point);
}

float CZakoBase::PlusHP(float hp)
{
    const float x = Difficulty_GetEnemyHPRate() * hp + Difficulty_GetEnemyHPPlus();
    return x < 1.0f ? 1.0f : x;
}

int CZakoBase::GetDmgLV(int part)
{
    if (!m_pDamageTbl)
        return 0;
    const int hits = PartHitCount(part);
    if (hits >= m_pDamageTbl[0].m_Level2)
        return 2;
    return hits >= m_pDamageTbl[0].m_Level1 ? 1 : 0;
}

int CZakoBase::GetGranadeType(HitMsgParam* msg)
{
    // The heading of the horizontal direction; its length does not change it.
    const int heading = KfArcTan2(msg->m_Dir[0], msg->m_Dir[2]);
    const unsigned a = unsigned(heading - m_Rot.y + 0x1000) & 0xFFFFu;
    return kGranadeTypeOfSector[a / 8192u];
}

int CZakoBase::IsMiddleYarare() { return ZellRandomStep(&_zell_random_seed_int) % 3u == 0 ? 1 : 0; }

void CZakoBase::AddDeadPoint(HitMsgParam* msg) { SendToShooter(msg, PLMSG_SCORE, ZAKO_DEAD_POINT); }

void CZakoBase::PlayDeadSound() { SoundMgr_SePlay(ZAKO_DEAD_SOUND, 1.0f); }

namespace {

void Voice(int id)
{
    if (id != 0)
        SoundMgr_SePlay(id, 1.0f);
}

} // namespace

void CZakoBase::ReqVoice_Wait() { Voice(m_Voice[0]); }
void CZakoBase::ReqVoice_Damage_S() { Voice(m_Voice[1]); }
void CZakoBase::ReqVoice_Damage_M() { Voice(m_Voice[2]); }
void CZakoBase::ReqVoice_Damage_L() { Voice(m_Voice[3]); }

void CZakoBase::SetDeadEffect()
{
    if (m_bDeadEffectStart)
        return;
    if (m_DeadEffect >= 0 && pEnemyEffectMgr)
        pEnemyEffectMgr->CreateCoordinateEffect(this, PlMgr_GetDiamantePtr(), m_DeadEffect, &m_DrawMatrix,
                                                m_Type == kTypeFlyingAnimal ? kDeadEffectFlagsFlying : 0);
    m_bDeadEffectStart = 1;
}

// The parts table is the zako base's: a code past its damage-parts map, or a zako
// without damage parts, belongs to no part.
int CZakoBase::DamagePartOf(int code)
{
    return m_pPartsTable && m_pPartHitCount
               ? EnemyHit_DamagePart(m_pPartsTable->m_pDamageParts, m_pPartsTable->m_DamagePartsNum, m_PartNum, code)
               : -1;
}
int CZakoBase::PartHitCount(int part) { return m_pPartHitCount && part >= 0 && part < m_PartNum ? m_pPartHitCount[part] : 0; }
