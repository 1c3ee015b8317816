// Backup records: the backup devices, the stored record image
// [CRC-32][optional 8-byte id][payload], reading with fallback to the duplicate copy
// and writing of both copies.
#pragma once

#include <cstddef>
#include <cstdint>

struct AM_BACKUP_DEVICE {
    uint32_t size;
    uint32_t alignment; // addresses and sizes are multiples of it
    int (*read)(uint32_t address, void* buffer, uint32_t size);
    int (*write)(const void* buffer, uint32_t address, uint32_t size);
    int (*copy)(uint32_t from, uint32_t to, uint32_t size);
};
static_assert(sizeof(AM_BACKUP_DEVICE) == 20);

constexpr int AM_BACKUP_ID_SIZE = 8;

// Records come in pairs, the primary first and its duplicate second.
struct AM_BACKUP_RECORD {
    const AM_BACKUP_DEVICE* device;
    uint32_t address;
    uint32_t size;    // bytes of the whole image, CRC word and id included
    uint32_t crcFlag;
    uint32_t idFlag;
    char id[AM_BACKUP_ID_SIZE]; // NUL-padded, at most 7 characters
};
static_assert(sizeof(AM_BACKUP_RECORD) == 28);
static_assert(offsetof(AM_BACKUP_RECORD, id) == 20);

struct AM_BACKUP_CONTEXT {
    int started;
    uint32_t crcTable[256];
};

extern const AM_BACKUP_DEVICE amBackupDevInfo_MbEeprom;
extern const AM_BACKUP_DEVICE amBackupDevInfo_BbBuSram;
extern const AM_BACKUP_DEVICE amBackupDevInfo_BbEeprom;

extern const char* amBackupVersion;
extern int amBackupDebugLevel;

int amBackupInit();
int amBackupExit();
int amBackupIsValidAddress(const AM_BACKUP_DEVICE* device, uint32_t address, uint32_t size);
int amBackupRead(const AM_BACKUP_DEVICE* device, uint32_t address, void* buffer, uint32_t size);
int amBackupWrite(const AM_BACKUP_DEVICE* device, const void* buffer, uint32_t address, uint32_t size);
int amBackupCopy(const AM_BACKUP_DEVICE* device, uint32_t from, uint32_t to, uint32_t size);

int amBackupRecordCheckValid(const AM_BACKUP_RECORD* record, const void* image);
int amBackupRecordValidate(const AM_BACKUP_RECORD* record, void* image);
int amBackupRecordRead(const AM_BACKUP_RECORD* record, void* image);
int amBackupRecordWrite(void* image, const AM_BACKUP_RECORD* record);
int amBackupRecordReadDup(const AM_BACKUP_RECORD pair[2], void* image);
int amBackupRecordWriteDup(void* image, const AM_BACKUP_RECORD pair[2]);
// Reads a pair as amBackupRecordReadDup does and, where the two copies differ or one
// is invalid, rewrites the other copy from the image read, so that both hold it again
// (the programs call it at start). 1 when a copy was rewritten, 0 when both agreed, or
// the read's negative code.
int amBackupRecordMendDup(const AM_BACKUP_RECORD pair[2], void* image);
int amBackupRecordCopy(const AM_BACKUP_RECORD* from, const AM_BACKUP_RECORD* to);

int amBackupWrapper_BbBuSramRead(uint32_t address, void* buffer, uint32_t size);
int amBackupWrapper_BbBuSramWrite(const void* buffer, uint32_t address, uint32_t size);
