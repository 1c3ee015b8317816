/*
 * Holds the one current texture system and the units that wrap GL surfaces. A unit links itself
 * into the system's unit list and either loads its image at once or joins a queue, from which the
 * server call loads one unit at a time. Containers count references to units, and the last release
 * unlinks and deletes a unit. The system has to be initialised before units are made, and finished
 * after the last one is gone.
 */
#include "graphics/HyTextureSystem.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <new>

#include "graphics/HyNnTex.h"
#include "graphics/HyNotify.h"
#include "nnlib/nnGL.h"

// Null except between a successful init and the finish.
HyTextureSystem* _hy_texture_current_system = nullptr;

// --- Units ---------------------------------------------------------------------

bool HyTextureUnit::Link()
{
    // The fields are set before the system is tested, so the destructor can run on a unit that was
    // refused here.
    m_tag = IzMakeTag("HTXU");
    m_surface = nullptr;
    m_next = m_prev = nullptr;
    m_refCount = 0;
    m_format = 0;
    m_word = 0;
    m_pending = nullptr;
    m_second = nullptr;
    m_pendingLength = 0;
    m_pendingOwned = 0;
    m_loaded = 0;
    m_loadNext = m_loadPrev = nullptr;
    m_inLoadList = 0;
    m_overrideFlag = 0;
    m_overrideParam[0] = m_overrideParam[1] = m_overrideParam[2] = -1;
    if (m_system == nullptr) {
        HyNotify(3, 24);
        m_status |= HY_TEXTURE_UNIT_FAILED;
        return false;
    }
    // Pushed at the front, so the list runs from the newest unit to the oldest.
    m_next = m_system->m_units;
    if (m_next != nullptr) {
        m_next->m_prev = this;
    }
    m_system->m_units = this;
    return true;
}

// Just stores the values; until it is called the flag is 0 and the parameters are -1.
void HyTextureUnit::SetOverride(int32_t flag, int32_t a, int32_t b, int32_t c)
{
    m_overrideFlag = flag;
    m_overrideParam[0] = a;
    m_overrideParam[1] = b;
    m_overrideParam[2] = c;
}

// Checks the image behind the chunk's header, then loads it now or queues it. Only a unit that
// gets to the end is marked present and counted; a failed one stays linked until its maker deletes
// it.
void HyTextureUnit::FromChunk(void* chunk, _NNS_TEXINFO* info, size_t length)
{
    // A separate length goes with the image past the header, since the immediate Setup below takes
    // the whole chunk and its full length.
    size_t imageLength = length;
    void* image = HyNnSkipTexSurfaceHeader(chunk, &imageLength);
    // A refused image is found here, not by the server frames later.
    const unsigned int size = image ? HyNnGetDDSSize(image, imageLength) : 0;
    m_surface = new (std::nothrow) HyNnTextureSurface;
    if (size == 0 || m_surface == nullptr) {
        HyNotify(3, 36);
        m_status |= HY_TEXTURE_UNIT_FAILED;
        return;
    }
    if (m_system->m_loadBackGround) {
        // The size counts the last level's padding, which the chunk may not hold.
        const unsigned int held = size < imageLength ? size : unsigned(imageLength);
        if (m_system->m_loadBackGroundCopy) {
            // With size 1030 and 1024 bytes held, the buffer is 1032 bytes: 1024 are copied and
            // the last 8 zeroed.
            const unsigned int rounded = (size + 3) & ~3u;
            m_pending = m_system->Alloc(rounded);
            if (m_pending == nullptr) {
                HyNotify(3, 32);
                m_status |= HY_TEXTURE_UNIT_FAILED;
                return;
            }
            std::memcpy(m_pending, image, held);
            std::memset(static_cast<uint8_t*>(m_pending) + held, 0, rounded - held);
            m_pendingOwned = 1;
        } else {
            // The unit now points into the caller's bytes, which must stay in place until it has
            // loaded; HyTextureSystemIsLoadingFrom tells whether they are still in use.
            m_pending = image;
        }
        m_pendingLength = held;
        // Comes before queueing, so a unit that fails here never reaches the server. Its copied
        // bytes are freed by the destructor.
        if (!m_surface->SetupReq(info)) {
            HyNotify(3, 36);
            m_status |= HY_TEXTURE_UNIT_FAILED;
            return;
        }
        // Appended at the tail, so units load in the order they were made.
        m_loadPrev = m_system->m_queueTail;
        if (m_loadPrev != nullptr) {
            m_loadPrev->m_loadNext = this;
        } else {
            m_system->m_queueHead = this;
        }
        m_system->m_queueTail = this;
        m_inLoadList = 1;
    } else {
        if (!m_surface->Setup(chunk, info, -1, -1, length)) {
            HyNotify(3, 36);
            m_status |= HY_TEXTURE_UNIT_FAILED;
            return;
        }
        m_loaded = 1;
    }
    // The destructor lowers the count only when this mark is set, so the two must change together.
    m_status |= HY_TEXTURE_UNIT_PRESENT;
    m_system->m_unitCount++;
}

