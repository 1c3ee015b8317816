/*
 * Supplies the neutral behaviour a spangle has until a derived class overrides it: updates and
 * draws do nothing, and queries answer with fixed values or an identity matrix. The working parts
 * are the starting state, the squared distance to a point and the two colour controls, which share
 * one helper. The sort manager reads the priority and flags initialised here to order spangles and
 * choose their passes.
 */
#include "nn/SpkSpangleBase.h"

namespace {

void Combine(SpColorReal* c, SPK_COLOR_BLEND_MODE mode, const SpColorReal* v)
{
    // Relies on the colour being four consecutive floats from r. Nothing is clamped: subtracting 1
    // from 0.25 stores -0.75.
    float* d = &c->r;
    const float* s = &v->r;
    for (int i = 0; i < 4; ++i) {
        switch (mode) {
        case SPK_COLOR_BLEND_MUL: d[i] *= s[i]; break;
        case SPK_COLOR_BLEND_ADD: d[i] += s[i]; break;
        case SPK_COLOR_BLEND_SUB: d[i] -= s[i]; break;
        case SPK_COLOR_BLEND_SET: d[i] = s[i]; break;
        default: return;
        }
    }
}

} // namespace

// Both colours start at zero, so multiplying keeps them there until a set or add. Pass flags 1
// with no draw flags mean the opaque pass only; setting SPK_DRAW_TRANSLUCENT moves the spangle to
// the translucent one.
SpkSpangleBase::SpkSpangleBase()
    : m_materialColor{0, 0, 0, 0}, m_generalColor{0, 0, 0, 0}, m_blendMode(3), m_priority(0), m_passFlags(1),
      m_drawFlags(0)
{
    m_tag = SPK_TAG_SPANGLE_BASE;
    SpkMatrixUnit(&m_world);
}

float SpkSpangleBase::GetDistanceToCamera(SpkCamera*) { return -1.0f; }

// An offset of (3, 4, 0) gives 25, not 5, so compare the result with squared ranges.
float SpkSpangleBase::GetDistanceToCamera(SpVector* point)
{
    const float dx = m_world.m[12] - point->x, dy = m_world.m[13] - point->y, dz = m_world.m[14] - point->z;
    return dx * dx + dy * dy + dz * dz;
}

// At priority 0 this sorts ahead of all non-negative depths, and a far-to-near walk with limit 0
// stops here.
float SpkSpangleBase::GetZDistanceToCamera(SpkCamera*) { return -1.0f; }

int SpkSpangleBase::GetNodeMatrix(SpMatrix* out, unsigned int)
{
    SpkMatrixUnit(out);
    return 0;
}

int SpkSpangleBase::GetNodeConverted(SpMatrix* out, const SpMatrix*, int)
{
    SpkMatrixUnit(out);
    return 0;
}

int SpkSpangleBase::GetNodeMatrix(SpMatrix* out, char*)
{
    SpkMatrixUnit(out);
    return 0;
}

int SpkSpangleBase::GetNodeConverted(SpMatrix* out, const SpMatrix*, char*)
{
    SpkMatrixUnit(out);
    return 0;
}

// Unlike the node queries, this leaves the output matrix untouched and still returns 1.
int SpkSpangleBase::GetCalculateMotionMoved(SpMatrix*, unsigned int, float) { return 1; }
void SpkSpangleBase::ServerPreExec() {}
void SpkSpangleBase::ServerExec() {}
void SpkSpangleBase::ServerDraw(unsigned char) {}
void SpkSpangleBase::ServerPostExec() {}
void SpkSpangleBase::SetUV(unsigned int, float, float) {}
void SpkSpangleBase::SetUV(unsigned int, float, float, float, float) {}
void SpkSpangleBase::ClearUV() {}
void SpkSpangleBase::AddUV(unsigned int, float, float) {}
void SpkSpangleBase::AddUV(unsigned int, float, float, float, float) {}
void SpkSpangleBase::SetMotionFrame(float) {}
void SpkSpangleBase::SetMotionFrame(unsigned int, float) {}
float SpkSpangleBase::GetMotionFrame(unsigned int) { return 0.0f; }
void SpkSpangleBase::SetCellSpriteActionNo(unsigned int) {}
void* SpkSpangleBase::GetTexture() { return nullptr; }
void SpkSpangleBase::SetTextureSurfaceNumber(unsigned int) {}
int SpkSpangleBase::GetTextureSurfaceNumber() { return -1; }
float SpkSpangleBase::GetMotionLinkFrame() { return 0.0f; }
float SpkSpangleBase::GetMotionLinkRate() { return 0.0f; }
void SpkSpangleBase::SetMotionLinkFrame(float, float) {}
float SpkSpangleBase::GetCellSpriteMotionMaxFrame() { return 0.0f; }
int SpkSpangleBase::InitMultiDrawObject(int, SpMatrix*) { return 0; }
void SpkSpangleBase::DirectDrawInitial(SpMatrix*) {}

// Changes the stored colour only; SPK_DRAW_MATERIAL_COLOR in m_drawFlags is left as it is.
void SpkSpangleBase::CtrlMaterialColor(SPK_COLOR_BLEND_MODE mode, const SpColorReal* color)
{
    Combine(&m_materialColor, mode, color);
}

void SpkSpangleBase::CtrlGeneralColor(SPK_COLOR_BLEND_MODE mode, const SpColorReal* color)
{
    Combine(&m_generalColor, mode, color);
}
