// fuzz-libs: game_code mistrel graphics nn system kf_varn string task hsl board nnlib platform
// Effect data from untrusted bytes played as trunks: each trunk of the "ABDA" chunk
// (and one index past them) is started with the probes and every module class of the
// game registered (GL calls recorded and dropped) and run for eight frames of passes, with the branch operations, list switches, a restart
// and end polls in between. Every trunk is deleted at the end and must leave the
// layer's heap as it found it.
//
// Input: an operations byte (which operations run, and whether the trunk follows a
// coordinate object), a steps byte (two bits a frame choose the frame's step), then
// the ABDA bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/effect/AcvMgr.h"
#include "nn/SpkHeap.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/utility/mistrel/AckProbes.h"

namespace {

volatile uint32_t g_sink;

void Message(unsigned int kind, float, int a, int b) { g_sink = g_sink + kind + uint32_t(a) + uint32_t(b); }

AckProbeServers& Layer()
{
    static AckProbeServers servers = [] {
        alignas(32) static unsigned char arena[2 << 20];
        SpkInitCorvennaSystem(arena, sizeof(arena));
        AckProbeServers s;
        if (!s.Make(256) || !_acvAttachAllSystemMomentums(s.modules)) std::abort();
        static NnGlRecorder gl;
        return s;
    }();
    return servers;
}

uint32_t UsedBlocks()
{
    IzHeapStatus status{};
    _spkHeapGetGlobal()->GetStatus(&status, 0);
    return status.used_count;
}

void Touch(const SpMatrix* m)
{
    if (m) g_sink = g_sink + uint32_t(m->m[12] == m->m[12]);
}

void Play(AckDataInst* inst, unsigned int index, uint8_t ops, uint8_t steps, SpkSpangleBase* coordinate,
          AckMomServer* modules)
{
    auto* trunk = new CTrunk;
    if (!trunk) return;
    trunk->SetMessageCallBack(Message);
    trunk->Start(inst, index, (ops & 0x80) ? coordinate : nullptr, modules, nullptr);
    static const float kSteps[4] = {1.0f, 0.0f, 0.005f, 2.5f};
    for (int frame = 0; frame < 8; ++frame) {
        const float step = kSteps[(steps >> ((frame & 3) * 2)) & 3];
        const int id = (ops & 0x10) ? -1 : frame & 1;
        trunk->ServerExec(step);
        if (ops & 0x01) trunk->ServerExec(step * 0.5f);
        trunk->m_trunkStatus.sort = frame & 1;
        trunk->ServerDraw();
        if (trunk->m_trunkStatus.sort) _spkGetDefaultSpangleServer()->m_sortManager->Release();
        trunk->ServerPostExec();
        switch (frame) {
        case 1:
            if (ops & 0x02) trunk->StopCreation(id);
            break;
        case 2:
            if (ops & 0x02) trunk->ResumeCreation(id);
            if (ops & 0x04) trunk->SleepBranch(id);
            trunk->SetCurrentMomlistId(id, unsigned(frame), unsigned(ops & 3));
            break;
        case 3:
            if (ops & 0x04) trunk->ResumeBranch(id);
            if (ops & 0x08) trunk->StartBranch(id, ops & 0x20);
            break;
        case 4:
            if (ops & 0x08) trunk->FinishBranch(id, ops & 0x40);
            trunk->SetMomentumControlId(id, 0, 1, 2);
            break;
        case 5:
            if (ops & 0x20) trunk->Restart();
            trunk->ChangeCurrentModel(id, 0, 1);
            trunk->ChangeCurrentTexture(id, 0, 0);
            break;
        case 6: {
            SpMatrix m;
            SpkMatrixUnit(&m);
            trunk->DirectDrawInitial(&m);
            break;
        }
        default:
            break;
        }
        g_sink = g_sink + uint32_t(trunk->IsEnd()) + uint32_t(trunk->IsBranchRunning(id)) +
                 uint32_t(trunk->IsEnableRunCounter());
        Touch(trunk->_getTopMatrixPtr());
        Touch(trunk->_getMatrixPtr(id));
        g_sink = g_sink + uint32_t(trunk->_getObjectPtr(id) != nullptr);
    }
    delete trunk;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AckProbeServers& servers = Layer();
    if (size < 2) return 0;
    const uint8_t ops = data[0], steps = data[1];
    const size_t n = size - 2;
    // A heap copy of exactly the chunk's bytes, so that reads past its end are caught.
    auto* bytes = static_cast<uint8_t*>(std::malloc(n ? n : 1));
    std::memcpy(bytes, data + 2, n);
    const uint32_t blocksBefore = UsedBlocks();
    auto* inst = new AckDataInst(n >= sizeof(SpChunk) ? reinterpret_cast<SpChunk*>(bytes) : nullptr, unsigned(n));
    auto* coordinate = new AckRecordingSpangle;
    if (inst) {
        const int trunks = inst->GetTrunkDataNum();
        for (int t = 0; t <= trunks && t < 6; ++t) {
            Play(inst, unsigned(t), ops, steps, coordinate, servers.modules);
        }
    }
    delete coordinate;
    delete inst;
    if (UsedBlocks() != blocksBefore) std::abort();
    NnGlCallLog().clear();
    std::free(bytes);
    return 0;
}
