#include "tools/contentkit/CkBoss1.h"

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
    std::vector<std::pair<int, CkItem>> items;
    for (const CkSt1BossCamera& c : CkSt1BossCameras())
        items.emplace_back(c.item, CkItem("HCAM", CkRailCameraImage(c.dx, c.dz, CK_ST1BOSS_CAMERA_FRAMES,
                                                                    CK_ST1BOSS_CAMERA_HEIGHT)));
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
        pictures.push_back(CkLabelledCells(
            layout, layout.Cells(),
            [&](uint32_t cell) {
                return std::to_string(CK_ST1BOSS_CORRIDOR_BANK) + "/" + std::to_string(St1CorridorModelItem(k)) +
                       " row " + std::to_string(seg.row) + " " + seg.name +
                       (cell < pieces.size() ? std::string(" ") + pieces[cell].name : std::string());
            },
            [&](uint32_t) { return colour; }, colour));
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

CkBank CkSt1BossFigureBank()
{
    // Node counts of the pieces: chain, rags L00 and L01, the two head cloths, the
    // short rag, the ear ring; then the boss.
    CkFigureBankDesc desc{CK_ST1BOSS_BANK, {15, 36, 30, 12, 12, 11, 2, CK_ST1BOSS_NODES}, CK_ST1BOSS_MOTIONS,
                          {}, {}, {}, NN_MOTION_PLAY_CLAMP};
    CkBank bank = CkFigureBank(desc);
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
