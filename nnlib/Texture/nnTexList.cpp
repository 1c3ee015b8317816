#include "nnlib/Texture/nnTexList.h"

#include <cstring>

#include "nnlib/nnGL.h"

#include "nnlib/System/nnSystem.h"

_NNS_TEXLIST* nngCurrentTextureList = nullptr;

namespace {

int32_t _nntl_units = -1;
int32_t _nntl_fixedUnits = -1;

int32_t QueryInt(GLenum name)
{
    GLint v = 0;
    nnGetGlTable().GetIntegerv(name, &v);
    return v;
}

void ReadCounts()
{
    if (_nntl_units >= 0)
        return;
    // Until the display's capabilities are read there is nothing to keep: a count of
    // 0 kept from a draw before them would leave every later draw untextured.
    if (nngGLExtensions.textureImageUnits <= 0) {
        _nntl_fixedUnits = 0;
        return;
    }
    _nntl_units = nngGLExtensions.textureImageUnits;
    // Image units beyond the coordinate sets have no texture matrix or environment:
    // fixed-function state sent there raises GL errors.
    const int32_t coords = QueryInt(GL_MAX_TEXTURE_COORDS);
    _nntl_fixedUnits = coords > 0 && coords < _nntl_units ? coords : _nntl_units;
}

} // namespace

int32_t nnGetTextureUnitCount()
{
    ReadCounts();
    return _nntl_units > 0 ? _nntl_units : 0;
}

int32_t nnGetFixedTextureUnitCount()
{
    ReadCounts();
    return _nntl_fixedUnits;
}

void nnResetTextureUnitCounts() { _nntl_units = _nntl_fixedUnits = -1; }

size_t nnEstimateTexlistSize(int32_t n) { return size_t(n) * sizeof(_NNS_TEXINFO) + 8; }

void nnSetUpTexlist(_NNS_TEXLIST** out, int32_t n, void* buffer)
{
    auto* list = static_cast<_NNS_TEXLIST*>(buffer);
    list->count = n;
    list->entries = reinterpret_cast<_NNS_TEXINFO*>(static_cast<uint8_t*>(buffer) + 8);
    std::memset(list->entries, 0, size_t(n) * sizeof(_NNS_TEXINFO));
    *out = list;
}

int32_t nnSetTextureList(_NNS_TEXLIST* list)
{
    nngCurrentTextureList = list;
    return 1;
}

int32_t nnGetTextureList(_NNS_TEXLIST** out)
{
    if (!out || !nngCurrentTextureList)
        return -1;
    *out = nngCurrentTextureList;
    return 1;
}

int32_t nnSetTexture(uint32_t unit, _NNS_TEXLIST* list, int32_t index)
{
    // Indexes come from model data and material motion: one past the list binds
    // nothing rather than reading beyond it.
    if (list && index >= 0 && index < list->count) {
        nngCurrentTextureList = list;
        nnSetTexInfo(unit, &list->entries[index]);
    } else {
        nnSetTexInfo(unit, nullptr);
    }
    return 1;
}

int32_t nnSetTextureNum(uint32_t unit, int32_t index)
{
    return nnSetTexture(unit, nngCurrentTextureList, index);
}

int32_t nnSetTexInfo(uint32_t unit, const _NNS_TEXINFO* info)
{
    if (unit >= uint32_t(nnGetTextureUnitCount()))
        return 1;
    const NnGlTable& gl = nnGetGlTable();
    gl.ActiveTexture(GL_TEXTURE0 + unit);
    if (info)
        gl.BindTexture(GL_TEXTURE_2D, info->texture);
    return 1;
}
