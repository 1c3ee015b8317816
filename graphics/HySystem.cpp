/*
 * Carves one caller-supplied block into guarded areas, starts the graphics services over them and
 * hands out per-frame memory. HySystemInit clears the shared record _hy_system_work, copies the
 * configuration into it, lays out the block and starts the services one after another;
 * HySystemFinish takes them down in the reverse order. Between the two, entry work and the vertex
 * pool grow by moving a fill level, and HySystemEndFrame sets both levels back to 0. The block
 * stays in use from start to finish, so the caller must keep it alive that long.
 */
#include "graphics/HySystem.h"

#include <GL/gl.h>

#include <cstring>
#include <new>

#include "graphics/HyNnObject.h"
#include "graphics/HyNotify.h"
#include "graphics/HyObjectManager.h"
#include "graphics/HySystemServices.h"
#include "kf_varn/KfContext.h"
#include "kf_varn/KfGraphicsServices.h"
#include "kf_varn/KfNotify.h"
#include "kf_varn/KfPrint.h"
#include "nnlib/Print/nnPrint.h"
#include "nnlib/nnBinImage.h"
#include "nnlib/nnGL.h"
#include "system/IzGraphicsServices.h"
#include "system/iz_const.h"
#include "system/iz_timer.h"

// Static storage starts zeroed, so before the first HySystemInit there is no system heap and both
// bump areas have size 0.
HySystemWork _hy_system_work;
HySystemContext _hy_system_context;
HySystemStatus _hy_system_status;
HySystemStatus _hy_system_status_update;
HySystemIntcWork _hy_system_intc_work;

const KfVectorNNGL _hy_default_light_point = {{0.0f, 0.0f, -1.0f, 1.0f}};
const KfColorNNGL _hy_default_light_color = {1.0f, 1.0f, 1.0f, 1.0f};
const KfColorNNGL _hy_default_specular_color = {1.0f, 1.0f, 1.0f, 1.0f};
const KfColorNNGL _hy_zero_color = {0.0f, 0.0f, 0.0f, 0.0f};

const KfMatrixNNGL* GetUnitMatrix() { return &IZ_UNIT_MATRIX; }

namespace {

constexpr int kStatusEntryWorkWord = 8;
constexpr int kStatusClearedWord = 18;

// A configured size as laid out: 0 or less takes no room, the rest whole 64-byte steps.
uint32_t AreaSize(int32_t size)
{
    // The sign is tested before the cast, so a negative size cannot turn into a huge unsigned one.
    // 100 becomes 163 with the upper bits kept, which is 128; 64 stays 64.
    return size <= 0 ? 0 : (uint32_t(size) + (HY_SYSTEM_ALIGN - 1)) & ~(HY_SYSTEM_ALIGN - 1);
}

// The configuration gives characters, not bytes, so the print library converts them.
// HySystemCalcBufferSize and LayOutBlock both go through here, which keeps their figures for this
// area equal.
uint32_t DprintAreaSize(const HySystemConfigure* c)
{
    return AreaSize(c->dprintCharacters > 0 ? nnGetPrintBufferSize(c->dprintCharacters) : 0);
}

// Worked in 64 bits so that a request near the 32-bit limit does not wrap: 0xFFFFFFFF rounds to
// 0x100000000, where 32-bit arithmetic would give 0 and the request would seem to fit.
uint64_t RoundStep(uint64_t size) { return (size + (HY_SYSTEM_ALIGN - 1)) & ~uint64_t(HY_SYSTEM_ALIGN - 1); }

// Lays the areas out in their fixed order, from the block rounded up to 64.
class Layout {
public:
    explicit Layout(void* block)
        : at_(reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(block) + (HY_SYSTEM_ALIGN - 1)) &
                                         ~uintptr_t(HY_SYSTEM_ALIGN - 1)))
    {
    }
    // Takes the size as it is, with no rounding and no check against the end of the block. Callers
    // pass multiples of 64, or the areas after this one would lose their alignment.
    uint8_t* Area(uint32_t size)
    {
        uint8_t* p = at_;
        at_ += size;
        return p;
    }
    void Guard(int n)
    {
        uint32_t* g = reinterpret_cast<uint32_t*>(Area(HY_SYSTEM_GUARD_SIZE));
        for (unsigned i = 0; i < HY_SYSTEM_GUARD_SIZE / 4; ++i)
            g[i] = HY_SYSTEM_GUARD_WORD;
        _hy_system_work.guards[n] = g;
    }

