/*
 * Starts, runs and ends the audio kit and tracks the AFS partitions loaded through it.
 * IzAdxSystemInit has to come before an IzAfsManager is built, because the manager's constructor
 * tests _InitFlag and registers with the _AdxServer made there. Load hands the partition to the
 * kit without waiting; IzAdxSystemExecute, or the loop in LoadSynch, then polls the kit and turns
 * the pending status bit into done, with failed beside it on an error. The handle counters are
 * shared with IzAdxFile, whose stepped open checks their sum against maxOpenFile.
 */
#include "system/IzAdxSystem.h"

#include "kf_varn/KfNotify.h"
#include "platform/PlAdx.h"
#include "system/IzFileServer.h"
#include "system/IzHeap.h"
#include "system/iz_timer.h"

#include <cstdio>
#include <cstring>
#include <new>

int _InitFlag = 0;
int _UseThreadFlag = 1;
IzAdxInitParameter _AdxCoreParam;
IzAdxSystemServer* _AdxServer = nullptr;

namespace {

char _DiscRootName[IZ_ADX_ROOT_NAME_SIZE];
char _HostRootName[IZ_ADX_ROOT_NAME_SIZE];
int _CurOpenADXF = 0;
int _CurOpenADXT = 0;
unsigned int _CurrentLayer = 0;
uint64_t _ThreadWatchSt = 0;
uint64_t _ThreadWatchSum = 0;

char* HeapCopy(const char* text)
{
    size_t n = strlen(text) + 1;
    char* p = static_cast<char*>(IzHeapAlloc(static_cast<unsigned int>(n), 0));
    if (p)
        memcpy(p, text, n);
    return p;
}

// Takes the pointer by reference and clears it, so a second call on the same member does nothing.
void FreeText(char*& p)
{
    if (p)
        IzHeapFree(p, 0);
    p = nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// System

int IzAdxSystemInit(const IzAdxInitParameter* param, int useThread)
{
    if (!param)
        return 0;
    // A second call reports success but ignores its parameters; new settings need
    // IzAdxSystemFinish first.
    if (_InitFlag) {
        IzErrorPrint("[ADX] Already initialize.");
        return 1;
    }
    memset(&_AdxCoreParam, 0, sizeof _AdxCoreParam);
    memset(_DiscRootName, 0, sizeof _DiscRootName);
    memset(_HostRootName, 0, sizeof _HostRootName);
    _CurOpenADXF = 0;
    _CurOpenADXT = 0;
    delete _AdxServer;
    // May be null when memory is short. Managers then keep registry id 0, and their Load ends
    // failed.
    _AdxServer = new (std::nothrow) IzAdxSystemServer;

    // The copied record still holds the caller's string pointers, so the texts are copied too, cut
    // to 255 characters and a terminator.
    _AdxCoreParam = *param;
    if (param->discRoot)
        snprintf(_DiscRootName, sizeof _DiscRootName, "%s", param->discRoot);
    if (param->hostRoot)
        snprintf(_HostRootName, sizeof _HostRootName, "%s", param->hostRoot);

    // A root the caller left out is passed on as null, not as a pointer to the zeroed buffer.
    IzAdxSystemRootSetup(param->discRoot ? _DiscRootName : nullptr,
                         param->hostRoot ? _HostRootName : nullptr, useThread, _AdxCoreParam.mediaType);
    ADXT_Init();
    ADXM_SetCbErr(_IzAdxSystemErrorCallBack, nullptr);
    ADXT_SetNumRetry(-1);
    if (_AdxCoreParam.rofs)
        IzErrorPrint("IzAdxSystemInit(): ROFS is not support yet...");
    else
        _AdxCoreParam.rofsWord = 0;
    if (useThread)
        _IzAdxSystemInitThreadExecTime();
    _InitFlag = 1;
    _UseThreadFlag = useThread;
    return 1;
}

void IzAdxSystemFinish()
{
    if (!_InitFlag)
        return;
    ADXT_Finish();
    if (_UseThreadFlag)
        ADXM_ShutdownFramework();
    if (_AdxCoreParam.rofsWord)
        IzErrorPrint("IzAdxSystemFinish(): ROFS is not support yet...");
    ADXLINUX_ShutdownSound();
    ADXLINUX_ShutdownAnsiFs();
    _InitFlag = 0;
    // Frees the registry entries only; the managers stay with their owners, and their destructors
    // skip a null registry.
    delete _AdxServer;
    _AdxServer = nullptr;
}

void IzAdxSystemExecute()
{
    if (!_InitFlag)
        return;
    // Managers are polled before the kit runs, so a load that completes inside ADXM_ExecMain is
    // noticed on the next call.
    if (_AdxServer)
        _AdxServer->Execute();
    ADXM_ExecMain();
}

int IzAdxSystemGetMaxOpenFile() { return _AdxCoreParam.maxOpenFile; }

void _IzAdxSystemIncCurrentNumberADXF() { ++_CurOpenADXF; }

void _IzAdxSystemDecCurrentNumberADXF()
{
    // Stops at zero: a negative count would let more handles open than maxOpenFile allows.
    if (_CurOpenADXF > 0)
        --_CurOpenADXF;
}

int _IzAdxSystemGetCurrentNumberADXF() { return _CurOpenADXF; }
void _IzAdxSystemSetCurrentNumberADXT(int count) { _CurOpenADXT = count; }
int _IzAdxSystemGetCurrentNumberADXT() { return _CurOpenADXT; }
const char* _IzAdxSystemGetHostRootName() { return _HostRootName; }
const char* _IzAdxSystemGetDiscRootName() { return _DiscRootName; }
int _IzAdxSystemGetMediaType() { return _AdxCoreParam.mediaType; }
unsigned int _IzAdxSystemGetCurrentLayer() { return _CurrentLayer; }
void _IzAdxSystemSetCurrentLayer(unsigned int layer) { _CurrentLayer = layer; }
int _IzAdxSystemCheckThreadMode() { return _UseThreadFlag; }

void _IzAdxSystemInitThreadExecTime()
{
    _ThreadWatchSt = 0;
    _ThreadWatchSum = 0;
}

void _IzAdxSystemStartThreadExecTime(void*) { _ThreadWatchSt = IzTimerSystemGetCount(); }

// The sum stays in raw timer counts and is converted only when read, so rounding does not build
// up. There is one start stamp, so timed spans cannot nest.
void _IzAdxSystemEndThreadExecTime(void*) { _ThreadWatchSum += IzTimerSystemGetCount() - _ThreadWatchSt; }

// Leaves the start stamp alone: a span under way is still added in full when it ends.
void IzAdxSystemResetThreadExecTime() { _ThreadWatchSum = 0; }

uint64_t IzAdxSystemGetThreadExecTime() { return IzTimerSystemCountToMicro(_ThreadWatchSum); }

void IzAdxSystemEntryUserErrorCallBack(IzAdxErrorCallBack callback, void* object)
{
    if (callback)
        ADXM_SetCbErr(callback, object);
    else
        ADXM_SetCbErr(_IzAdxSystemErrorCallBack, nullptr);
}

void _IzAdxSystemErrorCallBack(void*, const char* text)
{
    if (text)
        IzErrorPrint("[ADX] %s", text);
}

int IzAdxSystemMakeMfsFileName(char* buffer, const void* address, unsigned int size)
{
    if (!buffer)
        return 0;
    // Eight digits, a dot, eight digits and the terminator make 18. Address 0x401000 with size
    // 0x200 gives "00401000.00000200" and returns 17.
    return snprintf(buffer, 18, "%08x.%08x", static_cast<unsigned int>(reinterpret_cast<uintptr_t>(address)),
                    size);
}

void _IzAdxSystemSynchWait()
{
    if (_IzAdxSystemCheckThreadMode())
        ADXM_WaitVsync();
    else
        KfUserFrameSync();
}

// ---------------------------------------------------------------------------
// Registry

IzAdxSystemServer::IzAdxSystemServer() : m_nextId(1), m_first(nullptr) {}

IzAdxSystemServer::~IzAdxSystemServer()
{
    while (m_first) {
        Entry* e = m_first;
        m_first = e->next;
        IzHeapFree(e, 0);
    }
}

int IzAdxSystemServer::EntryManager(IzAfsManager* manager)
{
    if (!manager)
        return 0;
    auto* e = static_cast<Entry*>(IzHeapAlloc(sizeof(Entry), 0));
    if (!e)
        return 0;
    e->manager = manager;
    e->id = m_nextId;
    e->next = m_first;
    m_first = e;
    if (++m_nextId == 0)
        m_nextId = 1;
    return e->id;
}

void IzAdxSystemServer::DeleteManager(int id)
{
    if (id == 0)
        return;
    // Walks the links rather than the entries, so removing the head needs no special case.
    for (Entry** link = &m_first; *link; link = &(*link)->next) {
        if ((*link)->id != id)
            continue;
        Entry* e = *link;
        *link = e->next;
        IzHeapFree(e, 0);
        return;
    }
}

void IzAdxSystemServer::Execute()
{
    // The next link is read after the manager's poll, so a poll must not unregister its own
    // manager.
    for (Entry* e = m_first; e; e = e->next)
        e->manager->_Execute();
}

// ---------------------------------------------------------------------------
// AFS manager

IzAfsManager::IzAfsManager(const char* first, const char* name, const IzAfsParameter* param)
    : m_reserved0(0), m_first(nullptr), m_name(nullptr), m_path(nullptr), m_fileCount(0),
      m_partitionId(-1), m_bufferGiven(0), m_table(nullptr), m_registryId(0)
{
    if (!param || !_InitFlag) {
        m_status = IZ_STATUS_FAILED;
        return;
    }
    m_partitionId = param->partitionId;
    m_fileCount = param->fileCount;
    // A given table is used as it is, with no size check, and the destructor leaves it to the
    // caller.
    if (param->tableBuffer) {
        m_table = param->tableBuffer;
        m_bufferGiven = 1;
    } else if (m_fileCount >= 0 && m_fileCount <= 0x3FFFFFFF) {
        // Two bytes per file plus 284, with the low two bits cleared: 10 files give 304, 11 give
        // 306 and then 304. The bound on the count keeps the sum within 32 bits.
        unsigned int bytes = (static_cast<unsigned int>(m_fileCount) * 2 + 284) & ~3u;
        m_table = IzHeapAlloc(bytes, 0);
    }
    // Also reached with a file count out of range, since no table was allocated then.
    if (!m_table) {
        m_status |= IZ_STATUS_FAILED;
        return;
    }
    if (!_current_server) {
        IzErrorPrint("File server does not exist.");
        m_status |= IZ_STATUS_FAILED;
        return;
    }
    if (_current_server->SetFilename(&m_path, first, name) == -1) {
        m_path = nullptr;
        m_status |= IZ_STATUS_FAILED;
        return;
    }
    m_first = HeapCopy(first);
    m_name = HeapCopy(name);
    if (!m_first || !m_name) {
        m_status |= IZ_STATUS_FAILED;
        return;
    }
    // Registration comes last, so a nonzero id marks a manager whose set-up succeeded; Load relies
    // on that.
    if (_AdxServer)
        m_registryId = _AdxServer->EntryManager(this);
}

IzAfsManager::~IzAfsManager()
{
    if (m_table && !m_bufferGiven)
        IzHeapFree(m_table, 0);
    m_table = nullptr;
    FreeText(m_first);
    FreeText(m_name);
    FreeText(m_path);
    if (_AdxServer)
        _AdxServer->DeleteManager(m_registryId);
    m_registryId = 0;
}

void IzAfsManager::Load()
{
    // A failed load sets the done bit as well, so calling Load again does not retry it.
    if (m_status & IZ_STATUS_DONE)
        return;
    m_status = (m_status | IZ_STATUS_PENDING) & ~IZ_STATUS_FAILED;
    // A manager that was never set up (or a load the kit refuses) is polled by
    // nobody: it ends failed at once instead of loading for ever.
    if (!m_path || !m_registryId ||
        !ADXF_LoadPartitionNw(m_partitionId, m_path, nullptr, m_table)) {
        IzErrorPrint("[ADX] AFS partition loading is failed. ( id = %d )", m_partitionId);
        m_status = (m_status & ~IZ_STATUS_PENDING) | IZ_STATUS_FAILED | IZ_STATUS_DONE;
    }
}

int IzAfsManager::LoadSynch()
{
    if (m_status & IZ_STATUS_DONE)
        return 1;
    Load();
    for (;;) {
        // Polling comes before the wait, so a load refused at once returns without losing a frame.
        // The loop must run the kit itself, as IzAdxSystemExecute is not called meanwhile.
        _Execute();
        if (!(m_status & IZ_STATUS_PENDING))
            break;
        ADXM_ExecMain();
        _IzAdxSystemSynchWait();
    }
    return (m_status & IZ_STATUS_FAILED) ? 0 : 1;
}

// Also 1 before a load and after a failed one; the status bits tell which.
int IzAfsManager::CheckLoad() const { return (m_status & IZ_STATUS_PENDING) ? 0 : 1; }

void IzAfsManager::_Execute()
{
    if (!(m_status & IZ_STATUS_PENDING))
        return;
    int state = ADXF_GetPtStat(m_partitionId);
    // A state that is neither loading nor error counts as loaded. Status 0x80000000 then becomes
    // 0x20000000, or 0x60000000 on error, and later polls return at the first test.
    if (state == ADXF_PTSTAT_LOADING)
        return;
    if (state == ADXF_PTSTAT_ERROR) {
        IzErrorPrint("[ADX] AFS partition loading is failed. ( id = %d )", m_partitionId);
        m_status = (m_status & ~IZ_STATUS_PENDING) | IZ_STATUS_FAILED | IZ_STATUS_DONE;
        return;
    }
    IzLogPrint("[ADX] AFS partition loading is completed. ( id = %d )", m_partitionId);
    m_status = (m_status & ~IZ_STATUS_PENDING) | IZ_STATUS_DONE;
}
