// Root of every object of the spangle layer, the layer's globals and its start-up.
//
// Objects of the layer are made with the class-level new of SpkBase, which takes
// them from the layer heap: while the layer is stopped there is no heap and new
// yields null, so callers test what they get.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nn/SpkHeap.h"

// Four ASCII letters in memory order (the first letter in the lowest byte).
constexpr uint32_t SpkMakeTag(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

constexpr uint32_t SPK_TAG_BASE = SpkMakeTag("BASE");
constexpr uint32_t SPK_TAG_ESSENCE_BASE = SpkMakeTag("SPEB");
constexpr uint32_t SPK_TAG_ESSENCE_SERVER = SpkMakeTag("SSES");
constexpr uint32_t SPK_TAG_SPANGLE_SERVER = SpkMakeTag("SSGS");
constexpr uint32_t SPK_TAG_BUFFER_MANAGER = SpkMakeTag("SBMB");
constexpr uint32_t SPK_TAG_DATA_TRANSFER = SpkMakeTag("SDTB");
constexpr uint32_t SPK_TAG_MATRIX_STACK = SpkMakeTag("SPMS");
constexpr uint32_t SPK_TAG_SPANGLE_BASE = SpkMakeTag("SPSB"); // also the environment's
constexpr uint32_t SPK_TAG_CAMERA = SpkMakeTag("SPCM");

// Status bits of SpkBase.
constexpr uint16_t SPK_STATUS_PART_FAILED = 0x0002; // the object is unusable
constexpr uint16_t SPK_STATUS_DATA_ATTACHED = 0x0004;

class SpkBase {
public:
    SpkBase();
    virtual ~SpkBase() = default;

    // noexcept, so that a new expression tests for null before it constructs.
    static void* operator new(size_t size) noexcept;
    static void* operator new[](size_t size) noexcept;
    static void operator delete(void* ptr);
    static void operator delete[](void* ptr);

    uint32_t m_tag;
    uint32_t m_reserved;
    uint16_t m_status;

    // The layer's heap as it was when the latest object of the layer was built.
    static SpkHeap* _pHeap;
};
static_assert(sizeof(SpkBase) == 16);

class SpkEnv;

extern SpkHeap* _gpSpkHeap;
extern int _gpSpkInit;
extern SpkEnv* _gpMyEnv;
extern SpkEnv* _gpCurrentEnv;

// Starts the layer over the caller's block (32-byte aligned blocks); nothing when
// it is already started.
void SpkInitCorvennaSystem(void* block, unsigned int size);
// Stops it; nothing when it is not started. The caller's block is left as it is.
void SpkExitCorvennaSystem();

// The layer's own buffers (list nodes, arrays) come from the layer heap with tag 0.
inline void* _spkAlloc(unsigned int size) { return SpkHeapAlloc(size, 0); }
inline void _spkFree(void* ptr) { SpkHeapFree(ptr, 0); }