private:
    uint8_t* at_;
};

// The order here fixes where everything lies. Guards 3 and 4 stand next to each other with no area
// between them. An area added here must be added to HySystemCalcBufferSize as well, or the block
// will be too small for it.
void LayOutBlock(void* block)
{
    HySystemWork& w = _hy_system_work;
    const HySystemConfigure& c = w.configure;
    Layout l(block);
    l.Area(AreaSize(c.extraWorkSize) + HY_SYSTEM_ALIGN);
    l.Guard(0);
    w.guardTop = w.guards[0];
    w.systemHeap.size = AreaSize(c.systemHeapSize);
    w.systemHeap.area = l.Area(w.systemHeap.size);
    l.Guard(1);
    w.objectManager.size = AreaSize(c.objectHeapSize);
    w.objectManager.area = l.Area(w.objectManager.size);
    l.Guard(2);
    w.texture.size = AreaSize(c.textureHeapSize);
    w.texture.area = l.Area(w.texture.size);
    l.Guard(3);
    l.Guard(4);
    w.entry.size = AreaSize(c.entryWorkSize);
    w.entry.base = l.Area(w.entry.size);
    l.Guard(5);
    w.extraAreaSize = AreaSize(c.extraAreaSize);
    w.extraArea = l.Area(w.extraAreaSize);
    l.Guard(6);
    w.dprintAreaSize = DprintAreaSize(&c);
    w.dprintArea = l.Area(w.dprintAreaSize);
    l.Guard(7);
    w.dprintTextSize = AreaSize(c.dprintTextSize);
    w.dprintText = reinterpret_cast<char*>(l.Area(w.dprintTextSize));
    l.Guard(8);
    w.vtxPool.size = AreaSize(c.vtxPoolSize);
    w.vtxPool.base = l.Area(w.vtxPool.size);
}

void FillContext(const HySystemConfigure& c)
{
    HySystemContext& x = _hy_system_context;
    // frameSpeedRate and fogEnabled have no counterpart in the configuration, so they start at 0
    // from this clear.
    memset(&x, 0, sizeof x);
    x.framePerSecond = c.framePerSecond;
    x.frameChangeCount = c.frameChangeCount;
    x.displayWidth = float(c.displayWidth);
    x.displayHeight = float(c.displayHeight);
    x.word6 = float(c.word6);
    x.word7 = float(c.word7);
    x.word8 = c.word8;
    x.word9 = c.word9;
    x.frameBufferMode = c.frameBufferMode;
    x.screenSelect = c.screenSelect;
}

// The system heap; a configuration without one is a success.
bool StartSystemHeap()
{
    HySystemServiceArea& s = _hy_system_work.systemHeap;
    // The heap pointer stays null in this case, and HySystemHeapAlloc and HySystemHeapFree then
    // use the system library's allocator.
    if (_hy_system_work.configure.systemHeapSize <= 0)
        return true;
    // Only the IzHeap object comes from new; the memory it manages is the area in the caller's
    // block. The nothrow form gives null on failure, which the next test relies on.
    s.heap = new (std::nothrow) IzHeap(s.area, s.size, HY_SYSTEM_ALIGN);
    if (!s.heap) {
        HyNotify(4, 1);
        return false;
    }
    s.started = 1;
    return true;
}

