// The boss manager: the per-mode singleton through which the game reaches the boss
// fight that runs. It owns the running fight script (a CBossStageBase task, its
// child) and five effect data sets the bosses, their effect holders and the
// background layouts play from. Everything outside reaches it through the BossMgr_
// functions, which do nothing or answer a fixed default without a manager or script.
#pragma once

#include <cstdint>

#include "task/MlTask.h"

class CAvpDiamante;
class CBossStageBase;

constexpr int BOSSMGR_DIAMANTE_NUM = 5;
// Fight types 0 to 6: stages 1 to 6, and the stage-2 script once more.
constexpr int BOSSMGR_STAGE_TYPES = 7;

// The constructor of a fight type's script (null when it could not be made).
using BossStageFactory = CBossStageBase* (*)(MlTask* parent);
// Installs the constructor of a type and returns the one it replaces; a type outside
// 0 to 6 installs nothing and returns null. Null leaves the type without script.
BossStageFactory BossMgr_SetStageFactory(int type, BossStageFactory make);

class CBossMgr : public MlTask {
public:
    explicit CBossMgr(MlTask* parent);
    ~CBossMgr() override;

    // The running script is killed first (its Kill before the new script is made);
    // a type without script leaves none, but the type is kept.
    void StartBossStage(int type);
    void FinishBossStage();
    // Loads the effect data set of (bank, dataItem) and (bank, resourceItem) into slot
    // 0 to 4, freeing what the slot held. A set that fails to load stays in the slot
    // empty and not ready.
    void SetDiamante(int slot, int bank, int dataItem, int resourceItem);
    void InitDiamante();

    int IsBossStageEnd() const;
    int GetBossStageState() const;
    int GetCurrentLoopID() const;
    void GetBossStageParam(int id, void* out);
    void SetBossStageParam(int id, void* value);
    void ReqNextBlock();
    void BossStageEnd();
    void BossAttackEnd();
    void BossAttackCancel();
    void BossCatchCancel();
    int CanBossAttackCancel();
    int CanBossCatchCancel();

    int32_t m_StageType;
    CBossStageBase* m_pScript;
    CAvpDiamante* m_pDiamante[BOSSMGR_DIAMANTE_NUM];
};

extern CBossMgr* pBossMgr;

// Made by the game-init step for every mode that plays.
void new_BossMgr(MlTask* parent);

void BossMgr_StartBossStage(int type);
void BossMgr_FinishBossStage();
void BossMgr_ReqNextBlock();
void BossMgr_SetBossStageParam(int id, void* value);
void BossMgr_GetBossStageParam(int id, void* out);     // out untouched without script
int BossMgr_GetBossStageState();                       // 0
int BossMgr_IsBossStageEnd();                          // 0
void BossMgr_BossStageEnd();
void BossMgr_BossAttackEnd();
void BossMgr_BossAttackCancel();
void BossMgr_BossCatchCancel();
int BossMgr_CanBossAttackCancel();                     // 0
int BossMgr_CanBossCatchCancel();                      // 0
int BossMgr_GetCurrentLoopID();                        // 320
int BossMgr_GetBossStage();                            // -1; kept after the fight
CAvpDiamante* BossMgr_GetDiamantePtr(int slot);       // null
void BossMgr_InitDiamante();
