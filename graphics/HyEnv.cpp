/*
 * Keeps the state that drawing is queued from and the life of the environments that own it. Create
 * must succeed before entries can be taken, and it clears camera and screen, so these are set
 * after it. Taking an entry snapshots the current matrix, layer and control word; the depth code
 * and the sort then serve to order the entries. Draw records may point at the current attribute or
 * light pack, so a shared one is copied before it changes. _cleanupEntry ends the frame by
 * bringing both states home and emptying the queues.
 */
#include "graphics/HyEnv.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "graphics/HyCamera.h"
#include "graphics/HyMatrixStack.h"
#include "graphics/HyNotify.h"
#include "graphics/HyScreen.h"
#include "graphics/HyTexture.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkEnv.h"
#include "nnlib/nnMath.h"

HyEnv* _hy_env_current = nullptr;
// Head of the doubly linked list of environments, newest first.
HyEnv* _hy_env_top = nullptr;
const NNS_OBJECT* (*_hy_env_model_object)(const void* model) = nullptr;

namespace {

HyScreen* CurrentScreen() { return _hy_env_current ? _hy_env_current->m_screen : nullptr; }

void ResetPack(HyLightPack* pack)
{
    std::memset(pack, 0, sizeof(*pack));
    pack->mask = 0x3FF;
}

// a must be a power of two. With a of 16, 0x1005 becomes 0x1010 and 0x1010 stays.
uintptr_t AlignUp(uintptr_t v, uintptr_t a) { return (v + a - 1) & ~(a - 1); }

} // namespace

// ---------------------------------------------------------------------------
// Entries, keys and sorting.

float HyEnvEntryWork::GetDistance(const KfMatrixNNGL* modelView, unsigned mode) const
{
    // Element 14 is the z translation, the depth of the model's own origin. It is the answer
    // whenever the bounds, the model or its object cannot be had.
    const float standard = modelView->m[14];
    if (!bounds || !data || !_hy_env_model_object) return standard;
    // The record is read as an array of pointers, so a caller that sets bounds must have the model
    // as its second word.
    const void* model = static_cast<void* const*>(data)[1];
    if (!model) return standard;
    const NNS_OBJECT* object = _hy_env_model_object(model);
    if (!object) return standard;
    const NNS_VECTOR& c = object->center;
    const float* m = modelView->m;
    const float z = m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14];
    switch (mode) {
    case 0:
    case 3:
    case 4:
    case 5: return z;
    // The nearer side has the larger z, as depth in front of the viewer is negative: a centre at
    // -10 with radius 2 gives -8 here and -12 in mode 2.
    case 1: return z + object->radius;
    case 2: return z - object->radius;
    default: return standard;
    }
}

// Four bands that meet in order let an integer comparison stand for a depth comparison. Beyond 1
// in either direction the code follows 1/z, which is finest near the viewer; between -1 and 1 it
// is linear. z of -2 gives 1 << 26, -1 gives 1 << 27, -0.5 gives 1 << 38, and 0 gives 4095 << 27,
// just below top.
uint64_t _hyEnvDepthCode(float z)
{
    constexpr uint64_t top = 1ULL << 39;
    constexpr double scale = double(1 << 27);
    // The reciprocal falls as z grows, so it is subtracted to keep the code rising. The factor
    // 4096 keeps this band above the codes up to 4095 used for z from 0 to 1.
    if (z > 1.0f) return top + (0x7FFFFFFULL - uint64_t(int64_t(scale / z))) * 4096;
    if (z > 0.0f) return top + uint64_t(int64_t(4095.0f * z));
    if (z > -1.0f) return (4095ULL - uint64_t(int64_t(-4095.0f * z))) << 27;
    // NaN fails each comparison above and must not reach the integer conversion, which is
    // undefined for it. It sorts as farthest.
    if (z != z) return 0;
    return uint64_t(int64_t(scale / double(-z)));
}

