// The door family's stand-in figures and motions: box figures whose nodes the door
// quads follow, and door motions that turn leaf nodes about y between two frames, so a
// door visibly swings and its quads go with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/contentkit/CkManifest.h"
#include "tools/contentkit/CkNnImage.h"

// A box figure of `nodes` nodes as a model item (CkFigure's layout).
CkItem CkPropModelItem(int nodes);
// A clamped node motion over frames start..end: each node of `leaves` turns about y
// linearly from 0 at `start` to `turn` (16-bit angle units) at `end`; the other nodes
// keep their bind pose.
NnMotionDesc CkDoorMotion(const std::vector<int>& leaves, float start, float end, int32_t turn);
CkItem CkDoorMotionItem(const std::vector<int>& leaves, float start, float end, int32_t turn);
// A breakable part's collision mesh: an upright wall 2 x halfWidth wide and `height`
// high on the part's x axis, facing +z and -z alike (both windings), material 0.
CkItem CkPartMeshItem(float halfWidth, float height);
