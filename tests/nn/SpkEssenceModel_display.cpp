// Model essences against Mesa: the drawable copy's GL buffers, the programs an
// immediate build makes, and whose buffers destruction deletes.
#define GL_GLEXT_PROTOTYPES 1
#include "tests/fixtures/NnGlPbuffer.h"

#include <cstring>
#include <string>
#include <vector>

#include "nn/SpkDataTransfer.h"
#include "nn/SpkEssence.h"
#include "nn/SpkNnu.h"
#include "nnlib/DrawObj/nnObjectCopy.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/nnGL.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnSpChunk.h"
#include "tests/fixtures/NnStdShaderRecord.h"
#include "tests/nn/SpkArena.h"

namespace {

// Each call serialises a fresh unit cube, so the two halves of the test work on separate bytes.
std::vector<uint32_t> CubeImage()
{
    NnImageBuilder b;
    NnWriteObject(b, NnUnitCube());
    return b.Build();
}

// The GL names of an object's vertex and primitive buffers.
std::vector<GLuint> BufferNames(const NNS_OBJECT* o)
{
    // Reads through the object, so it must run before the object's memory goes. The names are
    // copied out by value and can still be put to GL afterwards.
    std::vector<GLuint> names;
    for (int32_t i = 0; i < o->vtxListCount; ++i)
        if (o->vtxLists[i].kind & NND_VTXLIST_GL)
            names.push_back(o->vtxLists[i].gl->buffer);
    for (int32_t i = 0; i < o->primListCount; ++i)
        if (o->primLists[i].kind & NND_PRIMLIST_GL)
            names.push_back(static_cast<const NNS_PRIMLIST_GL_DESC*>(o->primLists[i].desc)->buffer);
    return names;
}

bool AllBuffers(const std::vector<GLuint>& names, bool alive)
{
    for (GLuint n : names)
        if ((glIsBuffer(n) == GL_TRUE) != alive)
            return false;
    // An empty list fails for either value of alive; otherwise a copy that made no buffers at all
    // would pass both checks.
    return !names.empty();
}

class SpkEssenceModelDisplay : public SpkArenaTest {};

TEST_F(SpkEssenceModelDisplay, BuffersProgramsAndWhatDestructionDeletes)
{
    NnGlPbuffer gl(16, 16);
    ASSERT_TRUE(gl.ok());
    NNS_SHADER_CONFIG config;
    nnSetUpShaderConfigBasicGL(&config);
    std::vector<char> manager(size_t(nnCalcShaderManageBufferSizeGL(64)));
    nnConfigureShaderGL(&config, manager.data(), 64);
    NnStdShaderRecord sources;
    SpkTransferAttachData(&sources.record, "STD_SHADER_DATA_BUFF", 0, 0);
    // Must come before the attach, since the programs are looked for right after it. The mode is
    // set back to 1 at the end.
    SpkSetBuildShaderSynchMode(0);

    // The essence's own copy: in buffers, with programs for its profiles at once.
    NnSpChunk chunk(CubeImage());
    auto* e = new SpkEssenceModel;
    ASSERT_EQ(e->AttachChunkData(chunk.chunk()), 1);
    const std::vector<GLuint> own = BufferNames(e->m_drawObject);
    EXPECT_TRUE(AllBuffers(own, true));
    int built = 0, registered = 0;
    EXPECT_EQ(nnaGetShaderBuildNum(&built, &registered), 0);
    // Every registered slot must already hold a linked name; 0 is GL's value for no program.
    for (int i = 0; i < registered; ++i)
        EXPECT_NE(nngShaderManager[i].program, 0u) << i;
    delete e;
    EXPECT_TRUE(AllBuffers(own, false));

    // The framework's object: its buffers outlive the essence.
    std::vector<uint32_t> image = CubeImage();
    NNS_OBJECT* source = nullptr;
    nnuBinSetUpObject(&source, nullptr, image.data());
    ASSERT_NE(source, nullptr);
    // This vector is the memory the bound object lives in, so it has to outlast the external
    // essence and the buffer deletion below.
    std::vector<uint8_t> copy(nnCalcBindBufferObjectSizeGL(source, 0));
    nnBindBufferObjectGL(copy.data(), source, 0);
    auto* object = reinterpret_cast<NNS_OBJECT*>(copy.data());
    const std::vector<GLuint> theirs = BufferNames(object);
    auto* external = new SpkEssenceModel;
    ASSERT_EQ(external->AttachModelData(object, nullptr, nullptr), 1);
    delete external;
    EXPECT_TRUE(AllBuffers(theirs, true));
    // The essence left these buffers alone, so the test deletes them itself, while the copy that
    // names them still exists.
    nnDeleteBufferObjectGL(object);
    SpkSetBuildShaderSynchMode(1);
    nnReleaseShaderGL();
}

} // namespace
