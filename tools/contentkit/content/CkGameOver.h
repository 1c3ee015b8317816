// Bank 65, the game-over screens' sprites: the game-over text (scene 0, crop table 2,
// atlas 4) and the map of the route the game-over walk follows (scene 1, crop table
// 3, atlas 5). The text scene is one family of one cast with 96 animation banks of 60
// frames; bank n shows the cell labelled "65/0 bank n", magnified and centred in the
// layout the bank is made for (banks 0-2 the 1280 x 768 layout of 5:3 screens, the
// others 640 x 480). The map scene shows the same six cells in all its banks, one per
// stage, which the game draws on the floor (sprite point (x, y) at world (-x/10, -y/10)
// on x and z): cell k covers x -64..64 and z 128k..128(k+1) on the stage's colour,
// with a road along every route list of game/screen/GameOverRouteKeys.h and from each
// list to those of the next group. The cell is tiled with labels: "65/5 route i" near
// route list i (every list has at least one such tile, the nearest free one to it),
// "65/1 stage k+1" away from the roads.
#pragma once

#include "tools/contentkit/formats/CkDblk.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkLabel.h"

#include <string>
#include <vector>

struct TROUTEKEYLIST;

constexpr int CK_GAMEOVER_BANK = 65;
constexpr int CK_GAMEOVER_TEXT_SCENE = 0, CK_GAMEOVER_MAP_SCENE = 1;
constexpr int CK_GAMEOVER_TEXT_CROPS = 2, CK_GAMEOVER_MAP_CROPS = 3;
constexpr int CK_GAMEOVER_TEXT_TEXTURE = 4, CK_GAMEOVER_MAP_TEXTURE = 5;
constexpr int CK_GAMEOVER_ITEMS = 6;
// The map: stage cells of 256 texels a side, two texels a world unit, in an atlas of
// four columns and two rows.
constexpr int CK_GAMEOVER_MAP_CELLS = 6;
constexpr int CK_GAMEOVER_MAP_CELL_TEXELS = 256;
constexpr float CK_GAMEOVER_MAP_TEXELS_PER_UNIT = 2.0f;
constexpr float CK_GAMEOVER_MAP_HALF_WIDTH = 64.0f;
constexpr float CK_GAMEOVER_MAP_CELL_LENGTH = 128.0f;
// The label tiles of a map cell, texels, and how many lie across and along a cell.
constexpr uint32_t CK_GAMEOVER_MAP_TILE_WIDTH = 128, CK_GAMEOVER_MAP_TILE_HEIGHT = 16;
constexpr int CK_GAMEOVER_MAP_TILE_COLUMNS = int(CK_GAMEOVER_MAP_CELL_TEXELS / CK_GAMEOVER_MAP_TILE_WIDTH);
constexpr int CK_GAMEOVER_MAP_TILE_ROWS = int(CK_GAMEOVER_MAP_CELL_TEXELS / CK_GAMEOVER_MAP_TILE_HEIGHT);
// Half the width of a road, world units.
constexpr float CK_GAMEOVER_ROAD_HALF_WIDTH = 2.0f;
constexpr CkRgba CK_GAMEOVER_ROAD = {196, 196, 184, 255};

// Bank 60's game-over camera motions (items 7 to 9, one for each set of players who
// joined): the fall reloads the resident banks when the motion passes frame 300 and
// ends 600 frames in, so they last longer than that.
constexpr int CK_GAMEOVER_FIRST_CAMERA = 7;
constexpr int CK_GAMEOVER_CAMERA_FRAMES = 720;
// Camera k of the three: up and in front of the fallen figures (the game moves it along
// the route), each a little further out.
std::string CkGameOverCameraImage(int k);

std::string CkGameOverTextLabel(int bank);
std::string CkGameOverMapLabel(int cell);
// The label of the tiles that name route list (check point) `list`.
std::string CkGameOverRouteLabel(int list);
// The route list that tile `tile` of stage cell `cell` names, -1 where it carries the
// stage's label; tiles row by row from the cell's top-left texel.
int CkGameOverMapTileRoute(int cell, int tile);
// The paper of stage cell 0-5.
CkRgba CkGameOverMapColour(int cell);

// The texel of the map atlas where world point (x, z) lies, false off the map.
bool CkGameOverMapTexel(float x, float z, uint32_t* u, uint32_t* v);
// The distance from world point (x, z) to route list `list`: to its nearest segment, or
// to its point when it has one; and to the straight join from list `from`'s last point
// to list `to`'s first, where the walk goes from one list to the next it added.
float CkGameOverDistanceToList(float x, float z, int list);
float CkGameOverDistanceToJoin(float x, float z, int from, int to);
// Whether world point (x, z) is on a road of the map.
bool CkGameOverOnRoad(float x, float z);

CkPicture CkGameOverTextAtlas();
CkPicture CkGameOverMapAtlas();
Dblk::Scene CkGameOverTextScene();
Dblk::Scene CkGameOverMapScene();
Dblk::TexCrops CkGameOverTextCrops();
Dblk::TexCrops CkGameOverMapCrops();

CkBank CkGameOverBank();

// The route table the game-over walk reads (g_pRouteTable's layout): a list for each of
// the 40 check points with its number of points and its end mark, a null entry after
// them, 143 points in all, the known points in place. Each fault is appended to
// `problems`.
void CkCheckRouteTable(const TROUTEKEYLIST* const* table, std::vector<std::string>* problems);
