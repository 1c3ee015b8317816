/*
 * Turns items of a loaded data bank into a playable sprite and takes it apart again. The caller
 * owns the scene and crops through the pointers it passes in, while the texture stays with its
 * bank. Building fills those pointers and binds the player to them; releasing unbinds first and
 * then deletes.
 */
#include "game/screen/BootSprite.h"

#include "cellsprite/CellSpriteScene.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/CsPlayer.h"
#include "game/screen/ScreenCommon.h"
#include "kf_varn/KfMath.h"

#include <new>

int BootScreen_TextureByLanguage() { return ConfigMgr_GetLanguage() == 0 ? 13 : 14; }

int BootScreen_AnimBankByRatio() { return Screen_Bank(0, 1); }

CellSprite::CScene* BootSprite_MakeScene(int bank, int sceneItem)
{
    const CDataContainer* s = DataMgr_GetContainer(bank, sceneItem, DATAKIND_CS_SCENE);
    return s ? new (std::nothrow) CellSprite::CScene(s->GetData(), s->GetDataSize())
             : new (std::nothrow) CellSprite::CScene();
}

CCsTextureCrops* BootSprite_MakeCrops(int bank, int cropsItem, int textureItem, HyTexture** texture)
{
    const CDataContainer* c = DataMgr_GetContainer(bank, cropsItem, DATAKIND_CS_CROPS);
    auto* crops = c ? new (std::nothrow) CCsTextureCrops(c->GetData(), c->GetDataSize())
                    : new (std::nothrow) CCsTextureCrops(nullptr, 0);
    HyTexture* t = DataMgr_GetTexture(bank, textureItem);
    // Without memory the result is null, but the texture is still handed out below.
    if (crops)
        crops->m_texture = t;
    if (texture)
        *texture = t;
    return crops;
}

void BootSprite_Build(CCsPlayer* player, CellSprite::CScene** scene, CCsTextureCrops** crops,
                      HyTexture** texture, int sceneItem, int cropsItem, int textureItem, int animBank)
{
    ScreenSprite_Build(player, scene, crops, texture, BOOTSCREEN_BANK, sceneItem, cropsItem, textureItem);
    // Comes after the build, because initializing puts the player on its first bank.
    player->SetAnimBankNo(animBank);
}

// Overwrites both pointers without deleting what they held, so a rebuild needs BootSprite_Release
// first.
void ScreenSprite_Build(CCsPlayer* player, CellSprite::CScene** scene, CCsTextureCrops** crops,
                        HyTexture** texture, int bank, int sceneItem, int cropsItem, int textureItem)
{
    *scene = BootSprite_MakeScene(bank, sceneItem);
    *crops = BootSprite_MakeCrops(bank, cropsItem, textureItem, texture);
    player->Initialize(*crops, *scene, 0, 1.0f, BOOTSCREEN_PRIORITY);
}

void BootSprite_Unbind(CCsPlayer* player)
{
    player->SetCsScene(nullptr);
    player->SetCsTextures(nullptr);
}

void BootSprite_Release(CCsPlayer* player, CellSprite::CScene** scene, CCsTextureCrops** crops)
{
    // The player is a member of its screen: unbind it before its scene and crops go.
    BootSprite_Unbind(player);
    // Deleting null does nothing, so a screen whose bank never came can be released too, and a
    // second release changes nothing.
    delete *scene;
    *scene = nullptr;
    delete *crops;
    *crops = nullptr;
}

void BootSprite_Draw(CCsPlayer* player)
{
    // Made current even when the player is hidden and nothing is drawn.
    EnvMgr_SetEnv(BOOTSCREEN_ENV);
    if (!player->m_visible)
        return;
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    player->_DrawProcess(0, &unit);
}
