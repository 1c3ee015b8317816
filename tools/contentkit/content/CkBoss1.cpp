#include "tools/contentkit/content/CkBoss1.h"

#include <algorithm>
#include <iterator>

#include "game/bosses/stage1/Boss1AI.h"
#include "game/stage/background/St1CorridorRows.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"
#include "tools/contentkit/writers/CkLabel.h"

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

namespace {

// The rows that also lay a stretch behind their placing point, two steps long and closed
// by a wall across its end, for the blocks whose camera looks back past their start at
// the boss: each such block lays one of them there (08 looks back along -x; 01, 05, 06
// and 09 along -z; 03 and 07 along +z), and block 02 looks ahead over 04's. Wherever a
// row is laid, its end stands behind the boss.
constexpr int kTailRows[] = {2, 4, 6, 8, 10, 12, 14};
constexpr int kTailSteps = 2;

// Where the boss breaks through the wall ahead and aside in block 02, and block 03 opens
// looking back at it there: the rows blocks 02 and 03 lay over it (02's, and the
// stretches behind 04 and 06) widen on +x from this far +z of their placing point, out
// past the boss.
constexpr int kBreakRows[] = {3, 4, 6};
constexpr float kBreakFrom = 200.0f;
constexpr float kBreakOut = 300.0f;

// How far outside its row's own floor, walls and ceiling a stretch lies. Several rows
// start at one placing point and lay their runs over one another, and a row's copies a
// block lays a step apart lay their stretches behind over each other's: each row lies
// outside by its own fraction of a unit, so that no two rows share a plane, and each
// step of a stretch behind a whole kTailSink further out, so that neither do a row's
// copies, and where a stretch behind runs through another row's corridor that row's
// faces show.
constexpr float kTailSink = 1.0f;
constexpr float kRowSink = 0.0625f;
static_assert(kRowSink * (ST1CORRIDOR_FIRST_ROW + ST1CORRIDOR_SEGMENTS - 1) < kTailSink);

// The faces of the corridor in the run's own frame (s across the run, a along it, y
// up), each strip starting at a wall's foot or a floor's near edge: a floor facing up
// and a ceiling facing down over s0 < s1, a0 < a1.
CkStagePiece Floor(const char* name, float y, float s0, float s1, float a0, float a1)
{
    return {name, 0, {{s0, y, a1}, {s1, y, a1}, {s0, y, a0}, {s1, y, a0}}};
}
CkStagePiece Ceiling(const char* name, float y, float s0, float s1, float a0, float a1)
{
    return {name, 0, {{s1, y, a1}, {s0, y, a1}, {s1, y, a0}, {s0, y, a0}}};
}
// A side wall at s = `side` (the sign tells which), facing the run's middle.
CkStagePiece Side(const char* name, float side, float y0, float y1, float a0, float a1)
{
    if (side > 0.0f)
        return {name, 0, {{side, y0, a0}, {side, y0, a1}, {side, y1, a0}, {side, y1, a1}}};
    return {name, 0, {{side, y0, a1}, {side, y0, a0}, {side, y1, a1}, {side, y1, a0}}};
}
// A wall across the run at a over s0 < s1, facing +a (`ahead`) or -a.
CkStagePiece Across(const char* name, float s0, float s1, float y0, float y1, float a, bool ahead)
{
    if (!ahead)
        std::swap(s0, s1);
    return {name, 0, {{s0, y0, a}, {s1, y0, a}, {s0, y1, a}, {s1, y1, a}}};
}

template <size_t N> bool Lists(const int (&rows)[N], int row)
{
    return std::find(std::begin(rows), std::end(rows), row) != std::end(rows);
}

std::vector<CkStagePiece> CorridorPieces(int segment, bool withCeilings)
{
    const St1CorridorSegment& seg = St1CorridorSegments[segment];
    const float length = std::hypot(seg.dx, seg.dz);
    const float fx = seg.dx / length, fz = seg.dz / length;
    // The floor is a channel below the boss's wading depth, so that the line from the
    // camera to its weak point clears it; the ceiling stands over the cameras. The
    // corridor is wide enough to hold the boss wherever it wades beside the cameras'
    // line, so that no wall stands between them: out of a run along x into the z runs
    // and back, and to the side in the drop kicks. The rows along x start in a junction
    // with a z run as wide as they are and lay their walls, floor and ceiling past it:
    // the z run's own floor and ceiling cover the junction.
    const float half = ST1CORRIDOR_WIDTH / 2, foot = -CK_ST1CORRIDOR_CHANNEL_DEPTH, top = ST1CORRIDOR_HEIGHT;
    const float from = seg.dx != 0.0f ? half : 0.0f;
    // On a row with the break: the side toward +x, and where along the run the break
    // starts and which way it runs on.
    const bool breaks = Lists(kBreakRows, seg.row);
    const float east = fz > 0.0f ? 1.0f : -1.0f, breakAt = kBreakFrom * fz;
    std::vector<CkStagePiece> pieces;
    // A stretch of the run from a0 to a1 (a0 < a1), `sink` outside the row's own faces.
    auto stretch = [&](const char* floor, const char* left, const char* right, const char* ceiling, float a0,
                       float a1, float sink) {
        const float s = half + sink, low = foot - sink, high = top + sink;
        // Past the junction a run along x starts in.
        const float w0 = a0 < 0.0f ? a0 : std::max(a0, from), w1 = a1 > 0.0f ? a1 : std::min(a1, -from);
        if (w1 <= w0)
            return;
        pieces.push_back(Floor(floor, low, -s, s, w0, w1));
        for (float side : {-s, s}) {
            float b0 = w0, b1 = w1;
            // Short of the break on its +x side.
            if (breaks && side * east > 0.0f && fz > 0.0f)
                b1 = std::min(b1, breakAt);
            else if (breaks && side * east > 0.0f)
                b0 = std::max(b0, breakAt);
            if (b1 > b0)
                pieces.push_back(Side(side < 0.0f ? left : right, side, low, high, b0, b1));
        }
        if (withCeilings)
            pieces.push_back(Ceiling(ceiling, high, -s, s, w0, w1));
        // Past the break, the room out to the +x side: its floor, ceiling and outer wall,
        // and the wall across at the break where the stretch reaches it.
        const float c0 = fz > 0.0f ? std::max(w0, breakAt) : w0, c1 = fz > 0.0f ? w1 : std::min(w1, breakAt);
        if (!breaks || c1 <= c0)
            return;
        const float out = kBreakOut + sink, s0 = east > 0.0f ? s : -out, s1 = east > 0.0f ? out : -s;
        pieces.push_back(Floor("break floor", low, s0, s1, c0, c1));
        pieces.push_back(Side("break wall", east * out, low, high, c0, c1));
        if (withCeilings)
            pieces.push_back(Ceiling("break ceiling", high, s0, s1, c0, c1));
        if (breakAt >= w0 && breakAt <= w1)
            pieces.push_back(Across("break side", s0, s1, low, high, breakAt, fz < 0.0f));
    };
    stretch("floor", "left wall", "right wall", "ceiling", 0.0f, length, CkSt1CorridorSink(seg.row, 0));
    if (Lists(kTailRows, seg.row)) {
        // Step by step, each further out than the one before.
        for (int step = 1; step <= kTailSteps; ++step)
            stretch("floor behind", "left wall behind", "right wall behind", "ceiling behind",
                    -float(step) * length, -float(step - 1) * length, CkSt1CorridorSink(seg.row, step));
        // The end wall, across the last step and the break's room where that reaches it.
        const float sink = CkSt1CorridorSink(seg.row, kTailSteps), end = -float(kTailSteps) * length;
        const float s = half + sink, out = breaks ? kBreakOut + sink : s;
        pieces.push_back(Across("end behind", east > 0.0f ? -s : -out, east > 0.0f ? out : s, foot - sink, top + sink,
                                end, true));
    }
    // Turned about y onto the run (a turn keeps the faces pointing inward).
    for (CkStagePiece& p : pieces)
        for (CkBgcPoint& q : p.strip)
            q = CkBgcPoint{q.x * fz + q.z * fx, q.y, q.z * fz - q.x * fx};
    return pieces;
}

// Room for a segment's pieces, each its own labelled cell.
CkPictureLayout CorridorLayout()
{
    size_t most = 0;
    for (int k = 0; k < ST1CORRIDOR_SEGMENTS; ++k)
        most = std::max(most, CorridorPieces(k, true).size());
    CkPictureLayout layout = CkSceneryLayout();
    while (layout.Cells() < most) {
        layout.rows *= 2;
        layout.height *= 2;
    }
    return layout;
}

} // namespace

