/*
 * Walks an object's selected subobjects and their mesh sets and issues the GL calls for each.
 * DrawOne and DrawMany fill the shared record nngDrawCallBackVal, hand it to the material step,
 * which may ask for another pass, and then let Walk set up the arrays and draw. Walk keeps one
 * vertex list's arrays locked across the mesh sets that share it, or passes skinned lists to the
 * processor blend. The order record, material, arrays, draw must hold, and arrays must be unlocked
 * before they change and when the walk ends. The matrix helpers at the end work from cofactors.
 */
#include "nnlib/DrawObj/nnDrawObject.h"

#include "nnlib/DrawObj/nnDebugColor.h"
#include "nnlib/DrawObj/nnVertexDecode.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/nnGL.h"

#include <cstdlib>
#include <initializer_list>

namespace {

constexpr GLuint kAttribWeight = 1;
constexpr GLuint kAttribIndex = 5;
constexpr GLuint kAttribTangent = 6;
constexpr GLuint kAttribBinormal = 7;
constexpr int kTexCoordSets = 4;

// The field is masked but not shifted, so it compares directly with the NND_DEBUGCOLOR_ values; 0
// means no debug colour mode.
uint32_t DebugMode(uint32_t low) { return low & NND_DRAW_DEBUG_COLOR; }
bool ShaderPath(uint32_t high) { return (high & NND_DRAW_HIGH_SHADER) != 0; }
bool NormalLines(uint32_t low) { return (low & (NND_DRAW_NORMAL_LINES | NND_DRAW_TANGENT_LINES)) != 0; }
// Skinned lists are blended on the processor unless the shader does it, and always
// in the debug colour modes (whose fixed state binds no skinning program).
bool ProcessorBlend(uint32_t low, uint32_t high) { return !ShaderPath(high) || DebugMode(low) != 0; }

void Toggle(const NnGlTable& gl, GLenum array, bool on)
{
    if (on)
        gl.EnableClientState(array);
    else
        gl.DisableClientState(array);
}

void ToggleAttrib(const NnGlTable& gl, GLuint index, bool on)
{
    if (on)
        gl.EnableVertexAttribArrayARB(index);
    else
        gl.DisableVertexAttribArrayARB(index);
}

void LoadModelView(const NNS_MATRIX* m)
{
    const NnGlTable& gl = nnGetGlTable();
    // The material step leaves the texture matrix selected.
    gl.MatrixMode(GL_MODELVIEW);
    if (m)
        gl.LoadMatrixf(m->m);
    else
        gl.LoadIdentity();
}

// Two random colours of a strip, alternating from vertex to vertex; the strip's
// seed makes them the same every frame.
struct StripColors {
    float c[6];
};

StripColors PutStripColors(int32_t strip)
{
    // This call seeds the generator and uses up its first three results; the loop below takes the
    // next six. Another rand() or srand() in between would change the colours.
    nnPutColorStrip(strip, nngDrawCallBackVal.meshSet, nngDrawCallBackVal.subobj);
    StripColors s;
    for (float& x : s.c)
        x = float(rand()) * (1.0f / 2147483648.0f);
    return s;
}

// A read-only mapping of a buffer bound to target; null when it cannot be mapped.
const uint8_t* MapForReading(GLenum target, GLuint buffer)
{
    // The buffer stays bound after the call, whether or not the mapping succeeded; callers unbind
    // it where that matters.
    const NnGlTable& gl = nnGetGlTable();
    gl.BindBuffer(target, buffer);
    return static_cast<const uint8_t*>(gl.MapBuffer(target, GL_READ_ONLY));
}

// UnmapBuffer acts on whatever is bound to the target, so the buffer is bound again first, and it
// remains bound afterwards.
void Unmap(GLenum target, GLuint buffer)
{
    const NnGlTable& gl = nnGetGlTable();
    gl.BindBuffer(target, buffer);
    gl.UnmapBuffer(target);
}

// With a null base, p comes back unchanged, as a plain address or a buffer offset. With a mapped
// base, p is a byte offset: base 0x1000 and p 0x20 give 0x1020.
const void* Offset(const uint8_t* base, const void* p)
{
    return reinterpret_cast<const void*>(uintptr_t(base) + uintptr_t(p));
}

// Colour, secondary colour and texture-coordinate arrays, switched on by the format
// (colours off in the debug colour modes), pointers set from the arrays; the rest
// of a list is sent by the caller.
void SetUpAttributeArrays(const NNS_VTXLIST_GL_DESC* d, uint32_t low, const uint8_t* base)
{
    // The base is null when the pointers belong to the buffer now bound, and the start of the
    // mapping when the processor blend reads the buffer as client memory.
    const NnGlTable& gl = nnGetGlTable();
    const bool debug = DebugMode(low) != 0;
    for (int32_t i = 0; i < d->arrayCount; ++i) {
        const NNS_VTXARRAY_GL& a = d->arrays[i];
        const void* p = Offset(base, a.data);
        if (a.kind == NND_VTXFMT_COLOR && !debug) {
            gl.ColorPointer(a.components, a.type, a.stride, p);
        } else if (a.kind == NND_VTXFMT_COLOR2 && !debug) {
            gl.SecondaryColorPointer(a.components, a.type, a.stride, p);
        } else {
            for (int t = 0; t < kTexCoordSets; ++t)
                if (a.kind == NND_VTXFMT_TEXCOORD0 << t) {
                    // TexCoordPointer applies to the active client texture unit, so the unit is
                    // selected first.
                    gl.ClientActiveTexture(GL_TEXTURE0 + t);
                    gl.TexCoordPointer(a.components, a.type, a.stride, p);
                }
        }
    }
}

void ToggleAttributeArrays(const NnGlTable& gl, uint32_t f, uint32_t low)
{
    const bool debug = DebugMode(low) != 0;
    Toggle(gl, GL_COLOR_ARRAY, (f & NND_VTXFMT_COLOR) && !debug);
    Toggle(gl, GL_SECONDARY_COLOR_ARRAY, (f & NND_VTXFMT_COLOR2) && !debug);
    for (int t = 0; t < kTexCoordSets; ++t) {
        // The enable state is kept per client unit, so each of the four is visited, which also
        // switches off sets left on by an earlier list. Unit 3 is active afterwards.
        gl.ClientActiveTexture(GL_TEXTURE0 + t);
        Toggle(gl, GL_TEXTURE_COORD_ARRAY, (f & (NND_VTXFMT_TEXCOORD0 << t)) != 0);
    }
}

void SetUpVertexList(const NNS_VTXLISTPTR* e, uint32_t low, uint32_t high, bool blendAttributes)
{
    const NnGlTable& gl = nnGetGlTable();
    const NNS_VTXLIST_GL_DESC* d = e->gl;
    const uint32_t f = d->format;
    // GL records the buffer bound at the time of each pointer call, so this bind must come before
    // all the pointers set below.
    gl.BindBuffer(GL_ARRAY_BUFFER, d->buffer);

    Toggle(gl, GL_VERTEX_ARRAY, f & NND_VTXFMT_POSITION);
    Toggle(gl, GL_NORMAL_ARRAY, f & NND_VTXFMT_NORMAL);
    ToggleAttrib(gl, kAttribTangent, f & NND_VTXFMT_TANGENT);
    ToggleAttrib(gl, kAttribBinormal, f & NND_VTXFMT_BINORMAL);
    ToggleAttributeArrays(gl, f, low);
    // GL takes the current value of an attribute whose array is off, so these constants give every
    // vertex of the list one fixed frame. Only the tangent's sign depends on the format.
    if (f & NND_VTXFMT_NO_NTB) {
        gl.Normal3f(0, 0, 1);
        gl.VertexAttrib3fARB(kAttribTangent, f & NND_VTXFMT_TANGENT_NEGATIVE ? -1.0f : 1.0f, 0, 0);
        gl.VertexAttrib3fARB(kAttribBinormal, 0, 1, 0);
    }
    // Weights and matrix indexes are of use only to a skinning shader, so an initial-pose draw or
    // one without shaders keeps both arrays off.
    const bool blend = blendAttributes && ShaderPath(high);
    ToggleAttrib(gl, kAttribWeight, blend && (f & NND_VTXFMT_WEIGHT));
    ToggleAttrib(gl, kAttribIndex, blend && (f & NND_VTXFMT_MTXINDEX));

    // Defaults first, so no pointer of an earlier list is left behind.
    gl.VertexPointer(3, GL_FLOAT, 0, nullptr);
    gl.VertexAttribPointerARB(kAttribWeight, 1, GL_UNSIGNED_BYTE, GL_TRUE, 0, nullptr);
    gl.VertexAttribPointerARB(kAttribIndex, 1, GL_UNSIGNED_BYTE, GL_FALSE, 0, nullptr);
    gl.NormalPointer(GL_FLOAT, 0, nullptr);
    gl.VertexAttribPointerARB(kAttribTangent, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.VertexAttribPointerARB(kAttribBinormal, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.ColorPointer(3, GL_FLOAT, 0, nullptr);
    gl.SecondaryColorPointer(3, GL_FLOAT, 0, nullptr);
    for (int t = 0; t < kTexCoordSets; ++t) {
        gl.ClientActiveTexture(GL_TEXTURE0 + t);
        gl.TexCoordPointer(2, GL_FLOAT, 0, nullptr);
    }

    for (int32_t i = 0; i < d->arrayCount; ++i) {
        const NNS_VTXARRAY_GL& a = d->arrays[i];
        switch (a.kind) {
        case NND_VTXFMT_POSITION: gl.VertexPointer(a.components, a.type, a.stride, a.data); break;
        // Weights are normalised and indexes are not: as unsigned bytes, a weight of 255 reaches
        // the shader as 1.0, while an index of 5 arrives as 5.0.
        case NND_VTXFMT_WEIGHT:
            if (blend)
                gl.VertexAttribPointerARB(kAttribWeight, a.components, a.type, GL_TRUE, a.stride, a.data);
            break;
        case NND_VTXFMT_MTXINDEX:
            if (blend)
                gl.VertexAttribPointerARB(kAttribIndex, a.components, a.type, GL_FALSE, a.stride, a.data);
            break;
        case NND_VTXFMT_NORMAL: gl.NormalPointer(a.type, a.stride, a.data); break;
        case NND_VTXFMT_TANGENT:
            gl.VertexAttribPointerARB(kAttribTangent, a.components, a.type, GL_TRUE, a.stride, a.data);
            break;
        case NND_VTXFMT_BINORMAL:
            gl.VertexAttribPointerARB(kAttribBinormal, a.components, a.type, GL_TRUE, a.stride, a.data);
            break;
        default: break;
        }
    }
    // Colours and texture coordinates fell through the switch above and are set here. The null
    // base leaves their pointers as they are stored.
    SetUpAttributeArrays(d, low, nullptr);
}

// ---------------------------------------------------------------------------
// The mesh-set walk shared by the four draws.

enum class Pose { Posed, Initial };

// The state of one draw call. The flags and pose stay fixed for its lifetime, so the address of a
// vertex list is enough to tell whether its arrays are already set up.
struct Walk {
    const NNS_OBJECT* object;
    uint32_t low, high;
    Pose pose;
    const NNS_VTXLISTPTR* locked = nullptr;  // vertex list whose arrays are set and locked

    // May be called when nothing is locked. Clearing the pointer forces the next Prepare to set
    // the arrays again, even for the same list.
    void Unlock()
    {
        if (locked)
            nnGetGlTable().UnlockArraysEXT();
        locked = nullptr;
    }

    // The initial pose never blends, since its skinned vertices are sent as stored. Prepare and
    // Draw both ask here, so they agree on which path a mesh set takes.
    bool Blends(const NNS_OBJECT_SUBOBJ& sub) const
    {
        return pose == Pose::Posed && (sub.kind & NND_SUBOBJ_SKINNED) && ProcessorBlend(low, high);
    }

    // Arrays of a GL list ready for its primitive lists: set up and locked over all
    // its vertices once per run of mesh sets sharing it; the blend draws without them.
    void Prepare(const NNS_OBJECT_SUBOBJ& sub, const NNS_VTXLISTPTR* v)
    {
        // The blend changes the client arrays itself, so a lock from an earlier list has to end
        // first, and nothing may count as set up afterwards.
        if (Blends(sub)) {
            Unlock();
            return;
        }
        // Consecutive mesh sets with vertex lists 2, 2, 5 cause two set-ups, while 2, 5, 2 cause
        // three, because only the latest list is remembered.
        if (v == locked)
            return;
        Unlock();
        if (pose == Pose::Posed)
            nnDrawObjectVertexList(v, low, high);
        else
            nnDrawObjectVertexListInitialPose(v, low, high);
        // The lock promises GL that vertices 0 to vertexCount - 1 stay unchanged, and it comes
        // after the pointers because they may not be altered while it holds.
        nnGetGlTable().LockArraysEXT(0, v->gl->vertexCount);
        locked = v;
    }

    // One mesh set of one instance, after its material step.
    void Draw(const NNS_OBJECT_SUBOBJ& sub, const NNS_OBJECT_MESHSET& set, const NNS_MATRIX* matrixList)
    {
        const NNS_VTXLISTPTR* v = &object->vtxLists[set.vtxList];
        const NNS_PRIMLISTPTR* p = &object->primLists[set.primList];
        if (v->kind & NND_VTXLIST_GL) {
            // Normal, tangent and binormal lines are not drawn by this build.
            if (NormalLines(low))
                return;
            if (Blends(sub)) {
                nnDrawObjectVertexBlend(v, p, matrixList, low, high);
                return;
            }
            // Sent with every draw and not in Prepare, because each instance brings its own matrix
            // list while the arrays stay the same.
            if (pose == Pose::Posed && ShaderPath(high))
                nnPutShaderUniformMatrices(matrixList, v->gl->matrixIds, v->gl->matrixIdCount);
            nnDrawObjectPrimitiveList(p, low, high);
        }
        // Common vertex lists are drawn in immediate mode, not by this build.
    }

    // Kept apart from Draw so that DrawMany can set the arrays once and draw them n times. It
    // passes over the same lists that Draw skips, so no arrays are set up for nothing.
    void PrepareFor(const NNS_OBJECT_SUBOBJ& sub, const NNS_OBJECT_MESHSET& set)
    {
        const NNS_VTXLISTPTR* v = &object->vtxLists[set.vtxList];
        if ((v->kind & NND_VTXLIST_GL) && !NormalLines(low))
            Prepare(sub, v);
    }
};

// A null status list hides nothing. The other bits of a node's word are ignored here.
bool Hidden(const uint32_t* statusList, int32_t node) { return statusList && (statusList[node] & 1u); }

void StartRecord(const NNS_OBJECT* object, const NNS_MATRIX* matrixList, const uint32_t* statusList,
                 uint32_t kindMask, uint32_t low, uint32_t high)
{
    NNS_DRAWCALLBACK_VAL& val = nngDrawCallBackVal;
    val.object = const_cast<NNS_OBJECT*>(object);
    val.matrixList = const_cast<NNS_MATRIX*>(matrixList);
    val.statusList = const_cast<uint32_t*>(statusList);
    val.kindMask = kindMask;
    val.drawFlagLow = low;
    val.drawFlagHigh = high;
    // No index is -1, so the first mesh set of a draw never looks like a repeat of the previous
    // material or vertex list.
    val.prevMaterial = -1;
    val.prevVtxList = -1;
    const NnGlTable& gl = nnGetGlTable();
    gl.ShadeModel(GL_SMOOTH);
    // Set on every draw, filled or not, so that lines from an earlier wireframe draw do not carry
    // over.
    gl.PolygonMode(GL_FRONT_AND_BACK, DebugMode(low) == NND_DEBUGCOLOR_WIRE ? GL_LINE : GL_FILL);
}

// Must run before the material step, which is given this record. Clearing pass and repeat keeps a
// previous mesh set's extra passes from carrying into this one.
void StartMeshSet(const NNS_OBJECT* object, int32_t index, const NNS_OBJECT_MESHSET& set)
{
    NNS_DRAWCALLBACK_VAL& val = nngDrawCallBackVal;
    val.meshSet = index;
    val.node = set.node;
    val.material = set.material;
    val.materialPtr = &object->materials[set.material];
    val.vtxList = set.vtxList;
    val.vtxListPtr = &object->vtxLists[set.vtxList];
    val.pass = 0;
    val.repeat = 0;
}

// The material step; on success the mesh set becomes the previous one.
bool PutMaterial(const NNS_OBJECT_MESHSET& set)
{
    NNS_DRAWCALLBACK_VAL& val = nngDrawCallBackVal;
    if (!nnPutMaterial(&val))
        return false;
    // A vetoed mesh set does not get here, so the previous indexes keep naming the last one whose
    // material step succeeded. On a second pass they already name the current mesh set.
    val.prevMaterial = set.material;
    val.prevVtxList = set.vtxList;
    return true;
}

// The value for all subobjects is replaced by the union of the draw and matrix kinds, and other
// masks pass unchanged. The shared record keeps the caller's own mask.
uint32_t WidenMask(uint32_t kindMask)
{
    return kindMask == NND_SUBOBJ_ALL ? NND_SUBOBJ_DRAWKINDS | NND_SUBOBJ_MATRIXKINDS : kindMask;
}

// The posed and initial-pose draws of one instance.
void DrawOne(const NNS_OBJECT* object, const NNS_MATRIX* matrixList, const NNS_MATRIX* modelView,
             const uint32_t* statusList, uint32_t kindMask, uint32_t low, uint32_t high, Pose pose)
{
    // Leaves before the shared record or any GL state is touched.
    if ((low & NND_DRAW_NOTHING) || object->subobjCount <= 0)
        return;
    StartRecord(object, matrixList, statusList, kindMask, low, high);
    // One matrix serves the whole object, so it is loaded once here and not again in the loop. A
    // null one means identity.
    if (pose == Pose::Initial)
        LoadModelView(modelView);
    Walk walk{object, low, high, pose};
    const uint32_t mask = WidenMask(kindMask);
    for (int32_t s = 0; s < object->subobjCount; ++s) {
        const NNS_OBJECT_SUBOBJ& sub = object->subobjs[s];
        if (!nnIsSubobjSelected(sub.kind, mask))
            continue;
        nngDrawCallBackVal.subobj = s;
        // The processor blend already delivers view-space positions, so the GL matrix must be
        // identity or a second transform would be applied.
        if (pose == Pose::Posed && (sub.kind & NND_SUBOBJ_SKINNED))
            LoadModelView(nullptr);
        for (int32_t m = 0; m < sub.meshSetCount; ++m) {
            const NNS_OBJECT_MESHSET& set = sub.meshSets[m];
            if (Hidden(statusList, set.node))
                continue;
            StartMeshSet(object, m, set);
            if (pose == Pose::Posed && (sub.kind & NND_SUBOBJ_ONEMATRIX))
                LoadModelView(&matrixList[set.matrixId]);
            // Runs at least once, then again for as long as the material step leaves repeat
            // nonzero. A veto ends the remaining passes too, not just the current one.
            do {
                if (!PutMaterial(set))
                    break;
                walk.PrepareFor(sub, set);
                walk.Draw(sub, set, matrixList);
            } while (nngDrawCallBackVal.repeat != 0);
        }
    }
    // The last list is still locked at this point unless it was blended; left so, it would hold up
    // the array changes of the next draw.
    walk.Unlock();
}

// The instanced draws: instance i under matrixLists[i] (posed) or modelViews[i]
// (initial pose).
void DrawMany(const NNS_OBJECT* object, const NNS_MATRIX* const* matrixLists, const NNS_MATRIX* modelViews,
              const uint32_t* const* statusLists, uint32_t kindMask, uint32_t low, uint32_t high, int32_t n,
              Pose pose)
{
    // The check on n also guards the reads of element 0 just below.
    if ((low & NND_DRAW_NOTHING) || object->subobjCount <= 0 || n < 1)
        return;
    // The record names the lists of instance 0 for the whole draw; the instance loop does not
    // update it.
    StartRecord(object, pose == Pose::Posed ? matrixLists[0] : nullptr, statusLists ? statusLists[0] : nullptr,
                kindMask, low, high);
    Walk walk{object, low, high, pose};
    const uint32_t mask = WidenMask(kindMask);
    for (int32_t s = 0; s < object->subobjCount; ++s) {
        const NNS_OBJECT_SUBOBJ& sub = object->subobjs[s];
        if (!nnIsSubobjSelected(sub.kind, mask))
            continue;
        nngDrawCallBackVal.subobj = s;
        if (pose == Pose::Posed && (sub.kind & NND_SUBOBJ_SKINNED))
            LoadModelView(nullptr);
        for (int32_t m = 0; m < sub.meshSetCount; ++m) {
            const NNS_OBJECT_MESHSET& set = sub.meshSets[m];
            // Nothing is tested for hiding yet, since each instance has its own status list. The
            // material step therefore runs even if all instances hide the node.
            StartMeshSet(object, m, set);
            do {
                if (!PutMaterial(set))
                    break;
                walk.PrepareFor(sub, set);
                // Instances are the inner loop, so a pass covers them all before the next begins:
                // with two passes and three instances the order is 0, 1, 2 and then 0, 1, 2 again.
                for (int32_t i = 0; i < n; ++i) {
                    const NNS_MATRIX* list = pose == Pose::Posed ? matrixLists[i] : nullptr;
                    if (pose == Pose::Posed && !list)
                        continue;
                    if (statusLists && Hidden(statusLists[i], set.node))
                        continue;
                    // The matrix is loaded after the material step, once per instance. Skinned
                    // subobjects need no load here, because identity was set for them above and
                    // the palette differs through the list.
                    if (pose == Pose::Initial)
                        LoadModelView(&modelViews[i]);
                    else if (sub.kind & NND_SUBOBJ_ONEMATRIX)
                        LoadModelView(&list[set.matrixId]);
                    walk.Draw(sub, set, list);
                }
            } while (nngDrawCallBackVal.repeat != 0);
        }
    }
    walk.Unlock();
}

} // namespace

// ---------------------------------------------------------------------------

void nnDrawObject(const NNS_OBJECT* object, const NNS_MATRIX* matrixList, const uint32_t* statusList,
                  uint32_t kindMask, uint32_t low, uint32_t high)
{
    DrawOne(object, matrixList, nullptr, statusList, kindMask, low, high, Pose::Posed);
}

void nnDrawObjectInitialPose(const NNS_OBJECT* object, const NNS_MATRIX* modelView, const uint32_t* statusList,
                             uint32_t kindMask, uint32_t low, uint32_t high)
{
    // The null matrix list is never read, since the initial pose avoids both the blend and the
    // loads of single matrices.
    DrawOne(object, nullptr, modelView, statusList, kindMask, low, high, Pose::Initial);
}

void nnDrawMultiObject(const NNS_OBJECT* object, const NNS_MATRIX* const* matrixLists,
                       const uint32_t* const* statusLists, uint32_t kindMask, uint32_t low, uint32_t high,
                       int32_t n)
{
    DrawMany(object, matrixLists, nullptr, statusLists, kindMask, low, high, n, Pose::Posed);
}

void nnDrawMultiObjectInitialPoseBaseMatrixList(const NNS_OBJECT* object, const NNS_MATRIX* modelViews,
                                                const uint32_t* const* statusLists, uint32_t kindMask,
                                                uint32_t low, uint32_t high, int32_t n)
{
    DrawMany(object, nullptr, modelViews, statusLists, kindMask, low, high, n, Pose::Initial);
}

void nnDrawObjectVertexList(const NNS_VTXLISTPTR* vtxList, uint32_t low, uint32_t high)
{
    SetUpVertexList(vtxList, low, high, true);
}

void nnDrawObjectVertexListInitialPose(const NNS_VTXLISTPTR* vtxList, uint32_t low, uint32_t high)
{
    SetUpVertexList(vtxList, low, high, false);
}

void nnDrawObjectPrimitiveList(const NNS_PRIMLISTPTR* primList, uint32_t low, uint32_t)
{
    const NnGlTable& gl = nnGetGlTable();
    const auto* d = static_cast<const NNS_PRIMLIST_GL_DESC*>(primList->desc);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, d->buffer);
    // Every other mode can send all strips in one call; strip colours change from vertex to vertex
    // and need the loop below.
    if (DebugMode(low) != NND_DEBUGCOLOR_STRIP) {
        gl.MultiDrawElements(d->mode, d->indexCounts, d->indexType, const_cast<const void* const*>(d->indexes),
                             d->stripCount);
        return;
    }
    // Stays null for indexes in client memory, so the offsets are then used as addresses, and no
    // unmap follows.
    const uint8_t* base = nullptr;
    if (primList->kind & NND_PRIMLIST_GL_BUFFER) {
        base = static_cast<const uint8_t*>(gl.MapBuffer(GL_ELEMENT_ARRAY_BUFFER, GL_READ_ONLY));
        if (!base)
            return;  // the offsets lead nowhere without the mapping
    }
    for (int32_t s = 0; s < d->stripCount; ++s) {
        const StripColors colors = PutStripColors(s);
        const auto* idx = static_cast<const uint16_t*>(Offset(base, d->indexes[s]));
        gl.Begin(d->mode);
        for (int32_t k = 0; k < d->indexCounts[s]; ++k) {
            // ArrayElement emits the vertex, so the colour has to be current before it. Vertices
            // 0, 1, 2 take the first, second and first colour; the colour arrays are off in this
            // mode and cannot override it.
            gl.Color3fv(colors.c + 3 * (k & 1));
            gl.ArrayElement(idx[k]);
        }
        gl.End();
    }
    if (base)
        gl.UnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
}

void nnDrawObjectVertexBlend(const NNS_VTXLISTPTR* vtxList, const NNS_PRIMLISTPTR* primList,
                             const NNS_MATRIX* matrixList, uint32_t low, uint32_t)
{
    const NnGlTable& gl = nnGetGlTable();
    const NNS_VTXLIST_GL_DESC* d = vtxList->gl;
    const auto* pd = static_cast<const NNS_PRIMLIST_GL_DESC*>(primList->desc);
    const uint8_t* base = nullptr;
    if (vtxList->kind & NND_VTXLIST_GL_BUFFER) {
        base = MapForReading(GL_ARRAY_BUFFER, d->buffer);
        // With no buffer bound, the pointers set below count as addresses inside the mapping and
        // not as offsets into the buffer.
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        if (!base)
            return;
    }
    const uint8_t* indexBase = nullptr;
    if (primList->kind & NND_PRIMLIST_GL_BUFFER) {
        indexBase = MapForReading(GL_ELEMENT_ARRAY_BUFFER, pd->buffer);
        // The vertex buffer may already be mapped here and has to be released before leaving.
        if (!indexBase) {
            if (base)
                Unmap(GL_ARRAY_BUFFER, d->buffer);
            gl.BindBuffer(GL_ARRAY_BUFFER, 0);
            return;
        }
    }

    // With the position array off, ArrayElement sends only colours and texture coordinates and
    // emits no vertex. The blended position sent by hand does that instead.
    Toggle(gl, GL_VERTEX_ARRAY, false);
    Toggle(gl, GL_NORMAL_ARRAY, false);
    for (GLuint a : {kAttribTangent, kAttribBinormal, kAttribWeight, kAttribIndex})
        ToggleAttrib(gl, a, false);
    ToggleAttributeArrays(gl, d->format, low);
    SetUpAttributeArrays(d, low, base);

    NnVtxSource src;
    // Works on the mapped data, or on client memory when base is null, so the mapping has to last
    // until the strips are done.
    nnFindVtxSource(&src, d, base);
    // 32 KB: kept off the stack. Only the render thread draws.
    static NnBlendPalette palette;
    // Shared by all calls and rebuilt on each one, because every list and instance has its own
    // choice of matrices.
    nnSetUpBlendPalette(&palette, matrixList, d->matrixIds, d->matrixIdCount);

    const bool strips = DebugMode(low) == NND_DEBUGCOLOR_STRIP;
    const bool defaults = (d->format & NND_VTXFMT_NO_NTB) != 0;
    for (int32_t s = 0; s < pd->stripCount; ++s) {
        StripColors colors{};
        if (strips)
            colors = PutStripColors(s);
        const auto* idx = static_cast<const uint16_t*>(Offset(indexBase, pd->indexes[s]));
        gl.Begin(pd->mode);
        for (int32_t k = 0; k < pd->indexCounts[s]; ++k) {
            const int32_t v = idx[k];
            gl.ArrayElement(v);
            // Follows ArrayElement here, unlike in the primitive-list draw, because the vertex is
            // emitted only by Vertex3fv.
            if (strips)
                gl.Color3fv(colors.c + 3 * (k & 1));
            NnBlendedVertex out;
            nnBlendVertex(&out, src, palette, v);
            // A list flagged NO_NTB has these values sent from the blend even when src lacks them;
            // otherwise an attribute that src lacks is left as it is.
            if (src.normal || defaults)
                gl.Normal3fv(out.normal);
            if (src.tangent || defaults)
                gl.VertexAttrib3fvARB(kAttribTangent, out.tangent);
            if (src.binormal || defaults)
                gl.VertexAttrib3fvARB(kAttribBinormal, out.binormal);
            // Must come last: it emits the vertex with the normal, colour and attributes current
            // at that moment.
            gl.Vertex3fv(out.position);
        }
        gl.End();
    }
    if (indexBase)
        Unmap(GL_ELEMENT_ARRAY_BUFFER, pd->buffer);
    // The colour and texture pointers set above still lead into the mapping that ends here, so the
    // next draw from arrays must set them again. Walk sees to that by holding no list as locked
    // after a blend.
    if (base) {
        Unmap(GL_ARRAY_BUFFER, d->buffer);
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

// ---------------------------------------------------------------------------

namespace {

// Cofactors of the 3 x 3 part, column-major like the matrix.
void Cofactors(float c[9], const NNS_MATRIX* in)
{
    auto a = [in](int r, int col) { return in->m[col * 4 + r]; };
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) {
            // Taking rows and columns cyclically builds in the sign. For r = 0, col = 1 the rows
            // are 1, 2 and the columns 2, 0, giving a(1,2) * a(2,0) - a(1,0) * a(2,2), already the
            // negated minor.
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (col + 1) % 3, c2 = (col + 2) % 3;
            c[col * 3 + r] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
}

// Skips every fourth element and the last column, so the translation and bottom row of out
// survive.
void Store33(NNS_MATRIX* out, const float c[9], float scale)
{
    for (int col = 0; col < 3; ++col)
        for (int r = 0; r < 3; ++r)
            out->m[col * 4 + r] = c[col * 3 + r] * scale;
}

} // namespace

void nnInvertTransposeMatrix33(NNS_MATRIX* out, const NNS_MATRIX* in)
{
    // The cofactors go to a local array and the determinant is read before out is written, which
    // is what lets out be in.
    float c[9];
    Cofactors(c, in);
    // Expands along the first row. For a diagonal of 2, 4, 5 the cofactors are 20, 10, 8 and the
    // determinant is 2 * 20 = 40, so the result is 0.5, 0.25, 0.2.
    const float det = in->m[0] * c[0] + in->m[4] * c[3] + in->m[8] * c[6];
    Store33(out, c, det == 0.0f ? 0.0f : 1.0f / det);
}

void nnInvertTransposeMatrix33NotNormalized(NNS_MATRIX* out, const NNS_MATRIX* in)
{
    float c[9];
    Cofactors(c, in);
    // The result keeps the determinant as a factor, sign included: a diagonal of 2, 4, 5 gives 20,
    // 10, 8. Vectors transformed by it need normalising where unit length matters.
    Store33(out, c, 1.0f);
}
