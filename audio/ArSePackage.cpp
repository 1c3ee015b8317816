/*
 * Holds sound-effect packages and the table of playing units, along with the block and local
 * memory lists. Entry checks a package chunk, copies it, indexes its cues and makes it current;
 * Play then finds a unit's cue in the current package and picks a table entry for it. m_current is
 * a copy of a listed package's record and shares its pointers, so it has to be cleared or replaced
 * when that package is freed. The plain functions forward to the managers in _SdSystem and give a
 * fixed answer while there is none.
 */
#include "audio/ArSePackage.h"

#include "audio/ArSystem.h"
#include "system/IzError.h"
#include "system/IzHeap.h"

#include <cstring>

namespace {

// Package bytes may sit at any address: fields are read byte-wise.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// Low byte first. The bytes are widened before the shift, because shifting a large top byte by 24
// as an int would run into the sign bit.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

uint16_t SlotId(const uint8_t* slot) { return U16(slot); }
uint32_t SlotBlockId(const uint8_t* slot) { return U32(slot + 4); }
uint16_t SlotMaxIndex(const uint8_t* slot) { return U16(slot + 8); }
uint16_t SlotEntryCount(const uint8_t* slot) { return U16(slot + 10); }
// Counted from the start of the slot, not of the chunk; 0 means that the slot has no user data.
uint32_t SlotUserOffset(const uint8_t* slot) { return U32(slot + 12); }
// Entry k counted from 1.
const uint8_t* SlotEntry(const uint8_t* slot, unsigned k) { return slot + AR_SE_ENTRY_SIZE * k; }
uint16_t EntryCue(const uint8_t* e) { return U16(e); }
uint8_t EntryGroup(const uint8_t* e) { return e[6]; }
uint8_t EntryPriority(const uint8_t* e) { return e[7]; }

// May be null, so the plain functions test it before each use.
ArSePackageManager* Manager() { return _SdSystem.sePackageManager; }

} // namespace

// Ids start at 1, because 0 stands for the current package in lookups and for all packages in
// Destruct. A zero packageId marks a free unit, so the cleared table starts out empty.
ArSePackageManager::ArSePackageManager()
    : m_list(nullptr), m_count(0), m_nextId(1), m_one(1), m_unitLimit(AR_SE_UNIT_MAX)
{
    memset(&m_current, 0, sizeof m_current);
    memset(m_units, 0, sizeof m_units);
}

ArSePackageManager::~ArSePackageManager() { Destruct(0); }

// Also used on a half-built package: Entry clears the record first, so what was not yet allocated
// is null and skipped. The slot pointers are not freed, as they point into the chunk copy.
void ArSePackageManager::Release(ArSePackage* p)
{
    for (unsigned s = 0; s < AR_SE_SLOT_MAX; ++s) {
        for (unsigned b = 0; b < AR_SE_BUCKETS; ++b)
            if (p->buckets[s][b])
                IzHeapFree(p->buckets[s][b], 0);
        if (p->userData[s])
            IzHeapFree(p->userData[s], 0);
    }
    if (p->chunk)
        IzHeapFree(p->chunk, 0);
    IzHeapFree(p, 0);
}