HyTextureUnit::HyTextureUnit(HyTextureSystem* system, void* chunk, _NNS_TEXINFO* info, unsigned int flags,
                             size_t length)
    : m_system(system)
{
    (void)flags;
    if (!Link()) return;
    FromChunk(chunk, info, length);
}

HyTextureUnit::HyTextureUnit(HyTextureSystem* system, _NNS_TEXINFO* info, int width, int height,
                             unsigned int format, void* data, void* second, unsigned int flags, size_t length)
    : m_system(system)
{
    const NnGlTable& gl = nnGetGlTable();
    (void)second;
    (void)flags;
    if (!Link()) return;
    // The top byte of the format chooses the raw kinds listed below; with any other value, data is
    // read as a texture chunk and width and height are not used.
    const uint32_t raw = format >> 24;
    if (raw != HY_TEXFMT_NAME_ONLY && raw != HY_TEXFMT_NONE && raw != HY_TEXFMT_COLOR_TARGET &&
        raw != HY_TEXFMT_DEPTH_COMPARE && raw != HY_TEXFMT_DEPTH) {
        FromChunk(data, info, length);
        m_format = format;
        return;
    }
    m_format = format;
    m_surface = new (std::nothrow) HyNnTextureSurface;
    if (m_surface == nullptr) {
        HyNotify(3, 36);
        m_status |= HY_TEXTURE_UNIT_FAILED;
        return;
    }
    if (raw != HY_TEXFMT_NONE) {
        if (!m_surface->SetupNullTexture(info, width, height, 1, 1)) {
            HyNotify(3, 36);
            m_status |= HY_TEXTURE_UNIT_FAILED;
            return;
        }
        // The GL calls below act on the texture bound to GL_TEXTURE_2D, so they rely on
        // SetupNullTexture leaving the new one bound. The null data pointer reserves storage with
        // undefined contents.
        if (raw == HY_TEXFMT_COLOR_TARGET) {
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        } else if (raw == HY_TEXFMT_DEPTH_COMPARE || raw == HY_TEXFMT_DEPTH) {
            static const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            const bool compare = raw == HY_TEXFMT_DEPTH_COMPARE;
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT,
                          GL_UNSIGNED_INT, nullptr);
            // Lookups outside the map return the white border, a depth of 1.0, so a LEQUAL
            // comparison there passes for any reference up to 1.
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
            gl.TexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, white);
            // With comparison on, linear filtering lets GL blend comparison results; plain depths
            // are read unblended, so no value is made up between near and far surfaces.
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, compare ? GL_LINEAR : GL_NEAREST);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, compare ? GL_LINEAR : GL_NEAREST);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, compare ? GL_COMPARE_R_TO_TEXTURE : GL_NONE);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            // A lookup gives the same value in red, green and blue, with alpha 1.
            gl.TexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, GL_LUMINANCE);
        }
    } else {
        // No GL texture, but the surface still answers with its size.
        m_surface->m_width = width;
        m_surface->m_height = height;
    }
    m_loaded = 1;
    m_status |= HY_TEXTURE_UNIT_PRESENT;
    m_system->m_unitCount++;
}

