// fuzz-libs: graphics
// The framework's model-data containers over untrusted bytes: the bytes are the
// item a data bank hands over (with its length), made into a model, a motion, a
// morph target and a morph motion; what is accepted is used (material motion,
// local matrices, a morph of the model's object by the targets, a morph of a fixed
// two-list object by targets that came without an object) and every container is
// released and deleted. Bytes past the input are poisoned.
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/HyModel.h"
#include "graphics/HyMorph.h"
#include "graphics/HyObjectManager.h"
#include "graphics/HySystem.h"
#include "nnlib/Morph/nnMorph.h"
#include "nnlib/Shader/nnShader.h"
#include "system/IzHeap.h"
#include "tests/fixtures/NnQuietGl.h"

namespace {

constexpr size_t kCap = 1u << 16;

void Start()
{
    static bool started = [] {
        nnSetGlTable(&NnQuietGlTable());
        _hySystemInstallLowerServices(); // morph handles relocate through the framework
        _hyObjectManagerOpenLibrary();
        _hyObjectManagerInit(nullptr);
        static std::vector<char> manager(size_t(nnCalcShaderManageBufferSizeGL(256)));
        NNS_SHADER_CONFIG config;
        nnSetUpShaderConfigBasicGL(&config);
        nnConfigureShaderGL(&config, manager.data(), 256);
        return true;
    }();
    (void)started;
}

// Two GL lists of 8 vertices: float positions and byte normals, then float
// positions, unsigned-byte colours and short texture coordinates; nothing else. The
// targets of a file without an object are checked against it before they morph it.
struct FixedObject {
    float positions[2][8][3] = {};
    int8_t normals[8][3] = {};
    uint8_t colours[8][4] = {};
    int16_t coords[8][2] = {};
    NNS_VTXARRAY_GL arrays0[2] = {{NND_VTXFMT_POSITION, 3, 0x1406, 12, positions[0]},
                                  {NND_VTXFMT_NORMAL, 3, 0x1400, 3, normals}};
    NNS_VTXARRAY_GL arrays1[3] = {{NND_VTXFMT_POSITION, 3, 0x1406, 12, positions[1]},
                                  {NND_VTXFMT_COLOR, 4, 0x1401, 4, colours},
                                  {NND_VTXFMT_TEXCOORD0, 2, 0x1402, 4, coords}};
    NNS_VTXLIST_GL_DESC lists[2] = {};
    NNS_VTXLISTPTR entries[2] = {};
    NNS_OBJECT object = {};
    FixedObject()
    {
        lists[0].format = NND_VTXFMT_POSITION | NND_VTXFMT_NORMAL;
        lists[0].vertexCount = 8;
        lists[0].arrayCount = 2;
        lists[0].arrays = arrays0;
        lists[1].format = NND_VTXFMT_POSITION | NND_VTXFMT_COLOR | NND_VTXFMT_TEXCOORD0;
        lists[1].vertexCount = 8;
        lists[1].arrayCount = 3;
        lists[1].arrays = arrays1;
        for (int i = 0; i < 2; ++i)
            entries[i] = {NND_VTXLIST_GL, {&lists[i]}};
        object.vtxListCount = 2;
        object.vtxLists = entries;
    }
};

void Flush()
{
    while (HyObjectManagerGetDestroyedContainerCount() > 0)
        _hyObjectManagerServer();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    alignas(16) static uint8_t block[kCap];
    // A length of 0 tells the containers to trust the stored sizes: not for outside bytes.
    if (size == 0 || size > kCap)
        return 0;
    Start();
    ASAN_UNPOISON_MEMORY_REGION(block, kCap);
    memcpy(block, data, size);
    ASAN_POISON_MEMORY_REGION(block + size, kCap - size);
    const unsigned length = unsigned(size);

    auto* model = new HyModel(block, 0, length);
    auto* motion = new HyMotion(block, length);
    auto* target = new HyMorphTarget(block, length);
    auto* morphMotion = new HyMorphMotion(block, length);
    volatile float sink = 0;
    if (model->GetNnObject()) {
        sink = sink + model->GetRadius() + float(model->GetVertexNum());
        auto* animated = motion->GetNnMotion() ? new HyModel(model, motion) : nullptr;
        if (animated) {
            animated->ExecMaterialMotion(motion, 1.0f);
            animated->Destroy();
        }
        KfMatrixNNGL m;
        for (int node = 0; node < model->m_nodeCount; ++node)
            motion->GetLocalMatrix(&m, model, 2.0f, node);
    }
    sink = sink + motion->GetStartMotionFrame() + motion->GetMaxMotionFrame() + morphMotion->GetMaxMotionFrame();
    // The checker sized the targets by the file's first object, which is the
    // model's: morph that object by them.
    if (model->GetNnObject() && target->m_valid) {
        morphMotion->SetNnObj(model->GetNnObject());
        if (morphMotion->SetTarget(target))
            sink = sink + float(morphMotion->GetTargetCount());
    }
    // Targets without an object morph the fixed one when they fit it, every target in full.
    if (!model->GetNnObject() && target->m_valid) {
        static FixedObject fixed;
        auto* morph = new HyMorph;
        morph->SetNnObj(&fixed.object);
        if (morph->SetTarget(target)) {
            morph->SetRateAll(1.0f);
            nnCalcMorphObject(static_cast<NNS_OBJECT*>(morph->GetMorphObject()), &fixed.object,
                              target->GetTargetList(), morph->m_handle.blend_rates, 0x3FF);
            sink = sink + float(morph->GetTargetCount());
        }
        morph->Destroy();
    }
    for (HyContainer* c : {static_cast<HyContainer*>(model), static_cast<HyContainer*>(motion),
                           static_cast<HyContainer*>(target), static_cast<HyContainer*>(morphMotion)})
        c->Destroy();
    Flush();
    return 0;
}