// A service over a heap of its own: opened, given its heap (when it takes one) and
// started; a failure undoes what was done and is reported with the code.
template <class Start>
bool StartOverHeap(HySystemServiceArea& a, int (*open)(), int (*close)(), bool withHeap, Start start, int code)
{
    bool ok = false;
    if (open()) {
        if (withHeap)
            a.heap = new (std::nothrow) IzHeap(a.area, a.size, HY_SYSTEM_ALIGN);
        // Only the open has happened at this point, so closing is all there is to undo.
        if (withHeap && !a.heap) {
            // Only an answer of exactly 1 counts as started. Without a heap of its own the service
            // gets null here, since HySystemInit zeroed the record.
            close();
        } else if (start(a.heap) != 1) {
            delete a.heap;
            a.heap = nullptr;
            close();
        } else {
            ok = true;
        }
    }
    if (!ok) {
        HyNotify(4, code);
        return false;
    }
    // Set last, so a service that failed part way is skipped by StopOverHeap and not closed twice.
    a.started = 1;
    return true;
}

template <class Finish> void StopOverHeap(HySystemServiceArea& a, Finish finish, int (*close)())
{
    if (!a.started)
        return;
    // The service finishes while its heap still exists; the heap goes next and the library closes
    // last. Clearing the flag at the end makes a repeated stop do nothing.
    finish();
    delete a.heap;
    a.heap = nullptr;
    close();
    a.started = 0;
}

bool StartTextureSystem()
{
    const HySystemServices& s = _hy_system_services;
    // Also over a 0-byte area: the texture system then allocates elsewhere.
    return StartOverHeap(
        _hy_system_work.texture, s.textureOpenLibrary, s.textureCloseLibrary, true,
        [&s](IzHeap* heap) { return s.textureInit(heap, _hy_system_work.configure.textureCount); }, 3);
}

bool StartObjectManager()
{
    return StartOverHeap(_hy_system_work.objectManager, _hyObjectManagerOpenLibrary, _hyObjectManagerCloseLibrary,
                         _hy_system_work.configure.objectHeapSize > 0, _hyObjectManagerInit, 2);
}

void SetClearColor(float r, float g, float b)
{
    _hy_system_work.backColor = {r, g, b, 1.0f};
    // The clear colour is state of the GL context that is current at the time of the call.
    nnGetGlTable().ClearColor(r, g, b, 1.0f);
}

// The framework's side of the calls the libraries below make up into it.
Display* DisplayHandle() { return _hy_system_work.display; }

} // namespace

int HySystemCalcBufferSize(const HySystemConfigure* c)
{
    // Each term goes through the same rounding as in LayOutBlock; adding up the raw sizes would
    // come out short whenever one is not a multiple of 64.
    const uint32_t sum = AreaSize(c->extraWorkSize) + AreaSize(c->systemHeapSize) + AreaSize(c->objectHeapSize) +
                         AreaSize(c->textureHeapSize) + AreaSize(c->entryWorkSize) + AreaSize(c->extraAreaSize) +
                         DprintAreaSize(c) + AreaSize(c->dprintTextSize) + AreaSize(c->vtxPoolSize);
    return int(sum + HY_SYSTEM_GUARD_COUNT * HY_SYSTEM_GUARD_SIZE + HY_SYSTEM_ALIGN);
}

