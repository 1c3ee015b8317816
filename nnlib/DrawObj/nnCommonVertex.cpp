/*
 * Draws vertex lists whose attributes are indexed separately, by immediate-mode GL calls. Walk
 * steps through the primitive list and hands over one index tuple per vertex; ForEachElement looks
 * up the tuple's elements, and a callback sends them to GL, either as a lit vertex or as a line
 * showing the normal. Weighted positions are blended here on the CPU with the caller's matrix list
 * and then drawn under an identity model-view matrix, which is not put back afterwards. The
 * per-vertex functions contain no glBegin, so they have to run inside the one their draw function
 * opens.
 */
#include "nnlib/DrawObj/nnCommonVertex.h"

#include <cstring>

#include "nnlib/DrawObj/nnDebugColor.h"
#include "nnlib/DrawObj/nnNormalLine.h"
#include "nnlib/DrawObj/nnVertexRead.h"
#include "nnlib/Material/nnMaterial.h"
#include "nnlib/nnGL.h"

namespace {

// A weighted element: its position (and normal) blended by its matrix and weight
// pairs. Pair kinds hold two matrices and one weight w (the second weighs 1 - w);
// the others four {matrix, weight} pairs.
void Blend(const uint8_t* e, uint32_t kind, const NNS_MATRIX* list, float p[3], float n[3])
{
    float src[6];
    const bool normal = (kind & NND_COMMON_NORMAL) != 0;
    // An element is a position, a normal if the kind has one, and then the matrix data, so the
    // pairs start at byte 12 or 24. Copying with memcpy avoids relying on the alignment of the
    // vertex data.
    std::memcpy(src, e, normal ? 24 : 12);
    const uint8_t* pairs = e + (normal ? 24 : 12);
    // The sums start from zero. n is cleared even for kinds without a normal, so the caller has to
    // supply room for it in each case.
    p[0] = p[1] = p[2] = 0.0f;
    n[0] = n[1] = n[2] = 0.0f;
    auto add = [&](int32_t m, float w) {
        // Matrix numbers index the list directly without a range check, so the list must cover
        // each number the vertex data uses.
        nnSkinAddPoint(p, list[m], src, w);
        if (normal)
            nnSkinAddVector(n, list[m], src + 3, w);
    };
    if (kind == NND_COMMON_POSITION_W2 || kind == NND_COMMON_POSITION_NORMAL_W2) {
        int32_t a, b;
        float w;
        std::memcpy(&a, pairs, 4);
        std::memcpy(&b, pairs + 4, 4);
        std::memcpy(&w, pairs + 8, 4);
        // With w = 0.25 the first matrix counts a quarter and the second three quarters, so the
        // weights add up to 1 by construction.
        add(a, w);
        add(b, 1.0f - w);
    } else {
        // These weights are used as stored and not rescaled, so the data must make them add up to
        // 1. All four pairs are processed, so one with weight 0 still needs a valid matrix number.
        for (int k = 0; k < 4; ++k) {
            int32_t m;
            float w;
            std::memcpy(&m, pairs + 8 * k, 4);
            std::memcpy(&w, pairs + 8 * k + 4, 4);
            add(m, w);
        }
    }
}

const uint8_t* Element(const NNS_VTXARRAY_COMMON& a, uint16_t i)
{
    // elementSize is the stride in bytes: index 3 with 24-byte elements starts at byte 72. Both
    // factors are widened before the multiplication.
    return static_cast<const uint8_t*>(a.data) + size_t(i) * size_t(a.elementSize);
}

// Limits how many arrays are looked up to 0..4. Walk still advances by the unclamped tuple size,
// so with 6 indices per vertex the last two are skipped and the next tuple is found correctly.
int32_t Arrays(int32_t tupleSize) { return tupleSize < 0 ? 0 : tupleSize > 4 ? 4 : tupleSize; }

// Calls f(element kind, element) for each array of a tuple, the last array first,
// so that the position (array 0) comes last and emits the vertex.
template <class F> void ForEachElement(const NNS_VTXLIST_COMMON_DESC* d, int32_t tupleSize, const uint16_t* tuple, F&& f)
{
    for (int32_t j = Arrays(tupleSize) - 1; j >= 0; --j) {
        const NNS_VTXARRAY_COMMON& a = d->arrays[j];
        // An array without data is skipped, but its index keeps its place in the tuple, so the
        // other arrays still use their own.
        if (a.data)
            f(a.kind, Element(a, tuple[j]));
    }
}

bool WeightedFirst(const NNS_VTXLIST_COMMON_DESC* d) { return (d->arrays[0].kind & NND_COMMON_WEIGHTED) != 0; }

// Weighted positions are blended into view space, so they are drawn under the
// identity. The material step leaves the texture matrix selected: the model-view is
// chosen first, or the identity would replace the unit's texture transform.
void LoadViewSpace(const NNS_VTXLIST_COMMON_DESC* d, const NNS_MATRIX* matrixList)
{
    // Without a matrix list the weighted vertices are sent unblended, so they still need the
    // caller's model-view matrix.
    if (!WeightedFirst(d) || !matrixList)
        return;
    const NnGlTable& gl = nnGetGlTable();
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
}

// Calls f(tuple) for every vertex of the primitive list, and begin(mode, n) before
// each strip or primitive n (strip lists) or once per kind of primitive; returns
// false for kinds this system does not draw.
template <class Begin, class Vertex, class End>
bool Walk(const NNS_PRIMLISTPTR* pl, Begin&& begin, Vertex&& vertex, End&& end)
{
    if (pl->kind & (NND_PRIMLIST_COMMON_STRIP_CW | NND_PRIMLIST_COMMON_STRIP_CCW)) {
        const auto* p = static_cast<const NNS_PRIMLIST_COMMON_STRIP*>(pl->desc);
        const uint16_t* t = p->tuples;
        for (int32_t s = 0; s < p->stripCount; ++s) {
            begin(GL_TRIANGLE_STRIP, s, true);
            // The tuples of all strips lie back to back and t runs on from one strip to the next:
            // with lengths 5 and 4 and 3 indices per tuple, the second strip starts at index 15.
            for (int32_t v = 0; v < p->stripLengths[s]; ++v, t += p->tupleSize)
                vertex(t, p->tupleSize);
            end(true);
        }
        return true;
    }
    auto list = [&](GLenum mode, int32_t count, int32_t corners, const uint16_t* t, int32_t k) {
        // The call with -1 announces the whole run, and the calls with 0, 1, 2 and so on announce
        // its primitives. A count of zero still makes the opening and the closing call, so begin
        // and end stay paired.
        begin(mode, -1, false);
        for (int32_t i = 0; i < count; ++i) {
            begin(mode, i, false);
            for (int32_t c = 0; c < corners; ++c, t += k)
                vertex(t, k);
        }
        end(false);
    };
    if (pl->kind & (NND_PRIMLIST_COMMON_TRIANGLES | NND_PRIMLIST_COMMON_QUADS)) {
        const auto* p = static_cast<const NNS_PRIMLIST_COMMON_LIST*>(pl->desc);
        const bool tri = (pl->kind & NND_PRIMLIST_COMMON_TRIANGLES) != 0;
        list(tri ? GL_TRIANGLES : GL_QUADS, p->primCount, tri ? 3 : 4, p->tuples, p->tupleSize);
        return true;
    }
    if (pl->kind & NND_PRIMLIST_COMMON_MIXED) {
        const auto* p = static_cast<const NNS_PRIMLIST_COMMON_MIXED*>(pl->desc);
        // Two separate runs, each with its own begin and end, since GL cannot change the primitive
        // mode inside one. The primitive number passed to begin starts at 0 again for the quads.
        list(GL_TRIANGLES, p->triangleCount, 3, p->triangles, p->tupleSize);
        list(GL_QUADS, p->quadCount, 4, p->quads, p->tupleSize);
        return true;
    }
    return false;
}

} // namespace

