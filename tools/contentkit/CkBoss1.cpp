#include "tools/contentkit/CkBoss1.h"

#include <iterator>

#include "tools/contentkit/CkBgCollision.h"
#include "tools/contentkit/CkEnemyCollision.h"
#include "tools/contentkit/CkFigure.h"
#include "tools/contentkit/CkLabel.h"
#include "tools/contentkit/CkResident.h"
#include "game/stage/background/St1CorridorRows.h"

#include <cmath>

namespace {

// The steps the fight lays its segments along.
constexpr float kZ1 = 355.5356f, kZ2 = -401.4931f, kX1 = 355.5356f, kZ3 = 401.4931f;

} // namespace

const std::vector<CkSt1BossCamera>& CkSt1BossCameras()
{
    // Blocks 01 and 02 run along z, 03 back along it, 04 along x, 05 along z, 06 along
    // z again, 07 back along z, 08 along x, 09 along z; each block's switch motions
    // travel as its own.
    static const std::vector<CkSt1BossCamera> cameras = {
        {10, 0, kZ1},  {12, 0, kZ1},  {14, 0, kZ1},  {28, 0, kZ1},  {29, 0, kZ1},  {30, 0, kZ2},  {31, 0, kZ2},
        {32, kX1, 0},  {33, kX1, 0},  {34, kX1, 0},  {35, 0, kZ1},  {36, 0, kZ1},  {37, 0, kZ1},  {38, 0, kZ3},
        {39, 0, kZ2},  {40, 0, kZ2},  {41, kX1, 0},  {42, kX1, 0},  {43, kX1, 0},  {44, 0, kZ3},
    };
    return cameras;
}

std::vector<std::pair<int, CkItem>> CkSt1BossCameraItems()
{
    // The boss wades after the camera: the fight places it behind the eye on the rail,
    // so the cameras look back along their travel.
    constexpr float kLookBack = -100.0f;
    std::vector<std::pair<int, CkItem>> items;
    for (const CkSt1BossCamera& c : CkSt1BossCameras())
        items.emplace_back(c.item, CkItem("HCAM", CkRailCameraImage(c.dx, c.dz, CK_ST1BOSS_CAMERA_FRAMES,
                                                                    CK_ST1BOSS_CAMERA_HEIGHT, kLookBack)));
    return items;
}

std::vector<CkStagePiece> CkSt1CorridorPieces(int segment)
{
    const St1CorridorSegment& seg = St1CorridorSegments[segment];
    const float length = std::hypot(seg.dx, seg.dz);
    // The room's floor and side walls along +z from 0, turned about y onto the run
    // (a turn keeps the faces pointing inward).
    std::vector<CkStagePiece> pieces = CkRoomPieces(ST1CORRIDOR_WIDTH, length, ST1CORRIDOR_HEIGHT, length);
    pieces.resize(3);
    const float fx = seg.dx / length, fz = seg.dz / length;
    for (CkStagePiece& p : pieces)
        for (CkBgcPoint& q : p.strip)
            q = CkBgcPoint{q.x * fz + q.z * fx, q.y, q.z * fz - q.x * fx};
    return pieces;
}

CkBank CkSt1BossCorridorBank()
{
    const CkPictureLayout layout = CkSceneryLayout();
    const CkRgba colour = CkBankColour(CK_ST1BOSS_CORRIDOR_BANK);
    std::vector<CkItem> list;
    std::vector<CkPicture> pictures;
    std::vector<CkItem> meshes;
    for (int k = 0; k < ST1CORRIDOR_SEGMENTS; ++k) {
        const St1CorridorSegment& seg = St1CorridorSegments[k];
        const std::vector<CkStagePiece> pieces = CkSt1CorridorPieces(k);
        pictures.push_back(CkPiecesPicture(std::to_string(CK_ST1BOSS_CORRIDOR_BANK) + "/" +
                                               std::to_string(St1CorridorModelItem(k)) + " row " +
                                               std::to_string(seg.row) + " " + seg.name,
                                           pieces, colour));
        list.emplace_back("HMDL", CkStageModelImage(pieces, layout));
        meshes.emplace_back("HBCL", CkBgCollisionBytes(CkStageCollision(pieces)));
    }
    list.emplace_back("HTEX", CkTextureArchive(pictures));
    for (int k = 0; k < ST1CORRIDOR_SEGMENTS; ++k)
        list.push_back(CkTextureTableItem(uint32_t(k)));
    for (CkItem& m : meshes)
        list.push_back(std::move(m));
    return CkBank{CK_ST1BOSS_CORRIDOR_BANK, {list}, {}};
}

