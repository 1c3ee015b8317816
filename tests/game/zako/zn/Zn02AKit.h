// What the surfacing zombie's tests stand on besides the ZN class rig: its variant
// banks 198-200 as the tree writes them (their pictures left out), the effect library
// open and type 5's effect set loaded from bank 198.
#pragma once

#include "tests/game/zako/zn/ZnClassKit.h"
#include "tests/game/effect/EffectKit.h"

#include "game/effect/EffectNeighbours.h"
#include "game/enemy/EnemyMgr.h"
#include "tools/contentkit/content/CkResident.h"

namespace zn02kit {

// The variant bank without its pictures: the archive stands as an empty item, so the
// tables stay empty and every other item keeps its number.
inline CkBank VariantBank(int bank)
{
    CkBank b = CkZn02ABank(bank);
    for (CkItem& item : b.lists[0])
        if (item.Tag() == "HTEX")
            item = CkEmptyItem();
    return b;
}

} // namespace zn02kit

class Zn02ATest : public ZnClassTest {
protected:
    void SetUp() override
    {
        // The effect library, for type 5's effect set and the effects that play it.
        library.Open();
        ZnClassTest::SetUp();
        for (int bank : CK_ZN02A_BANKS)
            ASSERT_EQ(1, frame.LoadBank(zn02kit::VariantBank(bank)));
    }
    void TearDown() override
    {
        if (pEnemyMgr)
            pEnemyMgr->DeleteDiamante(ZN02A_EFFECT_SET);
        ZnClassTest::TearDown();
        library.Close();
    }

    // Type 5's effect set, as a stage's script loads it.
    bool LoadEffectSet()
    {
        EnemyMgr_SetDiamante(ZN02A_EFFECT_SET, ZN02A_BANK, CK_ZN02A_EFFECT_DATA_ITEM, CK_ZN02A_EFFECT_DATA_ITEM + 1);
        return EnemyMgr_GetDiamante(ZN02A_EFFECT_SET) != nullptr;
    }

    CZN02AAI* Surfacing(int type, const KfVectorNNGL& at, int state, uint32_t flags = 0, float wait = 0.0f)
    {
        return dynamic_cast<CZN02AAI*>(Make(type, at, state, flags, wait));
    }

    EffectKitLibrary library;
};
