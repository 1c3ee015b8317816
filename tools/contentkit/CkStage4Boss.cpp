#include "tools/contentkit/CkStage4Boss.h"
#include "game/stage/background/LateArenaRows.h"

#include <array>

#include "game/player/collision/EnemyColliData.h"
#include "nnlib/Math/nnMotion.h"
#include "tools/contentkit/CkBgCollision.h"
#include "tools/contentkit/CkEffect.h"
#include "tools/contentkit/CkEnemyCollision.h"
#include "tools/contentkit/CkFigure.h"
#include "tools/contentkit/CkPropFigures.h"
#include "tools/contentkit/CkResident.h"
#include "tools/contentkit/CkStageRooms.h"

int CkSt4BossMotionFrames(int motion)
{
    switch (motion) {
    case 2: return 200;  // the attack at 185
    case 5: return 360;  // sounds to 340
    case 6: return 160;  // sounds to 142
    case 7: return 130;  // sounds to 120
    case 16: return 290; // sounds to 273
    case 17: return 160; // sounds to 145
    case 20: return 180; // sounds to 165
    case 23: return 130; // sounds to 110
    default: return CK_FIGURE_MOTION_FRAMES; // attacks at 80 to 90
    }
}

int CkSt4CameraFrames(int camera)
{
    switch (camera) {
    case 2: return 700; // 640
    case 3: return 800; // 140, 640, 770
    case 6: return 720; // 470, 551, 690
    case 7: return 700; // 150, 340, 480, 561, 680
    default: return CK_FIGURE_MOTION_FRAMES;
    }
}

CkEncItem CkSt4BossCollision()
{
    CkEncItem item;
    item.nodes = CK_ST4BOSS_NODES;
    item.hitSe.assign(size_t(item.nodes), 0);
    CkEncShape weak;
    weak.kind = ENCOLLI_SPHERE;
    weak.node = 53;
    weak.radius = CK_ST4BOSS_WEAK_RADIUS;
    item.shapes.push_back(weak);
    for (int node : {51, 3}) {
        CkEncShape body;
        body.kind = ENCOLLI_CAPSULE;
        body.node = node;
        body.p[0][1] = -0.5f;
        body.p[1][1] = 0.5f;
        body.radius = 0.35f;
        item.shapes.push_back(body);
    }
    return item;
}

CkBank CkSt4BossBank()
{
    std::vector<CkItem> list;
    list.emplace_back("HMDL", CkModelImage(CkFigureDesc{CK_ST4BOSS_NODES, {}, 0.6f}));
    while (int(list.size()) < CK_ST4BOSS_FIRST_MOTION)
        list.push_back(CkEmptyItem());
    // The states move the boss themselves: its motions keep the root where it stands.
    for (int m = CK_ST4BOSS_FIRST_MOTION; m <= CK_ST4BOSS_LAST_MOTION; ++m)
        list.emplace_back("HMOT", CkWalkMotionImage(CK_ST4BOSS_NODES, CkSt4BossMotionFrames(m), 0.0f,
                                                    NN_MOTION_PLAY_CLAMP));
    list.push_back(CkTextureItem("HTEX", CK_ST4BOSS_BANK, int(list.size()), 1, CkSmallLayout()));
    list.push_back(CkTextureTableItem(0u));
    list.emplace_back("HCCL", CkEnemyCollisionBytes(CkSt4BossCollision()));
    return CkBank{CK_ST4BOSS_BANK, {list}, {}};
}

// Each stands 400 units out and 60 up with a 45-degree view. Where the boss winds up an
// attack the player can break, the camera holds still in view of it: cameras 2 and 3
// on the first area's two spots, camera 7 on a point right of the second area's last
// spot, from where the script's enemy lock also finds the third area's rows within 800
// units. The others sweep sideways past the origin, where the second area is.
CkItem CkSt4CameraItem(int camera)
{
    constexpr float kDistance = 400.0f, kAbove = 60.0f, kTravel = 300.0f;
    constexpr int32_t kFovy = 8192;
    struct Spot {
        int camera;
        std::array<float, 3> at;
    };
    static const Spot spots[] = {
        {2, {-157.051f, 0.0f, -742.653f}}, {3, {-157.051f, 0.0f, -456.589f}}, {7, {200.0f, 0.0f, 608.035f}}};
    const int frames = CkSt4CameraFrames(camera);
    for (const Spot& s : spots)
        if (s.camera == camera)
            return CkItem("HCAM", CkRisingCameraImage(kDistance, 0.0f, 0.0f, 1.0f, frames, kAbove, kFovy, s.at));
    return CkItem("HCAM", CkCameraImage(kDistance, kTravel, frames, kAbove, kFovy));
}

