/*
 * Hands out blocks of the driver's shared window from a list kept in host memory, and copies bytes
 * to and from the window and the backup SRAM through the device. bcShmInit must build the list
 * before bcShmAlloc can succeed. The blocks lie in offset order without gaps: allocation splits a
 * free block and bcShmFree joins it to free neighbours again. The offsets handed out are what the
 * copy functions take. Nothing here locks, so callers must keep list changes, and the seek and
 * transfer of each copy, from interleaving.
 */
#include "board/bcShm.h"

#include "board/bcLib.h"
#include "platform/PlSystem.h"

#include <cstring>
#include <new>

const char* bcShmVersion = "bcShm ver.1.00 build:" VARN_BOARD_BUILD_DATE;

static BC_SHM_LIST s_sml;

// The list is a ring, so the walk stops at the sentinel, which is deleted last.
static void bcShmRelease()
{
    if (!s_sml.tail)
        return;
    BC_SHM_BLOCK* b = s_sml.head;
    while (b && b != s_sml.tail) {
        BC_SHM_BLOCK* next = b->next;
        delete b;
        b = next;
    }
    delete s_sml.tail;
    s_sml.head = nullptr;
    s_sml.tail = nullptr;
}

int bcShmInit()
{
    // A second start (the library closed and opened again) gives back the old nodes.
    bcShmRelease();
    BC_SHM_BLOCK* first = new (std::nothrow) BC_SHM_BLOCK{};
    BC_SHM_BLOCK* sentinel = new (std::nothrow) BC_SHM_BLOCK{};
    // Both nodes are obtained before either is linked, so a failure leaves the list empty and
    // bcShmAlloc returns 0.
    if (!first || !sentinel) {
        delete first;
        delete sentinel;
        return 0;
    }
    first->used = 0;
    first->offset = BC_SHM_FIRST_OFFSET;
    first->size = BC_SHM_WINDOW_SIZE - BC_SHM_FIRST_OFFSET;
    sentinel->used = 1;
    sentinel->offset = 0;
    sentinel->size = 0;
    // Closing the ring through the sentinel gives every block two neighbours, so linking and
    // unlinking need no null checks.
    first->next = sentinel;
    first->prev = sentinel;
    sentinel->next = first;
    sentinel->prev = first;
    s_sml.head = first;
    s_sml.tail = sentinel;
    return 1;
}

// Takes the first free block that is large enough. 0 can mean failure because the window's blocks
// start at 0x1000. On a fresh list a size of 100 becomes 112 (0x70): the call returns 0x1000 and
// leaves 0x7EF90 bytes free from 0x1070.
uint32_t bcShmAlloc(uint32_t size)
{
    // The size limit also keeps the rounding below from wrapping to 0 for sizes near 0xFFFFFFFF.
    if (!s_sml.head || size >= BC_SHM_WINDOW_SIZE)
        return 0;
    // The next multiple of 16 strictly above size.
    uint32_t need = (size | 15) + 1;
    for (BC_SHM_BLOCK* b = s_sml.head; b != s_sml.tail; b = b->next) {
        if (b->used || b->size < need)
            continue;
        if (b->size > need) {
            // Obtained before any link or size changes, so a failure leaves the list as it was.
            BC_SHM_BLOCK* rest = new (std::nothrow) BC_SHM_BLOCK{};
            if (!rest)
                return 0;
            rest->used = 0;
            rest->offset = b->offset + need;
            rest->size = b->size - need;
            rest->prev = b;
            rest->next = b->next;
            b->next->prev = rest;
            b->next = rest;
        }
        b->used = 1;
        b->size = need;
        return b->offset;
    }
    return 0;
}

// Deletes the node, so the caller must first have added its size to the neighbour that absorbs it.
static void bcShmUnlink(BC_SHM_BLOCK* b)
{
    b->prev->next = b->next;
    b->next->prev = b->prev;
    if (s_sml.head == b)
        s_sml.head = b->next;
    if (s_sml.tail == b)
        s_sml.tail = b->prev;
    delete b;
}

int bcShmFree(uint32_t offset)
{
    if (!s_sml.head)
        return 0;
    BC_SHM_BLOCK* b = s_sml.head;
    while (b != s_sml.tail && b->offset != offset)
        b = b->next;
    // Offset 0 from a failed bcShmAlloc also ends here, with nothing changed. Only the exact start
    // of a block matches.
    if (b == s_sml.tail)
        return 0;
    b->used = 0;
    // The following block is absorbed first, because the second merge may delete b. Freeing 0x10
    // bytes between free blocks of 0x20 and 0x7EFD0 leaves one block of 0x7F000.
    BC_SHM_BLOCK* next = b->next;
    if (next != s_sml.tail && !next->used) {
        b->size += next->size;
        bcShmUnlink(next);
    }
    if (b != s_sml.head && !b->prev->used) {
        b->prev->size += b->size;
        bcShmUnlink(b);
    }
    return 1;
}