void nnPutCommonVertex(const NNS_VTXLIST_COMMON_DESC* desc, int32_t tupleSize, const uint16_t* tuple,
                       const NNS_MATRIX* matrixList, uint32_t drawFlagLow, uint32_t)
{
    const NnGlTable& gl = nnGetGlTable();
    const bool debugColor = (drawFlagLow & NND_DRAW_DEBUG_COLOR) != 0;
    // GL attaches the current normal, colour and texture coordinates to a vertex at the moment
    // glVertex is called, so the position has to be the last thing sent.
    ForEachElement(desc, tupleSize, tuple, [&](uint32_t kind, const uint8_t* e) {
        // Six floats hold the largest copy made here, a position with its normal.
        float v[6];
        switch (kind) {
        case NND_COMMON_POSITION:
            std::memcpy(v, e, 12);
            gl.Vertex3fv(v);
            break;
        case NND_COMMON_NORMAL:
            std::memcpy(v, e, 12);
            gl.Normal3fv(v);
            break;
        case NND_COMMON_POSITION_NORMAL:
            std::memcpy(v, e, 24);
            // Even within one element the normal goes first, although it is stored behind the
            // position.
            gl.Normal3fv(v + 3);
            gl.Vertex3fv(v);
            break;
        case NND_COMMON_COLOR:
            // While a debug colour mode is on, the stored colours are held back so that they do
            // not replace the debug colour already set.
            if (!debugColor) {
                std::memcpy(v, e, 16);
                gl.Color4fv(v);
            }
            break;
        case NND_COMMON_COLOR2:
            if (!debugColor) {
                std::memcpy(v, e, 12);
                gl.SecondaryColor3fv(v);
            }
            break;
        case NND_COMMON_TEXCOORD0:
        case NND_COMMON_TEXCOORD1:
            std::memcpy(v, e, 8);
            gl.MultiTexCoord2fv(kind == NND_COMMON_TEXCOORD0 ? GL_TEXTURE0 : GL_TEXTURE1, v);
            break;
        case NND_COMMON_TEXCOORD01:
            std::memcpy(v, e, 16);
            gl.MultiTexCoord2fv(GL_TEXTURE0, v);
            gl.MultiTexCoord2fv(GL_TEXTURE1, v + 2);
            break;
        case NND_COMMON_POSITION_W2:
        case NND_COMMON_POSITION_W4:
        case NND_COMMON_POSITION_NORMAL_W2:
        case NND_COMMON_POSITION_NORMAL_W4: {
            const bool normal = (kind & NND_COMMON_NORMAL) != 0;
            // Blend puts the position in v[0..2] and the normal in v[3..5], the same layout as the
            // stored element, so the calls below serve both paths.
            if (matrixList)
                Blend(e, kind, matrixList, v, v + 3);
            else
                std::memcpy(v, e, normal ? 24 : 12);
            if (normal)
                gl.Normal3fv(v + 3);
            gl.Vertex3fv(v);
            break;
        }
        default: break;
        }
    });
}

