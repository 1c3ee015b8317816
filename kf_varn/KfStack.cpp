// The scratch stack: blocks of 16-byte units taken downward from the end of a
// caller's buffer, each behind a 16-byte header {units including the header,
// owning stack record}, released in reverse order.
#include <cstdint>

#include "kf_varn/KfMath.h"
#include "kf_varn/KfNotify.h"

KfStackWork _kf_stack_work = {nullptr, nullptr, 0};

namespace {

constexpr int kNotifyLevel = 1;
constexpr int kNotifyBadRelease = 17;
constexpr int kNotifyOverflow = 18;

struct BlockHeader {
    uint32_t units;
    KfStackWork* stack;
    uint32_t pad[2];
};
static_assert(sizeof(BlockHeader) == 16);

}  // namespace

void KfInitStack(void* buffer, unsigned length) {
    const uintptr_t begin = reinterpret_cast<uintptr_t>(buffer);
    const uintptr_t start = (begin + 63u) & ~static_cast<uintptr_t>(63u);
    const uintptr_t end = (begin + length) & ~static_cast<uintptr_t>(63u);
    _kf_stack_work.start = reinterpret_cast<uint8_t*>(start);
    _kf_stack_work.top = reinterpret_cast<uint8_t*>(end);
    _kf_stack_work.size = end > start ? static_cast<uint32_t>(end - start) : 0u;
    if (end < start) {
        _kf_stack_work.top = _kf_stack_work.start;
    }
}

// A request that does not fit is refused with the overflow notification
// instead of writing below the buffer.
void* KfGetStack16(unsigned n) {
    KfStackWork* work = &_kf_stack_work;
    const uint64_t bytes = (static_cast<uint64_t>(n) + 1u) * 16u;
    if (work->top == nullptr ||
        bytes > static_cast<uint64_t>(work->top - work->start)) {
        KfNotify(kNotifyLevel, kNotifyOverflow);
        return nullptr;
    }
    work->top -= bytes;
    BlockHeader* header = reinterpret_cast<BlockHeader*>(work->top);
    header->units = n + 1u;
    header->stack = work;
    header->pad[0] = 0;
    header->pad[1] = 0;
    return work->top + sizeof(BlockHeader);
}

// Only the most recently taken block may go back; any other pointer is
// refused with the bad-release notification and the stack stays as it was.
void* KfReleaseStack16(void* block) {
    uint8_t* p = static_cast<uint8_t*>(block);
    KfStackWork* work = &_kf_stack_work;
    if (p == nullptr || work->top == nullptr || p != work->top + sizeof(BlockHeader)) {
        KfNotify(kNotifyLevel, kNotifyBadRelease);
        return block;
    }
    const BlockHeader* header = reinterpret_cast<const BlockHeader*>(work->top);
    KfStackWork* owner = header->stack;
    owner->top += static_cast<uintptr_t>(header->units) * 16u;
    return block;
}

void KfFinishStack() {
    _kf_stack_work.start = nullptr;
    _kf_stack_work.top = nullptr;
    _kf_stack_work.size = 0;
}
