/*
 * Builds lists of textures for the model renderer, and single surfaces, over reference-counted
 * texture units. A list comes from a chunk or archive, from an index block that picks units of
 * other textures, or from surfaces; each way checks its input, allocates the list, then fills it
 * and marks the container ready. A constructor that fails leaves the failed mark and whatever it
 * had built, which the destructor releases. Units may still be loading when a list is complete, so
 * _setup refreshes the entries until all of them have loaded.
 */
#include "graphics/HyTexture.h"

#include <cstring>
#include <new>

#include "graphics/HyNotify.h"
#include "system/IzHeap.h"

namespace {

// Copied bytewise because a chunk need not be aligned for a 32-bit read.
uint32_t ReadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The array parameter accepts literals of exactly four characters, and the terminator is left out
// of the comparison.
bool TagIs(const uint8_t* p, const char (&tag)[5]) { return std::memcmp(p, tag, 4) == 0; }

// Bytes from a chunk's tag to the next chunk's; beyond any 32-bit length when the
// size field is absurd.
uint64_t ChunkStep(const uint8_t* chunk) { return 8 + uint64_t(ReadU32(chunk + 4) & ~3u); }

// Index entries below this value pick a unit of the base texture; the others pick a texture of the
// array.
constexpr uint32_t HY_TEXTURE_ARRAY_ENTRY = 0x1000000;

} // namespace

uint8_t* _findPvrChunk(uint8_t* chunk, const uint8_t* end)
{
    // Eight bytes are needed to read a tag and its size.
    while (chunk != nullptr && end - chunk >= 8) {
        if (TagIs(chunk, "DSCK") || TagIs(chunk, "PVRT")) {
            return chunk;
        }
        if (!TagIs(chunk, "DDM ") && !TagIs(chunk, "DSFN") && !TagIs(chunk, "GBIX") && !TagIs(chunk, "PVMH")) {
            return nullptr;
        }
        const uint64_t step = ChunkStep(chunk);
        // Compared before the pointer moves, so it cannot leave the buffer. A size of 13 gives a
        // step of 8 + 12 = 20, which needs 20 bytes left. A step is at least 8, so the loop always
        // advances.
        if (step > uint64_t(end - chunk)) {
            return nullptr;
        }
        chunk += step;
    }
    return nullptr;
}

// --- HyTexture -----------------------------------------------------------------

void HyTexture::Empty()
{
    m_tag = IzMakeTag("HTEX");
    m_unitCount = 0;
    m_units = nullptr;
    m_texList = nullptr;
    m_listReady = 0;
}

// Reports the error and marks the container; nothing is freed here, that is left to the
// destructor.
void HyTexture::Fail(int level, int code)
{
    HyNotify(level, code);
    m_status |= HY_CONTAINER_FAILED;
}

// Allocates the unit array and the renderer's list as two blocks. Either both exist afterwards or
// neither does, and m_unitCount stays 0 on failure.
int HyTexture::AllocList(int count)
{
    m_units = static_cast<HyTextureUnit**>(IzHeapAlloc(unsigned(count) * sizeof(HyTextureUnit*), 0));
    const size_t listBytes = nnEstimateTexlistSize(count);
    void* list = IzHeapAlloc(unsigned(listBytes), 0);
    if (m_units == nullptr || list == nullptr) {
        // Only what was handed out goes back: the heap reports a null free as illegal.
        if (m_units != nullptr)
            IzHeapFree(m_units, 0);
        if (list != nullptr)
            IzHeapFree(list, 0);
        m_units = nullptr;
        Fail(3, 32);
        return 0;
    }
    // Zeroed so that a constructor may stop halfway: the destructor then meets null for the units
    // not made yet, which Release accepts.
    std::memset(m_units, 0, unsigned(count) * sizeof(HyTextureUnit*));
    std::memset(list, 0, listBytes);
    nnSetUpTexlist(&m_texList, count, list);
    m_unitCount = count;
    return 1;
}

HyTexture::HyTexture(void* chunk, unsigned int flags, size_t length) : HyContainer(nullptr)
{
    Empty();
    if (IsFailed()) {
        return;
    }
    _hyTextureCnkCore(chunk, flags, length);
}

