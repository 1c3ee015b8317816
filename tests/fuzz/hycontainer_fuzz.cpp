// fuzz-libs: graphics system kf_varn string task hsl board nnlib platform
// Containers built from untrusted bank items: whatever the bytes say, the copy the
// object manager takes stays inside the item's length (the input sits in a block of
// exactly that size, so a read past it is caught), and a refused item leaves a
// failed, listed container that is released like any other.
#include "graphics/HyContainer.h"
#include "graphics/HyObjectManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class FuzzContainer : public HyContainer {
public:
    FuzzContainer(void* chunk, unsigned length) : HyContainer(chunk, length) {}
    void PreMoveChunk(void*, const void*) override {}
    void PostMoveChunk(const void*, void*) override {}
};

bool Start()
{
    _hyObjectManagerOpenLibrary();
    return _hyObjectManagerInit(nullptr) == 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Start();
    // A length of 0 means "trust the stored sizes"; bank items always have bytes.
    if (!started || size == 0)
        return 0;
    std::vector<uint8_t> item(data, data + size);
    auto* c = new FuzzContainer(item.data(), unsigned(size));
    if (void* copy = c->GetChunk()) {
        const unsigned bytes = _hyObjectManagerChunkCopySize(item.data(), unsigned(size));
        if (bytes == 0 || bytes > size || memcmp(copy, item.data(), bytes) != 0)
            __builtin_trap();
        c->GetTargetPlatform();
    } else if (!c->IsFailed()) {
        __builtin_trap();
    }
    c->Destroy();
    _hyObjectManagerServer();
    if (HyObjectManagerGetContainerCount() != 0 || HyObjectManagerGetDestroyedContainerCount() != 0)
        __builtin_trap();
    return 0;
}
