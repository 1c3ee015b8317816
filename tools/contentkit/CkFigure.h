// Stand-in figures, motions and cameras as model data images: every node of a figure
// is a small textured box of its own (one rigid mesh set per node over one shared
// box), so a figure shows each node where its pose puts it; motions move a root node
// over their whole length; cameras look at the origin from a distance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/contentkit/CkNnImage.h"

// Half the side of a node's box, in model units.
constexpr float CK_BOX_HALF = 0.25f;

struct CkFigureDesc {
    int nodes = 1;
    // Parent of each node (depth first; -1 for the root). Empty: node 0 is the root,
    // node 1 its child and every further node a child of node 1.
    std::vector<int16_t> parents;
    // Distance between neighbouring boxes.
    float spacing = 0.6f;
};

// One unlit kind-1 material on texture 0 (white, opaque), with the texture's wrap mode
// for both axes: the object's only material.
void CkUnlitPictureMaterial(NnObjectDesc& o, uint32_t wrap);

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

// A fall, played once: `root` sinks from its standing height to the floor and tips a
// quarter round x over frames 0..frames, and holds there (the game-over characters).
NnMotionDesc CkFallMotion(int root, int frames);
std::string CkFallMotionImage(int root, int frames);

// An up-vector camera `distance` in front of the origin looking at it, and a clamped
// motion over frames 0..frames moving it `travel` units sideways.
void CkWriteCamera(NnImageBuilder& b, float distance, float travel, int frames);
std::string CkCameraImage(float distance, float travel, int frames);

// The image's bytes from the builder's words.
std::string CkImageBytes(const NnImageBuilder& b);
