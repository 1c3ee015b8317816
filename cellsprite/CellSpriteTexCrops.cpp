#include "cellsprite/CellSpriteTexCrops.h"

#include <cstring>

#include "cellsprite/CellSpriteRecord.h"

namespace CellSprite {

CCropList::~CCropList() { Free(); }

void CCropList::Initialize(int count)
{
    Free();
    count_ = count;
    if (count >= 1)
        crops_ = new TCROPINFO[count]();
}

void CCropList::Free()
{
    delete[] crops_;
    crops_ = nullptr;
    delete[] textureName_;
    textureName_ = nullptr;
    count_ = 0;
}

int CCropList::ReadFromBlock(CCustomDataBlock* block)
{
    Free();
    unsigned short count;
    if (!block->ReadUShort(&count, 1))
        return 0;
    Initialize(count);
    if (!block->ReadInt(&pictureId_, 1) || !block->ReadStringAlloc(&textureName_))
        return 0;
    for (int i = 0; i < count_; ++i) {
        TCROPINFO& c = crops_[i];
        if (!block->ReadInt(&c.cropId, 1) || !block->ReadFloat(&c.crop.left, 1) ||
            !block->ReadFloat(&c.crop.top, 1) || !block->ReadFloat(&c.crop.right, 1) ||
            !block->ReadFloat(&c.crop.bottom, 1))
            return 0;
    }
    return 1;
}

TCROPINFO* CCropList::GetCropInfo(int i) const { return ElementAt(crops_, count_, i); }

TCROPDATA* CCropList::GetCrop(int i) const
{
    TCROPINFO* info = GetCropInfo(i);
    return info ? &info->crop : nullptr;
}

TCROPDATA* CCropList::GetCropFromID(int cropId) const
{
    const int i = IndexOfFirst(crops_, count_, [cropId](const TCROPINFO& c) { return c.cropId == cropId; });
    return GetCrop(i);
}

void CCropList::SetTextureName(const char* name)
{
    delete[] textureName_;
    textureName_ = CopyText(name);
}

CTexCrops::CTexCrops(const void* block)
{
    CDirectDataBlock reader;
    if (reader.Attach(block))
        ReadFromBlock(&reader);
}

CTexCrops::CTexCrops(const void* block, size_t byteLength)
{
    CDirectDataBlock reader;
    if (reader.Attach(block, byteLength))
        ReadFromBlock(&reader);
}

CTexCrops::~CTexCrops() { Free(); }

void CTexCrops::Initialize(int count)
{
    Free();
    count_ = count;
    if (count >= 1)
        lists_ = new CCropList[count];
}

void CTexCrops::Free()
{
    delete[] lists_;
    lists_ = nullptr;
    count_ = 0;
}

int CTexCrops::ReadFromBlock(CCustomDataBlock* block)
{
    Free();
    char header[5];
    if (!block->GetHeader(header) || strcmp(header, "TEXC") != 0)
        return 0;
    return ReadListElements(block, this, lists_, count_);
}

CCropList* CTexCrops::GetCropList(int i) const { return ElementAt(lists_, count_, i); }

int CTexCrops::GetTextureID(int pictureId) const
{
    return IndexOfFirst(lists_, count_, [pictureId](const CCropList& l) { return l.GetPictureID() == pictureId; });
}

CCropList* CTexCrops::GetCropListFromID(int pictureId) const { return GetCropList(GetTextureID(pictureId)); }

}  // namespace CellSprite
