#include "tools/contentkit/CkStage5Boss.h"

#include "nnlib/Math/nnMotion.h"
#include "tools/contentkit/CkEffect.h"
#include "tools/contentkit/CkFigure.h"
#include "tools/contentkit/CkResident.h"

bool CkSt5BossCloakMotion(int motion)
{
    // Pairs {7 + 2k, 8 + 2k} to 44, the reactions 45 to 50 alone, then {51 + 2k, 52 + 2k}.
    if (motion >= 45 && motion <= 50)
        return false;
    return motion % 2 == 0;
}

CkBank CkSt5BossBank()
{
    std::vector<CkItem> list;
    list.push_back(CkEmptyItem());
    list.push_back(CkEmptyItem());
    // 3D objects 0 to 3: body, cloak, damaged body, damaged cloak.
    const CkFigureDesc body{CK_ST5BOSS_BODY_NODES, {}, 0.2f};
    const CkFigureDesc cloak{CK_ST5BOSS_CLOAK_NODES, {}, 0.5f};
    list.emplace_back("HMDL", CkModelImage(body));
    list.emplace_back("HMDL", CkModelImage(cloak));
    list.emplace_back("HMDL", CkModelImage(body));
    list.emplace_back("HMDL", CkModelImage(cloak));
    while (int(list.size()) < CK_ST5BOSS_FIRST_MOTION)
        list.push_back(CkEmptyItem());
    // The boss moves itself: its motions keep the root where it stands.
    for (int m = CK_ST5BOSS_FIRST_MOTION; m <= CK_ST5BOSS_LAST_MOTION; ++m) {
        const int nodes = CkSt5BossCloakMotion(m) ? CK_ST5BOSS_CLOAK_NODES : CK_ST5BOSS_BODY_NODES;
        list.emplace_back("HMOT", CkWalkMotionImage(nodes, CK_FIGURE_MOTION_FRAMES, 0.0f, NN_MOTION_PLAY_CLAMP));
    }
    list.push_back(CkTextureItem("HTEX", CK_ST5BOSS_BANK, int(list.size()), 1, CkSmallLayout()));
    // One table for each model, all on the one archive.
    for (int model = 0; model < 4; ++model)
        list.push_back(CkTextureTableItem(0u));
    return CkBank{CK_ST5BOSS_BANK, {list}, {}};
}

CkBank CkSt5BossContentBank()
{
    CkBank bank = CkSt5BossBank();
    std::vector<CkItem>& list = bank.lists[0];
    list[0] = CkEffectDataItem(CkLabelledQuadEffect(CK_ST5BOSS_EFFECTS));
    list[1] = CkEffectResourceItem(CkLabelledQuadResources(CK_ST5BOSS_BANK, 1, CK_ST5BOSS_EFFECTS, CkSmallLayout()));
    return bank;
}
