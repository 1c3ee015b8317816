/*
 * Turns a sheet description into labelled atlas cells, a crop table, scenes and finally a packed
 * bank. One numbering ties it together: cells run scene by scene, bank by bank, step by step, and
 * the same number picks the atlas cell, the crop and the crop that a face pattern names. Nothing
 * is cached, so the step callbacks run again for each count or lookup and must give the same steps
 * each time. The item lists put scenes first, then crops, then the atlas, and the twin variant
 * relies on the atlas being last.
 */
#include "tools/contentkit/content/CkScreenSprites.h"

#include "tools/contentkit/content/CkSceneTemplate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Columns at the default cell width, which fixes the atlas width at 24 * 48 = 1152 texels.
constexpr int kColumns = 24;
constexpr int kHitCast = 2;

} // namespace

// The scene index is not checked, so callers must keep it within the sheet's scenes.
std::vector<CkSpriteStep> CkSpriteSteps(const CkSpriteSheetDesc& sheet, int scene, int bank)
{
    const CkSpriteSceneDesc& d = sheet.scenes[size_t(scene)];
    std::vector<CkSpriteStep> steps;
    if (d.steps)
        steps = d.steps(bank);
    // Also catches a callback that returns no steps, so each bank owns at least one cell; scene 2,
    // bank 5 gets the label "2.5".
    if (steps.empty()) {
        char text[16];
        snprintf(text, sizeof text, "%d.%d", scene, bank);
        steps.push_back({0, text});
    }
    return steps;
}

int CkSpritePatterns(const CkSpriteSheetDesc& sheet, int scene)
{
    int n = 0;
    for (int b = 0; b < sheet.scenes[size_t(scene)].banks; ++b)
        n += int(CkSpriteSteps(sheet, scene, b).size());
    return n;
}

// Counts the steps of the banks before this one: with banks of 1, 3 and 2 steps, bank 2 step 1 is
// pattern 1 + 3 + 1 = 5.
int CkSpritePattern(const CkSpriteSheetDesc& sheet, int scene, int bank, int step)
{
    int n = 0;
    for (int b = 0; b < bank; ++b)
        n += int(CkSpriteSteps(sheet, scene, b).size());
    return n + step;
}

int CkSpriteCell(const CkSpriteSheetDesc& sheet, int scene, int bank, int step)
{
    int n = 0;
    for (int s = 0; s < scene; ++s)
        n += CkSpritePatterns(sheet, s);
    return n + CkSpritePattern(sheet, scene, bank, step);
}

int CkSpriteCells(const CkSpriteSheetDesc& sheet)
{
    int n = 0;
    for (size_t s = 0; s < sheet.scenes.size(); ++s)
        n += CkSpritePatterns(sheet, int(s));
    return n;
}

CkSheetPlace CkSheetPlaceOf(const CkSpriteSceneDesc& scene, bool wide)
{
    if (!wide)
        return {scene.x, scene.y, scene.magnify};
    // The shift centres the scaled layout across the wide screen: x 320 becomes 533.33 + 106.67 =
    // 640, half of 1280. Magnification is the scene's own wide value, not the 5/3 scale.
    return {std::round(scene.x * CK_SPRITE_WIDE_SCALE + CK_SPRITE_WIDE_SHIFT), std::round(scene.y * CK_SPRITE_WIDE_SCALE),
            scene.wideMagnify};
}

CkPictureLayout CkSpriteAtlasLayout(const CkSpriteSheetDesc& sheet)
{
    CkPictureLayout l;
    l.cellWidth = uint32_t(sheet.cellWidth);
    l.cellHeight = CK_SPRITE_CELL_HEIGHT;
    // The atlas keeps its width: wider cells, fewer columns.
    l.columns = uint32_t(std::max(1, kColumns * CK_SPRITE_CELL_WIDTH / sheet.cellWidth));
    // Rounds up so a part-filled last row still counts: 25 cells in 24 columns give (25 + 23) / 24
    // = 2 rows.
    l.rows = (uint32_t(CkSpriteCells(sheet)) + l.columns - 1) / l.columns;
    l.width = l.columns * l.cellWidth;
    l.height = l.rows * l.cellHeight;
    return l;
}

