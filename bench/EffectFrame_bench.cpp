// bench-libs: game_code mistrel contentkit graphics nn system kf_varn string task hsl board nnlib platform
//
// A busy effect frame: one trunk of 64 branches of 32 primitive leaves each, every
// leaf running four translate modules (Normal, Add, Accel, Sin), and one particle
// emitter leaf a branch (Ex and PV by turns, 16 particles each); one frame is the
// update, the draw into the sort manager, the drawables' draws (which take the
// emitters' entries) and the post pass. Beside it, a plain loop
// doing the same matrix work on the same counts with glm (the leaf's matrix from its
// parent, the four values by their formulas turned by the leaf's axes, the drawable's
// copy, a draw-list entry, the ages). And the emission of 500 leaves in one update,
// beside 500 times the same number of heap blocks taken and given back.
//
// The same busy frame as the game runs it: 16 trunks of 4 such branches each (the
// same leaves, emitters and particles in all), started without a server of their own
// on the game's registration (every module class entered, the default server), beside
// the same 16 trunks on a server holding only the six families they use; and their
// emission of 500 leaves both ways. The first ratio is what the full registry costs a
// frame, the second what it costs a module's creation; PlainGlmFrame is the reference
// for the work itself.
// Compare the ratios, never the absolute times (the programs may run under emulation).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <memory>
#include <vector>

#define GLM_FORCE_RADIANS
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/spline.hpp>

#include "game/effect/AcvMgr.h"
#include "tests/utility/mistrel/AckKit.h"
#include "tests/utility/mistrel/AckProbes.h"
#include "tests/utility/mistrel/momentum/AcmBlurBeltKit.h"
#include "tests/utility/mistrel/momentum/AcmKit.h"
#include "tests/utility/mistrel/momentum/AcmLineKit.h"
#include "tests/utility/mistrel/momentum/AcmParticleKit.h"
#include "tests/utility/mistrel/momentum/AcmPlaceKit.h"
#include "tests/utility/mistrel/momentum/AcmSceneKit.h"
#include "tests/utility/mistrel/momentum/AcmTailKit.h"
#include "tests/utility/mistrel/momentum/AcmTextureKit.h"
#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nn/SpkEssence.h"
#include "nn/SpkNnObject.h"

