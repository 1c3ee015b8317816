#include "system/IzAdxFile.h"

#include "system/IzAdxSystem.h"
#include "system/IzFIFO.h"
#include "system/IzFileServer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kSector = ADXF_SECTOR_SIZE;

} // namespace

IzAdxFile::IzAdxFile(const char* first, const char* name, void*)
    : IzFileBase(first, name), m_readState(IZ_ADXFILE_IDLE), m_handle(nullptr), m_manager(nullptr),
      m_partitionId(-1), m_entry(-1), m_tailTarget(nullptr), m_tailBytes(0), m_tailSectors(0),
      m_inTail(false), m_carryFrom(0), m_carryBytes(0), m_bounce{}
{
}

IzAdxFile::IzAdxFile(IzAfsManager* manager, int entry)
    : IzFileBase(manager ? manager->m_first : nullptr, manager ? manager->m_name : nullptr),
      m_readState(IZ_ADXFILE_IDLE), m_handle(nullptr), m_manager(manager), m_partitionId(-1),
      m_entry(entry), m_tailTarget(nullptr), m_tailBytes(0), m_tailSectors(0), m_inTail(false),
      m_carryFrom(0), m_carryBytes(0), m_bounce{}
{
    if (manager)
        m_partitionId = manager->m_partitionId;
    else
        m_status |= IZ_STATUS_FAILED;
}

IzAdxFile::~IzAdxFile() { _closeFile(); }

bool IzAdxFile::_archiveNotReady() const
{
    return m_manager && !(m_manager->m_status & IZ_STATUS_DONE);
}

ADXF IzAdxFile::_openKitFile()
{
    if (m_manager)
        return m_entry == -1 ? nullptr : ADXF_OpenAfs(m_partitionId, m_entry);
    return ADXF_Open(m_path, nullptr);
}

unsigned int IzAdxFile::_closeFile()
{
    if (!m_handle)
        return 0;
    ADXF_Close(m_handle);
    m_carryBytes = 0;
    m_readState = IZ_ADXFILE_IDLE;
    m_handle = nullptr;
    m_opened = 0;
    _IzAdxSystemDecCurrentNumberADXF();
    return 1;
}

unsigned int IzAdxFile::_execReadOpenLow()
{
    switch (m_frame.step) {
    case 0:
        if (_archiveNotReady())
            return _procError(IZFS_ERROR_OPEN);
        if (m_handle)
            return 1;
        m_frame.step = 1;
        [[fallthrough]];
    case 1: {
        int limit = IzAdxSystemGetMaxOpenFile();
        int streams = _IzAdxSystemGetCurrentNumberADXT();
        if (limit <= streams)
            return _procError(IZFS_ERROR_OPEN);
        if (limit <= _IzAdxSystemGetCurrentNumberADXF() + streams) {
            // The table is full: make room and try again at the next frame step.
            if (m_server)
                m_server->CloseAnyFile();
            return 0;
        }
        _IzAdxSystemIncCurrentNumberADXF();
        m_frame.step = 2;
        [[fallthrough]];
    }
    case 2:
        m_handle = _openKitFile();
        if (!m_handle) {
            _IzAdxSystemDecCurrentNumberADXF();
            return _procError(IZFS_ERROR_OPEN);
        }
        m_opened = 1;
        return 1;
    default:
        return _procError(IZFS_ERROR_BAD_STEP);
    }
}

unsigned int IzAdxFile::_execReadSizeLow()
{
    if (_archiveNotReady())
        return _procError(IZFS_ERROR_OPEN);
    if (m_size >= 0)
        return 1;
    int sectors = ADXF_GetFsizeSct(m_handle);
    if (sectors < 0 || sectors > 0x7FFFFFFF / static_cast<int>(kSector))
        return _procError(IZFS_ERROR_SIZE);
    m_size = sectors * static_cast<int>(kSector);
    return 1;
}