// Returns the new package's id, or 0 on any failure, with nothing left allocated. A readable
// length of 0 means that it is unknown, and then the chunk's own sizes are relied on.
uint32_t ArSePackageManager::Entry(IzChunk* chunk, uint32_t readable)
{
    // With a readable length nothing past it is touched: not the head's own words when
    // it is shorter than a head, not the copy when the chunk's sizes reach beyond it.
    if (!chunk || (readable != 0 && readable < AR_SE_CHUNK_HEAD))
        return 0;
    if (memcmp(chunk->id, "ASPK", 4) != 0 || chunk->headerSize < AR_SE_CHUNK_HEAD)
        return 0;
    const uint8_t* src = reinterpret_cast<const uint8_t*>(chunk);
    uint32_t slotCount = U32(src + 36);
    uint64_t extent = chunk->Extent();
    // The extent is held in 64 bits until this test, so the cast to 32 bits below cannot cut it.
    if (slotCount == 0 || slotCount > AR_SE_SLOT_MAX || extent > 0x7FFFFFFFu)
        return 0;
    if (readable != 0 && extent > readable)
        return 0;
    uint32_t size = static_cast<uint32_t>(extent);

    auto* p = static_cast<ArSePackage*>(IzHeapAlloc(sizeof(ArSePackage), 0));
    if (!p)
        return 0;
    // Release depends on this: it frees whatever pointers in the record are not null.
    memset(p, 0, sizeof *p);
    p->chunk = static_cast<uint8_t*>(IzHeapAlloc(size, 0));
    if (!p->chunk) {
        Release(p);
        return 0;
    }
    memcpy(p->chunk, chunk, size);
    p->size = size;
    p->slotCount = slotCount;

    // Every slot, entry list and user-data block must lie inside the copy.
    uint64_t pos = chunk->headerSize;
    for (uint32_t s = 0; s < slotCount; ++s) {
        // Written as a sum in 64 bits, so a large offset cannot wrap round and pass the test. The
        // same holds for the checks below.
        if (pos + AR_SE_SLOT_HEAD > size) {
            Release(p);
            return 0;
        }
        uint8_t* slot = p->chunk + pos;
        unsigned n = SlotEntryCount(slot);
        uint64_t entriesEnd = pos + AR_SE_SLOT_HEAD + uint64_t(AR_SE_ENTRY_SIZE) * n;
        uint32_t userOffset = SlotUserOffset(slot);
        uint64_t userBytes = 0;
        if (userOffset != 0) {
            uint64_t at = pos + userOffset;
            // The count word itself must lie inside the copy before it is read.
            if (at + 4 > size) {
                Release(p);
                return 0;
            }
            // The block is a count word followed by that many words, so a count of 3 takes 4 + 12
            // = 16 bytes.
            userBytes = 4 + 4 * uint64_t(U32(p->chunk + at));
            if (at + userBytes > size) {
                Release(p);
                return 0;
            }
        }
        // Has to come before the loops below, which read the entries.
        if (entriesEnd > size) {
            Release(p);
            return 0;
        }
        // Points into the package's copy, so it is valid only as long as the package is.
        p->slots[s] = slot;
        // The first pass counts the cues per bucket so that each list can be allocated at its
        // size; a second pass fills the lists. The bucket is the low five bits of the cue, so cue
        // 37 goes to bucket 5.
        for (unsigned k = 1; k <= n; ++k)
            ++p->bucketCounts[s][EntryCue(SlotEntry(slot, k)) & 31];
        for (unsigned b = 0; b < AR_SE_BUCKETS; ++b) {
            if (p->bucketCounts[s][b] == 0)
                continue;
            p->buckets[s][b] = static_cast<uint8_t**>(IzHeapAlloc(p->bucketCounts[s][b] * sizeof(uint8_t*), 0));
            if (!p->buckets[s][b]) {
                Release(p);
                return 0;
            }
        }
        uint8_t filled[AR_SE_BUCKETS] = {};
        for (unsigned k = 1; k <= n; ++k) {
            unsigned b = EntryCue(SlotEntry(slot, k)) & 31;
            // A bucket counts in a byte, as the record keeps it; entries past 255 in one
            // bucket are not indexed.
            if (filled[b] < p->bucketCounts[s][b])
                p->buckets[s][b][filled[b]++] = slot + AR_SE_ENTRY_SIZE * k;
        }
        if (userOffset != 0) {
            // Copied out of the chunk because callers get it as words, and its place in the chunk
            // need not be aligned for that.
            p->userData[s] = static_cast<uint32_t*>(IzHeapAlloc(static_cast<unsigned>(userBytes), 0));
            if (!p->userData[s]) {
                Release(p);
                return 0;
            }
            memcpy(p->userData[s], p->chunk + pos + userOffset, static_cast<size_t>(userBytes));
        }
        // The next slot begins after this one's entries and the length of its user data.
        pos = entriesEnd + userBytes;
    }

    // The id is taken only after the checks and allocations have passed, so a refused chunk uses
    // none up.
    p->id = m_nextId;
    // Wraps to 1 and skips 0, which is not a valid id.
    m_nextId = m_nextId == 0xFFFFFFFFu ? 1 : m_nextId + 1;
    // The 16 name bytes need not end in a zero, so one more byte is added for the terminator.
    char name[17];
    memcpy(name, p->chunk + 20, 16);
    name[16] = '\0';
    IzLogPrint("[Ar] Set new SE package '%s', slot num = %d.", name, static_cast<int>(slotCount));
    p->next = m_list;
    m_list = p;
    // The newest package becomes the current one without a call to SetCurrent.
    m_current = *p;
    ++m_count;
    return p->id;
}

