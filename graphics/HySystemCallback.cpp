/*
 * Keeps a fixed pool of handler slots, each linked into the free list or into one of two chains,
 * for vertical blank and for end of render. Opening threads the whole pool into the free list;
 * until then adding a handler answers 0. Adding moves a slot from the free list to the front of
 * its chain, and removing by id moves it back.
 */
#include "graphics/HySystem.h"

HySystemCallbackManage _callback_work[HY_SYSTEM_CALLBACK_COUNT];
HySystemCallbackManage* _callback_vblank;
HySystemCallbackManage* _callback_eor;
HySystemCallbackManage* _callback_free;

namespace {

constexpr uint16_t kFree = 0;
constexpr uint16_t kVBlank = 1;
constexpr uint16_t kEndOfRender = 2;

// Any kind but kVBlank gives the end-of-render head, so a caller must rule out kFree first.
HySystemCallbackManage*& Chain(uint16_t kind) { return kind == kVBlank ? _callback_vblank : _callback_eor; }

int Add(uint16_t kind, int (*handler)())
{
    HySystemCallbackManage* slot = _callback_free;
    if (!slot)
        return 0;
    _callback_free = slot->next;
    HySystemCallbackManage*& head = Chain(kind);
    slot->prev = nullptr;
    slot->next = head;
    if (head)
        head->prev = slot;
    head = slot;
    slot->kind = kind;
    slot->function = handler;
    return slot->id;
}

// The newest handler runs first, since Add pushes at the front; what the handlers return is
// dropped.
void Trace(const HySystemCallbackManage* slot)
{
    for (; slot; slot = slot->next)
        slot->function();
}

} // namespace

void _hySystemCallbackOpen()
{
    // Chained so that the highest id is handed out first.
    _callback_free = nullptr;
    for (int i = 0; i < HY_SYSTEM_CALLBACK_COUNT; ++i) {
        HySystemCallbackManage& s = _callback_work[i];
        // Ids start at 1 so that 0 can mean failure: id 3 is element 2 of the array.
        s.id = uint16_t(i + 1);
        s.kind = kFree;
        s.function = nullptr;
        s.prev = nullptr;
        s.next = _callback_free;
        _callback_free = &s;
    }
    _callback_vblank = nullptr;
    _callback_eor = nullptr;
}

void _hySystemCallbackClose()
{
    for (HySystemCallbackManage& s : _callback_work)
        s = HySystemCallbackManage{};
    _callback_vblank = nullptr;
    _callback_eor = nullptr;
    _callback_free = nullptr;
}

int HySystemCallbackAddVBlankHandler(int (*handler)()) { return Add(kVBlank, handler); }

int HySystemCallbackAddEORHandler(int (*handler)()) { return Add(kEndOfRender, handler); }

int HySystemCallbackRemoveHandler(int id)
{
    // A slot that holds no handler is on the free list already; unlinking it from a
    // chain would tear that chain apart.
    if (id < 1 || id > HY_SYSTEM_CALLBACK_COUNT)
        return 0;
    HySystemCallbackManage* slot = &_callback_work[id - 1];
    if (slot->kind != kVBlank && slot->kind != kEndOfRender)
        return 0;
    // The chain must be mended before slot->next is reused for the free list and before kind is
    // cleared, because Chain picks the head by kind.
    if (slot->prev)
        slot->prev->next = slot->next;
    else
        Chain(slot->kind) = slot->next;
    if (slot->next)
        slot->next->prev = slot->prev;
    slot->prev = nullptr;
    slot->next = _callback_free;
    _callback_free = slot;
    // Makes a second removal of the same id answer 0 until the slot is handed out again.
    slot->kind = kFree;
    slot->function = nullptr;
    return 1;
}

void _hySystemCallbackTraceVBlankChain() { Trace(_callback_vblank); }

void _hySystemCallbackTraceEORChain() { Trace(_callback_eor); }
