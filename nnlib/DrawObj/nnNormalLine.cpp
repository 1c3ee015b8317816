/*
 * Reads vertices on the CPU, from memory or from mapped GL buffers, transforms them there and
 * sends a coloured line for each direction asked for. The draw checks the list kinds, switches off
 * client arrays, maps what lies in buffers and drops line kinds that have no data. It then walks
 * the strips index by index, decoding, skinning and emitting. Lengths and colours live in
 * file-wide styles, which the setters overwrite and the next draw reads. A way out after a
 * successful mapping has to unmap what was mapped before it.
 */
#include "nnlib/DrawObj/nnNormalLine.h"

#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/DrawObj/nnVertexRead.h"
#include "nnlib/Material/nnMaterial.h"
#include "nnlib/nnGL.h"

namespace {

// The length is in the units of the point given to PutLine, as it scales a unit vector; the colour
// is in the RGBA order that Color4fv takes.
struct LineStyle {
    float length;
    float color[4];
};

// Until a setter is called, normals are white, tangents red and binormals green, each one unit
// long.
LineStyle _nnNormalStyle = {1.0f, {1.0f, 1.0f, 1.0f, 1.0f}};
LineStyle _nnTangentStyle = {1.0f, {1.0f, 0.0f, 0.0f, 1.0f}};
LineStyle _nnBinormalStyle = {1.0f, {0.0f, 1.0f, 0.0f, 1.0f}};

void SetColor(LineStyle& s, float r, float g, float b, float a)
{
    s.color[0] = r;
    s.color[1] = g;
    s.color[2] = b;
    s.color[3] = a;
}

// From the point along the normalised vector, the tip first.
void PutLine(const float p[3], const float v[3], float length)
{
    // Normalising here keeps the drawn length free of scale in the matrices: the vector (0, 0, 4)
    // at the origin with length 2 gives the tip (0, 0, 2).
    NNS_VECTOR n = {v[0], v[1], v[2]};
    nnNormalizeVector(&n, &n);
    const float tip[3] = {p[0] + n.x * length, p[1] + n.y * length, p[2] + n.z * length};
    // Just the two vertices are sent, so the caller must already be between Begin(GL_LINES) and
    // End, with its colour set.
    const NnGlTable& gl = nnGetGlTable();
    gl.Vertex3fv(tip);
    gl.Vertex3fv(p);
}

// Reads the i-th index of a strip. Types other than unsigned int and unsigned byte are read as 16
// bits, so i = 3 means bytes 12 to 15, byte 3, or bytes 6 and 7. The memcpy puts no alignment
// demand on the strip pointer.
uint32_t Index(const uint8_t* p, uint32_t type, int32_t i)
{
    if (type == GL_UNSIGNED_INT) {
        uint32_t v;
        std::memcpy(&v, p + 4 * size_t(i), 4);
        return v;
    }
    if (type == GL_UNSIGNED_BYTE)
        return p[i];
    uint16_t v;
    std::memcpy(&v, p + 2 * size_t(i), 2);
    return v;
}

// Refilled by each skinned draw before its vertex loop; being file-wide, it serves one draw at a
// time.
NnBlendPalette _nnLinePalette;

} // namespace

void nnSetNormalLength(float length) { _nnNormalStyle.length = length; }
void nnSetTangentLength(float length) { _nnTangentStyle.length = length; }
void nnSetBinormalLength(float length) { _nnBinormalStyle.length = length; }
void nnSetNormalColor(float r, float g, float b, float a) { SetColor(_nnNormalStyle, r, g, b, a); }
void nnSetTangentColor(float r, float g, float b, float a) { SetColor(_nnTangentStyle, r, g, b, a); }
void nnSetBinormalColor(float r, float g, float b, float a) { SetColor(_nnBinormalStyle, r, g, b, a); }

void nnPutNormalVector(const NNS_VECTOR* point, const NNS_VECTOR* normal)
{
    const float p[3] = {point->x, point->y, point->z};
    const float n[3] = {normal->x, normal->y, normal->z};
    PutLine(p, n, _nnNormalStyle.length);
}

