// Volume declarations of a render environment: a declared layer gets three main-queue
// entries around its shadow-volume (sub-pass 6) entries. The first turns colour,
// depth writes and lighting off and makes the stencil test pass always with
// reference 1, the second turns them back on, the third marks the end of the
// layer's volume work. Slots live in HyEnv::m_volume and are freed every frame.
#pragma once

#include <cstdint>

class HyEnv;
class HyTextureSurface;
struct HyEnvEntry;

constexpr uint32_t HY_ENV_SUB_VOLUME_ENTER = 4;
constexpr uint32_t HY_ENV_SUB_VOLUME_LEAVE = 8;
constexpr uint32_t HY_ENV_SUB_VOLUME_FINISH = 12;

// Slot kinds, with the sub-pass the declaring attribute confines them to.
constexpr uint32_t HY_VOLUME_CHEAP_SHADOW = 1;
constexpr uint32_t HY_VOLUME_EFFECTOR = 2;
constexpr uint32_t HY_VOLUME_OPAQUE_ONLY = 0x100;
constexpr uint32_t HY_VOLUME_TRANSLUCENT_ONLY = 0x200;
constexpr uint32_t HY_VOLUME_IN_USE = 0x80000000u;

// What each of the three entries points at (one of three copies in frame entry work).
struct HyEnvVolumeWork {
    uint32_t kind;
    uint32_t layer;
    uint32_t stencil;    // stencil selector of the declaration
    uint32_t surface[4]; // the first four words of the declared surface, 0 without one
};
static_assert(sizeof(HyEnvVolumeWork) == 28);

// Queues the three entries of a declaration on `layer`; 1, or 0 with nothing queued
// that would draw (entries already taken keep no data and no callback).
int _hyVolumeSetEntryNngl(HyEnv* env, uint32_t kind, uint32_t layer, uint32_t stencil, HyTextureSurface* surface);

// The entries' callbacks. The opaque sub-pass runs its entries nearest first, that is
// in reverse key order, so there the first two swap what they do: the state is always
// set before the volumes and restored after them.
int _hyVolumeEnterStencil(HyEnvEntry* entry, HyEnv* env);
int _hyVolumeLeaveStencil(HyEnvEntry* entry, HyEnv* env);
int _hyVolumeFinishStencil(HyEnvEntry* entry, HyEnv* env);
