/*
 * Runs one emitted leaf: a spangle built from the control's resources, steered by a chain of
 * modules made from one momentum list. The control comes from the data instance's leaf cursor,
 * which the caller must have set before construction. ServerExec builds the matrix, lets the
 * modules change it and passes it to the spangle; ServerDraw draws with that matrix or queues the
 * spangle for sorting; ServerPostExec advances the age and ends the leaf. Leaf and modules share
 * m_leafStatus. A failed leaf does nothing in these passes, while an ended one still ages.
 */
#include "utility/mistrel/AckLeaf.h"

#include <cmath>

#include "nn/SpkEssence.h"
#include "nn/SpkPrimitive.h"
#include "nn/SpkServer.h"
#include "nn/SpkSortManager.h"
#include "nn/SpkSpangleBase.h"
#include "utility/mistrel/AckClip.h"
#include "utility/mistrel/AckMath.h"

// The caller owns the result and gives it back through _ackDeleteMatrix. Null when the heap has no
// room, which callers must test.
SpMatrix* _ackNewMatrix()
{
    auto* m = static_cast<SpMatrix*>(_spkAlloc(sizeof(SpMatrix)));
    if (m) {
        SpkMatrixUnit(m);
    }
    return m;
}

// Takes the pointer by reference and nulls it, so a second call does nothing.
void _ackDeleteMatrix(SpMatrix*& m)
{
    if (m) {
        _spkFree(m);
        m = nullptr;
    }
}

void _ackPositionOnly(SpMatrix* m) { SpkMatrixUnitRotate(m); }

namespace {

// A lifetime drawn between the control's bounds: whole steps above the minimum. The
// draw is kept as a float, so that no bound of the data overflows an integer.
float Lifetime(const _acdLeafControl* c)
{
    // -1 stands for no end: ServerPostExec ends a leaf by age only when its lifetime is above 0.
    if (c->lifeMin < 0.0f) {
        return -1.0f;
    }
    if (c->lifeMax < 0.0f) {
        return c->lifeMin;
    }
    // The added 1 puts the maximum within reach. For bounds 10 and 12 the span is 3; a draw of 2.7
    // truncates to 2 and gives 12.
    const float span = c->lifeMax + 1.0f - c->lifeMin;
    return c->lifeMin + std::trunc(SpkRandom(span));
}

// Must agree with the cases of _setUpResources: a type let through here without a case there gets
// no spangle, and the leaf fails all the same.
bool KnownResourceType(uint32_t type)
{
    return type == ACK_RESOURCE_MODEL || type == ACK_RESOURCE_CELL_SPRITE || type == ACK_RESOURCE_CAMERA ||
           type == ACK_RESOURCE_LIGHT || type == ACK_RESOURCE_PRIMITIVE;
}

void SetFlag(uint32_t& word, uint32_t bit, bool on)
{
    word = on ? word | bit : word & ~bit;
}

} // namespace

_ackLeaf::_ackLeaf(_ackTrunkStatus* trunk, _ackBranchStatus* branch, const _ackLeafSetup* setup)
    : m_leafStatus{}, m_control(trunk->dataInst ? trunk->dataInst->m_curLeaf : nullptr), m_prev(nullptr),
      m_next(nullptr), m_parent(nullptr), m_children(nullptr), m_reference(nullptr), m_age(0.0f), m_repeat(0.0f),
      m_controlIndex(setup->controlIndex), m_trunkStatus(trunk), m_branchStatus(branch), m_dataInst(trunk->dataInst),
      m_lifetime(-1.0f), m_modules(nullptr), m_listMatrix(nullptr), m_coordMatrix(nullptr), m_detachMatrix(nullptr),
      m_listId(-1), m_clip(ACK_CLIP_FIRST_UPDATE), m_attachedTo(nullptr), m_referenced(0)
{
    m_tag = ACK_TAG_LEAF;
    SpkMatrixUnit(&m_matrix);
    m_leafStatus.localRate = 1.0f;
    m_leafStatus.emitCount = uint16_t(setup->emitCount);
    m_leafStatus.emitIndex = uint16_t(setup->emitIndex);
    // Also covers a missing data instance, since m_control is null then too. The code below can
    // therefore use m_dataInst without a test.
    if (!m_control) {
        Fail();
        return;
    }
    m_leafStatus.resourceType = m_control->resourceType;
    // Points into the effect chunk itself, so the chunk must stay in place for as long as the leaf
    // lives.
    m_leafStatus.resource = &m_control->resource;
    m_lifetime = Lifetime(m_control);
    // A drawable of a kind the kernel does not know, or one the heap cannot hold,
    // leaves nothing for the passes to work on.
    if (!KnownResourceType(m_control->resourceType)) {
        Fail();
        return;
    }
    _setUpResources(setup->model, setup->texture);
    if (!m_leafStatus.spangle) {
        Fail();
        return;
    }
    // The factories receive the address of m_leafStatus, so the spangle and resources are set in
    // it before they run.
    BuildModules();
    SpkSpangleBase* s = m_leafStatus.spangle;
    SetFlag(s->m_drawFlags, SPK_DRAW_NO_DEPTH_WRITE, m_control->flags & ACD_LEAF_NO_DEPTH_WRITE);
    SetFlag(s->m_drawFlags, SPK_DRAW_NO_DEPTH_TEST, m_control->flags & ACD_LEAF_NO_DEPTH_TEST);
}