std::vector<CkStagePiece> CkSt1CorridorPieces(int segment) { return CorridorPieces(segment, true); }

std::vector<CkStagePiece> CkSt1CorridorSolidPieces(int segment) { return CorridorPieces(segment, false); }

float CkSt1CorridorSink(int row, int stepsBehind) { return float(stepsBehind) * kTailSink + float(row) * kRowSink; }

const std::vector<CkSt1CorridorLayout>& CkSt1CorridorLayouts()
{
    constexpr float kS = ST1CORRIDOR_STEP_SHORT, kL = ST1CORRIDOR_STEP_LONG;
    static const std::vector<CkSt1CorridorLayout> layouts = {
        {"the opening scene", 0, 0, {{1, 0}, {2, 0}}},
        {"block 01, first", 0, kS, {{1, 0}, {2, 0}, {2, 1}}},
        {"block 01, again", 0, kS, {{2, -1}, {2, 0}, {2, 1}}},
        {"block 02", 0, 0, {{2, 0}, {3, 0}, {4, 0}}},
        {"block 03, first", 0, -kL, {{3, 0}, {4, 0}, {5, 0}, {6, 0}, {8, 0}}},
        {"block 03, again", 0, -kL, {{4, -1}, {4, 0}, {5, 0}, {6, 0}, {8, 0}}},
        {"block 04, first", kS, 0, {{5, 0}, {6, 0}, {7, 0}, {8, 0}, {12, 0}}},
        {"block 04, again", kS, 0, {{7, -1}, {7, 0}, {12, 0}}},
        {"block 05, first", 0, kS, {{7, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}}},
        {"block 05, again", 0, kS, {{13, -1}, {13, 0}, {14, 0}, {15, 0}}},
        {"block 06, first", 0, kL, {{13, 0}, {14, 0}, {15, 0}, {15, 1}}},
        {"block 06, again", 0, kL, {{15, -1}, {15, 0}, {15, 1}}},
        {"block 07, first", 0, -kL, {{4, 0}, {5, 0}, {6, 0}, {8, 0}}},
        {"block 07, again", 0, -kL, {{6, -1}, {6, 0}, {8, 0}}},
        {"block 08, first", kS, 0, {{8, 0}, {9, 0}, {10, 0}}},
        {"block 08, again", kS, 0, {{9, -1}, {9, 0}, {10, 0}}},
        {"block 09, first", 0, kL, {{9, 0}, {10, 0}, {11, 0}, {11, 1}}},
        {"block 09, again", 0, kL, {{11, -1}, {11, 0}, {11, 1}}},
    };
    return layouts;
}

