/*
 * Connects the holder objects to the board's backup records and gathers a description of the
 * machine from system files and lspci. A record holder pairs a caller's buffer with a
 * stored-record descriptor; Load and Save move data between the two, and building a holder loads
 * no record. Constructing a TCL_DATA builds the whole set, which includes running the machine
 * queries. Each constructor publishes its instance in m_this, and the credit save relies on that
 * to reach the backup record. The buffers stay the caller's, since no destructor here frees them.
 */
#include "menus/TCL_DATA.h"

#include "board/am_credit.h"
#include "board/am_osinfo.h"
#include "platform/PlSystem.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// With no buffer attached the answer is -2 and the backup store is not touched; a default-built
// holder's Load ends this way.
int ReadDup(const AM_BACKUP_RECORD* pair, void* record)
{
    return record ? amBackupRecordReadDup(pair, record) : -2;
}

int WriteDup(void* record, const AM_BACKUP_RECORD* pair)
{
    return record ? amBackupRecordWriteDup(record, pair) : -2;
}

// A text as the machine description keeps it: the bytes read without the last one
// (the line end), cut to the field.
void KeepText(char* field, size_t cap, const char* read, int n)
{
    // A count of zero or below leaves an empty text. For a 64-byte field, n = 65 gives 64 here,
    // and the next check cuts it to 63 so that the closing zero still fits.
    size_t len = n > 0 ? static_cast<size_t>(n - 1) : 0;
    if (len > cap - 1)
        len = cap - 1;
    memcpy(field, read, len);
    field[len] = '\0';
}

