#include "tools/contentkit/content/CkStage4Boss.h"
#include "game/stage/background/LateArenaRows.h"

#include <array>
#include <cmath>
#include <utility>

#include "game/player/collision/EnemyColliData.h"
#include "nnlib/Math/nnMotion.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkStageRooms.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/writers/CkEffect.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"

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
    list.emplace_back("HMDL", CkModelImage(CkFigureDesc{CK_ST4BOSS_NODES, {}, 0.6f, CK_BOX_HALF, {CK_ST4BOSS_BODY}}));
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

// Each stands 400 units out and 60 up with a 45-degree view. While the boss stands in its
// first area the camera holds still in view of it: cameras 2 and 4 on its first spot (4
// follows the attack the player did not break there), 3 and 5 on its second; camera 7
// on a point right of the second area's last spot, from where the script's enemy lock also
// finds the third area's rows within 800 units. Camera 6 sweeps sideways past the origin,
// where the second area is.
CkItem CkSt4CameraItem(int camera)
{
    constexpr float kDistance = 400.0f, kAbove = 60.0f, kTravel = 300.0f;
    constexpr int32_t kFovy = 8192;
    constexpr std::array<float, 3> kFirstSpot = {-157.051f, 0.0f, -742.653f};
    constexpr std::array<float, 3> kSecondSpot = {-157.051f, 0.0f, -456.589f};
    struct Spot {
        int camera;
        std::array<float, 3> at;
    };
    static const Spot spots[] = {
        {2, kFirstSpot}, {3, kSecondSpot}, {4, kFirstSpot}, {5, kSecondSpot}, {7, {200.0f, 0.0f, 608.035f}}};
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

// The halls the fight's cameras (CkSt4CameraItem) look into, each wall as high as the
// highest point the cameras looking at it see there, and near enough for their far plane
// (1000 units):
// - the first (object 0) about the first area's spots (x -157, z -742 and -456), 500
//   wide, from z -40 back to z -880;
// - the second (objects 1 to 3: its left, right and back walls) about the origin, where
//   camera 6 looks as it sweeps from x 0 to 300 at z 400; its side walls keep out of the
//   first hall's view, since the first block's last layout places them beside it;
// - the third: an arc of walls 880 from camera 7's eye (200, 60, 1008), from 60 degrees
//   left of its straight view to 90 right, behind the second area's last spots and the
//   third area (up to 835 from the eye). Object 6 is its right part from 10 degrees on,
//   which the layouts place while camera 6 still sweeps, out of its view; object 4 the
//   left part, which would stand in it;
// - the floor (object 5), which every layout places, under all three.
constexpr float kFloor = CK_ST4_ARENA_FLOOR_Y;
constexpr float kHallTop = 300.0f, kArcTop = 380.0f;

CkBgcPoint ArcFoot(float degrees)
{
    constexpr float kEyeX = 200.0f, kEyeZ = 1008.0f, kRadius = 880.0f;
    const float a = degrees * 3.14159265f / 180.0f;
    return {kEyeX + kRadius * std::sin(a), kFloor, kEyeZ - kRadius * std::cos(a)};
}

// The arc's walls from each bound (degrees) to the next, or to `end`, in so many bands.
void AddArc(std::vector<CkStagePiece>* pieces, const char* name, const std::vector<std::pair<float, int>>& walls,
            float end)
{
    for (size_t k = 0; k < walls.size(); ++k) {
        const float to = k + 1 < walls.size() ? walls[k + 1].first : end;
        CkAddWall(pieces, name, ArcFoot(walls[k].first), ArcFoot(to), kArcTop, walls[k].second);
    }
}

// Object `object`'s pieces (the clock's panel about the origin, which its row's entry
// moves), or none for the door family's boxes.
std::vector<CkStagePiece> PiecesOf(int object)
{
    int panel = 0;
    if (const LateArenaRow* row = ClockRowOf(object, &panel))
        return CkLateArenaPanelPieces(row->panelSize);
    return CkSt4ArenaPieces(object);
}

} // namespace

