/*
 * Loads a "TEXC" block into crop lists, one per texture, and finds crops by id. CTexCrops checks
 * the tag and lets each CCropList read its own picture id, texture name and rectangles. A lookup
 * goes from picture id to list, then from crop id to rectangle.
 */
#include "cellsprite/CellSpriteTexCrops.h"

#include <cstring>

#include "cellsprite/CellSpriteRecord.h"

namespace CellSprite {

CCropList::~CCropList() { SetTextureName(nullptr); }

// Leaves pictureId_ as it was; only a read or SetPictureID changes it.
void CCropList::Free()
{
    CCSArrayList::Free();
    SetTextureName(nullptr);
}

int CCropList::ReadFromBlock(CCustomDataBlock* block)
{
    Free();
    unsigned short count;
    if (!block->ReadUShort(&count, 1))
        return 0;
    // A crop takes 20 bytes, an id and four floats. With 50 bytes left, a stored count of 1000
    // becomes 50 / 20 + 1 = 3.
    Initialize(FittingCount(block, count, kMinCropBytes));
    if (!block->ReadInt(&pictureId_, 1) || !block->ReadStringAlloc(&textureName_))
        return 0;
    for (int i = 0; i < count_; ++i) {
        TCROPINFO& c = items_[i];
        if (!block->ReadInt(&c.cropId, 1) || !block->ReadFloat(&c.crop.left, 1) ||
            !block->ReadFloat(&c.crop.top, 1) || !block->ReadFloat(&c.crop.right, 1) ||
            !block->ReadFloat(&c.crop.bottom, 1))
            return 0;
    }
    return 1;
}

TCROPINFO* CCropList::GetCropInfo(int i) const { return Item(i); }

TCROPDATA* CCropList::GetCrop(int i) const
{
    TCROPINFO* info = GetCropInfo(i);
    // Also covers GetCropFromID, which passes on -1 for an unknown id.
    return info ? &info->crop : nullptr;
}

TCROPDATA* CCropList::GetCropFromID(int cropId) const
{
    const int i = IndexOfFirst(items_, count_, [cropId](const TCROPINFO& c) { return c.cropId == cropId; });
    return GetCrop(i);
}

void CCropList::SetTextureName(const char* name)
{
    delete[] textureName_;
    textureName_ = CopyText(name);
}

CTexCrops::CTexCrops(const void* block) { ReadAttachedBlock(this, block, nullptr); }

CTexCrops::CTexCrops(const void* block, size_t byteLength) { ReadAttachedBlock(this, block, &byteLength); }

int CTexCrops::ReadFromBlock(CCustomDataBlock* block)
{
    Free();
    char header[5];
    if (!block->GetHeader(header) || strcmp(header, "TEXC") != 0)
        return 0;
    return ReadListElements(block, kMinCropListBytes, this, items_, count_);
}

CCropList* CTexCrops::GetCropList(int i) const { return Item(i); }

int CTexCrops::GetTextureID(int pictureId) const
{
    return IndexOfFirst(items_, count_, [pictureId](const CCropList& l) { return l.GetPictureID() == pictureId; });
}

CCropList* CTexCrops::GetCropListFromID(int pictureId) const { return GetCropList(GetTextureID(pictureId)); }

}  // namespace CellSprite
