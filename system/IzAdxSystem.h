// The audio kit's file system under the library: the kit's start and end, the
// registry of archive partitions (IzAfsManager: one loaded AFS table each) and the
// counters of open kit handles.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system/IzBase.h"

// Set-up record, copied whole at initialisation.
struct IzAdxInitParameter {
    const char* discRoot; // not used
    const char* hostRoot; // folder relative names are taken from, or none
    int rofs;             // read-only file system: must be 0
    int rofsWord;         // cleared when rofs is 0
    int maxOpenFile;      // largest number of kit handles open at once
    int reserved5;
    int reserved6;
    int mediaType;
};
static_assert(sizeof(IzAdxInitParameter) == 32);
static_assert(offsetof(IzAdxInitParameter, maxOpenFile) == 16);
static_assert(offsetof(IzAdxInitParameter, mediaType) == 28);

constexpr int IZ_ADX_ROOT_NAME_SIZE = 256;

typedef void (*IzAdxErrorCallBack)(void* object, const char* text);

class IzAfsManager;

// The registry of AFS managers; new entries go to the head.
class IzAdxSystemServer : public IzBase {
public:
    struct Entry {
        IzAfsManager* manager;
        int id;
        Entry* next;
    };

    IzAdxSystemServer();
    ~IzAdxSystemServer() override; // frees the entries, not the managers

    // 0 for none, else the new id.
    int EntryManager(IzAfsManager* manager);
    void DeleteManager(int id);
    // Polls every registered manager, newest first.
    void Execute();

    int m_nextId;
    Entry* m_first;
};

int IzAdxSystemInit(const IzAdxInitParameter* param, int useThread);
void IzAdxSystemFinish();
void IzAdxSystemExecute();
void IzAdxSystemRootSetup(const char* discRoot, const char* hostRoot, int useThread, int mediaType);
int IzAdxSystemGetMaxOpenFile();

void _IzAdxSystemIncCurrentNumberADXF();
void _IzAdxSystemDecCurrentNumberADXF();
int _IzAdxSystemGetCurrentNumberADXF();
void _IzAdxSystemSetCurrentNumberADXT(int count);
int _IzAdxSystemGetCurrentNumberADXT();
const char* _IzAdxSystemGetHostRootName();
const char* _IzAdxSystemGetDiscRootName();
int _IzAdxSystemGetMediaType();
unsigned int _IzAdxSystemGetCurrentLayer();
void _IzAdxSystemSetCurrentLayer(unsigned int layer);
int _IzAdxSystemCheckThreadMode();
void _IzAdxSystemInitThreadExecTime();
void _IzAdxSystemStartThreadExecTime(void* ignored);
void _IzAdxSystemEndThreadExecTime(void* ignored);
void IzAdxSystemResetThreadExecTime();
uint64_t IzAdxSystemGetThreadExecTime();
void IzAdxSystemEntryUserErrorCallBack(IzAdxErrorCallBack callback, void* object);
void _IzAdxSystemErrorCallBack(void* object, const char* text);
// Writes "%08x.%08x" (address, size) into a buffer of at least 18 characters; the
// characters written, 0 for no buffer.
int IzAdxSystemMakeMfsFileName(char* buffer, const void* address, unsigned int size);
// One wait of a synchronous loop: a display period in thread mode, else a frame.
void _IzAdxSystemSynchWait();

extern int _InitFlag;
extern int _UseThreadFlag;
extern IzAdxInitParameter _AdxCoreParam;
extern IzAdxSystemServer* _AdxServer;

struct IzAfsParameter {
    int partitionId;
    int fileCount;
    void* tableBuffer; // or none: the manager allocates one
};

// Status bits: 31 loading, 30 failed, 29 loaded (a failed load sets 29 too).
class IzAfsManager : public IzBase {
public:
    IzAfsManager(const char* first, const char* name, const IzAfsParameter* param);
    ~IzAfsManager() override;

    void Load();
    int LoadSynch();
    // 1 while no load is under way, 0 while loading.
    int CheckLoad() const;
    void _Execute();

    int GetPartitionId() const { return m_partitionId; }
    int GetFileCount() const { return m_fileCount; }
    const char* GetPath() const { return m_path; }

    uint32_t m_reserved0;
    char* m_first;
    char* m_name;
    char* m_path;
    int m_fileCount;
    int m_partitionId;
    int m_bufferGiven;
    void* m_table;
    int m_registryId;
};
