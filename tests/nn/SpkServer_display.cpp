/*
 * Checks on a real GLX display that SpkClearDepthBuff writes 1.0 although the clear depth in force
 * is 0.25. DepthContext opens the display and makes a tiny pbuffer current. The test first fills
 * the depth buffer with 0.25 and reads it back, so that a call that cleared nothing would show in
 * the second read.
 */
#include <gtest/gtest.h>

// X11 after gtest: its Bool macro breaks gtest's headers.
#include <GL/gl.h>
#include <GL/glx.h>

#include "nn/SpkServer.h"
#include "tests/fixtures/XServerKeeper.h"

namespace {

// A 4 x 4 pbuffer with a depth buffer, current for the test's lifetime.
class DepthContext {
public:
    DepthContext()
    {
        XServerKeep();
        display_ = XOpenDisplay(nullptr);
        // Each early return leaves ok_ false, which the test turns into a failure before it makes
        // a GL call.
        if (!display_) return;
        const int attrs[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DEPTH_SIZE, 16, None};
        int count = 0;
        GLXFBConfig* configs = glXChooseFBConfig(display_, DefaultScreen(display_), attrs, &count);
        if (!configs || count == 0) return;
        const int pb[] = {GLX_PBUFFER_WIDTH, 4, GLX_PBUFFER_HEIGHT, 4, None};
        pbuffer_ = glXCreatePbuffer(display_, configs[0], pb);
        context_ = glXCreateNewContext(display_, configs[0], GLX_RGBA_TYPE, nullptr, True);
        XFree(configs);
        ok_ = context_ && glXMakeContextCurrent(display_, pbuffer_, pbuffer_, context_);
    }
    ~DepthContext()
    {
        if (!display_) return;
        // The context is released first, because GLX puts off destroying a context for as long as
        // it is current.
        glXMakeContextCurrent(display_, None, None, nullptr);
        if (context_) glXDestroyContext(display_, context_);
        if (pbuffer_) glXDestroyPbuffer(display_, pbuffer_);
        XCloseDisplay(display_);
    }
    bool ok() const { return ok_; }

private:
    Display* display_ = nullptr;
    GLXPbuffer pbuffer_ = 0;
    GLXContext context_ = nullptr;
    bool ok_ = false;
};

TEST(SpkServerDisplay, ClearDepthBuffWritesTheFarPlane)
{
    DepthContext gl;
    ASSERT_TRUE(gl.ok());
    glClearDepth(0.25);
    glClear(GL_DEPTH_BUFFER_BIT);
    float depth = 0.0f;
    glReadPixels(1, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    ASSERT_NEAR(depth, 0.25f, 1e-3f);
    SpkClearDepthBuff();
    glReadPixels(1, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f);
}

} // namespace