unsigned int IzAdxFile::_execSeekLow()
{
    if (_archiveNotReady())
        return _procError(IZFS_ERROR_OPEN);
    if (m_frame.offset % kSector != 0)
        IzErrorPrint("IzAdxFile warning: seeking position is not on a sector boundary.");
    int sector = static_cast<int>((uint64_t(m_frame.offset) + kSector - 1) / kSector);
    m_carryBytes = 0;
    if (ADXF_Seek(m_handle, sector, ADXF_SEEK_SET) < 0)
        return _procError(IZFS_ERROR_SEEK);
    return 1;
}

// Starts the kit read of `size` bytes: first what is left of the sector a streamed
// read's previous piece ended in, then the whole sectors straight into the target,
// then a last partial sector through the bounce buffer. READ_STARTED, READ_DONE when
// the carried bytes were enough, or READ_FAILED after _procError.
int IzAdxFile::_startRead(void* target, uint32_t size)
{
    uint8_t* to = static_cast<uint8_t*>(target);
    uint32_t carried = std::min(size, m_carryBytes);
    if (carried) {
        memcpy(to, m_bounce + m_carryFrom, carried);
        m_carryFrom += carried;
        m_carryBytes -= carried;
        to += carried;
        size -= carried;
        if (size == 0)
            return READ_DONE;
    }
    uint32_t whole = size / kSector;
    m_tailBytes = size % kSector;
    m_tailTarget = m_tailBytes ? to + whole * kSector : nullptr;
    m_tailSectors = 0;
    m_inTail = false;
    int started;
    if (whole > 0) {
        started = ADXF_ReadNw(m_handle, static_cast<int>(whole), to);
    } else {
        memset(m_bounce, 0, sizeof m_bounce);
        started = ADXF_ReadNw(m_handle, 1, m_bounce);
        m_tailSectors = started;
        m_inTail = true;
    }
    if (started < 0) {
        m_readState = IZ_ADXFILE_ERROR;
        m_tailTarget = nullptr;
        _procError(IZFS_ERROR_READ);
        return READ_FAILED;
    }
    return READ_STARTED;
}

// The kit's state of the read under way, moving on to the bounce sector when the
// whole sectors are in.
int IzAdxFile::_pollRead()
{
    int state = ADXF_GetStat(m_handle);
    if (state == ADXF_STAT_READEND && m_tailTarget && !m_inTail) {
        memset(m_bounce, 0, sizeof m_bounce);
        int started = ADXF_ReadNw(m_handle, 1, m_bounce);
        if (started < 0)
            return ADXF_STAT_ERROR;
        m_tailSectors = started;
        m_inTail = true;
        state = ADXF_GetStat(m_handle);
    }
    if (state == ADXF_STAT_READEND && m_inTail) {
        if (m_tailSectors > 0) {
            memcpy(m_tailTarget, m_bounce, m_tailBytes);
            // The rest of that sector is the next bytes of the file.
            m_carryFrom = m_tailBytes;
            m_carryBytes = kSector - m_tailBytes;
        }
        m_tailTarget = nullptr;
        m_inTail = false;
    }
    return state;
}

unsigned int IzAdxFile::_readPoll(bool synch, bool fifo)
{
    int state = _pollRead();
    switch (state) {
    case ADXF_STAT_STOP:
        m_readState = IZ_ADXFILE_IDLE;
        break;
    case ADXF_STAT_READING:
        m_readState = IZ_ADXFILE_READING;
        break;
    case ADXF_STAT_READEND:
        m_readState = IZ_ADXFILE_READ_END;
        break;
    case ADXF_STAT_ERROR:
        m_readState = IZ_ADXFILE_ERROR;
        return _procError(IZFS_ERROR_READ);
    default:
        m_readState = IZ_ADXFILE_OTHER;
        return _procError(IZFS_ERROR_READ);
    }
    // A queued read ahead of a synchronous request runs inside that request's loop,
    // where no frame step runs the kit: it keeps the kit running as the request would.
    if (synch || _synchRequestQueued()) {
        ADXM_ExecMain();
        _IzAdxSystemSynchWait();
    }
    if (state == ADXF_STAT_READING)
        return 0;
    if (fifo && state == ADXF_STAT_READEND) {
        auto* work = static_cast<IzFileFIFOWork*>(m_buffer);
        work->fifo->Put(work->Data(), work->piece);
        m_frame.step = 0;
        return 0;
    }
    return 1;
}