// Takes the unit off whichever load list holds it. m_inLoadList is 0 for none, 1 for the waiting
// queue and 2 for the loaded list. The loaded list has no tail pointer, so the tail is mended for
// the queue alone. A second call does nothing.
void HyTextureUnit::Unqueue()
{
    if (m_inLoadList == 0 || m_system == nullptr) {
        return;
    }
    if (m_loadPrev != nullptr) {
        m_loadPrev->m_loadNext = m_loadNext;
    } else if (m_inLoadList == 1) {
        m_system->m_queueHead = m_loadNext;
    } else {
        m_system->m_loaded = m_loadNext;
    }
    if (m_loadNext != nullptr) {
        m_loadNext->m_loadPrev = m_loadPrev;
    } else if (m_inLoadList == 1) {
        m_system->m_queueTail = m_loadPrev;
    }
    m_loadNext = m_loadPrev = nullptr;
    m_inLoadList = 0;
}

// Undoes the load list, the unit list and the count, all of which write to the system, so the
// system must still exist. Without a system these steps are skipped and just the surface is
// deleted.
HyTextureUnit::~HyTextureUnit()
{
    Unqueue();
    if (m_system != nullptr) {
        if (m_prev != nullptr) {
            m_prev->m_next = m_next;
        } else if (m_system->m_units == this) {
            m_system->m_units = m_next;
        }
        if (m_next != nullptr) {
            m_next->m_prev = m_prev;
        }
        // Bytes borrowed from the caller are left alone.
        if (m_pendingOwned) {
            HyTextureSystemHeapFree(m_pending);
        }
        HyTextureSystemHeapFree(m_second);
        if (m_status & HY_TEXTURE_UNIT_PRESENT) {
            m_system->m_unitCount--;
        }
    }
    m_pending = nullptr;
    m_second = nullptr;
    delete m_surface;
    m_surface = nullptr;
}

void HyTextureUnit::Release(HyTextureUnit* unit)
{
    // A unit that was never referenced goes too, since its count drops from 0 to -1.
    if (unit != nullptr && --unit->m_refCount <= 0) {
        delete unit;
    }
}

// Uploads the waiting image, drops its bytes and moves the unit on. The server calls it for the
// head of the queue, and _reload may call it for a unit anywhere in it.
void HyTextureUnit::ExecLoad()
{
    if (m_pending != nullptr) {
        m_surface->SetupExec(m_pending, m_pendingLength);
        if (m_pendingOwned) {
            HyTextureSystemHeapFree(m_pending);
        }
        m_pending = nullptr;
        m_pendingOwned = 0;
        m_loaded = 1;
    }
    // Must be noted before Unqueue, which moves the head and clears the state. A unit loaded out
    // of turn leaves the queue without joining the loaded list.
    const bool head = m_inLoadList == 1 && m_system->m_queueHead == this;
    Unqueue();
    if (head) {
        m_loadNext = m_system->m_loaded;
        if (m_loadNext != nullptr) {
            m_loadNext->m_loadPrev = this;
        }
        m_system->m_loaded = this;
        m_inLoadList = 2;
    }
}

int HyTextureUnit::_reload(_NNS_TEXINFO* out, const void* chunk, const void* second, size_t length)
{
    (void)second;
    if (m_surface == nullptr) {
        HyNotify(3, 37);
        return 0;
    }
    // The waiting image is loaded first; otherwise the server would later put it over the one
    // loaded here.
    if (m_pending != nullptr) {
        ExecLoad();
    }
    if (out != nullptr && m_surface->GetTextureInfo() != nullptr) {
        *out = *m_surface->GetTextureInfo();
    }
    return m_surface->Reload(const_cast<void*>(chunk), length);
}

