/*
 * Plays cell-sprite animations and draws their queue as textured quads. SpangleCellSprite gathers
 * a scene, a crop table and a texture list through AttachResource and builds one player when it
 * has all three. SetMotionFrame then sets the player's frame and calculates its scene, and
 * ServerDraw passes the world matrix to the player's _DrawProcess, which turns queue entries into
 * strips. SetNextAnimBank, NextFrameSkip and SkipAnimation share one queued bank number, -1 for
 * none.
 */
#include "nn/SpkCellSprite.h"

#include "nnlib/nnGL.h"

#include <cmath>
#include <new>

#include "nn/SpkEnv.h"
#include "nn/SpkEssenceCellSprite.h"
#include "nn/SpkPrimitive.h"
#include "nnlib/DrawPrim/nnDrawPrim.h"
#include "nnlib/Texture/nnTexList.h"

using CellSprite::TCOLOR;
using CellSprite::TDRAWQUEUE;

CCsPlayerSP::CCsPlayerSP()
    : m_flipH(0), m_flipV(0), m_r(1.0f), m_g(1.0f), m_b(1.0f), m_a(1.0f), m_blendMode(3), m_controlFlags(0),
      m_priority(5000), m_nextAnimBank(-1), m_textures(nullptr), m_scene(nullptr)
{
    // The slots have no initializer of their own; cancelling writes every field, so they start
    // with cell -1 and a null texture.
    for (int i = 0; i < 4; ++i)
        CancelTextureExchange(i);
}

int CCsPlayerSP::_DrawProcess(unsigned int, SpMatrix*) { return 0; }

int CCsPlayerSP::Initialize(CCsTextureCropsSP* textures, CellSprite::CScene* scene, unsigned int loop, float speed,
                            int priority)
{
    SetCsTextures(textures);
    SetCsScene(scene);
    SetLoop(loop != 0);
    SetSpeed(speed);
    m_priority = priority;
    return InitializeScene();
}

void CCsPlayerSP::SetCsTextures(CCsTextureCropsSP* textures)
{
    SetTexCrops(textures);
    m_textures = textures;
}

void CCsPlayerSP::SetCsScene(CellSprite::CScene* scene)
{
    SetScene(scene);
    m_scene = scene;
}

int CCsPlayerSP::GetEndFrame() const
{
    if (!m_scene)
        return -1;
    const CellSprite::CAnimBank* bank = m_scene->GetAnimBank(GetAnimBankNo());
    return bank ? bank->GetEndFrame() : -1;
}

void CCsPlayerSP::NextFrameSkip(float step)
{
    NextFrame(step);
    if (m_nextAnimBank != -1 && GetFrame() >= float(GetEndFrame())) {
        SetAnimBankNo(m_nextAnimBank);
        SetFrame(0.0f);
        SetLoop(true);
        m_nextAnimBank = -1;
    }
}

void CCsPlayerSP::SetNextAnimBank(int bank)
{
    m_nextAnimBank = bank;
    SetLoop(false);
}

// A queued bank becomes current first, so GetEndFrame below answers for the new bank, not the one
// being left.
void CCsPlayerSP::SkipAnimation()
{
    if (m_nextAnimBank != -1) {
        SetAnimBankNo(m_nextAnimBank);
        SetFrame(0.0f);
        SetLoop(true);
        m_nextAnimBank = -1;
    }
    SetFrame(float(GetEndFrame()));
}

void CCsPlayerSP::RegistTextureExchange(int slot, int cell, void* texture, unsigned int a, unsigned int b)
{
    if (slot < 0 || slot >= 4)
        return;
    m_textureExchange[slot] = {cell, texture, a, b};
}

void CCsPlayerSP::CancelTextureExchange(int slot)
{
    if (slot < 0 || slot >= 4)
        return;
    m_textureExchange[slot] = {-1, nullptr, 0, 0};
}

