/*
 * Fetches a fixed number of bytes from the start of a movie and has the kit turn them into header
 * information. A constructor picks the source, SetBuffer supplies the memory, Start opens the
 * read, and Main is called repeatedly until the status shows finished or failed; Get then gives
 * the result. A memory source is ready from construction and is parsed inside Start. The bits in
 * m_status carry the state between these calls, and each method tests them before it acts.
 */
#include "sofdec/MlSfdAnalyze.h"

#include <cstring>

#include "sofdec/MlSfdBase.h"
#include "system/IzAdxFile.h"
#include "system/IzError.h"
#include "system/IzHeap.h"

namespace {

constexpr int kBufferSize = MWSFD_HDRINF_SIZE;
// A read the file server reports failed is tried again this many times before the
// analysis gives up, so a missing file ends in a failure instead of a busy object.
constexpr int kMaxRetries = 3;

} // namespace

int MlSfd_CalcAnalyzeBufferSize() { return kBufferSize; }

void MlSfdAnalyze::_initialize()
{
    m_mode = MODE_FILE;
    m_folder = "";
    m_name = nullptr;
    m_manager = nullptr;
    m_fileId = -1;
    m_file = nullptr;
    m_buffer = nullptr;
    m_bufferSize = kBufferSize;
    m_heap = nullptr;
    memset(&m_info, 0, sizeof m_info);
    m_retries = 0;
}

MlSfdAnalyze::MlSfdAnalyze(const char* folder, const char* name)
{
    m_tag = MLSFD_TAG_ANALYZE;
    _initialize();
    m_mode = MODE_FILE;
    m_folder = folder ? folder : "";
    m_name = name;
    if (!name)
        m_status |= MLSFD_STATUS_FAILED;
}

MlSfdAnalyze::MlSfdAnalyze(IzAfsManager* manager, int fileId)
{
    m_tag = MLSFD_TAG_ANALYZE;
    _initialize();
    m_mode = MODE_AFS;
    m_manager = manager;
    m_fileId = fileId;
    if (!manager)
        m_status |= MLSFD_STATUS_FAILED;
}

MlSfdAnalyze::MlSfdAnalyze(const void* data, unsigned size)
{
    m_tag = MLSFD_TAG_ANALYZE;
    _initialize();
    m_mode = MODE_MEMORY;
    // Main parses a full kBufferSize bytes from the caller's memory, so a shorter block is refused
    // here.
    if (!data || size < static_cast<unsigned>(kBufferSize)) {
        m_status |= MLSFD_STATUS_FAILED;
        return;
    }
    // The block stays the caller's: the own-buffer bit is left clear, so _releaseWork drops the
    // pointer without freeing it.
    m_buffer = const_cast<void*>(data);
    m_status |= MLSFD_STATUS_READY | MLSFD_ANALYZE_PARSE;
}

MlSfdAnalyze::~MlSfdAnalyze()
{
    // The reader goes before the buffer, because a read into that buffer may still be under way.
    delete m_file;
    m_file = nullptr;
    _releaseWork();
    m_tag = IZ_TAG_DEAD;
}

int MlSfdAnalyze::SetBuffer(IzHeap* heap)
{
    if (m_status & MLSFD_STATUS_FAILED)
        return 0;
    if (m_status & MLSFD_STATUS_READY)
        return 1;
    if (!heap)
        return 0;
    // The heap is remembered because _releaseWork uses it to choose the matching free call.
    m_heap = heap;
    m_buffer = heap->Alloc(kBufferSize, 0);
    if (!m_buffer) {
        m_heap = nullptr;
        return 0;
    }
    m_status |= MLSFD_STATUS_READY | MLSFD_ANALYZE_OWN_BUFFER;
    return 1;
}

// The caller's buffer must hold MlSfd_CalcAnalyzeBufferSize bytes and stay valid until the
// analysis ends; it is not freed here.
int MlSfdAnalyze::SetBuffer(void* buffer)
{
    if (m_status & MLSFD_STATUS_FAILED)
        return 0;
    if (m_status & MLSFD_STATUS_READY)
        return 1;
    if (!buffer)
        return 0;
    m_buffer = buffer;
    m_status |= MLSFD_STATUS_READY;
    return 1;
}