int HySystemInit(Display* display, Window window, GLXContext context, const HySystemConfigure* configure,
                 void* block)
{
    HySystemWork& w = _hy_system_work;
    // Built before the first step that can report a failure through HyNotify.
    _hyNotifyBuildBuckets();
    // Wipes the started flags, heap pointers and fill levels of an earlier run. It comes before
    // the copy, so the caller's configuration must not be the one inside this record.
    memset(&w, 0, sizeof w);
    w.configure = *configure;
    _hySystemCallbackOpen();
    _hySystemInstallLowerServices();

    if (!KfInitSystem())
        return 0;

    // Has to follow the clear of the record, which would erase the handles, and precedes the
    // services, which can ask for the display through DisplayHandle.
    _hySystemSetHandles(display, window, context);
    LayOutBlock(block);

    FillContext(w.configure);
    memset(&_hy_system_status, 0, sizeof _hy_system_status);
    memset(&_hy_system_status_update, 0, sizeof _hy_system_status_update);
    const uint64_t now = IzTimerSystemGetCount();
    for (uint64_t& stamp : _hy_system_intc_work.timeStamp)
        stamp = now;
    _hy_system_intc_work.renderStatus = 0;

    // A failure of the system heap, texture system or object manager does not stop the start-up;
    // the results are kept and combined in the answer at the end. A failure of the environment,
    // light or debug print library returns at once.
    const bool heapOk = StartSystemHeap();

    w.entry.enabled = 1;
    w.entry.fill = 0;
    w.vtxPool.enabled = 1;
    w.vtxPool.fill = 0;
    w.vtxPoolWriteOpen = 0;

    const bool textureOk = StartTextureSystem();
    const bool managerOk = StartObjectManager();

    const HySystemServices& s = _hy_system_services;
    if (!s.envOpenLibrary()) {
        HyNotify(4, 5);
        return 0;
    }
    // The environment, light and debug print flags are set one by one, so after a start that
    // stopped half way HySystemFinish closes just those of the three that opened.
    w.envStarted = 1;
    if (!s.lightOpenLibrary()) {
        HyNotify(4, 6);
        return 0;
    }
    w.lightStarted = 1;
    s.primitiveOpenLibrary();
    if (!s.dprintOpenLibrary()) {
        HyNotify(4, 7);
        return 0;
    }
    w.dprintStarted = 1;

    SetClearColor(0.1f, 0.1f, 0.3f);
    _hy_system_status_update.word[kStatusEntryWorkWord] = w.entry.size;
    // The print code gets the addresses of two areas in the caller's block along with their
    // rounded sizes, while the character count goes over as configured.
    _KfPrintSetBuffer(w.dprintArea, w.dprintText, int32_t(w.dprintAreaSize), int32_t(w.dprintTextSize),
                      w.configure.dprintCharacters);

    // Reached only when the environment, light and debug print libraries opened, so the three kept
    // results decide. An answer of 0 can therefore come with most services running.
    return heapOk && textureOk && managerOk ? 1 : 0;
}

int HySystemFinish()
{
    HySystemWork& w = _hy_system_work;
    const HySystemServices& s = _hy_system_services;
    if (w.dprintStarted) {
        s.dprintCloseLibrary();
        w.dprintStarted = 0;
    }
    s.primitiveCloseLibrary();
    if (w.lightStarted) {
        s.lightCloseLibrary();
        w.lightStarted = 0;
    }
    if (w.envStarted) {
        s.envCloseLibrary();
        w.envStarted = 0;
    }
    StopOverHeap(w.objectManager, _hyObjectManagerFinish, _hyObjectManagerCloseLibrary);
    StopOverHeap(w.texture, s.textureFinish, s.textureCloseLibrary);
    // The areas lie in the caller's block, which is the caller's again: nothing more is
    // handed out of them (a draw after the finish gets no entry work).
    w.entry = {};
    // With size and fill at 0, a Begin for a non-zero size answers null.
    w.vtxPool = {};
    // Memory from this heap must be given back before this point: once the pointer is null,
    // HySystemHeapFree would pass such a block to the system library's allocator, which did not
    // hand it out.
    delete w.systemHeap.heap;
    w.systemHeap.heap = nullptr;
    w.systemHeap.started = 0;
    KfFinishSystem();
    _hySystemClearLowerServices();
    _hySystemCallbackClose();
    _hyNotifyClearBuckets();
    return 1;
}

// The bump areas are not touched here; they were already emptied by the previous HySystemEndFrame.
int HySystemBeginFrame()
{
    _hy_system_services.dprintBeginFrame();
    return 1;
}

int HySystemEndFrame()
{
    const HySystemServices& s = _hy_system_services;
    s.pbufferDeactivate();
    s.dprintEndFrame();
    // The environments must drop their entries before the fill levels go back to 0, because the
    // next requests are given the same bytes again.
    s.envCleanupAll();
    _hySystemReleaseAllEntry();
    _hySystemReleaseAllVtxPool();
    // After the environments let go of the frame's entries, so a container released
    // during the frame was still there for them.
    _hyObjectManagerServer();
    _hy_system_intc_work.timeStamp[1] = IzTimerSystemGetCount();
    return 1;
}