// An id of 0 frees all packages; an unknown id does nothing.
void ArSePackageManager::Destruct(unsigned id)
{
    if (id == 0) {
        while (m_list) {
            ArSePackage* p = m_list;
            m_list = p->next;
            Release(p);
        }
        memset(&m_current, 0, sizeof m_current);
        m_count = 0;
        return;
    }
    // Walks the links and not the packages, so the first and the later ones are unlinked in the
    // same way.
    for (ArSePackage** link = &m_list; *link; link = &(*link)->next) {
        ArSePackage* p = *link;
        if (p->id != id)
            continue;
        *link = p->next;
        // The current record would otherwise keep pointers into the freed package. No other
        // package takes its place until SetCurrent or Entry.
        if (m_current.id == id)
            memset(&m_current, 0, sizeof m_current);
        Release(p);
        if (m_count > 0 && --m_count == 0)
            m_list = nullptr;
        return;
    }
}

// Returns 0 and keeps the current package when the id is 0 or not in the list.
int ArSePackageManager::SetCurrent(unsigned id)
{
    if (id == 0)
        return 0;
    for (ArSePackage* p = m_list; p; p = p->next)
        if (p->id == id) {
            m_current = *p;
            return 1;
        }
    return 0;
}

// An id of 0 means the current package. The result is the record in the list, not the copy in
// m_current.
ArSePackage* ArSePackageManager::GetPackage(unsigned id)
{
    if (id == 0)
        id = m_current.id;
    if (id == 0)
        return nullptr;
    for (ArSePackage* p = m_list; p; p = p->next)
        if (p->id == id)
            return p;
    return nullptr;
}

// Accepts a null package and answers -1, so callers can pass on the result of GetPackage untested.
// If a slot id occurs twice, the first slot is found.
int ArSePackageManager::SlotIndex(const ArSePackage* p, unsigned slotId)
{
    for (uint32_t s = 0; p && s < p->slotCount; ++s)
        if (p->slots[s] && SlotId(p->slots[s]) == slotId)
            return static_cast<int>(s);
    return -1;
}

uint8_t* ArSePackageManager::GetSlot(unsigned package, unsigned slotId)
{
    ArSePackage* p = GetPackage(package);
    int s = SlotIndex(p, slotId);
    return s < 0 ? nullptr : p->slots[s];
}

uint32_t* ArSePackageManager::GetUserData(unsigned package, unsigned slotId)
{
    ArSePackage* p = GetPackage(package);
    int s = SlotIndex(p, slotId);
    return s < 0 ? nullptr : p->userData[s];
}

uint8_t* ArSePackageManager::CurrentSlot(uint32_t slotId)
{
    int s = SlotIndex(&m_current, slotId);
    return s < 0 ? nullptr : m_current.slots[s];
}

