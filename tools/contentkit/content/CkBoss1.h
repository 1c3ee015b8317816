// The stage-1 boss fight's stand-in content: the rail camera motions of bank 111
// (items 10, 12, 14 and 28 to 44), each travelling its block's step along the corridor
// for 1200 frames, past every camera frame the fight waits for, looking where the boss
// stands in its block, and the corridor of bank 128. The content check holds these,
// bank 126's effect trunks and the boss's cues in bank 75.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkLabel.h"

constexpr int CK_ST1BOSS_CAMERA_BANK = 111;
constexpr int CK_ST1BOSS_CAMERA_FRAMES = 1200;
// The effect holders start trunks 1 to 16 of set 0.
constexpr int CK_ST1BOSS_EFFECT_TRUNKS = 17;
constexpr float CK_ST1BOSS_CAMERA_HEIGHT = 15.0f;

struct CkSt1BossCamera {
    int item;
    int block; // the fight block (1 to 9) that plays it
    float dx, dz; // the block's step
};
const std::vector<CkSt1BossCamera>& CkSt1BossCameras();

// Bank 111's camera items, by item.
std::vector<std::pair<int, CkItem>> CkSt1BossCameraItems();

// Bank 128 (stage01_zboss03): the corridor's segments of
// game/stage/background/St1CorridorRows.h, segment k a floor, walls and a ceiling from
// the placing point along its run (a run along x lays them only past the junction it
// starts in), and for some rows a stretch behind the placing point as well, written
// once as labelled model k (each piece reading "128/<k> row <row> <name> <piece>", on
// paper CkSt1CorridorColour(k)) and, without the ceilings, once as mesh
// St1CorridorMeshItem(k). Each row's faces lie a little outside the corridor's own
// (CkSt1CorridorSink), so that rows laid over one another never share a plane.
constexpr int CK_ST1BOSS_CORRIDOR_BANK = 128;
// How far below the fight's ground (y 0, the cameras 15 above it) the corridor's floor
// lies: the boss wades 35 below it.
constexpr float CK_ST1CORRIDOR_CHANNEL_DEPTH = 60.0f;
struct CkStagePiece;
// Segment k's model's pieces, and its mesh's (the floors and walls).
std::vector<CkStagePiece> CkSt1CorridorPieces(int segment);
std::vector<CkStagePiece> CkSt1CorridorSolidPieces(int segment);
// How far below the corridor's floor (and above its ceiling, and out past its walls) a
// row lays the stretch `stepsBehind` whole steps behind its placing point (0: its run).
float CkSt1CorridorSink(int row, int stepsBehind);
CkRgba CkSt1CorridorColour(int segment);
CkBank CkSt1BossCorridorBank();

// The ways the fight lays the corridor's rows at once: a block's setup, the first time
// or again, each row placed `steps` of the block's step (dx, dz) from the camera's
// start. The fight script's tests hold these to what it places.
struct CkSt1CorridorLayout {
    const char* what;
    float dx, dz;
    std::vector<std::pair<int, int>> rows; // (row, steps)
};
const std::vector<CkSt1CorridorLayout>& CkSt1CorridorLayouts();

// The stage-1 boss's figure bank 182: the cloth pieces (items 0 to 5, each with the
// nodes its joints reach) and the ear ring (6), the labelled boss figure (7) with every
// node its code names, motions at items 8 to 44 (12 to 44 the playlists', 33 the hit
// overlay), the pictures, and the enemy collision for kind 33 at CK_ST1BOSS_COLLISION:
// capsules on the weak point 111 and the body.
constexpr int CK_ST1BOSS_BANK = 182;
constexpr int CK_ST1BOSS_NODES = 164;
constexpr int CK_ST1BOSS_MOTIONS = 37;
constexpr int CK_ST1BOSS_COLLISION = 54;
// The weak point's capsule radius about its node.
constexpr float CK_ST1BOSS_WEAK_RADIUS = 2.0f;
// Node counts of the pieces at items 0 to 6: chain, rags L00 and L01, the two head
// cloths, the short rag, the ear ring.
constexpr int CK_ST1BOSS_PIECES = 7;
constexpr int CK_ST1BOSS_PIECE_NODES[CK_ST1BOSS_PIECES] = {15, 36, 30, 12, 12, 11, 2};
CkBank CkSt1BossFigureBank();

// The frames of the boss's motion at bank item `item` (8 to 44).
int CkSt1BossMotionFrames(int item);

// A stretch of an attack area on the camera timeline: from a camera frame the approach
// motions play (each its number of runs), then the attack motions once each. The
// approach must be over by the area's first attack frame, so that the attack plays
// when the area acts on it, and the attack must last past the area's last frame.
struct CkSt1BossSpan {
    const char* what;
    float from;
    std::vector<std::pair<int, int>> approach; // (item, runs)
    std::vector<int> attack;
    float startBy, endAfter;
};
const std::vector<CkSt1BossSpan>& CkSt1BossSpans();
