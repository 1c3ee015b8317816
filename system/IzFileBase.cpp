/*
 * Runs file requests as small step machines. A request is queued as a procedure with its
 * arguments; _executeMain moves the oldest one into m_frame and calls its procedure until that
 * reports the end. The procedure leaves device work to the implementation: it stores the step to
 * resume at, starts a low-level slot as a nested procedure and goes on when that has finished.
 * Meanwhile m_saved holds the outer frame, which limits nesting to one level. The synchronous
 * forms share the queue and the steps, but use other slots and drive _executeMain themselves until
 * the busy bit drops.
 */
#include "system/IzFileBase.h"

#include "system/IzFIFO.h"
#include "system/IzFileServer.h"
#include "system/IzHeap.h"

#include <cstring>

namespace {

constexpr uint32_t kBusy = IZ_STATUS_PENDING;
constexpr uint32_t kFailed = IZ_STATUS_FAILED;

} // namespace

// The low-level slots a request procedure starts: the plain ones for queued
// requests, the synchronous ones for the synchronous forms.
struct IzFileBase::Slots {
    IzFileProc open;
    IzFileProc size;
    IzFileProc seek;
    IzFileProc read;
    IzFileProc writeOpen;
    IzFileProc write;
};

namespace {

const IzFileBase::Slots* PlainSlots();
const IzFileBase::Slots* SynchSlots();

} // namespace

// A failure here leaves the run mode unregistered, which makes _addRequest refuse work and
// _executeMain return at once. m_size starts at -1 for "not known yet"; the read steps ask for the
// size while it is negative.
IzFileBase::IzFileBase(const char* first, const char* name)
    : m_runMode(IZFS_RUN_UNREGISTERED), m_opened(0), m_nextFile(nullptr), m_prevFile(nullptr),
      m_path(nullptr), m_buffer(nullptr), m_size(-1), m_device(-1), m_server(nullptr),
      m_queue(nullptr), m_frame{}, m_depth(0), m_saved{}
{
    m_tag = IZ_TAG_FILE;
    if (!_current_server) {
        IzErrorPrint("File server does not exist.");
        m_status |= kFailed;
        return;
    }
    m_device = _current_server->SetFilename(&m_path, first, name);
    if (m_device == -1) {
        m_status |= kFailed;
        return;
    }
    _current_server->RegisterFile(this);
    m_runMode = IZFS_RUN_IDLE;
    m_server = _current_server;
}

IzFileBase::~IzFileBase()
{
    // Leaving the list comes first, so the server holds no link to a file that is being torn down.
    // A server that ended earlier has already set m_server to null, and then there is no list to
    // leave.
    if (m_server)
        m_server->UnRegisterFile(this);
    m_server = nullptr;
    _cancelAllRequest();
    if (m_path)
        IzHeapFree(m_path, 0);
    if (m_buffer)
        IzHeapFree(m_buffer, 0);
    m_path = nullptr;
    m_buffer = nullptr;
}

// ---------------------------------------------------------------------------
// Queue

int IzFileBase::_addRequest(IzFileProc proc, void* object, void* buffer, uint32_t offset,
                            uint32_t size)
{
    // A file that never registered is never stepped: its request could only stay
    // busy for ever, so it fails now.
    if (m_runMode == IZFS_RUN_UNREGISTERED) {
        IzErrorPrint("request on a file that is not registered.");
        m_status = (m_status & ~kBusy) | kFailed;
        return 0;
    }
    // The mask clears bits 31 and 30, so queueing a request also wipes the failure of an earlier
    // one.
    m_status = (m_status & 0x3FFFFFFFu) | kBusy;
    auto* r = static_cast<IzFileRequest*>(IzHeapAlloc(sizeof(IzFileRequest), 0));
    if (!r) {
        IzErrorPrint("alloc fail.");
        m_status &= ~kBusy;
        return 0;
    }
    *r = {proc, object, buffer, offset, size, nullptr};
    // Following the links themselves avoids a special case for an empty queue. Appending at the
    // tail keeps requests in the order they were made.
    IzFileRequest** link = &m_queue;
    while (*link)
        link = &(*link)->next;
    *link = r;
    return 1;
}

int IzFileBase::_getRequest()
{
    IzFileRequest* r = m_queue;
    if (!r)
        return 0;
    m_queue = r->next;
    // The request is copied into the frame and its node freed before it runs, so _cancelAllRequest
    // drops waiting requests but leaves the running one alone.
    m_frame = {0, r->proc, r->object, r->buffer, r->offset, r->size};
    IzHeapFree(r, 0);
    return 1;
}