// --- The system ----------------------------------------------------------------

HyTextureSystem::HyTextureSystem(IzHeap* heap)
    : m_heap(heap), m_units(nullptr), m_word(0), m_unitCount(0), m_loaded(nullptr), m_queueHead(nullptr),
      m_queueTail(nullptr), m_loadBackGround(0), m_loadBackGroundCopy(1)
{
    // Background loading starts off and copying on, so units load inside their constructor until
    // the switch is set.
    m_tag = IzMakeTag("HTXS");
}

// Units still linked are reported but not deleted. They keep a pointer to this system and write
// through it when destroyed, so they should be released before it.
HyTextureSystem::~HyTextureSystem()
{
    if (m_units != nullptr) {
        HyNotify(2, 25);
    }
}

IzHeap* HyTextureSystem::UsableHeap() const
{
    // A heap over 0 bytes (the game's configuration) holds nothing: its buffers come
    // from the system allocator, as they do without a heap.
    if (m_heap == nullptr || m_heap->m_area == nullptr || m_heap->GetSize() == 0) {
        return nullptr;
    }
    return m_heap;
}

// Memory from either branch goes back through HyTextureSystemHeapFree, which passes no heap along.
void* HyTextureSystem::Alloc(unsigned int size)
{
    IzHeap* heap = UsableHeap();
    return heap ? heap->Alloc(size, 0) : IzHeapAlloc(size, 0);
}

int _hyTextureSystemOpenLibrary()
{
    // Clears the pointer without deleting anything, so it belongs before init and not while a
    // system is live.
    _hy_texture_current_system = nullptr;
    return 1;
}

int _hyTextureSystemInitNNGL(IzHeap* heap, int count)
{
    (void)count;
    // A second init is refused and the running system kept; finish has to come between two inits.
    if (_hy_texture_current_system != nullptr) {
        HyNotify(3, 22);
        return 0;
    }
    _hy_texture_current_system = new (std::nothrow) HyTextureSystem(heap);
    if (_hy_texture_current_system == nullptr) {
        HyNotify(4, 23);
        return 0;
    }
    HyNnGenerateDummyTexture();
    return 1;
}

void _hyTextureSystemFinishNNGL()
{
    // Deleting null does nothing, so finishing without a system still releases the dummy texture.
    delete _hy_texture_current_system;
    _hy_texture_current_system = nullptr;
    HyNnReleaseDummyTexture();
}

int _hyTextureSystemCloseLibrary() { return 1; }

namespace {

HyTextureSystem* SystemOrNotify()
{
    if (_hy_texture_current_system == nullptr) {
        HyNotify(3, 24);
    }
    return _hy_texture_current_system;
}

} // namespace

// Loads at most one unit a call, which spreads the uploads over frames. It does not look at the
// background switch, so units queued earlier still load after the switch is turned off. With an
// empty queue it also answers 1.
int HyTextureSystemServerExecute()
{
    HyTextureSystem* s = _hy_texture_current_system;
    if (s == nullptr) {
        return 0;
    }
    if (s->m_queueHead != nullptr) {
        s->m_queueHead->ExecLoad();
    }
    return 1;
}

namespace {

// The two background-loading switches: setters answer the value, both 0 without a
// system.
int SetSwitch(int32_t HyTextureSystem::*sw, int on)
{
    HyTextureSystem* s = SystemOrNotify();
    // The assignment inside the conditional yields the stored value, which becomes the answer.
    return s ? (s->*sw = on) : 0;
}

int GetSwitch(int32_t HyTextureSystem::*sw)
{
    HyTextureSystem* s = SystemOrNotify();
    return s ? s->*sw : 0;
}

} // namespace

