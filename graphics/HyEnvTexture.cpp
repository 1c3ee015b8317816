// Rendering an environment into texture surfaces: through a caller's pbuffer, the
// environment's own pbuffer, or the frame buffer, then copied into the surfaces'
// textures.
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

#include "graphics/HyEnv.h"
#include "graphics/HyNotify.h"
#include "graphics/HyPBuffer.h"
#include "graphics/HyScreen.h"
#include "graphics/HyTexture.h"
#include "nnlib/nnGL.h"
#include "platform/PlGlx.h"

namespace {

// Renders an environment and copies the picture into the textures of a colour and a depth surface.
// One Render form draws into a pbuffer that the environment makes and keeps for as long as the
// same surfaces are asked for, or into the frame buffer when copyFromFrame is set; the other draws
// into the caller's pbuffer, or the current buffer without one. Both run _renderMain with the
// colour clear on and copy afterwards, while the buffer drawn to is still current. TextureOf
// reduces a surface to a name and size, and name 0 makes the copies do nothing.
struct SurfaceTexture {
    GLuint name = 0;
    int width = 0;
    int height = 0;
};

// The GL texture of a surface and its size; name 0 when the surface has none.
SurfaceTexture TextureOf(HyTextureSurface* surface)
{
    SurfaceTexture t;
    if (!surface || !surface->m_unit) return t;
    const _NNS_TEXINFO* info = surface->m_unit->_getTexInfo();
    if (!info) return t;
    t.name = info->texture;
    t.width = surface->m_unit->_getWidth();
    t.height = surface->m_unit->_getHeight();
    return t;
}

// Copies the current read buffer's lower left corner into the texture, no more than
// the buffer holds.
void CopyInto(const SurfaceTexture& t, int bufferWidth, int bufferHeight)
{
    const NnGlTable& gl = nnGetGlTable();
    if (!t.name) return;
    gl.BindTexture(GL_TEXTURE_2D, t.name);
    // Writes into the existing storage without resizing it. A 512 by 512 texture and a 640 by 480
    // buffer give a copy of 512 by 480, and the remaining rows keep what they held.
    gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, std::min(t.width, bufferWidth),
                         std::min(t.height, bufferHeight));
}

void CopyFrameInto(const SurfaceTexture& t)
{
    const NnGlTable& gl = nnGetGlTable();
    if (!t.name) return;
    gl.BindTexture(GL_TEXTURE_2D, t.name);
    // Unlike CopyInto, this redefines the texture's level 0 as GL_RGBA at its own size.
    gl.CopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, t.width, t.height, 0);
}

} // namespace

void HyEnv::_releaseRenderTexture()
{
    // Everything is reset together, so the next _setRenderTextureSurface cannot match surfaces
    // whose pbuffer is gone.
    PlGlxDestroyPbuffer(_hy_system_work.display, m_rttPbuffer, m_rttContext);
    m_rttContext = nullptr;
    m_rttPbuffer = 0;
    m_rttColor = nullptr;
    m_rttDepth = nullptr;
    m_rttCopyFromFrame = 0;
}

int HyEnv::_makePbuffer(HyTextureSurface* color, HyTextureSurface* depth)
{
    const NnGlTable& gl = nnGetGlTable();
    const SurfaceTexture c = TextureOf(color);
    int width = c.width, height = c.height;
    // A screen's size wins over the colour texture's, so the pbuffer may differ in size from the
    // texture; CopyInto allows for that.
    if (m_screen) {
        width = int(m_screen->GetWidth());
        height = int(m_screen->GetHeight());
    }
    m_rttPbuffer =
        PlGlxCreatePbuffer(_hy_system_work.display, width, height, 24, HySystemGetWindowContext(), &m_rttContext);
    if (!m_rttPbuffer) return 0;
    const SurfaceTexture d = TextureOf(depth);
    if (d.name) {
        static const GLfloat border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        gl.BindTexture(GL_TEXTURE_2D, d.name);
        // The null data only allocates storage. The depth format matters later: a copy into this
        // texture reads the depth buffer, not the colour buffer.
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, d.width, d.height, 0, GL_DEPTH_COMPONENT,
                      GL_UNSIGNED_INT, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        // The border holds depth 1, the farthest value, so with the GL_LEQUAL compare below a
        // lookup outside the texture passes, as if nothing stood in the way.
        gl.TexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl.TexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, GL_LUMINANCE);
    }
    if (c.name) {
        gl.BindTexture(GL_TEXTURE_2D, c.name);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, c.width, c.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    }
    return m_rttContext ? 1 : 0;
}

