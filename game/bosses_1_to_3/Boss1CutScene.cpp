/*
 * Draws a cutscene character into each active reflection, then into each enabled shadow map, and
 * last into the scene. Main holds the base update while the game is paused; Draw has no such test,
 * so the figure stays visible.
 */
#include "game/bosses_1_to_3/Boss1CutScene.h"

#include <new>

#include "game/frame/app/PauseMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyEnv.h"

CCBOSS00::CCBOSS00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleCharacter(parent, record, slot), m_ClothStarted(0), m_KindValue(record->variant)
{
    // The scripts place the figure for every shot: its motions play in place.
    m_bRootCarry = 0;
}

CCBOSS00::~CCBOSS00() = default;

CArticleBase* CCBOSS00_Create(MlTask* parent, SArticleCreateParam* record, CArticleBase** slot)
{
    // Gives null when memory runs out, so the caller must test the result.
    return new (std::nothrow) CCBOSS00(parent, record, slot);
}

void CCBOSS00::Main()
{
    if (g_CPauseMgr.GetLevel() > 0)
        return;
    CArticleCharacter::Main();
}

void CCBOSS00::Draw()
{
    for (int slot = 0; slot < REFLECTMGR_SLOT_COUNT; ++slot) {
        int env = -1, flags = 0;
        if (ReflectMgr_IsReflect(slot, &env, &flags, nullptr))
            CArticleCharacter::Draw(env);
    }
    if (pShadowMgr)
        for (int map = 0; map < SHADOWMGR_MAP_COUNT; ++map) {
            if (!pShadowMgr->m_Work[map].enabled)
                continue;
            HyEnv* e = EnvMgr_SetEnv(CCBOSS00_SHADOW_ENV + map);
            if (!e)
                continue;
            e->_stackAttribute();
            // Keeps the existing control bits and adds those of the shadow pass. The matching call
            // after the draw takes them off again, so they do not carry over into later draws in
            // this environment.
            e->GetAttribute()->_setControl(~0u, CCBOSS00_SHADOW_PASS);
            CArticleCharacter::Draw(CCBOSS00_SHADOW_ENV + map);
            e->GetAttribute()->_setControl(~CCBOSS00_SHADOW_PASS, 0u);
        }
    CArticleCharacter::Draw(ARTICLE_ENV_SCENE);
}