CkRgba CkSt1CorridorColour(int segment)
{
    // The runs along z in blues and violets, those along x in reds and oranges, so that
    // a read-back frame tells a junction's runs apart by their paper; none near the
    // common sprites' paper (CkLikeHudPaper) nor the boss's green, and all dark enough
    // for white ink, whose labels do not read as the black behind the scenery.
    static const CkRgba papers[ST1CORRIDOR_SEGMENTS] = {
        {60, 80, 220, 255},  {30, 130, 150, 255}, {140, 60, 220, 255}, {60, 110, 220, 255}, {220, 60, 60, 255},
        {100, 100, 180, 255}, {200, 90, 30, 255}, {200, 50, 160, 255}, {170, 70, 60, 255},  {40, 120, 140, 255},
        {130, 80, 200, 255}, {50, 110, 160, 255}, {90, 100, 240, 255}, {90, 60, 150, 255},  {20, 100, 200, 255},
    };
    return papers[segment];
}

CkBank CkSt1BossCorridorBank()
{
    const CkPictureLayout layout = CorridorLayout();
    std::vector<CkItem> list;
    std::vector<CkPicture> pictures;
    std::vector<CkItem> meshes;
    for (int k = 0; k < ST1CORRIDOR_SEGMENTS; ++k) {
        const St1CorridorSegment& seg = St1CorridorSegments[k];
        const std::vector<CkStagePiece> pieces = CkSt1CorridorPieces(k);
        pictures.push_back(CkPiecesPicture(std::to_string(CK_ST1BOSS_CORRIDOR_BANK) + "/" +
                                               std::to_string(St1CorridorModelItem(k)) + " row " +
                                               std::to_string(seg.row) + " " + seg.name,
                                           pieces, CkSt1CorridorColour(k), layout));
        list.emplace_back("HMDL", CkStageModelImage(pieces, layout));
        meshes.emplace_back("HBCL", CkBgCollisionBytes(CkStageCollision(CkSt1CorridorSolidPieces(k))));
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
