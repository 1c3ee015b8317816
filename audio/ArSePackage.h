// Sound-effect packages ("ASPK" chunks) with their slot queries and the table of
// playing units, the block manager and the local memory manager. The low-level steps
// that would sound a unit are empty: this is the bookkeeping around them.
//
// Package chunk, byte offsets from its start: 0 "ASPK"; 4 data size; 8 header size;
// 20 name (zero-terminated within 16 bytes); 36 slot count. Slots follow from the
// header's end, each a 16-byte head (0 slot ID u16; 4 block ID u32; 8 highest entry
// index u16; 10 entry count n u16; 12 user-data offset from the slot, 0 for none),
// n entries of 16 bytes (0 cue ID u16; 6 group u8; 7 priority u8) and, with user data,
// a word count m and m words. All little-endian.
#pragma once

#include <cstdint>

#include "system/IzBase.h"
#include "system/IzChunk.h"

constexpr unsigned AR_SE_SLOT_MAX = 128;
constexpr unsigned AR_SE_BUCKETS = 32;
constexpr unsigned AR_SE_UNIT_MAX = 160;
constexpr unsigned AR_SE_SLOT_HEAD = 16;
constexpr unsigned AR_SE_ENTRY_SIZE = 16;
constexpr unsigned AR_SE_CHUNK_HEAD = 40; // through the slot count

// Opaque views of a slot and an entry inside a package's chunk copy.
struct ArSeSlot;
struct ArSeImplement;

struct ArSeUnit {
    int number; // -1 none
    uint32_t packageId;
    uint32_t slotId;
    uint32_t cueId;
};

struct ArSeUnitInfo {
    uint16_t word; // cleared when the unit is assigned
    uint8_t groupId;
    uint8_t priority;
    uint32_t packageId; // 0 free
    uint8_t playing;  // Check reports 2
    uint8_t starting; // Check reports 1
    uint8_t locked;   // Play leaves the unit alone
    uint8_t low[21];  // the low level's own
};

struct ArSePackage {
    uint8_t* chunk; // the copy
    uint32_t size;  // bytes of the copy
    uint32_t id;
    uint32_t slotCount;
    uint8_t* slots[AR_SE_SLOT_MAX];
    uint8_t bucketCounts[AR_SE_SLOT_MAX][AR_SE_BUCKETS];
    uint8_t** buckets[AR_SE_SLOT_MAX][AR_SE_BUCKETS];
    uint32_t* userData[AR_SE_SLOT_MAX]; // word count, then the words
    ArSePackage* next;
};

class ArSePackageManager : public IzBase {
public:
    ArSePackageManager();
    ~ArSePackageManager() override;

    // The new package's ID; 0 when refused (another id, no slots, more than
    // AR_SE_SLOT_MAX slots, or a slot, entry list or user data passing the chunk's end).
    uint32_t Entry(IzChunk* chunk, uint32_t readable = 0);
    void Destruct(unsigned id);
    int SetCurrent(unsigned id);
    // id 0: the current package's ID.
    ArSePackage* GetPackage(unsigned id);
    uint8_t* GetSlot(unsigned package, unsigned slotId);
    // The slot's user-data copy (word count, then the words), or none.
    uint32_t* GetUserData(unsigned package, unsigned slotId);

    void Play(ArSeUnit* unit);
    int Check(ArSeUnit* unit);
    int Check(unsigned number);
    void Set(ArSeUnit*, unsigned) {}
    void Stop(ArSeUnit* unit);
    void StopGroupId(unsigned char group);
    void StopPriority(unsigned char priority);
    void StopAll();
    int GetGroupID(ArSeUnit* unit);
    int GetCurrentGroupID(unsigned number);
    int CheckBlockReady();
    void Execute() {}
    void _PlayLow(unsigned, ArSeUnit*, ArSeSlot*, ArSeUnitInfo*, ArSeImplement*) {}
    void _StopLow(unsigned, ArSeUnitInfo*) {}

    ArSePackage m_current;
    ArSePackage* m_list; // newest first
    unsigned m_count;
    uint32_t m_nextId;
    uint32_t m_one;
    unsigned m_unitLimit;
    ArSeUnitInfo m_units[AR_SE_UNIT_MAX];

private:
    void Release(ArSePackage* package);
    // Index of the package's first slot with that ID, -1 for none.
    static int SlotIndex(const ArSePackage* package, unsigned slotId);
    uint8_t* CurrentSlot(uint32_t slotId);
    bool UnitOwned(const ArSeUnit* unit) const;
};

class ArBlockManager : public IzBase {
public:
    struct Block {
        Block* next;
        int type;
        uint32_t id;
        uint32_t pieceCount;
        void** pieces;
    };
    ArBlockManager();
    ~ArBlockManager() override;
    Block* BlockGet(unsigned id);
    void BlockDestructAll();
    void Execute();

    Block* m_buckets[8];
    uint32_t m_words[2];
    void* m_buffer;
};

class ArLocalMemoryManager : public IzBase {
public:
    struct Area {
        Area* next;
        uint32_t first;
    };
    ArLocalMemoryManager();
    ~ArLocalMemoryManager() override;
    Area* m_first;
};

// `readable`: the bytes really there at the chunk (the item's length in its container);
// a chunk whose head or sizes reach past them is refused (0). 0 trusts the chunk's own
// sizes.
uint32_t ArSeUnitEntry(IzChunk* chunk, uint32_t readable = 0);
void ArSeUnitDestruct(unsigned id);
int ArSeUnitSetCurrent(unsigned id);
void ArSeUnitPlay(ArSeUnit* unit);
int ArSeUnitCheck(ArSeUnit* unit);
int ArSeUnitCheckByNumber(unsigned number);
void ArSeUnitSet(ArSeUnit* unit, unsigned value);
void ArSeUnitStop(ArSeUnit* unit);
void ArSeUnitStopGroupId(unsigned char group);
void ArSeUnitStopPriority(unsigned char priority);
void ArSeUnitStopAll();
int ArSeUnitGetGroupID(ArSeUnit* unit);
int ArSeUnitGetCurrentGroupID(unsigned number);
void ArSeUnitChangeMaxUnit(unsigned count);
unsigned ArSeUnitGetSlotNumber(unsigned package);
uint32_t ArSeUnitGetBlockID(unsigned package, unsigned slotId);
unsigned ArSeUnitGetImplementNumber(unsigned package, unsigned slotId);
unsigned ArSeUnitGetImplementMaxIndex(unsigned package, unsigned slotId);
unsigned ArSeUnitGetUserDataNumber(unsigned package, unsigned slotId);
uint32_t* ArSeUnitGetUserData(unsigned package, unsigned slotId);
int ArSeUnitCheckBlockReady();
int ArBlockGetType(unsigned id);
int ArBlockDestructAll();