void* HySystemGetEntryWork(unsigned int size)
{
    HySystemBumpArea& e = _hy_system_work.entry;
    // With 64 bytes taken, a request for 100 gives a level of 64 + 128 = 192. A level equal to the
    // area size still fits. The memory is not cleared and may hold an earlier frame's data.
    const uint64_t level = uint64_t(e.fill) + RoundStep(size);
    if (level > e.size) {
        HyNotify(3, 11);
        return nullptr;
    }
    uint8_t* p = e.base + e.fill;
    e.fill = uint32_t(level);
    return p;
}

// Cannot wrap below 0, because a request that would take the fill past the size is refused before
// the fill moves.
unsigned int HySystemGetEntryFreeSize() { return _hy_system_work.entry.size - _hy_system_work.entry.fill; }

unsigned int HySystemGetEntryTotalSize() { return _hy_system_work.entry.size; }

void* HySystemVtxPoolBegin(unsigned int size)
{
    HySystemBumpArea& v = _hy_system_work.vtxPool;
    // Testing the unrounded size is enough, since fill and pool size are both multiples of 64.
    // With 128 of 256 bytes taken, a request for 100 passes at 228, and its rounded 128 bytes end
    // exactly at 256.
    if (size != 0 && uint64_t(v.fill) + size > v.size)
        return nullptr;
    _hy_system_work.vtxPoolWriteOpen = 1;
    // The fill level does not move until HySystemVtxPoolEnd, so a second Begin before the End
    // answers the same address and its vertices overwrite the first ones.
    return v.base + v.fill;
}

int HySystemVtxPoolEnd(const void* end)
{
    HySystemWork& w = _hy_system_work;
    HySystemBumpArea& v = w.vtxPool;
    const uint8_t* open = v.base + v.fill;
    const intptr_t length = static_cast<const uint8_t*>(end) - open;
    // An end before the open position or past the pool is not the caller's vertices.
    if (!w.vtxPoolWriteOpen || length < 0 || uint64_t(v.fill) + RoundStep(uint64_t(length)) > v.size)
        return int(length);
    // A refused End returns before this, leaving the pool open, so a later End with a valid
    // position can still close it.
    w.vtxPoolWriteOpen = 0;
    // Only what was written is taken, not the size asked for at Begin: 100 bytes written at level
    // 64 move it to 192, and an end at the open position takes nothing.
    v.fill += uint32_t(RoundStep(uint64_t(length)));
    return int(v.fill);
}

unsigned int HySystemGetVtxPoolFreeSize() { return _hy_system_work.vtxPool.size - _hy_system_work.vtxPool.fill; }

unsigned int HySystemGetVtxPoolTotalSize() { return _hy_system_work.vtxPool.size; }

IzHeap* HySystemHeapGet() { return _hy_system_work.systemHeap.heap; }

void* HySystemHeapAlloc(unsigned int size)
{
    IzHeap* heap = _hy_system_work.systemHeap.heap;
    // HySystemHeapFree makes the same choice from the same pointer, so a block returns to its own
    // allocator as long as the heap has not come or gone in between.
    return heap ? heap->Alloc(size, 0) : IzHeapAlloc(size, 0);
}

void HySystemHeapFree(void* pointer)
{
    if (IzHeap* heap = _hy_system_work.systemHeap.heap)
        heap->Free(pointer, 0);
    else
        IzHeapFree(pointer, 0);
}

int HySystemHeapGetStatus(IzHeapStatus* status)
{
    IzHeap* heap = _hy_system_work.systemHeap.heap;
    // The caller's status record is left untouched when the answer is 0.
    if (!heap)
        return 0;
    heap->GetStatus(status, 0);
    return 1;
}

