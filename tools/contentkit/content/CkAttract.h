// Banks of the title and the tutorial (stand-ins, labelled so that a frame read back
// tells what is on screen):
// - bank 180 (title): effect data 0, one trunk of the title's length whose leaf shows
//   the picture "180/1 title effect" of resource list 1, swinging side to side, which
//   the title plays in the game scene;
// - bank 181 (tutorial): scenes 0-3 ("HCSC"; 2 the sub-captions, 3 the captions) over
//   crop table 4 ("HCSA"), the recording 5, atlases 6 (language 0) and 7 (language 1).
//   Every scene is the labelled scene of bank 67's kind: bank n shows a cell on a
//   colour of the scene and the atlas naming what it stands for, "181/3 cap <k>
//   open" or "close" for caption k's banks, "181/2 sub <k> open" for the
//   sub-captions', "181/<scene> bank <n>" for the rest; the captions stand
//   above the middle of the layout, the sub-captions below it. The caption banks 0-15
//   and the sub-caption banks 0-5 are laid out for 5:3 screens (1280 x 768), the rest
//   for 640 x 480.
#pragma once

#include "tools/contentkit/formats/CkDblk.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkLabel.h"

#include <string>

constexpr int CK_TITLE_BANK = 180;
constexpr int CK_TITLE_EFFECT_ITEM = 0;
constexpr int CK_TITLE_RESOURCE_ITEM = 1;

constexpr int CK_TUTORIAL_BANK = 181;
constexpr int CK_TUTORIAL_SCENES = 4;
constexpr int CK_TUTORIAL_CROPS_ITEM = 4;
constexpr int CK_TUTORIAL_RECORDING_ITEM = 5;
constexpr int CK_TUTORIAL_TEXTURE_LANGUAGE0 = 6;
constexpr int CK_TUTORIAL_TEXTURE_LANGUAGE1 = 7;
constexpr int CK_TUTORIAL_ITEMS = 8;

CkBank CkTitleBank();
// Effect resources of one picture (CkRolePicture) standing for `role`.
struct CkEffectResources;
CkEffectResources CkRolePictureResources(int bank, int item, const std::string& role);

std::string CkTutorialLabel(int scene, int bank);
CkRgba CkTutorialColour(int scene, int texture);
bool CkTutorialWideBank(int scene, int bank);
int CkTutorialCropId(int scene, int bank);
CkPictureLayout CkTutorialAtlasLayout();
CkPicture CkTutorialAtlas(int texture);
Dblk::Scene CkTutorialScene(int scene);
Dblk::TexCrops CkTutorialCrops();
CkBank CkTutorialBank();

// The attract rooms, scenery banks (CkBgCollision.h) that the advertise and tutorial
// scripts place: 59 (advertise) and 178 (stage0t_0common, the tutorial's), each a room
// 60 wide and 80 deep, walls 20 high, its floor from z 30 back, and a rail camera of
// 1200 frames (item 5) looking at the origin from 24 in front and 6 above while it
// moves sideways. The scripts' zako stand around the origin.
constexpr int CK_ADVERTISE_BANK = 59;
constexpr int CK_TUTORIAL_ROOM_BANK = 178;
constexpr int CK_ROOM_CAMERA_FRAMES = 1200;
CkBank CkAdvertiseRoomBank();
CkBank CkTutorialRoomBank();
// A room's width, depth (from z 30 back) and wall height, and its back wall's when that
// stands lower (0: as high as the others).
struct CkRoomSize {
    float width = 60.0f;
    float depth = 80.0f;
    float height = 20.0f;
    float backHeight = 0.0f;
};
// Such a room in `bank`, its pictures reading `label`, its camera moving `travel`
// sideways (the stand-in stages' rooms are these too).
CkBank CkRoomBank(int bank, const char* label, float travel, CkRoomSize size = {});
