// The base of every zako (ordinary enemy): what it keeps of the enemy manager (the
// address of the manager's slot that holds it, emptied when it is destroyed, so that
// no slot ever names a deleted enemy).
//
// CZakoBase adds what all zako share: HP scaled by difficulty, body parts that show
// damage grades, a logical bone table that maps the behaviours' bone numbers to the
// model, the floor probe, a blob shadow and an extra shadow, a reflection model, the
// death fade, water splashes and ripples. The family classes set the family word,
// which the manager reads as the push-apart kind (0 none, 1 soft, 2 firm).
#pragma once

#include <cstdint>

#include "game/enemy/EnemyBase.h"
#include "game/enemy/EnemyPartsTables.h"
#include "kf_varn/KfTypes.h"
#include "system/IzCollision.h"

class HyObject3D;

// What the zako base asks of the enemy effect manager (the water splashes and
// ripples), behind one small interface so that tests can record it. The installed-by-
// default set asks the manager, and answers null without one.
class CZakoEffects {
public:
    virtual ~CZakoEffects() = default;
    // A free-standing effect of the type's effect set `set`, trunk `trunk`, at the
    // matrix; the new task or null.
    virtual MlTask* CreateEffect(int set, int trunk, KfMatrixNNGL* matrix, int flags);
};

// Never null: the default set while none is installed.
CZakoEffects* ZakoEffects();
// Null puts the default set back.
void ZakoEffects_Install(CZakoEffects* effects);

class CZakoBase : public CEnemyBase {
public:
    CZakoBase(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot);
    ~CZakoBase() override;

    // Task steps.
    void EnemyPre() override;
    void EnemyMain() override;
    void Draw() override;
    void Post() override {}

    void RunState() override;
    void Draw_Extend() override {}
    int IsDeleteOK() override;
    void ReleaseCatchMsg() override;
    void DrawObjDisp(int all) override;

    // Node queries by logical bone number.
    void GetNodePos(KfVectorNNGL& out, int bone) override;
    void GetPrevNodePos(KfVectorNNGL& out, int bone) override;
    void GetNodePosByFrameNo(KfVectorNNGL& out, int bone, float frame) override;
    void GetEndNodePos(KfVectorNNGL& out, int bone) override;
    void GetNodeMatrix(KfMatrixNNGL& out, int bone) override;

    // Operations of the zako families.
    virtual int IsInWater();
    virtual int IsBgColiEnable() { return 0; }
    virtual void Draw_ForDebug() {}
    virtual float GetFloorHeight(unsigned force);
    virtual void CalcShadowMatrix();
    // Accessory `entry` of the bone list: `out` holds the pose's own matrix of its
    // node (unit when the pose lacks it), which the type may rewrite.
    virtual void CalcAccessory(int entry, KfMatrixNNGL* out);
    virtual int GetMyNextAttack() { return 5; }
    virtual void ResetAllFlags();
    virtual void SetNextAttackPattern() {}

    void InitPartsTable(int row);
    void FinalizePartsTable();
    void ConvertMotion();
    void CalcWaterEffect();
    void ExShadowProcess();
    void CalcExShadowMatrix();
    void DrawShadow();
    // The extra shadow in `model` (null: the blob shadow's model).
    void DrawExShadow(HyObject3D* model = nullptr);
    // Hides the second and third models' accessories and every model's damage nodes,
    // then shows each damage part's nodes in the model of its grade.
    void ShowDamageNodes();

    // The bone table and the motion controller's mirror pairs from the parts-table
    // row (none: every bone absent, no pairs).
    void SetUpBones();
    // The model node of a logical bone, -1 when the type's models lack it.
    int BoneNode(int bone) const;
    // One hit on the damage parts for a shot on part code `code`: the part it belongs
    // to, or, for a code outside the map (a blast), each part by a one-in-three draw.
    void CountPartHit(int code);
    // Recomputes every part's grade from its hit counter and the violence level.
    void UpdatePartGrades();

    // ---- Fields ----
    CZakoBase** m_ppOwnerSlot;
    float m_ProbeDist;
    float m_StartPos[3];
    KfVectorNNGL m_ProbePos;
    int32_t m_FamilyWord;
    int32_t m_bFloorValid;
    float m_FloorHeight;
    KfVectorNNGL m_FloorNorm;
    HyObject3D* m_pShadowObj;
    HyObject3D* m_pReflectObj;
    KfMatrixNNGL m_ShadowMatrix;
    float m_ShadowBaseSize;
    float m_ShadowSize;
    float m_ShadowAlpha;
    int32_t m_bExShadow;
    KfMatrixNNGL m_ExShadowMatrix;
    float m_ExShadowSize;
    float m_ExShadowAlpha;
    KfVectorNNGL m_ExShadowPos;
    KfRotationWIN m_ExShadowRot[2];  // each with its spare word
    int32_t m_BoneTable[ZAKO_BONE_NUM];
    // The death record (killed this hit, blast death, blast type, blast vector,
    // death effect started) belongs to the damage rules' block below.
    int32_t m_BlastVariant;
    int32_t m_FamilyWords[6];
    int32_t m_bWade;
    float m_WaterHeight;
    KfVectorNNGL m_WaterProbePrev;
    KfVectorNNGL m_WaterProbeDiff;
    float m_SplashTimer;
    KfVectorNNGL m_LastRipplePos;
    int32_t m_Reserved;
    int32_t m_bRippleToggle;
    float m_NextRippleTime;
    int32_t m_bShadowEnable;
    const EnemyPartsTable* m_pPartsTable;
    int32_t m_PartNum;
    int32_t* m_pPartHitCount;
    int32_t* m_pPartGrade;
    IzCollisionSphere m_ProbeSphere;

private:
    // The matrices ConvertMotion builds for the display objects, kept from frame to
    // frame and grown only when the pose target needs more.
    KfMatrixNNGL* m_pConvertBuf = nullptr;
    int32_t m_ConvertCap = 0;
    // The bone list has accessories, whose matrices the pose lacks.
    int32_t m_bAccessories = 0;
    int32_t m_MirrorPairs[ZAKO_MIRROR_PAIR_NUM][2];

    void BlendHandOver();
    void DeathFade(float step);
    KfMatrixNNGL* ConvertBuffer(int count);

public:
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

// Push-apart kinds of the family word.
enum : int32_t {
    ZAKO_REPEL_NONE = 0,
    ZAKO_REPEL_SOFT = 1,
    ZAKO_REPEL_FIRM = 2,
};