_ackLeaf::~_ackLeaf()
{
    // Modules were made with pointers to m_leafStatus, so they go before the spangle it names.
    DeleteModules();
    delete m_leafStatus.spangle;
    m_leafStatus.spangle = nullptr;
    _ackDeleteMatrix(m_listMatrix);
    _ackDeleteMatrix(m_coordMatrix);
    _ackDeleteMatrix(m_detachMatrix);
    m_status |= ACK_LEAF_ENDED;
}

SpkEssenceBase* _ackLeaf::Entry(unsigned int list, unsigned int index) const
{
    const _acdResourceList& l = m_control->resource.list[list];
    // An index of ~0u fails here whatever the count, which is how a negative choice ends up as no
    // resource.
    if (index >= l.num || !m_dataInst) {
        return nullptr;
    }
    return m_dataInst->GetResourcePtr(*l.index[index]);
}

void _ackLeaf::AttachEntry(unsigned int list, unsigned int index)
{
    SpkEssenceBase* e = Entry(list, index);
    if (e && m_leafStatus.spangle) {
        m_leafStatus.spangle->AttachResource(e);
    }
}

// With `replace` the old spangle is gone even if no new one can be made, so the leaf may be left
// with none; without it an existing spangle is kept whatever its id.
SpkSpangleBase* _ackLeaf::MakeSpangle(unsigned int id, bool replace)
{
    if (m_leafStatus.spangle && !replace) {
        return m_leafStatus.spangle;
    }
    delete m_leafStatus.spangle;
    m_leafStatus.spangle = nullptr;
    SpkSpangleServer* server = _spkGetDefaultSpangleServer();
    SpkSpangleSetup factory = server ? server->_GetSpangleSetup(id) : nullptr;
    m_leafStatus.spangle = factory ? factory() : nullptr;
    return m_leafStatus.spangle;
}

void _ackLeaf::_setUpResources(int8_t model, int8_t texture)
{
    const uint32_t flags = m_control->flags;
    switch (m_control->resourceType) {
    case ACK_RESOURCE_MODEL: {
        SpkSpangleBase* s = MakeSpangle(0, true);
        if (!s) {
            return;
        }
        s->m_blendMode = m_control->drawMode;
        SetFlag(s->m_drawFlags, SPK_DRAW_NO_ALPHA_WRITE, flags & ACD_LEAF_NO_ALPHA_WRITE);
        s->m_priority = m_branchStatus->priority;
        // Choices are signed bytes; a negative one names no entry.
        AttachEntry(0, model >= 0 ? unsigned(model) : ~0u);
        AttachEntry(3, texture >= 0 ? unsigned(texture) : ~0u);
        AttachEntry(1, 0);
        AttachEntry(2, 0);
        SpkEssenceBase* morph = Entry(2, 1);
        // The second entry of list 2 may be absent or of another kind; only a morph target is
        // attached from it.
        if (morph && morph->m_tag == SPK_TAG_ESSENCE_MORPH_TARGET) {
            s->AttachResource(morph);
        }
        break;
    }
    case ACK_RESOURCE_CELL_SPRITE:
        if (MakeSpangle(4, false)) {
            AttachEntry(0, 0);
            // The two entries go together: with just one in the list, neither is attached.
            if (m_control->resource.list[1].num >= 2) {
                AttachEntry(1, 0);
                AttachEntry(1, 1);
            }
        }
        break;
    case ACK_RESOURCE_CAMERA:
        if (MakeSpangle(5, false)) {
            AttachEntry(1, 0);
        }
        break;
    case ACK_RESOURCE_LIGHT:
        if (MakeSpangle(7, false)) {
            AttachEntry(0, 0);
            AttachEntry(1, 0);
        }
        break;
    case ACK_RESOURCE_PRIMITIVE: {
        SpkSpangleBase* s = MakeSpangle(8, false);
        if (!s) {
            return;
        }
        s->m_blendMode = m_control->drawMode;
        SetFlag(s->m_drawFlags, SPK_DRAW_NO_ALPHA_WRITE, flags & ACD_LEAF_NO_ALPHA_WRITE);
        AttachEntry(0, 0);
        s->m_priority = m_branchStatus->priority;
        // The cast is unchecked, so the factory registered under 8 must make an
        // SpkSpanglePrimitive.
        auto* p = static_cast<SpkSpanglePrimitive*>(s);
        p->m_halfWidth = m_control->halfWidth;
        p->m_halfHeight = m_control->halfHeight;
        p->SetUpLeafPrimitive();
        break;
    }
    default:
        break;
    }
}

