#include "tools/contentkit/CkBoss1.h"

#include <iterator>

#include "tools/contentkit/CkBgCollision.h"
#include "tools/contentkit/CkEnemyCollision.h"
#include "tools/contentkit/CkFigure.h"
#include "tools/contentkit/CkLabel.h"
#include "tools/contentkit/CkResident.h"
#include "game/bosses_1_to_3/Boss1AI.h"
#include "game/stage/background/St1CorridorRows.h"

#include <cmath>

namespace {

// The steps the fight lays its segments along.
constexpr float kZ1 = 355.5356f, kZ2 = -401.4931f, kX1 = 355.5356f, kZ3 = 401.4931f;

// Where a camera's target stands from its eye, level. Mostly the fight places the boss
// behind the eye, wading after the camera, and the camera looks back along its travel. In
// block 02 the boss runs up the slope ahead of the camera and then breaks through the
// wall ahead and aside: its cameras aim between the two.
void CameraAim(const CkSt1BossCamera& camera, float* x, float* z)
{
    // How far the target stands from the eye.
    constexpr float kReach = 100.0f;
    const float length = std::hypot(camera.dx, camera.dz);
    if (camera.block != 2) {
        *x = -kReach * camera.dx / length;
        *z = -kReach * camera.dz / length;
        return;
    }
    // Block 02 starts where block 01's segments ended, and the boss's work position has
    // walked one step Z1 past its start with each of block 01's placements, one more
    // than the segments: from the block's start the boss runs up the slope from its
    // start one step on, and breaks through the wall from the wall break's frame.
    const float run[2] = {ST1BOSS_START_AT[0], ST1BOSS_START_AT[2] + kZ1};
    const struct {
        float frame, x, z;
    } spots[] = {{0.0f, run[0], run[1]},
                 {ST1BOSS_SLOPE_ATTACK_FRAME, run[0] + ST1BOSS_SLOPE_ATTACK_AT[0], run[1] + ST1BOSS_SLOPE_ATTACK_AT[2]}};
    // Halfway between the ways to each spot from where the eye is when the boss gets there.
    float sx = 0.0f, sz = 0.0f;
    for (const auto& spot : spots) {
        const float share = spot.frame / float(CK_ST1BOSS_CAMERA_FRAMES);
        const float wx = spot.x - share * camera.dx, wz = spot.z - share * camera.dz;
        const float d = std::hypot(wx, wz);
        sx += wx / d;
        sz += wz / d;
    }
    const float d = std::hypot(sx, sz);
    *x = kReach * sx / d;
    *z = kReach * sz / d;
}

} // namespace

const std::vector<CkSt1BossCamera>& CkSt1BossCameras()
{
    // Blocks 01 and 02 run along z, 03 back along it, 04 along x, 05 along z, 06 along
    // z again, 07 back along z, 08 along x, 09 along z; each block's switch motions
    // travel as its own.
    static const std::vector<CkSt1BossCamera> cameras = {
        {10, 1, 0, kZ1}, {12, 1, 0, kZ1}, {14, 1, 0, kZ1}, {28, 2, 0, kZ1}, {29, 2, 0, kZ1},
        {30, 3, 0, kZ2}, {31, 3, 0, kZ2}, {32, 4, kX1, 0}, {33, 4, kX1, 0}, {34, 4, kX1, 0},
        {35, 5, 0, kZ1}, {36, 5, 0, kZ1}, {37, 5, 0, kZ1}, {38, 6, 0, kZ3}, {39, 7, 0, kZ2},
        {40, 7, 0, kZ2}, {41, 8, kX1, 0}, {42, 8, kX1, 0}, {43, 8, kX1, 0}, {44, 9, 0, kZ3},
    };
    return cameras;
}

std::vector<std::pair<int, CkItem>> CkSt1BossCameraItems()
{
    std::vector<std::pair<int, CkItem>> items;
    for (const CkSt1BossCamera& c : CkSt1BossCameras()) {
        float x = 0.0f, z = 0.0f;
        CameraAim(c, &x, &z);
        items.emplace_back(c.item, CkItem("HCAM", CkAimedRailCameraImage(c.dx, c.dz, CK_ST1BOSS_CAMERA_FRAMES,
                                                                         CK_ST1BOSS_CAMERA_HEIGHT, x, z)));
    }
    return items;
}

std::vector<CkStagePiece> CkSt1CorridorPieces(int segment)
{
    const St1CorridorSegment& seg = St1CorridorSegments[segment];
    const float length = std::hypot(seg.dx, seg.dz);
    // The room's floor and side walls along +z from 0, turned about y onto the run
    // (a turn keeps the faces pointing inward). The floor is a channel below the
    // boss's wading depth, so that the line from the camera to its weak point clears
    // it. The rows that run along x start in a junction with the fight's z runs: a wall
    // across a z run's corridor there, or on their +z side, where the boss wades in
    // from the z runs and out into them, would stand between camera and boss. They lay
    // one wall, on the -z side from past the junction's half width, which closes the
    // view beside the boss there.
    const float height = ST1CORRIDOR_HEIGHT + CK_ST1CORRIDOR_CHANNEL_DEPTH;
    std::vector<CkStagePiece> pieces = CkRoomPieces(ST1CORRIDOR_WIDTH, length, height, length);
    pieces.resize(3);
    if (seg.dx != 0.0f) {
        const float open = ST1CORRIDOR_WIDTH / 2;
        pieces[1] = CkRoomPieces(ST1CORRIDOR_WIDTH, length - open, height, length)[2];
        pieces.resize(2);
    }
    const float fx = seg.dx / length, fz = seg.dz / length;
    for (CkStagePiece& p : pieces)
        for (CkBgcPoint& q : p.strip)
            q = CkBgcPoint{q.x * fz + q.z * fx, q.y - CK_ST1CORRIDOR_CHANNEL_DEPTH, q.z * fz - q.x * fx};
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
    // The body, and the weak point: wide enough to take in the point marker's node
    // beside it, so a shot at the marker (or at the upper body) strikes the weak point.
    for (int node : {1, ST1BOSS_WEAK_PART}) {
        CkEncShape shape;
        shape.kind = 1;
        shape.node = node;
        shape.p[0][1] = -0.5f;
        shape.p[1][1] = 0.5f;
        shape.radius = node == ST1BOSS_WEAK_PART ? CK_ST1BOSS_WEAK_RADIUS : 0.6f;
        hits.shapes.push_back(shape);
    }
    // After the models, the motions, the archive and the models' texture tables.
    std::vector<CkItem>& list = bank.lists[0];
    while (int(list.size()) < CK_ST1BOSS_COLLISION)
        list.push_back(CkEmptyItem());
    list.insert(list.begin() + CK_ST1BOSS_COLLISION, CkItem("HCCL", CkEnemyCollisionBytes(hits)));
    return bank;
}
