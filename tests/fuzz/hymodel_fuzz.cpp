// fuzz-libs: graphics
// The framework's model-data containers over untrusted bytes: the bytes are the
// item a data bank hands over (with its length), made into a model, a motion, a
// morph target and a morph motion; what is accepted is used (material motion,
// local matrices, a morph of the model's object by the targets) and every container is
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
    for (HyContainer* c : {static_cast<HyContainer*>(model), static_cast<HyContainer*>(motion),
                           static_cast<HyContainer*>(target), static_cast<HyContainer*>(morphMotion)})
        c->Destroy();
    Flush();
    return 0;
}