// Only the small entries move, carrying their pointers along, so after a sort entries[n] need not
// belong with works[n].
void _hyQuickSort(HyEnvEntry* e, int count)
{
    if (count < 2) return;
    // An explicit stack of ranges: the larger half waits, so depth stays logarithmic.
    struct Range {
        int lo, hi;
    } stack[64];
    int top = 0;
    stack[top++] = {0, count - 1};
    while (top > 0) {
        const Range r = stack[--top];
        const int lo = r.lo, hi = r.hi;
        // Held by value, because the pivot entry itself may be swapped away during the scan.
        const uint64_t pivot = e[lo + (hi - lo) / 2].Key();
        int i = lo, j = hi;
        while (i < j) {
            if (e[i].Key() < pivot) {
                i++;
            } else if (e[j].Key() > pivot) {
                j--;
            } else {
                const HyEnvEntry t = e[i];
                e[i] = e[j];
                e[j] = t;
                i++;
                j--;
            }
        }
        // When the indices meet, one entry is still unplaced; the comparison below gives it to the
        // left or the right part.
        if (i == j) {
            // Two entries that end here are already in order. The pivot was the lower one, so
            // going on would move j below lo and push the same range again without end.
            if (hi - lo == 1) continue;
            if (e[i].Key() < pivot)
                i++;
            else
                j--;
        }
        const bool left = lo < j, right = i < hi;
        if (left && right) {
            if (j - lo > hi - i) {
                stack[top++] = {lo, j};
                stack[top++] = {i, hi};
            } else {
                stack[top++] = {i, hi};
                stack[top++] = {lo, j};
            }
        } else if (left) {
            stack[top++] = {lo, j};
        } else if (right) {
            stack[top++] = {i, hi};
        }
    }
}

// ---------------------------------------------------------------------------
// Life.

void HyEnv::_initEnv()
{
    m_tag = HY_ENV_TAG;
    m_prev = nullptr;
    m_next = _hy_env_top;
    if (_hy_env_top) _hy_env_top->m_prev = this;
    _hy_env_top = this;
    m_texture = nullptr;
    m_textureUnit = nullptr;
    m_camera = nullptr;
    m_screen = nullptr;
    KfUnitMatrix(&m_view);
    m_matrixStack = nullptr;
    m_attributeStack = nullptr;
    m_lightStack = nullptr;
    // Create calls Destroy first, which frees any block it finds, so a fresh environment must
    // start with null pointers.
    std::memset(&m_main, 0, sizeof(m_main));
    std::memset(&m_spk, 0, sizeof(m_spk));
    std::memset(m_volume, 0, sizeof(m_volume));
    m_rttColor = nullptr;
    m_rttDepth = nullptr;
    m_rttCopyFromFrame = 0;
    m_rttPbuffer = 0;
    m_rttContext = nullptr;
    m_distanceMode = 0;
    m_emptyRendered = 0;
    _resetParameter();
    m_spkEnv = new SpkEnv(-1, 3);
    // Cameras asked about "the current screen" find it through the environments.
    _hy_camera_current_screen = CurrentScreen;
}

HyEnv::HyEnv() { _initEnv(); }

HyEnv::HyEnv(int n, int m)
{
    _initEnv();
    // The answer is dropped here; a failure shows as IZ_STATUS_FAILED in m_status.
    Create(n, m);
}

HyEnv::~HyEnv()
{
    _releaseRenderTexture();
    Destroy();
    // Otherwise CurrentScreen would read a dead environment.
    if (_hy_env_current == this) _hy_env_current = nullptr;
    if (m_prev) m_prev->m_next = m_next;
    if (m_next) m_next->m_prev = m_prev;
    if (_hy_env_top == this) _hy_env_top = m_next;
    delete m_spkEnv;
    m_spkEnv = nullptr;
    _hyEnvForgetKeptStates(this);
    m_tag = IZ_TAG_DEAD;
}

// The light packs are cleared, but the attribute returns to m_attributeA with whatever values that
// holds.
void HyEnv::_resetParameter()
{
    m_attribute = &m_attributeA;
    m_attributeShared = 0;
    m_lastCommon = m_lastModel = m_lastPrimitive = nullptr;
    ResetPack(&m_lightA);
    m_lightPack = &m_lightA;
    m_lightShared = 0;
    m_lastLight = nullptr;
    m_lastLightMask = 0x3FF;
    ResetPack(&m_lightB);
    m_camera = nullptr;
    m_screen = nullptr;
    KfUnitMatrix(&m_view);
}