// Fields count from 1, as in cut, so index - 1 delimiters are stepped over: for "a%b%c" and index
// 3, start goes 0, 2, 4 and the answer is "c". Too few delimiters give an empty text.
std::string Field(const std::string& line, char delimiter, int index)
{
    size_t start = 0;
    for (int i = 1; i < index; ++i) {
        start = line.find(delimiter, start);
        if (start == std::string::npos)
            return "";
        ++start;
    }
    size_t end = line.find(delimiter, start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A failed read and an empty file both come back as an empty text, so a caller cannot tell them
// apart.
std::string ReadSystemText(const char* path)
{
    char buf[8192];
    int n = amOsinfoReadSystemFile(path, buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// The audio controllers of the PCI list, as "lspci | grep TEXT | cut -f3 -d %" gives them.
std::string SoundQuery(const std::string& out, const char* text)
{
    std::string answer;
    for (const std::string& line : amOsinfoSplitLines(out)) {
        if (line.find(text) == std::string::npos)
            continue;
        // cut prints a line without the delimiter whole, while Field would give an empty text for
        // it, hence the separate case.
        answer += (line.find('%') == std::string::npos ? line : Field(line, '%', 3)) + "\n";
    }
    // When this cut removes the final line break, KeepText drops the last remaining character
    // instead, so at most 63 are kept.
    return answer.substr(0, 64);
}

} // namespace

// ---------------------------------------------------------------------------

TCL_STATIC_INFO* TCL_STATIC_INFO::m_this = nullptr;
TCL_STATIC_INFO::TCL_STATIC_INFO() : TCL_STATIC_INFO(nullptr) {}
TCL_STATIC_INFO::TCL_STATIC_INFO(AM_SYSDATAwH_STATIC* record) : m_Record(record) { m_this = this; }
TCL_STATIC_INFO::~TCL_STATIC_INFO() { m_this = nullptr; }
int TCL_STATIC_INFO::Load() { return ReadDup(amSysDataRecord_Static, m_Record); }
int TCL_STATIC_INFO::Save() { return WriteDup(m_Record, amSysDataRecord_Static); }

TCL_NETWORK_TYPE* TCL_NETWORK_TYPE::m_this = nullptr;
TCL_NETWORK_TYPE::TCL_NETWORK_TYPE() : TCL_NETWORK_TYPE(nullptr) {}
TCL_NETWORK_TYPE::TCL_NETWORK_TYPE(AM_SYSDATAwH_NETWORK_TYPE* record) : m_Record(record) { m_this = this; }
TCL_NETWORK_TYPE::~TCL_NETWORK_TYPE() { m_this = nullptr; }
int TCL_NETWORK_TYPE::Load() { return ReadDup(amSysDataRecord_NetworkType, m_Record); }
int TCL_NETWORK_TYPE::Save() { return WriteDup(m_Record, amSysDataRecord_NetworkType); }

TCL_NETWORK_CONFIG* TCL_NETWORK_CONFIG::m_this = nullptr;
TCL_NETWORK_CONFIG::TCL_NETWORK_CONFIG(int device) : TCL_NETWORK_CONFIG(device, nullptr) {}
// Every construction overwrites m_this, so of the three configurations in a TCL_DATA it ends up at
// the last, device 2.
TCL_NETWORK_CONFIG::TCL_NETWORK_CONFIG(int device, AM_SYSDATAwH_NETWORK* record)
    : m_Device(0), m_Descriptor(nullptr), m_Record(record)
{
    SelectDevice(device);
    m_this = this;
}
TCL_NETWORK_CONFIG::~TCL_NETWORK_CONFIG() { m_this = nullptr; }
void TCL_NETWORK_CONFIG::SelectDevice(int device)
{
    m_Device = device;
    // Only the descriptor changes; the buffer stays attached. Devices 1 and 2 share one stored
    // record, so a Save through either replaces what the other wrote.
    m_Descriptor = device == 0 ? amSysDataRecord_Eth0 : amSysDataRecord_Eth1;
}
int TCL_NETWORK_CONFIG::Load() { return ReadDup(m_Descriptor, m_Record); }
int TCL_NETWORK_CONFIG::Save() { return WriteDup(m_Record, m_Descriptor); }

TCL_BACKUP_INFO* TCL_BACKUP_INFO::m_this = nullptr;
TCL_BACKUP_INFO::TCL_BACKUP_INFO() : TCL_BACKUP_INFO(nullptr) {}
TCL_BACKUP_INFO::TCL_BACKUP_INFO(AM_SYSDATAwH_BACKUP* record) : m_Record(record) { m_this = this; }
TCL_BACKUP_INFO::~TCL_BACKUP_INFO() { m_this = nullptr; }
int TCL_BACKUP_INFO::Load() { return ReadDup(amSysDataRecord_Backup, m_Record); }
int TCL_BACKUP_INFO::Save() { return WriteDup(m_Record, amSysDataRecord_Backup); }

TCL_CREDIT_CONFIG* TCL_CREDIT_CONFIG::m_this = nullptr;
TCL_CREDIT_CONFIG::TCL_CREDIT_CONFIG() : TCL_CREDIT_CONFIG(nullptr) {}
TCL_CREDIT_CONFIG::TCL_CREDIT_CONFIG(AM_SYSDATAwH_CREDIT* record) : m_Record(record) { m_this = this; }
TCL_CREDIT_CONFIG::~TCL_CREDIT_CONFIG() { m_this = nullptr; }
int TCL_CREDIT_CONFIG::Load() { return ReadDup(amSysDataRecord_Credit, m_Record); }

int TCL_CREDIT_CONFIG::Save()
{
    // Without a TCL_DATA, or with no backup buffer in it, the engine's data is not collected; the
    // credit record is still written and the call returns -2.
    AM_SYSDATAwH_BACKUP* backup = TCL_DATA::m_this ? TCL_DATA::m_this->m_BackupInfo.m_Record : nullptr;
    if (backup) {
        amCreditLoadData(backup->m_CreditData);
        amCreditIsModified(1);
        amCreditLoadBookkeeping(&backup->m_Bookkeeping);
        amCreditIsModified(2);
    }
    // The credit record goes first; the backup record is written even when it failed.
    WriteDup(m_Record, amSysDataRecord_Credit);
    // The result is that of the backup write alone.
    return WriteDup(backup, amSysDataRecord_Backup);
}

TCL_SWITCH_DATA* TCL_SWITCH_DATA::m_this = nullptr;
TCL_SWITCH_DATA::TCL_SWITCH_DATA() : TCL_SWITCH_DATA(nullptr, nullptr, nullptr, nullptr) {}
TCL_SWITCH_DATA::TCL_SWITCH_DATA(DIGITALSW* pushsw, _AM_JVS_NODE_INFO* node, AM_JVS_REQ* request, AM_JVS_ACK* ack)
    : m_PushSw(pushsw), m_NodeInfo(node), m_Request(request), m_Ack(ack)
{
    m_this = this;
}
TCL_SWITCH_DATA::~TCL_SWITCH_DATA() { m_this = nullptr; }

TCL_JVS_CONTEXT* TCL_JVS_CONTEXT::m_this = nullptr;
TCL_JVS_CONTEXT::TCL_JVS_CONTEXT() : m_NodeCount(0), m_Node{}, m_Request{}, m_Ack{} { m_this = this; }
TCL_JVS_CONTEXT::~TCL_JVS_CONTEXT() { m_this = nullptr; }

// ---------------------------------------------------------------------------
// Machine description

TCL_OS_INFO* TCL_OS_INFO::m_this = nullptr;

// The fields are cleared before Load because it can stop early; whatever it did not reach then
// reads as empty or 0.
TCL_OS_INFO::TCL_OS_INFO()
    : m_KernelRelease{}, m_MemorySize(0), m_StorageSize(0), m_StorageModel{}, m_GraphicsDevice{}, m_SoundDevice{}
{
    m_this = this;
    Load();
}

TCL_OS_INFO::~TCL_OS_INFO() { m_this = nullptr; }

int TCL_OS_INFO::Load()
{
    char buf[72];

    int n = amOsinfoReadSystemFile("/proc/sys/kernel/osrelease", buf, 17);
    if (n < 0)
        return 0;
    KeepText(m_KernelRelease, sizeof m_KernelRelease, buf, n);

    // The program queries below were pipes on the board: a missing source gives an
    // empty answer there, not a failure, and so it does here.
    std::string total;
    for (const std::string& line : amOsinfoSplitLines(ReadSystemText("/proc/meminfo"))) {
        if (line.find("MemTotal") != std::string::npos) {
            size_t at = line.find_first_of("0123456789");
            total = at == std::string::npos ? "" : line.substr(at);
            break;
        }
    }
    // The text from the first digit on goes to atoi, which stops at the unit: "515000 kB" gives
    // 515000 / 1024 = 502. Without a MemTotal line the size is 0.
    m_MemorySize = atoi(total.substr(0, 31).c_str()) / 1024;

    std::string graphics;
    std::vector<std::string> pci = amOsinfoSplitLines(ReadSystemText("/proc/pci"));
    // Testing i + 1 guarantees the following line read below, and avoids the unsigned wrap that
    // size() - 1 would have on an empty list.
    for (size_t i = 0; i + 1 < pci.size(); ++i) {
        if (pci[i].find("Bus  1, device   0, function  0:") == std::string::npos)
            continue;
        // The sixth word of the following line, counting the line number that the
        // numbered context listing put in front of it.
        std::vector<std::string> words = amOsinfoSplitWords(pci[i + 1]);
        // Index 4 is the fifth word of the line itself, the sixth once a line number is counted.
        // The added line break is the byte KeepText takes off, so "ABC" survives whole and a short
        // line gives an empty name.
        graphics = words.size() >= 5 ? words[4] + "\n" : "\n";
        break;
    }
    graphics = graphics.substr(0, 64);
    KeepText(m_GraphicsDevice, sizeof m_GraphicsDevice, graphics.data(), static_cast<int>(graphics.size()));

    char out[8192];
    const char* lspci[] = {"lspci", nullptr};
    // A failed run counts as an empty list, so the sound name becomes empty and Load carries on.
    std::string list = PlRunProgram(lspci, out, sizeof out) == 0 ? std::string(out) : std::string();
    std::string sound = SoundQuery(list, "Multimedia audio controller: %Audio");
    // The size includes line breaks, so a match whose field is empty counts as 1 and also falls
    // back to the wider search.
    if (sound.size() < 10)
        sound = SoundQuery(list, "Multimedia audio controller:");
    KeepText(m_SoundDevice, sizeof m_SoundDevice, sound.data(), static_cast<int>(sound.size()));

    // The drive files come last: when one cannot be read, Load returns 0 but the memory, graphics
    // and sound fields are already filled.
    n = amOsinfoReadSystemFile("/proc/ide/hdb/capacity", buf, 33);
    if (n < 0)
        return 0;
    // The capacity is in 512-byte sectors, 2048 to the MB, so 4096000 gives 2000.
    m_StorageSize = atoi(buf) / 2048;

    n = amOsinfoReadSystemFile("/proc/ide/hdb/model", buf, 65);
    if (n < 0)
        return 0;
    KeepText(m_StorageModel, sizeof m_StorageModel, buf, n);
    return 1;
}

// ---------------------------------------------------------------------------

TCL_DATA* TCL_DATA::m_this = nullptr;

TCL_DATA::TCL_DATA()
    : m_StaticInfo(), m_OsInfo(), m_NetworkType(), m_NetworkConfig{TCL_NETWORK_CONFIG(0), TCL_NETWORK_CONFIG(1), TCL_NETWORK_CONFIG(2)},
      m_CreditConfig(), m_BackupInfo(), m_SwitchData(), m_JvsContext()
{
    // Set only after all members are built, so a holder's constructor cannot reach the new
    // TCL_DATA through m_this.
    m_this = this;
}

TCL_DATA::TCL_DATA(AM_SYSDATAwH_STATIC* st, AM_SYSDATAwH_NETWORK_TYPE* type, AM_SYSDATAwH_NETWORK* net0,
                   AM_SYSDATAwH_NETWORK* net1, AM_SYSDATAwH_NETWORK* net2, AM_SYSDATAwH_CREDIT* credit,
                   AM_SYSDATAwH_BACKUP* backup)
    : TCL_DATA(st, type, net0, net1, net2, credit, backup, nullptr, nullptr, nullptr, nullptr)
{
}

TCL_DATA::TCL_DATA(AM_SYSDATAwH_STATIC* st, AM_SYSDATAwH_NETWORK_TYPE* type, AM_SYSDATAwH_NETWORK* net0,
                   AM_SYSDATAwH_NETWORK* net1, AM_SYSDATAwH_NETWORK* net2, AM_SYSDATAwH_CREDIT* credit,
                   AM_SYSDATAwH_BACKUP* backup, DIGITALSW* pushsw, _AM_JVS_NODE_INFO* node, AM_JVS_REQ* request,
                   AM_JVS_ACK* ack)
    : m_StaticInfo(st), m_OsInfo(), m_NetworkType(type),
      m_NetworkConfig{TCL_NETWORK_CONFIG(0, net0), TCL_NETWORK_CONFIG(1, net1), TCL_NETWORK_CONFIG(2, net2)},
      m_CreditConfig(credit), m_BackupInfo(backup), m_SwitchData(pushsw, node, request, ack), m_JvsContext()
{
    m_this = this;
}

TCL_DATA::~TCL_DATA()
{
    // Cleared before the members are destroyed, so the credit save no longer finds the backup
    // holder from here on.
    m_this = nullptr;
}