// A unit handle counts only while its table entry is in use by the same package. Once the entry is
// free or taken over by another package, the handle no longer matches and calls through it do
// nothing.
bool ArSePackageManager::UnitOwned(const ArSeUnit* unit) const
{
    return unit->number >= 0 && static_cast<unsigned>(unit->number) < AR_SE_UNIT_MAX &&
           m_units[unit->number].packageId != 0 && m_units[unit->number].packageId == unit->packageId;
}

// Looks the cue up in the current package, then chooses a table entry: the one the unit already
// owns, else the first free one, else one with a lower priority. When the cue is not found or no
// entry can be had, unit->number becomes -1.
void ArSePackageManager::Play(ArSeUnit* unit)
{
    if (!unit)
        return;
    const int s = SlotIndex(&m_current, unit->slotId);
    uint8_t* slot = s < 0 ? nullptr : m_current.slots[s];
    const uint8_t* entry = nullptr;
    const unsigned b = unit->cueId & 31;
    // The test of s comes first because the arrays must not be indexed with -1. A bucket holds
    // different cues with the same low bits, so the whole cue id is compared.
    for (unsigned i = 0; s >= 0 && i < m_current.bucketCounts[s][b] && !entry; ++i)
        if (EntryCue(m_current.buckets[s][b][i]) == unit->cueId)
            entry = m_current.buckets[s][b][i];
    if (!entry) {
        unit->number = -1;
        return;
    }
    auto* slotView = reinterpret_cast<ArSeSlot*>(slot);
    auto* entryView = reinterpret_cast<ArSeImplement*>(const_cast<uint8_t*>(entry));
    if (UnitOwned(unit)) {
        ArSeUnitInfo& u = m_units[unit->number];
        // A unit that is still starting or is locked is left as it is, and the new request is
        // dropped.
        if (u.starting || u.locked)
            return;
        if (u.playing)
            _StopLow(unit->number, &u);
        _PlayLow(unit->number, unit, slotView, &u, entryView);
        return;
    }
    for (unsigned i = 0; i < m_unitLimit; ++i)
        if (m_units[i].packageId == 0) {
            m_units[i].word = 0;
            _PlayLow(i, unit, slotView, &m_units[i], entryView);
            return;
        }
    int lowest = -1;
    // Only a strictly lower priority can be displaced, and the first of equals is taken. With
    // priorities 5, 3 and 3, a new entry of priority 4 takes index 1, while one of priority 3
    // finds none.
    for (unsigned i = 0; i < m_unitLimit; ++i)
        if (m_units[i].priority < EntryPriority(entry) &&
            (lowest < 0 || m_units[i].priority < m_units[lowest].priority))
            lowest = static_cast<int>(i);
    if (lowest < 0) {
        unit->number = -1;
        return;
    }
    _PlayLow(lowest, unit, slotView, &m_units[lowest], entryView);
}

// Returns 1 while starting, 2 while playing and 0 otherwise; starting wins if both are set.
int ArSePackageManager::Check(ArSeUnit* unit)
{
    if (!unit || !UnitOwned(unit))
        return 0;
    const ArSeUnitInfo& u = m_units[unit->number];
    return u.starting ? 1 : u.playing ? 2 : 0;
}

// Takes a bare table number, so it reports on whatever unit is there now, with the same results as
// above.
int ArSePackageManager::Check(unsigned number)
{
    if (number >= m_unitLimit || m_units[number].packageId == 0)
        return 0;
    const ArSeUnitInfo& u = m_units[number];
    return u.starting ? 1 : u.playing ? 2 : 0;
}

void ArSePackageManager::Stop(ArSeUnit* unit)
{
    if (!unit || !UnitOwned(unit))
        return;
    ArSeUnitInfo& u = m_units[unit->number];
    _StopLow(unit->number, &u);
    // The handle is cleared only if the stop has freed the entry. Otherwise it stays valid, so the
    // caller can go on checking the unit.
    if (u.packageId == 0) {
        unit->number = -1;
        unit->packageId = 0;
    }
}