CkBank CkSt4CameraBank()
{
    CkBank bank{CK_ST4_CAMERA_BANK, {{}}, {}};
    CkSt4AddCameras(&bank);
    return bank;
}

bool CkSt4AddCameras(CkBank* bank)
{
    return CkAddCameras(bank, CK_ST4_CAMERA_BANK, CK_ST4_FIRST_CAMERA, CK_ST4_LAST_CAMERA, &CkSt4CameraItem);
}

bool CkAddCameras(CkBank* bank, int number, int first, int last, CkItem (*make)(int))
{
    if (bank->number != number || bank->lists.empty())
        return true;
    std::vector<CkItem>& list = bank->lists[0];
    while (int(list.size()) <= last)
        list.push_back(CkEmptyItem());
    bool placed = true;
    for (int c = first; c <= last; ++c) {
        CkItem& at = list[size_t(c)];
        if (at.Tag() != "HCCL" || !at.payload.empty()) {
            placed = false;
            continue;
        }
        at = make(c);
    }
    return placed;
}

namespace {

// The clock's row and panel of `object`, or none.
const LateArenaRow* ClockRowOf(int object, int* panel)
{
    for (const LateArenaRow& r : LateArenaRows)
        if (r.bank == CK_ST4_SCENERY_BANK && object >= r.firstObject && object < r.firstObject + r.count) {
            *panel = object - r.firstObject;
            return &r;
        }
    return nullptr;
}

// Panel `object`'s face (the clock's about the origin, which its row's entry moves),
// or none for the door family's boxes.
std::vector<CkStagePiece> PanelOf(int object)
{
    int panel = 0;
    if (ClockRowOf(object, &panel))
        return CkLateArenaPanelPieces();
    if (object < 0 || object >= CK_ST4_ARENA_MODELS)
        return {};
    const float x0 = CkSt4PanelX(object) - CK_ST4_PANEL_WIDTH / 2, x1 = x0 + CK_ST4_PANEL_WIDTH;
    const float z = CK_ST4_PANEL_Z, h = CK_ST4_PANEL_HEIGHT;
    return {{"panel", 0, {{x0, 0, z}, {x1, 0, z}, {x0, h, z}, {x1, h, z}}}};
}

} // namespace

float CkSt4PanelX(int object)
{
    // Side by side about x 0, a fifth of a panel apart.
    return (float(object) - float(CK_ST4_ARENA_MODELS - 1) / 2) * CK_ST4_PANEL_WIDTH * 1.2f;
}

CkRgba CkSt4ArenaColour(int object)
{
    // Far apart, so that a read-back frame tells the panels apart by their paper.
    static const CkRgba papers[CK_ST4_ARENA_MODELS] = {
        {60, 80, 220, 255}, {60, 190, 60, 255}, {220, 60, 60, 255},  {240, 240, 150, 255},
        {140, 60, 220, 255}, {40, 190, 210, 255}, {220, 70, 190, 255},
    };
    return object >= 0 && object < CK_ST4_ARENA_MODELS ? papers[object]
                                                       : CkBankColour(CK_ST4_SCENERY_BANK, object + 1);
}

CkItem CkSt4SceneryModelItem(int object, int nodes)
{
    return CkShapeOrBoxModelItem(PanelOf(object), nodes);
}

CkPicture CkSt4SceneryPicture(int object)
{
    const std::vector<CkStagePiece> faces = PanelOf(object);
    if (faces.empty())
        return CkPropModelPicture(CK_ST4_SCENERY_BANK, object);
    int panel = 0;
    if (const LateArenaRow* row = ClockRowOf(object, &panel))
        return CkPiecesPicture(std::to_string(CK_ST4_SCENERY_BANK) + "/o" + std::to_string(object) + " row " +
                                   std::to_string(row->row) + " " + row->name + " " + row->panels[panel].name,
                               faces, CkSt4ArenaColour(object));
    return CkPiecesPicture(std::to_string(CK_ST4_SCENERY_BANK) + "/o" + std::to_string(object) + " arena " +
                               std::to_string(object),
                           faces, CkSt4ArenaColour(object));
}

std::map<int, CkItem> CkSt4SceneryItems()
{
    return CkLabelledQuadSetItems(CK_ST4_SCENERY_BANK, CK_ST4_SET_DATA, CK_ST4_SET_RESOURCES, CK_ST4_SET_TRUNKS);
}
