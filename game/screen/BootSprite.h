// What the boot screens share: one cell-sprite animation from the front-end bank 67
// (a scene, its texture crops and the texture bound to them) built once the bank is
// in, and the choices of item and animation bank that depend on the cabinet.
#pragma once

#include "game/frame/mode/ModeCtrl.h"

#include <new>

namespace CellSprite {
class CScene;
}
class CCsPlayer;
class CCsTextureCrops;
class HyTexture;

constexpr int BOOTSCREEN_BANK = 67;
constexpr int BOOTSCREEN_ENV = 15;
constexpr int BOOTSCREEN_PRIORITY = 5000;
// The done bit of a task's status word: set once the screen's sprites are built.
constexpr unsigned BOOTSCREEN_READY = 1u << 29;

// The atlas of the logo and rating screens: item 13 for language 0, 14 otherwise.
int BootScreen_TextureByLanguage();
// Animation bank 0 on 5:3 screens (ratio class 2), else 1.
int BootScreen_AnimBankByRatio();

// A scene of a loaded bank's item; an item that is missing or of another kind gives
// an empty scene, which draws nothing.
CellSprite::CScene* BootSprite_MakeScene(int bank, int sceneItem);
// A crop table of a loaded bank's item with the bank's texture item bound to it (also
// written to `texture` when given); a missing item gives an empty table. Two players
// may share one table.
CCsTextureCrops* BootSprite_MakeCrops(int bank, int cropsItem, int textureItem, HyTexture** texture = nullptr);

// Builds scene, crops and texture from bank 67's items and starts the player on
// `animBank` (looping off, speed 1, the screens' priority).
void BootSprite_Build(CCsPlayer* player, CellSprite::CScene** scene, CCsTextureCrops** crops,
                      HyTexture** texture, int sceneItem, int cropsItem, int textureItem, int animBank);
// The same from any bank's items, leaving the player on its first animation bank.
void ScreenSprite_Build(CCsPlayer* player, CellSprite::CScene** scene, CCsTextureCrops** crops,
                        HyTexture** texture, int bank, int sceneItem, int cropsItem, int textureItem);
// Unbinds the player from its scene and crops (before they are deleted).
void BootSprite_Unbind(CCsPlayer* player);
// Unbinds the player and deletes scene and crops (the texture is the bank's).
void BootSprite_Release(CCsPlayer* player, CellSprite::CScene** scene, CCsTextureCrops** crops);
// Makes the screens' environment current and draws the player when it is visible.
void BootSprite_Draw(CCsPlayer* player);

// A mode creator's work: the screen made under the mode controller as its mode task.
template <class Screen>
MlTask* BootScreen_MakeModeTask()
{
    if (!ModeCtrl)
        return nullptr;
    MlTask* task = new (std::nothrow) Screen(ModeCtrl);
    ModeCtrl->m_pModeTask = task;
    return task;
}