void nnPutCommonVertexNormal(const NNS_VTXLIST_COMMON_DESC* desc, int32_t tupleSize, const uint16_t* tuple,
                             const NNS_MATRIX* matrixList)
{
    // Arrays are visited from last to first, so a separate normal is picked up here before the
    // position that uses it. If the tuple has no normal, no line is drawn for that vertex.
    bool haveNormal = false;
    NNS_VECTOR normal = {0, 0, 0};
    ForEachElement(desc, tupleSize, tuple, [&](uint32_t kind, const uint8_t* e) {
        float v[6];
        switch (kind) {
        case NND_COMMON_NORMAL:
            std::memcpy(&normal, e, 12);
            haveNormal = true;
            break;
        case NND_COMMON_POSITION:
        case NND_COMMON_POSITION_W2:
        case NND_COMMON_POSITION_W4:
            // Blended the same way as in nnPutCommonVertex, so the lines start on the drawn
            // surface.
            if (kind != NND_COMMON_POSITION && matrixList)
                Blend(e, kind, matrixList, v, v + 3);
            else
                std::memcpy(v, e, 12);
            if (haveNormal) {
                const NNS_VECTOR p = {v[0], v[1], v[2]};
                nnPutNormalVector(&p, &normal);
            }
            break;
        case NND_COMMON_POSITION_NORMAL:
        case NND_COMMON_POSITION_NORMAL_W2:
        case NND_COMMON_POSITION_NORMAL_W4: {
            if (kind != NND_COMMON_POSITION_NORMAL && matrixList)
                Blend(e, kind, matrixList, v, v + 3);
            else
                std::memcpy(v, e, 24);
            const NNS_VECTOR p = {v[0], v[1], v[2]};
            const NNS_VECTOR n = {v[3], v[4], v[5]};
            nnPutNormalVector(&p, &n);
            break;
        }
        default: break;
        }
    });
}

