#include "tools/contentkit/content/CkAttract.h"

#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkLogo.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkSceneTemplate.h"
#include "tools/contentkit/content/CkTutorialRecording.h"
#include "tools/contentkit/writers/CkEffect.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int kSubCaptionScene = 2;
constexpr int kCaptionScene = 3;
// Where the captions and sub-captions stand: above and below the middle, by this part
// of the layout's height.
constexpr float kCaptionDrop = -0.25f;
constexpr float kSubCaptionDrop = 0.25f;
// The title's effect lasts as long as the title and swings by this much each way.
constexpr float kTitleFrames = 420.0f;
constexpr float kEffectSwing = 1.5f;
constexpr float kEffectSwingPeriod = 120.0f;
// The effect is the backdrop the title's cells stand over: the title's camera looks at
// it from about 25 units, where the view is about 26 units across and 20 high, so a
// leaf this large fills the screen wherever it swings (a small one in the middle hides
// behind scene 8's cells).
constexpr float kTitleHalfWidth = 16.0f;
constexpr float kTitleHalfHeight = 12.0f;

} // namespace

CkEffectResources CkRolePictureResources(int bank, int item, const std::string& role)
{
    CkEffectResources resources;
    resources.resources.push_back({CkResourceChunk("DDS ", CkDdsArgb(CkRolePicture(bank, item, role))), 0});
    return resources;
}

CkBank CkTitleBank()
{
    std::vector<CkItem> list;
    list.push_back(CkEffectDataItem(CkSwingingQuadEffect(kTitleFrames, kEffectSwing, kEffectSwingPeriod, kTitleHalfWidth, kTitleHalfHeight)));
    list.push_back(
        CkEffectResourceItem(CkRolePictureResources(CK_TITLE_BANK, CK_TITLE_RESOURCE_ITEM, "title effect")));
    return CkBank{CK_TITLE_BANK, {list}, {}};
}

std::string CkTutorialLabel(int scene, int bank)
{
    // Captions come in (opening, closing) pairs of banks, 16 banks for 5:3 screens then
    // 16 for the others; sub-captions likewise by 6. "181/3 cap 2 open": caption 2's
    // opening animation (short enough for a cell).
    char text[48];
    const int pairs = scene == kCaptionScene ? 16 : scene == kSubCaptionScene ? 6 : 0;
    if (pairs && bank < 2 * pairs) {
        const int k = bank % pairs;
        snprintf(text, sizeof text, "%d/%d %s %d %s", CK_TUTORIAL_BANK, scene,
                 scene == kCaptionScene ? "cap" : "sub", k / 2, k % 2 ? "close" : "open");
    } else {
        snprintf(text, sizeof text, "%d/%d bank %d", CK_TUTORIAL_BANK, scene, bank);
    }
    return text;
}

CkRgba CkTutorialColour(int scene, int texture) { return CkBankColour(CK_TUTORIAL_BANK, texture * 16 + scene); }

bool CkTutorialWideBank(int scene, int bank)
{
    switch (scene) {
    case kCaptionScene: return bank < 16;
    case kSubCaptionScene: return bank < 6;
    default: return bank == 0;
    }
}

int CkTutorialCropId(int scene, int bank) { return scene * CK_SCENE_BANKS + bank; }

CkPictureLayout CkTutorialAtlasLayout()
{
    // Bank 67's cells, one row of eight for every eight banks of every scene.
    CkPictureLayout l = CkLogoAtlasLayout(CK_LOGO_FIRST_CROPS);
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
    std::vector<CkItem> list;
    for (int s = 0; s < CK_TUTORIAL_SCENES; ++s)
        list.push_back(CkSceneItem(Dblk::WriteScene(CkTutorialScene(s)).Bytes()));
    list.push_back(CkCropsItem(Dblk::WriteTexCrops(CkTutorialCrops()).Bytes()));
    list.push_back(CkTutorialRecordingItem());
    for (int t = CK_TUTORIAL_TEXTURE_LANGUAGE0; t <= CK_TUTORIAL_TEXTURE_LANGUAGE1; ++t)
        list.emplace_back("HTEX", CkTextureArchive({CkTutorialAtlas(t)}));
    return CkBank{CK_TUTORIAL_BANK, {list}, {}};
}

CkBank CkRoomBank(int bank, const char* label, float travel, CkRoomSize size)
{
    CkSceneryDesc desc{bank, label, CkBankColour(bank),
                       CkRoomPieces(size.width, size.depth, size.height, 30.0f, size.backHeight)};
    desc.cameraFrames = CK_ROOM_CAMERA_FRAMES;
    desc.cameraDistance = 24.0f;
    desc.cameraHeight = 6.0f;
    desc.cameraTravel = travel;
    return CkSceneryBank(desc);
}

CkBank CkAdvertiseRoomBank() { return CkRoomBank(CK_ADVERTISE_BANK, "advertise room", -8.0f); }

CkBank CkTutorialRoomBank() { return CkRoomBank(CK_TUTORIAL_ROOM_BANK, "tutorial room", 6.0f); }