// Finds the first texture chunk and the texture count from the leading tag, then makes one unit
// for each texture. Every early return has called Fail or follows an AllocList that did, so READY
// is set only when the whole list is filled.
void HyTexture::_hyTextureCnkCore(void* chunk, unsigned int flags, size_t length)
{
    HyTextureSystem* system = _hy_texture_current_system;
    if (system == nullptr) {
        Fail(3, 24);
        return;
    }
    uint8_t* c = static_cast<uint8_t*>(chunk);
    if (c == nullptr || length < 8) {
        Fail(3, 28);
        return;
    }
    const uint8_t* end = c + length;
    int count;
    uint8_t* first;
    if (TagIs(c, "DDM ") || TagIs(c, "PVMH")) {
        if (length < 12) {
            Fail(3, 36);
            return;
        }
        uint16_t raw;
        std::memcpy(&raw, c + 10, 2);
        // The sign matters for large counts: 0xFFFF is 65535 textures under "DDM " but -1 under
        // "PVMH", which the count check below refuses.
        count = TagIs(c, "DDM ") ? int(raw) : int(int16_t(raw));
        // The search starts at the archive's own head and steps over it by its size. A null result
        // is not tested here; the loop below catches it at its first turn.
        first = _findPvrChunk(c, end);
    } else if (TagIs(c, "GBIX")) {
        count = 1;
        first = _findPvrChunk(c, end);
    } else if (TagIs(c, "DDS ") || TagIs(c, "DSCK") || TagIs(c, "PVRT")) {
        count = 1;
        first = c;
    } else {
        Fail(3, 28);
        return;
    }
    if (count <= 0) {
        Fail(1, 37);
        return;
    }
    // Every texture chunk holds at least its head and a DDS header: a count the
    // bytes cannot hold is a short archive, found before anything is allocated.
    if (uint64_t(count) * (8 + 128) > length) {
        Fail(3, 36);
        return;
    }
    if (!AllocList(count)) {
        return;
    }
    uint8_t* cur = first;
    for (int i = 0; i < count; i++) {
        if (cur == nullptr) {
            // The archive ends before its count of textures.
            Fail(3, 36);
            return;
        }
        // The unit gets list entry i to fill in, and all bytes up to the archive's end as its
        // length, not just its own chunk.
        HyTextureUnit* unit =
            new (std::nothrow) HyTextureUnit(system, cur, &m_texList->entries[i], flags, size_t(end - cur));
        if (unit == nullptr) {
            Fail(3, 33);
            return;
        }
        // No reference has been taken yet, so the unit is deleted directly and never enters
        // m_units.
        if (unit->Failed()) {
            delete unit;
            Fail(3, 36);
            return;
        }
        unit->AddRef();
        m_units[i] = unit;
        // The last chunk is not stepped over, so its size field may point past the end. For the
        // others the next chunk's eight-byte head must still fit.
        if (i + 1 < count) {
            const uint64_t step = ChunkStep(cur);
            cur = step + 8 <= uint64_t(end - cur) ? cur + step : nullptr;
        }
    }
    m_status |= HY_CONTAINER_READY;
}

