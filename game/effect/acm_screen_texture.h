// The game's modules that work on the frame image and on textures: the texture copy
// (810004) puts a copy-texture node into the effect's draw order each frame; the
// texture swap (810003) gives the leaf's drawable a private copy of a texture list
// with one entry replaced by a spangle buffer's texture; the post effect (810008)
// puts a node into the draw order at whose turn it draws a textured screen quad,
// through a program kept in a spangle buffer or the fixed pipeline.
#pragma once

#include <cstdint>

#include "game/effect/SpkGameSpangle.h"
#include "utility/mistrel/momentum/acm_status.h"

struct _acmTextureCopyParam {
    int32_t buffer;   // spangle buffer whose texture receives the copy
    int32_t kind;     // 0 fixed rectangle, 1 projected extent, 2 square around the projected origin
    float scale;
    int32_t sortMode; // 0 .. 7
    float sortOffset;
};
static_assert(sizeof(_acmTextureCopyParam) == 20);

struct _acmTextureSwapParam {
    uint32_t word0;
    uint32_t texture; // index of the leaf texture copied
    uint32_t slot;    // entry of the copy replaced
    int32_t buffer;   // spangle buffer whose first texture goes there
};
static_assert(sizeof(_acmTextureSwapParam) == 16);

struct _acmPostEffectParam {
    int32_t texture; // spangle buffer of the texture drawn
    uint32_t word4, word8;
    int32_t program; // spangle buffer of the program, -1 for none
    uint32_t copy;   // nonzero: the frame is copied into the texture first
    uint32_t words[5];
};
static_assert(sizeof(_acmPostEffectParam) == 40);

class _acmTextureCopy : public _acmStatusModule {
public:
    _acmTextureCopy(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_acmTextureCopy() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 810004; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void DrawCallingNow(SpMatrix* matrix, float step) override;

    SpkSpangleCopyTexture* m_node = nullptr;
};

class _acmTextureSwap : public _acmStatusModule {
public:
    _acmTextureSwap(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    // The leaf's own texture goes back on the drawable before the copy is freed, so
    // the drawable never keeps a freed list.
    ~_acmTextureSwap() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 810003; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void DrawCallingNow(SpMatrix* matrix, float step) override;
    // The leaf's own texture goes back, and is forgotten, only when the leaf texture
    // at the index is the copy; otherwise the copy stays on the drawable.
    void DrawCallingFinished(SpMatrix* matrix, float step) override;

    uint32_t m_word0 = 0, m_texture = 0, m_slot = 0;
    int32_t m_buffer = 0;
    SpkEssenceTextureSwap* m_copy = nullptr;
    SpkEssenceBase* m_source = nullptr; // the leaf texture the copy was made from
    bool m_attached = false;            // the copy is on the drawable

private:
    void Restore();
};

class _acmPostEffect : public _acmStatusModule, public SpkPostEffectOwner {
public:
    _acmPostEffect(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_acmPostEffect() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 810008; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void DrawCallingNow(SpMatrix* matrix, float step) override;
    // The quad over the screen under `matrix`, in this frame's colour; nothing in a
    // frame without the texture buffer, and the fixed pipeline while the program
    // buffer holds nothing.
    void DrawSpangleCall(SpMatrix* matrix) override;

    SpkSpanglePostEffect* m_node = nullptr;
    int32_t m_texture = 0;
    int32_t m_program = -1;
    uint32_t m_copy = 0;
    SpColorReal m_color{1.0f, 1.0f, 1.0f, 1.0f};
};
