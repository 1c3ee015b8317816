// The texture modules: which texture of the leaf, which of its surfaces and which
// cell of a grid the leaf's drawable shows, from timed key lists (255, 250, 251), at
// a fixed rate through surfaces (253) or grid cells (254), or set once (256).
#pragma once

#include <cstdint>

#include "utility/mistrel/momentum/acm_status.h"

class SpkEssenceBase;

// Keys of the timed lists: 255 reads duration and texture, 250 the surface too, 251
// all of it.
struct _acmTextureKey {
    float duration;
    uint32_t texture;
    uint32_t surface;
    int32_t columns;
    int32_t rows; // 0: as many as columns
    int32_t cell;
};
static_assert(sizeof(_acmTextureKey) == 24);
constexpr unsigned int ACM_TEXTURE_LIST_KEY_BYTES = 8;
constexpr unsigned int ACM_TEXTURE_SURFACE_KEY_BYTES = 12;
constexpr unsigned int ACM_TEXTURE_PATTERN_KEY_BYTES = 24;

struct _acmTextureListParam {
    const AcmKeyList* keys;
    uint32_t loop;
};
static_assert(sizeof(_acmTextureListParam) == 8);
struct _acmTextureSurfaceParam {
    const AcmKeyList* keys;
    uint32_t loop;
    uint32_t randomStart; // 1: start at a random key
};
static_assert(sizeof(_acmTextureSurfaceParam) == 12);

struct _acmTexturePatternEasyParam {
    float time; // per cell
    int32_t columns, rows;
    uint32_t texture, surface;
    int32_t startCell, endCell;
    uint32_t loop;
    uint32_t direction; // 0 forward, 1 backward
    uint32_t randomStart;
};
static_assert(sizeof(_acmTexturePatternEasyParam) == 40);

struct _acmTextureSurfaceEasyParam {
    float time; // per surface
    int32_t startTexture, startSurface;
    int32_t endTexture, endSurface;
    uint32_t loop;
    uint32_t randomStart;
};
static_assert(sizeof(_acmTextureSurfaceEasyParam) == 28);

struct _acmTextureSetParam {
    int32_t texture; // with random: the largest number drawn
    uint32_t randomTexture;
    int32_t surface;
    uint32_t randomSurface;
};
static_assert(sizeof(_acmTextureSetParam) == 16);

// A grid cell as a UV rectangle (signed division of the cell by the columns).
struct AcmUvRect {
    float ua = 0.0f, va = 0.0f, ub = 1.0f, vb = 1.0f;
    void Cell(int32_t columns, int32_t rows, int32_t cell);
};

// 255, 250 and 251: a timed list of keys played one after the other. Time carried
// into a frame is the previous frame's step; a key of duration 0 passes within the
// frame that reaches it.
class _acmTextureListBase : public _acmStatusModule {
public:
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;

    const _acmTextureKey* m_key = nullptr;
    int32_t m_index = 0;
    float m_remaining = 0.0f;
    float m_carried = 0.0f;

protected:
    _acmTextureListBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag,
                        unsigned int keyBytes, bool randomWord, bool surfaces);
    // Loads key m_index: 1 when it has a texture and a duration, 0 when it has none
    // (which disables the module until a later key of the same call loads).
    int _SetParam();
    // What a loaded key shows: attach and surface calls in the class's order.
    virtual void Show(SpkEssenceBase* texture) = 0;
    virtual void AfterFrame() {}

    const AcmKeyList* m_keys = nullptr;
    bool m_loop = false;
    bool m_surfaces; // 250: a surface past the texture's count fails the key
};

class _acmTextureListAnimation : public _acmTextureListBase {
public:
    _acmTextureListAnimation(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 255; }

protected:
    void Show(SpkEssenceBase* texture) override;
};

class _acmTextureSurfaceAnimation : public _acmTextureListBase {
public:
    _acmTextureSurfaceAnimation(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 250; }

protected:
    void Show(SpkEssenceBase* texture) override;
};

class _acmTexturePatternAnimation : public _acmTextureListBase {
public:
    _acmTexturePatternAnimation(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 251; }

    AcmUvRect m_uv;

protected:
    void Show(SpkEssenceBase* texture) override;
    void AfterFrame() override;
};

// Playback modes of 254.
enum _ACM_PATTERN_MODE : int32_t {
    ACM_PATTERN_FORWARD = 0,
    ACM_PATTERN_FORWARD_WRAP = 1,  // start .. cells-1, 0 .. end
    ACM_PATTERN_BACKWARD_WRAP = 2, // start .. 0, cells-1 .. end
    ACM_PATTERN_BACKWARD = 3,
    ACM_PATTERN_SINGLE = 4,
};

class _acmTexturePatternAnimationEasy : public _acmStatusModule {
public:
    _acmTexturePatternAnimationEasy(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 254; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void ExecCallingAfter(SpMatrix* matrix, float step) override;
    void Exec(SpMatrix* matrix, float step) override;
    void SetAnimationParam();

    SpkEssenceBase* m_texture = nullptr;
    int32_t m_cell = 0;
    int32_t m_cells = 0;
    int32_t m_columns = 1;
    int32_t m_rows = 1;
    int32_t m_mode = ACM_PATTERN_SINGLE;
    float m_remaining = 0.0f;
    AcmUvRect m_uv;

private:
    const _acmTexturePatternEasyParam* m_p = nullptr;
};

class _acmTextureSurfaceAnimationEasy : public _acmStatusModule {
public:
    _acmTextureSurfaceAnimationEasy(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 253; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void ExecCallingAfter(SpMatrix* matrix, float step) override;
    void SetAnimationParam();

    uint32_t m_textureCount = 0;
    SpkEssenceBase* m_texture = nullptr;
    int32_t m_textureNumber = 0;
    int32_t m_surfaceCount = 0;
    int32_t m_surface = 0;
    float m_remaining = 0.0f;

private:
    void Fetch();

    const _acmTextureSurfaceEasyParam* m_p = nullptr;
};

class _acmTextureSet : public _acmStatusModule {
public:
    _acmTextureSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 256; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    // a: the texture number (0 outside the leaf's list); b: the surface (-1 when not
    // below the texture's surface count). Leaves the disabled bit alone.
    void ControlCallback(int a, int b) override;

    SpkEssenceBase* m_texture = nullptr;
    uint32_t m_textureCount = 0;
    int32_t m_surfaceCount = 0;
    int32_t m_textureNumber = 0;
    int32_t m_surface = 0;

private:
    const _acmTextureSetParam* m_p = nullptr;
};
