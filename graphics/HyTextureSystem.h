// The texture system: every GL texture of the framework is a texture unit, listed
// here and shared by reference between texture lists and surfaces. With background
// loading on, a unit starts on the placeholder texture and waits in a queue; the
// per-frame server uploads one queued unit per call, so loading a data bank never
// stalls a frame on GL uploads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/HyNnTextureSurface.h"
#include "system/IzBase.h"
#include "system/IzHeap.h"

class HyTextureSystem;

constexpr uint32_t HY_TEXTURE_UNIT_PRESENT = 0x1000; // status bit 12
constexpr uint32_t HY_TEXTURE_UNIT_FAILED = IZ_STATUS_FAILED;

// Raw formats: the high byte of the format word of a surface made from a size.
constexpr uint32_t HY_TEXFMT_NAME_ONLY = 0xF2;    // a GL name; the creator uploads pixels
constexpr uint32_t HY_TEXFMT_NONE = 0xF3;         // no GL texture at all
constexpr uint32_t HY_TEXFMT_COLOR_TARGET = 0xF5; // RGBA render target
constexpr uint32_t HY_TEXFMT_DEPTH_COMPARE = 0xF6; // depth target compared (shadow maps)
constexpr uint32_t HY_TEXFMT_DEPTH = 0xF7;        // depth target, plain

class HyTextureUnit : public IzBase {
public:
    // A unit from a texture chunk ("DDS ", "PVRT" or "DSCK") of `length` readable
    // bytes whose texture info is `info`: uploaded at once, or queued with the
    // placeholder texture while background loading is on.
    HyTextureUnit(HyTextureSystem* system, void* chunk, _NNS_TEXINFO* info, unsigned int flags, size_t length);
    // A unit of a raw format (high byte of the format word), or, for any other high
    // byte, from the texture chunk at `data` as above.
    HyTextureUnit(HyTextureSystem* system, _NNS_TEXINFO* info, int width, int height, unsigned int format,
                  void* data, void* second, unsigned int flags, size_t length);
    ~HyTextureUnit() override;

    _NNS_TEXINFO* _getTexInfo() const { return m_surface ? m_surface->GetTextureInfo() : nullptr; }
    int _getWidth() const { return m_surface ? m_surface->m_width : 0; }
    int _getHeight() const { return m_surface ? m_surface->m_height : 0; }
    // Textures are bound through the texture list or the primitive state.
    int _setup(unsigned int) { return 1; }
    // Uploads the pending image and moves the unit from the load queue's head to the
    // loaded list.
    void ExecLoad();
    // Finishes a pending load, copies the texture info out and uploads `chunk` (of
    // `length` bytes) again into the same GL texture.
    int _reload(_NNS_TEXINFO* out, const void* chunk, const void* second, size_t length);

    void AddRef() { m_refCount++; }
    // Drops one reference; the unit is deleted when none is left.
    static void Release(HyTextureUnit* unit);
    bool Failed() const { return (m_status & HY_TEXTURE_UNIT_FAILED) != 0; }
    // A model's owner marks how one of its textures is to show: an override flag (0 for
    // none) and three parameters, kept on the unit for whatever draws it, so every model
    // drawn with this texture shares them.
    void SetOverride(int32_t flag, int32_t a, int32_t b, int32_t c);

    HyNnTextureSurface* m_surface;
    HyTextureUnit* m_next; // unit list
    HyTextureUnit* m_prev;
    int32_t m_refCount;
    HyTextureSystem* m_system;
    uint32_t m_format;
    uint32_t m_word;
    void* m_pending; // image waiting for the server
    void* m_second;
    uint32_t m_pendingLength;
    uint32_t m_pendingOwned; // the pending image is this unit's private copy
    int32_t m_loaded;
    HyTextureUnit* m_loadNext; // load queue or loaded list
    HyTextureUnit* m_loadPrev;
    int32_t m_inLoadList; // 0 none, 1 load queue, 2 loaded list
    int32_t m_overrideFlag;
    int32_t m_overrideParam[3];

private:
    // Fills the fields and joins the system's unit list; false (unit failed) without a system.
    bool Link();
    void FromChunk(void* chunk, _NNS_TEXINFO* info, size_t length);
    void Unqueue();
};

class HyTextureSystem : public IzBase {
public:
    explicit HyTextureSystem(IzHeap* heap);
    // Reports units still alive; they are left as they are.
    ~HyTextureSystem() override;

    // The heap buffers come from; null for a missing heap or one over no bytes.
    IzHeap* UsableHeap() const;
    void* Alloc(unsigned int size);

    IzHeap* m_heap;
    HyTextureUnit* m_units; // newest first
    uint32_t m_word;
    int32_t m_unitCount;
    HyTextureUnit* m_loaded;    // newest first
    HyTextureUnit* m_queueHead; // oldest
    HyTextureUnit* m_queueTail; // newest
    int32_t m_loadBackGround;
    int32_t m_loadBackGroundCopy;
};

extern HyTextureSystem* _hy_texture_current_system;

int _hyTextureSystemOpenLibrary();
int _hyTextureSystemInitNNGL(IzHeap* heap, int count);
void _hyTextureSystemFinishNNGL();
int _hyTextureSystemCloseLibrary();

int HyTextureSystemServerExecute();
int HyTextureSystemSetLoadBackGroundEnable(int on);
int HyTextureSystemGetLoadBackGroundEnable();
int HyTextureSystemSetLoadBackGroundCopy(int on);
int HyTextureSystemGetLoadBackGroundCopy();
int HyTextureSystemGetServerBusy();
int HyTextureSystemLoadBackGroundFlush();
// 1 while a unit waiting for the background upload will read its image from the
// `length` bytes at `bytes` (a unit that took a copy of its own reads none of them).
int HyTextureSystemIsLoadingFrom(const void* bytes, size_t length);

IzHeap* HyTextureSystemHeapGet();
void* HyTextureSystemHeapAlloc(unsigned int size);
void HyTextureSystemHeapFree(void* p);
int HyTextureSystemGetHeapStatus(IzHeapStatus* status);
void HyTextureSystemCollectGarbage();
int _hyTextureSystemGetTextureCount();
HyTextureUnit* _hyTextureSystemGetTextureUnit(int n);
