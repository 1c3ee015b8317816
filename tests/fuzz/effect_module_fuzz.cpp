// fuzz-libs: mistrel graphics nn system kf_varn string task hsl board nnlib platform
// fuzz-sources: tools/contentkit/CkEffect.cpp
// One effect module on untrusted parameters: the bytes become the parameter block of
// the one momentum record of a kit-made effect, whose trunk is started on the module
// server and played for twelve frames of update, draw (alternately sorted and direct)
// and post passes, with control calls between. The trunk is deleted at the end and
// must leave the layer's heap as it found it.
//
// Input: a module selector byte (index into the registered ids), the record's flags,
// its window start and end (quarter units; end 0xFF = open), the leaf count byte (its
// low two bits plus one leaves are emitted together, so modules see emission indexes
// 0 to 3), a byte of step and control-call choices, a 64-bit mask of the block's words
// that are references (block-relative offsets, relocated as the data's own
// references are), then the parameter block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nn/SpkBase.h"
#include "nn/SpkHeap.h"
#include "tests/utility/mistrel/AckProbes.h"
#include "tests/utility/mistrel/momentum/AcmKit.h"
#include "tools/contentkit/CkEffect.h"
#include "utility/mistrel/AckDataInst.h"
#include "utility/mistrel/momentum/acm_animator.h"

namespace {

volatile float g_sink;

// A goal chain over three numbers, entries laid out as the Add Goal entries:
// target x, y, z, interpolation type, duration, power, curve flag, continue, jump.
class GoalProbe : public _acmGoalAnimator {
public:
    GoalProbe(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l) : _acmGoalAnimator(t, b, l, SpkMakeTag("FGOL"))
    {
        const auto* p = static_cast<const uint32_t*>(Params(8));
        if (p) {
            m_goalCounter = int32_t(p[1]);
            GoalInit(*reinterpret_cast<const _acmGoalList* const*>(p), AcmGoalLayout{36, 28, 32}, p[1] & 0x100);
        }
    }
    static _ackMomBase* SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l) { return new GoalProbe(t, b, l); }
    static unsigned int GetId() { return 9100; }
    void Exec(SpMatrix* m, float) override
    {
        if (Applying() && !Disabled()) CalcTranslateVectorMain(m, ACK_TRANS_MUL, &m_value, 0);
    }

private:
    struct E {
        float target[3];
        int32_t type;
        float duration, power;
        uint32_t curve;
        int32_t cont, jump;
    };
    bool _GoalLoad(bool) override
    {
        m_start = m_target;
        const E* e = Entry<E>();
        m_target.x = e->target[0];
        m_target.y = e->target[1];
        m_target.z = e->target[2];
        SetRemaining(e->duration);
        if (Duration() == 0) m_value = m_target;
        return Duration() != 0;
    }
    void _GoalHold(float) override { m_value = m_target; }
    void _GoalUpdate(float) override
    {
        const E* e = Entry<E>();
        const float r = CalcGoalInterpolationRate(_GOAL_INTERPOLATION(e->type), Elapsed(), Duration(), e->curve, e->power);
        m_value.x = m_target.x * r + m_start.x * (1 - r);
        m_value.y = m_target.y * r + m_start.y * (1 - r);
        m_value.z = m_target.z * r + m_start.z * (1 - r);
    }
    void _GoalTakeCurrent() override { m_target = m_value; }

    SpVector m_value{}, m_start{}, m_target{};
};

AckMomServer* g_server;
std::vector<unsigned int> g_ids;

void StartLayer()
{
    static bool started = [] {
        alignas(32) static unsigned char arena[4 << 20];
        SpkInitCorvennaSystem(arena, sizeof(arena));
        // Recording drawables for every leaf kind, a sort manager and the module server.
        static AckProbeServers servers;
        if (!servers.Make(256)) std::abort();
        g_server = servers.modules;
        AcmAttachTranslateModules(g_server);
        g_server->AttachMomentum(GoalProbe::SetUp, GoalProbe::GetId);
        for (const AcmModuleClass& c : kAcmTranslateClasses) g_ids.push_back(c.getId());
        g_ids.push_back(GoalProbe::GetId());
        return true;
    }();
    (void)started;
}

