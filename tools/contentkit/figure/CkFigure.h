// Stand-in figures, motions and cameras as model data images: every node of a figure
// is a small textured box of its own (one rigid mesh set per node over one shared
// box), so a figure shows each node where its pose puts it; walks move a root node
// over their whole length, falls lay it on the floor; cameras look at the origin from a
// distance. The banks the stand-in content makes of them:
// tools/contentkit/content/CkFigureBanks.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "nnlib/Math/nnMotion.h"
#include "tools/contentkit/formats/CkNnImage.h"

// Half the side of a node's box, in model units.
constexpr float CK_BOX_HALF = 0.25f;

// A node whose box is drawn at a size of its own: half its sides along x, y and z and
// its centre in the figure's bind pose. The node carries it: it moves and turns with
// the node, about the node's place. Each of its six faces shows the whole picture
// upright, so the label reads from any side.
struct CkNodeBox {
    int node;
    std::array<float, 3> half;
    std::array<float, 3> centre = {};
};

struct CkFigureDesc {
    int nodes = 1;
    // Parent of each node (depth first; -1 for the root). Empty: node 0 is the root,
    // node 1 its child and every further node a child of node 1.
    std::vector<int16_t> parents;
    // Distance between neighbouring boxes. A negative one lays node 1's rows below it
    // (and its columns from the right): a figure that hangs.
    float spacing = 0.6f;
    // Half the side of every box.
    float half = CK_BOX_HALF;
    // Nodes drawn as boxes of their own size in place of the common box: a figure whose
    // nodes lie close together (where its hit shapes and motions put them) still shows
    // as large as the game's cameras need to see it.
    std::vector<CkNodeBox> boxes = {};
    // A figure that fades (a dying zako): drawn with a draw's alpha, over what lies
    // behind it (CkFadingPictureMaterial).
    bool fades = false;
};

// One unlit kind-1 material on texture 0 (white, opaque), with the texture's wrap mode
// for both axes: the object's only material.
void CkUnlitPictureMaterial(NnObjectDesc& o, uint32_t wrap);
// The same picture shown at the same colours, lit so that a draw's alpha (the diffuse
// alpha it multiplies) reaches it, blending by that alpha. Its colour is all emission:
// lights add nothing, so it shows its picture as the unlit one does, and at alpha 1 it
// covers what lies behind as the opaque one does.
void CkFadingPictureMaterial(NnObjectDesc& o, uint32_t wrap);

// Where the figure's nodes stand in its bind pose (model space), by node.
std::vector<NNS_VECTOR> CkFigurePlaces(const CkFigureDesc& figure);

// The model's object: nodes with bounds filled (centre, radius, box), one kind-1
// material whose texture is entry 0 of the texture list, one box under every node.
NnObjectDesc CkBoxFigure(const CkFigureDesc& figure);
// The model item's image: a one-entry texture list, then the object.
void CkWriteModel(NnImageBuilder& b, const CkFigureDesc& figure);
std::string CkModelImage(const CkFigureDesc& figure);

// Frames a second the motions are made for.
constexpr int CK_MOTION_RATE = 60;

// A node motion over frames 0..frames: `root` moves one unit a second along z, and
// every node turns a quarter round y and back, so each node's track is read.
NnMotionDesc CkNodeMotion(int nodes, int root, int frames);
std::string CkMotionImage(int nodes, int root, int frames);

// A point of a keyed path: where the path stands at `frame`. Between two keys a path
// runs straight and evenly; before its first key and after its last it stands there.
struct CkPathKey {
    float frame;
    NNS_VECTOR at;
};

// A node motion over frames 0..frames whose node 1 (the root, child of node 0) runs
// along `path` in model space (node 0 stays still); every other node turns a quarter
// round y and back, so each node's track is read. `play` is the playback kind
// (NN_MOTION_PLAY_REPEAT or NN_MOTION_PLAY_CLAMP).
NnMotionDesc CkPathMotion(int nodes, int frames, const std::vector<CkPathKey>& path, uint32_t play);
std::string CkPathMotionImage(int nodes, int frames, const std::vector<CkPathKey>& path, uint32_t play);
// The walks of the figure banks: a path motion whose root travels along +z linearly in
// the frame at `speed` units a frame over frames 0..frames, at its standing height.
NnMotionDesc CkWalkMotion(int nodes, int frames, float speed, uint32_t play);
std::string CkWalkMotionImage(int nodes, int frames, float speed, uint32_t play);

