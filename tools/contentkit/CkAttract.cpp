/*
 * Builds the title and tutorial banks as ordered lists of packed items. For the tutorial, one cell
 * numbering, scene by scene and bank by bank, ties the atlas pictures, the crop table and the
 * scenes together, so a scene's bank shows the cell labelled with its own numbers. Both atlases
 * share that layout and differ in colour.
 */
#include "tools/contentkit/CkAttract.h"

#include "tools/contentkit/CkEffect.h"
#include "tools/contentkit/CkLogo.h"
#include "tools/contentkit/CkResident.h"
#include "tools/contentkit/CkSceneTemplate.h"
#include "tools/contentkit/CkTutorialRecording.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int kSubCaptionScene = 2;
constexpr int kCaptionScene = 3;
// Where the captions and sub-captions stand: above and below the middle, by this part
// of the layout's height.
constexpr float kCaptionDrop = -0.25f;
constexpr float kSubCaptionDrop = 0.25f;

} // namespace

CkBank CkTitleBank()
{
    std::vector<CkItem> list;
    list.push_back(CkEffectDataItem(CkLabelledQuadEffect(1)));
    // An item's number is its place in the list, so this push must stay second to match
    // CK_TITLE_RESOURCE_ITEM.
    list.push_back(CkEffectResourceItem(CkLabelledQuadResources(CK_TITLE_BANK, CK_TITLE_RESOURCE_ITEM, 1,
                                                                CkSmallLayout())));
    return CkBank{CK_TITLE_BANK, {list}, {}};
}

std::string CkTutorialLabel(int scene, int bank)
{
    char text[32];
    snprintf(text, sizeof text, "%d/%d bank %d", CK_TUTORIAL_BANK, scene, bank);
    return text;
}

// Texture is the atlas's item number: scene 3 takes colour 99 in atlas 6 and 115 in atlas 7.
// Scenes below 16 cannot collide.
CkRgba CkTutorialColour(int scene, int texture) { return CkBankColour(CK_TUTORIAL_BANK, texture * 16 + scene); }

bool CkTutorialWideBank(int scene, int bank)
{
    // Scenes 0 and 1 have only bank 0 wide.
    switch (scene) {
    case kCaptionScene: return bank < 16;
    case kSubCaptionScene: return bank < 6;
    default: return bank == 0;
    }
}

// Also the atlas cell index, which CkTutorialAtlas splits back by division and remainder; change
// them together.
int CkTutorialCropId(int scene, int bank) { return scene * CK_SCENE_BANKS + bank; }

CkPictureLayout CkTutorialAtlasLayout()
{
    // Bank 67's cells, one row of eight for every eight banks of every scene.
    CkPictureLayout l = CkLogoAtlasLayout(CK_LOGO_FIRST_CROPS);
    // The division drops any remainder, so the cell total must be a multiple of the columns or the
    // last banks lose their cells.
    l.rows = uint32_t(CK_TUTORIAL_SCENES * CK_SCENE_BANKS) / l.columns;
    l.height = l.rows * l.cellHeight;
    return l;
}

CkPicture CkTutorialAtlas(int texture)
{
    const CkPictureLayout layout = CkTutorialAtlasLayout();
    return CkLabelledCells(
        layout, layout.Cells(),
        [&](uint32_t cell) { return CkTutorialLabel(int(cell) / CK_SCENE_BANKS, int(cell) % CK_SCENE_BANKS); },
        [&](uint32_t cell) { return CkTutorialColour(int(cell) / CK_SCENE_BANKS, texture); }, CkRgba{0, 0, 0, 255});
}

Dblk::Scene CkTutorialScene(int scene)
{
    return CkCentredScene(
        CkTutorialAtlasLayout(), CK_LOGO_MAGNIFY, [&](int n) { return CkTutorialCropId(scene, n); },
        [&](int n) { return CkTutorialWideBank(scene, n); },
        scene == kCaptionScene ? kCaptionDrop : scene == kSubCaptionScene ? kSubCaptionDrop : 0.0f);
}

Dblk::TexCrops CkTutorialCrops()
{
    const CkPictureLayout atlas = CkTutorialAtlasLayout();
    return CkCellCrops("tutorial", int(atlas.Cells()), [&](int k) { return CkCellArea(atlas, uint32_t(k)); });
}

CkBank CkTutorialBank()
{
    // Push order sets the item numbers: scenes 0-3, crops 4, recording 5, atlases 6 and 7.
    std::vector<CkItem> list;
    for (int s = 0; s < CK_TUTORIAL_SCENES; ++s)
        list.push_back(CkSceneItem(Dblk::WriteScene(CkTutorialScene(s)).Bytes()));
    list.push_back(CkCropsItem(Dblk::WriteTexCrops(CkTutorialCrops()).Bytes()));
    list.push_back(CkTutorialRecordingItem());
    for (int t = CK_TUTORIAL_TEXTURE_LANGUAGE0; t <= CK_TUTORIAL_TEXTURE_LANGUAGE1; ++t)
        list.emplace_back("HTEX", CkTextureArchive({CkTutorialAtlas(t)}));
    return CkBank{CK_TUTORIAL_BANK, {list}, {}};
}