HyTexture::HyTexture(void* index, HyTexture* base, HyTexture** array, int arrayCount, size_t length)
    : HyContainer(nullptr)
{
    Empty();
    if (IsFailed()) {
        return;
    }
    if (base == nullptr && array == nullptr) {
        Fail(3, 48);
        return;
    }
    const uint8_t* block = static_cast<const uint8_t*>(index);
    // Twelve bytes cover the tag, the size and the table offset read below.
    if (block == nullptr || length < 12 || !TagIs(block, "HTTB")) {
        Fail(3, 28);
        return;
    }
    const uint32_t tableOffset = ReadU32(block + 8);
    if (uint64_t(tableOffset) + 4 > length) {
        Fail(3, 28);
        return;
    }
    const uint32_t entries = ReadU32(block + tableOffset);
    // The sum is 64-bit so that a huge count cannot wrap. With the table at 12 and 3 entries the
    // block must hold 12 + 4 + 12 = 28 bytes.
    if (uint64_t(tableOffset) + 4 + uint64_t(entries) * 4 > length) {
        Fail(3, 28);
        return;
    }
    // An empty table gives a ready texture without a list, which _setup refuses because m_units is
    // null.
    if (entries == 0) {
        m_status |= HY_CONTAINER_READY;
        return;
    }
    // base cannot be null here, as the case of neither source was refused above. The check also
    // keeps entries within the range of int for AllocList.
    if (array == nullptr && base->m_unitCount < int64_t(entries)) {
        Fail(1, 47);
        return;
    }
    if (!AllocList(int(entries))) {
        return;
    }
    for (uint32_t i = 0; i < entries; i++) {
        const uint32_t e = ReadU32(block + tableOffset + 4 + i * 4);
        HyTexture* texture;
        uint32_t slot;
        // 0x00000007 is unit 7 of base; 0x01020005 is unit 5 of array[2]. When the array has no
        // such texture, unit 0 of array[0] is used instead.
        if (e < HY_TEXTURE_ARRAY_ENTRY) {
            texture = base;
            slot = e & 0xFFFFFF;
        } else {
            const int which = int((e >> 16) & 0xFF);
            slot = e & 0xFFFF;
            texture = array != nullptr && which < arrayCount ? array[which] : nullptr;
            if (texture == nullptr) {
                texture = array != nullptr && arrayCount > 0 ? array[0] : nullptr;
                slot = 0;
            }
        }
        HyTextureUnit* unit = nullptr;
        // A null base, a texture without units and a slot past its count all end in the same
        // failure below.
        if (texture != nullptr && texture->m_units != nullptr && slot < uint32_t(texture->m_unitCount)) {
            unit = texture->m_units[slot];
        }
        if (unit == nullptr) {
            Fail(3, 29);
            return;
        }
        // The entry is copied as it stands now; if the shared unit is still loading, _setup copies
        // it again later.
        m_texList->entries[i] = texture->m_texList->entries[slot];
        unit->AddRef();
        m_units[i] = unit;
    }
    m_status |= HY_CONTAINER_READY;
}

HyTexture::HyTexture(HyTextureSurface** surfaces, int count) : HyContainer(nullptr)
{
    Empty();
    if (IsFailed()) {
        return;
    }
    if (surfaces == nullptr || count <= 0) {
        Fail(1, 37);
        return;
    }
    if (!AllocList(count)) {
        return;
    }
    for (int i = 0; i < count; i++) {
        HyTextureUnit* unit = surfaces[i] ? surfaces[i]->m_unit : nullptr;
        // Units already taken from earlier surfaces stay in m_units and are released by the
        // destructor.
        if (unit == nullptr) {
            Fail(3, 49);
            return;
        }
        if (const _NNS_TEXINFO* info = unit->_getTexInfo()) {
            m_texList->entries[i] = *info;
        }
        unit->AddRef();
        m_units[i] = unit;
    }
    m_status |= HY_CONTAINER_READY;
}

// Detaches the list from the renderer first, then drops one reference for each unit and frees both
// blocks. Units shared with surfaces or other textures live on.
HyTexture::~HyTexture()
{
    // The model renderer must not keep drawing with a list that is gone.
    if (nngCurrentTextureList != nullptr && nngCurrentTextureList == m_texList) {
        nnSetTextureList(nullptr);
    }
    if (m_units != nullptr) {
        for (int i = 0; i < m_unitCount; i++) {
            HyTextureUnit::Release(m_units[i]);
        }
        IzHeapFree(m_units, 0);
    }
    // A texture whose chunk was refused before its list was made has none to free.
    if (m_texList != nullptr)
        IzHeapFree(m_texList, 0);
    Empty();
}

int HyTexture::_setup(unsigned int flags)
{
    (void)flags;
    if (m_units == nullptr || IsFailed()) {
        HyNotify(3, 48);
        return 0;
    }
    // With 2 of 3 units loaded the flag stays 0 and the next call copies again; once all 3 are
    // loaded the copying stops until ChangeTextureBySurface clears the flag.
    if (!m_listReady) {
        int loaded = 0;
        for (int i = 0; i < m_unitCount; i++) {
            HyTextureUnit* unit = m_units[i];
            if (unit != nullptr && unit->m_loaded) {
                if (const _NNS_TEXINFO* info = unit->_getTexInfo()) {
                    m_texList->entries[i] = *info;
                }
                loaded++;
            }
        }
        if (loaded == m_unitCount) {
            m_listReady = 1;
        }
    }
    // Done even while units are still loading, so drawing need not wait for them.
    nnSetTextureList(m_texList);
    return 1;
}

