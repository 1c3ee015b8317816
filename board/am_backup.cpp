#include "board/am_backup.h"

#include "board/am_debuglog.h"
#include "board/am_eeprom.h"
#include "board/am_misc.h"
#include "board/bcShm.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

const char* amBackupVersion = "am_backup ver.1.00 build:" VARN_BOARD_BUILD_DATE;
int amBackupDebugLevel = 0;

const AM_BACKUP_DEVICE amBackupDevInfo_MbEeprom = {0x2000, 1, amEepromRead, amEepromWrite, amEepromCopy};
const AM_BACKUP_DEVICE amBackupDevInfo_BbBuSram = {0x40000, 4, amBackupWrapper_BbBuSramRead,
                                                   amBackupWrapper_BbBuSramWrite, nullptr};
const AM_BACKUP_DEVICE amBackupDevInfo_BbEeprom = {0x2000, 1, nullptr, nullptr, nullptr};

namespace {

AM_BACKUP_CONTEXT amBackupContext;

bool IsDeviceError(int code) { return code <= -1 && code >= -9; }

uint32_t HeaderSize(const AM_BACKUP_RECORD* r)
{
    return (r->crcFlag ? 4u : 0u) + (r->idFlag ? static_cast<uint32_t>(AM_BACKUP_ID_SIZE) : 0u);
}

uint32_t ImageCrc(const AM_BACKUP_RECORD* r, const void* image)
{
    return amCrc32RGet(amBackupContext.crcTable, static_cast<int>(r->size - 4),
                       static_cast<const uint8_t*>(image) + 4, 0xFFFFFFFFu);
}

// Checks a copy and tells how good it is, without printing: 0 valid, else the code.
int Check(const AM_BACKUP_RECORD* record, const void* image, uint32_t* newCrc, uint32_t* orgCrc)
{
    const auto* bytes = static_cast<const uint8_t*>(image);
    uint32_t idAt = 0;
    if (record->crcFlag) {
        *newCrc = ImageCrc(record, image);
        memcpy(orgCrc, bytes, 4);
        if (*newCrc != *orgCrc)
            return -14;
        idAt = 4;
    }
    if (record->idFlag && strncmp(reinterpret_cast<const char*>(bytes + idAt), record->id, AM_BACKUP_ID_SIZE) != 0)
        return -15;
    return 0;
}

// Reads one copy into a scratch buffer and reports whether it holds a valid image.
bool CopyIsValid(const AM_BACKUP_RECORD* record)
{
    std::vector<uint8_t> scratch(record->size);
    if (amBackupRead(record->device, record->address, scratch.data(), record->size) < 0)
        return false;
    uint32_t n, o;
    return Check(record, scratch.data(), &n, &o) == 0;
}

} // namespace

int amBackupInit()
{
    memset(&amBackupContext, 0, sizeof amBackupContext);
    amCrc32RCreateTable(amBackupContext.crcTable);
    amBackupContext.started = 1;
    return 0;
}

int amBackupExit()
{
    memset(&amBackupContext, 0, sizeof amBackupContext);
    return 0;
}

int amBackupIsValidAddress(const AM_BACKUP_DEVICE* device, uint32_t address, uint32_t size)
{
    if (!device)
        return 0;
    uint32_t align = device->alignment ? device->alignment : 1;
    uint64_t end = static_cast<uint64_t>(address) + size;
    return end <= device->size && size <= device->size && address % align == 0 && size % align == 0;
}

int amBackupRead(const AM_BACKUP_DEVICE* device, uint32_t address, void* buffer, uint32_t size)
{
    if (!device || !buffer)
        return -11;
    if (!amBackupIsValidAddress(device, address, size)) {
        amDebugLog(amBackupDebugLevel, "amBackupRead: invalid address.\n");
        return -13;
    }
    if (!device->read)
        return -16;
    return device->read(address, buffer, size);
}

int amBackupWrite(const AM_BACKUP_DEVICE* device, const void* buffer, uint32_t address, uint32_t size)
{
    if (!device || !buffer)
        return -11;
    if (!amBackupIsValidAddress(device, address, size)) {
        amDebugLog(amBackupDebugLevel, "amBackupWrite: invalid address.\n");
        return -13;
    }
    if (!device->write)
        return -16;
    return device->write(buffer, address, size);
}

int amBackupCopy(const AM_BACKUP_DEVICE* device, uint32_t from, uint32_t to, uint32_t size)
{
    if (!device)
        return -11;
    if (!amBackupIsValidAddress(device, from, size) || !amBackupIsValidAddress(device, to, size)) {
        amDebugLog(amBackupDebugLevel, "amBackupCopy: invalid address.\n");
        return -13;
    }
    if (!device->copy)
        return -16;
    return device->copy(from, to, size);
}

