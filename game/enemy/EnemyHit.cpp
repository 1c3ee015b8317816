// What every enemy does with a hit: the blood and hit sound of a shot on a part, the
// fixed-amount damage the bosses build on, healing and letting go of a catch.
#include "game/enemy/EnemyHit.h"

#include "game/enemy/EnemyBase.h"
#include "game/enemy/EnemyEffect.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"

const int32_t g_HitSndTbl[HITSND_KIND_NUM][3] = {
    {-1, -1, -1},
    {75558, 75559, 75560},
    {75561, 75562, 75563},
    {75564, 75565, 75566},
    {75567, 75568, 75569},
    {75570, 75571, 75572},
    {75573, 75574, 75575},
};

void CEnemyBase::ColliHitMsg(HitMsgParam* msg)
{
    if (msg->m_MsgKind != HITMSG_SHOT || msg->m_PartCode == HIT_PART_BLAST)
        return;
    const int level = GetBloodLevel(msg->m_PartCode);
    if (level != 0 && msg->m_bNoPoint == 0) {
        KfVectorNNGL pos, dir;
        pos.Set(msg->m_Pos[0], msg->m_Pos[1], msg->m_Pos[2]);
        dir.Set(msg->m_Dir[0], msg->m_Dir[1], msg->m_Dir[2]);
        pos.w = dir.w = 1.0f;
        (void)BloodEffect_Make(level, pos, dir, 1.0f);
    }
    // The draw is made for every kind, so that the stream moves the same way whatever
    // the part sounds like.
    const int r = int(ZellRandomStep(&_zell_random_seed_int) % 3u);
    const int kind = msg->m_HitSe;
    if (kind >= 1 && kind < HITSND_KIND_NUM && g_HitSndTbl[kind][r] >= 0)
        SoundMgr_SePlay(g_HitSndTbl[kind][r], 1.0f);
}

void CEnemyBase::SetDamage(HitMsgParam* msg, float) { SetSpecialDamage(msg, 1.0f, 0); }

void CEnemyBase::SetSpecialDamage(HitMsgParam* msg, float amount, int points)
{
    if (!m_bDamageEnable)
        return;
    const float old = m_HP;
    m_LastDamage = amount;
    m_HP = m_HP - amount;
    if (m_HP < 0.0f)
        m_HP = 0.0f;
    const int player = msg->m_Owner;
    if (msg->m_PartCode != HIT_PART_BLAST && msg->m_PartCode != HIT_PART_UNCREDITED)
        PlMgr_SendMessage(player, PLMSG_HIT, 0, 0);
    if (m_HP <= 0.0f && old > 0.0f) {
        PlMgr_SendMessage(player, PLMSG_SCORE, m_MaxHP > 1.0f ? ZAKO_DEAD_POINT : ENEMY_DEAD_POINT_SMALL, 0);
        Change_DeadMode();
        if (msg->m_PartCode == HIT_PART_BLAST)
            PlMgr_SendMessage(player, PLMSG_BLAST_KILL, 0, 0);
    }
    PlMgr_SendMessage(player, PLMSG_SCORE, points, 0);
}

void CEnemyBase::SetHeal(float amount)
{
    m_HP += amount;
    if (m_HP > m_MaxHP)
        m_HP = m_MaxHP;
}

void CEnemyBase::ReleaseCatch()
{
    m_bCatching = 0;
    m_bJumping = 0;
    EnemyMgr_CancelDirectCatch(this);
}

int EnemyHit_DamagePart(const int32_t* map, int length, int parts, int code)
{
    if (!map || code < 0 || code >= length)
        return -1;
    const int part = map[code];
    return part >= 0 && part < parts ? part : -1;
}