void ArSePackageManager::StopGroupId(unsigned char group)
{
    // Stops group ids up to and including the given one: 3 covers 0, 1, 2 and 3.
    for (unsigned i = 0; i < m_unitLimit; ++i)
        if (m_units[i].groupId <= group)
            _StopLow(i, &m_units[i]);
}

void ArSePackageManager::StopPriority(unsigned char priority)
{
    // Works as a threshold too, so units of a higher priority keep playing.
    for (unsigned i = 0; i < m_unitLimit; ++i)
        if (m_units[i].priority <= priority)
            _StopLow(i, &m_units[i]);
}

void ArSePackageManager::StopAll()
{
    for (unsigned i = 0; i < m_unitLimit; ++i)
        _StopLow(i, &m_units[i]);
}

int ArSePackageManager::GetGroupID(ArSeUnit* unit)
{
    if (!unit || m_current.slotCount == 0)
        return -1;
    uint8_t* slot = CurrentSlot(unit->slotId);
    // The cue ID is read as an entry index here; one past the slot's entries has no group.
    if (!slot || unit->cueId >= SlotEntryCount(slot))
        return -1;
    // Entries are counted from 1, so a cue id of 0 reads the first entry.
    return EntryGroup(SlotEntry(slot, unit->cueId + 1));
}

int ArSePackageManager::GetCurrentGroupID(unsigned number)
{
    if (number >= m_unitLimit || m_units[number].packageId == 0)
        return -1;
    return m_units[number].groupId;
}

int ArSePackageManager::CheckBlockReady()
{
    for (uint32_t s = 0; s < m_current.slotCount; ++s)
        if (m_current.slots[s])
            ArBlockGetType(SlotBlockId(m_current.slots[s]));
    return 1;
}

// ---------------------------------------------------------------------------

ArBlockManager::ArBlockManager() : m_buckets{}, m_words{0, 0}, m_buffer(nullptr) {}

ArBlockManager::~ArBlockManager()
{
    BlockDestructAll();
    if (m_buffer)
        IzHeapFree(m_buffer, 0);
}

// Eight chains, chosen by the low three bits: id 13 is looked for in chain 5.
ArBlockManager::Block* ArBlockManager::BlockGet(unsigned id)
{
    for (Block* b = m_buckets[id & 7]; b; b = b->next)
        if (b->id == id)
            return b;
    return nullptr;
}

void ArBlockManager::BlockDestructAll()
{
    // Taken by reference, so that each bucket ends up null and the manager can still be used
    // afterwards.
    for (Block*& head : m_buckets) {
        while (head) {
            Block* b = head;
            head = b->next;
            // The pieces go first, then the array that lists them, then the block that holds the
            // array.
            for (uint32_t i = 0; i < b->pieceCount; ++i)
                if (b->pieces && b->pieces[i])
                    IzHeapFree(b->pieces[i], 0);
            if (b->pieces)
                IzHeapFree(b->pieces, 0);
            IzHeapFree(b, 0);
        }
    }
}

void ArBlockManager::Execute()
{
    for (Block* head : m_buckets)
        for (Block* b = head; b; b = b->next) {
        }
}

// The list starts with one empty area. Areas are made with new and must be released with delete,
// not with IzHeapFree.
ArLocalMemoryManager::ArLocalMemoryManager() : m_first(new Area{nullptr, 0}) {}

ArLocalMemoryManager::~ArLocalMemoryManager()
{
    while (m_first) {
        Area* a = m_first;
        m_first = a->next;
        delete a;
    }
}

// ---------------------------------------------------------------------------
// Plain functions

uint32_t ArSeUnitEntry(IzChunk* chunk, uint32_t readable)
{
    return Manager() ? Manager()->Entry(chunk, readable) : 0;
}

void ArSeUnitDestruct(unsigned id)
{
    if (Manager())
        Manager()->Destruct(id);
}

int ArSeUnitSetCurrent(unsigned id) { return Manager() ? Manager()->SetCurrent(id) : 0; }

