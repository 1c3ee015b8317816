/*
 * Keeps a table of plug-ins by chunk id and runs the matching one on a single chunk or along a
 * whole list. Attached records are copied into heap nodes spread over five doubly linked lists,
 * and a chunk's id number is looked up there for each call. The list calls share one walker that
 * checks sizes and hands each chunk to the single-chunk call, passing this object along so that a
 * plug-in can work on chunks nested inside its own. Copying a list ties the steps together: clear
 * the addresses, measure, copy, then initialise the source again.
 */
#include "system/IzChunkUtility.h"

#include "system/IzError.h"
#include "system/IzHeap.h"
#include "system/IzIZCA.h"

#include <cstdio>
#include <cstring>

namespace {

IzChunk* AsChunk(void* p) { return static_cast<IzChunk*>(p); }

bool IsEnd(const IzChunk* c) { return c->IdNumber() == IZ_CNK_ID_EOFC; }

// A header size below 16 would keep a walk on the same bytes for ever.
bool Broken(const IzChunk* c)
{
    if (c->headerSize >= IZ_CNK_HEADER_SIZE)
        return false;
    IzErrorPrint("chunk list is broken: header size %u.", c->headerSize);
    return true;
}

IzChunk* Next(IzChunk* c)
{
    // Relies on a header size of at least 16, so callers check Broken or IsEnd first.
    return reinterpret_cast<IzChunk*>(reinterpret_cast<uint8_t*>(c) + c->Extent());
}

} // namespace

IzChunkUtility::IzChunkUtility()
{
    // The heads must be null before the first attach, because PluginAttach follows them to find
    // the tail.
    for (Node*& head : m_hash)
        head = nullptr;
    PluginAttach(&gIzCP_EOFC);
}

IzChunkUtility::~IzChunkUtility() { PluginRemoveAll(); }

int IzChunkUtility::PluginAttach(const _t_IzChunkPlugin* plugin)
{
    if (!plugin)
        return 0;
    Node* node = static_cast<Node*>(IzHeapAlloc(sizeof(Node), 0));
    if (!node)
        return 0;
    node->plugin = *plugin;
    node->next = nullptr;
    // The list is the tag modulo 5. For EOFC the letter bytes 69, 79, 70 and 67 add up to 285, and
    // as 256 leaves 1 modulo 5, the tag lands in list 0.
    Node** link = &m_hash[plugin->tag % kHashLists];
    Node* last = nullptr;
    while (*link) {
        last = *link;
        link = &last->next;
    }
    node->prev = last;
    *link = node;
    return 1;
}

int IzChunkUtility::PluginRemove(uint32_t tag)
{
    for (Node*& head : m_hash) {
        for (Node* n = head; n; n = n->next) {
            if (n->plugin.tag != tag)
                continue;
            // A node without a predecessor is the head of its list, so the head itself has to move
            // on.
            if (n->prev)
                n->prev->next = n->next;
            else
                head = n->next;
            if (n->next)
                n->next->prev = n->prev;
            IzHeapFree(n, 0);
            return 1;
        }
    }
    return 0;
}

void IzChunkUtility::PluginRemoveAll()
{
    for (Node*& head : m_hash) {
        while (head) {
            // The link is read before the node that holds it is freed.
            Node* next = head->next;
            IzHeapFree(head, 0);
            head = next;
        }
    }
}

int IzChunkUtility::PluginAttachDefaults() { return 1; }

void IzChunkUtility::PluginPrintAllInformation()
{
    printf("//***** IzChunkUtility Debug Informations. *****//\n");
    for (int i = 0; i < kHashLists; ++i) {
        printf("Hash list No.%d\n", i);
        for (const Node* n = m_hash[i]; n; n = n->next) {
            uint32_t t = n->plugin.tag;
            printf("\tTag         : %c%c%c%c\n", int(t & 0xFF), int(t >> 8 & 0xFF), int(t >> 16 & 0xFF),
                   int(t >> 24));
            printf("\tInitializer : %s\n", n->plugin.initializer ? "Exist" : "Not found");
            printf("\tReleaser    : %s\n", n->plugin.releaser ? "Exist" : "Not found");
            printf("\tClrAdrInfo  : %s\n", n->plugin.clrAdrInfo ? "Exist" : "Not found");
            printf("\n");
        }
    }
}

const _t_IzChunkPlugin* IzChunkUtility::Find(uint32_t tag) const
{
    // Nodes are appended and equal tags share a list, so the plug-in attached first wins; a later
    // one takes over once PluginRemove drops the first.
    for (const Node* head : m_hash)
        for (const Node* n = head; n; n = n->next)
            if (n->plugin.tag == tag)
                return &n->plugin;
    return nullptr;
}