void _ackLeaf::DeleteModules()
{
    for (_ackMomBase* m = m_modules; m;) {
        // Read before the delete, as the link lies in the module itself.
        _ackMomBase* next = m->m_next;
        delete m;
        m = next;
    }
    m_modules = nullptr;
}

// Expects an empty chain, so _setCurrentMomlistId deletes the old modules first. A list that is
// not found counts 0 modules, which is no failure.
void _ackLeaf::BuildModules()
{
    AckDataInst* d = m_dataInst;
    AckMomServer* server = m_trunkStatus->momServer;
    // The cursors are shared with other users of the data instance, so this leaf is made current
    // again. Its index is looked up in the current branch, which must be the leaf's own.
    d->SetCurrentLeafData(m_controlIndex);
    const uint32_t n = d->GetMomNum(m_listId);
    _ackMomBase** link = &m_modules;
    for (uint32_t i = 0; i < n; ++i) {
        // The factory is not handed the record; the data instance's module cursor is what names it
        // during the call.
        d->SetCurrentMomData(m_listId, i);
        AckMomSetup factory = server && d->m_curMom ? server->_GetMomentumSetup(d->m_curMom->id) : nullptr;
        _ackMomBase* module = factory ? factory(m_trunkStatus, m_branchStatus, &m_leafStatus) : nullptr;
        // One module that cannot be made fails the whole leaf, and those already built are
        // deleted.
        if (!module) {
            DeleteModules();
            Fail();
            return;
        }
        *link = module;
        // Appending at the tail keeps the modules in the order of the list's records, which is the
        // order the passes run them in.
        link = &module->m_next;
    }
}

int _ackLeaf::NodeMatrix(SpMatrix* out, unsigned int node) const
{
    // A local takes the result, so `out` is untouched when there is no spangle or no such node.
    SpMatrix m;
    if (!m_leafStatus.spangle || !m_leafStatus.spangle->GetNodeMatrix(&m, node)) {
        return 0;
    }
    *out = m;
    return 1;
}

void _ackLeaf::ClipTests()
{
    // Both bits are judged anew on each call. The tests run if either the update or the draw flag
    // asks for them, since ServerDraw reads the same bits later.
    m_clip &= ~(ACK_CLIP_OFF_SCREEN | ACK_CLIP_OUTSIDE);
    const uint32_t flags = m_control->flags;
    if ((flags & (ACD_LEAF_SCREEN_UPDATE | ACD_LEAF_SCREEN_DRAW)) && _ackOffScreen(&m_matrix, m_control->radius)) {
        m_clip |= ACK_CLIP_OFF_SCREEN;
    }
    if (flags & (ACD_LEAF_CLIP_UPDATE | ACD_LEAF_CLIP_DRAW)) {
        float d;
        // A bound of 0 or less is switched off. With clipFar 50 and clipNear 0, a distance of 60
        // is outside and one of 10 is not. If no distance can be had, the leaf counts as inside.
        if (_ackCameraDistance2(&m_matrix, &d) &&
            ((m_control->clipFar > 0.0f && d > m_control->clipFar) ||
             (m_control->clipNear > 0.0f && d < m_control->clipNear))) {
            m_clip |= ACK_CLIP_OUTSIDE;
        }
    }
}