std::vector<CkStagePiece> CkSt4ArenaPieces(int object)
{
    std::vector<CkStagePiece> p;
    switch (object) {
    case 0:
        CkAddWall(&p, "first hall back wall", {-407, kFloor, -880}, {93, kFloor, -880}, kHallTop, 2);
        CkAddWall(&p, "first hall left wall", {-407, kFloor, -40}, {-407, kFloor, -880}, kHallTop, 3);
        CkAddWall(&p, "first hall right wall", {93, kFloor, -880}, {93, kFloor, -40}, kHallTop, 3);
        break;
    case 1: CkAddWall(&p, "second hall left wall", {-520, kFloor, 400}, {-520, kFloor, -150}, kHallTop, 3); break;
    case 2: CkAddWall(&p, "second hall right wall", {420, kFloor, -150}, {420, kFloor, 400}, kHallTop, 3); break;
    case 3: CkAddWall(&p, "second hall back wall", {-520, kFloor, -150}, {420, kFloor, -150}, kHallTop, 3); break;
    case 4: AddArc(&p, "third hall left wall", {{-60.0f, 3}, {-25.0f, 3}}, 10.0f); break;
    case 5:
        for (float x : {-600.0f, 250.0f})
            CkAddLevel(&p, "floor", kFloor, x, x + 850.0f, 1060.0f, -900.0f, 4);
        break;
    case 6: AddArc(&p, "third hall right wall", {{10.0f, 3}, {40.0f, 3}, {65.0f, 2}}, 90.0f); break;
    default: break;
    }
    return p;
}

CkRgba CkSt4ArenaColour(int object)
{
    // Far apart, so that a read-back frame tells the panels apart by their paper, and off
    // the common sprites' paper (CkLikeHudPaper).
    static const CkRgba papers[CK_ST4_ARENA_MODELS] = {
        {60, 80, 220, 255}, {60, 190, 60, 255}, {220, 60, 60, 255},  {240, 150, 60, 255},
        {140, 60, 220, 255}, {40, 190, 210, 255}, {220, 70, 190, 255},
    };
    return object >= 0 && object < CK_ST4_ARENA_MODELS ? papers[object]
                                                       : CkBankColour(CK_ST4_SCENERY_BANK, object + 1);
}

CkItem CkSt4SceneryModelItem(int object, int nodes)
{
    // A clock panel shows the whole of its lines picture.
    int panel = 0;
    if (ClockRowOf(object, &panel)) {
        const CkPictureLayout whole{CK_LINES_PICTURE_SIZE, CK_LINES_PICTURE_SIZE, CK_LINES_PICTURE_SIZE,
                                    CK_LINES_PICTURE_SIZE, 1, 1};
        return CkItem("HMDL", CkStageModelImage(PiecesOf(object), whole));
    }
    // The halls' bands and strips meet edge to edge: none of their cells' ink frames.
    return CkShapeOrBoxModelItem(PiecesOf(object), nodes, CK_PAST_FRAME);
}

CkPicture CkSt4SceneryPicture(int object)
{
    const std::vector<CkStagePiece> faces = PiecesOf(object);
    if (faces.empty())
        return CkPropModelPicture(CK_ST4_SCENERY_BANK, object);
    int panel = 0;
    // A clock panel, seen from across the hall, reads in three short lines: bank and
    // object, layout row, and the hour its mark stands at.
    if (const LateArenaRow* row = ClockRowOf(object, &panel))
        return CkLinesPicture({std::to_string(CK_ST4_SCENERY_BANK) + "/o" + std::to_string(object),
                               "row " + std::to_string(row->row), row->panels[panel].name},
                              CkSt4ArenaColour(object));
    return CkPiecesPicture(std::to_string(CK_ST4_SCENERY_BANK) + "/o" + std::to_string(object) + " arena " +
                               std::to_string(object),
                           faces, CkSt4ArenaColour(object));
}

std::map<int, CkItem> CkSt4SceneryItems()
{
    return CkLabelledQuadSetItems(CK_ST4_SCENERY_BANK, CK_ST4_SET_DATA, CK_ST4_SET_RESOURCES, CK_ST4_SET_TRUNKS);
}
