/*
 * Copies and fills memory and reverses byte order. The 16- and 32-bit copies trim their byte count
 * and hand over to IzMemCopy, while the wider fills store unit by unit.
 */
#include "system/IzMemory.h"

#include <cstring>

// memmove picks the direction the same way (forward below, backward above), which
// is what makes the copies overlap-safe; whole units only for the wider copies.
void IzMemCopy(void* dst, const void* src, unsigned int bytes)
{
    // With zero bytes memmove is not called, so null pointers are acceptable then.
    if (dst != src && bytes)
        memmove(dst, src, bytes);
}

// Clearing the low bit drops an odd last byte: 7 bytes copy 6.
void IzMemCopy16(void* dst, const void* src, unsigned int bytes) { IzMemCopy(dst, src, bytes & ~1u); }

void IzMemCopy32(void* dst, const void* src, unsigned int bytes) { IzMemCopy(dst, src, bytes & ~3u); }

void IzMemSet(void* dst, int value, unsigned int bytes) { memset(dst, value & 0xFF, bytes); }

void IzMemSet16(void* dst, unsigned short value, unsigned int count)
{
    // Storing through memcpy lets dst have any alignment.
    unsigned char* p = static_cast<unsigned char*>(dst);
    for (unsigned int i = 0; i < count; ++i)
        memcpy(p + 2 * i, &value, 2);
}

void IzMemSet32(void* dst, unsigned int value, unsigned int count)
{
    unsigned char* p = static_cast<unsigned char*>(dst);
    for (unsigned int i = 0; i < count; ++i)
        memcpy(p + 4 * i, &value, 4);
}

unsigned int IzMemSwapOrder32(unsigned int value) { return __builtin_bswap32(value); }

unsigned short IzMemSwapOrder16(unsigned short value) { return __builtin_bswap16(value); }

// Reversal undoes itself, so the same call converts both ways.
unsigned int IzMemUnifyValue32(unsigned int value) { return __builtin_bswap32(value); }

unsigned short IzMemUnifyValue16(unsigned short value) { return __builtin_bswap16(value); }
