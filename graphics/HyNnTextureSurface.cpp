/*
 * Owns one GL texture name, kept in a heap record, together with the image's width and height. A
 * surface is filled either at once by Setup, or in two steps: SetupReq shows the shared
 * placeholder and SetupExec later swaps in the real texture. Both ways upload to a newly bound
 * name, then choose the filter from the highest mip level uploaded. Cleanup deletes the name and
 * the record, but leaves the placeholder alone because other surfaces may show it.
 */
#include "graphics/HyNnTextureSurface.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

#include "graphics/HyNnTex.h"
#include "graphics/HySystem.h"
#include "nnlib/nnGL.h"

namespace {

uint32_t ImageWord(const void* image, size_t at)
{
    uint32_t v;
    // Copying the bytes avoids an unaligned read, as the image may start at any address.
    std::memcpy(&v, static_cast<const uint8_t*>(image) + at, 4);
    return v;
}

// Generates a name into *name, binds it and uploads the image; the name is deleted
// again when the image is refused.
int UploadNew(GLuint* name, void* chunk, size_t length, int* highest, const void** image)
{
    const NnGlTable& gl = nnGetGlTable();
    size_t imageLength = length;
    void* dds = HyNnSkipTexSurfaceHeader(chunk, &imageLength);
    if (dds == nullptr) {
        return 0;
    }
    gl.GenTextures(1, name);
    // On success the new texture is left bound, and the callers rely on that when they set its
    // filters.
    gl.BindTexture(GL_TEXTURE_2D, *name);
    *highest = HyNnTexLoadDDSTexImage2D(dds, 0, imageLength);
    if (*highest < 0) {
        gl.DeleteTextures(1, name);
        *name = 0;
        return 0;
    }
    *image = dds;
    return 1;
}

} // namespace

// Picks a mipmapped variant of a plain filter mode once the image has levels 0 to 2 or more; with
// highest level 0 or 1 the mode is kept. For example, mode 6 with highest level 5 becomes 7, or 8
// when trilinear is on. Modes that are already mipmapped pass through, and a negative mode counts
// as 1.
int _hyNnPromoteFilterMode(int mode, int highestLevel)
{
    if (mode < 0) {
        mode = 1;
    }
    if (highestLevel < 2) {
        return mode;
    }
    const int tri = HyNnGetTexMapDefaultTriLinear() ? 1 : 0;
    switch (mode) {
    case 0: return 2;
    case 1: return 4 + tri;
    case 6: return 7 + tri;
    case 9: return 10 + tri;
    case 12: return 13 + tri;
    default: return mode;
    }
}

// Works on whichever texture is bound to GL_TEXTURE_2D, so bind first. Modes from 6 up come in
// groups of three sharing one anisotropy: mode 8, for example, gives GL_LINEAR_MIPMAP_LINEAR with
// 2.0.
void _hyNnApplyFilterMode(int mode, int magMode)
{
    const NnGlTable& gl = nnGetGlTable();
    GLint min;
    switch (mode) {
    case 1: case 6: case 9: case 12: min = GL_LINEAR; break;
    case 2: min = GL_NEAREST_MIPMAP_NEAREST; break;
    case 3: min = GL_NEAREST_MIPMAP_LINEAR; break;
    case 4: case 7: case 10: case 13: min = GL_LINEAR_MIPMAP_NEAREST; break;
    case 5: case 8: case 11: case 14: min = GL_LINEAR_MIPMAP_LINEAR; break;
    default: min = GL_NEAREST; break;
    }
    float anisotropy = 1.0f;
    if (mode >= 6 && mode <= 8) {
        anisotropy = 2.0f;
    } else if (mode >= 9 && mode <= 11) {
        anisotropy = 4.0f;
    } else if (mode >= 12 && mode <= 14) {
        anisotropy = 8.0f;
    }
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magMode == 1 ? GL_LINEAR : GL_NEAREST);
}

HyNnTextureSurface::HyNnTextureSurface() : m_info(nullptr), m_width(0), m_height(0) {}

// Cleanup may make GL calls, so a surface holding a texture must be destroyed while GL is still
// usable.
HyNnTextureSurface::~HyNnTextureSurface() { Cleanup(); }

int HyNnTextureSurface::KeepInfo(const _NNS_TEXINFO& info)
{
    // An existing record is reused, so its address stays the same until Cleanup.
    if (m_info == nullptr) {
        m_info = static_cast<_NNS_TEXINFO*>(HySystemHeapAlloc(sizeof(_NNS_TEXINFO)));
        if (m_info == nullptr) {
            return 0;
        }
    }
    *m_info = info;
    return 1;
}