void _MatrixCalcVector(SpVector* out, const SpMatrix* m, SpVector* in)
{
    const SpVector* s = in ? in : out;
    // All three inputs are read before the first write, because out may also be the input vector.
    const float x = s->x, y = s->y, z = s->z;
    out->x = m->m[0] * x + m->m[1] * y + m->m[2] * z;
    out->y = m->m[4] * x + m->m[5] * y + m->m[6] * z;
    out->z = m->m[8] * x + m->m[9] * y + m->m[10] * z;
}

namespace {

// A channel scaled by the player's colour; scales above 1 saturate at 255.
uint32_t Scale(uint8_t channel, float scale)
{
    const float v = float(channel) * scale;
    // The negated test sends NaN to 0 along with negatives, which have no defined conversion to
    // unsigned. Fractions are cut: 101 at scale 0.5 is 50.5 and gives 50.
    if (!(v > 0.0f))
        return 0;
    return v >= 255.0f ? 255u : uint32_t(v);
}

uint32_t ScaledColor(const TCOLOR& c, const CCsPlayerSP& p)
{
    return Scale(c.r, p.m_r) << 24 | Scale(c.g, p.m_g) << 16 | Scale(c.b, p.m_b) << 8 | Scale(c.a, p.m_a);
}

} // namespace

// Answers the whole queue count, entries skipped as unused, hidden or outside the texture list
// included. A null list, environment or world draws no entry, yet the count is the same.
int CCsPlayerNN::_DrawProcess(unsigned int mode, SpMatrix* world)
{
    const int count = GetQueueCount();
    _NNS_TEXLIST* list = m_textures ? m_textures->m_texList : nullptr;
    const SpkEnv* env = _gpCurrentEnv;
    const auto& gl = nnGetGlTable();
    for (int i = 0; list && env && world && i < count; ++i) {
        const TDRAWQUEUE* e = GetDrawQueue(i);
        if (!e || !e->used || !e->shown)
            continue;
        if (e->texture < 0 || e->texture >= list->count)
            continue;
        float cx[4], cy[4];
        for (int k = 0; k < 4; ++k) {
            // Mode 0 keeps the corner units; other modes take a tenth and turn y over, so (10, 20)
            // becomes (1, -2). The flips mirror about the sprite's origin, before the world offset
            // is added.
            cx[k] = mode == 0 ? e->corners[k].x : e->corners[k].x * 0.1f;
            cy[k] = mode == 0 ? e->corners[k].y : -e->corners[k].y * 0.1f;
            if (m_flipH)
                cx[k] = -cx[k];
            if (m_flipV)
                cy[k] = -cy[k];
        }
        uint32_t colors[4];
        for (int k = 0; k < 4; ++k)
            colors[k] = ScaledColor(e->cornerColours[k], *this);
        const float* w = world->m;
        // Only lengths are taken from these matrix entries, so a rotation in the world matrix does
        // not turn the quad.
        const float sx = std::sqrt(w[0] * w[0] + w[4] * w[4] + w[8] * w[8]);
        const float sy = std::sqrt(w[1] * w[1] + w[5] * w[5] + w[9] * w[9]);
        float left = e->rect.left, top = e->rect.top, right = e->rect.right, bottom = e->rect.bottom;
        if (e->drawFlags & 0x400)
            std::swap(left, right);
        if (e->drawFlags & 0x800)
            std::swap(top, bottom);

        nnSetPrimitiveTexNum(list, e->texture);
        nnSetPrimitiveTexState(0, 0, 0, 0);
        nnSetPrimitiveBlend(1);
        if (m_controlFlags & CS_CONTROL_BLEND_MODE)
            SpkPrimitiveSetUpBlendMode(m_blendMode);
        else
            nnSetPrimitiveBlend((e->drawFlags & 0xFF) ? 0 : 1);

        // The parallelogram spanned from the top-left corner by the two edges to the
        // top-right and bottom-left ones.
        float e1x = (cx[1] - cx[0]) * 0.5f, e1y = (cy[1] - cy[0]) * 0.5f;
        float e2x = (cx[2] - cx[0]) * 0.5f, e2y = (cy[2] - cy[0]) * 0.5f;
        // The centre is taken before the half edges are scaled, so the quad grows about its
        // centre. Corners (0,0), (10,0) and (0,20) without offset centre on (5,10); with sx 2, x
        // then runs from -5 to 15.
        const float mx = cx[0] + e1x + e2x + w[12], my = cy[0] + e1y + e2y + w[13];
        e1x *= sx, e1y *= sy, e2x *= sx, e2y *= sy;
        // The corner order 0, 2, 1, 3 makes two triangles that share the edge from 2 to 1. Corner
        // 3 gives only its colour; its position follows from the other three.
        const _spkPrimitivePolygon strip[4] = {
            {mx - e1x - e2x, my - e1y - e2y, 0.0f, colors[0], left, top},
            {mx - e1x + e2x, my - e1y + e2y, 0.0f, colors[2], left, bottom},
            {mx + e1x - e2x, my + e1y - e2y, 0.0f, colors[1], right, top},
            {mx + e1x + e2x, my + e1y + e2y, 0.0f, colors[3], right, bottom},
        };
        nnBeginDrawPrimitive2D(NND_PRIM2D_FORMAT_PCT, 1);
        gl.DepthMask(GL_FALSE);
        gl.ShadeModel(GL_SMOOTH);
        _spkDrawPixelStrip(env, strip, 4);
        gl.DepthMask(GL_TRUE);
    }
    SpkPopCurrentTexParameter();
    return count;
}