int IzChunkUtility::CnkInitialize(void* chunk, void* arg, unsigned int length)
{
    if (!chunk)
        return 0;
    const _t_IzChunkPlugin* p = Find(AsChunk(chunk)->IdNumber());
    // An id without a plug-in is not an error, and the plug-in's own result is dropped: 1 just
    // means there was a chunk.
    if (p && p->initializer)
        p->initializer(chunk, this, arg, length);
    return 1;
}

int IzChunkUtility::CnkRelease(void* chunk, void* arg, unsigned int length)
{
    if (!chunk)
        return 0;
    const _t_IzChunkPlugin* p = Find(AsChunk(chunk)->IdNumber());
    if (p && p->releaser)
        p->releaser(chunk, this, arg, length);
    return 1;
}

int IzChunkUtility::CnkClrAdrInfo(void* chunk, void* arg, unsigned int length)
{
    if (!chunk)
        return 0;
    const _t_IzChunkPlugin* p = Find(AsChunk(chunk)->IdNumber());
    if (p && p->clrAdrInfo)
        p->clrAdrInfo(chunk, this, arg, length);
    return 1;
}

namespace {

// Calls `each` on every chunk before the end chunk; with a length, a chunk that does
// not fit inside it ends the walk as broken.
template <typename F>
int WalkList(void* first, unsigned int length, F each)
{
    if (!first)
        return 0;
    uint64_t at = 0;
    for (IzChunk* c = AsChunk(first);; c = Next(c)) {
        // The header must fit before its id is read. With length 72, an end chunk at 56 still
        // fits, since 56 + 16 is not above 72. A length of 0 turns the bounds checks off.
        if (length && at + IZ_CNK_HEADER_SIZE > length) {
            IzErrorPrint("chunk list is broken: no end chunk inside %u bytes.", length);
            return 0;
        }
        if (IsEnd(c))
            return 1;
        if (Broken(c))
            return 0;
        if (length && at + c->Extent() > length) {
            IzErrorPrint("chunk list is broken: chunk at %u runs past %u.", uint32_t(at), length);
            return 0;
        }
        // The sizes are read again after this call to step on, so a plug-in must leave the chunk's
        // header readable and its two sizes unchanged, even on release.
        each(c);
        at += c->Extent();
    }
}

} // namespace

int IzChunkUtility::CnkListInitialize(void* first, void* arg, unsigned int length)
{
    // Each chunk gets its own extent as the length, not what remains of the list.
    return WalkList(first, length, [&](IzChunk* c) { CnkInitialize(c, arg, unsigned(c->Extent())); });
}

int IzChunkUtility::CnkListRelease(void* first, void* arg, unsigned int length)
{
    return WalkList(first, length, [&](IzChunk* c) { CnkRelease(c, arg, unsigned(c->Extent())); });
}

int IzChunkUtility::CnkListClrAdrInfo(void* first, void* arg, unsigned int length)
{
    return WalkList(first, length, [&](IzChunk* c) { CnkClrAdrInfo(c, arg, unsigned(c->Extent())); });
}

IzChunk* IzChunkUtility::CnkListGetNext(void* chunk)
{
    if (!chunk || Broken(AsChunk(chunk)))
        return nullptr;
    IzChunk* next = Next(AsChunk(chunk));
    return IsEnd(next) ? nullptr : next;
}

IzChunk* IzChunkUtility::CnkListSearch(void* first, uint32_t tag, int n)
{
    // Stops with null at the end chunk and at a broken header alike. There is no length limit
    // here, so the list must be closed by an end chunk.
    for (IzChunk* c = AsChunk(first); c && !IsEnd(c); c = CnkListGetNext(c)) {
        if (c->IdNumber() != tag)
            continue;
        if (n == 0)
            return c;
        --n;
    }
    return nullptr;
}

unsigned int IzChunkUtility::CnkListGetSize(void* first)
{
    if (!first)
        return 0;
    uint64_t size = 0;
    for (IzChunk* c = AsChunk(first);; c = Next(c)) {
        // Checked before the end test, so the end chunk too needs a header size of at least 16
        // here. A broken list yields 0, which CnkListCopy takes as nothing to copy.
        if (Broken(c))
            return 0;
        size += c->Extent();
        if (IsEnd(c))
            return static_cast<unsigned int>(size);
    }
}

int IzChunkUtility::CnkListCopy(void* destination, void* source)
{
    if (!destination || !source)
        return 0;
    // The addresses are cleared first so that the copy holds the stored form. The destination
    // needs room for the whole list and is left uninitialised, while the source is made usable
    // again below, even when nothing was copied.
    CnkListClrAdrInfo(source, nullptr, 0);
    unsigned int size = CnkListGetSize(source);
    if (size)
        memmove(destination, source, size);
    CnkListInitialize(source, nullptr, 0);
    return size ? 1 : 0;
}