int MlSfdAnalyze::SetBuffer()
{
    if (m_status & MLSFD_STATUS_FAILED)
        return 0;
    if (m_status & MLSFD_STATUS_READY)
        return 1;
    // m_heap stays null on this path, which sends _releaseWork to IzHeapFree.
    m_buffer = IzHeapAlign(kBufferSize, 64, 0);
    if (!m_buffer)
        return 0;
    m_status |= MLSFD_STATUS_READY | MLSFD_ANALYZE_OWN_BUFFER;
    return 1;
}

int MlSfdAnalyze::Start()
{
    if ((m_status & MLSFD_STATUS_FAILED) || !(m_status & MLSFD_STATUS_READY))
        return 0;
    // A repeated Start reports success without opening a second read.
    if (m_status & (MLSFD_STATUS_BUSY | MLSFD_STATUS_FINISHED))
        return 1;
    if (m_mode == MODE_MEMORY) {
        // There is nothing to wait for, so the parse is done by the time Start returns.
        Main();
        return 1;
    }
    if (m_mode == MODE_FILE) {
        m_file = new IzAdxFile(m_folder, m_name, nullptr);
    } else if (m_mode == MODE_AFS) {
        m_file = new IzAdxFile(m_manager, m_fileId);
    } else {
        IzErrorPrint("[mlsfd]err: MlSfdAnalyze unknown mode.<mode=%d>\n", m_mode);
        m_status |= MLSFD_STATUS_FAILED;
        return 0;
    }
    // A movie shorter than the buffer leaves its end untouched by the read: it reads
    // as zeros rather than as whatever the memory held.
    memset(m_buffer, 0, m_bufferSize);
    if ((m_file->m_status & MLSFD_STATUS_FAILED) || !m_file->Read(m_buffer, 0, m_bufferSize)) {
        delete m_file;
        m_file = nullptr;
        m_status |= MLSFD_STATUS_FAILED;
        return 0;
    }
    m_status |= MLSFD_STATUS_BUSY;
    return 1;
}

void MlSfdAnalyze::Main()
{
    if ((m_status & (MLSFD_STATUS_FAILED | MLSFD_STATUS_FINISHED)) || !(m_status & MLSFD_STATUS_READY))
        return;
    if ((m_status & MLSFD_STATUS_BUSY) && m_file) {
        if (m_file->m_status & MLSFD_STATUS_FAILED) {
            delete m_file;
            m_file = nullptr;
            m_status &= ~MLSFD_STATUS_BUSY;
            // The busy bit had to be cleared first, or Start would return 1 without opening a new
            // reader. Failed reads 1 to 3 each start another; the fourth makes the count 4 and
            // ends the analysis.
            if (++m_retries > kMaxRetries || !Start())
                m_status |= MLSFD_STATUS_FAILED;
            return;
        }
        if (m_file->m_status & MLSFD_STATUS_BUSY)
            return;
        delete m_file;
        m_file = nullptr;
    }
    // Reached with the busy bit set once the read is complete and its reader deleted.
    if (m_status & MLSFD_STATUS_BUSY) {
        m_status &= ~MLSFD_STATUS_BUSY;
        m_status |= MLSFD_ANALYZE_PARSE;
    }
    if (m_status & MLSFD_ANALYZE_PARSE) {
        // The result is kept in m_info, so the buffer can be given back at once and Get still
        // works.
        mwPlyGetHdrInf(m_buffer, static_cast<int>(m_bufferSize), &m_info);
        _releaseWork();
        m_status &= ~MLSFD_ANALYZE_PARSE;
        m_status |= MLSFD_STATUS_FINISHED;
    }
}

const MwsfdHdrInf* MlSfdAnalyze::Get() const
{
    return (m_status & MLSFD_STATUS_FINISHED) ? &m_info : nullptr;
}

void MlSfdAnalyze::_releaseWork()
{
    // Clearing the own-buffer bit along with the pointer makes a second call harmless, as when the
    // destructor follows a finished parse.
    if (m_buffer && (m_status & MLSFD_ANALYZE_OWN_BUFFER)) {
        if (m_heap)
            m_heap->Free(m_buffer, 0);
        else
            IzHeapFree(m_buffer, 0);
        m_status &= ~MLSFD_ANALYZE_OWN_BUFFER;
    }
    m_buffer = nullptr;
}
