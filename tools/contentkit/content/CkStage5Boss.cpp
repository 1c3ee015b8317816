#include "tools/contentkit/content/CkStage5Boss.h"

#include "game/player/collision/EnemyColliData.h"
#include "nnlib/Math/nnMotion.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkStage4Boss.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/writers/CkEffect.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"

bool CkSt5BossCloakMotion(int motion)
{
    // Pairs {7 + 2k, 8 + 2k} to 44, the reactions 45 to 50 alone, then {51 + 2k, 52 + 2k}.
    if (motion >= 45 && motion <= 50)
        return false;
    return motion % 2 == 0;
}

int CkSt5BossMotionFrames(int motion)
{
    // The knife attacks reach their strike before the strike's moment (state time 255
    // and 260): the knife-out pair nears its end as the sweep starts at 197, the first
    // strike is short, the rush's approach pair opens the window by 75.
    switch (motion) {
    case 7:
    case 8: return 150;
    case 9:
    case 10: return 40;
    case 13:
    case 14: return 60;
    case 15:
    case 16: return 150;
    // Six turns of the whirl last 360 frames: longer than the approach to the players.
    case 35:
    case 36: return 60;
    default: return CK_FIGURE_MOTION_FRAMES;
    }
}

bool CkSt5BossMotionRepeats(int motion) { return motion == 35 || motion == 36; }

CkBank CkSt5BossBank()
{
    std::vector<CkItem> list;
    list.push_back(CkEmptyItem());
    list.push_back(CkEmptyItem());
    // 3D objects 0 to 3: body, cloak, damaged body, damaged cloak.
    const CkFigureDesc body{CK_ST5BOSS_BODY_NODES, {}, 0.2f, CK_BOX_HALF, {CK_ST5BOSS_BODY}};
    const CkFigureDesc cloak{CK_ST5BOSS_CLOAK_NODES, {}, CK_ST5BOSS_CLOAK_SPACING, CK_BOX_HALF, {CK_ST5BOSS_CLOAK}};
    list.emplace_back("HMDL", CkModelImage(body));
    list.emplace_back("HMDL", CkModelImage(cloak));
    list.emplace_back("HMDL", CkModelImage(body));
    list.emplace_back("HMDL", CkModelImage(cloak));
    while (int(list.size()) < CK_ST5BOSS_FIRST_MOTION)
        list.push_back(CkEmptyItem());
    // The boss moves itself: its motions keep the root where it stands.
    for (int m = CK_ST5BOSS_FIRST_MOTION; m <= CK_ST5BOSS_LAST_MOTION; ++m) {
        const int nodes = CkSt5BossCloakMotion(m) ? CK_ST5BOSS_CLOAK_NODES : CK_ST5BOSS_BODY_NODES;
        const uint32_t play = CkSt5BossMotionRepeats(m) ? NN_MOTION_PLAY_REPEAT : NN_MOTION_PLAY_CLAMP;
        list.emplace_back("HMOT", CkWalkMotionImage(nodes, CkSt5BossMotionFrames(m), 0.0f, play));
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

CkEncItem CkSt5BossCollision()
{
    CkEncItem item;
    item.nodes = CK_ST5BOSS_BODY_NODES;
    item.hitSe.assign(size_t(item.nodes), 0);
    for (int node : CK_ST5BOSS_PARTS) {
        CkEncShape s;
        s.node = node;
        if (node == 3 || node == 22) {
            s.kind = ENCOLLI_CAPSULE;
            s.p[0][1] = -4.0f;
            s.p[1][1] = 4.0f;
            s.radius = 3.0f;
        } else {
            s.kind = ENCOLLI_SPHERE;
            s.radius = node == 56 ? 1.5f : 2.0f;
        }
        item.shapes.push_back(s);
    }
    return item;
}

bool CkSt5AddCollision(CkBank* bank)
{
    if (bank->number != CK_ST5BOSS_COLLISION_BANK || bank->lists.empty())
        return true;
    std::vector<CkItem>& list = bank->lists[0];
    while (int(list.size()) <= CK_ST5BOSS_COLLISION_ITEM)
        list.push_back(CkEmptyItem());
    CkItem& at = list[size_t(CK_ST5BOSS_COLLISION_ITEM)];
    if (at.Tag() != "HCCL" || !at.payload.empty())
        return false;
    at = CkItem("HCCL", CkEnemyCollisionBytes(CkSt5BossCollision()));
    return true;
}

CkItem CkSt5CameraItem(int)
{
    return CkItem("HCAM", CkCameraImage(400.0f, 0.0f, CK_FIGURE_MOTION_FRAMES, 50.0f, 8192));
}

CkBank CkSt5CameraBank()
{
    CkBank bank{CK_ST5_CAMERA_BANK, {{}}, {}};
    CkAddCameras(&bank, CK_ST5_CAMERA_BANK, CK_ST5_CAMERA_ITEM, CK_ST5_CAMERA_ITEM, &CkSt5CameraItem);
    return bank;
}

CkRgba CkSt5HallColour(int object) { return CkClosedHallColour(CK_ST5_CAMERA_BANK, object); }

CkBank CkSt5CommonBank()
{
    // 340 each way about the camera's spot (0, 50, 400), up to 780.
    const CkClosedHall hall{340.0f, 740.0f, 60.0f, 0.0f, 780.0f, 5, 4};
    CkBank bank{CK_ST5_CAMERA_BANK, {CkClosedHallItems(CK_ST5_CAMERA_BANK, "stage 5 fight hall", hall)}, {}};
    CkAddCameras(&bank, CK_ST5_CAMERA_BANK, CK_ST5_CAMERA_ITEM, CK_ST5_CAMERA_ITEM, &CkSt5CameraItem);
    return bank;
}
