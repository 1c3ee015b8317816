// The carriers' stand-in figures and motions: the escalator of 47 step nodes on a
// slope with step motions that move every step one node along per pass, the train's
// figure and run, the second train's run and the last car's mesh, the crane's hook,
// platform and rope, and the stage-5 cars with their glass, path, body, sway and break
// motions and collision meshes. The models are the door family's labelled boxes; the
// banks are written by that family's writer (CkPropBanks), which places these items.
#pragma once

#include <map>
#include <vector>

#include "tools/contentkit/formats/CkManifest.h"

// A node carried in a straight line from one place to another between two frames.
struct CkNodeTravel {
    int node;
    float from[3];
    float to[3];
};
// A node motion (linear, clamped or looping) of translations only.
CkItem CkTravelMotionItem(const std::vector<CkNodeTravel>& nodes, float start, float end, bool loop = false);

// The escalator: model 0 of bank 147 (CK_ESCALATOR_STEPS step nodes under the root),
// step n's place on the slope, and its step motions 7 to 10 (9 climbs, the others go
// down), CK_ESCALATOR_PASS frames a pass.
constexpr int CK_ESCALATOR_STEPS = 47;
constexpr float CK_ESCALATOR_PASS = 120.0f;
std::vector<float> CkEscalatorStepPlace(int step);

// The carriers' items by bank and item, for the door family's writer: banks 137, 147,
// 152 and 161 whole (models, motions, meshes) and bank 153's mesh 6 and motion 85,
// whose models the door family's writer places around them.
std::map<int, std::map<int, CkItem>> CkCarrierBankItems();
