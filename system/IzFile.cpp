/*
 * Turns a folder and a name into a file object and relays requests to it. The constructor cuts the
 * assign from the front of the folder, asks the current server for its access type and creates an
 * IzAdxFile or an IzStdFile, so a server must exist first. Requests then go straight to that
 * object, and CheckError and IsBusy read its status bits to tell the caller how they went.
 */
#include "system/IzFile.h"

#include "system/IzAdxFile.h"
#include "system/IzFileServer.h"
#include "system/varn/IzStdFile.h"

#include <cstring>
#include <new>

IzFile::IzFile(const char* first, const char* name, void* attribute)
    : m_impl(nullptr), m_access(0), m_error(0)
{
    if (!_current_server) {
        IzErrorPrint("File server does not exist.");
        m_error = 1;
        return;
    }
    if (!first)
        first = "";
    char letter[IZFS_ASSIGN_LETTER_MAX + 1];
    size_t i = 0;
    for (; first[i] != '+' && first[i] != '\0'; ++i) {
        // Tested before the store, so letter holds at most IZFS_ASSIGN_LETTER_MAX characters plus
        // the terminator. A folder without '+' is bound by the same limit, because the scan runs
        // to its end.
        if (i + 1 > IZFS_ASSIGN_LETTER_MAX) {
            IzErrorPrint("Device letter is too long.");
            m_error = 1;
            return;
        }
        letter[i] = first[i];
    }
    letter[i] = '\0';
    if (first[i] == '+') {
        char normalised[IZFS_ASSIGN_LETTER_MAX + 1];
        _current_server->MakeAssignLetter(normalised, letter);
        m_access = _current_server->GetAccessType(normalised);
    } else {
        IzErrorPrint("caution: no device name.");
        m_access = IZFS_ACCESS_STDIO;
    }
    if (m_access == IZFS_ACCESS_ADX)
        m_impl = new (std::nothrow) IzAdxFile(first, name);
    else if (m_access == IZFS_ACCESS_ROFS)
        m_impl = new (std::nothrow) IzAdxFile(first, name, attribute);
    else
        m_impl = new (std::nothrow) IzStdFile(first, name);
    // A failed implementation is kept until the destructor, so its status stays readable through
    // GetFile and CheckError.
    if (!m_impl || (m_impl->m_status & IZ_STATUS_FAILED)) {
        IzErrorPrint("Creating IzFile was failed.");
        m_error = 1;
    }
}

IzFile::~IzFile() { delete m_impl; }

int IzFile::ReadSize()
{
    m_error = 0;
    return m_impl ? m_impl->ReadSize() : 0;
}

int IzFile::Read(void* buffer, uint32_t offset, uint32_t size)
{
    m_error = 0;
    return m_impl ? m_impl->Read(buffer, offset, size) : 0;
}

int IzFile::ReadHeap(IzHeap* heap, uint32_t offset, uint32_t size)
{
    m_error = 0;
    return m_impl ? m_impl->ReadHeap(heap, offset, size) : 0;
}

int IzFile::Write(void* buffer, uint32_t offset, uint32_t size)
{
    m_error = 0;
    return m_impl ? m_impl->Write(buffer, offset, size) : 0;
}

int IzFile::ReadFIFO(IzFIFO* fifo, uint32_t step)
{
    m_error = 0;
    return m_impl ? m_impl->ReadFIFO(fifo, step) : 0;
}

int IzFile::ReadSizeSynch()
{
    m_error = 0;
    return m_impl ? m_impl->ReadSizeSynch() : 0;
}

int IzFile::ReadSynch(void* buffer, uint32_t offset, uint32_t size)
{
    m_error = 0;
    return m_impl ? m_impl->ReadSynch(buffer, offset, size) : 0;
}

int IzFile::ReadHeapSynch(IzHeap* heap, uint32_t offset, uint32_t size)
{
    m_error = 0;
    return m_impl ? m_impl->ReadHeapSynch(heap, offset, size) : 0;
}

int IzFile::WriteSynch(void* buffer, uint32_t offset, uint32_t size)
{
    m_error = 0;
    return m_impl ? m_impl->WriteSynch(buffer, offset, size) : 0;
}

int IzFile::GetSize() const
{
    return m_impl && m_impl->GetSize() > 0 ? m_impl->GetSize() : 0;
}

void* IzFile::GetBuffer() const { return m_impl ? m_impl->GetBuffer() : nullptr; }

int IzFile::CheckError()
{
    // The implementation drops its failed bit when the next request is queued, and the forwarding
    // method clears m_error as well, so a failure has to be polled before asking for more.
    if (m_impl && (m_impl->m_status & IZ_STATUS_FAILED))
        m_error = 1;
    return m_error || !m_impl;
}

int IzFile::IsBusy() const { return m_impl && (m_impl->m_status & IZ_STATUS_PENDING) ? 1 : 0; }