// The left/right node pairs of a box figure of `nodes` nodes in the default layout:
// the boxes of one row at mirrored columns (column c and 7 - c); a box whose mirrored
// column is not there pairs with -1 (it mirrors onto itself).
std::vector<std::array<int32_t, 2>> CkMirrorPairs(int nodes);

// A fall, played once: `root` sinks from its standing height to the floor (its box
// resting on it, at CK_BOX_HALF) and tips a quarter round x over frames 0..down, and
// lies there to the end (frames). `down` negative: the whole length (the game-over
// characters); 0: lying from the first frame. Forward the body comes to lie along +z
// (the way the figure walks), backward along -z.
NnMotionDesc CkFallMotion(int root, int frames, int down = -1, bool backward = false);
std::string CkFallMotionImage(int root, int frames, int down = -1, bool backward = false);

// An up-vector camera `distance` in front of the origin and `height` above it, looking
// at it with a vertical field of `fovy` angle units (0 keeps the game camera's own when
// played as an offset, but shows nothing played whole: the content check refuses it in
// a bank), and a clamped motion over frames 0..frames moving it `travel` units
// sideways.
void CkWriteCamera(NnImageBuilder& b, float distance, float travel, int frames, float height = 0.0f,
                   int32_t fovy = 0);
std::string CkCameraImage(float distance, float travel, int frames, float height = 0.0f, int32_t fovy = 0);
// The far plane the content's cameras carry unless they say otherwise.
constexpr float CK_CAMERA_FAR = 1000.0f;
// An up-vector camera looking at the origin from the keyed path `eye` (the record
// stands at its first key) over a clamped motion of frames 0..frames, with a vertical
// field of `fovy` angle units (0 as for CkWriteCamera) and its far plane `far` units
// deep.
void CkWriteKeyedCamera(NnImageBuilder& b, const std::vector<CkPathKey>& eye, int frames, int32_t fovy,
                        float far = CK_CAMERA_FAR);
std::string CkKeyedCameraImage(const std::vector<CkPathKey>& eye, int frames, int32_t fovy,
                               float far = CK_CAMERA_FAR);
// A camera `distance` in front of the point `at` (+z) and `above` it looking at it with
// a vertical field of `fovy` angle units (0 keeps the game camera's own, as for
// CkWriteCamera), both rising `rise` units linearly from frame riseStart over
// riseFrames frames, clamped, frames long.
std::string CkRisingCameraImage(float distance, float rise, float riseStart, float riseFrames, int frames,
                                float above = 0.0f, int32_t fovy = 0, std::array<float, 3> at = {});
// A rail camera `height` above the origin looking along (dx, 0, dz) at a target `look`
// units ahead (negative: behind, back against its travel), whose eye and target travel
// (dx, 0, dz) over a clamped motion of frames 0..frames; played whole, it carries a
// 45-degree field of view.
void CkWriteRailCamera(NnImageBuilder& b, float dx, float dz, int frames, float height, float look = 100.0f);
std::string CkRailCameraImage(float dx, float dz, int frames, float height, float look = 100.0f);
// The same rail camera aimed elsewhere: its target (aimX, 0, aimZ) from the eye; its
// eye starts `startZ` along z.
void CkWriteAimedRailCamera(NnImageBuilder& b, float dx, float dz, int frames, float height, float aimX, float aimZ,
                            float startZ = 0.0f);
std::string CkAimedRailCameraImage(float dx, float dz, int frames, float height, float aimX, float aimZ,
                                   float startZ = 0.0f);

// The image's bytes from the builder's words.
std::string CkImageBytes(const NnImageBuilder& b);

// A material motion over frames 0..phases x phaseFrames: material 0's texture slot 0
// shows entry p of its list from frame p x phaseFrames on.
NnMotionDesc CkTextureCycleMotion(int phases, int phaseFrames);
std::string CkTextureCycleImage(int phases, int phaseFrames);
