/*
 * Keeps two linked lists: the assigns, which map a name to a device, a folder and an access type,
 * and the files to be stepped. Names pass through MakeAssignLetter both when stored and when
 * looked up, so lower case or a final '+' makes no difference. SetFilename uses the assigns to
 * build the path of a new file, which then registers itself and is stepped by Execute. The free
 * functions at the end manage the single current server: IzFileServerInit creates it,
 * IzFileServerFinish deletes it, and the forwarding ones refuse to work without it.
 */
#include "system/IzFileServer.h"

#include "system/IzFileBase.h"
#include "system/IzHeap.h"

#include <cstring>
#include <new>
#include <string>

// LegalDevice scans up to the end mark, so a new device has to go before it. DeviceName needs a
// text for it as well.
const int _device_list[] = {IZFS_DEVICE_HOST, IZFS_DEVICE_MEMORY, IZFS_DEVICE_END};

IzFileServer* _current_server = nullptr;

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool LegalDevice(int device)
{
    for (const int* d = _device_list; *d != IZFS_DEVICE_END; ++d)
        if (*d == device)
            return true;
    return false;
}

// Appends text with every backslash turned into '/'.
void AppendPath(std::string& out, const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        out += text[i] == '\\' ? '/' : text[i];
}

// Upper case, without a '+' at the end: the form assigns are compared in.
void _makeAssignLetter(char* out, const char* letter)
{
    size_t n = 0;
    // Stops after IZFS_ASSIGN_LETTER_MAX characters, so out needs room for one more than that.
    for (; letter[n] && n < IZFS_ASSIGN_LETTER_MAX; ++n) {
        char c = letter[n];
        out[n] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    // Both "cd0+" and "cd0" become "CD0". A single '+' is dropped, and only when the text was not
    // cut at the limit.
    if (n > 0 && out[n - 1] == '+' && letter[n] == '\0')
        --n;
    out[n] = '\0';
}

// The sub-folder after an assign's '+', then the file name.
void _copyDirName(std::string& out, const char* remainder, const char* name, int separate)
{
    size_t length = strlen(remainder);
    // With separate set, out holds a folder without a final '/', so one is added unless the
    // remainder brings its own: "data" with "bgm" or "/bgm" and "a.bin" gives "data/bgm/a.bin".
    // Otherwise nothing stands in front, and a leading separator is removed, giving "bgm/a.bin".
    if (separate) {
        if (!IsSeparator(remainder[0]))
            out += '/';
    } else if (IsSeparator(remainder[0])) {
        ++remainder;
        --length;
    }
    if (length) {
        AppendPath(out, remainder, length);
        if (out.back() != '/')
            out += '/';
    }
    out += name;
}

char* HeapText(const std::string& s)
{
    // The caller owns the copy and releases it with IzHeapFree. The result is null when memory
    // runs out.
    char* p = static_cast<char*>(IzHeapAlloc(static_cast<unsigned int>(s.size() + 1), 0));
    if (p)
        memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

const char* DeviceName(int device)
{
    return device == IZFS_DEVICE_MEMORY ? "IZFS_DEVICE_MEMORY" : "IZFS_DEVICE_HOST";
}

bool LetterTooLong(const char* letter)
{
    // The length includes a final '+'. Since Assign insists on that '+', a stored name has at most
    // IZFS_ASSIGN_LETTER_MAX - 1 characters.
    if (strlen(letter) <= IZFS_ASSIGN_LETTER_MAX)
        return false;
    IzErrorPrint("assign letter is too long.");
    return true;
}

bool NoServer()
{
    if (_current_server)
        return false;
    IzErrorPrint("fileserver does not exist.");
    return true;
}

} // namespace

IzFileServer::IzFileServer() : m_fileList(nullptr), m_assignList(nullptr), m_scrambleKey(nullptr)
{
    m_tag = IZ_TAG_FLSV;
}

IzFileServer::~IzFileServer()
{
    while (m_assignList) {
        IzFileAssign* a = m_assignList;
        m_assignList = a->next;
        if (a->access == IZFS_ACCESS_ROFS)
            IzErrorPrint("IzFileServer::~IzFileServer(): ROFS is not support yet...");
        // Name and path lie in the same block as the node, so this releases them too.
        IzHeapFree(a, 0);
    }
    if (m_scrambleKey)
        IzHeapFree(m_scrambleKey, 0);
    m_scrambleKey = nullptr;
    // Files that outlive the server keep their objects, but must not reach back into
    // freed memory: they become unregistered and their requests fail.
    while (m_fileList) {
        IzFileBase* f = m_fileList;
        m_fileList = f->m_nextFile;
        f->m_nextFile = f->m_prevFile = nullptr;
        f->m_server = nullptr;
        f->m_runMode = IZFS_RUN_UNREGISTERED;
    }
}

void IzFileServer::MakeAssignLetter(char* out, const char* letter) { _makeAssignLetter(out, letter); }

IzFileAssign* IzFileServer::FindAssign(const char* normalisedName) const
{
    for (IzFileAssign* a = m_assignList; a; a = a->next)
        if (strcmp(a->name, normalisedName) == 0)
            return a;
    return nullptr;
}

int IzFileServer::Execute()
{
    // The next link is read after the step, so a step must not unregister or destroy its own file.
    // Newer files come first, as RegisterFile inserts at the head.
    for (IzFileBase* f = m_fileList; f; f = f->m_nextFile)
        f->_executeMain();
    return 1;
}

int IzFileServer::Assign(const char* letter, int device, const char* path, int access)
{
    if (LetterTooLong(letter))
        return 0;
    size_t length = strlen(letter);
    if (length == 0 || letter[length - 1] != '+') {
        IzErrorPrint("Illegal letter delimitation.");
        return 0;
    }
    char name[IZFS_ASSIGN_LETTER_MAX + 1];
    MakeAssignLetter(name, letter);
    if (!LegalDevice(device)) {
        IzErrorPrint("illegal device type.");
        return 0;
    }
    std::string folder;
    // For a memory device the path is ignored, except with ROFS access. A final '/' is cut because
    // _copyDirName adds one: "data/" is stored as "data".
    if (device != IZFS_DEVICE_MEMORY || access == IZFS_ACCESS_ROFS) {
        AppendPath(folder, path ? path : "", path ? strlen(path) : 0);
        if (!folder.empty() && folder.back() == '/')
            folder.pop_back();
    }
    size_t nameSize = strlen(name) + 1;
    // One block holds the node and both texts: for "CD0" and "data" that is the node plus 4 and 5
    // bytes, terminators included.
    size_t size = sizeof(IzFileAssign) + nameSize + folder.size() + 1;
    auto* a = static_cast<IzFileAssign*>(IzHeapAlloc(static_cast<unsigned int>(size), 0));
    if (!a) {
        IzErrorPrint("assign allocation error.");
        return 0;
    }
    a->name = reinterpret_cast<char*>(a + 1);
    memcpy(a->name, name, nameSize);
    a->path = a->name + nameSize;
    memcpy(a->path, folder.c_str(), folder.size() + 1);
    a->device = device;
    a->access = access;
    a->next = nullptr;

    // The walk ends at the entry of the same name or at the tail, so names stay unique and a
    // replacement keeps its place in the list. The new node is complete by now, which means a
    // failed allocation leaves the old assign in force.
    IzFileAssign** link = &m_assignList;
    while (*link && strcmp((*link)->name, a->name) != 0)
        link = &(*link)->next;
    if (IzFileAssign* old = *link) {
        IzErrorPrint("assign already exists, replacing.");
        a->next = old->next;
        *link = a;
        if (old->access == IZFS_ACCESS_ROFS)
            IzErrorPrint("IzFileServer::Assign(): ROFS is not support yet...");
        if (a->access == IZFS_ACCESS_ROFS)
            IzErrorPrint("IzFileServer::Assign(): ROFS is not support yet...");
        // Files made earlier are not affected, because each holds its own copy of the path that
        // SetFilename built.
        IzHeapFree(old, 0);
    } else {
        *link = a;
        if (a->access == IZFS_ACCESS_ROFS)
            IzErrorPrint("IzFileServer::Assign(): ROFS is not support yet...");
    }
    IzErrorPrint("assigned: %s as %s.", a->name, DeviceName(device));
    return 1;
}

int IzFileServer::Unassign(const char* letter)
{
    if (LetterTooLong(letter))
        return 0;
    char name[IZFS_ASSIGN_LETTER_MAX + 1];
    MakeAssignLetter(name, letter);
    // Walking the links rather than the nodes lets the first entry be removed like the others.
    for (IzFileAssign** link = &m_assignList; *link; link = &(*link)->next) {
        IzFileAssign* a = *link;
        if (strcmp(a->name, name) != 0)
            continue;
        *link = a->next;
        IzErrorPrint("unassigned: %s as %s.", a->name, a->path);
        if (a->access == IZFS_ACCESS_ROFS)
            IzErrorPrint("IzFileServer::Unassign(): ROFS is not support yet...");
        IzHeapFree(a, 0);
        return 1;
    }
    IzErrorPrint("assign is not found.");
    return 0;
}

// Returns the device and leaves in *out a path that the caller must release with IzHeapFree. On
// failure the result is -1, and *out is null if out was given.
int IzFileServer::SetFilename(char** out, const char* first, const char* name)
{
    if (!out)
        return -1;
    *out = nullptr;
    if (!first || !name)
        return -1;
    size_t i = 0;
    // A plain folder is limited to IZFS_ASSIGN_LETTER_MAX characters as well, since it is searched
    // to its end for a '+'.
    for (; first[i] != '+' && first[i] != '\0'; ++i)
        if (i + 1 > IZFS_ASSIGN_LETTER_MAX)
            return -1;

    std::string text;
    int result;
    if (first[i] == '\0') {
        // A plain folder.
        size_t length = strlen(first);
        // The result begins with a separator in any case: "save" and "a.bin" give "/save/a.bin".
        // An empty folder gives "/a.bin", and the length test below keeps it from getting a second
        // '/'.
        if (!IsSeparator(first[0]))
            text += '/';
        AppendPath(text, first, length);
        if (length && text.back() != '/')
            text += '/';
        text += name;
        result = 0;
    } else {
        char letter[IZFS_ASSIGN_LETTER_MAX + 1];
        memcpy(letter, first, i);
        letter[i] = '\0';
        char normalised[IZFS_ASSIGN_LETTER_MAX + 1];
        MakeAssignLetter(normalised, letter);
        const IzFileAssign* a = FindAssign(normalised);
        if (!a) {
            IzErrorPrint("Assign is not found.");
            return -1;
        }
        if (a->access == IZFS_ACCESS_ROFS) {
            // The text after the '+' plays no part here: "cd0+dir" with "a.bin" gives "CD0:a.bin".
            text = std::string(a->name) + ":" + name;
        } else {
            // It becomes 0 where no folder stands in front, so that the name does not start with
            // '/'. An empty folder under another access type, on a device other than memory, still
            // gets the '/' and gives "/a.bin".
            int separate = 1;
            if (((a->access == IZFS_ACCESS_ADX) && a->path[0] == '\0') ||
                a->device == IZFS_DEVICE_MEMORY)
                separate = 0;
            text = a->path;
            _copyDirName(text, first + i + 1, name, separate);
        }
        result = a->device;
    }
    *out = HeapText(text);
    if (!*out) {
        IzErrorPrint("Filename allocation fail.");
        return -1;
    }
    return result;
}

// The result is 0 both for a letter that is too long and for one that is not assigned; only the
// first prints a message.
int IzFileServer::GetAccessType(const char* letter)
{
    if (LetterTooLong(letter))
        return 0;
    char name[IZFS_ASSIGN_LETTER_MAX + 1];
    MakeAssignLetter(name, letter);
    const IzFileAssign* a = FindAssign(name);
    return a ? a->access : 0;
}

int IzFileServer::CloseAnyFile()
{
    // Files with a request under way are passed over, so none is closed in the middle of its
    // steps. The walk stops at the first file whose _closeFile returns non-zero, and a 0 from here
    // means that no idle file did so.
    for (IzFileBase* f = m_fileList; f; f = f->m_nextFile)
        if (!(f->m_status & IZ_STATUS_PENDING) && f->_closeFile())
            return 1;
    return 0;
}

void IzFileServer::RegisterFile(IzFileBase* file)
{
    file->m_prevFile = nullptr;
    file->m_nextFile = m_fileList;
    if (m_fileList)
        m_fileList->m_prevFile = file;
    m_fileList = file;
}

void IzFileServer::UnRegisterFile(IzFileBase* file)
{
    // A file without a predecessor is either the head or not in the list at all; the second test
    // leaves the head alone in the latter case. As both links are cleared at the end, a repeated
    // call does no harm.
    if (file->m_prevFile)
        file->m_prevFile->m_nextFile = file->m_nextFile;
    else if (m_fileList == file)
        m_fileList = file->m_nextFile;
    if (file->m_nextFile)
        file->m_nextFile->m_prevFile = file->m_prevFile;
    file->m_nextFile = file->m_prevFile = nullptr;
}

int IzFileServer::SetRofsScrambleKey(const char* key)
{
    // The old key is released first, so a failed copy leaves no key set. A null key just clears
    // the stored one and counts as success.
    if (m_scrambleKey)
        IzHeapFree(m_scrambleKey, 0);
    m_scrambleKey = nullptr;
    if (!key)
        return 1;
    m_scrambleKey = HeapText(key);
    return m_scrambleKey ? 1 : 0;
}

namespace {

// The common part of the read-only file system's entries: the assign of a letter,
// or none (with its message).
const IzFileAssign* RofsLookup(IzFileServer* server, const char* letter)
{
    // Null covers both refusals. A message has been printed in either case, so callers simply
    // return 0.
    if (LetterTooLong(letter))
        return nullptr;
    char name[IZFS_ASSIGN_LETTER_MAX + 1];
    server->MakeAssignLetter(name, letter);
    const IzFileAssign* a = server->FindAssign(name);
    if (!a)
        IzErrorPrint("assign is not found.");
    return a;
}

} // namespace

int IzFileServer::VolumeChange(const char* letter)
{
    const IzFileAssign* a = RofsLookup(this, letter);
    if (!a)
        return 0;
    if (a->access == IZFS_ACCESS_ROFS)
        IzErrorPrint("IzFileServer::VolumeChange(): ROFS is not support yet...");
    return 1;
}

int IzFileServer::DirectoryGet(const char* letter, const char*, char*, int)
{
    const IzFileAssign* a = RofsLookup(this, letter);
    if (!a)
        return 0;
    if (a->access != IZFS_ACCESS_ROFS) {
        IzErrorPrint("not rofs letter..");
        return 0;
    }
    IzErrorPrint("IzFileServer::DirectoryGet(): ROFS is not support yet...");
    return 1;
}

int IzFileServer::DirectorySet(const char* letter, const char*)
{
    const IzFileAssign* a = RofsLookup(this, letter);
    if (!a)
        return 0;
    if (a->access != IZFS_ACCESS_ROFS) {
        IzErrorPrint("not rofs letter.");
        return 0;
    }
    IzErrorPrint("IzFileServer::DirectorySet(): ROFS is not support yet...");
    return 1;
}

// ---------------------------------------------------------------------------

int IzFileServerInitLibrary()
{
    // This forgets the pointer without deleting anything, so it belongs before IzFileServerInit
    // and not while a server exists.
    _current_server = nullptr;
    return 1;
}

int IzFileServerFinishLibrary() { return 1; }

int IzFileServerInit()
{
    // Replacing a live server would leak it and leave its files in a list that is no longer
    // stepped.
    if (_current_server) {
        IzErrorPrint("fileserver already exists.");
        return 0;
    }
    _current_server = new (std::nothrow) IzFileServer;
    return _current_server ? 1 : 0;
}

int IzFileServerFinish()
{
    if (NoServer())
        return 0;
    delete _current_server;
    // Cleared so that later calls stop in NoServer instead of reaching the deleted object.
    _current_server = nullptr;
    return 1;
}

IzFileServer* IzFileServerGetCurrent() { return _current_server; }

// This has to be called regularly: apart from a synchronous request on the same file, nothing here
// advances what is queued.
int IzFileServerExecute()
{
    if (NoServer())
        return 0;
    return _current_server->Execute();
}

int IzFileServerAssign(const char* letter, int device, const char* path, int access)
{
    // A 0 can mean that there is no server or that it refused the assign; the printed message
    // tells which.
    return NoServer() ? 0 : _current_server->Assign(letter, device, path, access);
}

int IzFileServerUnassign(const char* letter)
{
    return NoServer() ? 0 : _current_server->Unassign(letter);
}

int IzFileServerCreateDirectName(char** out, const char* first, const char* name)
{
    // The failure value is -1 because SetFilename returns 0 for a plain folder. *out is cleared so
    // that the caller is not left with an old pointer to free.
    if (NoServer()) {
        if (out)
            *out = nullptr;
        return -1;
    }
    return _current_server->SetFilename(out, first, name);
}

int IzFileServerSetRofsScrambleKey(const char* key)
{
    return NoServer() ? 0 : _current_server->SetRofsScrambleKey(key);
}

int IzFileServerVolumeChange(const char* letter)
{
    return NoServer() ? 0 : _current_server->VolumeChange(letter);
}

int IzFileServerDirectoryGet(const char* letter, const char* name, char* buffer, int size)
{
    return NoServer() ? 0 : _current_server->DirectoryGet(letter, name, buffer, size);
}

int IzFileServerDirectorySet(const char* letter, const char* buffer)
{
    return NoServer() ? 0 : _current_server->DirectorySet(letter, buffer);
}