int IzFileBase::_checkRequest() const { return m_queue != nullptr; }

void IzFileBase::_cancelAllRequest()
{
    while (m_queue) {
        IzFileRequest* r = m_queue;
        m_queue = r->next;
        IzHeapFree(r, 0);
    }
}

int IzFileBase::_setNewProc(IzFileProc proc, void* object, void* buffer, uint32_t offset,
                            uint32_t size)
{
    // m_saved has room for one outer frame. A second level would overwrite it and lose the
    // request, so it is refused.
    if (m_depth == 1)
        return 0;
    m_saved = m_frame;
    m_depth = 1;
    m_frame = {0, proc, object, buffer, offset, size};
    return 1;
}

// Ends the whole request from either level. With m_depth at 0, _executeMain takes the returned 1
// as the end of the top-level request instead of resuming the saved frame, and the emptied queue
// lets it clear the busy bit. Requests waiting behind the failing one are dropped with it.
unsigned int IzFileBase::_procError(int code)
{
    m_status |= kFailed;
    m_reserved[0] = static_cast<uint32_t>(code);
    _cancelAllRequest();
    m_depth = 0;
    return 1;
}

void IzFileBase::_executeMain()
{
    if (m_runMode == IZFS_RUN_UNREGISTERED)
        return;
    // One call carries on through steps and requests until a procedure has to wait or the queue is
    // empty, so several short requests can finish in the same frame.
    for (;;) {
        if (m_runMode == IZFS_RUN_IDLE) {
            if (!_getRequest())
                return;
            m_status |= kBusy;
            m_depth = 0;
            m_frame.step = 0;
            m_runMode = IZFS_RUN_RUNNING;
        }
        int depth = m_depth;
        unsigned int done = (this->*m_frame.proc)();
        // A 0 has two meanings. If the depth changed, a nested procedure has just been set up and
        // is run at once; if not, the procedure is waiting and control returns until the next
        // call.
        if (!done) {
            if (m_depth != depth)
                continue;
            return;
        }
        // The nested procedure has finished: the outer frame comes back with the step that was
        // stored before nesting.
        if (m_depth == 1) {
            m_frame = m_saved;
            m_depth = 0;
            continue;
        }
        // The bit stays set while more requests wait, so a caller polling it sees no gap between
        // two of them.
        if (!_checkRequest())
            m_status &= ~kBusy;
        m_runMode = IZFS_RUN_IDLE;
    }
}

