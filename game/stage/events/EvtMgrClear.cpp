// Stopping a script: what the scripts made is cleared, in the order the managers need.
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/events/EvtMgr.h"

#include "game/effect/AcrPlayMgr.h"
#include "game/effect/PEffectMgr.h"
#include "game/enemy/EnemyEffect.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/render/FogMgr.h"
#include "game/frame/render/GlareMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/stage/background/BgMgr.h"
#include "game/bosses/base/BossMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/player/SubWeapon.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/CollisionFile.h"

void CEvtMgr::StopLoopSounds()
{
    for (SEventLoopSound& s : m_pCurrent->loopSound) {
        if (s.handle >= 0 && pSoundMgr && pSoundMgr->SeCheckPlyHandle(s.handle)) {
            SoundMgr_SeStop(s.handle);
            SoundMgr_SeFreePlyHandle(s.handle);
        }
        s.handle = -1;
    }
}

// What the scripts made, in the order the managers need: the owners of effects and
// collisions go before the effects and collision lists themselves. EVENT_ALLCLEAR
// leaves the sub-weapon, the enemies' effects, lights, shadows and screen effects.
void CEvtMgr::ClearScriptObjects(bool wholeTable)
{
    ArticleMgr_KillArticleAll();
    AcrPlyMgr_KillAcrPlayAll();
    EnemyMgr_KillZakoAll();
    EnemyMgr_KillMissileAll();
    BgMgr_ClearBgMistrela(-1);
    if (wholeTable)
        EnemyEffectMgr_CleanUpAllEffects();
    EnemyMgr_DeleteDiamanteAll();
    EnemyMgr_KillBoss();
    EnemyMgr_KillBloodEffect();
    BossMgr_FinishBossStage();
    if (g_pCAttackColliMgr)
        g_pCAttackColliMgr->DestroyAllList();
    if (g_pCBodyColliMgr)
        g_pCBodyColliMgr->DestroyAllList();
    CCollisionFileManage::DestroyAll();
    if (wholeTable)
        SWMgr_Disable();
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamCtrlMode(CAMCTRL_MODE_NONE, 0, 10.0f);
    StopLoopSounds();
    SoundMgr_StreamStop(2);
    PlMgr_ReleaseStageSpriteData();
    FogMgr_FogOff();
    SetClearBackColor();
    if (!wholeTable)
        return;
    LightMgr_SetLightUniform1(0.0f, 0.0f, 0.0f, 0.0f);
    LightMgr_SetLightUniform2(0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    ShadowMgr_Disable(0);
    ShadowMgr_Disable(1);
    PEffectMgr_Off();
    GlareMgr_Off();
}

// What the scripts made, then what a hard cut clears (the sub-weapon state with it).
int CEvtMgr::ClearEventTable()
{
    ClearScriptObjects(true);
    return ClearEventTableScene(0);
}