uint32_t UsedBlocks()
{
    IzHeapStatus status{};
    _spkHeapGetGlobal()->GetStatus(&status, 0);
    return status.used_count;
}

// The trunk's frames as an owner plays them: update, draw (sorted on odd frames, the
// sort manager's queue then released as the frame's end does), post pass; control
// calls to every branch's modules between frames.
void Play(AckDataInst* inst, uint8_t choices)
{
    auto* trunk = new CTrunk;
    if (!trunk) return;
    trunk->Start(inst, 0, nullptr, g_server, nullptr);
    static const float kSteps[4] = {1.0f, 0.0f, 2.0f, 0.5f};
    for (int frame = 0; frame < 12; ++frame) {
        const int pick = (choices >> (frame % 4) * 2) & 3;
        trunk->ServerExec(kSteps[pick]);
        trunk->m_trunkStatus.sort = frame & 1;
        trunk->ServerDraw();
        if (trunk->m_trunkStatus.sort) _spkGetDefaultSpangleServer()->m_sortManager->Release();
        trunk->ServerPostExec();
        if (pick == 3) trunk->SetMomentumControlId(-1, 0, frame & 1, int(choices) - 128);
        if (const SpMatrix* m = trunk->_getTopMatrixPtr()) g_sink = g_sink + m->m[12] + m->m[13] + m->m[14];
    }
    delete trunk;
}

uint32_t Word(const uint8_t* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartLayer();
    constexpr size_t kHead = 14;
    if (size < kHead || size > kHead + 1024) return 0;
    CkMomentum record;
    record.id = g_ids[data[0] % g_ids.size()];
    record.flags = data[1] & 0xF;
    record.start = data[2] / 4.0f;
    record.end = data[3] == 0xFF ? -1.0f : data[3] / 4.0f;
    const uint32_t leaves = (data[4] & 3) + 1u;
    const uint8_t choices = data[5];
    const uint64_t refs = uint64_t(Word(data + 6)) | uint64_t(Word(data + 10)) << 32;
    const std::string block(reinterpret_cast<const char*>(data + kHead), size - kHead);
    if (!block.empty()) record.params = CkBlock().Raw(block).Raw(std::string((4 - block.size() % 4) % 4, '\0')).Done();

    CkLeafControl leaf;
    leaf.countMin = float(leaves);
    leaf.lists[0] = {0};
    leaf.momentumLists.resize(1);
    leaf.momentumLists[0].momentums = {record};
    CkBranch branch;
    branch.leaves = {leaf};
    CkTrunk trunk;
    trunk.branches = {branch};
    CkEffectData effect;
    effect.trunks = {CkTrunkSlot{trunk, 0}};
    std::string bytes = CkWriteEffectData(effect);
    if (bytes.empty()) std::abort();
    std::vector<uint32_t> words((bytes.size() + 3) / 4);
    std::memcpy(words.data(), bytes.data(), bytes.size());

    const uint32_t blocksBefore = UsedBlocks();
    auto* inst = new AckDataInst(reinterpret_cast<SpChunk*>(words.data()), unsigned(bytes.size()));
    if (!inst) return 0;
    if (!inst->m_header) std::abort(); // the kit's effect is always accepted
    // The block's own references, turned into addresses as relocation does.
    if (inst->SetCurrentBranchData(0) && inst->SetCurrentLeafData(0) && inst->SetCurrentMomData(-1, 0) &&
        inst->m_curMom->param) {
        auto* p = static_cast<uint8_t*>(inst->m_curMom->param);
        for (uint32_t i = 0; i < 64 && (i + 1) * 4 <= block.size(); ++i) {
            const uint32_t v = Word(p + 4 * i);
            if ((refs >> i & 1) && v < block.size()) {
                const uint32_t address = uint32_t(reinterpret_cast<uintptr_t>(p + v));
                std::memcpy(p + 4 * i, &address, 4);
            }
        }
    }
    std::srand(choices);
    Play(inst, choices);
    delete inst;
    if (UsedBlocks() != blocksBefore) std::abort();
    return 0;
}
