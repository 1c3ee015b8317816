/*
 * Rebuilds a scene from an "SCNE" block and owns the arrays it fills. CScene checks the tag, reads
 * the families and then the banks, and hands the same block down to each record, so a reader must
 * consume exactly its own fields for the next one to start in the right place. A failed read
 * returns 0 up the chain and ends the list, while elements filled before it stay. Lookups by id
 * are first-match searches over the loaded arrays.
 */
#include "cellsprite/CellSpriteScene.h"

#include <cstring>

#include "cellsprite/CellSpriteRecord.h"

namespace CellSprite {

// The field sizes add up to 68 bytes, the value of kMinCastBytes. A field added or dropped here
// has to change that constant too, because FittingCount divides the bytes left by it.
int CCast::ReadFromBlock(CCustomDataBlock* block)
{
    return block->ReadInt(&id, 1) & block->ReadPointf(&position, 1) & block->ReadPointf(&scale, 1) &
           block->ReadFloat(&rotation, 1) & block->ReadPointf(&pivot, 1) & block->ReadInt(&flags, 1) &
           block->ReadInt(reserved0, 3) & block->ReadInt(&faceId, 1) & block->ReadInt(&reserved1, 1) &
           block->ReadInt(&child, 1) & block->ReadInt(&next, 1) & block->ReadInt(&reserved2, 1);
}

int CPatternList::ReadFromBlock(CCustomDataBlock* block)
{
    Free();
    unsigned short count;
    if (!block->ReadUShort(&count, 1))
        return 0;
    // With 10 bytes left and a stored count of 5000, 10 / 4 + 1 gives 3 patterns: two can be
    // filled and the third fails the read.
    Initialize(FittingCount(block, count, kMinPatternBytes));
    for (int i = 0; i < count_; ++i) {
        unsigned short ids[2];
        if (!block->ReadUShort(ids, 2))
            return 0;
        items_[i] = {ids[0], ids[1]};
    }
    return 1;
}

CFace::~CFace()
{
    SetFontText(nullptr);
    SetFontName(nullptr);
}

int CFace::ReadFromBlock(CCustomDataBlock* block)
{
    // The old texts go first, since the string reads below store new pointers into the same
    // members and the old copies would leak.
    SetFontText(nullptr);
    SetFontName(nullptr);
    char kindByte = 0, shownByte = 0;
    int ok = block->ReadChar(&kindByte, 1) & block->ReadChar(&shownByte, 1) & block->ReadInt(&width, 1) &
             block->ReadInt(&height, 1) & block->ReadInt(&cropList, 1) & block->ReadInt(&crop, 1);
    // This word once held the draw flags; the field further on replaces it.
    ok &= block->ReadInt(&drawFlags, 1);
    ok &= block->ReadInt(&faceId, 1) & block->ReadColor(&colour, 1) & block->ReadColor(vertexColours, 4) &
          block->ReadInt(&drawFlags, 1);
    ok &= block->ReadStringAlloc(&fontText_);
    ok &= block->ReadStringAlloc(&fontName_);
    ok &= patterns_.ReadFromBlock(block);
    kind = kindByte;
    shown = shownByte != 0;
    return ok;
}

void CFace::SetFontText(const char* text)
{
    delete[] fontText_;
    fontText_ = CopyText(text);
}

void CFace::SetFontName(const char* name)
{
    delete[] fontName_;
    fontName_ = CopyText(name);
}

int CCastList::ReadFromBlock(CCustomDataBlock* block)
{
    return ReadListElements(block, kMinCastBytes, this, items_, count_);
}

// Takes a cast's id, whatever the name says, and returns its position in the list, or -1 when no
// cast has it.
int CCastList::GetCastIDFromMatrixIndex(int id) const
{
    return IndexOfFirst(items_, count_, [id](const CCast& c) { return c.id == id; });
}

int CFaceList::ReadFromBlock(CCustomDataBlock* block)
{
    return ReadListElements(block, kMinFaceBytes, this, items_, count_);
}

int CFaceList::GetFaceIDFromMatrixIndex(int id) const
{
    return IndexOfFirst(items_, count_, [id](const CFace& f) { return f.faceId == id; });
}

int CFamily::ReadFromBlock(CCustomDataBlock* block)
{
    return casts_.ReadFromBlock(block) && faces_.ReadFromBlock(block);
}

int CMotion::ReadFromBlock(CCustomDataBlock* block)
{
    // Tracks are read in array order, so it must match the block. kMinMotionBytes, 49, is the
    // 4-byte id plus 3 bytes for each of the 15 tracks.
    CCSData* const tracks[] = {&x,       &y,    &rotation, &scaleX,           &scaleY,           &colour,
                               &hide,    &pattern, &vertexColours[0], &vertexColours[1], &vertexColours[2],
                               &vertexColours[3], &user[0], &user[1], &user[2]};
    int ok = block->ReadInt(&motionId_, 1);
    for (CCSData* track : tracks)
        ok &= track->ReadFromBlock(block);
    return ok;
}

int CAnimBank::ReadFromBlock(CCustomDataBlock* block)
{
    Free();
    // Runs between the count and the motions, where the block stores the end frame.
    // ReadCountedRecords holds items_ and count_ by reference and so sees the array allocated
    // here.
    auto size = [this, block](int n) {
        Initialize(n);
        return block->ReadInt(&endFrame_, 1);
    };
    return ReadCountedRecords(block, kMinMotionBytes, size, items_, count_);
}

CMotion* CAnimBank::GetMotionFromID(int id) const
{
    return GetMotion(IndexOfFirst(items_, count_, [id](const CMotion& m) { return m.GetMotionID() == id; }));
}

CScene::CScene(const void* block) { ReadAttachedBlock(this, block, nullptr); }

CScene::CScene(const void* block, size_t byteLength) { ReadAttachedBlock(this, block, &byteLength); }

CScene::~CScene() { Free(); }

void CScene::InitializeFamily(int count)
{
    FreeFamily();
    familyCount_ = count;
    if (count >= 1)
        families_ = new CFamily[count];
}

void CScene::InitializeAnimBank(int count)
{
    FreeAnimBank();
    bankCount_ = count;
    if (count >= 1)
        banks_ = new CAnimBank[count];
}

void CScene::Initialize(int count)
{
    InitializeFamily(count);
    InitializeAnimBank(count);
}

void CScene::FreeFamily()
{
    delete[] families_;
    families_ = nullptr;
    familyCount_ = 0;
}

void CScene::FreeAnimBank()
{
    delete[] banks_;
    banks_ = nullptr;
    bankCount_ = 0;
}

void CScene::Free()
{
    FreeFamily();
    FreeAnimBank();
}

int CScene::ReadFromBlock(CCustomDataBlock* block)
{
    // Emptied before the tag is checked, so a refused block also drops the scene held until then.
    Free();
    char header[5];
    if (!block->GetHeader(header) || strcmp(header, "SCNE") != 0)
        return 0;
    auto families = [this](int n) {
        InitializeFamily(n);
        return 1;
    };
    auto banks = [this](int n) {
        InitializeAnimBank(n);
        return 1;
    };
    // The banks start where the last family ends, so a family that fails leaves their position
    // unknown and they are not tried.
    return ReadCountedRecords(block, kMinFamilyBytes, families, families_, familyCount_) &&
           ReadCountedRecords(block, kMinBankBytes, banks, banks_, bankCount_);
}

CFamily* CScene::GetFamily(int i) const { return ElementAt(families_, familyCount_, i); }

CAnimBank* CScene::GetAnimBank(int i) const { return ElementAt(banks_, bankCount_, i); }

}  // namespace CellSprite