int CkSt1BossMotionFrames(int item)
{
    // The counted approaches (42, 44, 14, 13) end before the attack frames of their
    // areas; the attacks (16-18, 20-23, 25, 26-29) run past the areas' last frames; the
    // slope run (38) lasts until the area moves on at camera frame 630. The drop kick's
    // approach (44) is the one motion shorter than the bank's usual 120 frames: four
    // runs of it fit between camera frames 104 and 483.
    switch (item) {
    case 18: return 180;
    case 23: return 240;
    case 25: return 260;
    case 38: return 640;
    case 44: return 90;
    default: return CK_FIGURE_MOTION_FRAMES;
    }
}

const std::vector<CkSt1BossSpan>& CkSt1BossSpans()
{
    // Camera frames of the areas: where each placement starts its approach, the first
    // frame the attack acts on (grab, catch, kick) and the last (bite, damage, the end
    // of the area's hold).
    static const std::vector<CkSt1BossSpan> spans = {
        {"block 01's grab", 0.0f, {{42, 3}}, {16, 17, 18}, 420.0f, 667.0f},
        {"block 05's grab, first variant", 190.0f, {{14, 1}, {42, 3}}, {16, 17, 18}, 727.0f, 1037.0f},
        {"the two-handed grab, first variant", 170.0f, {{14, 1}, {42, 3}}, {20, 22, 23}, 837.0f, 1100.0f},
        {"the two-handed grab, second variant", 340.0f, {{42, 3}}, {20, 22, 23}, 837.0f, 1100.0f},
        {"the slope run", 0.0f, {}, {38}, 0.0f, 630.0f},
        {"the wall break and catch", 630.0f, {}, {26, 27, 28, 29}, 660.0f, 958.0f},
        {"block 03's and 07's drop kick, first variant", 104.0f, {{44, 4}}, {25}, 483.0f, 530.0f},
        {"block 03's and 07's drop kick, second variant", 190.0f, {{44, 3}}, {25}, 483.0f, 530.0f},
        {"block 06's drop kick, first variant", 94.0f, {{44, 4}}, {25}, 473.0f, 520.0f},
        {"block 06's drop kick, second variant", 180.0f, {{44, 3}}, {25}, 473.0f, 520.0f},
        {"block 09's drop kick, first variant", 190.0f, {{13, 1}, {44, 3}}, {25}, 653.0f, 700.0f},
        {"block 09's drop kick, second variant", 190.0f, {{44, 3}}, {25}, 653.0f, 700.0f},
    };
    return spans;
}

CkBank CkSt1BossFigureBank()
{
    // The pieces, then the boss.
    std::vector<int> nodes(std::begin(CK_ST1BOSS_PIECE_NODES), std::end(CK_ST1BOSS_PIECE_NODES));
    nodes.push_back(CK_ST1BOSS_NODES);
    CkFigureBankDesc desc{CK_ST1BOSS_BANK, nodes, CK_ST1BOSS_MOTIONS, {}, {}, {}, NN_MOTION_PLAY_CLAMP};
    CkBank bank = CkFigureBank(desc);
    // The motions whose length the areas' timelines set (shorter ones too, which the
    // figure bank's lengths cannot be).
    const int firstMotion = int(nodes.size());
    for (int item = firstMotion; item < firstMotion + CK_ST1BOSS_MOTIONS; ++item) {
        const int frames = CkSt1BossMotionFrames(item);
        if (frames != CK_FIGURE_MOTION_FRAMES)
            bank.lists[0][size_t(item)] =
                CkItem("HMOT", CkWalkMotionImage(CK_ST1BOSS_NODES, frames, CkWalkSpeed(item - firstMotion),
                                                 NN_MOTION_PLAY_CLAMP));
    }
    CkEncItem hits;
    hits.nodes = CK_ST1BOSS_NODES;
    hits.hitSe.assign(size_t(hits.nodes), 0);
    for (int node : {1, 111}) {
        CkEncShape shape;
        shape.kind = 1;
        shape.node = node;
        shape.p[0][1] = -0.5f;
        shape.p[1][1] = 0.5f;
        shape.radius = node == 111 ? 0.3f : 0.6f;
        hits.shapes.push_back(shape);
    }
    // After the models, the motions, the archive and the models' texture tables.
    std::vector<CkItem>& list = bank.lists[0];
    while (int(list.size()) < CK_ST1BOSS_COLLISION)
        list.push_back(CkEmptyItem());
    list.insert(list.begin() + CK_ST1BOSS_COLLISION, CkItem("HCCL", CkEnemyCollisionBytes(hits)));
    return bank;
}
