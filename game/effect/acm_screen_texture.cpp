/*
 * Leaf modules that work with screen-sized textures: one queues a copy node, one puts a buffer's
 * texture into a private copy of the leaf's texture list, and one draws a blended quad over the
 * screen. ExecCalling1st reads the parameter block, and DrawCallingNow acts in each frame of the
 * window. The copy and the post effect only queue a node there. The quad itself is drawn by
 * DrawSpangleCall, with the colour saved when the node was queued.
 */
#include "game/effect/acm_screen_texture.h"

#include <cstdint>

#include "nn/SpkBufferManager.h"
#include "nn/SpkEnv.h"
#include "nn/SpkServer.h"
#include "nn/SpkSortManager.h"
#include "nnlib/Texture/nnTexList.h"
#include "nnlib/nnGL.h"

namespace {

// Gives null for a missing leaf as well as for a leaf without a drawable, so callers make one
// test.
SpkSpangleBase* Drawable(const _ackLeafStatus* leaf) { return leaf ? leaf->spangle : nullptr; }

// Hands the node to this frame's sort with the drawable's placement and priority.
void Queue(SpkSpangleBase* node, const SpkSpangleBase* drawable)
{
    // Placement is written before the node is attached, so the sort does not see last frame's
    // values. Both pointers must be non-null; the callers test them.
    node->m_world = drawable->m_world;
    node->m_priority = drawable->m_priority;
    SpkSpangleServer* server = _spkGetDefaultSpangleServer();
    if (server && server->m_sortManager) {
        server->m_sortManager->AttachSpangle(node);
    }
}

} // namespace

// --- Texture copy -----------------------------------------------------------------------

_acmTextureCopy::_acmTextureCopy(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmStatusModule(trunk, branch, leaf, SpkMakeTag("TRSR"))
{
    m_callFlags |= ACK_MOM_WANTS_DRAW;
}

_acmTextureCopy::~_acmTextureCopy() { delete m_node; }

_ackMomBase* _acmTextureCopy::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmTextureCopy(t, b, l);
}

void _acmTextureCopy::ExecCalling1st(SpMatrix*, float)
{
    // An existing node is kept, so a repeated first call neither leaks it nor reads the block
    // again.
    if (Disabled() || m_node) {
        return;
    }
    const _acmTextureCopyParam* p = Block<_acmTextureCopyParam>();
    if (!p) {
        return;
    }
    m_node = new SpkSpangleCopyTexture;
    if (!m_node) {
        SetStatus(ACM_STATUS_DISABLED);
        return;
    }
    m_node->m_passFlags = SPK_GAME_LAYER_TRANSLUCENT;
    // The bounds are the screen as it is now; a later change of size is not followed.
    const int width = _gpCurrentEnv ? int(_gpCurrentEnv->m_screenWidth) : 0;
    // Without an environment both sizes are 0.
    const int height = _gpCurrentEnv ? int(_gpCurrentEnv->m_screenHeight) : 0;
    m_node->SetCopyParam(p->buffer, p->kind, p->scale, p->sortMode, p->sortOffset, width, height);
}

void _acmTextureCopy::DrawCallingNow(SpMatrix*, float)
{
    SpkSpangleBase* s = Drawable(m_leafStatus);
    if (Disabled() || !m_node || !s) {
        return;
    }
    Queue(m_node, s);
}

// --- Texture swap -----------------------------------------------------------------------

_acmTextureSwap::_acmTextureSwap(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmStatusModule(trunk, branch, leaf, SpkMakeTag("TRSR"))
{
    m_callFlags |= ACK_MOM_WANTS_DRAW;
}

_acmTextureSwap::~_acmTextureSwap()
{
    // The drawable gets its source texture back before the copy it may be using is deleted; the
    // other order would leave it with a dead pointer.
    Restore();
    delete m_copy;
}

_ackMomBase* _acmTextureSwap::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmTextureSwap(t, b, l);
}

void _acmTextureSwap::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    const _acmTextureSwapParam* p = Block<_acmTextureSwapParam>();
    if (!p) {
        return;
    }
    // The draw calls work from these members and do not go back to the block.
    m_word0 = p->word0;
    m_texture = p->texture;
    m_slot = p->slot;
    m_buffer = p->buffer;
}

// Builds the private copy once, then refreshes its swapped entry and attaches it on every call.
// Working on a copy leaves the source's texture list unchanged, so Restore can put the source
// back.
void _acmTextureSwap::DrawCallingNow(SpMatrix*, float)
{
    SpkSpangleBase* s = Drawable(m_leafStatus);
    if (Disabled() || !s) {
        return;
    }
    if (!m_copy) {
        // Retried every frame until the leaf has a texture essence at the index.
        SpkEssenceBase* source = GetLeafTexture(m_texture);
        if (!source) {
            return;
        }
        m_source = source;
        if (source->m_tag != SPK_TAG_ESSENCE_TEXTURE) {
            return;
        }
        m_copy = new SpkEssenceTextureSwap;
        if (!m_copy) {
            return;
        }
        // A failed copy is dropped, which makes the next frame start again from the lookup.
        if (!m_copy->CopyFrom(static_cast<SpkEssenceTextureBase*>(source))) {
            delete m_copy;
            m_copy = nullptr;
            return;
        }
    }
    // Looked up each frame; while the buffer has no texture list nothing is attached in that call.
    const _NNS_TEXLIST* buffer = SpkGameBufferTexList(m_buffer);
    if (!buffer) {
        return;
    }
    // A slot past the copy's entries leaves the copy as the source's.
    if (m_slot < uint32_t(m_copy->m_texList->count)) {
        // Only the buffer's first entry is used. In a list of 3, slot 1 replaces the second
        // texture, and slot 3 is already out of range.
        m_copy->m_texList->entries[m_slot] = buffer->entries[0];
    }
    s->AttachResource(m_copy);
    m_attached = true;
}