void nnDisableObjectArraysGL()
{
    const NnGlTable& gl = nnGetGlTable();
    gl.DisableClientState(GL_VERTEX_ARRAY);
    gl.DisableClientState(GL_NORMAL_ARRAY);
    gl.DisableClientState(GL_COLOR_ARRAY);
    gl.DisableClientState(GL_SECONDARY_COLOR_ARRAY);
    gl.DisableVertexAttribArray(6);
    gl.DisableVertexAttribArray(7);
    gl.DisableVertexAttribArray(1);
    gl.DisableVertexAttribArray(5);
    // The texture coordinate switch belongs to the selected client unit, so each unit is selected
    // first; unit 3 stays selected on return.
    for (int unit = 0; unit < 4; ++unit) {
        gl.ClientActiveTexture(GL_TEXTURE0 + unit);
        gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
}

void* nnMapObjectBufferGL(uint32_t target, uint32_t buffer, uint32_t access)
{
    const NnGlTable& gl = nnGetGlTable();
    gl.BindBuffer(target, buffer);
    return gl.MapBuffer(target, access);
}

void nnUnmapObjectBufferGL(uint32_t target, uint32_t buffer)
{
    const NnGlTable& gl = nnGetGlTable();
    gl.BindBuffer(target, buffer);
    gl.UnmapBuffer(target);
}

void nnDrawObjectNormal(const NNS_VTXLISTPTR* vtxList, const NNS_PRIMLISTPTR* primList,
                        const NNS_MATRIX* matrixList, uint32_t drawFlagLow, uint32_t)
{
    const NnGlTable& gl = nnGetGlTable();
    // Lines need a GL list of each kind; any other pairing draws nothing.
    if (!(vtxList->kind & NND_VTXLIST_GL) || !(primList->kind & NND_PRIMLIST_GL))
        return;
    const NNS_VTXLIST_GL_DESC* vd = vtxList->gl;
    const auto* pd = static_cast<const NNS_PRIMLIST_GL_DESC*>(primList->desc);
    nnDisableObjectArraysGL();

    // A list in a buffer object holds offsets; without a mapping there is nothing to read.
    const uint8_t* vbase = nullptr;
    const bool vmapped = (vtxList->kind & NND_VTXLIST_GL_BUFFER) != 0;
    if (vmapped) {
        vbase = static_cast<const uint8_t*>(nnMapObjectBufferGL(GL_ARRAY_BUFFER, vd->buffer, GL_READ_ONLY));
        if (!vbase) {
            nnUnmapObjectBufferGL(GL_ARRAY_BUFFER, vd->buffer);
            return;
        }
    }

    const uint32_t f = vd->format;
    NnVtxSource src;
    nnFindVtxSource(&src, vd, vbase);
    const NNS_VTXARRAY_GL* pos = src.position;
    const NNS_VTXARRAY_GL* wgt = src.weight;
    const NNS_VTXARRAY_GL* idx = src.index;
    const NNS_VTXARRAY_GL* nrm = drawFlagLow & NND_DRAW_NORMAL_LINES ? src.normal : nullptr;
    const NNS_VTXARRAY_GL* tan = drawFlagLow & NND_DRAW_TANGENT_LINES ? src.tangent : nullptr;
    const NNS_VTXARRAY_GL* bin = drawFlagLow & NND_DRAW_TANGENT_LINES ? src.binormal : nullptr;
    uint32_t lines = drawFlagLow & (NND_DRAW_NORMAL_LINES | NND_DRAW_TANGENT_LINES);
    // Vertices flagged as having no such vectors use the fixed axes set in the loop, so missing
    // arrays do not matter for them. Otherwise a line kind without data is dropped. One of tangent
    // and binormal is enough to keep that pair, and the missing one then takes its fixed axis.
    if (!(f & NND_VTXFMT_NO_NTB)) {
        if (!nrm)
            lines &= ~NND_DRAW_NORMAL_LINES;
        if (!tan && !bin)
            lines &= ~NND_DRAW_TANGENT_LINES;
    }
    if (!lines || !pos) {
        if (vmapped)
            nnUnmapObjectBufferGL(GL_ARRAY_BUFFER, vd->buffer);
        return;
    }

    const uint8_t* ibase = nullptr;
    const bool imapped = (primList->kind & NND_PRIMLIST_GL_BUFFER) != 0;
    if (imapped) {
        ibase = static_cast<const uint8_t*>(nnMapObjectBufferGL(GL_ELEMENT_ARRAY_BUFFER, pd->buffer, GL_READ_ONLY));
        if (!ibase) {
            nnUnmapObjectBufferGL(GL_ELEMENT_ARRAY_BUFFER, pd->buffer);
            if (vmapped)
                nnUnmapObjectBufferGL(GL_ARRAY_BUFFER, vd->buffer);
            return;
        }
    }

    NNS_MATRIX view = nngUnitMatrix;
    // Read before it is replaced: the unskinned path applies this matrix on the CPU, and the
    // identity loaded below keeps GL from applying it a second time. The skinning matrices
    // therefore have to lead to view space by themselves.
    gl.GetFloatv(GL_MODELVIEW_MATRIX, view.m);
    // The material step leaves the texture matrix selected.
    gl.MatrixMode(GL_MODELVIEW);
    gl.PushMatrix();
    gl.LoadIdentity();
    // Skinning needs matrix ids, the caller's matrices and an index array together, while weights
    // may be missing. If one of the three is absent, vertices go through the modelview matrix
    // alone.
    const bool skinned = vd->matrixIdCount > 0 && vd->matrixIds && matrixList && idx;
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale. It
    // can stay unnormalised because PutLine normalises each result.
    NNS_MATRIX normalMatrix = nngUnitMatrix;
    if (skinned)
        nnSetUpBlendPalette(&_nnLinePalette, matrixList, vd->matrixIds, vd->matrixIdCount);
    else
        nnInvertTransposeMatrix33NotNormalized(&normalMatrix, &view);

    const bool defaults = (f & NND_VTXFMT_NO_NTB) != 0;
    const float tangentX = f & NND_VTXFMT_TANGENT_NEGATIVE ? -1.0f : 1.0f;
    for (int32_t s = 0; s < pd->stripCount; ++s) {
        const uint8_t* strip = nnVtxPointer(ibase, pd->indexes[s]);
        // The vertices of a strip are not joined: 5 indices with both line kinds on give 15
        // separate lines. A vertex that is indexed twice is drawn twice.
        gl.Begin(GL_LINES);
        for (int32_t i = 0; i < pd->indexCounts[s]; ++i) {
            const int32_t v = int32_t(Index(strip, pd->indexType, i));
            float p[3], n[3] = {0, 0, 1}, t[3] = {tangentX, 0, 0}, b[3] = {0, 1, 0};
            nnDecodeVtxPosition(p, src, *pos, v);
            if (nrm && !defaults)
                nnDecodeVtxVector(n, src, *nrm, v);
            if (tan && !defaults)
                nnDecodeVtxVector(t, src, *tan, v);
            if (bin && !defaults)
                nnDecodeVtxVector(b, src, *bin, v);
            // The sums start at zero because each matrix adds its weighted share; the unskinned
            // case is a single share of weight 1.
            float op[3] = {0, 0, 0}, on[3] = {0, 0, 0}, ot[3] = {0, 0, 0}, ob[3] = {0, 0, 0};
            if (skinned) {
                NnSkinVertex sv(nnVtxPointer(vbase, idx->data), idx->components,
                                wgt ? nnVtxPointer(vbase, wgt->data) : nullptr, wgt ? wgt->components : 0, v);
                sv.ForEach(_nnLinePalette.count, [&](uint8_t k, float w) {
                    const NNS_MATRIX& m = _nnLinePalette.m[k];
                    const NNS_MATRIX& nm = _nnLinePalette.n[k];
                    nnSkinAddPoint(op, m, p, w);
                    nnSkinAddVector(on, nm, n, w);
                    nnSkinAddVector(ot, nm, t, w);
                    nnSkinAddVector(ob, nm, b, w);
                });
            } else {
                nnSkinAddPoint(op, view, p, 1.0f);
                nnSkinAddVector(on, normalMatrix, n, 1.0f);
                nnSkinAddVector(ot, normalMatrix, t, 1.0f);
                nnSkinAddVector(ob, normalMatrix, b, 1.0f);
            }
            if (lines & NND_DRAW_NORMAL_LINES) {
                gl.Color4fv(_nnNormalStyle.color);
                PutLine(op, on, _nnNormalStyle.length);
            }
            if (lines & NND_DRAW_TANGENT_LINES) {
                gl.Color4fv(_nnTangentStyle.color);
                PutLine(op, ot, _nnTangentStyle.length);
                gl.Color4fv(_nnBinormalStyle.color);
                PutLine(op, ob, _nnBinormalStyle.length);
            }
        }
        gl.End();
    }

    gl.PopMatrix();
    // The mappings have to last until the final vertex has been read, as the loop reads straight
    // from them.
    if (imapped)
        nnUnmapObjectBufferGL(GL_ELEMENT_ARRAY_BUFFER, pd->buffer);
    if (vmapped)
        nnUnmapObjectBufferGL(GL_ARRAY_BUFFER, vd->buffer);
}
