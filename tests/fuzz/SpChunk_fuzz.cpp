// fuzz-libs: nn mistrel graphics system kf_varn string task hsl board nnlib platform
// POF0 lists from untrusted bytes: the checked relocation either refuses and leaves
// the chunk alone, or changes only words inside the chunk, and the inverse walk then
// restores every byte. Lists written by SpChunkAddress for arbitrary positions
// relocate exactly the recorded words.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <set>
#include <vector>

#include "nn/SpChunk.h"

namespace {

void StartLayer()
{
    static bool started = [] {
        alignas(32) static unsigned char arena[1 << 20];
        SpkInitCorvennaSystem(arena, sizeof(arena));
        return true;
    }();
    (void)started;
}

void CheckedRelocation(const uint8_t* data, size_t size)
{
    if (size < 1) return;
    const size_t chunkSize = std::min<size_t>(data[0] * 4u, size - 1);
    std::vector<uint8_t> original(data + 1, data + 1 + chunkSize);
    std::vector<uint8_t> listBytes(data + 1 + chunkSize, data + size);
    // Exact-size heap copies, so any read or write outside them is caught.
    auto* chunk = static_cast<uint8_t*>(std::malloc(chunkSize + 1));
    auto* list = static_cast<uint8_t*>(std::malloc(listBytes.size() + 1));
    // Empty vectors may hand out null, which the string functions may not be given.
    if (chunkSize) std::memcpy(chunk, original.data(), chunkSize);
    if (!listBytes.empty()) std::memcpy(list, listBytes.data(), listBytes.size());
    const int r = SpkPOF0_ManualInitializeChecked(reinterpret_cast<SpChunk*>(chunk), unsigned(chunkSize), list,
                                                  unsigned(listBytes.size()));
    if (r != 0) SpkPOF0_ManualClrAdrInfo(chunk, reinterpret_cast<int*>(list));
    // Refused, the chunk is untouched; relocated, the inverse walk restores it.
    if (chunkSize && std::memcmp(chunk, original.data(), chunkSize) != 0) std::abort();
    std::free(chunk);
    std::free(list);
}

void WriterRoundTrip(const uint8_t* data, size_t size)
{
    // Big enough for four-byte codes; static, as large allocations each run are slow
    // under emulation.
    constexpr uint32_t kWords = 0x8000;
    static uint32_t chunk[kWords];
    std::fill(chunk, chunk + kWords, 7u);
    std::set<uint32_t> recorded;
    {
        SpChunkAddress writer(reinterpret_cast<SpChunk*>(chunk));
        for (size_t i = 0; i + 3 <= size; i += 3) {
            const uint32_t word = (uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2]) % kWords;
            const int r = writer.AttachOffsetAddress(&chunk[word]);
            if (r != (recorded.insert(word).second ? 1 : 0)) std::abort();
        }
        const unsigned int listSize = writer.GetSSpke();
        std::vector<uint32_t> list(listSize / 4 + 1, 0xFFFFFFFFu);
        if (writer.Out(list.data()) != (recorded.empty() ? 0 : 1)) std::abort();
        if (recorded.empty()) return;
        if (list[0] != listSize || listSize % 4 != 0) std::abort();
        if (!SpkPOF0_ManualInitializeChecked(reinterpret_cast<SpChunk*>(chunk), kWords * 4, list.data(),
                                             listSize)) {
            std::abort();
        }
        const uint32_t base = uint32_t(reinterpret_cast<uintptr_t>(chunk));
        for (uint32_t w = 0; w < kWords; ++w) {
            if (chunk[w] != (recorded.count(w) ? 7u + base : 7u)) std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartLayer();
    if (size == 0) return 0;
    if (data[0] & 1) {
        CheckedRelocation(data + 1, size - 1);
    } else {
        WriterRoundTrip(data + 1, size - 1);
    }
    return 0;
}
