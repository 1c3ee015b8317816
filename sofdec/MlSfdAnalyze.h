// Reads the start of a movie (a file, an archive entry or memory) and lets the kit
// describe it before a player handle is made for it.
#pragma once

#include <cstdint>

#include "platform/PlSfd.h"
#include "system/IzBase.h"

class IzAfsManager;
class IzAdxFile;
class IzHeap;

// Analyser's own status bits (beside busy 31, failed 30, ready 29, finished 27).
constexpr uint32_t MLSFD_ANALYZE_PARSE = 0x00000002u;     // the buffer holds the data
constexpr uint32_t MLSFD_ANALYZE_OWN_BUFFER = 0x00000001u; // the analyser frees the buffer

int MlSfd_CalcAnalyzeBufferSize();

class MlSfdAnalyze : public IzBase {
public:
    enum : int { MODE_FILE = 0, MODE_AFS = 1, MODE_MEMORY = 2 };

    MlSfdAnalyze(const char* folder, const char* name);
    MlSfdAnalyze(IzAfsManager* manager, int fileId);
    MlSfdAnalyze(const void* data, unsigned size);
    ~MlSfdAnalyze() override;

    int SetBuffer(IzHeap* heap);
    int SetBuffer(void* buffer);
    int SetBuffer();
    int Start();
    void Main();
    // The header information once read, else null.
    const MwsfdHdrInf* Get() const;

    void _initialize();
    void _releaseWork();

    int m_mode;
    const char* m_folder; // the control's strings, not copied
    const char* m_name;
    IzAfsManager* m_manager;
    int m_fileId;
    IzAdxFile* m_file;
    void* m_buffer;
    uint32_t m_bufferSize;
    IzHeap* m_heap;
    MwsfdHdrInf m_info;
    // Reads the file server reported failed and retried so far.
    int m_retries;
};
