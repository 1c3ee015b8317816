/*
 * Wraps the sprite player's calls in the order the screens need, keeping the scene pointer with
 * the caller.
 */
#include "game/screen/ScreenSprite.h"

#include "cellsprite/CellSpriteScene.h"
#include "game/frame/data/DataMgr.h"
#include "game/player/PlayerMgr.h"
#include "kf_varn/KfMath.h"

#include <new>

void Screen_Bind(CCsPlayer& s, CCsTextureCrops* crops, CellSprite::CScene** scene, int bank, int item, bool loop,
                 int priority)
{
    *scene = PlMgr_NewScene(bank, item);
    s.Initialize(crops, *scene, loop ? 1 : 0, 1.0f, priority);
}

void Screen_Unbind(CCsPlayer& s, CellSprite::CScene** scene)
{
    // The sprite lets go of the scene before it is deleted, so it is not left pointing at freed
    // memory.
    s.SetCsScene(nullptr);
    s.SetCsTextures(nullptr);
    delete *scene;
    *scene = nullptr;
}

void Screen_PlayThen(CCsPlayer& s, int bank, int next)
{
    s.SetAnimBankNo(bank);
    s.SetFrame(0.0f);
    s.SetNextAnimBank(next);
}

void Screen_SwitchTo(CCsPlayer& s, int bank)
{
    s.SetAnimBankNo(bank);
    s.SetFrame(0.0f);
    // Clears a bank queued by Screen_PlayThen, which would otherwise take over later.
    s.m_nextAnimBank = -1;
}

void Screen_Once(CCsPlayer& s, int bank)
{
    Screen_SwitchTo(s, bank);
    s.SetLoop(false);
}

void Screen_Advance(CCsPlayer& s)
{
    s.NextFrameSkip(1.0f);
    s.CalcScene(false);
}

void Screen_DrawMoved(CCsPlayer& s, float dx, float dy)
{
    if (!s.m_visible)
        return;
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    // Elements 12 and 13 are the x and y translation of the matrix; the rest stays identity.
    m.m[12] = dx;
    m.m[13] = dy;
    s.Draw(&m);
}