namespace {

constexpr int kBranches = 64, kLeaves = 32, kModules = 4, kEmitted = 500;
constexpr int kBusyParticles = 16; // alive in each emitter of the busy frame

struct Layer {
    alignas(32) static inline unsigned char arena[32u << 20];
    Layer() { SpkInitCorvennaSystem(arena, sizeof arena); }
    ~Layer() { SpkExitCorvennaSystem(); }
};

class BenchTexture : public SpkEssenceBase {
public:
    unsigned int GetMatchingId() override { return 0; }
    int AttachChunkData(SpChunk*) override { return 1; }
};

// The current environment's camera, looking at the origin.
struct BenchCamera {
    BenchCamera()
    {
        saved = _gpCurrentEnv;
        env = new SpkEnv(4, 3);
        _gpCurrentEnv = env;
        env->m_camera->SetPosition(3, 4, 12);
        env->m_camera->SetTarget(0, 0, 0);
    }
    ~BenchCamera()
    {
        _gpCurrentEnv = saved;
        delete env;
    }
    glm::vec3 Position() const
    {
        SpVector p{};
        env->m_camera->GetPosition(&p);
        return {p.x, p.y, p.z};
    }
    SpkEnv* env = nullptr;
    SpkEnv* saved = nullptr;
};

// Each module's vector: the offset a frame, the speed, the acceleration; for Sin,
// the middle of its x and y swings (the z swing is empty).
const glm::vec3 kVectors[kModules] = {
    {0.1f, 0.0f, -0.05f}, {0.2f, 0.0f, -0.05f}, {0.03f, 0.0f, -0.01f}, {0.0f, 0.25f, 0.0f}};
// Sin's swing: half the x and y spans, 360 degrees over its period of 60 frames.
const glm::vec3 kSwing(1.0f, 0.25f, 0.0f);
constexpr float kSinPeriod = 60.0f;

// The four values a frame of `step` when the modules' own times are `time`.
void Values(const float time[kModules], float step, glm::vec3 out[kModules])
{
    out[0] = kVectors[0] * step;
    out[1] = kVectors[1] * time[1];
    out[2] = kVectors[2] * (time[2] * time[2] / 2.0f);
    out[3] = kVectors[3] + kSwing * std::sin(glm::radians(360.0f / kSinPeriod * time[3]));
}

CkTranslate Module(int m)
{
    CkTranslate t;
    t.id = m == 3 ? 6u : uint32_t(m); // Normal, Add, Accel, Sin
    for (int i = 0; i < 3; ++i) t.value[i] = kVectors[m][i];
    t.period = kSinPeriod;
    for (int i = 0; i < 3; ++i) {
        t.ends[2 * i] = kVectors[m][i] - kSwing[i];
        t.ends[2 * i + 1] = kVectors[m][i] + kSwing[i];
    }
    return t;
}

CkLeafControl MovingLeaves(int count)
{
    CkMomentumList list;
    for (int m = 0; m < kModules; ++m) {
        CkMomentum r;
        r.id = Module(m).id;
        r.params = CkTranslateBlock(Module(m));
        list.momentums.push_back(r);
    }
    CkLeafControl c;
    c.countMin = float(count);
    c.momentumLists = {list};
    return c;
}

// A primitive leaf textured by resource 0 whose particle emitter keeps 16 particles
// alive: one born a frame, each living 16 frames.
CkLeafControl EmitterLeaf(uint32_t id)
{
    CkParticle p;
    p.lifeValue = float(kBusyParticles);
    const float v[3][2] = {{-0.1f, 0.1f}, {0.2f, 0.3f}, {-0.1f, 0.1f}};
    std::memcpy(p.velocity, v, sizeof v);
    CkMomentum m;
    m.id = id;
    m.params = CkParticleBlock(id, p);
    CkLeafControl c;
    c.lists[0] = {0};
    c.momentumLists.resize(1);
    c.momentumLists[0].momentums = {m};
    return c;
}

std::string Effect(int branches, int leaves, bool emitters = false)
{
    CkTrunk t;
    t.length = -1;
    for (int b = 0; b < branches; ++b) {
        CkBranch branch;
        branch.leaves = {MovingLeaves(leaves)};
        if (emitters) branch.leaves.push_back(EmitterLeaf(b % 2 ? 103 : 101));
        t.branches.push_back(branch);
    }
    CkEffectData d;
    d.trunks = {CkTrunkSlot{t, 0}};
    return CkWriteEffectData(d);
}

// A started trunk on its own instance and servers; resource 0 is a texture.
struct Played {
    explicit Played(const std::string& bytes)
        : chunk(bytes), abrs(CkWriteEffectResources({CK_EFFECT_VERSION, {CkEffectResource{"", 7}}}))
    {
        ok = servers.Make(kBranches * (kLeaves + 1) + 64) && AcmAttachTranslateModules(servers.modules) &&
             AcmAttachMotionModules(servers.modules) && AcmAttachParticleModules(servers.modules) &&
             AcmAttachPlaceModules(servers.modules) && AcmAttachTextureModules(servers.modules) &&
             AcmAttachSceneModules(servers.modules);
        inst = new AckDataInst(chunk.Chunk(), chunk.Size());
        ok = ok && inst && inst->AttachResource(abrs.Chunk(), abrs.Size()) &&
             inst->OverwriteResourceInstance(&texture, 7, 0);
        trunk = new CTrunk;
        ok = ok && trunk && trunk->Start(inst, 0, nullptr, servers.modules, nullptr);
        if (trunk) trunk->m_trunkStatus.sort = 1;
    }
    ~Played()
    {
        delete trunk;
        delete inst;
        servers.Destroy();
    }
    // The drawables listed for drawing are drawn (the recording ones make no GL calls
    // but take their queued entries), then the list is released.
    void Frame()
    {
        trunk->ServerExec(1.0f);
        trunk->ServerDraw();
        SpkSpangleSortManager* sorted = servers.spangles->m_sortManager;
        for (int i = 0; i < sorted->m_count; ++i) sorted->m_entries[i].spangle->ServerDraw(0);
        sorted->Release();
        trunk->ServerPostExec();
    }
    AckHeldChunk chunk, abrs;
    BenchTexture texture;
    AckProbeServers servers;
    AckDataInst* inst = nullptr;
    AckTrunk* trunk = nullptr;
    bool ok = false;
};

// One trunk of one branch whose one leaf control emits `count` leaves running `list`.
std::string OneBatchEffect(const CkMomentumList& list, int count)
{
    CkLeafControl c;
    c.countMin = float(count);
    c.momentumLists = {list};
    CkBranch branch;
    branch.leaves = {c};
    CkTrunk t;
    t.length = -1;
    t.branches = {branch};
    CkEffectData d;
    d.trunks = {CkTrunkSlot{t, 0}};
    return CkWriteEffectData(d);
}

// The trunk started and its first frame made every leaf; else the run is skipped.
bool Emitted(benchmark::State& state, Played& p, int leaves)
{
    if (!p.ok) {
        state.SkipWithError("the trunk did not start");
        return false;
    }
    p.Frame();
    if (g_ackProbe.spanglesMade != leaves) {
        state.SkipWithError("not every leaf was made");
        return false;
    }
    return true;
}

// The emitters' pools filled, then a frame in which every emitter draws its particles;
// else the run is skipped.
template <class Frames>
bool EmittersWarm(benchmark::State& state, Frames& p)
{
    for (int i = 0; i < 20; ++i) p.Frame();
    const int entries = g_ackProbe.entriesDrawn;
    p.Frame();
    if (g_ackProbe.entriesDrawn - entries != kBranches) {
        state.SkipWithError("not every emitter drew its particles");
        return false;
    }
    return true;
}

// Where the modules' formulas put a trunk's first leaf after `frames` frames.
glm::vec3 FirstLeafAfter(float frames)
{
    const float times[kModules] = {frames, frames, frames, frames};
    glm::vec3 values[kModules];
    Values(times, 1.0f, values);
    return values[0] + values[1] + values[2] + values[3];
}

// A matrix standing at `want`, to the formulas' single precision.
bool AtPlace(const SpMatrix* top, const glm::vec3& want)
{
    for (int i = 0; top && i < 3; ++i) {
        if (std::fabs(top->m[12 + i] - want[i]) > 1e-3f * (1.0f + std::fabs(want[i]))) return false;
    }
    return top != nullptr;
}

void BusyFrame(benchmark::State& state)
{
    Layer layer;
    BenchCamera camera;
    Played p(Effect(kBranches, kLeaves, true));
    if (!Emitted(state, p, kBranches * (kLeaves + 1))) return;
    if (!EmittersWarm(state, p)) return;
    const int warm = 21;
    for (auto _ : state) {
        p.Frame();
    }
    // The first leaf stands where the reference's arithmetic puts it after as many
    // frames: the timing measured the modules' work.
    const glm::vec3 want = FirstLeafAfter(float(state.iterations() + warm));
    if (!AtPlace(p.trunk->_getTopMatrixPtr(), want))
        state.SkipWithError("the first leaf is not where the modules' formulas put it");
    state.SetItemsProcessed(int64_t(state.iterations()) * kBranches * kLeaves);
    state.counters["leaves"] = double(g_ackProbe.spanglesMade);
}
BENCHMARK(BusyFrame)->Unit(benchmark::kMicrosecond);

// --- The busy frame as many trunks on the game's registration ---------------------

constexpr int kTrunks = 16;

// The six families the busy effect uses, or every class the game registers (then made
// the default server, and the trunks start without one as the game starts them).
bool AttachModules(AckMomServer* modules, bool registry)
{
    if (registry) return _acvAttachAllSystemMomentums(modules) && AckSetDefaultMomentumServer(modules);
    return AcmAttachTranslateModules(modules) && AcmAttachMotionModules(modules) &&
           AcmAttachParticleModules(modules) && AcmAttachPlaceModules(modules) && AcmAttachTextureModules(modules) &&
           AcmAttachSceneModules(modules);
}

// `count` trunks of one effect on one data instance and one pair of servers.
struct PlayedTrunks {
    PlayedTrunks(const std::string& bytes, int count, bool registry)
        : chunk(bytes), abrs(CkWriteEffectResources({CK_EFFECT_VERSION, {CkEffectResource{"", 7}}}))
    {
        ok = servers.Make(kBranches * (kLeaves + 1) + 64) && AttachModules(servers.modules, registry);
        inst = new AckDataInst(chunk.Chunk(), chunk.Size());
        ok = ok && inst && inst->AttachResource(abrs.Chunk(), abrs.Size()) &&
             inst->OverwriteResourceInstance(&texture, 7, 0);
        for (int i = 0; ok && i < count; ++i) {
            auto* t = new CTrunk;
            ok = t && t->Start(inst, 0, nullptr, registry ? nullptr : servers.modules, nullptr);
            if (t) {
                t->m_trunkStatus.sort = 1;
                trunks.push_back(t);
            }
        }
    }
    ~PlayedTrunks()
    {
        for (AckTrunk* t : trunks) delete t;
        delete inst;
        AckEraseDefaultMomentumServer();
        servers.Destroy();
    }
    void Frame()
    {
        for (AckTrunk* t : trunks) {
            t->ServerExec(1.0f);
            t->ServerDraw();
        }
        SpkSpangleSortManager* sorted = servers.spangles->m_sortManager;
        for (int i = 0; i < sorted->m_count; ++i) sorted->m_entries[i].spangle->ServerDraw(0);
        sorted->Release();
        for (AckTrunk* t : trunks) t->ServerPostExec();
    }
    AckHeldChunk chunk, abrs;
    BenchTexture texture;
    AckProbeServers servers;
    AckDataInst* inst = nullptr;
    std::vector<AckTrunk*> trunks;
    bool ok = false;
};

// Argument: 1 on the game's registration, 0 on the six families.
void BusyTrunks(benchmark::State& state)
{
    const bool registry = state.range(0) != 0;
    Layer layer;
    BenchCamera camera;
    PlayedTrunks p(Effect(kBranches / kTrunks, kLeaves, true), kTrunks, registry);
    if (!p.ok) {
        state.SkipWithError("a trunk did not start");
        return;
    }
    p.Frame();
    if (g_ackProbe.spanglesMade != kBranches * (kLeaves + 1)) {
        state.SkipWithError("not every leaf was made");
        return;
    }
    if (!EmittersWarm(state, p)) return;
    const int warm = 21;
    for (auto _ : state) {
        p.Frame();
    }
    // Every trunk's first leaf stands where the modules' formulas put it.
    const glm::vec3 want = FirstLeafAfter(float(state.iterations() + warm));
    for (AckTrunk* trunk : p.trunks) {
        const SpMatrix* top = trunk->_getTopMatrixPtr();
        if (!AtPlace(top, want)) {
            state.SkipWithError("a first leaf is not where the modules' formulas put it");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBranches * kLeaves);
}
BENCHMARK(BusyTrunks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One update of 500 leaves with four modules each, on a fresh trunk of either server.
void EmitTrunk500(benchmark::State& state)
{
    const bool registry = state.range(0) != 0;
    Layer layer;
    const std::string bytes = Effect(1, kEmitted);
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<PlayedTrunks>(bytes, 1, registry);
        if (!p->ok) {
            state.SkipWithError("the trunk did not start");
            break;
        }
        state.ResumeTiming();
        p->trunks[0]->ServerExec(1.0f);
        state.PauseTiming();
        if (g_ackProbe.spanglesMade != kEmitted) {
            state.SkipWithError("not every leaf was made");
            break;
        }
        p.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEmitted);
}
BENCHMARK(EmitTrunk500)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The emitters' per-particle work on plain glm values: the sheet's pattern and UV
// rectangle, the size line, the motion, the colour key walk and the output (a
// point-sprite record; with corners, Ex's four vertices through the particle's matrix).
class PlainParticlePool {
public:
    PlainParticlePool(int count, bool corners)
        : particles_(static_cast<size_t>(count)), records_(static_cast<size_t>(count)),
          vertices_(static_cast<size_t>(count) * 4), corners_(corners)
    {
        for (int i = 0; i < count; ++i) {
            particles_[size_t(i)].velocity = glm::vec3(float(i % 7) / 3 - 1, 0.5f + float(i % 5) / 3, float(i % 3) - 1);
            particles_[size_t(i)].accel = glm::vec3(0, -0.03f, 0);
        }
    }
    void Step()
    {
        const glm::mat4 billboard(1.0f);
        const float keys[3][5] = {{4, 1, 0.5f, 0, 1}, {30, 0, 1, 0.5f, 1}, {30, 0.5f, 0, 1, 0}};
        const float colourLength = 64, sizeLength = 64;
        const auto channel = [](float f) { return uint32_t(int(f * 255.0f)) & 0xFF; };
        int n = 0;
        for (Particle& p : particles_) {
            if (p.timer <= 1.0f) {
                p.timer = 2;
                p.pattern = p.pattern + 1 > 15 ? 0 : p.pattern + 1;
            } else {
                p.timer -= 1.0f;
            }
            const float u0 = float(p.pattern % 4) * 0.25f, v0 = float(p.pattern / 4) * 0.25f;
            p.sizeAge += 1.0f;
            if (p.sizeAge > sizeLength) p.sizeAge = 0;
            const float sx = 1 + p.sizeAge / 64, sy = 1 + 2 * p.sizeAge / 64;
            p.velocity += p.accel;
            p.position += p.velocity;
            p.colorAge += 1.0f;
            if (p.colorAge >= colourLength) p.colorAge -= colourLength;
            float c[4] = {keys[2][1], keys[2][2], keys[2][3], keys[2][4]};
            float a = p.colorAge;
            for (int k = 0; k < 2; ++k) {
                const float t = keys[k + 1][0];
                if (a < t) {
                    for (int j = 0; j < 4; ++j) c[j] = keys[k][j + 1] + (keys[k + 1][j + 1] - keys[k][j + 1]) * a / t;
                    break;
                }
                a -= t;
            }
            const uint32_t color = channel(c[0]) << 24 | channel(c[1]) << 16 | channel(c[2]) << 8 | channel(c[3]);
            if (corners_) {
                const glm::mat4 m = glm::translate(glm::mat4(1.0f), p.position) * billboard;
                const float cx[4] = {-0.5f, -0.5f, 0.5f, 0.5f}, cy[4] = {0.5f, -0.5f, 0.5f, -0.5f};
                for (int k = 0; k < 4; ++k) {
                    const glm::vec4 q = m * glm::vec4(cx[k] * sx, cy[k] * sy, 0, 1);
                    vertices_[size_t(n) * 4 + size_t(k)] = {glm::vec3(q), color, k < 2 ? u0 : u0 + 0.25f,
                                                            k % 2 ? v0 + 0.25f : v0};
                }
            } else {
                records_[size_t(n)] = {p.position, color, sx, sy, u0, v0, u0 + 0.25f, v0 + 0.25f, 0, 0};
            }
            ++n;
        }
        benchmark::DoNotOptimize(records_.data());
        benchmark::DoNotOptimize(vertices_.data());
        benchmark::ClobberMemory();
    }

private:
    struct Particle {
        glm::vec3 velocity, accel, position;
        float sizeAge = 0, colorAge = 0, timer = 2;
        int pattern = 0;
    };
    struct Record {
        glm::vec3 position;
        uint32_t color;
        float width, height, u0, v0, u1, v1;
        int32_t angle;
        uint32_t surface;
    };
    struct Vertex {
        glm::vec3 position;
        uint32_t color;
        float u, v;
    };
    std::vector<Particle> particles_;
    std::vector<Record> records_;
    std::vector<Vertex> vertices_;
    bool corners_;
};

// The same arithmetic on plain glm values: the emitters' particles stepped, and per
// leaf its parent's position taken with the rotation reset, the four modules' values
// (offset x step, speed x time, acceleration x time^2 / 2, the swing's sine) each
// turned by the leaf's axes and added, the result copied into a drawable and listed
// for drawing, then the module times and the leaf's age advanced.
void PlainGlmFrame(benchmark::State& state)
{
    const int n = kBranches * kLeaves;
    struct Leaf {
        glm::mat4 matrix;
        glm::mat4 world;
        float time[kModules];
        float age;
    };
    std::vector<Leaf> leaves(size_t(n), Leaf{glm::mat4(1.0f), glm::mat4(1.0f), {}, 0.0f});
    std::vector<const glm::mat4*> drawList;
    drawList.reserve(size_t(n));
    const glm::mat4 root(1.0f);
    // The emitters: Ex's quads in half the branches, PV's records in the other half.
    PlainParticlePool quads(kBranches / 2 * kBusyParticles, true), records(kBranches / 2 * kBusyParticles, false);
    for (auto _ : state) {
        quads.Step();
        records.Step();
        for (Leaf& l : leaves) {
            l.matrix = glm::mat4(1.0f);
            l.matrix[3] = root[3];
            glm::vec3 values[kModules];
            Values(l.time, 1.0f, values);
            for (const glm::vec3& v : values) l.matrix[3] += l.matrix * glm::vec4(v, 0.0f);
            l.world = l.matrix;
        }
        for (const Leaf& l : leaves) drawList.push_back(&l.world);
        benchmark::DoNotOptimize(drawList.data());
        drawList.clear();
        for (Leaf& l : leaves) {
            for (float& t : l.time) t += 1.0f;
            l.age += 1.0f;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(PlainGlmFrame)->Unit(benchmark::kMicrosecond);

// One update that emits 500 leaves with four modules each, on a fresh trunk; the
// trunk's start and deletion are outside the timing.
void Emit500(benchmark::State& state)
{
    Layer layer;
    const std::string bytes = Effect(1, kEmitted);
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<Played>(bytes);
        state.ResumeTiming();
        p->trunk->ServerExec(1.0f);
        state.PauseTiming();
        if (g_ackProbe.spanglesMade != kEmitted) {
            state.SkipWithError("not every leaf was made");
            break;
        }
        p.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEmitted);
}
BENCHMARK(Emit500)->Unit(benchmark::kMicrosecond);

// What the emission takes from the heap at the least: per leaf the leaf, its drawable
// and its four modules, taken and (outside the timing) given back.
void Heap500(benchmark::State& state)
{
    Layer layer;
    const unsigned int sizes[] = {sizeof(_ackLeaf),           sizeof(SpkNNSpanglePrimitive),
                                  sizeof(_acmTranslateNormal), sizeof(_acmTranslateAdd),
                                  sizeof(_acmTranslateAccel),  sizeof(_acmTranslateSin)};
    std::vector<void*> blocks;
    blocks.reserve(kEmitted * 6);
    for (auto _ : state) {
        for (int i = 0; i < kEmitted; ++i) {
            for (unsigned int s : sizes) blocks.push_back(SpkHeapAlloc(s, 0));
        }
        benchmark::DoNotOptimize(blocks.data());
        state.PauseTiming();
        for (void* b : blocks) SpkHeapFree(b, 0);
        blocks.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEmitted);
}
BENCHMARK(Heap500)->Unit(benchmark::kMicrosecond);

// --- Turning, scaling and path-following leaves ---------------------------------------
//
// 1000 leaves, each with a translate Goal (a world point reached in 30 frames, then
// held by its loop), a Spline added in world axes (three keys over 60 frames), a
// rotate Add about z and a scale Sin on x and y; beside them a plain glm loop doing
// the same arithmetic on the same counts.

constexpr int kMotionLeaves = 1000;
constexpr float kGoalPoint[3] = {1.0f, 2.0f, -3.0f};
constexpr float kKeySteps[3] = {10.0f, 20.0f, 30.0f};
constexpr float kKeyAt[3][3] = {{0.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 0.5f}, {2.0f, 0.0f, 1.0f}};
constexpr float kTurn = 3.0f; // degrees a frame about z
constexpr float kPulsePeriod = 60.0f;

std::string MotionEffect()
{
    CkTranslateGoalEntry goal;
    std::memcpy(goal.point, kGoalPoint, sizeof goal.point);
    goal.coordinate = 1;
    goal.duration = 30.0f;
    std::vector<CkSplineKey> keys(3);
    for (int i = 0; i < 3; ++i) {
        keys[i].step = kKeySteps[i];
        std::memcpy(keys[i].position, kKeyAt[i], sizeof keys[i].position);
    }
    CkTranslate turn;
    turn.id = 21;
    turn.value[2] = kTurn;
    CkTranslate pulse;
    pulse.id = 46;
    pulse.period = kPulsePeriod;
    const float ends[6] = {0.5f, 1.5f, 0.5f, 1.5f, 1.0f, 1.0f};
    std::memcpy(pulse.ends, ends, sizeof ends);
    CkMomentumList list;
    const std::pair<uint32_t, CkBlockPtr> modules[] = {{8, CkTranslateGoalBlock({goal}, 0)},
                                                       {9, CkSplineBlock(keys, 0, 1)},
                                                       {21, CkRotateScaleBlock(turn)},
                                                       {46, CkRotateScaleBlock(pulse)}};
    for (const auto& [id, block] : modules) {
        CkMomentum r;
        r.id = id;
        r.params = block;
        list.momentums.push_back(r);
    }
    return OneBatchEffect(list, kMotionLeaves);
}

void MotionFrame(benchmark::State& state)
{
    Layer layer;
    Played p(MotionEffect());
    if (!Emitted(state, p, kMotionLeaves)) return;
    for (auto _ : state) {
        p.Frame();
    }
    // Past the spline's last key and the goal's first segment the first leaf stands
    // at the goal point plus the last key, and its x and y axes are as long as the
    // pulse makes them: the timing measured the modules' work.
    const SpMatrix* top = p.trunk->_getTopMatrixPtr();
    const float frames = float(state.iterations());
    const float pulse = 1.0f + 0.5f * std::sin(glm::radians(360.0f / kPulsePeriod * frames));
    for (int i = 0; top && frames > 61 && i < 3; ++i) {
        const float want = kGoalPoint[i] + kKeyAt[2][i];
        if (std::fabs(top->m[12 + i] - want) > 1e-3f) top = nullptr;
    }
    if (top && std::fabs(std::hypot(top->m[0], top->m[1]) - pulse) > 2e-3f) top = nullptr;
    if (!top) state.SkipWithError("the first leaf is not where the modules' formulas put it");
    state.SetItemsProcessed(int64_t(state.iterations()) * kMotionLeaves);
}
BENCHMARK(MotionFrame)->Unit(benchmark::kMicrosecond);

// The same arithmetic on plain glm values: per leaf the goal's interpolated point set
// as the translation, a Hermite segment of the key path added, the turn's angle grown
// by its truncated step and applied, the pulse's sine scaling x and y; the drawable's
// copy, a draw-list entry and the times advanced.
void PlainGlmMotion(benchmark::State& state)
{
    struct Leaf {
        glm::mat4 world;
        int32_t angle;
        float time;
    };
    std::vector<Leaf> leaves(size_t(kMotionLeaves), Leaf{glm::mat4(1.0f), 0, 0.0f});
    std::vector<const glm::mat4*> drawList;
    drawList.reserve(leaves.size());
    const glm::vec3 goal(kGoalPoint[0], kGoalPoint[1], kGoalPoint[2]);
    glm::vec3 keys[3];
    float at[3];
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        keys[i] = glm::vec3(kKeyAt[i][0], kKeyAt[i][1], kKeyAt[i][2]);
        sum += kKeySteps[i];
        at[i] = sum;
    }
    const int32_t step = int32_t(kTurn * 182.04445f);
    for (auto _ : state) {
        for (Leaf& l : leaves) {
            const float r = std::min(l.time / 30.0f, 1.0f);
            glm::mat4 m(1.0f);
            m[3] = glm::vec4(goal * r, 1.0f);
            const float t = std::clamp(l.time, at[0], at[2] - 1e-4f);
            const int seg = t < at[1] ? 0 : 1;
            const float u = (t - at[seg]) / (at[seg + 1] - at[seg]);
            const glm::vec3 tangent = (keys[seg + 1] - keys[seg]) * 0.5f;
            const float u2 = u * u, u3 = u2 * u;
            const glm::vec3 path = (2 * u3 - 3 * u2 + 1) * keys[seg] + (u3 - 2 * u2 + u) * tangent +
                                   (-2 * u3 + 3 * u2) * keys[seg + 1] + (u3 - u2) * tangent;
            m[3] += glm::vec4(path, 0.0f);
            l.angle += step;
            const float turn = float(l.angle) * 9.58738e-5f;
            m = m * glm::mat4(glm::vec4(std::cos(turn), std::sin(turn), 0, 0), glm::vec4(-std::sin(turn), std::cos(turn), 0, 0),
                              glm::vec4(0, 0, 1, 0), glm::vec4(0, 0, 0, 1));
            const float s = 1.0f + 0.5f * std::sin(glm::radians(360.0f / kPulsePeriod * l.time));
            m[0] *= s;
            m[1] *= s;
            l.world = m;
        }
        for (const Leaf& l : leaves) drawList.push_back(&l.world);
        benchmark::DoNotOptimize(drawList.data());
        drawList.clear();
        for (Leaf& l : leaves) l.time += 1.0f;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMotionLeaves);
}
BENCHMARK(PlainGlmMotion)->Unit(benchmark::kMicrosecond);
// --- UV scrolling ------------------------------------------------------------------------

// Primitive leaves scrolling their UVs at a constant speed (301) and swinging them on
// a sine (302) over the leaf's per-frame reset of its mapping.
constexpr float kUvSpeed[2] = {0.3f, -0.2f}, kUvSwing[2] = {0.25f, 0.1f}, kUvPeriod = 60.0f, kUvPhase = 30.0f;

// The scroll and the swing, in that order.
std::vector<CkMomentum> UvModules()
{
    CkUv scroll, swing;
    scroll.id = 301;
    scroll.speed[0] = kUvSpeed[0];
    scroll.speed[1] = kUvSpeed[1];
    swing.id = 302;
    swing.period = kUvPeriod;
    swing.u[0] = 0.5f - kUvSwing[0];
    swing.u[1] = 0.5f + kUvSwing[0];
    swing.v[0] = -kUvSwing[1];
    swing.v[1] = kUvSwing[1];
    swing.phase = kUvPhase;
    CkMomentum a, b;
    a.id = 301;
    a.params = CkUvBlock(scroll);
    b.id = 302;
    b.params = CkUvBlock(swing);
    return {a, b};
}

// The offset both modules add at module time t.
glm::vec2 UvOffset(float t)
{
    const float s = std::sin(glm::radians(360.0f / kUvPeriod * t + kUvPhase));
    return {std::fmod(kUvSpeed[0] * t, 1.0f) + kUvSwing[0] * s + 0.5f, std::fmod(kUvSpeed[1] * t, 1.0f) + kUvSwing[1] * s};
}

// The plain form of a leaf's mapping: reset to the whole texture, then moved by both
// offsets at its module time.
void PlainUv(float time, glm::vec2 corner[4])
{
    const glm::vec2 d = UvOffset(time);
    const glm::vec2 reset[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int k = 0; k < 4; ++k) corner[k] = reset[k] + d;
}

// The top leaf's mapping after a run of `frames` frames (the first one emitting) is
// the reset one moved by both offsets.
bool UvAsFormulas(const Played& p, int frames)
{
    const _ackLeaf* leaf = p.trunk->m_branches[0]->TopLeaf();
    const auto* s = leaf ? static_cast<const SpkSpanglePrimitive*>(leaf->m_leafStatus.spangle) : nullptr;
    const glm::vec2 want = UvOffset(float(frames - 1));
    return s && std::fabs(s->m_ua - want.x) <= 1e-3f && std::fabs(s->m_vb - 1.0f - want.y) <= 1e-3f;
}

// --- Leaves placed on a polygon, turned to the camera, UV-scrolled ----------------------
//
// One batch of 1000 leaves spread evenly along a closed hexagon by the polygon place
// emitter (facing along the edges, up +Y), each then turned to face the camera by the
// turn-camera module (rotate-only mode) and its mapping scrolled and swung (301, 302);
// one frame is the update, the draw and the post pass. Beside it a plain glm loop
// doing the same arithmetic on the same counts: per leaf its placed position and turn
// (worked out once, as the module does), each frame the parent's matrix moved and
// turned by them (a sine and cosine for each angle that is not 0), the direction to
// the camera taken into the leaf's frame through the inverted matrix and the
// shortest rotation from +Z onto it applied as a quaternion, the mapping reset and
// moved, the drawable's copy, a draw-list entry and the ages.

constexpr int kPlaced = 1000;

CkPlacePolygon Hexagon()
{
    CkPlacePolygon p;
    p.closed = 1;
    p.up = 2;
    for (int k = 0; k < 6; ++k) {
        CkPlaceVertex v;
        v.position[0] = 5.0f * std::cos(float(k) * 1.0471976f);
        v.position[2] = 5.0f * std::sin(float(k) * 1.0471976f);
        p.vertices.push_back(v);
    }
    return p;
}

std::string PlacedEffect()
{
    CkMomentumList list;
    CkMomentum place, turn;
    place.id = _acmPlacePolygonShaped::GetId();
    place.params = CkPlacePolygonBlock(Hexagon());
    turn.id = _acmTurnCamera::GetId();
    turn.params = CkTurnCameraBlock(0, 0, 0);
    list.momentums = {place, turn};
    for (const CkMomentum& uv : UvModules()) list.momentums.push_back(uv);
    return OneBatchEffect(list, kPlaced);
}

void PlacedFrame(benchmark::State& state)
{
    Layer layer;
    BenchCamera camera;
    Played p(PlacedEffect());
    if (!Emitted(state, p, kPlaced)) return;
    for (auto _ : state) {
        p.Frame();
    }
    // The first leaf stands 0.1 along the first edge, its Z axis toward the camera,
    // its mapping moved by both offsets: the timing measured the modules' work.
    const CkPlacePolygon hex = Hexagon();
    const glm::vec3 a(hex.vertices[0].position[0], 0, hex.vertices[0].position[2]);
    const glm::vec3 b(hex.vertices[1].position[0], 0, hex.vertices[1].position[2]);
    const glm::vec3 want = a + glm::normalize(b - a) * 0.1f;
    const glm::vec3 facing = glm::normalize(camera.Position() - want);
    const SpMatrix* top = p.trunk->_getTopMatrixPtr();
    for (int i = 0; top && i < 3; ++i) {
        if (std::fabs(top->m[12 + i] - want[i]) > 1e-4f || std::fabs(top->m[8 + i] - facing[i]) > 1e-4f) {
            top = nullptr;
        }
    }
    if (!top) state.SkipWithError("the first leaf is not where the modules' formulas put it");
    if (!UvAsFormulas(p, int(state.iterations()) + 1)) {
        state.SkipWithError("the first leaf's mapping is not where the modules' formulas put it");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPlaced);
}
BENCHMARK(PlacedFrame)->Unit(benchmark::kMicrosecond);

void PlainGlmPlaced(benchmark::State& state)
{
    Layer layer; // for the camera
    struct Leaf {
        glm::vec3 position;
        int32_t angle[3];
        glm::mat4 world;
        glm::vec2 uv[4];
        float age;
    };
    // The placement of each leaf, once: the point along the hexagon and the angles
    // of its edge's frame (yaw about Y only, the edges lying flat).
    const CkPlacePolygon hex = Hexagon();
    std::vector<Leaf> leaves(static_cast<size_t>(kPlaced));
    const float side = 5.0f, length = 6 * side;
    for (int i = 0; i < kPlaced; ++i) {
        float d = float(i) * length / float(kPlaced);
        int k = std::min(int(d / side), 5);
        d -= float(k) * side;
        const auto& v0 = hex.vertices[size_t(k)].position;
        const auto& v1 = hex.vertices[size_t((k + 1) % 6)].position;
        const glm::vec3 a(v0[0], 0, v0[2]), b(v1[0], 0, v1[2]);
        const glm::vec3 f = glm::normalize(b - a);
        Leaf& l = leaves[size_t(i)];
        l.position = a + f * (d < 1e-4f ? 0.1f : d);
        l.angle[0] = 0;
        l.angle[1] = int32_t(std::atan2(f.x, f.z) * 10430.378f);
        l.angle[2] = 0;
        l.world = glm::mat4(1.0f);
        l.age = 0;
    }
    BenchCamera camera;
    const glm::vec3 eye = camera.Position();
    std::vector<const glm::mat4*> drawList;
    drawList.reserve(leaves.size());
    const glm::mat4 root(1.0f);
    // m times the turn about one axis; no work for a zero angle.
    const auto turn = [](glm::mat4& m, int axis, int32_t units) {
        if (units == 0) return;
        const float r = float(units) * 9.58738e-5f, s = std::sin(r), c = std::cos(r);
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        const glm::vec4 ca = m[a], cb = m[b];
        m[a] = ca * c + cb * s;
        m[b] = cb * c - ca * s;
    };
    const glm::vec3 z(0, 0, 1);
    for (auto _ : state) {
        for (Leaf& l : leaves) {
            glm::mat4 m = glm::translate(root, l.position);
            turn(m, 2, l.angle[2]);
            turn(m, 1, l.angle[1]);
            turn(m, 0, l.angle[0]);
            glm::mat4 inverse = glm::inverse(m);
            inverse[3] = glm::vec4(0, 0, 0, 1);
            const glm::vec3 to = glm::normalize(glm::vec3(inverse * glm::vec4(eye - l.position, 0.0f)));
            const float s = std::sqrt((glm::dot(z, to) + 1.0f) * 2.0f);
            glm::mat4 r(1.0f);
            if (s < 0.01f) {
                r = glm::rotate(r, 3.14159265f, glm::vec3(0, 1, 0));
            } else {
                const glm::vec3 axis = glm::cross(z, to) / s;
                r = glm::mat4_cast(glm::quat(s * 0.5f, axis.x, axis.y, axis.z));
            }
            l.world = m * r;
            PlainUv(l.age, l.uv);
        }
        for (const Leaf& l : leaves) drawList.push_back(&l.world);
        benchmark::DoNotOptimize(drawList.data());
        drawList.clear();
        for (Leaf& l : leaves) l.age += 1.0f;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPlaced);
}
BENCHMARK(PlainGlmPlaced)->Unit(benchmark::kMicrosecond);

// --- Particle emitters -----------------------------------------------------------------
// Ex, PV and ND, each with a full pool of 2000 particles that never die, one frame (the
// step and the draw) at a time; beside them a plain loop doing the same per-particle
// work on the same counts with glm: the sheet's pattern and UV rectangle, the size
// line, the motion, the colour key walk and the output (a point-sprite record; for Ex
// four corners through the particle's matrix). Items are particles.

constexpr int kParticles = 2000;

const std::vector<CkColorKey> kParticleColours = {{4, 1, 0.5f, 0, 1}, {30, 0, 1, 0.5f, 1}, {30, 0.5f, 0, 1, 0}};
const std::vector<CkSizeKey> kParticleSizes = {{0, 1, 1, {}}, {64, 2, 3, {}}};

CkParticle BenchParticle()
{
    CkParticle p;
    p.shape = 2;
    p.box[0] = p.box[1] = p.box[2] = 4;
    p.poolSize = p.perEmission = kParticles;
    p.lifeMode = 3;
    const float v[3][2] = {{-1, 1}, {0.5f, 2}, {-1, 1}}, a[3][2] = {{0, 0}, {-0.05f, -0.01f}, {0, 0}};
    std::memcpy(p.velocity, v, sizeof v);
    std::memcpy(p.accel, a, sizeof a);
    p.sizeMode = 1;
    p.sizeLoop = 1;
    p.sizeKeys = kParticleSizes;
    p.colorKeys = kParticleColours;
    p.colorLoop = 1;
    p.sheet = 1;
    p.columns = 4;
    p.rows = 4;
    p.endPattern = 15;
    p.patternLoop = 1;
    p.frameTime = 2;
    return p;
}

CkNodeParticle BenchNodeParticle()
{
    const CkParticle b = BenchParticle();
    CkNodeParticle p;
    p.poolSize = kParticles;
    std::memcpy(p.velocity, b.velocity, sizeof p.velocity);
    std::memcpy(p.accel, b.accel, sizeof p.accel);
    p.life[0] = p.life[1] = -1;
    p.sizeMode = 1;
    p.sizeLoop = 1;
    p.sizeKeys = kParticleSizes;
    p.colorKeys = kParticleColours;
    p.colorLoop = 1;
    p.sheet = 1;
    p.columns = p.rows = 4;
    p.endPattern = 15;
    p.patternLoop = 1;
    p.frameTime = 2;
    for (int n = 0; n < 4; ++n) {
        CkParticleNode node;
        node.node = n;
        node.radius = 0.5f;
        node.count = kParticles / 4;
        p.nodes.push_back(node);
    }
    return p;
}

// One emitter on a textured primitive leaf, driven as a leaf drives it; its block is
// the bench's particle block for the id unless one is given.
// What the emitter and belt benches share: a server holding one family of modules,
// a spangle environment looking at the origin, a primitive drawable over the bench
// texture, and the one leaf of a one-trunk effect whose list names one module.
struct BenchLeaf {
    explicit BenchLeaf(int (*attach)(AckMomServer*))
    {
        server = new AckMomServer;
        ok = server && attach(server) != 0;
        env = new SpkEnv(4, 3);
        _gpCurrentEnv = env;
        env->m_camera->SetPosition(0, 2, 10);
        env->m_camera->SetTarget(0, 0, 0);
        spangle = new SpkNNSpanglePrimitive;
        texture = new BenchTexture;
        nodes = new SpkCordinateObject;
        ok = ok && spangle && texture && nodes;
        if (!ok) return;
        spangle->AttachResource(texture);
    }
    ~BenchLeaf()
    {
        delete inst;
        delete nodes;
        delete spangle;
        delete texture;
        _gpCurrentEnv = nullptr;
        delete env;
        delete server;
    }
    // The module `m` made on the leaf (the nodes are the branch's coordinates); null,
    // and `ok` cleared, when the data or the module cannot be made.
    _ackMomBase* Start(const CkMomentum& m)
    {
        CkLeafControl leaf;
        leaf.lists[0] = {0};
        leaf.momentumLists.resize(1);
        leaf.momentumLists[0].momentums = {m};
        CkBranch branch;
        branch.leaves = {leaf};
        CkTrunk t;
        t.branches = {branch};
        CkEffectData d;
        d.trunks = {CkTrunkSlot{t, 0}};
        chunk = std::make_unique<AckHeldChunk>(CkWriteEffectData(d));
        abrs = std::make_unique<AckHeldChunk>(CkWriteEffectResources({CK_EFFECT_VERSION, {CkEffectResource{"", 7}}}));
        inst = new AckDataInst(chunk->Chunk(), chunk->Size());
        ok = inst && inst->AttachResource(abrs->Chunk(), abrs->Size()) && inst->OverwriteResourceInstance(texture, 7, 0) &&
             inst->SetCurrentBranchData(0) && inst->SetCurrentLeafData(0) && inst->SetCurrentMomData(-1, 0);
        if (!ok) return nullptr;
        trunkStatus.fixedStep = trunkStatus.frameStep = 1.0f;
        trunkStatus.dataInst = inst;
        SpkMatrixUnit(&trunkStatus.root);
        branchStatus.coordinate = nodes;
        leafStatus.spangle = spangle;
        leafStatus.resourceType = ACK_RESOURCE_PRIMITIVE;
        leafStatus.localRate = 1.0f;
        leafStatus.resource = &inst->m_curLeaf->resource;
        _ackMomBase* made = server->_GetMomentumSetup(m.id)(&trunkStatus, &branchStatus, &leafStatus);
        ok = made != nullptr;
        return made;
    }

    AckMomServer* server = nullptr;
    SpkEnv* env = nullptr;
    SpkNNSpanglePrimitive* spangle = nullptr;
    BenchTexture* texture = nullptr;
    SpkCordinateObject* nodes = nullptr;
    std::unique_ptr<AckHeldChunk> chunk, abrs;
    AckDataInst* inst = nullptr;
    _ackTrunkStatus trunkStatus{};
    _ackBranchStatus branchStatus{};
    _ackLeafStatus leafStatus{};
    bool ok = false;
};

int AttachEmitterModules(AckMomServer* server)
{
    return AcmAttachParticleModules(server) && AcmAttachLineModules(server) && AcmAttachTailModules(server) ? 1 : 0;
}

struct Emitter : BenchLeaf {
    explicit Emitter(uint32_t id, CkBlockPtr block = nullptr) : BenchLeaf(AttachEmitterModules)
    {
        if (!ok) return;
        for (int n = 0; n < 4; ++n) {
            SpkMatrixUnit(&matrices[n]);
            matrices[n].m[12] = float(n);
        }
        nodes->m_nodeMatrixArray = matrices;
        CkMomentum m;
        m.id = id;
        m.params = block                            ? block
                   : id == 106 ? CkNodeParticleBlock(BenchNodeParticle())
                               : CkParticleBlock(id, BenchParticle());
        made = Start(m);
        module = id == _acmBillboardTail::GetId() ? nullptr : static_cast<_acmParticleBase*>(made);
    }
    ~Emitter()
    {
        Drain();
        delete made;
    }
    // One frame with the leaf at `leaf` (the origin without one).
    void Frame(const SpMatrix* leaf = nullptr)
    {
        SpMatrix m;
        SpkMatrixUnit(&m);
        if (leaf) m = *leaf;
        made->_serverExec(&m, 1.0f);
        made->_serverDraw(&m, 1.0f);
        made->_serverPostExec(1.0f);
        Drain();
    }
    // The drawable's queue emptied as its draw empties it; the particles drawn.
    unsigned int Drain()
    {
        unsigned int drawn = 0;
        for (_spkPrimQueueNode* n = spangle ? spangle->m_head : nullptr; n;) {
            _spkPrimQueueNode* next = n->next;
            drawn += n->kind == SPK_PRIM_ENTRY_TEX3D ? static_cast<_spkPrimEntryTex3D*>(n->data)->count / 4
                                                     : static_cast<_spkPrimEntryParticle*>(n->data)->count;
            if (n != &spangle->m_first) _spkFree(n);
            n = next;
        }
        if (spangle) spangle->m_head = spangle->m_tail = nullptr;
        return drawn;
    }
    SpMatrix matrices[4];
    _ackMomBase* made = nullptr;
    _acmParticleBase* module = nullptr; // null for a module that is no particle emitter
};

void EmitterFrame(benchmark::State& state, uint32_t id)
{
    Layer layer;
    Emitter e(id);
    if (!e.ok) {
        state.SkipWithError("the emitter could not be made");
        return;
    }
    e.Frame(); // fills the pool
    SpMatrix m;
    SpkMatrixUnit(&m);
    e.module->_serverExec(&m, 1.0f);
    e.module->_serverDraw(&m, 1.0f);
    e.module->_serverPostExec(1.0f);
    if (e.module->m_emitted != unsigned(kParticles) || e.Drain() != unsigned(kParticles)) {
        state.SkipWithError("the pool is not full and drawn");
        return;
    }
    for (auto _ : state) {
        e.Frame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
}
void ExFrame2000(benchmark::State& state) { EmitterFrame(state, 101); }
void PvFrame2000(benchmark::State& state) { EmitterFrame(state, 103); }
void NdFrame2000(benchmark::State& state) { EmitterFrame(state, 106); }
BENCHMARK(ExFrame2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PvFrame2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(NdFrame2000)->Unit(benchmark::kMicrosecond);

// The same particle work on plain glm values; `corners` builds Ex's four vertices
// through the particle's matrix, otherwise one record a particle.
void PlainParticles(benchmark::State& state, bool corners)
{
    PlainParticlePool pool(kParticles, corners);
    for (auto _ : state) {
        pool.Step();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
}
void PlainQuads2000(benchmark::State& state) { PlainParticles(state, true); }
void PlainRecords2000(benchmark::State& state) { PlainParticles(state, false); }
BENCHMARK(PlainQuads2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainRecords2000)->Unit(benchmark::kMicrosecond);

// Streaks and a lightning bolt: 200 lines of 8 points that never die, and a bolt of
// 64 points in 4 sections through 4 path points whose jitter, widths and colours are
// drawn anew every frame; one frame (step and draw) at a time. Beside each, a plain
// loop doing the same arithmetic with glm: the head's step, the trailing points and a
// camera-facing ribbon with the colour walk; the path's Hermite curve sampled at every
// point, the random draws, the colour ramp and the strips' vertices.

constexpr int kLines = 200, kLinePoints = 8, kBoltPoints = 64, kBoltSections = 4;

CkBlockPtr BenchLines()
{
    CkLineEmitter l;
    l.points = kLinePoints;
    l.shape = 2;
    l.box[0] = l.box[1] = l.box[2] = 4;
    l.interval = 1e6f;
    l.life = 1e6f;
    l.perEmission = kLines;
    l.width = 0.2f;
    const float v[3][2] = {{-1, 1}, {0.5f, 2}, {-1, 1}}, a[3][2] = {{0, 0}, {-0.05f, -0.01f}, {0, 0}};
    std::memcpy(l.velocity, v, sizeof v);
    std::memcpy(l.accel, a, sizeof a);
    l.velocityRate = 0.01f;
    l.colorKeys = kParticleColours;
    l.colorLoop = 1;
    return CkLineEmitterBlock(l);
}

CkBlockPtr BenchBolt()
{
    CkThunder t;
    t.segments = kBoltPoints - 1;
    t.sections = kBoltSections;
    t.textureLength = 4;
    t.widthVariation = 0.1f;
    t.first.color[0][1] = t.middle.color[1][1] = t.last.color[2][1] = 0.3f;
    t.first.color[0][0] = t.middle.color[1][0] = t.last.color[2][0] = 0.5f;
    t.first.jitter[1] = t.middle.jitter[0] = t.middle.jitter[1] = t.last.jitter[2] = 0.3f;
    t.jitterPeriod = 0.5f;
    t.headPoints = t.tailPoints = 8;
    for (int k = 0; k < 4; ++k) {
        CkThunderPathPoint p;
        p.time = float(k) / 3;
        p.position[0][0] = float(k) * 3;
        p.position[1][0] = k % 2 ? 2.0f : -1.0f;
        t.path.push_back(p);
    }
    return CkThunderBlock(t);
}

void ModuleFrame(benchmark::State& state, uint32_t id, CkBlockPtr block, int items, uint32_t vertices)
{
    Layer layer;
    Emitter e(id, std::move(block));
    if (!e.ok) {
        state.SkipWithError("the module could not be made");
        return;
    }
    e.Frame();
    SpMatrix m;
    SpkMatrixUnit(&m);
    e.made->_serverExec(&m, 1.0f);
    e.made->_serverDraw(&m, 1.0f);
    uint32_t drawn = 0;
    for (_spkPrimQueueNode* n = e.spangle->m_head; n; n = n->next) {
        drawn += static_cast<_spkPrimEntryTex3D*>(n->data)->count;
    }
    e.made->_serverPostExec(1.0f);
    e.Drain();
    if (drawn != vertices) {
        state.SkipWithError("the module does not draw what it should");
        return;
    }
    for (auto _ : state) {
        e.Frame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * items);
}
void LineFrame200(benchmark::State& state)
{
    ModuleFrame(state, 102, BenchLines(), kLines, kLines * kLinePoints * 2);
}
void ThunderFrame64(benchmark::State& state)
{
    // Three strips of 16 points and the last of 19, each with its own end pairs.
    ModuleFrame(state, 600, BenchBolt(), kBoltPoints, (3 * 16 + 19) * 2);
}
BENCHMARK(LineFrame200)->Unit(benchmark::kMicrosecond);
BENCHMARK(ThunderFrame64)->Unit(benchmark::kMicrosecond);

struct PlainVertex {
    glm::vec3 position;
    uint32_t color;
    float u, v;
};

uint32_t PlainPack(const glm::vec4& c)
{
    const auto channel = [](float f) { return uint32_t(int(f * 255.0f)) & 0xFF; };
    return channel(c.r) << 24 | channel(c.g) << 16 | channel(c.b) << 8 | channel(c.a);
}

void PlainLines200(benchmark::State& state)
{
    struct Line {
        glm::vec3 velocity, accel;
        glm::vec3 points[kLinePoints];
        float age = 0;
    };
    std::vector<Line> lines(kLines);
    for (int i = 0; i < kLines; ++i) {
        lines[size_t(i)].velocity = glm::vec3(float(i % 7) / 3 - 1, 0.5f + float(i % 5) / 3, float(i % 3) - 1);
        lines[size_t(i)].accel = glm::vec3(0, -0.03f, 0);
        for (glm::vec3& p : lines[size_t(i)].points) p = glm::vec3(float(i % 4) - 2, 0, float(i % 3));
    }
    std::vector<PlainVertex> ribbon(size_t(kLines) * kLinePoints * 2);
    const float keys[3][5] = {{4, 1, 0.5f, 0, 1}, {30, 0, 1, 0.5f, 1}, {30, 0.5f, 0, 1, 0}};
    const glm::mat4 leaf(1.0f);
    for (auto _ : state) {
        const glm::vec3 view = glm::normalize(glm::mat3(glm::inverse(leaf)) * glm::vec3(0, -2, -10));
        size_t n = 0;
        for (Line& l : lines) {
            l.age += 1.0f;
            float a = std::fmod(l.age, 64.0f);
            glm::vec4 c(keys[2][1], keys[2][2], keys[2][3], keys[2][4]);
            for (int k = 0; k < 2; ++k) {
                const float t = keys[k + 1][0];
                if (a < t) {
                    const glm::vec4 k0(keys[k][1], keys[k][2], keys[k][3], keys[k][4]);
                    const glm::vec4 k1(keys[k + 1][1], keys[k + 1][2], keys[k + 1][3], keys[k + 1][4]);
                    c = k0 + (k1 - k0) * (a / t);
                    break;
                }
                a -= t;
            }
            const uint32_t color = PlainPack(c);
            const float f = std::max(0.0f, 0.01f * l.age + 1.0f);
            const glm::vec3 step = l.accel * l.age + l.velocity * f;
            for (int i = kLinePoints - 1; i > 0; --i) l.points[i] = l.points[i - 1];
            l.points[0] += step;
            for (int i = 0; i < kLinePoints; ++i, n += 2) {
                const glm::vec3 d = i + 1 < kLinePoints ? l.points[i] - l.points[i + 1] : l.points[i - 1] - l.points[i];
                const glm::vec3 side = glm::normalize(glm::cross(view, d)) * 0.1f;
                ribbon[n].position = l.points[i] + side;
                ribbon[n].color = color;
                ribbon[n + 1].position = l.points[i] - side;
                ribbon[n + 1].color = color;
            }
        }
        benchmark::DoNotOptimize(ribbon.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLines);
}
BENCHMARK(PlainLines200)->Unit(benchmark::kMicrosecond);

void PlainBolt64(benchmark::State& state)
{
    const glm::vec3 keys[4] = {{0, -1, 0}, {3, 2, 0}, {6, -1, 0}, {9, 2, 0}};
    glm::vec3 tangents[4];
    for (int k = 0; k < 4; ++k) tangents[k] = (keys[std::min(k + 1, 3)] - keys[std::max(k - 1, 0)]) * 0.5f;
    struct Point {
        glm::vec3 spline, jitter, final;
        float width;
        glm::vec4 color;
    };
    std::vector<Point> points(kBoltPoints);
    std::vector<PlainVertex> strips(size_t(3 * 16 + 19) * 2);
    const glm::vec4 base[3] = {{0.5f, 1, 1, 1}, {1, 0.5f, 1, 1}, {1, 1, 0.5f, 1}};
    const auto spread = [] { return float(std::rand() % 100 + 1) / 50.0f - 1.0f; };
    for (auto _ : state) {
        const glm::mat4 inverse = glm::inverse(glm::mat4(1.0f));
        for (int j = 0; j < kBoltPoints; ++j) {
            const float t = std::min(float(j) / (kBoltPoints - 1), 0.9999f) * 3;
            const int k = std::min(int(t), 2);
            const float s = t - float(k), s2 = s * s, s3 = s2 * s;
            points[size_t(j)].spline = keys[k] * (2 * s3 - 3 * s2 + 1) + keys[k + 1] * (-2 * s3 + 3 * s2) +
                                       tangents[k] * (s3 - 2 * s2 + s) + tangents[k + 1] * (s3 - s2);
        }
        glm::vec4 current[3];
        // One draw a statement: the arguments of one call draw in no set order.
        for (int r = 0; r < 3; ++r) {
            const float x = spread(), y = spread(), z = spread();
            current[r] = base[r] + glm::vec4(0.3f * x, 0.3f * y, 0.3f * z, 0);
        }
        glm::vec4 running = current[0];
        for (int j = 0; j < kBoltPoints; ++j) {
            Point& p = points[size_t(j)];
            p.width = spread() * 0.1f + 0.5f;
            const float x = spread(), y = spread(), z = spread();
            p.jitter = glm::vec3(x * 0.3f, y * 0.3f, z * 0.3f);
            p.color = running;
            if (j < 8) running = glm::clamp(running + (current[1] - current[0]) / 8.0f, 0.0f, 1.0f);
            if (j >= kBoltPoints - 9) running = glm::clamp(running + (current[2] - current[1]) / 8.0f, 0.0f, 1.0f);
        }
        const glm::vec3 view = glm::normalize(glm::mat3(inverse) * glm::vec3(0, -2, -10));
        for (Point& p : points) p.final = p.spline + p.jitter;
        size_t n = 0;
        for (int k = 0; k < kBoltSections; ++k) {
            const int first = k * 15, count = k + 1 < kBoltSections ? 16 : kBoltPoints - first;
            for (int j = first; j < first + count; ++j, n += 2) {
                const Point& p = points[size_t(j)];
                const glm::vec3 d = j == 0 ? points[1].spline - p.final : p.final - points[size_t(j - 1)].final;
                const glm::vec3 side = glm::normalize(glm::cross(view, d)) * p.width;
                const uint32_t color = PlainPack(p.color);
                strips[n].position = p.final + side;
                strips[n].color = color;
                strips[n + 1].position = p.final - side;
                strips[n + 1].color = color;
            }
        }
        benchmark::DoNotOptimize(strips.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBoltPoints);
}
BENCHMARK(PlainBolt64)->Unit(benchmark::kMicrosecond);
// --- UV scrolling alone ----------------------------------------------------------------

// 1000 primitive leaves running only the scroll and the swing.
constexpr int kUvLeaves = 1000;

std::string UvEffect()
{
    CkMomentumList list;
    list.momentums = UvModules();
    return OneBatchEffect(list, kUvLeaves);
}

void UvScroll1000(benchmark::State& state)
{
    Layer layer;
    Played p(UvEffect());
    if (!Emitted(state, p, kUvLeaves)) return;
    for (auto _ : state) {
        p.Frame();
    }
    if (!UvAsFormulas(p, int(state.iterations()) + 1)) {
        state.SkipWithError("the top leaf's mapping is not where the modules' formulas put it");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kUvLeaves);
}
BENCHMARK(UvScroll1000)->Unit(benchmark::kMicrosecond);

// The same per leaf on plain values: the mapping reset and moved, the module times
// advanced.
void PlainUvScroll1000(benchmark::State& state)
{
    struct Leaf {
        float time;
        glm::vec2 corner[4];
    };
    std::vector<Leaf> leaves(kUvLeaves, Leaf{0.0f, {}});
    for (auto _ : state) {
        for (Leaf& l : leaves) {
            PlainUv(l.time, l.corner);
            l.time += 1.0f;
        }
        benchmark::DoNotOptimize(leaves.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kUvLeaves);
}
BENCHMARK(PlainUvScroll1000)->Unit(benchmark::kMicrosecond);

// --- Billboard tail -------------------------------------------------------------------

// A billboard tail of 32 history entries and 64 points behind a leaf flying round a
// circle, through the key spline and facing the camera at every point; one frame
// (step and draw) at a time. Beside it, a plain loop with glm: the 32 positions slid
// along, glm's catmullRom through them at the same 64 places, and the tapering strip
// with its untwisting and pair colours.

constexpr int kTailHistory = 32, kTailPoints = 64;
constexpr float kTailTurn = 0.05f;

glm::vec3 TailCircle(int frame)
{
    const float a = kTailTurn * float(frame);
    return {4.0f * std::cos(a), 4.0f * std::sin(a), 0.5f * std::sin(3.0f * a)};
}

void TailFrame64(benchmark::State& state)
{
    Layer layer;
    CkBillboardTail t;
    t.history = kTailHistory - 1;
    t.intervals = kTailPoints - 1;
    t.headWidth = 0.5f;
    t.alphaStep = 1.0f / kTailPoints;
    t.facing = 1;
    Emitter e(_acmBillboardTail::GetId(), CkBillboardTailBlock(t));
    if (!e.ok) {
        state.SkipWithError("the tail could not be made");
        return;
    }
    int frame = 0;
    SpMatrix m;
    SpkMatrixUnit(&m);
    const auto place = [&] {
        const glm::vec3 p = TailCircle(frame++);
        m.m[12] = p.x, m.m[13] = p.y, m.m[14] = p.z;
    };
    for (int i = 0; i < kTailHistory; ++i) {
        place();
        e.Frame(&m);
    }
    place();
    e.made->_serverExec(&m, 1.0f);
    e.made->_serverDraw(&m, 1.0f);
    const auto* entry = e.spangle->m_head ? static_cast<_spkPrimEntryTex3D*>(e.spangle->m_head->data) : nullptr;
    const bool drawn = entry && entry->count == uint32_t(kTailPoints * 2) && std::isfinite(entry->vertices[0].x);
    e.made->_serverPostExec(1.0f);
    e.Drain();
    if (!drawn) {
        state.SkipWithError("the tail does not draw its strip");
        return;
    }
    for (auto _ : state) {
        place();
        e.Frame(&m);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTailPoints);
}
BENCHMARK(TailFrame64)->Unit(benchmark::kMicrosecond);

void PlainTail64(benchmark::State& state)
{
    const glm::vec3 eye(0.0f, 2.0f, 10.0f); // where the emitters' camera stands
    std::vector<glm::vec3> history(kTailHistory), points(kTailPoints);
    std::vector<PlainVertex> strip(size_t(kTailPoints) * 2);
    int frame = 0;
    for (glm::vec3& h : history) h = TailCircle(frame++);
    const float step = 0.5f / (2.0f * (kTailPoints - 1));
    for (auto _ : state) {
        std::memmove(history.data(), history.data() + 1, (kTailHistory - 1) * sizeof(glm::vec3));
        history.back() = TailCircle(frame++);
        const float back = float(kTailHistory - 1) / float(kTailPoints);
        for (int j = 0; j < kTailPoints; ++j) {
            const float at = std::max(0.0f, float(kTailHistory - 1) - back * float(j));
            const int k = std::min(int(at), kTailHistory - 2);
            const auto h = [&](int i) { return history[size_t(std::clamp(i, 0, kTailHistory - 1))]; };
            points[size_t(j)] = glm::catmullRom(h(k - 1), h(k), h(k + 1), h(k + 2), at - float(k));
        }
        float half = 0.25f;
        for (int j = 0; j < kTailPoints; ++j) {
            half -= step;
            const glm::vec3& p = points[size_t(j)];
            const glm::vec3 e = j + 1 < kTailPoints ? p - points[size_t(j + 1)] : points[size_t(j - 1)] - p;
            const glm::vec3 side = glm::normalize(glm::cross(e, p - eye)) * half;
            glm::vec3 a = p - side, b = p + side;
            if (j > 0) {
                const glm::vec3 previous = strip[size_t(2 * j - 2)].position;
                if (!(glm::dot(previous - a, previous - a) < glm::dot(previous - b, previous - b))) std::swap(a, b);
            }
            const uint32_t color = PlainPack(glm::vec4(1, 1, 1, std::max(0.0f, 1.0f - float(j) / kTailPoints)));
            strip[size_t(2 * j)] = {a, color, 0.0f, 0.0f};
            strip[size_t(2 * j + 1)] = {b, color, 0.0f, 1.0f};
        }
        benchmark::DoNotOptimize(strip.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTailPoints);
}
BENCHMARK(PlainTail64)->Unit(benchmark::kMicrosecond);

// --- Blur belt ---------------------------------------------------------------------------

// A blur belt of 16 samples and 32 divisions between two nodes that swing every frame:
// one frame samples both nodes, slides the full history, rebuilds both key splines
// and lays the 33 vertex pairs. Beside it, a plain loop keeping the same 16 samples
// of each edge and laying the same pairs with glm's Catmull-Rom over them.
constexpr int kBeltSamples = 16, kBeltDivisions = 32;

// The two nodes' places at frame f: a blade of length 3 swinging about the origin.
void BeltNodes(int f, glm::vec3* a, glm::vec3* b)
{
    const float angle = 0.05f * float(f);
    const glm::vec3 dir(std::cos(angle), std::sin(angle), 0.1f * std::sin(0.3f * float(f)));
    *a = dir * 0.5f;
    *b = dir * 3.0f;
}

struct BeltLeaf : BenchLeaf {
    BeltLeaf() : BenchLeaf(AcmAttachBlurBeltModules)
    {
        if (!ok) return;
        nodes->m_nodeMatrixArray = matrices;
        CkBlurBelt belt;
        belt.historySteps = kBeltSamples - 1;
        belt.divisions = kBeltDivisions;
        belt.alphaStep = 1.0f / kBeltDivisions;
        belt.edge[1].node = 1;
        belt.approach = 0.1f;
        CkMomentum m;
        m.id = 120;
        m.params = CkBlurBeltBlock(120, belt);
        module = Start(m);
    }
    ~BeltLeaf()
    {
        Frame(); // leaves the queue empty
        delete module;
    }
    // One frame with the nodes where frame `f` puts them; the vertices drawn.
    uint32_t Frame()
    {
        glm::vec3 a, b;
        BeltNodes(frame++, &a, &b);
        const glm::vec3* at[2] = {&a, &b};
        for (int n = 0; n < 2; ++n) {
            SpkMatrixUnit(&matrices[n]);
            matrices[n].m[12] = at[n]->x;
            matrices[n].m[13] = at[n]->y;
            matrices[n].m[14] = at[n]->z;
        }
        SpMatrix m;
        SpkMatrixUnit(&m);
        module->_serverExec(&m, 1.0f);
        module->_serverDraw(&m, 1.0f);
        module->_serverPostExec(1.0f);
        uint32_t drawn = 0;
        for (_spkPrimQueueNode* q = spangle->m_head; q;) {
            _spkPrimQueueNode* next = q->next;
            drawn += static_cast<_spkPrimEntryTex3D*>(q->data)->count;
            if (q != &spangle->m_first) _spkFree(q);
            q = next;
        }
        spangle->m_head = spangle->m_tail = nullptr;
        return drawn;
    }
    int frame = 0;
    SpMatrix matrices[2];
    _ackMomBase* module = nullptr;
};

void BlurBelt16x32(benchmark::State& state)
{
    Layer layer;
    BeltLeaf belt;
    if (!belt.ok) {
        state.SkipWithError("the belt could not be made");
        return;
    }
    // Past the filling: the history is full and slides every frame.
    for (int f = 0; f < kBeltSamples + 2; ++f) belt.Frame();
    if (belt.Frame() != uint32_t(kBeltDivisions + 1) * 2) {
        state.SkipWithError("the belt does not draw its strip");
        return;
    }
    for (auto _ : state) {
        belt.Frame();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kBeltDivisions + 1));
}
BENCHMARK(BlurBelt16x32)->Unit(benchmark::kMicrosecond);

void PlainCatmullRomBelt16x32(benchmark::State& state)
{
    glm::vec3 samples[2][kBeltSamples];
    int frame = 0;
    for (; frame < kBeltSamples; ++frame) BeltNodes(frame, &samples[0][frame], &samples[1][frame]);
    std::vector<PlainVertex> strip(size_t(kBeltDivisions + 1) * 2);
    const glm::vec3 camera(0, 2, 10);
    for (auto _ : state) {
        for (int e = 0; e < 2; ++e) {
            std::memmove(&samples[e][0], &samples[e][1], sizeof(glm::vec3) * (kBeltSamples - 1));
        }
        BeltNodes(frame++, &samples[0][kBeltSamples - 1], &samples[1][kBeltSamples - 1]);
        const auto at = [&](int e, float s) {
            const int k = std::min(int(s), kBeltSamples - 2);
            const glm::vec3* p = samples[e];
            const glm::vec3& p0 = p[std::max(k - 1, 0)];
            const glm::vec3& p3 = p[std::min(k + 2, kBeltSamples - 1)];
            return glm::catmullRom(p0, p[k], p[k + 1], p3, s - float(k));
        };
        for (int i = 0; i <= kBeltDivisions; ++i) {
            const float s = float(kBeltSamples - 1) * float(kBeltDivisions - i) / kBeltDivisions;
            glm::vec3 pa = at(0, s), pb = at(1, s);
            glm::vec3 d = glm::normalize(pb - pa); // the widening direction, as the belt takes it
            benchmark::DoNotOptimize(d);
            pa += glm::normalize(camera - pa) * 0.1f;
            pb += glm::normalize(camera - pb) * 0.1f;
            const uint32_t alpha = uint32_t(std::max(0, int((1.0f - float(i) / kBeltDivisions) * 255.0f)));
            strip[size_t(2 * i)] = {pa, 0xFFFFFF00u | alpha, float(i) / kBeltDivisions, 0.0f};
            strip[size_t(2 * i + 1)] = {pb, 0xFFFFFF00u | alpha, float(i) / kBeltDivisions, 1.0f};
        }
        benchmark::DoNotOptimize(strip.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kBeltDivisions + 1));
}
BENCHMARK(PlainCatmullRomBelt16x32)->Unit(benchmark::kMicrosecond);

} // namespace
