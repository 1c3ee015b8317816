/*
 * Checks that the looked-up GL table works against a real context, made current on a small
 * off-screen GLX pixmap. Nothing is drawn: each debug colour call is followed by reading GL's
 * current colour back. The context has to be current before the first colour call.
 */
#include <gtest/gtest.h>

#include "nnlib/DrawObj/nnDebugColor.h"
#include "nnlib/nnGL.h"

#include <GL/glx.h>

// The looked-up table drives the real driver: the debug colours land in GL's
// current colour.
TEST(nnGlTable, LookedUpEntryPointsReachTheDriver)
{
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, dpy) << "needs an X display";
    int attrs[] = {GLX_RGBA, None};
    XVisualInfo* vi = glXChooseVisual(dpy, DefaultScreen(dpy), attrs);
    ASSERT_NE(nullptr, vi);
    GLXContext ctx = glXCreateContext(dpy, vi, nullptr, True);
    // A GLX pixmap needs an X pixmap of the same depth as its visual.
    Pixmap pix = XCreatePixmap(dpy, RootWindow(dpy, vi->screen), 4, 4, unsigned(vi->depth));
    GLXPixmap gpix = glXCreateGLXPixmap(dpy, vi, pix);
    ASSERT_TRUE(glXMakeCurrent(dpy, gpix, ctx));

    float c[4];
    nnSetDivColor(0.25f, 0.5f, 0.75f, 1.0f);
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_FLOAT_EQ(0.25f, c[0]);
    EXPECT_FLOAT_EQ(0.75f, c[2]);
    nnPutColorNTexture(5);  // red, alpha kept
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_FLOAT_EQ(1.0f, c[0]);
    EXPECT_FLOAT_EQ(0.0f, c[1]);
    EXPECT_FLOAT_EQ(1.0f, c[3]);
    nnSetWireColor(0, 1, 0, 0.5f);
    nnPutWireColor();
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_FLOAT_EQ(1.0f, c[1]);
    EXPECT_FLOAT_EQ(0.5f, c[3]);
    nnSetWireColor(1, 1, 1, 1);

    // The context is released first, then things are destroyed before what they were built on.
    glXMakeCurrent(dpy, None, nullptr);
    glXDestroyGLXPixmap(dpy, gpix);
    XFreePixmap(dpy, pix);
    glXDestroyContext(dpy, ctx);
    XFree(vi);
    XCloseDisplay(dpy);
}
