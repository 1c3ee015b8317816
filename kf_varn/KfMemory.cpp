// Memory copies and fills in byte, word and 16-byte units, and byte swaps.
#include <cstring>

#include "kf_varn/KfMath.h"

// The copies all use memmove, so source and destination may overlap.
void KfMemCopy(void* dst, const void* src, unsigned n) { std::memmove(dst, src, n); }
void KfMemClear(void* p, unsigned n) { std::memset(p, 0, n); }
// n counts words: 3 moves 12 bytes. The product is unsigned and wraps, so 0x40000000 would move
// none.
void KfMemCopy4(void* dst, const void* src, unsigned n) { std::memmove(dst, src, n * 4u); }
void KfMemClear4(void* p, unsigned n) { std::memset(p, 0, n * 4u); }
void KfMemCopy16(void* dst, const void* src, unsigned n) { std::memmove(dst, src, n * 16u); }
void KfMemClear16(void* p, unsigned n) { std::memset(p, 0, n * 16u); }

uint32_t KfSwapEndian32(uint32_t* out, const uint32_t* in) {
    // Read before the write, so out may equal in; 0x11223344 becomes 0x44332211.
    const uint32_t v = *in;
    *out = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
    return *out;
}

void KfSwapEndian16(uint16_t* out, const uint16_t* in) {
    const uint16_t v = *in;
    *out = static_cast<uint16_t>((v >> 8) | (v << 8));
}
