/*
 * Creates off-screen GLX surfaces and switches rendering between them and the window. Activation
 * saves the display, window and context in globals, and HySetPBufferDeactive restores them;
 * g_pLastActivePBuffer tells whether a switch back is due.
 */
#include "graphics/HyPBuffer.h"

#include "graphics/HySystem.h"
#include "platform/PlGlx.h"
#include "system/IzError.h"

HyPBuffer* g_pLastActivePBuffer = nullptr;

namespace {

// What was current before a pbuffer took over.
Display* g_display = nullptr;
Window g_window = 0;
GLXContext g_windowContext = nullptr;

} // namespace

HyPBuffer::HyPBuffer(int width, int height, unsigned) : m_pbuffer(0), m_context(nullptr), m_width(width), m_height(height)
{
    m_pbuffer = PlGlxCreatePbuffer(_hy_system_work.display, width, height, 16, HySystemGetWindowContext(), &m_context);
}

HyPBuffer::~HyPBuffer()
{
    // Switches back first, so the context isn't destroyed while current and the global keeps no
    // pointer to a deleted object.
    if (g_pLastActivePBuffer == this) SetPBufferDeactive();
    Display* display = _hy_system_work.display;
    PlGlxDestroyPbuffer(display, 0, m_context);
    IzLogPrint("Release Context\n");
    PlGlxDestroyPbuffer(display, m_pbuffer, nullptr);
}

int HyPBuffer::SetPBufferActive()
{
    if (g_pLastActivePBuffer == this) return 1;
    // Must precede the saving below; otherwise another pbuffer's context would be recorded as the
    // window's.
    HySetPBufferDeactive();
    if (!m_pbuffer || !m_context) return 0;
    g_display = _hy_system_work.display;
    g_window = HySystemGetWindowHandle();
    g_windowContext = PlGlxGetCurrentContext();
    if (!PlGlxMakePbufferCurrent(g_display, m_pbuffer, m_context)) {
        PlGlxMakeCurrent(g_display, g_window, g_windowContext);
        return 0;
    }
    g_pLastActivePBuffer = this;
    return 1;
}

void HyPBuffer::SetPBufferDeactive()
{
    if (g_pLastActivePBuffer) HySetPBufferDeactive();
}

void HySetPBufferDeactive()
{
    if (!g_pLastActivePBuffer) return;
    PlGlxMakeCurrent(g_display, g_window, g_windowContext);
    g_pLastActivePBuffer = nullptr;
}
