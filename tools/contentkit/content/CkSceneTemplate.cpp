/*
 * Builds a one-cast sprite scene and the crop list that cuts its atlas, and can write both out as
 * bytes. One number runs through them: bank k keys pattern k, pattern k names crop k and crop k
 * cuts cell k. CkCentredScene edits a copy of the template in place, so it relies on the
 * template's single family, cast and face and on its one motion per bank.
 */
#include "tools/contentkit/content/CkSceneTemplate.h"

#include "tools/contentkit/writers/CkLabel.h"

Dblk::Scene CkSceneTemplate(float x, float y)
{
    const CkPictureLayout atlas = CkAtlasLayout();
    Dblk::Cast cast;
    cast.id = CK_SCENE_CAST_ID;
    cast.x = x;
    cast.y = y;
    cast.faceId = 0;
    Dblk::Face face;
    face.faceId = 0;
    face.width = int(atlas.cellWidth);
    face.height = int(atlas.cellHeight);
    face.cropList = 0;
    face.crop = 0;
    for (int k = 0; k < CK_SCENE_BANKS; ++k)
        face.patterns.push_back({uint16_t(0), uint16_t(k)});
    Dblk::Scene scene;
    scene.families.push_back({{cast}, {face}});
    for (int k = 0; k < CK_SCENE_BANKS; ++k) {
        Dblk::Motion m;
        m.id = CK_SCENE_CAST_ID;
        m.pattern.keys.push_back({2, k, 0});
        m.colour.keys.push_back({1, Dblk::kWhite, 0});
        // Frames count from 0, so the dimmed key of a 60-frame bank sits on 59.
        m.colour.keys.push_back({1, CK_SCENE_DIMMED, CK_SCENE_FRAMES - 1});
        Dblk::Bank bank;
        bank.endFrame = CK_SCENE_FRAMES;
        bank.motions.push_back(m);
        scene.banks.push_back(bank);
    }
    return scene;
}

Dblk::Scene CkCentredScene(const CkPictureLayout& atlas, float magnify, const std::function<int(int)>& cropOf,
                           const std::function<bool(int)>& wide, float drop)
{
    Dblk::Scene s = CkSceneTemplate();
    Dblk::Cast& cast = s.families[0].casts[0];
    cast.scaleX = cast.scaleY = magnify;
    // Placed by its centre, so the magnified cell stays centred.
    cast.pivotX = float(atlas.cellWidth) / 2.0f;
    cast.pivotY = float(atlas.cellHeight) / 2.0f;
    Dblk::Face& face = s.families[0].faces[0];
    face.width = int(atlas.cellWidth);
    face.height = int(atlas.cellHeight);
    for (int n = 0; n < CK_SCENE_BANKS; ++n) {
        // The template already has a pattern for each bank; only the crop half of the pair
        // changes.
        face.patterns[size_t(n)].second = uint16_t(cropOf(n));
        const bool w = wide(n);
        Dblk::Motion& m = s.banks[size_t(n)].motions[0];
        m.x.keys.push_back({2, w ? 640.0f : 320.0f, 0});
        // The middle is half the height, hence the doubled drop: at 0.1, 240 becomes 288, a tenth
        // of 480 further down.
        m.y.keys.push_back({2, (w ? 384.0f : 240.0f) * (1.0f + 2.0f * drop), 0});
    }
    return s;
}

Dblk::TexCrops CkCropTemplate()
{
    const CkPictureLayout atlas = CkAtlasLayout();
    return CkCellCrops("atlas", CK_SCENE_BANKS, [&](int k) { return CkCellArea(atlas, uint32_t(k)); });
}

Dblk::TexCrops CkCellCrops(const char* textureName, int count, const std::function<CkCellRect(int)>& areaOf)
{
    Dblk::CropList list;
    list.pictureId = 0;
    list.textureName = textureName;
    for (int k = 0; k < count; ++k) {
        const CkCellRect r = areaOf(k);
        // The crop's id is its index, followed by the rectangle's edges, not its size.
        list.crops.push_back({k, r.left, r.top, r.right, r.bottom});
    }
    Dblk::TexCrops crops;
    crops.lists.push_back(list);
    return crops;
}

std::string CkSceneBlock(float x, float y) { return Dblk::WriteScene(CkSceneTemplate(x, y)).Bytes(); }

std::string CkCropBlock() { return Dblk::WriteTexCrops(CkCropTemplate()).Bytes(); }
