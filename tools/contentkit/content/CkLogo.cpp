/*
 * Builds the pictures, crop tables and scenes of bank 67 from one table, kScenesOfCrops, which
 * says which scenes share an atlas and in what order. A scene's place in its list fixes its block
 * of cells. CkLogoCropId goes from scene and bank to a cell, and CkLogoAtlas goes back from a cell
 * to the scene and bank it labels. CkLogoAtlasLayout gives the grid to atlas, crops and scenes
 * alike, so the three agree. CkLogoBank gathers the results in item order.
 */
#include "tools/contentkit/content/CkLogo.h"

#include "game/screen/Advertise.h"
#include "tools/contentkit/content/CkSceneTemplate.h"

#include <cstdio>
#include <vector>

namespace {

// The scenes cut from each crop table, in the order of their cells.
const std::vector<int> kScenesOfCrops[3] = {{0, 1, 2, 3, 6, 7, 8}, {5}, {4, 9}};

// The scene's index within its own table's list, not its number: scene 6 has slot 4 in table 10,
// and scene 9 has slot 1 in table 12.
int Slot(int scene)
{
    const int crops = CkLogoCropsItem(scene);
    if (crops < 0)
        return -1;
    const std::vector<int>& list = kScenesOfCrops[crops - CK_LOGO_FIRST_CROPS];
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == scene)
            return int(i);
    return -1;
}

} // namespace

int CkLogoCropsItem(int scene)
{
    for (int c = 0; c < 3; ++c)
        for (int s : kScenesOfCrops[c])
            if (s == scene)
                return CK_LOGO_FIRST_CROPS + c;
    return -1;
}

// Each scene owns CK_SCENE_BANKS cells in a row. With 96 banks, bank 5 of scene 6 (slot 4) is crop
// 4 * 96 + 5 = 389.
int CkLogoCropId(int scene, int bank) { return Slot(scene) * CK_SCENE_BANKS + bank; }

int CkLogoTextureItem(int cropsItem)
{
    switch (cropsItem) {
    case 10: return CK_LOGO_TEXTURE_LANGUAGE0;
    case 11: return CK_LOGO_TEXTURE_GLYPHS;
    case 12: return CK_LOGO_TEXTURE_WARNING;
    default: return -1;
    }
}

int CkLogoCropsOfTexture(int texture)
{
    switch (texture) {
    case CK_LOGO_TEXTURE_LANGUAGE0:
    case CK_LOGO_TEXTURE_LANGUAGE1: return 10;
    case CK_LOGO_TEXTURE_GLYPHS: return 11;
    case CK_LOGO_TEXTURE_WARNING: return 12;
    default: return -1;
    }
}

bool CkLogoWideBank(int scene, int bank) { return scene == 4 ? bank < 4 : bank == 0; }

std::string CkLogoLabel(int scene, int bank)
{
    if (scene == CK_LOGO_GLYPH_SCENE) {
        // The glyphs run twice, once for each screen layout; the banks after both runs get an
        // empty label.
        if (bank < 0 || bank >= 2 * ADVERTISE_GLYPH_COUNT)
            return std::string();
        return std::string(1, ADVERTISE_GLYPHS[bank % ADVERTISE_GLYPH_COUNT]);
    }
    char text[32];
    snprintf(text, sizeof text, "%d/%d bank %d", CK_LOGO_BANK, scene, bank);
    return text;
}

// Scene numbers stay below 16, so no two pairs of texture and scene share an index: scene 7 gives
// 13 * 16 + 7 = 215 in one language and 231 in the other.
CkRgba CkLogoColour(int scene, int texture) { return CkBankColour(CK_LOGO_BANK, texture * 16 + scene); }

