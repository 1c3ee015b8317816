// One GL texture of the framework and the copy of its texture info: made from a DDS
// image at once, requested (the placeholder texture until a deferred upload), or
// made without an image for render targets and pixels a caller uploads itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nnlib/Texture/nnTexList.h"

// Filter modes: 0 nearest; 1 linear; 2 and 3 nearest mip-mapped; 4 and 5 linear
// mip-mapped; 6 to 8, 9 to 11 and 12 to 14 linear with 2x, 4x and 8x anisotropy.
// A negative mode counts as 1. Images with a highest level of 2 or more promote
// 0, 1, 6, 9 and 12 to their mip-mapped forms (trilinear ones when the trilinear
// default is on).
int _hyNnPromoteFilterMode(int mode, int highestLevel);
// Sets the bound texture's minification filter, anisotropy and magnification.
void _hyNnApplyFilterMode(int mode, int magMode);

class HyNnTextureSurface {
public:
    HyNnTextureSurface();
    ~HyNnTextureSurface(); // Cleanup

    // Uploads the DDS image inside the texture chunk of `length` bytes into a new GL
    // texture named in `info`; 1, or 0 (no texture left) for a bad tag or image.
    int Setup(void* chunk, _NNS_TEXINFO* info, int filterMode, int magMode, size_t length);
    // The placeholder: `info` names the dummy texture and the size is 0.
    int SetupReq(_NNS_TEXINFO* info);
    // The deferred upload of an image (or texture chunk) into a new GL texture named
    // in the surface's own info copy, with mode 1 promoted and linear magnification.
    int SetupExec(void* chunk, size_t length);
    // A GL texture name without an image, with the mode's filters, of the given size.
    int SetupNullTexture(_NNS_TEXINFO* info, int width, int height, int filterMode, int magMode);
    // Redefines the levels of the same GL texture from another image.
    int Reload(void* chunk, size_t length);
    // Deletes the GL texture (never the dummy one) and the info copy.
    void Cleanup();
    _NNS_TEXINFO* GetTextureInfo() const { return m_info; }
    void SetTextureInfo(const _NNS_TEXINFO* info);
    int SendTexture() { return 0; }
    int SetTexture() { return 0; }
    int ModifyLocalAddress() { return 0; }

    _NNS_TEXINFO* m_info; // 16-byte copy; its first word is the GL texture name
    int32_t m_width;
    int32_t m_height;

private:
    int KeepInfo(const _NNS_TEXINFO& info);
};
