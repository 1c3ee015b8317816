// The two factory registries of the layer: essences chosen by the tag of the chunk
// they are built from, spangles chosen by a kind number. Both keep their ids in
// five buckets (id modulo 5) of singly linked nodes from the layer heap.
#pragma once

#include <cstdint>

#include "nn/SpkBase.h"
#include "nn/SpkList.h"

struct SpChunk;
class SpkEssenceBase;
class SpkSpangleBase;
class SpkSpangleSortManager;

typedef SpkEssenceBase* (*SpkEssenceSetup)(SpChunk*);
typedef SpkSpangleBase* (*SpkSpangleSetup)();
typedef unsigned int (*SpkMatchingId)();

constexpr unsigned int SPK_SERVER_BUCKETS = 5;

template <typename Factory>
struct _spkServerNode {
    Factory factory;
    uint32_t id;
    _spkServerNode* next;
};
static_assert(sizeof(_spkServerNode<SpkSpangleSetup>) == 12);

// The buckets shared by both registries (and by the effect runtime's module registry).
template <typename Factory>
struct _spkServerBuckets {
    _spkServerNode<Factory>* head[SPK_SERVER_BUCKETS];

    void Init();
    void Clear();
    int Attach(Factory factory, SpkMatchingId getId);
    Factory Find(unsigned int id) const;
};

template <typename Factory>
inline void _spkServerBuckets<Factory>::Init()
{
    for (auto& h : head) {
        h = nullptr;
    }
}

template <typename Factory>
inline void _spkServerBuckets<Factory>::Clear()
{
    for (auto& h : head) {
        _spkListClear(h, [](_spkServerNode<Factory>* n) { _spkFree(n); });
    }
}

template <typename Factory>
inline int _spkServerBuckets<Factory>::Attach(Factory factory, SpkMatchingId getId)
{
    if (!factory || !getId) {
        return 0;
    }
    const unsigned int id = getId();
    _spkServerNode<Factory>** link = &head[id % SPK_SERVER_BUCKETS];
    for (; *link; link = &(*link)->next) {
        if ((*link)->id == id) {
            return 0;
        }
    }
    auto* node = static_cast<_spkServerNode<Factory>*>(_spkAlloc(sizeof(_spkServerNode<Factory>)));
    if (node) {
        node->factory = factory;
        node->id = id;
        node->next = nullptr;
        *link = node;
    }
    return 1;
}

template <typename Factory>
inline Factory _spkServerBuckets<Factory>::Find(unsigned int id) const
{
    for (auto* n = head[id % SPK_SERVER_BUCKETS]; n; n = n->next) {
        if (n->id == id) {
            return n->factory;
        }
    }
    return nullptr;
}

class SpkEssenceServer : public SpkBase {
public:
    SpkEssenceServer();
    ~SpkEssenceServer() override;

    // 0 for a null factory (or id function) and for an id already registered; else 1,
    // also when the node could not be allocated (nothing is added then).
    int AttachEssence(SpkEssenceSetup factory, SpkMatchingId getId);
    SpkEssenceSetup _GetEssenceSetup(unsigned int id) const;

    _spkServerBuckets<SpkEssenceSetup> m_buckets;
};

class SpkSpangleServer : public SpkBase {
public:
    // With a count above 0 the server owns a sort manager for that many spangles.
    explicit SpkSpangleServer(unsigned int count);
    ~SpkSpangleServer() override;

    int AttachSpangle(SpkSpangleSetup factory, SpkMatchingId getId);
    SpkSpangleSetup _GetSpangleSetup(unsigned int id) const;

    SpkSpangleSortManager* m_sortManager;
    _spkServerBuckets<SpkSpangleSetup> m_buckets;
};

SpkEssenceServer* _spkGetDefaultEssenceServer();
SpkSpangleServer* _spkGetDefaultSpangleServer();
// 1 when the server became the default; 0, leaving the default alone, when one is set.
int SpkSetDefaultEssenceServer(SpkEssenceServer* server);
int SpkSetDefaultSpangleServer(SpkSpangleServer* server);
void SpkEraseDefaultEssenceServer();
void SpkEraseDefaultSpangleServer();

extern SpkEssenceServer* _gpDefEssenceServer;
extern SpkSpangleServer* _gpDefSpangleServer;

int SpkSetupCorvennaVMLSystem(SpkEssenceServer* essences, SpkSpangleServer* spangles);
int SpkExitCorvennaVMLSystem();

// Clears the depth buffer of the current GL context to 1.0.
void SpkClearDepthBuff();