void ArSeUnitPlay(ArSeUnit* unit)
{
    if (Manager())
        Manager()->Play(unit);
}

int ArSeUnitCheck(ArSeUnit* unit) { return Manager() ? Manager()->Check(unit) : 0; }

int ArSeUnitCheckByNumber(unsigned number) { return Manager() ? Manager()->Check(number) : 0; }

void ArSeUnitSet(ArSeUnit* unit, unsigned value)
{
    if (Manager())
        Manager()->Set(unit, value);
}

void ArSeUnitStop(ArSeUnit* unit)
{
    if (Manager())
        Manager()->Stop(unit);
}

void ArSeUnitStopGroupId(unsigned char group)
{
    if (Manager())
        Manager()->StopGroupId(group);
}

void ArSeUnitStopPriority(unsigned char priority)
{
    if (Manager())
        Manager()->StopPriority(priority);
}

void ArSeUnitStopAll()
{
    if (Manager())
        Manager()->StopAll();
}

int ArSeUnitGetGroupID(ArSeUnit* unit) { return Manager() ? Manager()->GetGroupID(unit) : -1; }

int ArSeUnitGetCurrentGroupID(unsigned number) { return Manager() ? Manager()->GetCurrentGroupID(number) : -1; }

// A count above AR_SE_UNIT_MAX is ignored. Units past a lowered limit are not stopped; they drop
// out of the searches, number checks and group stops, but can still be checked and stopped through
// their own handles.
void ArSeUnitChangeMaxUnit(unsigned count)
{
    if (Manager() && count <= AR_SE_UNIT_MAX)
        Manager()->m_unitLimit = count;
}

unsigned ArSeUnitGetSlotNumber(unsigned package)
{
    ArSePackage* p = Manager() ? Manager()->GetPackage(package) : nullptr;
    return p ? p->slotCount : 0;
}

// As in the functions below, package 0 means the current one, and a result of 0 can also mean that
// the slot was not found.
uint32_t ArSeUnitGetBlockID(unsigned package, unsigned slotId)
{
    uint8_t* s = Manager() ? Manager()->GetSlot(package, slotId) : nullptr;
    return s ? SlotBlockId(s) : 0;
}

unsigned ArSeUnitGetImplementNumber(unsigned package, unsigned slotId)
{
    uint8_t* s = Manager() ? Manager()->GetSlot(package, slotId) : nullptr;
    return s ? SlotEntryCount(s) : 0;
}

unsigned ArSeUnitGetImplementMaxIndex(unsigned package, unsigned slotId)
{
    uint8_t* s = Manager() ? Manager()->GetSlot(package, slotId) : nullptr;
    return s ? SlotMaxIndex(s) : 0;
}

unsigned ArSeUnitGetUserDataNumber(unsigned package, unsigned slotId)
{
    uint32_t* u = Manager() ? Manager()->GetUserData(package, slotId) : nullptr;
    // Word 0 is the count that Entry used to size the block.
    return u ? u[0] : 0;
}

// Skips the count word. The memory belongs to the package, so the pointer is valid only until the
// package is destructed.
uint32_t* ArSeUnitGetUserData(unsigned package, unsigned slotId)
{
    uint32_t* u = Manager() ? Manager()->GetUserData(package, slotId) : nullptr;
    return u ? u + 1 : nullptr;
}

int ArSeUnitCheckBlockReady() { return Manager() ? Manager()->CheckBlockReady() : 0; }

// Gives -1 both for an unknown block and for a missing manager.
int ArBlockGetType(unsigned id)
{
    ArBlockManager* m = _SdSystem.blockManager;
    ArBlockManager::Block* b = m ? m->BlockGet(id) : nullptr;
    return b ? b->type : -1;
}

int ArBlockDestructAll()
{
    if (!_SdSystem.blockManager)
        return AR_ERR_NO_BLOCK_MANAGER;
    _SdSystem.blockManager->BlockDestructAll();
    return 0;
}