void _ackLeaf::ServerExec(SpMatrix* parent)
{
    if (Ended() || Failed()) {
        return;
    }
    const uint32_t flags = m_control->flags;
    // Before the first update m_matrix is still the unit matrix and says nothing about where the
    // leaf is, so the tests wait.
    if (!(m_clip & ACK_CLIP_FIRST_UPDATE)) {
        ClipTests();
        if (((flags & ACD_LEAF_SCREEN_UPDATE) && (m_clip & ACK_CLIP_OFF_SCREEN)) ||
            ((flags & ACD_LEAF_CLIP_UPDATE) && (m_clip & ACK_CLIP_OUTSIDE))) {
            return;
        }
    }
    if (m_trunkStatus->updated && !(m_leafStatus.flags & ACK_LEAF_SECOND_UPDATE)) {
        return;
    }
    if (m_leafStatus.flags & ACK_LEAF_DETACHED) {
        if (m_detachMatrix) {
            m_matrix = *m_detachMatrix;
        } else {
            SpkMatrixUnit(&m_matrix);
        }
    } else {
        m_matrix = *parent;
    }
    if (!m_control->fullMatrix) {
        _ackPositionOnly(&m_matrix);
    }
    const _acdMomentumList* list = m_dataInst->GetMomlist(m_listId);
    if (list && list->startMatrixMode) {
        // The constructor builds the first list's modules without a start matrix, so a unit one is
        // made here on first need.
        if (!m_listMatrix) {
            m_listMatrix = _ackNewMatrix();
        }
        if (m_listMatrix) {
            SpVector position;
            // Taken out first, because the next call overwrites m_matrix with the start matrix
            // combined with this position.
            SpkMatrixGetTranslate(&position, &m_matrix);
            SpkMatrixTranslate(&m_matrix, &position, m_listMatrix);
        }
    }
    SpkSpangleBase* s = m_leafStatus.spangle;
    // Colours and UV are set anew before the modules run, so that their changes do not build up
    // from pass to pass.
    s->m_materialColor = m_trunkStatus->color;
    s->m_generalColor = m_trunkStatus->color;
    if (m_leafStatus.resourceType == ACK_RESOURCE_PRIMITIVE) {
        s->SetUV(0, 0.0f, 0.0f, 1.0f, 1.0f);
    } else {
        s->ClearUV();
    }
    m_leafStatus.flags &= ~(ACK_LEAF_UPDATE_A | ACK_LEAF_UPDATE_B);
    for (_ackMomBase* m = m_modules; m; m = m->m_next) {
        m_dataInst->m_curMom = m->m_mom;
        m->_serverExec(&m_matrix, m->_getStep());
    }
    // A module may have set the flag in the loop above. The parent is kept rather than m_matrix,
    // because the modules are applied on top of it again in the next pass.
    if ((m_leafStatus.flags & ACK_LEAF_DETACHED) && !m_detachMatrix) {
        m_detachMatrix = _ackNewMatrix();
        if (m_detachMatrix) {
            *m_detachMatrix = *parent;
        }
    }
    s->m_world = m_matrix;
    s->ServerExec();
}

void _ackLeaf::ServerDraw(SpMatrix*)
{
    if (Ended() || Failed()) {
        return;
    }
    const uint32_t flags = m_control->flags;
    // These cases return before the modules' draw step, whereas a hidden leaf still runs it.
    if (((flags & ACD_LEAF_ATTACH) && !m_reference) || ((flags & ACD_LEAF_SCREEN_DRAW) && (m_clip & ACK_CLIP_OFF_SCREEN)) ||
        ((flags & ACD_LEAF_CLIP_DRAW) && (m_clip & ACK_CLIP_OUTSIDE))) {
        return;
    }
    for (_ackMomBase* m = m_modules; m; m = m->m_next) {
        m_dataInst->m_curMom = m->m_mom;
        m->_serverDraw(&m_matrix, m->_getStep());
    }
    SpkSpangleBase* s = m_leafStatus.spangle;
    const uint32_t type = m_leafStatus.resourceType;
    if (flags & ACD_LEAF_HIDDEN) {
        s->m_drawFlags |= SPK_DRAW_NO_LEAF;
        // A hidden primitive goes on to the spangle with the no-leaf flag set; other kinds stop
        // here.
        if (type != ACK_RESOURCE_PRIMITIVE) {
            return;
        }
    }
    SetFlag(s->m_drawFlags, SPK_DRAW_BLEND_MODE, flags & ACD_LEAF_BLEND);
    const uint32_t material = m_control->resource.materialMode;
    // With full alpha and blending on, material mode 0 or 0x8 counts as translucent and 0x1 does
    // not. Alpha below 1 is enough by itself.
    const bool translucent =
        s->m_materialColor.a < 1.0f || ((flags & ACD_LEAF_BLEND) && (material == 0 || (material & 0x8)));
    SetFlag(s->m_drawFlags, SPK_DRAW_TRANSLUCENT, translucent);
    if (type != ACK_RESOURCE_MODEL && type != ACK_RESOURCE_CELL_SPRITE && type != ACK_RESOURCE_PRIMITIVE) {
        return;
    }
    // Copied again because the modules' draw step was given m_matrix and may have changed it since
    // ServerExec.
    s->m_world = m_matrix;
    SpkSpangleServer* server = _spkGetDefaultSpangleServer();
    // In a sorted trunk the spangle is only handed over, not drawn here.
    if (m_trunkStatus->sort) {
        if (server && server->m_sortManager) {
            server->m_sortManager->AttachSpangle(s);
        }
    } else {
        s->ServerDraw(0);
    }
}

