// Root object of the system library: every library object and every task carries a
// four-letter tag and a word of operation state bits.
#pragma once

#include <cstdint>

#include "system/IzError.h"

// The images the system relocates in place hold 32-bit pointer words.
static_assert(sizeof(void*) == 4, "the system builds for 32-bit x86 only");

// Four ASCII letters in reading order, the first letter in the lowest byte, so the
// tag reads as text in a memory dump.
constexpr uint32_t IzMakeTag(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

constexpr uint32_t IZ_TAG_BASE = IzMakeTag("BASE");
constexpr uint32_t IZ_TAG_DEAD = IzMakeTag("DEAD");
constexpr uint32_t IZ_TAG_HEAP = IzMakeTag("HEAP");
constexpr uint32_t IZ_TAG_TASK = IzMakeTag("TASK");
constexpr uint32_t IZ_TAG_FLSV = IzMakeTag("FLSV");
constexpr uint32_t IZ_TAG_FILE = IzMakeTag("FILE");
constexpr uint32_t IZ_TAG_PADS = IzMakeTag("PADS");
constexpr uint32_t IZ_TAG_PADC = IzMakeTag("PADC");
constexpr uint32_t IZ_TAG_KBDS = IzMakeTag("KBDS");
constexpr uint32_t IZ_TAG_KBDC = IzMakeTag("KBDC");
constexpr uint32_t IZ_TAG_MUSS = IzMakeTag("MUSS");
constexpr uint32_t IZ_TAG_MUSC = IzMakeTag("MUSC");

// Operation state bits.
constexpr uint32_t IZ_STATUS_PENDING = 0x80000000u; // an asynchronous operation is under way
constexpr uint32_t IZ_STATUS_FAILED = 0x40000000u;
constexpr uint32_t IZ_STATUS_DONE = 0x20000000u;

class IzBase {
public:
    IzBase();
    // Ends by writing "DEAD", so a stale pointer to a destroyed object shows it.
    virtual ~IzBase();

    uint32_t GetTag() const { return m_tag; }
    void SetTag(uint32_t tag) { m_tag = tag; }
    uint32_t GetStatus() const { return m_status; }
    void SetStatus(uint32_t status) { m_status = status; }

    // The status transitions of an asynchronous operation.
    void StatusStart() { m_status = (m_status & ~(IZ_STATUS_PENDING | IZ_STATUS_FAILED)) | IZ_STATUS_PENDING; }
    void StatusComplete() { m_status = (m_status & ~IZ_STATUS_PENDING) | IZ_STATUS_DONE; }
    void StatusFail() { m_status = (m_status & ~IZ_STATUS_PENDING) | IZ_STATUS_FAILED | IZ_STATUS_DONE; }
    bool IsPending() const { return (m_status & IZ_STATUS_PENDING) != 0; }
    bool IsFailed() const { return (m_status & IZ_STATUS_FAILED) != 0; }
    bool IsDone() const { return (m_status & IZ_STATUS_DONE) != 0; }

    // "(TAG)/text\n"; no level test.
    void LogPrint(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // "00000000(TAG)/text\n"; no level test.
    void ErrorPrint(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void ErrorPrint(int code, const char* format, ...) __attribute__((format(printf, 3, 4)));

    static int GetObjectNumber();

    uint32_t m_tag;
    uint32_t m_status;
    uint32_t m_reserved[2];

    static int _iz_object_number;
};

static_assert(sizeof(IzBase) == 20, "IzBase is the table pointer and four words");