int HyTextureSystemSetLoadBackGroundEnable(int on) { return SetSwitch(&HyTextureSystem::m_loadBackGround, on); }

int HyTextureSystemGetLoadBackGroundEnable() { return GetSwitch(&HyTextureSystem::m_loadBackGround); }

int HyTextureSystemSetLoadBackGroundCopy(int on) { return SetSwitch(&HyTextureSystem::m_loadBackGroundCopy, on); }

int HyTextureSystemGetLoadBackGroundCopy() { return GetSwitch(&HyTextureSystem::m_loadBackGroundCopy); }

// Lets an owner of bytes learn whether a queued unit still points into them, so it knows when they
// can be moved or freed. Units with their own copy do not count.
int HyTextureSystemIsLoadingFrom(const void* bytes, size_t length)
{
    HyTextureSystem* s = _hy_texture_current_system;
    const auto* begin = static_cast<const uint8_t*>(bytes);
    for (HyTextureUnit* u = s ? s->m_queueHead : nullptr; u != nullptr; u = u->m_loadNext) {
        const auto* p = static_cast<const uint8_t*>(u->m_pending);
        // The end is exclusive: for 100 bytes from offset 1000, a pointer at 1099 matches and one
        // at 1100 does not.
        if (p != nullptr && !u->m_pendingOwned && p >= begin && p < begin + length) {
            return 1;
        }
    }
    return 0;
}

int HyTextureSystemGetServerBusy()
{
    HyTextureSystem* s = _hy_texture_current_system;
    return s && s->m_loadBackGround && s->m_queueHead != nullptr ? 1 : 0;
}

// Ends because each server call takes the head off the queue. With the switch off the busy test
// answers 0, so it returns at once even if units are queued.
int HyTextureSystemLoadBackGroundFlush()
{
    while (HyTextureSystemGetServerBusy()) {
        HyTextureSystemServerExecute();
    }
    return 1;
}

IzHeap* HyTextureSystemHeapGet()
{
    HyTextureSystem* s = SystemOrNotify();
    // The heap as it was configured, even one of 0 bytes that Alloc passes over.
    return s ? s->m_heap : nullptr;
}

void* HyTextureSystemHeapAlloc(unsigned int size)
{
    HyTextureSystem* s = SystemOrNotify();
    return s ? s->Alloc(size) : nullptr;
}

void HyTextureSystemHeapFree(void* p)
{
    // IzHeapFree reports a null pointer as illegal, and the unit destructor passes m_second here
    // even when it is null.
    if (p != nullptr) {
        IzHeapFree(p, 0);
    }
}

int HyTextureSystemGetHeapStatus(IzHeapStatus* status)
{
    HyTextureSystem* s = SystemOrNotify();
    if (s == nullptr) {
        return 0;
    }
    IzHeap* heap = s->UsableHeap();
    // Also reached when a heap was given but has 0 bytes, since allocations then bypass it.
    if (heap == nullptr) {
        HyNotify(3, 26);
        return 0;
    }
    heap->GetStatus(status, 0);
    return 1;
}

void HyTextureSystemCollectGarbage() {}

// Counts the units that were set up successfully; the unit list can also hold failed ones until
// they are deleted.
int _hyTextureSystemGetTextureCount()
{
    HyTextureSystem* s = SystemOrNotify();
    return s ? s->m_unitCount : 0;
}

// Walks from the newest unit: after A, B and C are made, 0 gives C, 2 gives A and 3 gives null.
HyTextureUnit* _hyTextureSystemGetTextureUnit(int n)
{
    HyTextureSystem* s = SystemOrNotify();
    if (s == nullptr) {
        return nullptr;
    }
    HyTextureUnit* u = s->m_units;
    for (int i = 0; u != nullptr && i < n; i++) {
        u = u->m_next;
    }
    // A negative n skips the loop and leaves u at the head, so it needs its own test.
    return n < 0 ? nullptr : u;
}
