// Per-id plug-ins applied to chunks and chunk lists: initialise (relocate), release,
// and clear addresses (back to the stored form). The IZCA plug-in lets containers
// nest.
#pragma once

#include <cstdint>

#include "system/IzBase.h"
#include "system/IzChunk.h"

class IzChunkUtility : public IzBase {
public:
    static constexpr int kHashLists = 5;

    struct Node {
        Node* prev;
        Node* next;
        _t_IzChunkPlugin plugin;
    };

    // Attaches the end-chunk plug-in.
    IzChunkUtility();
    ~IzChunkUtility() override;

    // Appends a copy of the record to list (tag mod 5); 0 for none, else 1.
    int PluginAttach(const _t_IzChunkPlugin* plugin);
    // Unlinks the first node of the tag; 1 when one was removed.
    int PluginRemove(uint32_t tag);
    void PluginRemoveAll();
    int PluginAttachDefaults();
    void PluginPrintAllInformation();

    // The plug-in of the chunk's id, called with (chunk, this, arg, length); 0 for a
    // null chunk, else 1.
    int CnkInitialize(void* chunk, void* arg, unsigned int length);
    int CnkRelease(void* chunk, void* arg, unsigned int length);
    int CnkClrAdrInfo(void* chunk, void* arg, unsigned int length);

    // Walks over the chunks before the end chunk. A chunk whose header size is below
    // 16 ends the list as broken (the walk could not advance).
    int CnkListInitialize(void* first, void* arg, unsigned int length);
    int CnkListRelease(void* first, void* arg, unsigned int length);
    int CnkListClrAdrInfo(void* first, void* arg, unsigned int length);
    // The next chunk, or null when it is the end chunk (or the chunk is broken).
    IzChunk* CnkListGetNext(void* chunk);
    // The n-th (from 0) chunk with the tag, or null when the list ends first.
    IzChunk* CnkListSearch(void* first, uint32_t tag, int n);
    // Bytes of the whole list, end chunk included.
    unsigned int CnkListGetSize(void* first);
    // Copies the source list, in stored form, to the destination; 0 for a null pointer.
    int CnkListCopy(void* destination, void* source);

    Node* m_hash[kHashLists];

private:
    const _t_IzChunkPlugin* Find(uint32_t tag) const;
};
