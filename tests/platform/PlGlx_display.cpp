// Contexts and pbuffers made by the platform for the framework, on the test X display:
// the window context's visual, pbuffers of the asked size sharing GL objects with the
// context given, switching between them, and the refusals.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "platform/PlGlx.h"

namespace {

// Each test starts with the window context current on a 32x32 window that is created but not
// mapped. The members start out null or zero, so the teardown can tell how far a failed setup got.
class PlGlxDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(nullptr, display) << "no X display";
        ASSERT_EQ(1, PlGlxCreateWindowContext(display, DefaultScreen(display), &visual, &context));
        XSetWindowAttributes wa{};
        // The window needs a colormap of its own visual: if the visual differs from the root's, an
        // inherited colormap makes XCreateWindow fail with BadMatch.
        wa.colormap = XCreateColormap(display, RootWindow(display, visual->screen), visual->visual, AllocNone);
        window = XCreateWindow(display, RootWindow(display, visual->screen), 0, 0, 32, 32, 0, visual->depth,
                               InputOutput, visual->visual, CWColormap, &wa);
        ASSERT_EQ(1, PlGlxMakeCurrent(display, window, context));
    }
    void TearDown() override
    {
        // gtest runs TearDown even after a fatal failure in SetUp, so the display may be null
        // here.
        if (!display)
            return;
        // The context is released first, because GLX puts off destroying a context for as long as
        // it is current.
        PlGlxMakeCurrent(display, None, nullptr);
        if (context)
            glXDestroyContext(display, context);
        if (window)
            XDestroyWindow(display, window);
        if (visual)
            XFree(visual);
        XCloseDisplay(display);
    }

    Display* display = nullptr;
    XVisualInfo* visual = nullptr;
    GLXContext context = nullptr;
    Window window = 0;
};

TEST_F(PlGlxDisplay, TheWindowContextHasDepthStencilAndTwoBuffers)
{
    EXPECT_EQ(context, PlGlxGetCurrentContext());
    int value = 0;
    glXGetConfig(display, visual, GLX_DEPTH_SIZE, &value);
    EXPECT_GE(value, 16);
    glXGetConfig(display, visual, GLX_STENCIL_SIZE, &value);
    EXPECT_GE(value, 8);
    glXGetConfig(display, visual, GLX_DOUBLEBUFFER, &value);
    EXPECT_EQ(1, value);
    EXPECT_TRUE(glXIsDirect(display, context));
}

TEST_F(PlGlxDisplay, PbuffersShareObjectsWithTheirContextAndSwitchBack)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // glGenTextures only reserves a name. glIsTexture answers true once the name has been bound,
    // so the sharing check below depends on this bind.
    glBindTexture(GL_TEXTURE_2D, texture);
    for (int depthBits : {16, 24}) {
        SCOPED_TRACE(depthBits);
        GLXContext own = nullptr;
        const GLXPbuffer pbuffer = PlGlxCreatePbuffer(display, 40, 24, depthBits, context, &own);
        ASSERT_NE(0u, pbuffer);
        ASSERT_NE(nullptr, own);
        unsigned width = 0, height = 0;
        PlGlxGetPbufferSize(display, pbuffer, &width, &height);
        EXPECT_EQ(40u, width);
        EXPECT_EQ(24u, height);

        ASSERT_EQ(1, PlGlxMakePbufferCurrent(display, pbuffer, own));
        EXPECT_EQ(own, PlGlxGetCurrentContext());
        EXPECT_TRUE(glIsTexture(texture)) << "the window context's texture is shared";
        GLint depth = 0;
        glGetIntegerv(GL_DEPTH_BITS, &depth);
        EXPECT_GE(depth, depthBits);
        // GL sets the viewport to the drawable's size when a context is first made current, so a
        // width of 40 shows that the pbuffer, not the 32 pixel window, was bound.
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(40, viewport[2]);

        // Going back to the window before the pbuffer is destroyed means its context is no longer
        // current by then, and leaves a context current for glDeleteTextures after the loop.
        ASSERT_EQ(1, PlGlxMakeCurrent(display, window, context));
        EXPECT_EQ(context, PlGlxGetCurrentContext());
        PlGlxDestroyPbuffer(display, pbuffer, own);
    }
    glDeleteTextures(1, &texture);
}

TEST_F(PlGlxDisplay, RefusalsLeaveNothingToFree)
{
    struct Case {
        Display* display;
        int width, height;
    } cases[] = {{display, 0, 24}, {display, 40, -1}, {nullptr, 40, 24}};
    for (const Case& c : cases) {
        // The non-null filler shows that a refused call clears the caller's handle itself: it
        // would still be 1 if the call left it alone.
        GLXContext own = reinterpret_cast<GLXContext>(1);
        EXPECT_EQ(0u, PlGlxCreatePbuffer(c.display, c.width, c.height, 24, context, &own));
        EXPECT_EQ(nullptr, own);
    }
    // Both start at 1, so a sum of 0 needs both to have been written.
    unsigned width = 1, height = 1;
    PlGlxGetPbufferSize(display, 0, &width, &height);
    EXPECT_EQ(0u, width + height);
    EXPECT_EQ(0, PlGlxMakeCurrent(nullptr, window, context));
    EXPECT_EQ(0, PlGlxMakePbufferCurrent(nullptr, 0, context));
    // These two calls have no result to check; the test passes if they return without crashing.
    PlGlxDestroyPbuffer(nullptr, 0, nullptr);
    PlGlxDestroyPbuffer(display, 0, nullptr);
    XVisualInfo* none = reinterpret_cast<XVisualInfo*>(1);
    GLXContext noContext = reinterpret_cast<GLXContext>(1);
    EXPECT_EQ(0, PlGlxCreateWindowContext(nullptr, 0, &none, &noContext));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(nullptr, noContext);
}

} // namespace