float HySystemGetFramePerSecond() { return _hy_system_context.framePerSecond; }
// The setters in this group change only the stored context value; nothing else is told of the
// change.
void HySystemSetFramePerSecond(float fps) { _hy_system_context.framePerSecond = fps; }
int HySystemGetFrameChangeCount() { return _hy_system_context.frameChangeCount; }
void HySystemSetFrameChangeCount(int count) { _hy_system_context.frameChangeCount = count; }
float HySystemGetDisplayWidth() { return _hy_system_context.displayWidth; }
float HySystemGetDisplayHeight() { return _hy_system_context.displayHeight; }
void HySystemSetDisplayWidth(float width) { _hy_system_context.displayWidth = width; }
void HySystemSetDisplayHeight(float height) { _hy_system_context.displayHeight = height; }
int HySystemGetFrameBufferMode() { return _hy_system_context.frameBufferMode; }
void HySystemSetFrameBufferMode(int mode) { _hy_system_context.frameBufferMode = mode; }
float HySystemGetFrameSpeedRate() { return _hy_system_context.frameSpeedRate; }
void HySystemSetFrameSpeedRate(float rate) { _hy_system_context.frameSpeedRate = rate; }
void HySystemChangeScreen(int select) { _hy_system_context.screenSelect = select; }
// Any non-zero selection goes to 0, so after HySystemChangeScreen(2) the first switch gives 0 and
// the next gives 1.
void HySystemSwitchScreen() { _hy_system_context.screenSelect = _hy_system_context.screenSelect == 0 ? 1 : 0; }
HySystemContext* _hySystemGetContext() { return &_hy_system_context; }

void HySystemSetVSyncWaitCount(unsigned int count) { KfSetVsyncWaitCount(count); }
unsigned int HySystemGetVSyncWaitCount() { return KfGetVsyncWaitCount(); }

void HySystemSetBackColor(const KfColorNNGL* color) { SetClearColor(color->r, color->g, color->b); }
void HySystemSetBackColor(const float* rgb) { SetClearColor(rgb[0], rgb[1], rgb[2]); }
KfColorNNGL HySystemGetBackColor() { return _hy_system_work.backColor; }

void _hySystemSetHandles(Display* display, Window window, GLXContext context)
{
    _hy_system_work.display = display;
    _hy_system_work.window = window;
    _hy_system_work.context = context;
}

Window HySystemGetWindowHandle() { return _hy_system_work.window; }
GLXContext HySystemGetWindowContext() { return _hy_system_work.context; }

void _hySystemInstallLowerServices()
{
    // Both tables are static because their addresses are handed over and must stay valid after
    // this function returns.
    static constexpr KfGraphicsServices kKf = {
        .objectSetDrawFlag = _hyNnObjectSetDrawFlag,
        .binResolvePointer = nnRelocateBinImage,
    };
    static constexpr IzGraphicsServices kIz = {.getDisplayHandle = DisplayHandle};
    KfSetGraphicsServices(&kKf);
    IzSetGraphicsServices(&kIz);
}

void _hySystemClearLowerServices()
{
    KfSetGraphicsServices(nullptr);
    IzSetGraphicsServices(nullptr);
}

HySystemStatus* HySystemGetStatus() { return &_hy_system_status; }
// Clears one word of the update record, not the record that HySystemGetStatus answers.
void HySystemClearStatus() { _hy_system_status_update.word[kStatusClearedWord] = 0; }
uint32_t HySystemGetRenderStatus() { return _hy_system_intc_work.renderStatus; }
HySystemStatus* _hySystemGetStatusUpdate() { return &_hy_system_status_update; }

int _hySystemCheckBufferOverrun()
{
    const HySystemBumpArea& e = _hy_system_work.entry;
    // Detects a completely used area, not a refused request: with 192 of 256 bytes taken, a
    // refused request for 128 leaves the fill at 192 and this answers 0. An area of size 0 counts
    // as full.
    if (e.fill < e.size)
        return 0;
    HyNotify(2, 9);
    return 1;
}

// Only the level moves; the bytes stay as they are until new requests overwrite them.
void _hySystemReleaseAllEntry() { _hy_system_work.entry.fill = 0; }
void _hySystemReleaseAllVtxPool() { _hy_system_work.vtxPool.fill = 0; }
int _hySystemNextPath() { return 0; }
