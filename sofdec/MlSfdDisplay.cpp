/*
 * Shows movie frames as one textured quad. CreateTexture builds the surfaces from the player's
 * creation parameters: three luminance planes, or one RGBA surface with a conversion buffer.
 * _setupFrame uploads a frame into those textures, and Draw submits the first surface with the
 * stored position, size, colours and modes. These steps share the texture names and sizes, so
 * creation has to come before upload, and DestroyTexture releases what was created.
 */
#include "sofdec/MlSfdDisplay.h"

#include <GL/gl.h>

#include <cstdlib>
#include <initializer_list>
#include <new>

#include "graphics/HyAttribute.h"
#include "graphics/HyEnv.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "graphics/HyTexture.h"
#include "nnlib/nnGL.h"

MlSfdDisplay::MlSfdDisplay()
    : m_surface(nullptr), m_convert(nullptr), m_surfaceCr(nullptr), m_surfaceCb(nullptr), m_texName{}, m_plane(0),
      m_drawWidth(HySystemGetDisplayWidth()), m_drawHeight(HySystemGetDisplayHeight()), m_position{},
      m_baseColor{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}, m_env(nullptr), m_filterMode(1),
      m_sortGroup(127), m_blendMode(KfBlendMode(3))
{
    m_tag = MLSFD_TAG_DISPLAY;
    m_position.x = 0.0f;
    m_position.y = 0.0f;
    m_position.z = -10.0f;
    m_position.w = 0.0f;
}

MlSfdDisplay::~MlSfdDisplay() { DestroyTexture(); }

void MlSfdDisplay::SetPosition(const KfVectorNNGL* position)
{
    m_position.x = position->x;
    m_position.y = position->y;
    m_position.z = position->z;
    m_position.w = position->w;
}

void MlSfdDisplay::SetBaseColor(unsigned color)
{
    for (uint32_t& c : m_baseColor)
        c = color;
}

void MlSfdDisplay::SetBaseColor(unsigned color, unsigned index)
{
    if (index < 4)
        m_baseColor[index] = color;
}

unsigned MlSfdDisplay::GetBaseColor(unsigned index) const { return index < 4 ? m_baseColor[index] : 0xFFFFFFFFu; }

int MlSfdDisplay::GetWidth() const { return GetHandleParam()->max_width; }

// Under full alpha composition only half of the created height counts: a max_height of 960 gives
// 480. CreateTexture and _setupFrame both size by this, so uploads fit the textures.
int MlSfdDisplay::GetHeight() const
{
    const MwsfdCrePrm* p = GetHandleParam();
    return p->compo_mode == MWSFD_COMPO_ALPHFULL ? p->max_height / 2 : p->max_height;
}

// Leaves the new texture bound, because the caller's TexImage2D acts on whatever is bound. On
// failure the surface is destroyed, null is returned and name stays unwritten.
HyTextureSurface* MlSfdDisplay::MakeSurface(int width, int height, unsigned format, unsigned* name)
{
    auto* s = new (std::nothrow) HyTextureSurface(width, height, format, nullptr, nullptr, 0);
    if (s == nullptr)
        return nullptr;
    if (s->IsFailed() || s->m_unit == nullptr || s->m_unit->_getTexInfo() == nullptr) {
        s->Destroy();
        return nullptr;
    }
    *name = s->m_unit->_getTexInfo()->texture;
    nnGetGlTable().BindTexture(GL_TEXTURE_2D, *name);
    return s;
}

// Returns 0 only when a surface or the conversion buffer cannot be had. A format outside the range
// returns 1 without a surface, and _setupFrame and Draw then do nothing. Surfaces made before a
// failure stay in the members for DestroyTexture. Members are overwritten without being released,
// so they must be empty on entry.
int MlSfdDisplay::CreateTexture()
{
    const NnGlTable& gl = nnGetGlTable();
    const int fmt = GetHandleParam()->buf_fmt;
    if (fmt < MWSFD_BUFFMT_DEFAULT || fmt > MWSFD_BUFFMT_PLANE_YCC420)
        return 1;
    const int w = GetWidth(), h = GetHeight();
    if (PlaneMode(fmt)) {
        MwsfdYccPlane pl;
        mwPlyCalcYccPlane(nullptr, w, h, &pl);
        const int widths[3] = {pl.y_width, pl.cr_width, pl.cb_width};
        const int heights[3] = {h, h / 2, h / 2};
        HyTextureSurface** surfaces[3] = {&m_surface, &m_surfaceCr, &m_surfaceCb};
        for (int i = 0; i < 3; ++i) {
            *surfaces[i] = MakeSurface(widths[i], heights[i], MLSFD_SURFACE_PLANE, &m_texName[i]);
            if (*surfaces[i] == nullptr)
                return 0;
            gl.TexImage2D(GL_TEXTURE_2D, 0, 1, widths[i], heights[i], 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, nullptr);
        }
        return 1;
    }
    m_surface = MakeSurface(w, h, MLSFD_SURFACE_RGBA, &m_texName[0]);
    if (m_surface == nullptr)
        return 0;
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    m_convert = static_cast<uint8_t*>(std::malloc(size_t(w) * size_t(h) * 4));
    return m_convert != nullptr ? 1 : 0;
}

