/*
 * Wraps GLX for two drawing targets: a window's visual with its context, and a pbuffer with a
 * context made from the same configuration. The window path first settles environment variables
 * that Mesa's software renderer reads; the pbuffer path leaves that to its caller. Nothing is kept
 * here: the raw GLX handles go to the caller, who passes them back with the same display to make
 * them current, query or destroy them.
 */
#include "platform/PlGlx.h"

#include <cpuid.h>
#include <sched.h>
#include <cstdlib>
#include <cstring>

namespace {

// Takes the first match, the one GLX's sort order prefers, or null when there is none. XFree
// releases only the array; the handle copied out of it stays valid.
GLXFBConfig ChooseConfig(Display* display, int depthBits)
{
    if (!display)
        return nullptr;
    const int attributes[] = {GLX_DOUBLEBUFFER, False, GLX_DEPTH_SIZE, depthBits, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                              GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT | GLX_PBUFFER_BIT, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    GLXFBConfig config = configs && count > 0 ? configs[0] : nullptr;
    if (configs)
        XFree(configs);
    return config;
}

// Whether the processor is one qemu emulates (qemu-i386 on a kernel without 32-bit
// execution): qemu names itself in the brand string, read with the instruction through
// which llvmpipe learns the processor's features (AVX2 among them, which qemu offers).
bool ProcessorIsQemu()
{
    // The brand string spans leaves 0x80000002 to 0x80000004, so the highest extended leaf must
    // reach the last of them.
    if (__get_cpuid_max(0x80000000, nullptr) < 0x80000004)
        return false;
    unsigned brand[12] = {};
    // Each leaf yields 16 bytes in EAX, EBX, ECX, EDX order: i = 1 fills brand[4] to brand[7], the
    // string's bytes 16 to 31.
    for (unsigned i = 0; i < 3; ++i)
        __get_cpuid(0x80000002 + i, &brand[4 * i], &brand[4 * i + 1], &brand[4 * i + 2], &brand[4 * i + 3]);
    return std::strncmp(reinterpret_cast<const char*>(brand), "QEMU ", 5) == 0;
}

} // namespace

void PlGlxChooseRenderer()
{
    if (ProcessorIsQemu()) {
        setenv("LP_PERF", "no_linear", 0);
        setenv("GALLIUM_OVERRIDE_CPU_CAPS", "sse4.1", 0);
    }
    if (getenv("LP_NUM_THREADS"))
        return;
    cpu_set_t cores;
    CPU_ZERO(&cores);
    // A failed query falls through to the single thread, just as a mask with one core does.
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 1)
        return;
    setenv("LP_NUM_THREADS", "1", 0);
}

int PlGlxCreateWindowContext(Display* display, int screen, XVisualInfo** visual, GLXContext* context)
{
    PlGlxChooseRenderer();
    *visual = nullptr;
    *context = nullptr;
    int errorBase, eventBase;
    if (!display || !glXQueryExtension(display, &errorBase, &eventBase))
        return 0;
    int attributes[] = {GLX_RGBA, GLX_DEPTH_SIZE, 16, GLX_STENCIL_SIZE, 8, GLX_DOUBLEBUFFER, None};
    XVisualInfo* v = glXChooseVisual(display, screen, attributes);
    if (!v)
        return 0;
    // The null share gives this context its own objects; a pbuffer context joins them by passing
    // it as its share.
    GLXContext c = glXCreateContext(display, v, nullptr, True);
    if (!c) {
        XFree(v);
        return 0;
    }
    *visual = v;
    *context = c;
    return 1;
}

GLXPbuffer PlGlxCreatePbuffer(Display* display, int width, int height, int depthBits, GLXContext share,
                              GLXContext* context)
{
    *context = nullptr;
    GLXFBConfig config = ChooseConfig(display, depthBits);
    // A null display also ends here, because ChooseConfig returns null for it.
    if (!config || width <= 0 || height <= 0)
        return 0;
    // With GLX_LARGEST_PBUFFER False, a size that cannot be allocated fails instead of coming back
    // smaller.
    const int attributes[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, GLX_LARGEST_PBUFFER, False,
                              None};
    const GLXPbuffer pbuffer = glXCreatePbuffer(display, config, attributes);
    if (pbuffer)
        *context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, share, True);
    return pbuffer;
}

void PlGlxDestroyPbuffer(Display* display, GLXPbuffer pbuffer, GLXContext context)
{
    if (!display)
        return;
    // GLX puts off destroying a context that is still current until it is released.
    if (context)
        glXDestroyContext(display, context);
    if (pbuffer)
        glXDestroyPbuffer(display, pbuffer);
}

void PlGlxGetPbufferSize(Display* display, GLXPbuffer pbuffer, unsigned* width, unsigned* height)
{
    *width = *height = 0;
    if (!display || !pbuffer)
        return;
    glXQueryDrawable(display, pbuffer, GLX_WIDTH, width);
    glXQueryDrawable(display, pbuffer, GLX_HEIGHT, height);
}

int PlGlxMakeCurrent(Display* display, GLXDrawable drawable, GLXContext context)
{
    return display && glXMakeCurrent(display, drawable, context) ? 1 : 0;
}

int PlGlxMakePbufferCurrent(Display* display, GLXPbuffer pbuffer, GLXContext context)
{
    return display && glXMakeContextCurrent(display, pbuffer, pbuffer, context) ? 1 : 0;
}

GLXContext PlGlxGetCurrentContext() { return glXGetCurrentContext(); }

void PlGlxSwapBuffers(Display* display, GLXDrawable drawable) { glXSwapBuffers(display, drawable); }