// While a synchronous request is queued, its caller's loop is the only thing that
// steps this file (the loop does not return before the queue is empty).
bool IzAdxFile::_synchRequestQueued() const
{
    for (const IzFileRequest* r = m_queue; r; r = r->next)
        if (r->proc == &IzAdxFile::_execReadSizeSynch || r->proc == &IzAdxFile::_execReadSynch ||
            r->proc == &IzAdxFile::_execHeapReadSynch || r->proc == &IzAdxFile::_execWriteSynch)
            return true;
    return false;
}

// The read slots: start the kit read, then poll it (the synchronous form keeping
// the kit running between polls).
unsigned int IzAdxFile::_readSteps(bool synch)
{
    switch (m_frame.step) {
    case 0:
        m_readState = IZ_ADXFILE_READING;
        if (_archiveNotReady())
            return _procError(IZFS_ERROR_OPEN);
        if (m_frame.size % kSector != 0)
            IzErrorPrint("IzAdxFile warning: request read size is not sector aligned.");
        // A plain read starts where its seek put the kit, not inside a carried sector.
        m_carryBytes = 0;
        if (_startRead(m_frame.buffer, m_frame.size) == READ_FAILED)
            return 1;
        m_frame.step = 1;
        [[fallthrough]];
    case 1:
        return _readPoll(synch, false);
    default:
        return _procError(IZFS_ERROR_BAD_STEP);
    }
}

unsigned int IzAdxFile::_execReadLow() { return _readSteps(false); }

unsigned int IzAdxFile::_execReadSynchLow() { return _readSteps(true); }

unsigned int IzAdxFile::_execFIFOReadLow()
{
    auto* work = static_cast<IzFileFIFOWork*>(m_buffer);
    switch (m_frame.step) {
    case 0: {
        if (_archiveNotReady())
            return _procError(IZFS_ERROR_OPEN);
        if (!work || !work->fifo)
            return _procError(IZFS_ERROR_READ);
        m_readState = IZ_ADXFILE_READING;
        if (work->left == 0)
            return 1;
        uint32_t room = work->fifo->GetFreeSize();
        if (room == 0)
            return 0;
        work->piece = std::min({work->step, room, work->left});
        work->left -= work->piece;
        int started = _startRead(work->Data(), work->piece);
        if (started == READ_FAILED)
            return 1;
        if (started == READ_DONE) {
            work->fifo->Put(work->Data(), work->piece);
            return 0;
        }
        m_frame.step = 1;
        [[fallthrough]];
    }
    case 1:
        return _readPoll(false, true);
    default:
        return _procError(IZFS_ERROR_BAD_STEP);
    }
}

unsigned int IzAdxFile::_execReadOpenSynchLow()
{
    if (_archiveNotReady())
        return _procError(IZFS_ERROR_OPEN);
    if (m_handle)
        return 1;
    m_handle = _openKitFile();
    if (!m_handle)
        return _procError(IZFS_ERROR_OPEN);
    m_opened = 1;
    ADXM_ExecMain();
    _IzAdxSystemSynchWait();
    return 1;
}

unsigned int IzAdxFile::_execReadSizeSynchLow() { return _execReadSizeLow(); }
unsigned int IzAdxFile::_execSeekSynchLow() { return _execSeekLow(); }
unsigned int IzAdxFile::_execWriteOpenLow() { return 1; }
unsigned int IzAdxFile::_execWriteLow() { return 1; }
unsigned int IzAdxFile::_execWriteOpenSynchLow() { return 1; }
unsigned int IzAdxFile::_execWriteSynchLow() { return 1; }