SpangleCellSprite::~SpangleCellSprite() { delete m_player; }

SpkSpangleBase* SpangleCellSprite::SetUp() { return new SpangleCellSprite; }

int SpangleCellSprite::AttachResource(SpkEssenceBase* essence)
{
    if (!essence)
        return 1;
    switch (essence->m_tag) {
    case SPK_TAG_ESSENCE_CS_SCENE:
        m_scene = static_cast<SpkEssenceCellSpriteCSA*>(essence)->m_scene;
        break;
    case SPK_TAG_ESSENCE_CS_CROPS:
        m_table = static_cast<SpkEssenceCellSpriteCSC*>(essence)->m_crops;
        // An attached table starts without a list, so the texture essence has to come after it
        // before a player can be built.
        if (m_table)
            m_table->SetTexture(nullptr);
        break;
    default:
        // A texture essence gives the table its list; without a table it is ignored.
        if (_NNS_TEXLIST* list = _spkEssenceTextureList(essence); list && m_table)
            m_table->SetTexture(list);
        break;
    }
    // The player is built once, with the scene and table held at that moment. If allocation fails,
    // m_player stays null and the next attachment tries again.
    if (m_scene && m_table && m_table->GetTexture() && !m_player) {
        m_player = new (std::nothrow) CCsPlayerNN;
        if (m_player)
            m_player->Initialize(m_table, m_scene, 1, 1.0f, 5000);
    }
    return 1;
}

void SpangleCellSprite::ServerDraw(unsigned char)
{
    if (m_player)
        m_player->Draw(&m_world);
}

void SpangleCellSprite::SetMotionFrame(float frame)
{
    if (!m_player)
        return;
    m_player->SetFrame(frame);
    m_player->CalcScene(false);
}

void SpangleCellSprite::SetMotionFrame(unsigned int, float frame) { SetMotionFrame(frame); }

// Queuing and skipping in one go jumps straight to the end frame of the action's bank, with
// looping on.
void SpangleCellSprite::SetCellSpriteActionNo(unsigned int action)
{
    if (!m_player)
        return;
    m_player->SetNextAnimBank(int(action));
    m_player->SkipAnimation();
}

float SpangleCellSprite::GetCellSpriteMotionMaxFrame()
{
    if (!m_scene)
        return 0.0f;
    // Bank 0 is measured, whichever bank is playing.
    const CellSprite::CAnimBank* bank = m_scene->GetAnimBank(0);
    return bank ? float(bank->GetEndFrame()) : 0.0f;
}