// Lays three arrays out in one block, so freeing q->block releases them all. A block already in q
// would be lost, so Create runs Destroy first. The rooms are not initialised; _takeEntry fills
// them.
int HyEnv::_allocQueue(HyEnvQueue* q, int capacity)
{
    if (capacity < 0) return 0;
    const uint64_t rooms = uint64_t(capacity) + 1;
    // Summed in 64 bits, so a huge capacity fails the test below instead of wrapping. The 16, 16
    // and 64 cover the bytes lost to the three alignments. With 16-byte entries and works and
    // 128-byte matrix pairs, capacity 100 takes 96 + 101 * 160 = 16256 bytes.
    const uint64_t bytes = 16 + rooms * sizeof(HyEnvEntry) + 16 + rooms * sizeof(HyEnvEntryWork) + 64 +
                           rooms * sizeof(HyEnvMatrixPair);
    if (bytes > 0x7FFFFFFF) return 0;
    void* block = HySystemHeapAlloc(unsigned(bytes));
    if (!block) return 0;
    uintptr_t p = AlignUp(uintptr_t(block), 16);
    q->entries = reinterpret_cast<HyEnvEntry*>(p);
    p = AlignUp(p + rooms * sizeof(HyEnvEntry), 16);
    q->works = reinterpret_cast<HyEnvEntryWork*>(p);
    p = AlignUp(p + rooms * sizeof(HyEnvEntryWork), 64);
    q->matrices = reinterpret_cast<HyEnvMatrixPair*>(p);
    q->block = block;
    q->capacity = capacity;
    q->used = 0;
    return 1;
}

// Earlier queues and stacks are released before the new ones are allocated, so a failure leaves
// the environment empty, not as it was.
int HyEnv::Create(int n, int m)
{
    if (m < 0) m = n;
    m_status &= ~IZ_STATUS_FAILED;
    Destroy();
    void* room = HySystemHeapAlloc(sizeof(HyMatrixStack));
    if (room) {
        // Built in system heap memory, so it is released by an explicit destructor call and
        // HySystemHeapFree, not by delete.
        m_matrixStack = new (room) HyMatrixStack(HY_ENV_MATRIX_DEPTH, HySystemHeapGet());
        if (!m_matrixStack->m_buffer) {
            m_matrixStack->~HyMatrixStack();
            HySystemHeapFree(room);
            m_matrixStack = nullptr;
        }
    }
    // Stops at the first failure; Destroy then frees what was built, such as the main queue when
    // the spangle queue fails.
    if (!m_matrixStack || !_allocQueue(&m_main, n) || !_allocQueue(&m_spk, m)) {
        HyNotify(3, 87);
        m_status |= IZ_STATUS_FAILED;
        Destroy();
        return 0;
    }
    _resetParameter();
    return 1;
}