int amBackupRecordCheckValid(const AM_BACKUP_RECORD* record, const void* image)
{
    if (!record || !image || record->size < HeaderSize(record))
        return -11;
    // Without the table every CRC would be wrong and a good record would be thrown away.
    if (!amBackupContext.started)
        return -1;
    uint32_t newCrc = 0, orgCrc = 0;
    int r = Check(record, image, &newCrc, &orgCrc);
    if (r == -14) {
        amDebugLog(amBackupDebugLevel, "amBackupRecordCheckValid: crc error. NewCrc=%08X OrgCrc=%08X\n", newCrc, orgCrc);
    } else if (r == -15) {
        const char* stored = static_cast<const char*>(image) + (record->crcFlag ? 4 : 0);
        amDebugLog(amBackupDebugLevel, "amBackupRecordCheckValid: id error. NewId=%.8s OrgId=%.8s\n", stored, record->id);
    }
    return r;
}

int amBackupRecordValidate(const AM_BACKUP_RECORD* record, void* image)
{
    if (!record || !image || record->size < HeaderSize(record))
        return -11;
    if (!amBackupContext.started)
        return -1;
    auto* bytes = static_cast<uint8_t*>(image);
    if (record->idFlag) {
        uint8_t* id = bytes + (record->crcFlag ? 4 : 0);
        memset(id, 0, AM_BACKUP_ID_SIZE);
        memcpy(id, record->id, strnlen(record->id, AM_BACKUP_ID_SIZE - 1));
    }
    if (record->crcFlag) {
        uint32_t crc = ImageCrc(record, image);
        memcpy(bytes, &crc, 4);
    }
    return 0;
}

int amBackupRecordRead(const AM_BACKUP_RECORD* record, void* image)
{
    if (!record || !image)
        return -11;
    int r = amBackupRead(record->device, record->address, image, record->size);
    if (r < 0)
        return r;
    return amBackupRecordCheckValid(record, image);
}

int amBackupRecordWrite(void* image, const AM_BACKUP_RECORD* record)
{
    int r = amBackupRecordValidate(record, image);
    if (r < 0)
        return r;
    r = amBackupWrite(record->device, image, record->address, record->size);
    if (r < 0) {
        amDebugLog(amBackupDebugLevel, "amBackupRecordWrite: write error %d. (adr=%08X)\n", r, record->address);
        return r;
    }
    return 0;
}

int amBackupRecordReadDup(const AM_BACKUP_RECORD pair[2], void* image)
{
    if (!pair || !image)
        return -11;
    int r = amBackupRecordRead(&pair[0], image);
    if (r >= 0)
        return 0;
    if (IsDeviceError(r))
        return r;
    return amBackupRecordRead(&pair[1], image);
}

int amBackupRecordWriteDup(void* image, const AM_BACKUP_RECORD pair[2])
{
    if (!pair || !image)
        return -11;
    // Reads take the primary while it is valid, so a write cut off anywhere must leave
    // them the image they returned before it, or the new one. While the primary is
    // valid the duplicate goes first: a cut inside it or right after it leaves the old
    // primary. Only once the duplicate holds the new image is the primary replaced, and
    // a cut inside that makes reads fall back to the new duplicate. Written the other
    // way round, a cut between the copies leaves a valid but stale duplicate that a
    // later cut inside the primary would bring back.
    int first = 1;
    if (amBackupContext.started && !CopyIsValid(&pair[0]))
        first = 0;
    int r1 = amBackupRecordWrite(image, &pair[first]);
    if (IsDeviceError(r1))
        return r1;
    int r2 = amBackupRecordWrite(image, &pair[1 - first]);
    if (r2 < 0)
        return r2;
    // A copy that could not be stored is a failed write even when the other one was.
    return r1 < 0 ? r1 : 0;
}

int amBackupRecordMendDup(const AM_BACKUP_RECORD pair[2], void* image)
{
    if (!pair || !image)
        return -11;
    int rp = amBackupRecordRead(&pair[0], image);
    if (IsDeviceError(rp))
        return rp;
    std::vector<uint8_t> other(pair[1].size);
    int rd = amBackupRecordRead(&pair[1], other.data());
    if (rp >= 0) {
        // The duplicate is the one behind (a write cut off before the primary, or
        // inside the duplicate): it takes the image reads return.
        if (rd >= 0 && pair[0].size == pair[1].size && memcmp(image, other.data(), pair[0].size) == 0)
            return 0;
        if (IsDeviceError(rd))
            return 0;
        std::vector<uint8_t> copy(static_cast<const uint8_t*>(image), static_cast<const uint8_t*>(image) + pair[0].size);
        amBackupRecordWrite(copy.data(), &pair[1]);
        return 1;
    }
    if (rd < 0)
        return rd;
    memcpy(image, other.data(), std::min(pair[0].size, pair[1].size));
    amBackupRecordWrite(other.data(), &pair[0]);
    return 1;
}

int amBackupRecordCopy(const AM_BACKUP_RECORD* from, const AM_BACKUP_RECORD* to)
{
    if (!from || !to)
        return -11;
    return amBackupCopy(to->device, from->address, to->address, to->size);
}

int amBackupWrapper_BbBuSramRead(uint32_t address, void* buffer, uint32_t size)
{
    return bcSramCopyFrom(buffer, address, size);
}

int amBackupWrapper_BbBuSramWrite(const void* buffer, uint32_t address, uint32_t size)
{
    return bcSramCopyTo(address, buffer, size);
}
