// Block copy and fill in byte, 16-bit and 32-bit units, and byte-order helpers.
//
// Counts: the copies take byte counts (the 16- and 32-bit copies move whole units
// only); IzMemSet takes bytes, IzMemSet16 and IzMemSet32 take unit counts.
#pragma once

#include <cstdint>

// Overlap-safe: forward when the destination lies below the source, backward when
// above, nothing when both are the same.
void IzMemCopy(void* dst, const void* src, unsigned int bytes);
void IzMemCopy16(void* dst, const void* src, unsigned int bytes); // bytes / 2 units
void IzMemCopy32(void* dst, const void* src, unsigned int bytes); // bytes / 4 words

void IzMemSet(void* dst, int value, unsigned int bytes); // the low byte of value
void IzMemSet16(void* dst, unsigned short value, unsigned int count);
void IzMemSet32(void* dst, unsigned int value, unsigned int count);

unsigned int IzMemSwapOrder32(unsigned int value);
unsigned short IzMemSwapOrder16(unsigned short value);

// The library's stored order is most significant byte first, so on this
// little-endian target these reverse the bytes: a word stored this way reads as
// text in a dump ("!USE", "FREE" in the block heap).
unsigned int IzMemUnifyValue32(unsigned int value);
unsigned short IzMemUnifyValue16(unsigned short value);
