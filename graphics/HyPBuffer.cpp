#include "graphics/HyPBuffer.h"

#include <X11/Xlib.h>

#include "graphics/HySystem.h"
#include "system/IzError.h"

HyPBuffer* g_pLastActivePBuffer = nullptr;

namespace {

// What was current before a pbuffer took over.
Display* g_display = nullptr;
Window g_window = 0;
GLXContext g_windowContext = nullptr;

} // namespace

GLXFBConfig _hyPBufferChooseConfig(Display* display, int depthBits)
{
    if (!display) return nullptr;
    const int attributes[] = {GLX_DOUBLEBUFFER, False, GLX_DEPTH_SIZE, depthBits, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                              GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT | GLX_PBUFFER_BIT, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    GLXFBConfig config = configs && count > 0 ? configs[0] : nullptr;
    if (configs) XFree(configs);
    return config;
}

HyPBuffer::HyPBuffer(int width, int height, unsigned) : m_pbuffer(0), m_context(nullptr), m_width(width), m_height(height)
{
    Display* display = _hy_system_work.display;
    GLXFBConfig config = _hyPBufferChooseConfig(display, 16);
    if (!config || width <= 0 || height <= 0) return;
    const int attributes[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, GLX_LARGEST_PBUFFER, False,
                              None};
    m_pbuffer = glXCreatePbuffer(display, config, attributes);
    if (!m_pbuffer) return;
    m_context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, HySystemGetWindowContext(), True);
}

HyPBuffer::~HyPBuffer()
{
    if (g_pLastActivePBuffer == this) SetPBufferDeactive();
    Display* display = _hy_system_work.display;
    if (m_context && display) glXDestroyContext(display, m_context);
    IzLogPrint("Release Context\n");
    if (m_pbuffer && display) glXDestroyPbuffer(display, m_pbuffer);
}

int HyPBuffer::SetPBufferActive()
{
    if (g_pLastActivePBuffer == this) return 1;
    HySetPBufferDeactive();
    if (!m_pbuffer || !m_context) return 0;
    g_display = _hy_system_work.display;
    g_window = HySystemGetWindowHandle();
    g_windowContext = glXGetCurrentContext();
    if (!glXMakeContextCurrent(g_display, m_pbuffer, m_pbuffer, m_context)) {
        glXMakeCurrent(g_display, g_window, g_windowContext);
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
    glXMakeCurrent(g_display, g_window, g_windowContext);
    g_pLastActivePBuffer = nullptr;
}
