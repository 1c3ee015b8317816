/*
 * Carries out the steps of a file request on a C stream. The constructor has the file server
 * expand the name into m_streamPath, opening turns that into m_stream, and the size, seek and read
 * steps work on that stream until closing clears it. When one of these steps fails, it returns
 * what _procError makes of its error code.
 */
#include "system/varn/IzStdFile.h"
#include "platform/PlSystem.h"

#include "system/IzFileServer.h"
#include "system/IzHeap.h"

IzStdFile::IzStdFile(const char* first, const char* name)
    : IzFileBase(first, name), m_stream(nullptr), m_streamPath(nullptr)
{
    // Without a server or an expanded name the object is still built; the missing path shows up
    // later, as an open error.
    if (m_server && m_server->SetFilename(&m_streamPath, first, name) == -1)
        m_streamPath = nullptr;
}

IzStdFile::~IzStdFile()
{
    if (m_streamPath)
        IzHeapFree(m_streamPath, 0);
    m_streamPath = nullptr;
    // Covers a file destroyed while still open. The path is already freed here, which is fine
    // because closing uses only the stream.
    _closeFile();
}

unsigned int IzStdFile::_closeFile()
{
    // The result 0 stands for nothing to close as well as for a failed close.
    if (!m_stream)
        return 0;
    // The stream is gone after fclose whatever it reports; keeping the handle would
    // close it a second time.
    int failed = fclose(m_stream) != 0;
    m_stream = nullptr;
    if (failed) {
        IzErrorPrint("File close error.");
        return 0;
    }
    IzLogPrint("IZFS: Close");
    return 1;
}

unsigned int IzStdFile::_execReadOpenLow()
{
    // Opening again keeps the present stream and its position.
    if (m_stream)
        return 1;
    const char* path = m_streamPath ? m_streamPath : "";
    IzErrorPrint("[%s]", path);
    m_stream = m_streamPath ? PlFopenRegular(m_streamPath) : nullptr;
    if (!m_stream) {
        IzLogPrint("IZFS: Read open error %s (%d)", path, 0);
        return _procError(IZFS_ERROR_OPEN);
    }
    return 1;
}

unsigned int IzStdFile::_execReadSizeLow()
{
    // A negative size means not yet measured. Once known it is kept, so later growth of the file
    // is not noticed.
    if (m_size >= 0)
        return 1;
    if (!m_stream)
        return _procError(IZFS_ERROR_SIZE);
    long here = ftell(m_stream);
    long end = -1;
    if (here >= 0 && fseek(m_stream, 0, SEEK_END) == 0)
        end = ftell(m_stream);
    // The position is put back even when measuring failed, so that a size request between two
    // reads does not move the next read.
    if (here >= 0)
        fseek(m_stream, here, SEEK_SET);
    if (end < 0)
        return _procError(IZFS_ERROR_SIZE);
    m_size = static_cast<int>(end);
    IzLogPrint("IZFS: Get size of %s = %d.", m_streamPath, m_size);
    return 1;
}

unsigned int IzStdFile::_execReadLow()
{
    // A short read (the file shrank, or the device failed) leaves the caller's
    // buffer partly old: the request fails rather than report success.
    size_t want = m_frame.size;
    // A request for 0 bytes passes even without a buffer, but it still needs an open stream.
    if (!m_stream || (want && !m_frame.buffer) || fread(m_frame.buffer, 1, want, m_stream) != want) {
        IzErrorPrint("IZFS: Read error on %s.", m_streamPath ? m_streamPath : "");
        return _procError(IZFS_ERROR_READ);
    }
    IzLogPrint("IZFS: Read %d byte on %s.", static_cast<int>(want), m_streamPath);
    return 1;
}

unsigned int IzStdFile::_execSeekLow()
{
    // The range check comes first so that the casts below stay non-negative. A seek past the end
    // normally succeeds, and the following read then comes up short and fails.
    if (!m_stream || m_frame.offset > 0x7FFFFFFFu ||
        fseek(m_stream, static_cast<long>(m_frame.offset), SEEK_SET) < 0)
        return _procError(IZFS_ERROR_SEEK);
    IzLogPrint("IZFS: Seek at %d on %s.", static_cast<int>(m_frame.offset), m_streamPath);
    return 1;
}

unsigned int IzStdFile::_execWriteOpenLow()
{
    IzErrorPrint("IzStdFile::_execWriteOpenLow(): not yet...");
    return 1;
}

unsigned int IzStdFile::_execWriteLow()
{
    IzErrorPrint("IzStdFile::_execWriteLow(): not yet...");
    return 1;
}

unsigned int IzStdFile::_execFIFOReadLow()
{
    IzErrorPrint("IzStdFile::_execFIFOReadLow(): not yet...");
    return 1;
}

// The synchronous forms can share the ordinary steps because those finish before returning. The
// calls are virtual, so a derived override serves both forms.
unsigned int IzStdFile::_execReadOpenSynchLow() { return _execReadOpenLow(); }
unsigned int IzStdFile::_execWriteOpenSynchLow() { return _execWriteOpenLow(); }
unsigned int IzStdFile::_execReadSizeSynchLow() { return _execReadSizeLow(); }
unsigned int IzStdFile::_execReadSynchLow() { return _execReadLow(); }
unsigned int IzStdFile::_execWriteSynchLow() { return _execWriteLow(); }
unsigned int IzStdFile::_execSeekSynchLow() { return _execSeekLow(); }
