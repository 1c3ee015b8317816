// General utilities of the board platform library: CRC-32 and CRC-16 tables, a hex
// dump for diagnostics, the network-address check and increment, MD5 and
// wall-clock time differences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/time.h>

extern const char* amMiscVersion;
extern int amMiscDebugLevel;

// Reflected CRC-32 (polynomial 0xEDB88320). The caller picks the initial value and
// no final inversion is applied: starting from 0xFFFFFFFF the result is the
// inverse of the usual IEEE CRC-32.
void amCrc32RCreateTable(uint32_t table[256]);
uint32_t amCrc32RGet(const uint32_t table[256], int length, const void* data, uint32_t crc);
// Reflected CRC-16 (polynomial 0x8408), same conventions.
void amCrc16RCreateTable(uint16_t table[256]);
uint16_t amCrc16RGet(const uint16_t table[256], int length, const void* data, uint16_t crc);

void amDebugDump(const char* text, const void* data, int length);
void amDebugDumpEx(const char* text, const char* prefix, uint32_t base, const void* data, int length);

// The first three bytes of every network address this maker hands out.
extern const uint8_t AM_MAC_MAKER_OUI[3];
int amMacAddressIsValid(const uint8_t mac[6]);
int amMacAddressIncrement(const uint8_t src[6], uint8_t dst[6]);

struct AM_MD5_CONTEXT {
    uint32_t state[4];
    uint32_t count[2];  // bytes hashed so far, low and high word
    uint32_t pending;   // bytes of a last partial block waiting in buffer
    uint8_t buffer[128];
    uint8_t digest[16];
};
static_assert(sizeof(AM_MD5_CONTEXT) == 172);
static_assert(offsetof(AM_MD5_CONTEXT, pending) == 24);
static_assert(offsetof(AM_MD5_CONTEXT, buffer) == 28);
static_assert(offsetof(AM_MD5_CONTEXT, digest) == 156);

void amMd5SumCreate(AM_MD5_CONTEXT* ctx);
void amMd5SumGet(AM_MD5_CONTEXT* ctx, unsigned length, const void* data);
void amMd5SumResult(AM_MD5_CONTEXT* ctx);

struct timeval* amTimerGet(struct timeval* tv);
int amTimerDiffUsec(const struct timeval* from, const struct timeval* to);
int amTimerDiffSec(const struct timeval* from, const struct timeval* to);