void nnDrawObjectCommonVertex(const NNS_VTXLISTPTR* vtxList, const NNS_PRIMLISTPTR* primList,
                              const NNS_MATRIX* matrixList, uint32_t drawFlagLow, uint32_t drawFlagHigh)
{
    const NnGlTable& gl = nnGetGlTable();
    const NNS_VTXLIST_COMMON_DESC* d = vtxList->common;
    nnDisableObjectArraysGL();
    const bool clockwise = (primList->kind & NND_PRIMLIST_COMMON_STRIP_CW) != 0;
    // Clockwise strips need the front-face rule switched while they are drawn. It is set back to
    // counter-clockwise at the end rather than to a saved value, so the caller is expected to work
    // with that setting.
    if (clockwise)
        gl.FrontFace(GL_CW);
    LoadViewSpace(d, matrixList);
    // The mask covers several debug modes, so the strip mode is found by comparing the whole
    // masked value, whereas nnPutCommonVertex only asks whether the field is non-zero.
    const bool strips = (drawFlagLow & NND_DRAW_DEBUG_COLOR) == NND_DEBUGCOLOR_STRIP;
    Walk(
        primList,
        [&](GLenum mode, int32_t i, bool strip) {
            // Lists open one glBegin for all their primitives (i = -1) and colour
            // each primitive inside it; strips open one per strip.
            if (strips && i >= 0)
                nnPutColorStrip(i, nngDrawCallBackVal.meshSet, nngDrawCallBackVal.subobj);
            // Opens on each strip, or on the -1 call of a list; the further calls of a list come
            // inside an open glBegin and must not start another.
            if (strip || i < 0)
                gl.Begin(mode);
        },
        [&](const uint16_t* t, int32_t k) { nnPutCommonVertex(d, k, t, matrixList, drawFlagLow, drawFlagHigh); },
        [&](bool) { gl.End(); });
    if (clockwise)
        gl.FrontFace(GL_CCW);
}

void nnDrawObjectCommonVertexNormal(const NNS_VTXLISTPTR* vtxList, const NNS_PRIMLISTPTR* primList,
                                    const NNS_MATRIX* matrixList)
{
    const NnGlTable& gl = nnGetGlTable();
    const NNS_VTXLIST_COMMON_DESC* d = vtxList->common;
    LoadViewSpace(d, matrixList);
    const uint32_t kinds = NND_PRIMLIST_COMMON_STRIP_CW | NND_PRIMLIST_COMMON_STRIP_CCW |
                           NND_PRIMLIST_COMMON_TRIANGLES | NND_PRIMLIST_COMMON_QUADS | NND_PRIMLIST_COMMON_MIXED;
    // Checked before glBegin, because here a single GL_LINES run encloses the whole walk and would
    // otherwise be opened for a kind Walk does not handle.
    if (!(primList->kind & kinds))
        return;
    gl.Begin(GL_LINES);
    // The begin and end callbacks are empty since strips and lists alike only add line vertices to
    // the run already open. A corner shared within a strip appears once in its tuples and so gets
    // one line there.
    Walk(
        primList, [](GLenum, int32_t, bool) {},
        [&](const uint16_t* t, int32_t k) { nnPutCommonVertexNormal(d, k, t, matrixList); }, [](bool) {});
    gl.End();
}
