// Host-side allocator of the baseboard driver's shared-memory window and the byte
// copies into and out of it; also the backup SRAM copies.
#pragma once

#include <cstdint>

// Window offsets handed out: 0x1000 up to the end of the 0x80000-byte window.
constexpr uint32_t BC_SHM_WINDOW_SIZE = 0x80000;
constexpr uint32_t BC_SHM_FIRST_OFFSET = 0x1000;
// Where the baseboard sees offset 0 of the window.
constexpr uint32_t BC_SHM_TARGET_BASE = 0xF00000;

struct BC_SHM_BLOCK {
    BC_SHM_BLOCK* next;
    BC_SHM_BLOCK* prev;
    int used;
    uint32_t offset;
    uint32_t size;
};

struct BC_SHM_LIST {
    BC_SHM_BLOCK* head;
    BC_SHM_BLOCK* tail; // the sentinel: used, offset 0, size 0
};

extern const char* bcShmVersion;

int bcShmInit();
uint32_t bcShmAlloc(uint32_t size);
int bcShmFree(uint32_t offset);
void bcShmCopyFrom(void* dst, uint32_t offset, uint32_t size);
void bcShmCopyTo(uint32_t offset, const void* src, uint32_t size);
int32_t bcShmReadl(uint32_t offset);
int32_t bcShmReadw(uint32_t offset);
int32_t bcShmReadb(uint32_t offset);
void bcShmWritel(uint32_t value, uint32_t offset);
void bcShmWritew(uint32_t value, uint32_t offset);
void bcShmWriteb(uint32_t value, uint32_t offset);

// The free and used blocks in window order, for diagnostics and tests: calls visit
// with each block's offset, size and used flag, sentinel excluded; returns the count.
int bcShmWalk(void (*visit)(uint32_t offset, uint32_t size, int used, void* user), void* user);

int bcSramCopyTo(uint32_t sramOffset, const void* src, uint32_t size);
int bcSramCopyFrom(void* dst, uint32_t sramOffset, uint32_t size);
int bcSramSet(uint32_t sramOffset, uint32_t value, uint32_t size);
