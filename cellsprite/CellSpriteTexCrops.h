// Texture-crop tables ("TEXC" blocks): for each texture of a texture set, the list
// of rectangles that faces and animations pick their pictures from.
#pragma once

#include "cellsprite/CellSpriteBlock.h"

namespace CellSprite {

struct TCROPINFO {
    int32_t cropId;
    TCROPDATA crop;
};

class CCropList : public CCSArrayList<TCROPINFO> {
public:
    CCropList() = default;
    ~CCropList() override;

    // ushort count, int pictureId, string textureName, then the crops.
    int ReadFromBlock(CCustomDataBlock* block) override;
    // The crops and the texture name.
    void Free() override;

    TCROPINFO* GetCropInfo(int i) const;
    TCROPDATA* GetCrop(int i) const;
    TCROPDATA* GetCropFromID(int cropId) const;
    void SetPictureID(int id) { pictureId_ = id; }
    int GetPictureID() const { return pictureId_; }
    void SetTextureName(const char* name);
    const char* GetTextureName() const { return textureName_; }

private:
    int32_t pictureId_ = -1;
    char* textureName_ = nullptr;
};

class CTexCrops : public CCSArrayList<CCropList> {
public:
    CTexCrops() = default;
    // Builds from a trusted block in memory; a refused block leaves the table empty.
    explicit CTexCrops(const void* block);
    // Builds from a block of which `byteLength` bytes are present.
    CTexCrops(const void* block, size_t byteLength);

    int ReadFromBlock(CCustomDataBlock* block) override;

    CCropList* GetCropList(int i) const;
    // Position of the first crop list with this picture id (the texture index), -1 when none.
    int GetTextureID(int pictureId) const;
    CCropList* GetCropListFromID(int pictureId) const;
};

}  // namespace CellSprite
