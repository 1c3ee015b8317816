// The file of the audio kit's file system: by name, or entry n of a loaded AFS
// archive. The kit reads whole 2048-byte sectors, so file sizes are whole sectors,
// and a limited number of kit handles may be open at once.
#pragma once

#include <cstdint>

#include "platform/PlAdx.h"
#include "system/IzFileBase.h"

class IzAfsManager;

// Read states.
enum : int {
    IZ_ADXFILE_IDLE = 1,
    IZ_ADXFILE_READING = 2,
    IZ_ADXFILE_READ_END = 3,
    IZ_ADXFILE_ERROR = 4,
    IZ_ADXFILE_OTHER = -1,
};

class IzAdxFile : public IzFileBase {
public:
    // The attribute has no effect: files by name are opened without one.
    IzAdxFile(const char* first, const char* name, void* attribute = nullptr);
    IzAdxFile(IzAfsManager* manager, int entry);
    ~IzAdxFile() override;

    unsigned int _closeFile() override;
    unsigned int _execReadOpenLow() override;
    unsigned int _execWriteOpenLow() override;
    unsigned int _execReadSizeLow() override;
    unsigned int _execReadLow() override;
    unsigned int _execWriteLow() override;
    unsigned int _execFIFOReadLow() override;
    unsigned int _execSeekLow() override;
    unsigned int _execReadOpenSynchLow() override;
    unsigned int _execWriteOpenSynchLow() override;
    unsigned int _execReadSizeSynchLow() override;
    unsigned int _execReadSynchLow() override;
    unsigned int _execWriteSynchLow() override;
    unsigned int _execSeekSynchLow() override;

    int GetReadState() const { return m_readState; }

    int m_readState;
    ADXF m_handle;
    IzAfsManager* m_manager; // none for files by name
    int m_partitionId;       // -1 for files by name
    int m_entry;             // -1 for files by name

private:
    bool _archiveNotReady() const;
    ADXF _openKitFile();
    enum { READ_STARTED, READ_DONE, READ_FAILED };
    int _startRead(void* target, uint32_t size);
    int _pollRead();
    unsigned int _readPoll(bool synch, bool fifo);
    bool _synchRequestQueued() const;
    unsigned int _readSteps(bool synch);

    // A read whose size is not whole sectors takes its last partial sector through
    // this bounce buffer, so the kit never writes past the caller's bytes; a streamed
    // read's next piece starts with the rest of that sector.
    uint8_t* m_tailTarget;
    uint32_t m_tailBytes;
    int m_tailSectors;
    bool m_inTail;
    uint32_t m_carryFrom;
    uint32_t m_carryBytes;
    uint8_t m_bounce[ADXF_SECTOR_SIZE];
};