int HyNnTextureSurface::Setup(void* chunk, _NNS_TEXINFO* info, int filterMode, int magMode, size_t length)
{
    if (magMode < 0) {
        magMode = 1;
    }
    GLuint name = 0;
    int highest = -1;
    const void* image = nullptr;
    if (!UploadNew(&name, chunk, length, &highest, &image)) {
        return 0;
    }
    _hyNnApplyFilterMode(_hyNnPromoteFilterMode(filterMode, highest), magMode);
    *info = _NNS_TEXINFO{name, {0, 0, 0}};
    // A DDS header, counted from its magic, has the height at byte 12 and the width at byte 16.
    m_width = int32_t(ImageWord(image, 16));
    m_height = int32_t(ImageWord(image, 12));
    if (!KeepInfo(*info)) {
        // With no record to own it the name would be lost, so it is deleted and the caller's copy
        // is zeroed as well.
        nnGetGlTable().DeleteTextures(1, &name);
        info->texture = 0;
        return 0;
    }
    return 1;
}

int HyNnTextureSurface::SetupReq(_NNS_TEXINFO* info)
{
    *info = _NNS_TEXINFO{gDummyTexName, {0, 0, 0}};
    m_width = 0;
    m_height = 0;
    // The record allocated here is what SetupExec fills in later; it refuses to run without one.
    return KeepInfo(*info);
}

int HyNnTextureSurface::SetupExec(void* chunk, size_t length)
{
    if (m_info == nullptr) {
        return 0;
    }
    GLuint name = 0;
    int highest = -1;
    const void* image = nullptr;
    if (!UploadNew(&name, chunk, length, &highest, &image)) {
        return 0;
    }
    // The two-step path has no filter arguments: it starts from mode 1, which becomes 4 or 5 for
    // images with enough levels, and magnifies linearly.
    _hyNnApplyFilterMode(_hyNnPromoteFilterMode(1, highest), 1);
    *m_info = _NNS_TEXINFO{name, {0, 0, 0}};
    m_width = int32_t(ImageWord(image, 16));
    m_height = int32_t(ImageWord(image, 12));
    return 1;
}

int HyNnTextureSurface::SetupNullTexture(_NNS_TEXINFO* info, int width, int height, int filterMode, int magMode)
{
    const NnGlTable& gl = nnGetGlTable();
    GLuint name = 0;
    gl.GenTextures(1, &name);
    if (name == 0) {
        return 0;
    }
    gl.BindTexture(GL_TEXTURE_2D, name);
    // Highest level 0 rules out promotion, as no image is uploaded here. The width and height are
    // only recorded; no storage is defined for them.
    _hyNnApplyFilterMode(_hyNnPromoteFilterMode(filterMode, 0), magMode < 0 ? 1 : magMode);
    *info = _NNS_TEXINFO{name, {0, 0, 0}};
    m_width = width;
    m_height = height;
    if (!KeepInfo(*info)) {
        gl.DeleteTextures(1, &name);
        info->texture = 0;
        return 0;
    }
    return 1;
}

int HyNnTextureSurface::Reload(void* chunk, size_t length)
{
    // Uploading into the placeholder would change it for every surface showing it, so only a
    // texture of the surface's own is reloaded.
    if (m_info == nullptr || m_info->texture == 0 || m_info->texture == gDummyTexName) {
        return 0;
    }
    size_t imageLength = length;
    void* dds = HyNnSkipTexSurfaceHeader(chunk, &imageLength);
    if (dds == nullptr) {
        return 0;
    }
    nnGetGlTable().BindTexture(GL_TEXTURE_2D, m_info->texture);
    // Passing 0 defines the levels anew, so the new image may differ in size. The name and the
    // filters stay as they were, and a refused image leaves the recorded size untouched.
    if (HyNnTexLoadDDSTexImage2D(dds, 0, imageLength) < 0) {
        return 0;
    }
    m_width = int32_t(ImageWord(dds, 16));
    m_height = int32_t(ImageWord(dds, 12));
    return 1;
}

void HyNnTextureSurface::Cleanup()
{
    if (m_info != nullptr) {
        if (m_info->texture != 0 && m_info->texture != gDummyTexName) {
            const GLuint name = m_info->texture;
            nnGetGlTable().DeleteTextures(1, &name);
        }
        HySystemHeapFree(m_info);
        m_info = nullptr;
    }
    m_width = 0;
    m_height = 0;
}

void HyNnTextureSurface::SetTextureInfo(const _NNS_TEXINFO* info)
{
    // The record is copied, and Cleanup will later delete the name in it as if this surface had
    // made it. Null changes nothing.
    if (info != nullptr) {
        KeepInfo(*info);
    }
}