namespace {

// The scene a cell belongs to, and its label.
int SceneOfCell(const CkSpriteSheetDesc& sheet, int cell, std::string* label)
{
    for (size_t s = 0; s < sheet.scenes.size(); ++s) {
        for (int b = 0; b < sheet.scenes[s].banks; ++b) {
            const std::vector<CkSpriteStep> steps = CkSpriteSteps(sheet, int(s), b);
            if (cell < int(steps.size())) {
                if (label)
                    *label = steps[size_t(cell)].label;
                return int(s);
            }
            cell -= int(steps.size());
        }
    }
    return -1;
}

} // namespace

CkCellRect CkSpriteCropArea(const CkSpriteSheetDesc& sheet, int cell)
{
    const CkPictureLayout layout = CkSpriteAtlasLayout(sheet);
    CkCellRect r = CkCellArea(layout, uint32_t(cell));
    const int scene = SceneOfCell(sheet, cell, nullptr);
    if (scene >= 0 && sheet.scenes[size_t(scene)].narrow) {
        r.w = CK_SPRITE_NARROW;
        // The right edge is a fraction of the atlas width, so it has to follow the narrowed w; the
        // left edge stays as it was.
        r.right = float(r.x + r.w) / float(layout.width);
    }
    return r;
}

CkRgba CkSpriteColour(const CkSpriteSheetDesc& sheet, int scene) { return CkBankColour(sheet.bank, scene); }

CkPicture CkSpriteAtlas(const CkSpriteSheetDesc& sheet)
{
    const int cells = CkSpriteCells(sheet);
    // Labels and papers are gathered up front, so one walk per cell yields both and the callbacks
    // below merely index them.
    std::vector<std::string> labels(static_cast<size_t>(cells));
    std::vector<CkRgba> papers(static_cast<size_t>(cells));
    for (int c = 0; c < cells; ++c)
        papers[size_t(c)] = CkSpriteColour(sheet, SceneOfCell(sheet, c, &labels[size_t(c)]));
    return CkLabelledCells(
        CkSpriteAtlasLayout(sheet), uint32_t(cells), [&](uint32_t c) { return labels[c]; },
        [&](uint32_t c) { return papers[c]; }, CkRgba{0, 0, 0, 255});
}