_NNS_TEXINFO* HyTexture::GetTextureInfo(int i) const
{
    if (m_texList == nullptr || i < 0 || i >= m_texList->count) {
        return nullptr;
    }
    return &m_texList->entries[i];
}

// Swaps the unit at i for the surface's. A bad index just answers 0, while a surface without a
// unit also marks the whole texture failed.
int HyTexture::ChangeTextureBySurface(HyTextureSurface* surface, int i)
{
    if (m_units == nullptr || i < 0 || i >= m_unitCount) {
        return 0;
    }
    HyTextureUnit* unit = surface ? surface->m_unit : nullptr;
    if (unit == nullptr) {
        Fail(3, 49);
        return 0;
    }
    if (m_units[i] == unit) {
        return 1;
    }
    // The new unit differs from the old one and the surface holds its own reference to it, so
    // releasing first cannot delete it.
    HyTextureUnit::Release(m_units[i]);
    unit->AddRef();
    m_units[i] = unit;
    if (const _NNS_TEXINFO* info = unit->_getTexInfo()) {
        m_texList->entries[i] = *info;
    }
    // The new unit may still be loading, so _setup has to gather the entries again.
    m_listReady = 0;
    return 1;
}

// --- HyTextureSurface ----------------------------------------------------------

void HyTextureSurface::Adopt(HyTextureUnit* unit)
{
    // Takes over a freshly made unit that has no references yet: it is either counted and kept, or
    // deleted when its construction failed. Null means the allocation failed.
    if (unit == nullptr) {
        HyNotify(3, 33);
        m_status |= HY_CONTAINER_FAILED;
        return;
    }
    if (unit->Failed()) {
        delete unit;
        HyNotify(3, 36);
        m_status |= HY_CONTAINER_FAILED;
        return;
    }
    unit->AddRef();
    m_unit = unit;
    m_status |= HY_CONTAINER_READY;
}

HyTextureSystem* HyTextureSurface::System()
{
    m_tag = IzMakeTag("HTSF");
    if (IsFailed()) {
        return nullptr;
    }
    if (_hy_texture_current_system == nullptr) {
        HyNotify(3, 24);
        m_status |= HY_CONTAINER_FAILED;
    }
    return _hy_texture_current_system;
}

HyTextureSurface::HyTextureSurface(int width, int height, unsigned int format, void* data, void* second,
                                   unsigned int flags, size_t length)
    : HyContainer(nullptr), m_unit(nullptr), m_raw(1), m_word(0), m_info{}
{
    if (HyTextureSystem* system = System()) {
        // The unit is given the address of m_info, this surface's own entry, where a list would
        // pass one of its entries.
        Adopt(new (std::nothrow)
                  HyTextureUnit(system, &m_info, width, height, format, data, second, flags, length));
    }
}

HyTextureSurface::HyTextureSurface(void* chunk, unsigned int flags, size_t length)
    : HyContainer(nullptr), m_unit(nullptr), m_raw(0), m_word(0), m_info{}
{
    if (HyTextureSystem* system = System()) {
        Adopt(new (std::nothrow) HyTextureUnit(system, chunk, &m_info, flags, length));
    }
}

HyTextureSurface::HyTextureSurface(HyTexture* texture, int i)
    : HyContainer(nullptr), m_unit(nullptr), m_raw(0), m_word(0), m_info{}
{
    m_tag = IzMakeTag("HTSF");
    if (IsFailed()) {
        return;
    }
    if (texture == nullptr || texture->m_units == nullptr || i < 0 || i >= texture->m_unitCount ||
        texture->m_units[i] == nullptr) {
        HyNotify(3, 47);
        m_status |= HY_CONTAINER_FAILED;
        return;
    }
    // The surface holds its own reference, so the unit outlives the texture it was taken from.
    m_unit = texture->m_units[i];
    m_unit->AddRef();
    if (const _NNS_TEXINFO* info = m_unit->_getTexInfo()) {
        m_info = *info;
    }
    m_status |= HY_CONTAINER_READY;
}

HyTextureSurface::~HyTextureSurface()
{
    HyTextureUnit::Release(m_unit);
    m_unit = nullptr;
}

int HyTextureSurface::_setup(unsigned int flags)
{
    if (m_unit == nullptr) {
        HyNotify(3, 49);
        return 0;
    }
    return m_unit->_setup(flags);
}
