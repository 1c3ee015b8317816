/*
 * Fills the palette for skinning on the processor: a copy of each matrix that ids names, and
 * beside it the inverse transpose for vectors.
 */
#include "nnlib/DrawObj/nnVertexRead.h"

#include "nnlib/Shader/nnShader.h"

namespace {

// The 3 x 3 inverse transpose into the matrix's 3 x 3 part.
void InvertTranspose33(NNS_MATRIX* out, const NNS_MATRIX* in)
{
    float n[9];
    nnInvertTransposeMatrix33Shader(n, in);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out->m[c * 4 + r] = n[c * 3 + r];
}

} // namespace

void nnSetUpSkinPalette(NnSkinPalette* pal, const NNS_MATRIX* matrixList, const uint16_t* ids,
                        int32_t count, bool negateTangent)
{
    pal->count = count < 0 ? 0 : count > NND_SKIN_MAX_IDS ? NND_SKIN_MAX_IDS : count;
    for (int32_t j = 0; j < pal->count; ++j) {
        pal->m[j] = matrixList[ids[j]];
        // InvertTranspose33 writes nothing but the 3 x 3 part, so the other elements need this
        // start value.
        pal->n[j] = nngUnitMatrix;
        InvertTranspose33(&pal->n[j], &pal->m[j]);
        // Column 0 is the blended default tangent, so negating it here saves a step per vertex.
        if (negateTangent)
            for (int r = 0; r < 3; ++r)
                pal->n[j].m[r] = -pal->n[j].m[r];
    }
}
