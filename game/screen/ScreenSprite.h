// The cell-sprite chores the 2-D screens share: a sprite bound to a scene item of a
// bank (the scene owned by the caller), started on a bank with or without a queued
// one, drawn moved in the layout. A bank's crop table is BootSprite_MakeCrops.
#pragma once

#include "game/frame/shared/CsPlayer.h"
#include "game/screen/BootSprite.h"

namespace CellSprite {
class CScene;
}

// A new scene of (bank, item) into *scene, bound to the sprite with the crops.
void Screen_Bind(CCsPlayer& s, CCsTextureCrops* crops, CellSprite::CScene** scene, int bank, int item, bool loop,
                 int priority);
// The sprite let go of its scene, which is deleted and cleared.
void Screen_Unbind(CCsPlayer& s, CellSprite::CScene** scene);
// `bank` from frame 0, then `next` looping.
void Screen_PlayThen(CCsPlayer& s, int bank, int next);
// `bank` from frame 0, a queued bank dropped.
void Screen_SwitchTo(CCsPlayer& s, int bank);
// `bank` from frame 0, played once.
void Screen_Once(CCsPlayer& s, int bank);
// One frame on, its scene evaluated.
void Screen_Advance(CCsPlayer& s);
// Drawn (when visible) moved by (dx, dy) in the 2-D layout.
void Screen_DrawMoved(CCsPlayer& s, float dx, float dy = 0.0f);
