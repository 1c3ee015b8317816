// Stand-in content of the route-choice props: the selection screen's five cell-sprite
// scenes of bank 61 (frame, cursor, countdown and two panels over the bank's labelled
// atlas, each animation bank showing a cell of its own), the route previews' effect
// sets (trunk 0 with a branch per route, each a labelled quad naming it), and the box
// figures of the stage-1 and stage-2 containers, the shootable target and the lever.
#pragma once

#include <map>
#include <vector>

#include "tools/contentkit/formats/CkDblk.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkEffect.h"

// Bank 61's items: the scenes of the frame, left panel, right panel, cursor and
// countdown, and the crop table they cut the atlas with.
constexpr int CK_ROUTE_SCENE_ITEMS[5] = {43, 44, 45, 46, 47};
constexpr int CK_ROUTE_CROPS_ITEM = 55;
// The crop that cuts the whole atlas: the panels' preview casts show it until the
// selector puts the preview's render surface in its place.
constexpr int CK_ROUTE_WHOLE_CROP = 96;
// Scene item -> sprite: 0 frame, 1 cursor, 2 countdown, 3 left panel, 4 right panel.
constexpr int CK_ROUTE_SPRITE_OF_ITEM[5] = {0, 3, 4, 1, 2};
// The countdown's choosing banks last this long (at four frames a frame step, past
// both voice cues at 500 and 800).
constexpr int CK_ROUTE_COUNTDOWN_FRAMES = 960;
constexpr int CK_ROUTE_OPENING_FRAMES = 40;
constexpr int CK_ROUTE_LOOP_FRAMES = 60;
// The preview rectangle of each panel in the 640 x 480 layout (left, top, width,
// height); 5:3 banks lay it out scaled to 1280 x 768.
constexpr float CK_ROUTE_PREVIEW[2][4] = {{40, 120, 260, 195}, {340, 120, 260, 195}};

// The animation banks of bank 61's item when it is one of the selector's scenes, else 0.
int CkRouteSceneBanks(int item);
// The atlas cell a sprite's animation bank shows (its crop id): 16 cells a sprite.
int CkRouteCell(int sprite, int bank);
int CkRouteBankEnd(int sprite, int bank);
Dblk::Scene CkRouteSelectScene(int sprite);
Dblk::TexCrops CkRouteSelectCrops();
// Puts the five scenes and the crop table into bank 61's list.
void CkRouteSelectPut(std::vector<CkItem>& list);

// The previews' effect data and its two labelled pictures ("<bank> route 0/1").
CkEffectData CkRoutePreviewData();
CkEffectResources CkRoutePreviewResources(int bank);

// The props' figure banks: 119 (the stage-1 container at item 5), 136 (the stage-2
// container at 0 with nodes 1 and 20, its lock at 1, motions 6 to 8), 159 (the
// target's fall at 14) and 160 (the lever at 0, its pull and reset at 52 and 53);
// the previews' banks 122, 134 and 150 with the sets the selector's words choose
// (122 also the stage-1 stage set at 0/1 whose trunk 1 is the container's burst).
constexpr int CK_ROUTE_CONTAINER2_NODES = 21;
std::vector<CkBank> CkRouteBanks();
// The items of those banks the door family's also fill (122, 136, 150, 159, 160), by
// bank and item: only what the route props read (136's models and motions, 159's
// target and its fall, 160's pull and reset, the effect sets). The door family's writer
// (CkPropBanks) places them beside its own, so that the tree's banks hold both.
std::map<int, std::map<int, CkItem>> CkRouteSharedItems();
