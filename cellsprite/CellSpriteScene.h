// Scenes ("SCNE" blocks): families of cast trees with the faces they show, and
// animation banks holding one motion per animated cast.
#pragma once

#include "cellsprite/CellSpriteBlock.h"
#include "cellsprite/CellSpriteKeyFrame.h"

namespace CellSprite {

// Inheritance bits of a cast: what it takes over from its parent.
enum {
    kCastInheritPosition = 0x1,
    kCastInheritRotation = 0x2,
    kCastInheritScale = 0x4,
    kCastInheritColor = 0x8,
    kCastInheritVisibility = 0x10,
};

// Face kinds: only textured pictures are drawn.
constexpr int kFacePicture = 2;

// Face draw flags.
enum {
    kFaceDrawAdditiveMask = 0xFF,
    kFaceDrawMirrorH = 0x400,
    kFaceDrawMirrorV = 0x800,
};

// 68 bytes in the block.
class CCast : public CCSData {
public:
    int ReadFromBlock(CCustomDataBlock* block) override;

    int32_t id = 0;
    TPOINTF position = {};
    TPOINTF scale = {};
    float rotation = 0.0f;
    TPOINTF pivot = {};
    int32_t flags = 0;
    int32_t reserved0[3] = {};
    int32_t faceId = 0;
    int32_t reserved1 = 0;
    int32_t child = 0;
    int32_t next = 0;
    int32_t reserved2 = 0;
};

struct TPATTERN {
    int32_t pictureId;
    int32_t cropId;
};

class CPatternList : public CCSArrayList<TPATTERN> {
public:
    int ReadFromBlock(CCustomDataBlock* block) override;
    TPATTERN* GetPattern(int i) const { return Item(i); }
};

class CFace : public CCSData {
public:
    CFace() = default;
    ~CFace() override;
    CFace(const CFace&) = delete;
    CFace& operator=(const CFace&) = delete;

    int ReadFromBlock(CCustomDataBlock* block) override;

    void SetFontText(const char* text);
    void SetFontName(const char* name);
    const char* GetFontText() const { return fontText_; }
    const char* GetFontName() const { return fontName_; }
    const CPatternList* GetPatternList() const { return &patterns_; }

    int32_t kind = 0;
    bool shown = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t cropList = 0;
    int32_t crop = 0;
    int32_t drawFlags = 0;
    int32_t faceId = 0;
    TCOLOR colour = {};
    TCOLOR vertexColours[4] = {};  // top-left, bottom-left, top-right, bottom-right

private:
    char* fontText_ = nullptr;
    char* fontName_ = nullptr;
    CPatternList patterns_;
};

class CCastList : public CCSArrayList<CCast> {
public:
    int ReadFromBlock(CCustomDataBlock* block) override;
    CCast* GetCast(int i) const { return Item(i); }
    int GetCastIDFromMatrixIndex(int id) const;
};

class CFaceList : public CCSArrayList<CFace> {
public:
    int ReadFromBlock(CCustomDataBlock* block) override;
    CFace* GetFace(int i) const { return Item(i); }
    int GetFaceIDFromMatrixIndex(int id) const;
};

class CFamily : public CCSData {
public:
    // The cast list, then (only when it was read whole) the face list.
    int ReadFromBlock(CCustomDataBlock* block) override;
    CCastList* GetCastList() { return &casts_; }
    CFaceList* GetFaceList() { return &faces_; }
    const CCastList* GetCastList() const { return &casts_; }
    const CFaceList* GetFaceList() const { return &faces_; }

private:
    CFaceList faces_;
    CCastList casts_;
};

class CMotion : public CCSData {
public:
    // The motion id, then the fifteen tracks; every track is read whatever happens.
    int ReadFromBlock(CCustomDataBlock* block) override;
    void SetMotionID(int id) { motionId_ = id; }
    int GetMotionID() const { return motionId_; }

    CKeyFrameFloat x, y, rotation, scaleX, scaleY;
    CKeyFrameColor colour;
    CKeyFrameInt hide, pattern;
    CKeyFrameColor vertexColours[4];  // top-left, bottom-left, top-right, bottom-right
    CKeyFrameInt user[3];

private:
    int32_t motionId_ = 0;
};

class CAnimBank : public CCSArrayList<CMotion> {
public:
    // ushort count, int endFrame, then the motions.
    int ReadFromBlock(CCustomDataBlock* block) override;
    CMotion* GetMotion(int i) const { return Item(i); }
    CMotion* GetMotionFromID(int id) const;
    // The animation's length in frames; a stored 0 means 300.
    int GetEndFrame() const { return endFrame_ == 0 ? 300 : endFrame_; }
    void SetEndFrame(int frames) { endFrame_ = frames; }

private:
    int32_t endFrame_ = 0;
};

class CScene : public CCSData {
public:
    CScene() = default;
    // Builds from a trusted block in memory; a refused block leaves the scene empty.
    explicit CScene(const void* block);
    // Builds from a block of which `byteLength` bytes are present.
    CScene(const void* block, size_t byteLength);
    ~CScene() override;
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    int ReadFromBlock(CCustomDataBlock* block) override;
    void Initialize(int count);
    void InitializeFamily(int count);
    void InitializeAnimBank(int count);
    void FreeFamily();
    void FreeAnimBank();
    void Free();

    int GetFamilyCount() const { return familyCount_; }
    int GetAnimBankCount() const { return bankCount_; }
    // Null outside 0..count-1.
    CFamily* GetFamily(int i) const;
    CAnimBank* GetAnimBank(int i) const;

private:
    int32_t familyCount_ = 0;
    CFamily* families_ = nullptr;
    int32_t bankCount_ = 0;
    CAnimBank* banks_ = nullptr;
};

}  // namespace CellSprite
