// The display part of a movie object: each new frame of the play uploaded into
// framework textures, either as one RGBA texture (through a conversion buffer) or, in
// plane mode, as three luminance textures the caller's shader converts.
#pragma once

#include <cstdint>

#include "kf_varn/KfTypes.h"
#include "sofdec/MlSfdControl.h"

class HyEnv;
class HyTextureSurface;

// Texture surface formats: a GL name the movie fills itself, as RGBA or as one
// luminance plane.
constexpr unsigned MLSFD_SURFACE_RGBA = 0xF2000004u;
constexpr unsigned MLSFD_SURFACE_PLANE = 0xF2000010u;

class MlSfdDisplay : public virtual MlSfdControl {
public:
    MlSfdDisplay();
    ~MlSfdDisplay() override;

    void SetPosition(const KfVectorNNGL* position);
    const KfVectorNNGL* GetPosition() const { return &m_position; }
    void SetDrawWidth(float width) { m_drawWidth = width; }
    void SetDrawHeight(float height) { m_drawHeight = height; }
    float GetDrawWidth() const { return m_drawWidth; }
    float GetDrawHeight() const { return m_drawHeight; }
    void SetBaseColor(unsigned color);
    void SetBaseColor(unsigned color, unsigned index);
    unsigned GetBaseColor(unsigned index) const;
    void SetEnv(HyEnv* env) { m_env = env; }
    HyEnv* GetEnv() const { return m_env; }
    void SetFilterMode(unsigned mode) { m_filterMode = mode; }
    unsigned GetFilterMode() const { return m_filterMode; }
    void SetSortGroup(unsigned group) { m_sortGroup = group; }
    unsigned GetSortGroup() const { return m_sortGroup; }
    void SetBlendMode(KfBlendMode mode) { m_blendMode = mode; }
    KfBlendMode GetBlendMode() const { return m_blendMode; }

    // Texture size: the handle's maximum width, and its maximum height, halved for
    // movies whose lower half carries the alpha.
    int GetWidth() const;
    int GetHeight() const;

    int CreateTexture() override;
    void DestroyTexture() override;
    void _setupFrame(void* handle, MwsfdFrmObj* frame) override;
    // Queues the last uploaded frame as a screen quad in the display's environment (or
    // the current one); nothing for a failed movie or before its first frame.
    void Draw();
    // Translucency of the quad: opaque only for an opaque movie with four opaque
    // base colours.
    unsigned IsTranslucent() const;

    void ShowDisplayInfo() const {}
    // The settings on screen through the debug print, a line every `lineHeight` pixels.
    void DrawDisplayInfo(unsigned x, unsigned y, unsigned lineHeight, unsigned color) const;

    HyTextureSurface* m_surface;  // RGBA texture, or the Y plane
    uint8_t* m_convert;           // RGBA pixels of one frame, RGBA mode only
    HyTextureSurface* m_surfaceCr;
    HyTextureSurface* m_surfaceCb;
    unsigned m_texName[3];
    unsigned m_plane;             // the owner sets it before PlayStart
    float m_drawWidth;
    float m_drawHeight;
    KfVectorNNGL m_position;
    uint32_t m_baseColor[4];
    HyEnv* m_env;
    unsigned m_filterMode;
    unsigned m_sortGroup;
    KfBlendMode m_blendMode;

private:
    bool PlaneMode(int bufFmt) const { return bufFmt == MWSFD_BUFFMT_PLANE_YCC420 && m_plane != 0; }
    HyTextureSurface* MakeSurface(int width, int height, unsigned format, unsigned* name);
};
