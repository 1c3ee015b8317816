// Banks of the title and the tutorial (stand-ins, labelled so that a frame read back
// tells what is on screen):
// - bank 180 (title): effect data 0, one trunk showing the labelled picture "180/1 0"
//   of resource list 1, which the title plays in the game scene;
// - bank 181 (tutorial): scenes 0-3 ("HCSC"; 2 the sub-captions, 3 the captions) over
//   crop table 4 ("HCSA"), the recording 5, atlases 6 (language 0) and 7 (language 1).
//   Every scene is the labelled scene of bank 67's kind: bank n shows the cell
//   "181/<scene> bank <n>" on a colour of the scene and the atlas; the captions stand
//   above the middle of the layout, the sub-captions below it. The caption banks 0-15
//   and the sub-caption banks 0-5 are laid out for 5:3 screens (1280 x 768), the rest
//   for 640 x 480.
#pragma once

#include "tools/contentkit/CkDblk.h"
#include "tools/contentkit/CkLabel.h"
#include "tools/contentkit/CkManifest.h"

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

std::string CkTutorialLabel(int scene, int bank);
CkRgba CkTutorialColour(int scene, int texture);
bool CkTutorialWideBank(int scene, int bank);
int CkTutorialCropId(int scene, int bank);
CkPictureLayout CkTutorialAtlasLayout();
CkPicture CkTutorialAtlas(int texture);
Dblk::Scene CkTutorialScene(int scene);
Dblk::TexCrops CkTutorialCrops();
CkBank CkTutorialBank();
