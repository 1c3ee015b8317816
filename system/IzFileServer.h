// The file server: the table of assigns (short letters that stand for a device, a
// folder and an access method, written with a trailing '+' in file names), name
// expansion, and the frame step that advances the requests of every registered file.
#pragma once

#include <cstdint>

#include "system/IzBase.h"

class IzFileBase;

// Device types; the table of legal ones ends with IZFS_DEVICE_END, itself illegal.
enum : int {
    IZFS_DEVICE_HOST = 1,
    IZFS_DEVICE_MEMORY = 5,
    IZFS_DEVICE_END = 6,
};
extern const int _device_list[];

// Access types.
enum : int {
    IZFS_ACCESS_STDIO = 0, // IzStdFile
    IZFS_ACCESS_ADX = 1,   // IzAdxFile, through the audio kit's file system
    IZFS_ACCESS_ROFS = 2,  // read-only file system: accepted, never read
};

// Assign letters hold at most 16 characters, the '+' counted.
constexpr int IZFS_ASSIGN_LETTER_MAX = 16;

// One heap block: this record, then the name and the path, each closed by NUL.
struct IzFileAssign {
    char* name; // upper case, without the '+'
    int device;
    int access;
    char* path; // '/' separators, no final '/'
    IzFileAssign* next;
};

class IzFileServer : public IzBase {
public:
    IzFileServer();
    ~IzFileServer() override;

    // Advances every registered file, newest first.
    int Execute();
    int Assign(const char* letter, int device, const char* path, int access);
    int Unassign(const char* letter);
    // Expands (assign-or-folder, name) into a new text from IzHeapAlloc (the caller
    // frees it with IzHeapFree). -1 on failure (no text), else 0 for a plain folder
    // or the assign's device type.
    int SetFilename(char** out, const char* first, const char* name);
    // The access type of an assign letter; 0 when not found.
    int GetAccessType(const char* letter);
    // Upper case, a final '+' dropped. `out` holds IZFS_ASSIGN_LETTER_MAX + 1
    // characters; longer letters are cut there.
    void MakeAssignLetter(char* out, const char* letter);
    // Closes the newest idle file that holds something open; 1 when one was closed.
    int CloseAnyFile();
    void RegisterFile(IzFileBase* file);
    void UnRegisterFile(IzFileBase* file);
    int SetRofsScrambleKey(const char* key);
    int VolumeChange(const char* letter);
    int DirectoryGet(const char* letter, const char* name, char* buffer, int size);
    int DirectorySet(const char* letter, const char* buffer);

    IzFileAssign* FindAssign(const char* normalisedName) const;

    IzFileBase* m_fileList;     // newest first
    IzFileAssign* m_assignList; // in the order made
    char* m_scrambleKey;
};

extern IzFileServer* _current_server;

int IzFileServerInitLibrary();
int IzFileServerFinishLibrary();
int IzFileServerInit();
int IzFileServerFinish();
IzFileServer* IzFileServerGetCurrent();
int IzFileServerExecute();
int IzFileServerAssign(const char* letter, int device, const char* path, int access);
int IzFileServerUnassign(const char* letter);
int IzFileServerCreateDirectName(char** out, const char* first, const char* name);
int IzFileServerSetRofsScrambleKey(const char* key);
int IzFileServerVolumeChange(const char* letter);
int IzFileServerDirectoryGet(const char* letter, const char* name, char* buffer, int size);
int IzFileServerDirectorySet(const char* letter, const char* buffer);