// Requests queued earlier run first, since the queue is shared. If one of them fails, _procError
// cancels this one too and the result is 0.
int IzFileBase::_runSynch(IzFileProc proc, void* object, void* buffer, uint32_t offset,
                          uint32_t size)
{
    if (!_addRequest(proc, object, buffer, offset, size))
        return 0;
    while (m_status & kBusy) {
        _executeMain();
        // Unregistered meanwhile (its server ended): nothing can advance it.
        if (m_runMode == IZFS_RUN_UNREGISTERED) {
            _cancelAllRequest();
            m_status = (m_status & ~kBusy) | kFailed;
        }
    }
    return (m_status & kFailed) ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Requests

int IzFileBase::ReadSize() { return _addRequest(&IzFileBase::_execReadSize, nullptr, nullptr, 0, 0); }

int IzFileBase::Read(void* buffer, uint32_t offset, uint32_t size)
{
    return _addRequest(&IzFileBase::_execRead, nullptr, buffer, offset, size);
}

int IzFileBase::ReadHeap(IzHeap* heap, uint32_t offset, uint32_t size)
{
    return _addRequest(&IzFileBase::_execHeapRead, heap, nullptr, offset, size);
}

int IzFileBase::Write(void* buffer, uint32_t offset, uint32_t size)
{
    return _addRequest(&IzFileBase::_execWrite, nullptr, buffer, offset, size);
}

int IzFileBase::ReadFIFO(IzFIFO* fifo, uint32_t step)
{
    // The piece size travels in the frame's size field and the FIFO in its object field.
    return _addRequest(&IzFileBase::_execFIFORead, fifo, nullptr, 0, step);
}

int IzFileBase::ReadSizeSynch()
{
    return _runSynch(&IzFileBase::_execReadSizeSynch, nullptr, nullptr, 0, 0);
}

int IzFileBase::ReadSynch(void* buffer, uint32_t offset, uint32_t size)
{
    return _runSynch(&IzFileBase::_execReadSynch, nullptr, buffer, offset, size);
}

int IzFileBase::ReadHeapSynch(IzHeap* heap, uint32_t offset, uint32_t size)
{
    return _runSynch(&IzFileBase::_execHeapReadSynch, heap, nullptr, offset, size);
}

int IzFileBase::WriteSynch(void* buffer, uint32_t offset, uint32_t size)
{
    return _runSynch(&IzFileBase::_execWriteSynch, nullptr, buffer, offset, size);
}

// ---------------------------------------------------------------------------
// Request procedures

unsigned int IzFileBase::_start(int nextStep, IzFileProc low)
{
    // This must precede _setNewProc, which copies the frame into m_saved: the copy is what gets
    // resumed. With nextStep 3, the request's procedure enters case 3 once the slot has finished.
    m_frame.step = nextStep;
    if (!_setNewProc(low, m_frame.object, m_frame.buffer, m_frame.offset, m_frame.size))
        return _procError(IZFS_ERROR_NESTING);
    return 0;
}

// The range check before a read: the offset must lie inside the file; a size of 0
// or one that runs past the end reads up to the end.
unsigned int IzFileBase::_checkReadRange()
{
    // An offset equal to the size is refused as well, so reading an empty file fails even at
    // offset 0.
    if (m_size < 0 || m_frame.offset >= static_cast<uint32_t>(m_size)) {
        IzErrorPrint("bad seek point.");
        return _procError(IZFS_ERROR_SEEK);
    }
    // In a file of 100 bytes, offset 90 leaves a rest of 10: sizes 0 and 20 both become 10, while
    // 5 stays. The sum below is taken in 64 bits because offset 16 plus size 0xFFFFFFF8 would wrap
    // to 8 in 32 bits and pass as small enough.
    uint32_t rest = static_cast<uint32_t>(m_size) - m_frame.offset;
    if (m_frame.size == 0) {
        m_frame.size = rest;
    } else if (uint64_t(m_frame.offset) + m_frame.size > uint64_t(m_size)) {
        IzErrorPrint("read request size is too large. limited to file-end.");
        m_frame.size = rest;
    }
    return 0;
}

unsigned int IzFileBase::_readSizeSteps(const Slots& s)
{
    switch (m_frame.step) {
    case 0:
        // A size that is already known ends the request without starting a slot.
        if (m_size >= 0)
            return 1;
        if (!m_opened)
            return _start(1, s.open);
        [[fallthrough]];
    case 1:
        return _start(2, s.size);
    case 2:
        return 1;
    default:
        return _procError(IZFS_ERROR_BAD_STEP);
    }
}

unsigned int IzFileBase::_readSteps(const Slots& s)
{
    // A case with nothing to do falls into the next, so a file already opened and measured begins
    // at the range check. That check may change m_frame.size before _start copies the frame, which
    // is how the seek and the later read both get the limited size.
    switch (m_frame.step) {
    case 0:
        if (!m_opened)
            return _start(1, s.open);
        [[fallthrough]];
    case 1:
        if (m_size < 0)
            return _start(2, s.size);
        [[fallthrough]];
    case 2:
        if (_checkReadRange())
            return 1;
        return _start(3, s.seek);
    case 3:
        return _start(4, s.read);
    case 4:
        return 1;
    default:
        return _procError(IZFS_ERROR_BAD_STEP);
    }
}

unsigned int IzFileBase::_heapReadSteps(const Slots& s)
{
    switch (m_frame.step) {
    case 0:
    case 1:
    case 2:
        // The shared steps open, measure, check the range and start a seek that resumes at step 3.
        // The allocation there can therefore count on a size above 0.
        return _readSteps(s);
    // The buffer of an earlier read is released here, so a pointer taken from GetBuffer before
    // this step is no longer valid.
    case 3: {
        // The whole file's size, not the request's: callers index the buffer from
        // the file's start.
        if (m_buffer)
            IzHeapFree(m_buffer, 0);
        IzHeap* heap = static_cast<IzHeap*>(m_frame.object);
        // Reading 10 bytes at offset 90 of a 100-byte file thus allocates 100 bytes.
        unsigned int bytes = static_cast<unsigned int>(m_size);
        m_buffer = heap ? heap->Alloc(bytes, 0) : IzHeapAlloc(bytes, 0);
        if (!m_buffer) {
            IzErrorPrint("File buffer alloc fail.");
            return _procError(IZFS_ERROR_BUFFER);
        }
        [[fallthrough]];
    }
    case 4:
        return _start(5, s.seek);
    case 5:
        m_frame.step = 6;
        // _start would hand on the frame's own buffer, which is null for a heap read, so the
        // nested frame is set up here with m_buffer.
        if (!_setNewProc(s.read, m_frame.object, m_buffer, m_frame.offset, m_frame.size))
            return _procError(IZFS_ERROR_NESTING);
        return 0;
    case 6:
        return 1;
    default:
        return _procError(IZFS_ERROR_BAD_STEP);
    }
}

unsigned int IzFileBase::_writeSteps(const Slots& s)
{
    switch (m_frame.step) {
    case 0:
        // Unlike the reads, this does not look at m_opened: the write-open slot is started for
        // each write request.
        return _start(1, s.writeOpen);
    case 1:
        return _start(2, s.write);
    case 2:
        return 1;
    default:
        return _procError(IZFS_ERROR_BAD_STEP);
    }
}

unsigned int IzFileBase::_execReadSize() { return _readSizeSteps(*PlainSlots()); }
unsigned int IzFileBase::_execRead() { return _readSteps(*PlainSlots()); }
unsigned int IzFileBase::_execHeapRead() { return _heapReadSteps(*PlainSlots()); }
unsigned int IzFileBase::_execWrite() { return _writeSteps(*PlainSlots()); }
unsigned int IzFileBase::_execReadSizeSynch() { return _readSizeSteps(*SynchSlots()); }
unsigned int IzFileBase::_execReadSynch() { return _readSteps(*SynchSlots()); }
unsigned int IzFileBase::_execHeapReadSynch() { return _heapReadSteps(*SynchSlots()); }
unsigned int IzFileBase::_execWriteSynch() { return _writeSteps(*SynchSlots()); }

unsigned int IzFileBase::_execFIFORead()
{
    // The nested procedures of a streamed read take no arguments of the frame: the
    // work area in the file's buffer carries its state.
    auto start = [this](int next, IzFileProc low) -> unsigned int {
        m_frame.step = next;
        if (!_setNewProc(low, nullptr, nullptr, 0, 0))
            return _procError(IZFS_ERROR_NESTING);
        return 0;
    };
    switch (m_frame.step) {
    case 0:
        if (!m_opened)
            return start(1, &IzFileBase::_execReadOpenLow);
        [[fallthrough]];
    case 1:
        if (m_size < 0)
            return start(2, &IzFileBase::_execReadSizeLow);
        [[fallthrough]];
    case 2: {
        if (m_buffer)
            IzHeapFree(m_buffer, 0);
        // Cleared at once, because the size test below can return before a new buffer is stored,
        // and the destructor would then free the old one a second time.
        m_buffer = nullptr;
        // A step of 0 would never move a byte and keep the file busy for ever.
        if (m_frame.size == 0 || m_frame.size > 0x7FFFFFF0u) {
            IzErrorPrint("File buffer alloc fail.");
            return _procError(IZFS_ERROR_BUFFER);
        }
        // The limit above keeps this sum within 32 bits: at most 0x7FFFFFF0 + 16 = 0x80000000.
        m_buffer = IzHeapAlloc(sizeof(IzFileFIFOWork) + m_frame.size, 0);
        if (!m_buffer) {
            IzErrorPrint("File buffer alloc fail.");
            return _procError(IZFS_ERROR_BUFFER);
        }
        auto* work = static_cast<IzFileFIFOWork*>(m_buffer);
        // ReadFIFO takes no offset, so the amount to stream is the whole file.
        work->left = static_cast<uint32_t>(m_size);
        work->piece = 0;
        work->step = m_frame.size;
        work->fifo = static_cast<IzFIFO*>(m_frame.object);
        return start(3, &IzFileBase::_execSeekLow);
    }
    case 3:
        return start(4, &IzFileBase::_execFIFOReadLow);
    case 4:
        return 1;
    default:
        return _procError(IZFS_ERROR_BAD_STEP);
    }
}

namespace {

const IzFileBase::Slots* PlainSlots()
{
    // The entries are matched to the fields of Slots by position and share one type, so a swapped
    // pair would still compile. Calling through a pointer to a virtual member runs the override of
    // the actual file, so one table serves the different implementations.
    static const IzFileBase::Slots slots{
        &IzFileBase::_execReadOpenLow, &IzFileBase::_execReadSizeLow, &IzFileBase::_execSeekLow,
        &IzFileBase::_execReadLow,     &IzFileBase::_execWriteOpenLow, &IzFileBase::_execWriteLow};
    return &slots;
}

const IzFileBase::Slots* SynchSlots()
{
    static const IzFileBase::Slots slots{
        &IzFileBase::_execReadOpenSynchLow, &IzFileBase::_execReadSizeSynchLow,
        &IzFileBase::_execSeekSynchLow,     &IzFileBase::_execReadSynchLow,
        &IzFileBase::_execWriteOpenSynchLow, &IzFileBase::_execWriteSynchLow};
    return &slots;
}

} // namespace
