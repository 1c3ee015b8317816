// What every zako and every boss keep of the enemy manager: the address of the
// manager's slot that holds them, emptied when they are destroyed, so that no slot
// ever names a deleted enemy. The zako base also carries the family word, which the
// family classes set and the manager reads as the push-apart kind (0 none, 1 soft,
// 2 firm).
#pragma once

#include "game/enemy/EnemyBase.h"

class CZakoBase : public CEnemyBase {
public:
    CZakoBase(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot);
    ~CZakoBase() override;

    CZakoBase** m_ppOwnerSlot;
    int32_t m_FamilyWord;

    // ---- Hits, damage and death (ZakoDamage.cpp) ----
    // Table damage for a shot or blast, then the common reactions (blood, hit sound).
    void ColliHitMsg(HitMsgParam* msg) override;
    void SetDamage(HitMsgParam* msg, float factor) override;
    // HP scaled by the difficulty, at least 1.
    float PlusHP(float hp) override;
    virtual void PlayDeadSound();
    // Credits the kill: 100 points to the shooter.
    virtual void AddDeadPoint(HitMsgParam* msg);
    // The finishing type of the kill message, by damage-table row.
    virtual int GetFinishDmgType(int) { return 0; }
    // The type's voices: wait, small, medium and large damage.
    virtual void ReqVoice_Wait();
    virtual void ReqVoice_Damage_S();
    virtual void ReqVoice_Damage_M();
    virtual void ReqVoice_Damage_L();
    // Damage level 0, 1 or 2 of a damage part by its hits and the table's thresholds.
    int GetDmgLV(int part);
    // Which way a blast flings the zako, 0 to 7, from the blast's heading and the yaw.
    int GetGranadeType(HitMsgParam* msg);
    // One draw of the integer stream: 1 for a medium reaction (one in three).
    int IsMiddleYarare();
    // Starts the type's death effect bound to the zako, once.
    void SetDeadEffect();
    // What the damage rules read of the parts table: the damage part a hit part code
    // belongs to (-1 none; a code outside the damage-parts map belongs to none) and
    // the hits a damage part has taken.
    virtual int DamagePartOf(int code);
    virtual int PartHitCount(int part);

    // The death record.
    int32_t m_bKilledThisHit = 0;
    int32_t m_bBombDead = 0;
    int32_t m_BombType = 0;     // 0 to 7
    KfVectorNNGL m_BombVec{};   // the knock-back of the death
    int32_t m_bDeadEffectStart = 0;
    // ---- end of hits, damage and death ----
};

class CBossBase : public CEnemyBase {
public:
    CBossBase(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot);
    ~CBossBase() override;

    CBossBase** m_ppOwnerSlot;
};

// Push-apart kinds of the family word.
enum : int32_t {
    ZAKO_REPEL_NONE = 0,
    ZAKO_REPEL_SOFT = 1,
    ZAKO_REPEL_FIRM = 2,
};