// May be called repeatedly, as each pointer is nulled after its release. The stack units are freed
// but not the states they point to, which they do not own. Afterwards the queues have capacity 0
// and _takeEntry answers null.
int HyEnv::Destroy()
{
    for (HyEnvStackUnit** head : {&m_attributeStack, &m_lightStack}) {
        for (HyEnvStackUnit* u = *head; u;) {
            HyEnvStackUnit* next = u->next;
            HySystemHeapFree(u);
            u = next;
        }
        *head = nullptr;
    }
    if (m_matrixStack) {
        m_matrixStack->~HyMatrixStack();
        HySystemHeapFree(m_matrixStack);
        m_matrixStack = nullptr;
    }
    for (HyEnvQueue* q : {&m_main, &m_spk}) {
        if (q->block) HySystemHeapFree(q->block);
        std::memset(q, 0, sizeof(*q));
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Matrix stack, textures and the spangle link.

KfMatrixNNGL* HyEnv::PushMatrix() { return m_matrixStack ? m_matrixStack->Push() : nullptr; }

int HyEnv::PopMatrix() { return m_matrixStack ? m_matrixStack->Pop() : 0; }

KfMatrixNNGL* HyEnv::GetCurrentMatrix() { return m_matrixStack ? m_matrixStack->m_top : nullptr; }

void HyEnv::SetCurrentMatrix(const KfMatrixNNGL* m)
{
    if (m_matrixStack && m_matrixStack->m_top) std::memcpy(m_matrixStack->m_top, m, sizeof(KfMatrixNNGL));
}

int HyEnv::SetTexture(HyTexture* texture)
{
    m_texture = texture;
    return 1;
}

// With a null texture or an index out of range the former unit stays, and the answer is still 1.
int HyEnv::SetTexture(HyTexture* texture, int i)
{
    m_texture = texture;
    if (texture && i >= 0 && i < texture->m_unitCount) m_textureUnit = texture->m_units[i];
    return 1;
}

int HyEnv::SetTextureSurface(HyTextureSurface* surface)
{
    m_textureUnit = surface ? surface->m_unit : nullptr;
    return 1;
}

int HyEnv::SetTextureUnit(HyTextureUnit* unit)
{
    m_textureUnit = unit;
    return 1;
}

int HyEnv::_setupTexture(HyTexture* texture) { return texture ? texture->_setup(1) : 0; }

int HyEnv::_setupTextureUnit(HyTextureUnit* unit) { return unit ? unit->_setup(1) : 0; }

int HyEnv::SetSpkCamera()
{
    if (!m_spkEnv || !m_camera) return 0;
    // Copied bytewise between two vector types, so the camera's vectors must span at least
    // sizeof(SpVector) bytes.
    SpVector position, target, up;
    std::memcpy(&position, m_camera->GetPosition(), sizeof(SpVector));
    std::memcpy(&target, m_camera->GetTarget(), sizeof(SpVector));
    std::memcpy(&up, m_camera->GetUpVector(), sizeof(SpVector));
    m_spkEnv->SetApplicationCamera(&position, &target, &up, m_camera->GetNNFovy(), m_camera->GetNNZNear(),
                                   m_camera->GetNNZFar(), m_camera->GetNNAspect());
    return 1;
}

void HyEnv::SetSpkDrawShadowMap(int on)
{
    if (m_spkEnv) m_spkEnv->m_shadowMapDraw = on ? 1 : 0;
}

void HyEnv::SetSpkMapShadowMap(unsigned value)
{
    if (m_spkEnv) m_spkEnv->m_shadowMapKind = value;
}

void HyEnv::SetSpkDrawShadowPolygonOffset(float factor, float units)
{
    if (!m_spkEnv) return;
    m_spkEnv->m_polygonOffsetFactor = factor;
    m_spkEnv->m_polygonOffsetUnits = units;
}

// ---------------------------------------------------------------------------
// Queues.

HyEnvEntry* HyEnv::_takeEntry(HyEnvQueue* q, unsigned kind, unsigned sub)
{
    if (q->used >= q->capacity) {
        HyNotify(3, 88);
        return nullptr;
    }
    const int n = q->used;
    HyEnvEntry* e = &q->entries[n];
    HyEnvEntryWork* w = &q->works[n];
    e->keyLow = 0;
    // Set on each take, because sorting an earlier frame may have shuffled these pointers among
    // the entries.
    e->work = w;
    e->matrix = &q->matrices[n];
    // A copy, so later changes to the stack do not reach this entry. modelView is not filled here.
    if (m_matrixStack && m_matrixStack->m_top)
        std::memcpy(&e->matrix->model, m_matrixStack->m_top, sizeof(KfMatrixNNGL));
    else
        KfUnitMatrix(&e->matrix->model);
    q->used = n + 1;
    // A work still holds an earlier frame's record: a caller that gives up after
    // taking the entry must leave one that draws nothing.
    w->data = nullptr;
    w->callback = nullptr;
    w->bounds = 0;
    w->control = m_attribute->control;
    // From the top: kind, 16 bits of layer, 4 bits of sub, then 8 bits that with keyLow leave room
    // for the 40-bit depth code. Kind 7, layer 5 and sub 2 give 0x70005200, so layer outranks sub,
    // and sub outranks depth.
    e->keyHigh = kind << 28 | uint32_t(m_attribute->layer) << 12 | (sub & 15) << 8;
    return e;
}

HyEnvEntry* HyEnv::_getEntryEx(unsigned kind, unsigned sub) { return _takeEntry(&m_main, kind, sub); }

HyEnvEntry* HyEnv::_getSpkEntryEx(unsigned kind, unsigned sub) { return _takeEntry(&m_spk, kind, sub); }

// ---------------------------------------------------------------------------
// Copy-on-write and the stacks.

template <class T> void HyEnv::_own(T** current, int32_t* shared)
{
    // An unshared state may be changed in place. A shared one stays as its holders saw it, and the
    // copy becomes current.
    if (!*shared) return;
    auto* copy = static_cast<T*>(HySystemGetEntryWork(sizeof(T)));
    // The flag stays set, so the next call tries to copy again.
    if (!copy) {
        ErrorPrint("prim buffer full.");
        return;
    }
    *shared = 0;
    std::memcpy(static_cast<void*>(copy), *current, sizeof(T));
    *current = copy;
}

void HyEnv::_stackAttribute() { _own(&m_attribute, &m_attributeShared); }

void HyEnv::_stackLight() { _own(&m_lightPack, &m_lightShared); }

namespace {

// Appends to the last unit of the chain, or to a new unit when it is full.
int PushUnit(HyEnvStackUnit** head, void* p)
{
    HyEnvStackUnit** link = head;
    HyEnvStackUnit* last = nullptr;
    while (*link) {
        last = *link;
        link = &last->next;
    }
    // A unit holds 30 pointers; the 31st push starts a second one.
    if (!last || last->count >= HY_ENV_STACK_UNIT_SLOTS) {
        auto* unit = static_cast<HyEnvStackUnit*>(HySystemHeapAlloc(sizeof(HyEnvStackUnit)));
        if (!unit) return 0;
        unit->next = nullptr;
        unit->count = 0;
        *link = unit;
        last = unit;
    }
    last->slot[last->count++] = p;
    return 1;
}

// The last pointer of the chain, freeing its unit when it empties; null when empty.
void* PopUnit(HyEnvStackUnit** head)
{
    HyEnvStackUnit** link = head;
    if (!*link) return nullptr;
    while ((*link)->next) link = &(*link)->next;
    HyEnvStackUnit* last = *link;
    // Units are freed as soon as they empty, so the last one holds at least one pointer. A null
    // head therefore means an empty stack, which _cleanupEntry relies on.
    void* p = last->slot[--last->count];
    if (last->count == 0) {
        HySystemHeapFree(last);
        *link = nullptr;
    }
    return p;
}

} // namespace

// The pushed state stays as it is: the next change works on a copy.
template <class T>
int HyEnv::_pushState(HyEnvStackUnit** head, T** current, int32_t* shared, const char* over)
{
    if (!PushUnit(head, *current)) {
        ErrorPrint("%s", over);
        return 0;
    }
    *shared = 1;
    _own(current, shared);
    return 1;
}

// Restores by value, not by switching the pointer back, since queued records may hold either
// state. Push X and Y becomes current; if a draw keeps Y, the pop makes Z and copies X into it,
// leaving X and Y untouched.
template <class T>
int HyEnv::_popState(HyEnvStackUnit** head, T** current, int32_t* shared, const char* under)
{
    auto* popped = static_cast<T*>(PopUnit(head));
    if (!popped) {
        ErrorPrint("%s", under);
        return 0;
    }
    _own(current, shared);
    // The two are equal when no copy could be made at the push or here, and memcpy must not get
    // overlapping memory.
    if (popped != *current) std::memcpy(static_cast<void*>(*current), popped, sizeof(T));
    return 1;
}

int HyEnv::PushAttribute()
{
    return _pushState(&m_attributeStack, &m_attribute, &m_attributeShared, "attr stack over.");
}

int HyEnv::PopAttribute()
{
    return _popState(&m_attributeStack, &m_attribute, &m_attributeShared, "attr stack under.");
}

int HyEnv::PushLight() { return _pushState(&m_lightStack, &m_lightPack, &m_lightShared, "light stack over."); }

int HyEnv::PopLight() { return _popState(&m_lightStack, &m_lightPack, &m_lightShared, "light stack under."); }

void HyEnv::_cleanupEntry()
{
    // The current state may lie in frame entry work, so its values move to the environment's own
    // storage and carry over to the next frame. Queued records may still point at m_attributeA, so
    // this must run after they are drawn.
    if (m_attribute != &m_attributeA)
        std::memcpy(static_cast<void*>(&m_attributeA), m_attribute, sizeof(HyAttribute));
    m_attribute = &m_attributeA;
    m_attributeShared = 0;
    if (m_lightPack != &m_lightA) std::memcpy(&m_lightA, m_lightPack, sizeof(HyLightPack));
    m_lightPack = &m_lightA;
    m_lightShared = 0;
    if (m_attributeStack) ErrorPrint("Attr stack was left.");
    if (m_lightStack) ErrorPrint("Light stack was left.");
    m_main.used = 0;
    m_spk.used = 0;
    std::memset(m_volume, 0, sizeof(m_volume));
    _hyEnvForgetKeptStates(this);
}

// ---------------------------------------------------------------------------
// Library.

int _hyEnvSystemOpenLibrary()
{
    // Only the list is dropped. An environment made before this call would no longer be reached by
    // _hyEnvSystemCleanupAll.
    _hy_env_current = nullptr;
    _hy_env_top = nullptr;
    return 1;
}

int _hyEnvSystemCloseLibrary()
{
    _hy_env_current = nullptr;
    _hy_env_top = nullptr;
    return 1;
}

void _hyEnvSystemCleanupAll()
{
    for (HyEnv* env = _hy_env_top; env; env = env->m_next) env->_cleanupEntry();
}

int HyEnvSetDebugDrawTypeMask(unsigned) { return 0; }
