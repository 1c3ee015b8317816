// bench-libs: mistrel contentkit graphics nn system kf_varn string task hsl board nnlib platform
//
// A lens flare of 16 elements on a textured primitive leaf, its light moving a little
// every frame; one frame is the update, the draw (16 pictures and the overlay queued
// on the drawable) and the post pass, the queue then emptied as the drawable's draw
// empties it. Beside it, a plain loop doing the same arithmetic with glm: the light
// projected, each element's place, distances, two ramps, alpha bands, facing fade,
// packed colour and four vertices, the overlay, a draw-list entry each.
// Compare the ratio, never the absolute times (the programs may run under emulation).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nn/SpkEssenceTexture.h"
#include "nnlib/Texture/nnTexList.h"
#include "tests/utility/mistrel/AckKit.h"
#include "tests/utility/mistrel/momentum/AcmFlareKit.h"

namespace {

constexpr int kElements = 16;
constexpr float kW = 640.0f, kH = 480.0f;

// The system lives on this static arena for the scope of one benchmark. Declare it before whatever
// depends on the system, so that it is destroyed last.
struct Layer {
    alignas(32) static inline unsigned char arena[8u << 20];
    Layer() { SpkInitCorvennaSystem(arena, sizeof arena); }
    ~Layer() { SpkExitCorvennaSystem(); }
};

// Two surfaces of 64 x 64 and 32 x 16 texels.
class BenchTexture : public SpkEssenceTextureBase {
public:
    BenchTexture()
    {
        AttachChunkData(nullptr);
        m_texList = &list_;
    }
    // The list is a member and is gone by the time the base destructor runs, so the base must not
    // be left pointing at it.
    ~BenchTexture() override { m_texList = nullptr; }
    // PlainGlmFlare writes these sizes out as literals; change both together.
    unsigned int GetTextureSizeW(unsigned int n) override { return n == 0 ? 64 : 32; }
    unsigned int GetTextureSizeH(unsigned int n) override { return n == 0 ? 64 : 16; }

private:
    _NNS_TEXINFO entries_[2] = {};
    _NNS_TEXLIST list_ = {2, entries_};
};

// Both benchmarks take their parameters from here, so a change alters the two workloads alike.
CkLensFlare BenchFlare()
{
    CkLensFlare f;
    f.overlayRadius = 1.0f;
    f.overlayAlpha = 0.6f;
    // Pairs of distance and scale: 1.5 at 5 units falling to 0.5 at 30. In frame 0 the light is
    // 12.65 units from the camera, which gives about 1.19.
    f.distance[0][0] = 5, f.distance[0][1] = 1.5f;
    f.distance[1][0] = 30, f.distance[1][1] = 0.5f;
    f.facingWidth = 60;
    for (int i = 0; i < kElements; ++i) {
        CkFlareElement e;
        e.surface = uint32_t(i % 2);
        // A place on the line from the light (0) through the screen centre (1). Element 0 at -0.2
        // lies beyond the light, element 8 falls on the centre and element 15 at 2.05 is on the
        // far side.
        e.position = -0.2f + 0.15f * float(i);
        e.size[0][1] = 1.2f, e.size[1][0] = 2.0f, e.size[1][1] = 0.4f;
        // The radii are distances from the light in half screen widths, and the alphas are
        // fractions of 255.
        e.outerRadius = 1.5f, e.outerAlpha = 0.1f;
        e.middleRadius = 0.8f, e.middleAlpha = 0.5f;
        e.innerRadius = 0.2f, e.innerAlpha = 1.0f;
        e.red[0] = 0.5f, e.green[0] = 0.3f, e.blue[0] = 0.7f;
        f.elements.push_back(e);
    }
    return f;
}

// The light's place in frame k: a slow circle in front of the camera.
glm::vec3 LightAt(int k)
{
    // Degrees to radians, one turn every 360 frames; the remainder keeps the angle small however
    // long the run is.
    const float a = float(k % 360) * 0.0174533f;
    return {4.0f * std::cos(a), 3.0f * std::sin(a), -2.0f};
}

// The flare on a primitive leaf, driven as a leaf drives it.
struct Flare {
    // Builds the chain a module needs: server, current environment, textured drawable, effect
    // data, then the status records. A failed step returns early, and the destructor copes with
    // what was made because the pointers start out null.
    Flare()
    {
        server = new AckMomServer;
        ok = server && AcmAttachFlareModules(server);
        env = new SpkEnv(4, 3);
        if (!ok || !env) return;
        _gpCurrentEnv = env;
        env->m_screenWidth = unsigned(kW);
        env->m_screenHeight = unsigned(kH);
        SpMatrix p = {};
        // The x scale 0.75 is 480 / 640, the screen's aspect; the plain loop uses the same x and y
        // scales.
        p.m[0] = 0.75f, p.m[5] = 1.0f, p.m[10] = -1.0f, p.m[11] = -1.0f, p.m[14] = -2.0f;
        env->m_projection = p;
        env->m_camera->SetPosition(0, 0, 10);
        env->m_camera->SetTarget(0, 0, 0);
        env->m_camera->m_far = 100.0f;
        // Taken after the position and target are set, so that it is the placed camera's matrix.
        env->SetCurrentMatrix(env->m_camera->GetMatrix());
        spangle = new SpkNNSpanglePrimitive;
        texture = new BenchTexture;
        ok = spangle && texture;
        if (!ok) return;
        spangle->AttachResource(texture);
        spangle->m_materialColor = SpColorReal{1, 1, 1, 1};
        CkMomentum m;
        m.id = _acmLensFlare::GetId();
        m.params = CkLensFlareBlock(BenchFlare());
        CkLeafControl leaf;
        leaf.momentumLists.resize(1);
        leaf.momentumLists[0].momentums = {m};
        CkBranch branch;
        branch.leaves = {leaf};
        CkTrunk t;
        t.branches = {branch};
        CkEffectData d;
        d.trunks = {CkTrunkSlot{t, 0}};
        chunk = std::make_unique<AckHeldChunk>(CkWriteEffectData(d));
        inst = new AckDataInst(chunk->Chunk(), chunk->Size());
        // Selects the only branch, leaf and module list written above. This has to precede the use
        // of m_curLeaf below and the module's setup.
        ok = inst && inst->SetCurrentBranchData(0) && inst->SetCurrentLeafData(0) && inst->SetCurrentMomData(-1, 0);
        if (!ok) return;
        trunkStatus.fixedStep = trunkStatus.frameStep = 1.0f;
        trunkStatus.dataInst = inst;
        leafStatus.spangle = spangle;
        leafStatus.resourceType = ACK_RESOURCE_PRIMITIVE;
        leafStatus.localRate = 1.0f;
        leafStatus.resource = &inst->m_curLeaf->resource;
        // The server yields a setup function for the id, which makes the module from the three
        // status records. They are members, so their addresses hold for the module's whole life.
        module = server->_GetMomentumSetup(m.id)(&trunkStatus, &branchStatus, &leafStatus);
        ok = module != nullptr;
    }
    // Drains first, while the drawable still exists, then deletes the module before the instance,
    // drawable and environment it was made on. The chunk, being a member, goes after the instance.
    ~Flare()
    {
        Drain();
        delete module;
        delete inst;
        delete spangle;
        delete texture;
        _gpCurrentEnv = nullptr;
        delete env;
        delete server;
    }
    void Frame(int k)
    {
        const glm::vec3 l = LightAt(k);
        SpMatrix m;
        SpkMatrixUnit(&m);
        SpkMatrixTranslateXYZ(&m, l.x, l.y, l.z);
        module->_serverExec(&m, 1.0f);
        module->_serverDraw(&m, 1.0f);
        module->_serverPostExec(1.0f);
    }
    // The drawable's queue emptied as its draw empties it; the entries there were.
    int Drain()
    {
        int n = 0;
        // The next pointer is read before the node is freed. m_first is part of the drawable and
        // not a heap block, so it is counted but never freed.
        for (_spkPrimQueueNode* q = spangle ? spangle->m_head : nullptr; q;) {
            _spkPrimQueueNode* next = q->next;
            if (q != &spangle->m_first) _spkFree(q);
            q = next;
            ++n;
        }
        // Without this reset the next frame would start from nodes already freed.
        if (spangle) spangle->m_head = spangle->m_tail = nullptr;
        return n;
    }
    AckMomServer* server = nullptr;
    SpkEnv* env = nullptr;
    SpkNNSpanglePrimitive* spangle = nullptr;
    BenchTexture* texture = nullptr;
    std::unique_ptr<AckHeldChunk> chunk;
    AckDataInst* inst = nullptr;
    _ackMomBase* module = nullptr;
    _ackTrunkStatus trunkStatus{};
    _ackBranchStatus branchStatus{};
    _ackLeafStatus leafStatus{};
    bool ok = false;
};

void FlareFrame(benchmark::State& state)
{
    Layer layer;
    Flare f;
    if (!f.ok) {
        state.SkipWithError("the flare could not be made");
        return;
    }
    int k = 0;
    f.Frame(k++);
    // Sixteen elements and the overlay make 17 entries; a flare that culled or lost any is
    // rejected rather than timed.
    if (f.Drain() != kElements + 1) {
        state.SkipWithError("the flare did not queue every element and the overlay");
        return;
    }
    for (auto _ : state) {
        f.Frame(k++);
        f.Drain();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kElements);
}
BENCHMARK(FlareFrame)->Unit(benchmark::kMicrosecond);

// Linear between two points given in either order, and flat outside them. When both share one x it
// becomes a step to hi.y, which also avoids dividing by zero.
float Ramp(glm::vec2 a, glm::vec2 b, float v)
{
    const glm::vec2 lo = a.x <= b.x ? a : b, hi = a.x <= b.x ? b : a;
    if (v > hi.x || (v >= lo.x && hi.x == lo.x)) return hi.y;
    return v >= lo.x ? lo.y + (hi.y - lo.y) * (v - lo.x) / (hi.x - lo.x) : lo.y;
}

struct Vertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

void PlainGlmFlare(benchmark::State& state)
{
    const CkLensFlare f = BenchFlare();
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0), glm::vec3(0, 1, 0));
    glm::mat4 projection(0.0f);
    projection[0][0] = 0.75f, projection[1][1] = 1.0f, projection[2][2] = -101.0f / 99.0f;
    projection[2][3] = -1.0f, projection[3][2] = -2.0f;
    const glm::vec3 eye(0, 0, 10);
    const float hw = kW / 2, hh = kH / 2;
    std::vector<float> places;
    std::vector<glm::vec4> colours;
    for (const CkFlareElement& e : f.elements) {
        places.push_back(e.position);
        colours.emplace_back(e.red[0], e.green[0], e.blue[0], 1.0f);
    }
    std::vector<Vertex> vertices(size_t(kElements + 1) * 4);
    std::vector<const Vertex*> drawList;
    // Room for a whole frame, and clear() keeps the capacity, so the timed loop does not allocate.
    drawList.reserve(kElements + 1);
    // Truncates, so 0.5 gives 127.
    const auto byte = [](float c) { return uint32_t(int32_t(c * 255.0f)) & 0xFFu; };
    int k = 0;
    for (auto _ : state) {
        const glm::vec3 light = LightAt(k++);
        const glm::vec4 p = projection * view * glm::vec4(light, 1.0f);
        // From the projected place to pixels, with y turned over so that it grows downwards.
        const float lx = p.x / p.z * hw + hw, ly = hh - p.y / p.z * hh;
        const float dc = glm::length(glm::vec2(lx - hw, ly - hh));
        const float cameraScale = Ramp({f.distance[0][0], f.distance[0][1]}, {f.distance[1][0], f.distance[1][1]},
                                       glm::length(eye - light));
        const float cosine = std::fabs(glm::dot(glm::normalize(eye - light), glm::vec3(0, 0, 1)));
        // Full when the light is straight ahead and zero once the cosine falls to 1 - 60 / 90, a
        // third. Frame 0 has a cosine of 0.949, giving 0.923.
        const float facing = std::fmax(0.0f, (cosine - 1.0f) * 90.0f / float(f.facingWidth) + 1.0f);
        for (int i = 0; i < kElements; ++i) {
            const CkFlareElement& e = f.elements[size_t(i)];
            const float t = places[size_t(i)];
            const float x = hw * t + lx * (1 - t), y = hh * t + ly * (1 - t);
            const float r = glm::length(glm::vec2(x - lx, y - ly)) / hw;
            const float scale = Ramp({e.size[0][0], e.size[0][1]}, {e.size[1][0], e.size[1][1]}, r) * cameraScale;
            const float w = (e.surface == 0 ? 64.0f : 32.0f) * scale, h = (e.surface == 0 ? 64.0f : 16.0f) * scale;
            // Three bands by distance. With these parameters r = 0.5 gives 127.5 + 127.5 * 0.3 /
            // 0.6 = 191.25, and r = 1.15 gives 63.75; from 1.5 outwards it is a constant 25.5.
            float a = r < e.innerRadius    ? e.innerAlpha * 255
                      : r < e.middleRadius ? e.middleAlpha * 255 + (e.innerAlpha - e.middleAlpha) * 255 *
                                                                       (e.middleRadius - r) /
                                                                       (e.middleRadius - e.innerRadius)
                      : r < e.outerRadius  ? e.middleAlpha * 255 * (e.outerRadius - r) / (e.outerRadius - e.middleRadius)
                                           : e.outerAlpha * 255;
            // The clamp keeps alpha within the low byte, so it cannot spill into blue.
            a = glm::clamp(a * facing, 0.0f, 255.0f);
            const glm::vec4& c = colours[size_t(i)];
            const uint32_t colour = byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | uint32_t(a);
            Vertex* v = &vertices[size_t(i) * 4];
            // Left top, left bottom, right top, right bottom: the order of a triangle strip.
            v[0] = {x - w / 2, y - h / 2, 0, colour, 0, 0};
            v[1] = {x - w / 2, y + h / 2, 0, colour, 0, 1};
            v[2] = {x + w / 2, y - h / 2, 0, colour, 1, 0};
            v[3] = {x + w / 2, y + h / 2, 0, colour, 1, 1};
            drawList.push_back(v);
        }
        // Fades linearly from 153 with the light at the screen centre to 0 at 320 pixels away,
        // before the facing factor. Further out the value is negative, hence the clamp.
        const float o = glm::clamp((1 - dc / (f.overlayRadius * hw)) * f.overlayAlpha * 255 * facing, 0.0f, 255.0f);
        Vertex* v = &vertices[size_t(kElements) * 4];
        const uint32_t white = 0xFFFFFF00u | uint32_t(o);
        v[0] = {0, 0, 0, white, 0, 0};
        v[1] = {0, kH, 0, white, 0, 1};
        v[2] = {kW, 0, 0, white, 1, 0};
        v[3] = {kW, kH, 0, white, 1, 1};
        drawList.push_back(v);
        // The list's address escapes here and the clobber below makes the vertex writes count as
        // observed, so the compiler cannot drop the work.
        benchmark::DoNotOptimize(drawList.data());
        drawList.clear();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kElements);
}
BENCHMARK(PlainGlmFlare)->Unit(benchmark::kMicrosecond);

} // namespace
