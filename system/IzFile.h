// The file object the rest of the system makes: it picks the implementation by the
// assign's access type (standard streams or the audio kit's file system), owns it,
// forwards every request and keeps a sticky error flag for the caller to poll.
#pragma once

#include <cstdint>

class IzFileBase;
class IzFIFO;
class IzHeap;

class IzFile {
public:
    IzFile(const char* first, const char* name, void* attribute = nullptr);
    virtual ~IzFile();

    IzFile(const IzFile&) = delete;
    IzFile& operator=(const IzFile&) = delete;

    // Each clears the sticky flag and forwards; 0 without an implementation.
    int ReadSize();
    int Read(void* buffer, uint32_t offset, uint32_t size);
    int ReadHeap(IzHeap* heap, uint32_t offset, uint32_t size);
    int Write(void* buffer, uint32_t offset, uint32_t size);
    int ReadFIFO(IzFIFO* fifo, uint32_t step);
    int ReadSizeSynch();
    int ReadSynch(void* buffer, uint32_t offset, uint32_t size);
    int ReadHeapSynch(IzHeap* heap, uint32_t offset, uint32_t size);
    int WriteSynch(void* buffer, uint32_t offset, uint32_t size);

    // The implementation's size when above 0, else 0.
    int GetSize() const;
    void* GetBuffer() const;
    // Non-zero when the sticky flag is set, there is no implementation, or the
    // implementation failed (which sets the sticky flag).
    int CheckError();
    // The implementation, whose status bit 31 shows a request under way.
    IzFileBase* GetFile() const { return m_impl; }
    int IsBusy() const;
    int GetAccessType() const { return m_access; }

    IzFileBase* m_impl;
    int m_access;
    int m_error;
};