// Pointers and names are cleared after release, so a repeated call, such as the one from the
// destructor, finds nothing left to free.
void MlSfdDisplay::DestroyTexture()
{
    for (HyTextureSurface** s : {&m_surface, &m_surfaceCr, &m_surfaceCb}) {
        if (*s != nullptr) {
            (*s)->Destroy();
            *s = nullptr;
        }
    }
    m_texName[0] = m_texName[1] = m_texName[2] = 0;
    std::free(m_convert);
    m_convert = nullptr;
}

void MlSfdDisplay::_setupFrame(void* handle, MwsfdFrmObj* frame)
{
    const NnGlTable& gl = nnGetGlTable();
    if (m_surface == nullptr)
        return;
    gl.BindTexture(GL_TEXTURE_2D, m_texName[0]);
    const int w = GetWidth(), h = GetHeight();
    const int fmt = frame->buf_fmt;
    if (PlaneMode(fmt)) {
        MwsfdYccPlane pl;
        mwPlyCalcYccPlane(frame->bufadr, w, h, &pl);
        const struct {
            unsigned name;
            int width, height;
            const uint8_t* pixels;
        } planes[3] = {{m_texName[0], pl.y_width, h, pl.y},
                       {m_texName[1], pl.cr_width, h / 2, pl.cr},
                       {m_texName[2], pl.cb_width, h / 2, pl.cb}};
        // The planes' rows are packed at their widths, which need not be multiples of 4.
        GLint alignment = 4;
        gl.GetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (const auto& p : planes) {
            gl.BindTexture(GL_TEXTURE_2D, p.name);
            gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, p.width, p.height, GL_LUMINANCE, GL_UNSIGNED_BYTE, p.pixels);
        }
        // Unpack alignment is context state; left at 1 it would change how later uploads elsewhere
        // read their rows.
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        return;
    }
    if (fmt < MWSFD_BUFFMT_MB_YCC420 || fmt > MWSFD_BUFFMT_PLANE_YCC420 || m_convert == nullptr)
        return;
    auto* ply = static_cast<MWPLY>(handle);
    // The pitch is in bytes, four per RGBA pixel: a width of 640 gives 2560. It must match
    // m_convert, which was allocated as w * h * 4.
    mwPlyFxSetOutBufPitchHeight(ply, w * 4, h);
    mwPlyFxCnvFrmRgba8888(ply, frame, m_convert);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, m_convert);
}

// Any composition mode but OPAQ counts as translucent, AUTO included. Under OPAQ one corner colour
// with a top byte other than 0xFF is enough: 0x80FFFFFF returns 1.
unsigned MlSfdDisplay::IsTranslucent() const
{
    if (GetHandleParam()->compo_mode != MWSFD_COMPO_OPAQ)
        return 1;
    for (uint32_t c : m_baseColor)
        if ((c >> 24) != 0xFF)
            return 1;
    return 0;
}

void MlSfdDisplay::Draw()
{
    if ((m_status & MLSFD_STATUS_FAILED) || !(m_status & MLSFD_STATUS_READY) || m_surface == nullptr)
        return;
    const float x = m_position.x, y = m_position.y, z = m_position.z;
    const float w = m_drawWidth, h = m_drawHeight;
    // The position is a corner, not the centre, and the quad spans the draw size whatever the
    // movie's own size. Entries 0 and 1 form the edge at x, 2 and 3 the edge at x + w.
    const KfTextureVertex quad[4] = {{x, y, z, 0.0f, 0.0f, m_baseColor[0]},
                                     {x, y + h, z, 0.0f, 1.0f, m_baseColor[1]},
                                     {x + w, y, z, 1.0f, 0.0f, m_baseColor[2]},
                                     {x + w, y + h, z, 1.0f, 1.0f, m_baseColor[3]}};
    // m_env, when set, replaces the global environment only during this call.
    HyEnv* const previous = _hy_env_current;
    if (m_env != nullptr)
        _hy_env_current = m_env;
    HyEnv* const env = _hy_env_current;
    if (env == nullptr)
        return;
    env->PushAttribute();
    env->_stackAttribute();
    env->m_attribute->_setControl(~0u, HY_ATTR_NO_CAMERA);
    env->_stackAttribute();
    env->m_attribute->_setControl(~HY_ATTR_FOG, 0);
    env->_stackAttribute();
    env->m_attribute->blendMode = uint8_t(m_blendMode);
    env->_stackAttribute();
    env->m_attribute->layer = uint16_t(m_sortGroup);
    env->_stackAttribute();
    // Replaces just the low three bits: 0x2A with filter mode 1 becomes 0x28 | 1 = 0x29.
    env->m_attribute->textureByte = uint8_t((env->m_attribute->textureByte & ~7u) | (m_filterMode & 7u));
    env->PushMatrix();
    // With a unit matrix the quad's coordinates count as given, free of the caller's transform,
    // which the pop below brings back.
    if (KfMatrixNNGL* m = env->GetCurrentMatrix())
        KfUnitMatrix(m);
    if (HyPrimitiveBegin()) {
        HyPrimitiveSetType(KF_PRIMITIVE_TEXTURE_2D, IsTranslucent());
        HyPrimitiveSetTextureClampMode(KF_TEXTURE_CLAMP_ST);
        HyPrimitiveSetTextureSurface(m_surface);
        HyPrimitiveSetTextureVertex(quad, 4, 4);
        HyPrimitiveEnd();
    }
    // Placed outside the if, so both pushes are undone even when HyPrimitiveBegin refuses.
    env->PopMatrix();
    env->PopAttribute();
    _hy_env_current = previous;
}
