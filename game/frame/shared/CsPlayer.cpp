/*
 * Plays a cell-sprite scene and turns the library's draw queue into textured quads for the
 * framework's primitive layer. Crops and scene are bound first, after which callers advance the
 * animation and draw it. Advancing takes its step from the UI host and also handles the start
 * delay and the switch to a queued animation bank. Drawing walks the queue once, combining each
 * visible cast's rectangle, corners and colours with the player's own flips, scales, blend mode
 * and texture overrides.
 */
#include "game/frame/shared/CsPlayer.h"

#include "game/frame/shared/UiHost.h"
#include "graphics/HyEnv.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HyTexture.h"
#include "kf_varn/KfMath.h"

CCsTextureCrops::CCsTextureCrops(void* block) : CellSprite::CTexCrops(block) {}

CCsTextureCrops::CCsTextureCrops(const void* block, size_t length) : CellSprite::CTexCrops(block, length) {}

CCsTextureCrops::~CCsTextureCrops() = default;

CCsPlayer::CCsPlayer()
    : m_flipX(0), m_flipY(0), m_colorScale{1.0f, 1.0f, 1.0f, 1.0f}, m_blendMode(2), m_blendOverride(0), m_playing(1),
      m_visible(1), m_startDelay(0), m_priority(5000), m_nextAnimBank(-1), m_crops(nullptr), m_scene(nullptr)
{
    // Queue indexes start at 0, so a cast of -1 keeps a record from matching in _DrawProcess.
    for (CsTextureOverride& o : m_override)
        o = {-1, nullptr, 0, 0};
}

CCsPlayer::~CCsPlayer() = default;

void CCsPlayer::SetCsTextures(CCsTextureCrops* crops)
{
    SetTexCrops(crops);
    // Kept in its derived type as well, because _DrawProcess needs the m_texture that
    // CCsTextureCrops adds.
    m_crops = crops;
}

void CCsPlayer::SetCsScene(CellSprite::CScene* scene)
{
    SetScene(scene);
    m_scene = scene;
}

int CCsPlayer::Initialize(CCsTextureCrops* crops, CellSprite::CScene* scene, unsigned int loop, float speed,
                          int priority)
{
    SetCsTextures(crops);
    SetCsScene(scene);
    SetLoop(loop != 0);
    SetSpeed(speed);
    m_priority = priority;
    return InitializeScene();
}

int CCsPlayer::GetEndFrame() const
{
    const CellSprite::CScene* scene = GetScene();
    if (!scene)
        return -1;
    const CellSprite::CAnimBank* bank = scene->GetAnimBank(GetAnimBankNo());
    return bank ? bank->GetEndFrame() : -1;
}

void CCsPlayer::NextFrameSkip(float rate)
{
    if (!m_playing)
        return;
    // Only the overshoot of the delay moves the animation: a delay of 0.5 and a step of 1 leave
    // -0.5, so the scene advances by 0.5. With no delay left, the whole step passes through.
    m_startDelay -= UiHost()->FrameStep() * rate;
    if (m_startDelay < 0) {
        NextFrame(-m_startDelay);
        m_startDelay = 0;
    }
    if (m_nextAnimBank >= 0) {
        const int end = GetEndFrame();
        // An end of -1, from a missing scene or bank, leaves the request queued.
        if (end >= 0 && GetFrame() >= float(end)) {
            SetAnimBankNo(m_nextAnimBank);
            SetFrame(0);
            SetLoop(true);
            m_nextAnimBank = -1;
        }
    }
}

int CCsPlayer::SetNextAnimBank(int bank)
{
    m_nextAnimBank = bank;
    // A looping bank could wrap before NextFrameSkip sees its end frame, so looping stays off
    // until the switch turns it back on.
    SetLoop(false);
    return 0;
}

void CCsPlayer::Draw(KfMatrixNNGL* m)
{
    if (m_visible)
        _DrawProcess(0, m);
}

namespace {

uint32_t Scaled(uint8_t channel, float scale)
{
    const float v = float(channel) * scale;
    // Scales above 1 would carry into the next channel; they saturate instead.
    return v <= 0 ? 0u : v >= 255.0f ? 255u : uint32_t(v);
}

} // namespace

