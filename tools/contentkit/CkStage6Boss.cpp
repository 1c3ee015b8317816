#include "tools/contentkit/CkStage6Boss.h"

#include "game/player/collision/EnemyColliData.h"
#include "nnlib/Math/nnMotion.h"
#include "tools/contentkit/CkEffect.h"
#include "tools/contentkit/CkFigure.h"
#include "tools/contentkit/CkResident.h"

int CkSt6BossTurn(int motion)
{
    switch (motion) {
    case 75:
    case 98: return 16384;
    case 76:
    case 99: return -16384;
    default: return 0;
    }
}

namespace {

// A standing motion; a turn's root (node 1) turns steadily about y.
std::string St6BossMotionImage(int motion)
{
    NnMotionDesc m = CkWalkMotion(CK_ST6BOSS_NODES, CK_FIGURE_MOTION_FRAMES, 0.0f, NN_MOTION_PLAY_CLAMP);
    if (const int turn = CkSt6BossTurn(motion)) {
        const float end = float(CK_FIGURE_MOTION_FRAMES);
        NnKeyBytes keys = NnKeyBytes().F(0).I(0).I(0).I(0).F(end).I(0).I(turn).I(0);
        // In node order: after node 1's translation, before node 2's rotation.
        m.subs.insert(m.subs.begin() + 1, NnSubMotionDesc{NN_MOTION_CH_ROTATE_XYZ,
                                                          NN_MOTION_IP_LINEAR | NN_MOTION_PLAY_CLAMP, 1, 0, end, 0,
                                                          end, 2, keys.bytes});
    }
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", m);
    return CkImageBytes(b);
}

// The breathing blend: the body's nodes alone. A blend replaces every channel of the
// nodes it animates, so a root track in it would undo the turns' root rotation.
std::string St6BossBreathImage()
{
    NnMotionDesc m = CkWalkMotion(CK_ST6BOSS_NODES, CK_FIGURE_MOTION_FRAMES, 0.0f, NN_MOTION_PLAY_REPEAT);
    std::erase_if(m.subs, [](const NnSubMotionDesc& s) { return s.target == 1; });
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", m);
    return CkImageBytes(b);
}

} // namespace

CkBank CkSt6BossBank(bool breath)
{
    std::vector<CkItem> list;
    while (int(list.size()) < CK_ST6BOSS_FIRST_OBJECT_ITEM)
        list.push_back(CkEmptyItem());
    // 3D objects 0 to 11; the boss's two looks are 8 and 11, the others one node each
    // until their owners come.
    const CkFigureDesc boss{CK_ST6BOSS_NODES, {}, 0.2f};
    const CkFigureDesc small{1, {}, 0.5f};
    for (int object = 0; object < CK_ST6BOSS_OBJECTS; ++object)
        list.emplace_back("HMDL", CkModelImage(object == 8 || object == 11 ? boss : small));
    while (int(list.size()) < CK_ST6BOSS_FIRST_MOTION)
        list.push_back(CkEmptyItem());
    // The boss stands where it is: its motions keep the root in place.
    for (int m = CK_ST6BOSS_FIRST_MOTION; m <= CK_ST6BOSS_LAST_MOTION; ++m)
        list.emplace_back("HMOT", St6BossMotionImage(m));
    if (breath) {
        list.push_back(CkEmptyItem());
        list.emplace_back("HMOT", St6BossBreathImage());
    }
    list.push_back(CkTextureItem("HTEX", CK_ST6BOSS_BANK, int(list.size()), 1, CkSmallLayout()));
    for (int object = 0; object < CK_ST6BOSS_OBJECTS; ++object)
        list.push_back(CkTextureTableItem(0u));
    return CkBank{CK_ST6BOSS_BANK, {list}, {}};
}

CkBank CkSt6BossContentBank()
{
    CkBank bank = CkSt6BossBank();
    std::vector<CkItem>& list = bank.lists[0];
    list[0] = CkEffectDataItem(CkLabelledQuadEffect(CK_ST6BOSS_EFFECTS));
    list[1] = CkEffectResourceItem(CkLabelledQuadResources(CK_ST6BOSS_BANK, 1, CK_ST6BOSS_EFFECTS, CkSmallLayout()));
    return bank;
}

CkEncItem CkSt6BossCollision()
{
    CkEncItem item;
    item.nodes = CK_ST6BOSS_NODES;
    item.hitSe.assign(size_t(item.nodes), 0);
    CkEncShape weak;
    weak.kind = ENCOLLI_SPHERE;
    weak.node = 6;
    weak.radius = 0.4f;
    item.shapes.push_back(weak);
    for (int node : {83, 103, 88, 108, 93, 113, 98, 118, 43}) {
        CkEncShape part;
        part.kind = ENCOLLI_CAPSULE;
        part.node = node;
        part.p[0][1] = -0.5f;
        part.p[1][1] = 0.5f;
        part.radius = node == 43 ? 0.5f : 0.25f;
        item.shapes.push_back(part);
    }
    return item;
}

CkBank CkSt6BossCollisionBank()
{
    return CkBank{CK_ST6BOSS_COLLISION_BANK, {{CkItem("HCCL", CkEnemyCollisionBytes(CkSt6BossCollision()))}}, {}};
}