Dblk::Scene CkSpriteScene(const CkSpriteSheetDesc& sheet, int scene)
{
    const CkSpriteSceneDesc& d = sheet.scenes[size_t(scene)];
    // The scene's first cell gives the size for all its faces, since `narrow` and the cell width
    // hold for the whole scene.
    const CkCellRect cell = CkSpriteCropArea(sheet, CkSpriteCell(sheet, scene, 0, 0));
    const int casts = d.hitQuad ? 3 : 1;
    Dblk::Family family;
    for (int c = 0; c < casts; ++c) {
        Dblk::Cast cast;
        cast.id = CK_SCENE_CAST_ID + c;
        cast.faceId = c;
        // Chains the casts as siblings, 0 to 1 to 2, with -1 ending the chain.
        cast.next = c + 1 < casts ? c + 1 : -1;
        // Placed by its middle, so a magnified cell stays where the layout puts it.
        cast.pivotX = float(cell.w) / 2.0f;
        cast.pivotY = float(cell.h) / 2.0f;
        family.casts.push_back(cast);
        Dblk::Face face;
        face.faceId = c;
        face.width = int(cell.w);
        face.height = int(cell.h);
        face.cropList = 0;
        face.crop = 0;
        // Adds patterns in the order CkSpritePattern counts them; the pattern keys below index
        // this list, so both must change together.
        for (int b = 0; b < d.banks; ++b)
            for (size_t k = 0; k < CkSpriteSteps(sheet, scene, b).size(); ++k)
                face.patterns.push_back({uint16_t(0), uint16_t(CkSpriteCell(sheet, scene, b, int(k)))});
        family.faces.push_back(face);
    }
    Dblk::Scene s;
    s.families.push_back(family);
    for (int b = 0; b < d.banks; ++b) {
        const CkSheetPlace place = CkSheetPlaceOf(d, CkSpriteWideBank(d, b));
        Dblk::Bank bank;
        bank.endFrame = d.bankEnd ? d.bankEnd(b) : d.endFrame;
        std::vector<Dblk::Key<int>> hide;
        // Hidden at frame 0, shown from frame 1.
        if (d.appears && d.appears(b))
            hide = {{2, 1, 0}, {2, 0, 1}};
        if (d.vanishes && d.vanishes(b)) {
            // A bank that only vanishes needs a visible key at frame 0, or its track would hold
            // nothing but the hidden key. With an end frame of 60 it hides at 59.
            if (hide.empty())
                hide.push_back({2, 0, 0});
            hide.push_back({2, 1, bank.endFrame - 1});
        }
        const std::vector<CkSpriteStep> steps = CkSpriteSteps(sheet, scene, b);
        for (int c = 0; c < casts; ++c) {
            Dblk::Motion m;
            m.id = CK_SCENE_CAST_ID + c;
            // The key's value is the pattern index within the scene's face, not the atlas cell;
            // every cast gets the same track.
            for (size_t k = 0; k < steps.size(); ++k)
                m.pattern.keys.push_back({2, CkSpritePattern(sheet, scene, b, int(k)), steps[k].frame});
            m.x.keys.push_back({2, place.x, 0});
            m.y.keys.push_back({2, place.y, 0});
            m.scaleX.keys.push_back({2, place.magnify, 0});
            m.scaleY.keys.push_back({2, place.magnify, 0});
            // Only the first cast takes the bank's hide keys and the dimming colour track, whose
            // last key sits at CK_SCENE_FRAMES - 1 whatever the bank's own end frame.
            if (c == 0) {
                m.hide.keys = hide;
                m.colour.keys.push_back({1, Dblk::kWhite, 0});
                m.colour.keys.push_back({1, CK_SCENE_DIMMED, CK_SCENE_FRAMES - 1});
            } else if (c == kHitCast) {
                // Zero alpha rather than a hide key keeps this quad unhidden, even on frames where
                // the first cast is hidden.
                m.colour.keys.push_back({2, Dblk::Rgba{255, 255, 255, 0}, 0});
            } else {
                m.hide.keys.push_back({2, 1, 0});
            }
            bank.motions.push_back(m);
        }
        s.banks.push_back(bank);
    }
    return s;
}

Dblk::TexCrops CkSpriteCrops(const CkSpriteSheetDesc& sheet)
{
    // One crop per cell in cell order, so a crop's index is its cell number.
    return CkCellCrops(sheet.textureName, CkSpriteCells(sheet), [&](int c) { return CkSpriteCropArea(sheet, c); });
}

std::vector<CkItem> CkSpriteSceneItems(const CkSpriteSheetDesc& sheet)
{
    std::vector<CkItem> list;
    for (size_t s = 0; s < sheet.scenes.size(); ++s)
        list.push_back(CkSceneItem(Dblk::WriteScene(CkSpriteScene(sheet, int(s))).Bytes()));
    list.push_back(CkCropsItem(Dblk::WriteTexCrops(CkSpriteCrops(sheet)).Bytes()));
    return list;
}

std::vector<CkItem> CkSpriteItems(const CkSpriteSheetDesc& sheet)
{
    std::vector<CkItem> list = CkSpriteSceneItems(sheet);
    list.emplace_back("HTEX", CkTextureArchive({CkSpriteAtlas(sheet)}));
    return list;
}

CkBank CkSpriteBankWithTwin(const CkSpriteSheetDesc& sheet, const CkSpriteSheetDesc& twin)
{
    CkBank b{sheet.bank, {CkSpriteItems(sheet)}, {}};
    CkVariant variant{twin.bank, {}};
    // Replaces the last item, the atlas: with three scenes the crops are item 3 and the atlas item
    // 4. The crops stay those of `sheet`, so the twin needs the same cell width and the same steps
    // per bank.
    variant.replace.emplace_back(int(b.lists[0].size()) - 1, CkItem("HTEX", CkTextureArchive({CkSpriteAtlas(twin)})));
    b.variants.push_back(variant);
    return b;
}
