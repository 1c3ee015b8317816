// The abstract file: requests queue behind each other and advance only in the file
// server's frame step, so that no frame waits for a device; each request also has a
// synchronous form that runs the file's steps until it is done.
//
// Status bits: 31 busy (from queueing until the queue runs empty), 30 failed (set by
// a failing request, cleared when the next one is queued). The failure's code is
// kept in the first reserved word.
#pragma once

#include <cstdint>

#include "system/IzBase.h"

class IzFileServer;
class IzFIFO;
class IzHeap;
class IzFileBase;

// Step procedures return 0 for "not finished, call again" and non-zero for finished.
typedef unsigned int (IzFileBase::*IzFileProc)();

struct IzFileFrame {
    int step;
    IzFileProc proc;
    void* object; // IzHeap or IzFIFO
    void* buffer;
    uint32_t offset;
    uint32_t size;
};

struct IzFileRequest {
    IzFileProc proc;
    void* object;
    void* buffer;
    uint32_t offset;
    uint32_t size;
    IzFileRequest* next;
};

// Failure codes kept by _procError.
enum : int {
    IZFS_ERROR_BAD_STEP = 1,
    IZFS_ERROR_NESTING = 3,
    IZFS_ERROR_BUFFER = 4,
    IZFS_ERROR_OPEN = 10,
    IZFS_ERROR_SIZE = 11,
    IZFS_ERROR_READ = 12,
    IZFS_ERROR_SEEK = 13,
};

// Run modes.
enum : int16_t {
    IZFS_RUN_UNREGISTERED = 0,
    IZFS_RUN_IDLE = 1,
    IZFS_RUN_RUNNING = 2,
};

// Work area of a streamed read, held in the file's buffer; one piece of `step`
// bytes follows it.
struct IzFileFIFOWork {
    uint32_t left;  // bytes still to read
    uint32_t piece; // bytes of the piece being read
    uint32_t step;
    IzFIFO* fifo;
    uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1); }
};
static_assert(sizeof(IzFileFIFOWork) == 16);

class IzFileBase : public IzBase {
public:
    IzFileBase(const char* first, const char* name);
    ~IzFileBase() override;

    // Queued requests: 1 when queued, 0 when not (no memory, or a file that never
    // registered, which is marked failed). A size of 0 reads to the end of the file.
    int ReadSize();
    int Read(void* buffer, uint32_t offset, uint32_t size);
    int ReadHeap(IzHeap* heap, uint32_t offset, uint32_t size);
    int Write(void* buffer, uint32_t offset, uint32_t size);
    int ReadFIFO(IzFIFO* fifo, uint32_t step);
    // Synchronous requests: 1 when the request ended without failure.
    int ReadSizeSynch();
    int ReadSynch(void* buffer, uint32_t offset, uint32_t size);
    int ReadHeapSynch(IzHeap* heap, uint32_t offset, uint32_t size);
    int WriteSynch(void* buffer, uint32_t offset, uint32_t size);

    int GetSize() const { return m_size; }
    void* GetBuffer() const { return m_buffer; }
    const char* GetPath() const { return m_path; }
    int GetDevice() const { return m_device; }
    int GetRunMode() const { return m_runMode; }
    int GetErrorCode() const { return static_cast<int>(m_reserved[0]); }
    int IsOpened() const { return m_opened; }

    // The frame step of this file.
    void _executeMain();

    // The low-level slots a request procedure starts (plain or synchronous).
    struct Slots;

    // Slots of the implementations (finished: non-zero; wait: 0).
    virtual unsigned int _closeFile() = 0;
    virtual unsigned int _execReadOpenLow() = 0;
    virtual unsigned int _execWriteOpenLow() = 0;
    virtual unsigned int _execReadSizeLow() = 0;
    virtual unsigned int _execReadLow() = 0;
    virtual unsigned int _execWriteLow() = 0;
    virtual unsigned int _execFIFOReadLow() = 0;
    virtual unsigned int _execSeekLow() = 0;
    virtual unsigned int _execReadOpenSynchLow() = 0;
    virtual unsigned int _execWriteOpenSynchLow() = 0;
    virtual unsigned int _execReadSizeSynchLow() = 0;
    virtual unsigned int _execReadSynchLow() = 0;
    virtual unsigned int _execWriteSynchLow() = 0;
    virtual unsigned int _execSeekSynchLow() = 0;

    int16_t m_runMode;
    int16_t m_opened;
    IzFileBase* m_nextFile;
    IzFileBase* m_prevFile;
    char* m_path;
    void* m_buffer;
    int m_size;
    int m_device;
    IzFileServer* m_server;
    IzFileRequest* m_queue;
    IzFileFrame m_frame;
    int m_depth;
    IzFileFrame m_saved;

protected:
    int _addRequest(IzFileProc proc, void* object, void* buffer, uint32_t offset, uint32_t size);
    int _getRequest();
    int _checkRequest() const;
    void _cancelAllRequest();
    int _setNewProc(IzFileProc proc, void* object, void* buffer, uint32_t offset, uint32_t size);
    unsigned int _procError(int code);
    int _runSynch(IzFileProc proc, void* object, void* buffer, uint32_t offset, uint32_t size);

    // Top-level request procedures.
    unsigned int _execReadSize();
    unsigned int _execRead();
    unsigned int _execHeapRead();
    unsigned int _execWrite();
    unsigned int _execFIFORead();
    unsigned int _execReadSizeSynch();
    unsigned int _execReadSynch();
    unsigned int _execHeapReadSynch();
    unsigned int _execWriteSynch();

private:
    unsigned int _start(int nextStep, IzFileProc low);
    unsigned int _readSizeSteps(const Slots& s);
    unsigned int _readSteps(const Slots& s);
    unsigned int _heapReadSteps(const Slots& s);
    unsigned int _writeSteps(const Slots& s);
    unsigned int _checkReadRange();

    friend class IzFileServer;
};