CkPictureLayout CkLogoAtlasLayout(int cropsItem)
{
    const size_t scenes = cropsItem >= 10 && cropsItem <= 12 ? kScenesOfCrops[cropsItem - 10].size() : 0;
    CkPictureLayout l;
    l.cellWidth = cropsItem == CkLogoCropsItem(CK_LOGO_GLYPH_SCENE) ? 12 : 128;
    l.cellHeight = 16;
    l.columns = 8;
    // Table 10 has 7 scenes, so 7 * 96 / 8 = 84 rows; an unknown table has no scenes and gets no
    // rows.
    l.rows = uint32_t(scenes * CK_SCENE_BANKS / l.columns);
    l.width = l.columns * l.cellWidth;
    l.height = l.rows * l.cellHeight;
    return l;
}

CkPicture CkLogoAtlas(int texture)
{
    const int crops = CkLogoCropsOfTexture(texture);
    if (crops < 0)
        return CkPicture();
    const std::vector<int>& scenes = kScenesOfCrops[crops - CK_LOGO_FIRST_CROPS];
    const CkPictureLayout layout = CkLogoAtlasLayout(crops);
    // Undoes CkLogoCropId: cell 389 of table 10 is scenes[4], scene 6, with bank 389 % 96 = 5.
    return CkLabelledCells(
        layout, layout.Cells(),
        [&](uint32_t cell) { return CkLogoLabel(scenes[cell / CK_SCENE_BANKS], int(cell % CK_SCENE_BANKS)); },
        [&](uint32_t cell) { return CkLogoColour(scenes[cell / CK_SCENE_BANKS], texture); }, CkRgba{0, 0, 0, 255});
}

Dblk::Scene CkLogoScene(int scene)
{
    if (scene == CK_LOGO_GLYPH_SCENE) {
        // At the origin, unmagnified: the line's own placement puts each character.
        Dblk::Scene s = CkSceneTemplate();
        const CkPictureLayout atlas = CkLogoAtlasLayout(CkLogoCropsItem(scene));
        Dblk::Face& face = s.families[0].faces[0];
        face.width = int(atlas.cellWidth);
        face.height = int(atlas.cellHeight);
        for (int n = 0; n < CK_SCENE_BANKS; ++n)
            face.patterns[size_t(n)].second = uint16_t(CkLogoCropId(scene, n));
        return s;
    }
    // The sprite template's timing and colour track, with this scene's cells, size and
    // place.
    return CkCentredScene(
        CkLogoAtlasLayout(CkLogoCropsItem(scene)), CK_LOGO_MAGNIFY, [scene](int n) { return CkLogoCropId(scene, n); },
        [scene](int n) { return CkLogoWideBank(scene, n); }, scene == CK_LOGO_TITLE_LOWER_SCENE ? CK_LOGO_TITLE_DROP : 0.0f);
}

Dblk::TexCrops CkLogoCrops(int cropsItem)
{
    const CkPictureLayout atlas = CkLogoAtlasLayout(cropsItem);
    return CkCellCrops("logo", int(atlas.Cells()), [&](int k) { return CkCellArea(atlas, uint32_t(k)); });
}

CkBank CkLogoBank()
{
    std::vector<CkItem> list;
    // An item's number is its position in the list, so scenes, crop tables and textures must be
    // added in this order, with none left out.
    for (int s = 0; s < CK_LOGO_SCENES; ++s)
        list.push_back(CkSceneItem(Dblk::WriteScene(CkLogoScene(s)).Bytes()));
    for (int c = CK_LOGO_FIRST_CROPS; c < CK_LOGO_FIRST_CROPS + 3; ++c)
        list.push_back(CkCropsItem(Dblk::WriteTexCrops(CkLogoCrops(c)).Bytes()));
    for (int t = CK_LOGO_TEXTURE_LANGUAGE0; t <= CK_LOGO_TEXTURE_WARNING; ++t)
        list.emplace_back("HTEX", CkTextureArchive({CkLogoAtlas(t)}));
    return CkBank{CK_LOGO_BANK, {list}, {}};
}
