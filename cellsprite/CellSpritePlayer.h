// The cell-sprite player: keeps the current animation bank and frame, and evaluates
// every cast of a scene into a draw queue (one entry per cast) that its owner draws.
#pragma once

#include <cstddef>

#include "cellsprite/CellSpriteBlock.h"
#include "cellsprite/CellSpriteScene.h"
#include "cellsprite/CellSpriteTexCrops.h"

namespace CellSprite {

// One evaluated cell.
struct TDRAWQUEUE {
    uint8_t used;
    uint8_t shown;
    TPOINTF corners[4];       // top-left, top-right, bottom-left, bottom-right
    TCOLOR colour;
    TCOLOR cornerColours[4];  // same order as the corners, already multiplied by colour
    int32_t texture;
    TCROPDATA rect;
    int32_t drawFlags;
};
static_assert(sizeof(TDRAWQUEUE) == 80);
static_assert(offsetof(TDRAWQUEUE, corners) == 4 && offsetof(TDRAWQUEUE, colour) == 36 &&
              offsetof(TDRAWQUEUE, cornerColours) == 40 && offsetof(TDRAWQUEUE, texture) == 56 &&
              offsetof(TDRAWQUEUE, rect) == 60 && offsetof(TDRAWQUEUE, drawFlags) == 76);

// The evaluated tracks of one cast.
struct TSPRITESTATUS {
    float x, y, scaleX, scaleY, rotation;
    TCOLOR colour;
    TCOLOR vertexColours[4];  // top-left, bottom-left, top-right, bottom-right
    int32_t hide;
    int32_t texture;
    TCROPDATA rect;
    int32_t user[3];
};
static_assert(sizeof(TSPRITESTATUS) == 76);

// The state carried down a cast tree. Blocks are 3 x 3 row-major: a point (x, y)
// maps to (e0 x + e1 y + e2, e3 x + e4 y + e5).
struct TMATRIX {
    float full[9];
    float scaleOnly[9];     // product of the scales so far (for casts not inheriting rotation)
    float rotationOnly[9];  // product of the rotations so far (for casts not inheriting scale)
    TCOLOR colour;
    uint8_t visible;
};
static_assert(sizeof(TMATRIX) == 116);

void MatrixMakeIdentity(TMATRIX* m);
// Each block out = a x b; colours multiplied, visibility and-ed. out may be a or b.
void MatrixMultiply(TMATRIX* out, const TMATRIX* a, const TMATRIX* b);
void PointMultiply(TPOINTF* p, const TMATRIX* m);
// Each channel a x b / 255 in integers.
void ColorCharacter(TCOLOR* out, const TCOLOR* a, const TCOLOR* b);

class CMatrixStack {
public:
    static constexpr int kDepth = 32;

    CMatrixStack();
    virtual ~CMatrixStack();
    CMatrixStack(const CMatrixStack&) = delete;
    CMatrixStack& operator=(const CMatrixStack&) = delete;

    void Initialize();
    void GetCurrent(TMATRIX* out) const;
    void SetCurrent(const TMATRIX* m);
    // Beyond 32 saved records a push is ignored; a pop with nothing saved too.
    void Push();
    void Pop();
    // The last saved record becomes current without popping (identity with none).
    void Restore();
    void Transrate(float x, float y);
    void Rotate(float degrees);
    void Scale(float x, float y);
    int GetDepth() const { return depth_; }

private:
    void MultiplyBy(const TMATRIX& m);

    TMATRIX* current_;
    TMATRIX* saved_;
    int32_t depth_ = 0;
};

class CSpritePlayer {
public:
    CSpritePlayer();
    virtual ~CSpritePlayer();
    CSpritePlayer(const CSpritePlayer&) = delete;
    CSpritePlayer& operator=(const CSpritePlayer&) = delete;

    void Free();
    // Sizes the queue to the scene's total cast count (a null scene releases it).
    void SetScene(CScene* scene);
    CScene* GetScene() const { return scene_; }
    void Initialize(int count);
    void SetTexCrops(CTexCrops* crops) { texCrops_ = crops; }
    CTexCrops* GetTexCrops() const { return texCrops_; }

    int GetQueueCount() const { return queueCount_; }
    TDRAWQUEUE* GetDrawQueue(int i) const;
    TSPRITESTATUS* GetSpriteStatus(int i) const;

    void SetLoop(bool on);
    void SetLoopCount(int count);
    bool IsLoop() const { return loop_; }
    int GetLoopCount() const { return loopCount_; }
    void SetSpeed(float speed) { speed_ = speed; }
    float GetSpeed() const { return speed_; }
    void SetFrame(float frame) { frame_ = frame; }
    float GetFrame() const { return frame_; }
    void SetAnimBankNo(int bank) { animBankNo_ = bank; }
    int GetAnimBankNo() const { return animBankNo_; }
    void SetEconomyMode(bool on) { economyMode_ = on; }
    bool GetEconomyMode() const { return economyMode_; }

    // Advances the frame by speed x step, wrapping or stopping at the bank's ends.
    void NextFrame(float step);
    // The scene's defaults into every cast's status.
    int InitializeScene();
    int InitializeFamily(CFamily* family);
    // Every family at the current frame into the draw queue.
    int CalcScene(bool force);
    // One family's cast chain starting at cast `first`.
    int ProcessFamily(CFamily* family, int first, bool force);

private:
    // Where one cast writes: its face, its motion, its entry and its status. Null
    // members when the scene does not hold them.
    struct TCastSlot {
        const CCast* cast;
        const CFace* face;
        const CMotion* motion;
        TDRAWQUEUE* entry;
        TSPRITESTATUS* status;
    };
    TCastSlot FindSlot(const CFamily* family, int castIndex, const CAnimBank* bank) const;
    void WalkCasts(const CFamily* family, int castIndex, bool force, const CAnimBank* bank);
    void EvaluateCast(const TCastSlot& slot, bool force);

    int32_t queueCount_ = 0;
    int32_t animBankNo_ = 0;
    int32_t loopCount_ = 1;
    CMatrixStack matrixStack_;
    CScene* scene_ = nullptr;
    CTexCrops* texCrops_ = nullptr;
    float frame_ = 0.0f;
    TDRAWQUEUE* drawQueue_ = nullptr;
    TSPRITESTATUS* spriteStatus_ = nullptr;
    int32_t queueBase_ = 0;
    float speed_ = 1.0f;
    bool loop_ = false;
    bool economyMode_ = true;
    // One mark per cast: met in the current walk (so a damaged tree cannot loop).
    uint8_t* walkMarks_ = nullptr;
};

}  // namespace CellSprite