void _ackLeaf::ServerPostExec()
{
    if (Failed()) {
        return;
    }
    float step = m_trunkStatus->frameStep;
    // With a trunk step of 2 and a local rate of 0.5 the leaf ages by 1.
    if (m_leafStatus.flags & ACK_LEAF_LOCAL_RATE) {
        step *= m_leafStatus.localRate;
    }
    // Tested against the age before this step is added. With emitStart 3 and step 1, the passes at
    // ages 0, 1 and 2 add nothing and the one at age 3 makes m_repeat 1.
    if (m_age >= m_control->emitStart) {
        m_repeat += step;
    }
    m_age += step;
    // An ended parent waits for its children; its age runs on, so that it keeps
    // emitting by its control's rules meanwhile.
    if (Ended()) {
        return;
    }
    for (_ackMomBase* m = m_modules; m; m = m->m_next) {
        m->_serverPostExec(m->_getStep());
    }
    m_clip &= ~ACK_CLIP_FIRST_UPDATE;
    // With lifetime 3 and step 1 the leaf ends in its third pass, whose spangle step below still
    // runs.
    if (m_lifetime > 0.0f && m_age >= m_lifetime) {
        m_status |= ACK_LEAF_ENDED;
    }
    m_leafStatus.spangle->ServerPostExec();
}

// Switches the leaf to another momentum list. An id that is not found returns 0 with the old list
// and modules still in place; a failure after that point marks the leaf as failed.
int _ackLeaf::_setCurrentMomlistId(unsigned int listId)
{
    if (Failed() || !m_control) {
        return 0;
    }
    m_dataInst->SetCurrentLeafData(m_controlIndex);
    const _acdMomentumList* list = m_dataInst->GetMomlist(int(listId));
    if (!list) {
        return 0;
    }
    // Set before BuildModules, which reads the list id from here.
    m_listId = int32_t(listId);
    DeleteModules();
    if (list->startMatrixMode) {
        if (!m_listMatrix) {
            m_listMatrix = _ackNewMatrix();
        }
        if (!m_listMatrix) {
            Fail();
            return 0;
        }
        *m_listMatrix = m_matrix;
        SpMatrix node;
        // Mode 2 adds the node's matrix to the leaf's own; other nonzero modes, or a node that
        // cannot be read, leave the leaf's matrix alone as the start.
        if (list->startMatrixMode == 2 && NodeMatrix(&node, list->node)) {
            SpkMatrixMul(m_listMatrix, &node);
        }
        if (!list->keepRotation) {
            _ackPositionOnly(m_listMatrix);
        }
    }
    m_leafStatus.flags &= ~ACK_LEAF_SECOND_UPDATE;
    BuildModules();
    // BuildModules returns nothing, so its outcome is read from the failure status.
    return Failed() ? 0 : 1;
}

void _ackLeaf::_setMomentumControlId(int control, int a, int b)
{
    for (_ackMomBase* m = m_modules; m; m = m->m_next) {
        m->_setMomentumControlId(control, a, b);
    }
}

void _ackLeaf::DirectDrawInitial(const SpMatrix* m)
{
    if (Failed() || Ended() || !IsModel() || (m_control->flags & ACD_LEAF_HIDDEN)) {
        return;
    }
    // The spangle takes a pointer it could write through, so the caller's const matrix is copied.
    SpMatrix world = *m;
    m_leafStatus.spangle->DirectDrawInitial(&world);
}

void _ackLeaf::_clearControlStatus(unsigned int count, unsigned int index)
{
    // Drops the detached state as well, so the next update starts from the parent's matrix again.
    m_leafStatus.flags = 0;
    m_leafStatus.localRate = 1.0f;
    // Kept in 16 bits: a count of 65536 becomes 0.
    m_leafStatus.emitCount = uint16_t(count);
    m_leafStatus.emitIndex = uint16_t(index);
}

void _ackLeaf::_colorRealClip(SpColorReal* color) { _ackColorRealClipUnderZero(color); }