void CCsPlayer::_DrawProcess(unsigned int in3D, KfMatrixNNGL* m)
{
    HyEnv* env = _hy_env_current;
    if (!env)
        return;
    HyAttribute* attribute = env->GetAttribute();
    if (attribute && attribute->depthMask[2]) {
        env->_stackAttribute();
        attribute = env->GetAttribute();
        const uint8_t first = attribute->depthMask[0] ? 1 : 0;
        attribute->depthMask[2] = 0;
        attribute->depthMask[0] = first;
        attribute->depthMask[1] = first;
    }
    // The default priority of 5000 gives -1.51; a higher priority gives a more negative depth.
    const float depth = -1.01f - float(m_priority) * 0.0001f;
    KfMatrixNNGL saved;
    uint32_t savedControl = 0;
    if (!in3D) {
        saved = *env->GetCurrentMatrix();
        KfMatrixNNGL place;
        KfUnitMatrix(&place);
        place.m[14] = depth; // column-major: the translation is elements 12..14
        env->SetCurrentMatrix(&place);
        env->_stackAttribute();
        attribute = env->GetAttribute();
        savedControl = attribute->control;
        attribute->control |= HY_ATTR_NO_CAMERA;
    }
    HyPrimitiveBegin();
    for (int c = 0; c < GetQueueCount(); ++c) {
        const CellSprite::TDRAWQUEUE* e = GetDrawQueue(c);
        // Skipped entries still use up an index, so c stays the cast number that the overrides
        // refer to.
        if (!e || !e->used || !e->shown || e->texture < 0)
            continue;
        HyPrimitiveSetType(in3D ? KF_PRIMITIVE_TEXTURE_3D : KF_PRIMITIVE_TEXTURE_2D, 1);
        HyTexture* texture = m_crops ? m_crops->m_texture : nullptr;
        HyPrimitiveSetTexture(texture, e->texture);
        int flipU = (e->drawFlags & 0x400) != 0, flipV = (e->drawFlags & 0x800) != 0;
        // The first record naming this cast wins, and it can add a flip but not cancel one the
        // draw flags already set.
        for (const CsTextureOverride& o : m_override)
            if (o.cast == c) {
                if (o.surface)
                    HyPrimitiveSetTextureSurface(o.surface);
                flipV |= o.keepVertical != 0;
                flipU |= o.keepHorizontal != 0;
                break;
            }
        float uA = e->rect.left, vA = e->rect.top, uB = e->rect.right, vB = e->rect.bottom;
        if (flipU) {
            const float t = uA;
            uA = uB;
            uB = t;
        }
        if (flipV) {
            const float t = vA;
            vA = vB;
            vB = t;
        }
        // Top-left, top-right, bottom-left, bottom-right before flips; the entry's corners are
        // paired with these by index.
        const float uv[4][2] = {{uA, vA}, {uB, vA}, {uA, vB}, {uB, vB}};
        KfTextureVertex v[4];
        for (int k = 0; k < 4; ++k) {
            float x = e->corners[k].x, y = e->corners[k].y, z = depth;
            if (in3D) {
                // In 3-D the layout shrinks to a tenth, y is turned over, and casts are spaced in
                // z, so cast 4 lies at 0.02 before the matrix.
                x *= 0.1f;
                y *= -0.1f;
                z = float(c) * 0.005f;
            }
            // Mirroring comes before the matrix, so it is about the player's own origin, not its
            // placed position.
            if (m_flipX)
                x = -x;
            if (m_flipY)
                y = -y;
            if (m) {
                // In 2-D the matrix affects x and y only; z keeps the priority depth.
                const float px = x, py = y, pz = in3D ? z : 0.0f;
                const float* a = m->m;
                x = a[0] * px + a[4] * py + a[8] * pz + a[12];
                y = a[1] * px + a[5] * py + a[9] * pz + a[13];
                if (in3D)
                    z = a[2] * px + a[6] * py + a[10] * pz + a[14];
            }
            const CellSprite::TCOLOR& col = e->cornerColours[k];
            v[k].x = x;
            v[k].y = y;
            v[k].z = z;
            v[k].u = uv[k][0];
            v[k].v = uv[k][1];
            v[k].color = Scaled(col.a, m_colorScale[3]) << 24 | Scaled(col.r, m_colorScale[0]) << 16 |
                         Scaled(col.g, m_colorScale[1]) << 8 | Scaled(col.b, m_colorScale[2]);
        }
        // Bit 0 of the override selects m_blendMode; without it, a nonzero low byte of the draw
        // flags picks 4 and zero picks 3.
        const int blend = (m_blendOverride & 1) ? m_blendMode : ((e->drawFlags & 0xFF) ? 4 : 3);
        HyPrimitiveSetBlendMode(KfBlendMode(blend));
        HyPrimitiveSetTextureVertex(v, 4, 4);
    }
    if (!in3D) {
        env->_stackAttribute();
        env->GetAttribute()->control = savedControl;
        env->SetCurrentMatrix(&saved);
    }
    HyPrimitiveSetBlendMode(KfBlendMode(3));
    HyPrimitiveEnd();
}