int bcShmWalk(void (*visit)(uint32_t offset, uint32_t size, int used, void* user), void* user)
{
    int count = 0;
    if (!s_sml.head)
        return 0;
    // The link is read after visit returns, so visit must not free blocks.
    for (BC_SHM_BLOCK* b = s_sml.head; b != s_sml.tail; b = b->next) {
        if (visit)
            visit(b->offset, b->size, b->used, user);
        ++count;
    }
    return count;
}

static void bcShmSeek(uint32_t offset)
{
    // The offset itself travels in the pointer argument; it is not an address to read from.
    PlIoctl(g_fdBb, BC_IOCTL_SHM_SEEK, reinterpret_cast<void*>(static_cast<uintptr_t>(offset)));
}

void bcShmCopyFrom(void* dst, uint32_t offset, uint32_t size)
{
    if (!dst || size == 0)
        return;
    bcShmSeek(offset);
    PlRead(g_fdBb, dst, size);
}

void bcShmCopyTo(uint32_t offset, const void* src, uint32_t size)
{
    if (!src || size == 0)
        return;
    bcShmSeek(offset);
    PlWrite(g_fdBb, src, size);
}

int32_t bcShmReadl(uint32_t offset)
{
    // Starts at 0 so that a read that stores nothing yields 0, which looks the same as a stored 0.
    int32_t v = 0;
    bcShmCopyFrom(&v, offset, 4);
    return v;
}

int32_t bcShmReadw(uint32_t offset)
{
    // The signed type extends the sign: bytes FF FF read as -1, so mask with 0xFFFF for the
    // unsigned value.
    int16_t v = 0;
    bcShmCopyFrom(&v, offset, 2);
    return v;
}

int32_t bcShmReadb(uint32_t offset)
{
    int8_t v = 0;
    bcShmCopyFrom(&v, offset, 1);
    return v;
}

// Value comes first and offset second, the reverse of bcShmCopyTo.
void bcShmWritel(uint32_t value, uint32_t offset) { bcShmCopyTo(offset, &value, 4); }

void bcShmWritew(uint32_t value, uint32_t offset)
{
    // Keeps the low 16 bits: 0x12345 is stored as 0x2345.
    uint16_t v = static_cast<uint16_t>(value);
    bcShmCopyTo(offset, &v, 2);
}

void bcShmWriteb(uint32_t value, uint32_t offset)
{
    uint8_t v = static_cast<uint8_t>(value);
    bcShmCopyTo(offset, &v, 1);
}

// A low bit set in any of the three survives the OR, so one test covers them all; a size of 6
// fails.
static bool bcSramAligned(uint32_t a, uintptr_t b, uint32_t c) { return ((a | b | c) & 3) == 0; }

int bcSramCopyTo(uint32_t sramOffset, const void* src, uint32_t size)
{
    if (!bcSramAligned(sramOffset, reinterpret_cast<uintptr_t>(src), size))
        return -1;
    BC_SRAM_WRITE_REQ req{sramOffset, src, size};
    // A refused copy (outside the SRAM, no device) must not pass for a stored record.
    if (!src || PlIoctl(g_fdBb, BC_IOCTL_SRAM_WRITE, &req) < 0)
        return -1;
    return static_cast<int>(size);
}

int bcSramCopyFrom(void* dst, uint32_t sramOffset, uint32_t size)
{
    if (!bcSramAligned(sramOffset, reinterpret_cast<uintptr_t>(dst), size))
        return -1;
    // The destination comes first in this record, unlike the write request.
    BC_SRAM_READ_REQ req{dst, sramOffset, size};
    if (!dst || PlIoctl(g_fdBb, BC_IOCTL_SRAM_READ, &req) < 0)
        return -1;
    return static_cast<int>(size);
}

int bcSramSet(uint32_t sramOffset, uint32_t value, uint32_t size)
{
    if (!bcSramAligned(sramOffset, 0, size))
        return -1;
    uint32_t word = value & 0xFF;
    // Each word is its own request, so a failure part way leaves the earlier words written. Size 0
    // returns 0 without calling the driver.
    for (uint32_t at = 0; at < size; at += 4) {
        BC_SRAM_WRITE_REQ req{sramOffset + at, &word, 4};
        if (PlIoctl(g_fdBb, BC_IOCTL_SRAM_WRITE, &req) < 0)
            return -1;
    }
    return static_cast<int>(size);
}
