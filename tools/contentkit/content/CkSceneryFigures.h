// Stage 1's scenery figures: the zombie crowds' figures of bank 202, the cut-scene
// player figures' motions and the monitor's own effect set of bank 113, and the
// monitor of bank 115, whose second texture is its screen.
#pragma once

#include <string>
#include <vector>

#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkEffect.h"

// Bank 202: the crowds' models are 3D objects 4 (standing) and 6 (travelling), each the
// zako's box figure of CK_CROWD_FIGURE_NODES nodes (objects 0-3 are the watching
// zombie's); each with its own labelled picture. Its description is the ZN classes'
// row for the bank (CkZnClassFigures).
constexpr int CK_CROWD_BANK = 202;
constexpr int CK_CROWD_FIGURE_NODES = 52;
constexpr int CK_CROWD_STANDING_OBJECT = 4;
constexpr int CK_CROWD_TRAVELLING_OBJECT = 6;
CkFigureBankDesc CkCrowdFigures();

// Bank 113: the player figures' motions 15 and 17 (CK_CSPLAYER_LONG_FRAMES, past the
// frame 1505 the gun joins at) and 16 and 18 (CK_CSPLAYER_SHORT_FRAMES, past frame
// 151, where they start), for the players' 41-node figures; the monitor's effect data
// (item 2, two trunks, each one textured quad) and its pictures (item 8), reading
// "113 monitor 0" and "113 monitor 1".
constexpr int CK_INTRO_BANK = 113;
constexpr int CK_CSPLAYER_NODES = 41;
constexpr int CK_CSPLAYER_LONG_FRAMES = 1800;
constexpr int CK_CSPLAYER_SHORT_FRAMES = 360;
constexpr int CK_MONITOR_SET_DATA = 2;
constexpr int CK_MONITOR_SET_RESOURCE = 8;
constexpr int CK_MONITOR_TRUNKS = 2;
std::string CkMonitorLabel(int trunk);
CkEffectData CkMonitorEffect();
CkEffectResources CkMonitorPictures();
CkBank CkIntroBank();

// Bank 115: 3D object 3 is the monitor, a box whose front carries the screen: material
// 0 on texture 0 (the casing), material 1 on texture 1 (the screen, which the game
// replaces with the monitor view's picture; its texture coordinates run bottom-up, as
// a render texture is stored). Objects 0 to 2 stand in as one-node boxes.
constexpr int CK_MONITOR_BANK = 115;
constexpr int CK_MONITOR_OBJECT = 3;
NnObjectDesc CkMonitorFigure();
std::string CkMonitorModelImage();
CkBank CkMonitorBank();