void _acmTextureSwap::DrawCallingFinished(SpMatrix*, float)
{
    // The copy stays on the drawable after the window, unless the leaf's texture at
    // the index has become the copy itself.
    if (m_source && m_copy && GetLeafTexture(m_texture) == m_copy) {
        Restore();
        m_source = nullptr;
    }
}

// Acts only if the copy was attached. The flag is cleared in any case, so a second call, such as
// the one from the destructor, does nothing.
void _acmTextureSwap::Restore()
{
    SpkSpangleBase* s = Drawable(m_leafStatus);
    if (m_attached && s && m_source) {
        s->AttachResource(m_source);
    }
    m_attached = false;
}

// --- Post effect ------------------------------------------------------------------------

_acmPostEffect::_acmPostEffect(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmStatusModule(trunk, branch, leaf, SpkMakeTag("TRSR"))
{
    m_callFlags |= ACK_MOM_WANTS_DRAW;
}

_acmPostEffect::~_acmPostEffect() { delete m_node; }

_ackMomBase* _acmPostEffect::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmPostEffect(t, b, l);
}

void _acmPostEffect::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled() || m_node) {
        return;
    }
    const _acmPostEffectParam* p = Block<_acmPostEffectParam>();
    if (!p) {
        return;
    }
    m_node = new SpkSpanglePostEffect;
    if (!m_node) {
        SetStatus(ACM_STATUS_DISABLED);
        return;
    }
    // A plain back pointer. The module's destructor deletes the node, so the node does not outlive
    // its owner.
    m_node->m_owner = this;
    m_texture = p->texture;
    m_program = p->program;
    m_copy = p->copy;
}

void _acmPostEffect::DrawCallingNow(SpMatrix*, float)
{
    SpkSpangleBase* s = Drawable(m_leafStatus);
    if (Disabled() || !m_node || !s) {
        return;
    }
    // Saved now because DrawSpangleCall takes its colour from the member, not from the drawable.
    m_color = s->m_materialColor;
    Queue(m_node, s);
}

// Saves both matrix stacks, optionally refreshes the texture from the screen, then draws one
// textured quad, through a shader program if there is one.
void _acmPostEffect::DrawSpangleCall(SpMatrix* matrix)
{
    _NNS_TEXLIST* texture = SpkGameBufferTexList(m_texture);
    if (!texture || !matrix) {
        return;
    }
    const int width = _gpCurrentEnv ? int(_gpCurrentEnv->m_screenWidth) : 0;
    const int height = _gpCurrentEnv ? int(_gpCurrentEnv->m_screenHeight) : 0;
    const NnGlTable& gl = nnGetGlTable();
    gl.MatrixMode(GL_PROJECTION);
    gl.PushMatrix();
    gl.LoadIdentity();
    // Bottom is 1 and top is -1, so y is flipped: a vertex at y = -1 lands at the top of the
    // screen.
    gl.Ortho(-1.0, 1.0, 1.0, -1.0, -1.0, 1.0);
    gl.MatrixMode(GL_MODELVIEW);
    gl.PushMatrix();
    gl.LoadMatrixf(matrix->m);
    // Has to come before the quad, which samples this same texture.
    if (m_copy) {
        CopyTextureX(texture, width, height);
    }
    // A program buffer is data whose pointer is the program's handle.
    const void* program = m_program != -1 ? SpkBufferManagerGetData(m_program, nullptr) : nullptr;
    const GLhandleARB handle = GLhandleARB(uintptr_t(program));
    // With a program of -1, or a buffer without data, the handle is 0 and the quad is drawn by the
    // fixed pipeline.
    if (handle) {
        gl.UseProgramObjectARB(handle);
        // GL sets a uniform on the program in use, so this follows UseProgramObjectARB. The 0 is
        // the texture unit bound just below.
        gl.Uniform1iARB(gl.GetUniformLocationARB(handle, "sampler1"), 0);
    }
    gl.ActiveTexture(GL_TEXTURE0);
    gl.Enable(GL_TEXTURE_2D);
    gl.BindTexture(GL_TEXTURE_2D, texture->entries[0].texture);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Each row is u, v, x, y. The first, (0, 1) at (-1, -1), puts the texture's upper left corner
    // at the screen's upper left under an identity matrix.
    static const float kCorners[4][4] = {{0, 1, -1, -1}, {0, 0, -1, 1}, {1, 0, 1, 1}, {1, 1, 1, -1}};
    gl.Begin(GL_QUADS);
    gl.Color4f(m_color.r, m_color.g, m_color.b, m_color.a);
    for (const float* c : kCorners) {
        // The coordinate goes first, because Vertex3f emits the vertex with whatever coordinate is
        // current.
        gl.MultiTexCoord2fv(GL_TEXTURE0, c);
        gl.Vertex3f(c[2], c[3], 0.0f);
    }
    gl.End();
    if (handle) {
        gl.UseProgramObjectARB(0);
    }
    // Blending stays on: what the effect draws next blends over the quad.
    gl.Disable(GL_TEXTURE_2D);
    // Modelview is still the current mode, so its stack is popped first, then projection. The mode
    // is left at modelview.
    gl.PopMatrix();
    gl.MatrixMode(GL_PROJECTION);
    gl.PopMatrix();
    gl.MatrixMode(GL_MODELVIEW);
}
