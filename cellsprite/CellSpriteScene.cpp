#include "cellsprite/CellSpriteScene.h"

#include <cstring>

#include "cellsprite/CellSpriteRecord.h"

namespace CellSprite {

int CCast::ReadFromBlock(CCustomDataBlock* block)
{
    return block->ReadInt(&id, 1) & block->ReadPointf(&position, 1) & block->ReadPointf(&scale, 1) &
           block->ReadFloat(&rotation, 1) & block->ReadPointf(&pivot, 1) & block->ReadInt(&flags, 1) &
           block->ReadInt(reserved0, 3) & block->ReadInt(&faceId, 1) & block->ReadInt(&reserved1, 1) &
           block->ReadInt(&child, 1) & block->ReadInt(&next, 1) & block->ReadInt(&reserved2, 1);
}

CPatternList::~CPatternList() { Free(); }

void CPatternList::Initialize(int count)
{
    Free();
    count_ = count;
    if (count >= 1)
        patterns_ = new TPATTERN[count]();
}

void CPatternList::Free()
{
    delete[] patterns_;
    patterns_ = nullptr;
    count_ = 0;
}

int CPatternList::ReadFromBlock(CCustomDataBlock* block)
{
    Free();
    unsigned short count;
    if (!block->ReadUShort(&count, 1))
        return 0;
    Initialize(count);
    for (int i = 0; i < count_; ++i) {
        unsigned short ids[2];
        if (!block->ReadUShort(ids, 2))
            return 0;
        patterns_[i] = {ids[0], ids[1]};
    }
    return 1;
}

TPATTERN* CPatternList::GetPattern(int i) const { return ElementAt(patterns_, count_, i); }

CFace::~CFace()
{
    SetFontText(nullptr);
    SetFontName(nullptr);
}

int CFace::ReadFromBlock(CCustomDataBlock* block)
{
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

CCastList::~CCastList() { Free(); }

void CCastList::Initialize(int count)
{
    Free();
    count_ = count;
    if (count >= 1)
        casts_ = new CCast[count];
}

void CCastList::Free()
{
    delete[] casts_;
    casts_ = nullptr;
    count_ = 0;
}

int CCastList::ReadFromBlock(CCustomDataBlock* block) { return ReadListElements(block, this, casts_, count_); }

CCast* CCastList::GetCast(int i) const { return ElementAt(casts_, count_, i); }

int CCastList::GetCastIDFromMatrixIndex(int id) const
{
    return IndexOfFirst(casts_, count_, [id](const CCast& c) { return c.id == id; });
}

CFaceList::~CFaceList() { Free(); }

void CFaceList::Initialize(int count)
{
    Free();
    count_ = count;
    if (count >= 1)
        faces_ = new CFace[count];
}

void CFaceList::Free()
{
    delete[] faces_;
    faces_ = nullptr;
    count_ = 0;
}

int CFaceList::ReadFromBlock(CCustomDataBlock* block) { return ReadListElements(block, this, faces_, count_); }

CFace* CFaceList::GetFace(int i) const { return ElementAt(faces_, count_, i); }

int CFaceList::GetFaceIDFromMatrixIndex(int id) const
{
    return IndexOfFirst(faces_, count_, [id](const CFace& f) { return f.faceId == id; });
}

int CFamily::ReadFromBlock(CCustomDataBlock* block)
{
    return casts_.ReadFromBlock(block) && faces_.ReadFromBlock(block);
}

int CMotion::ReadFromBlock(CCustomDataBlock* block)
{
    CCSData* const tracks[] = {&x,       &y,    &rotation, &scaleX,           &scaleY,           &colour,
                               &hide,    &pattern, &vertexColours[0], &vertexColours[1], &vertexColours[2],
                               &vertexColours[3], &user[0], &user[1], &user[2]};
    int ok = block->ReadInt(&motionId_, 1);
    for (CCSData* track : tracks)
        ok &= track->ReadFromBlock(block);
    return ok;
}

CAnimBank::~CAnimBank() { Free(); }

void CAnimBank::Initialize(int count)
{
    Free();
    count_ = count;
    if (count >= 1)
        motions_ = new CMotion[count];
}

void CAnimBank::Free()
{
    delete[] motions_;
    motions_ = nullptr;
    count_ = 0;
}

int CAnimBank::ReadFromBlock(CCustomDataBlock* block)
{
    Free();
    return ReadListElements(block, this, motions_, count_, [&] { return block->ReadInt(&endFrame_, 1); });
}

CMotion* CAnimBank::GetMotion(int i) const { return ElementAt(motions_, count_, i); }

CMotion* CAnimBank::GetMotionFromID(int id) const
{
    return GetMotion(IndexOfFirst(motions_, count_, [id](const CMotion& m) { return m.GetMotionID() == id; }));
}

CScene::CScene(const void* block)
{
    CDirectDataBlock reader;
    if (reader.Attach(block))
        ReadFromBlock(&reader);
}

CScene::CScene(const void* block, size_t byteLength)
{
    CDirectDataBlock reader;
    if (reader.Attach(block, byteLength))
        ReadFromBlock(&reader);
}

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
    Free();
    char header[5];
    if (!block->GetHeader(header) || strcmp(header, "SCNE") != 0)
        return 0;
    unsigned short count;
    if (!block->ReadUShort(&count, 1))
        return 0;
    InitializeFamily(count);
    for (int i = 0; i < familyCount_; ++i) {
        if (!families_[i].ReadFromBlock(block))
            return 0;
    }
    if (!block->ReadUShort(&count, 1))
        return 0;
    InitializeAnimBank(count);
    for (int i = 0; i < bankCount_; ++i) {
        if (!banks_[i].ReadFromBlock(block))
            return 0;
    }
    return 1;
}

CFamily* CScene::GetFamily(int i) const { return ElementAt(families_, familyCount_, i); }

CAnimBank* CScene::GetAnimBank(int i) const { return ElementAt(banks_, bankCount_, i); }

}  // namespace CellSprite