int HyEnv::_setRenderTextureSurface(HyTextureSurface* color, HyTextureSurface* depth, unsigned copyFromFrame)
{
    // The same request reuses the pbuffer. When making it failed, m_rttPbuffer is 0 and the match
    // fails, so the next render tries again.
    if (color == m_rttColor && depth == m_rttDepth && copyFromFrame == m_rttCopyFromFrame &&
        (copyFromFrame || m_rttPbuffer))
        return 1;
    // Must come before the assignments, since the release clears these same fields.
    _releaseRenderTexture();
    m_rttColor = color;
    m_rttDepth = depth;
    m_rttCopyFromFrame = copyFromFrame;
    if (color && !copyFromFrame) return _makePbuffer(color, depth);
    return 1;
}

int HyEnv::Render(HyTextureSurface* color, HyTextureSurface* depth, HyFrameBufferMode, unsigned, unsigned clearFlags,
                  unsigned copyFromFrame)
{
    if (_skipEmpty()) return 1;
    HySetPBufferDeactive();
    _setRenderTextureSurface(color, depth, copyFromFrame);
    const SurfaceTexture c = TextureOf(color);
    // The result of _setRenderTextureSurface is not used; a failed pbuffer or context shows up
    // here.
    if (!c.name || (!copyFromFrame && (!m_rttPbuffer || !m_rttContext))) {
        HyNotify(3, 94);
        return 0;
    }
    Display* display = _hy_system_work.display;
    GLXDrawable window = HySystemGetWindowHandle();
    // Read before the pbuffer becomes current, since this is the context to go back to after the
    // copies.
    GLXContext windowContext = PlGlxGetCurrentContext();
    if (!copyFromFrame && !PlGlxMakePbufferCurrent(display, m_rttPbuffer, m_rttContext)) {
        HyNotify(3, 94);
        return 0;
    }
    const int result = _renderMain(clearFlags, 1);
    nnGetGlTable().Flush();
    if (copyFromFrame) {
        CopyFrameInto(c);
    } else {
        unsigned width = 0, height = 0;
        // The size is asked of the pbuffer itself and limits both copies.
        PlGlxGetPbufferSize(display, m_rttPbuffer, &width, &height);
        CopyInto(c, int(width), int(height));
        CopyInto(TextureOf(depth), int(width), int(height));
        // Comes last because the copies read from the current drawable; switching back sooner
        // would copy from the window.
        PlGlxMakeCurrent(display, window, windowContext);
    }
    return result;
}

int HyEnv::Render(HyTextureSurface* color, HyTextureSurface* depth, HyFrameBufferMode, unsigned, unsigned clearFlags,
                  HyPBuffer* pbuffer)
{
    if (_skipEmpty()) return 1;
    const SurfaceTexture c = TextureOf(color);
    // A depth target alone (a shadow map) is a whole target too.
    if (!c.name && !(pbuffer && TextureOf(depth).name)) {
        HyNotify(3, 94);
        return 0;
    }
    if (pbuffer) pbuffer->SetPBufferActive();
    const int result = _renderMain(clearFlags, 1);
    // The pbuffer is still active on return. The other two Render forms call HySetPBufferDeactive
    // before they draw.
    if (pbuffer) {
        CopyInto(c, pbuffer->m_width, pbuffer->m_height);
        CopyInto(TextureOf(depth), pbuffer->m_width, pbuffer->m_height);
    } else {
        CopyFrameInto(c);
    }
    return result;
}
