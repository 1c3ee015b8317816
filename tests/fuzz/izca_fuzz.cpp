// fuzz-libs: system
// Chunk lists and "IZCA" containers from untrusted bytes: searching, checking,
// relocating (nested containers included), walking, releasing and restoring must
// stay inside the block whatever its bytes say.
#include "system/IzChunk.h"
#include "system/IzChunkUtility.h"
#include "system/IzIZCA.h"

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

IzChunkUtility* Utility()
{
    static IzChunkUtility* utility = [] {
        auto* u = new IzChunkUtility;
        u->PluginAttach(IzIZCA_GetPluginInfo());
        return u;
    }();
    return utility;
}

// Reads every byte of a chunk the containers hand out, so a chunk outside the
// block shows up as an overflow.
unsigned Touch(const IzChunk* c)
{
    unsigned sum = 0;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(c);
    for (uint64_t i = 0; i < c->Extent(); ++i)
        sum += p[i];
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Containers are word-aligned in memory. One static block, its bytes past the
    // input poisoned, keeps the run free of allocations (32-bit sanitizer runs under
    // emulation have little address space to spare) while any read past the input
    // is still caught.
    constexpr size_t kCap = 1u << 16;
    alignas(8) static uint8_t block[kCap];
    if (size < 16 || size > kCap)
        return 0;
    ASAN_UNPOISON_MEMORY_REGION(block, kCap);
    memcpy(block, data, size);
    ASAN_POISON_MEMORY_REGION(block + size, kCap - size);
    const unsigned length = static_cast<unsigned>(size);
    volatile unsigned sink = 0;

    IzChunk* first = reinterpret_cast<IzChunk*>(block);
    const uint32_t id = size >= 20 ? static_cast<IzChunk*>(static_cast<void*>(block + 16))->IdNumber() : 0;
    for (int n = 0; n < 3; ++n)
        if (IzChunk* c = IzCnkSearchNum(first, id, n, length))
            sink = sink + Touch(c);
    if (IzChunk* c = IzCnkSearch(first, IZ_CNK_ID_EOFC, length))
        sink = sink + Touch(c);
    Utility()->CnkListGetSize(nullptr);

    if (!IzIZCA_Initialize(block, Utility(), nullptr, length))
        return 0;
    for (unsigned l = 0, lists = IzIZCA_GetNumList(block); l < lists; ++l) {
        for (unsigned i = 0, n = IzIZCA_GetNumCnkUnderList(block, l); i < n; ++i) {
            IzChunk* c = IzIZCA_GetCnk(block, l, i);
            if (!c)
                continue;
            sink = sink + Touch(c);
            // A nested container the plug-in refused stays unrelocated; users
            // check before they count.
            if (c->IdNumber() == IZ_CNK_ID_IZCA && IzIZCA_Check(c, static_cast<unsigned>(c->Extent())))
                sink = sink + IzIZCA_GetNumCnkAll(c);
        }
    }
    IzIZCA_Release(block, Utility());
    IzIZCA_ClrAdrInfo(block, Utility(), nullptr, length);
    // Back in stored form, relocated once more without the plug-ins.
    sink = sink + IzIZCA_Initialize(block, nullptr, nullptr, length);
    return 0;
}
