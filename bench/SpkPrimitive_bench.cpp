// bench-libs: nn mistrel graphics system kf_varn string task hsl board nnlib platform test_fixtures X11::X11 OpenGL::GLX OpenGL::GL
//
// The primitive spangle's particle building (queue, state set-up, processor-side
// quads through the renderer's GL table) against a plain loop writing the same
// vertices, and a 200-cell cell-sprite draw against a plain loop writing its quads;
// GL entries are quiet, so both sides measure the processor's work. Compare the
// ratios of each pair, never absolute times (the programs may run under emulation).
//
// Then, on the real driver (run under Xvfb; llvmpipe with LIBGL_ALWAYS_SOFTWARE=1),
// one NN object spangle draw of a 30-node chain under two node motions blended
// half-way by the link rate, per frame cleared, drawn and finished (glFinish) on a
// 640 x 480 pbuffer; beside it the same pose and draw made straight through the
// model renderer (two TRS lists, nnLinkMotion, matrix list, palette, nnDrawObject)
// with the same flags. The pair's ratio is the spangle layer's overhead.
#include "tests/fixtures/NnGlPbuffer.h" // before the other X11 headers

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "nn/SpkCellSprite.h"
#include "nn/SpkEnv.h"
#include "nn/SpkEssence.h"
#include "nn/SpkEssenceTexture.h"
#include "nn/SpkNnObject.h"
#include "nn/SpkNnu.h"
#include "nn/SpkPrimitive.h"
#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/Node/nnNode.h"
#include "nnlib/Node/nnTRS.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/Texture/nnTexList.h"
#include "tests/fixtures/DblkOneCast.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnQuietGl.h"
#include "tests/nn/SpkNnObjectFixture.h"

namespace {

constexpr int kParticles = 1000;
constexpr int kCells = 200;

_NNS_TEXINFO gEntry = {1, {}};
_NNS_TEXLIST gList = {1, &gEntry};

void StartLayer()
{
    static bool started = [] {
        static std::vector<unsigned char> block(4u << 20);
        SpkInitCorvennaSystem(block.data(), unsigned(block.size()));
        NnQuietGlProjection();
        _gpCurrentEnv->m_screenWidth = 640;
        _gpCurrentEnv->m_screenHeight = 480;
        SpkMatrixUnit(&_gpCurrentEnv->m_projection);
        SpMatrix unit;
        SpkMatrixUnit(&unit);
        _gpCurrentEnv->SetCurrentMatrix(&unit);
        return true;
    }();
    (void)started;
}

std::vector<_spkPrimitiveParticle> Particles()
{
    std::vector<_spkPrimitiveParticle> p(kParticles);
    for (int i = 0; i < kParticles; ++i)
        p[i] = {float(i % 40), float(i / 40), -10.0f, 0xFFFFFFFFu, 1.0f, 2.0f, 0, 0, 1, 1, i * 97, 0};
    return p;
}

void BM_SpanglePrimitiveParticles(benchmark::State& state)
{
    StartLayer();
    // The layer's DDS essence lent a list, as the game lends framework lists.
    SpkEssenceTextureDDS texture;
    texture.m_tag = SPK_TAG_ESSENCE_TEXTURE;
    texture.m_texList = &gList;
    auto* spangle = static_cast<SpkSpanglePrimitive*>(SpkNNSpanglePrimitive::SetUp());
    spangle->AttachResource(&texture);
    spangle->m_drawFlags = SPK_DRAW_NO_LEAF;
    std::vector<_spkPrimitiveParticle> p = Particles();
    _spkPrimEntryParticle entry = {p.data(), kParticles};
    for (auto _ : state) {
        spangle->DrawPrimitiveEntry(SPK_PRIM_ENTRY_PARTICLE, &entry);
        spangle->ServerDraw(0);
    }
    delete spangle;
    texture.m_texList = nullptr; // not the essence's to release
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_SpanglePrimitiveParticles);

// The same quads with the same arithmetic, written straight into an array.
void BM_PlainParticleLoop(benchmark::State& state)
{
    std::vector<_spkPrimitiveParticle> p = Particles();
    std::vector<_spkPrimitivePolygon> out(kParticles * 4);
    SpMatrix m;
    SpkMatrixUnit(&m);
    for (auto _ : state) {
        for (int i = 0; i < kParticles; ++i) {
            const _spkPrimitiveParticle& q = p[i];
            const float cx = m.m[0] * q.x + m.m[4] * q.y + m.m[8] * q.z + m.m[12];
            const float cy = m.m[1] * q.x + m.m[5] * q.y + m.m[9] * q.z + m.m[13];
            const float cz = m.m[2] * q.x + m.m[6] * q.y + m.m[10] * q.z + m.m[14];
            const float r = float(q.rotation) * (6.2831853f / 65536.0f);
            const float s = std::sin(r), k = std::cos(r);
            const float hw = q.width * 0.5f, hh = q.height * 0.5f;
            const float a = hh * s + hw * k, b = k * hh - s * hw, d = hw * k - hh * s, e = s * hw + k * hh;
            _spkPrimitivePolygon* v = &out[size_t(i) * 4];
            v[0] = {cx - a, cy + b, cz, q.color, q.ua, q.va};
            v[1] = {cx - d, cy - e, cz, q.color, q.ua, q.vb};
            v[2] = {cx + a, cy - b, cz, q.color, q.ub, q.vb};
            v[3] = {cx + d, cy + e, cz, q.color, q.ub, q.va};
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_PlainParticleLoop);

struct Cells {
    Dblk::Block scene = Dblk::WriteScene(Make());
    Dblk::Block crops = Dblk::WriteTexCrops(Dblk::CropLists({{0, 0.0f, 0.0f, 1.0f, 1.0f}}));

    static Dblk::Scene Make()
    {
        Dblk::Family f;
        for (int i = 0; i < kCells; ++i) {
            Dblk::Cast c;
            c.id = i;
            c.x = float(i % 20) * 30;
            c.y = float(i / 20) * 30;
            c.faceId = i;
            c.next = i + 1 < kCells ? i + 1 : -1;
            f.casts.push_back(c);
            Dblk::Face face;
            face.faceId = i;
            face.width = 24;
            face.height = 24;
            face.cropList = 0;
            face.crop = 0;
            f.faces.push_back(face);
        }
        Dblk::Scene s;
        s.families.push_back(f);
        Dblk::Bank b;
        for (int i = 0; i < kCells; ++i) {
            Dblk::Motion m;
            m.id = i;
            b.motions.push_back(m);
        }
        s.banks.push_back(b);
        return s;
    }
};

void BM_CellSpriteSpangleDraw(benchmark::State& state)
{
    StartLayer();
    static Cells cells;
    CellSprite::CScene scene(cells.scene.Ptr(), cells.scene.Size());
    CCsTextureCropsSP crops(cells.crops.Ptr(), cells.crops.Size());
    crops.SetTexture(&gList);
    CCsPlayerNN player;
    player.Initialize(&crops, &scene, 1, 1.0f, 5000);
    player.CalcScene(true);
    SpMatrix world;
    SpkMatrixUnit(&world);
    int shown = 0;
    for (int i = 0; i < player.GetQueueCount(); ++i)
        shown += player.GetDrawQueue(i)->used && player.GetDrawQueue(i)->shown;
    if (shown != kCells)
        state.SkipWithError("the scene does not show every cell");
    for (auto _ : state)
        benchmark::DoNotOptimize(player.Draw(&world));
    state.SetItemsProcessed(state.iterations() * shown);
}
BENCHMARK(BM_CellSpriteSpangleDraw);

// The same queue's quads turned into eye-space strips by a plain loop.
void BM_PlainCellQuadLoop(benchmark::State& state)
{
    StartLayer();
    static Cells cells;
    CellSprite::CScene scene(cells.scene.Ptr(), cells.scene.Size());
    CCsTextureCropsSP crops(cells.crops.Ptr(), cells.crops.Size());
    CCsPlayerNN player;
    player.Initialize(&crops, &scene, 1, 1.0f, 5000);
    player.CalcScene(true);
    const int n = player.GetQueueCount();
    std::vector<float> out(size_t(n) * 4 * 3);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const CellSprite::TDRAWQUEUE* e = player.GetDrawQueue(i);
            const int order[4] = {0, 2, 1, 3};
            for (int k = 0; k < 4; ++k) {
                float p[3];
                _spkUnprojectPixel(_gpCurrentEnv, e->corners[order[k]].x, e->corners[order[k]].y, p);
                float* o = &out[(size_t(i) * 4 + k) * 3];
                o[0] = p[0], o[1] = p[1], o[2] = p[2];
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainCellQuadLoop);

// ---------------------------------------------------------------------------
// A 30-node model with link blend on the real driver.

constexpr int kChainNodes = 30;
constexpr int kScreenW = 640, kScreenH = 480;
constexpr float kMotionEnd = 30.0f;
constexpr float kLinkRate = 0.5f;
constexpr float kChainStep = 0.15f;

// A chain of nodes along x, each the parent of the next, with a 0.1 cube of its
// own around its bind position.
std::vector<uint32_t> ChainModelImage()
{
    NnObjectDesc o = NnUnitCube();
    const NnVtxListDesc cube = o.vtxLists[0];
    o.nodes.clear();
    o.vtxLists.clear();
    std::vector<int16_t> parents;
    NnSubobjDesc sub = o.subobjs[0];
    sub.meshSets.clear();
    for (int i = 0; i < kChainNodes; ++i) {
        o.nodes.push_back(NnNode(0, int16_t(i), i == 0 ? 0.0f : kChainStep));
        parents.push_back(int16_t(i - 1));
        NnVtxListDesc v = cube;
        std::vector<float> corners;
        for (int k = 0; k < 8; ++k)
            for (int axis = 0; axis < 3; ++axis)
                corners.push_back(((k >> axis) & 1 ? 0.05f : -0.05f) + (axis == 0 ? kChainStep * float(i) : 0.0f));
        v.data = NnBytes(corners);
        o.vtxLists.push_back(v);
        sub.meshSets.push_back({i, i, 0, i, 0});
    }
    NnLinkNodes(o.nodes, parents);
    o.matrixCount = kChainNodes;
    o.center[0] = kChainStep * (kChainNodes - 1) * 0.5f;
    o.radius = kChainStep * kChainNodes;
    o.subobjs = {sub};
    NnImageBuilder b;
    NnWriteObject(b, o);
    return b.Build();
}

// Every node turned about z and y by its own linear track (angles in 1/65536
// turns); `bend` sets how far, so A and B hold different poses.
std::vector<uint32_t> ChainMotionImage(int bend)
{
    NnMotionDesc m{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_REPEAT, 0, kMotionEnd, {}};
    for (int i = 0; i < kChainNodes; ++i)
        m.subs.push_back({NN_MOTION_CH_ROTATE_XYZ, NN_MOTION_IP_LINEAR | NN_MOTION_PLAY_REPEAT, i, 0, kMotionEnd, 0,
                          kMotionEnd, 2,
                          NnKeyBytes().F(0).I(0).I(0).I(0).F(kMotionEnd).I(0).I(bend * (i % 3)).I(bend).bytes});
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", m);
    return b.Build();
}

// The chain loaded as the spangle layer loads it, a spangle with motions A then B
// (B current, A its link motion), and the renderer's state for a lit 640 x 480
// view. Made once and kept for the run: the model's GL buffers live in the
// pbuffer's context.
struct ChainScene {
    NnGlPbuffer* gl = new NnGlPbuffer(kScreenW, kScreenH);
    std::vector<char> shaderManager;
    SpkEssenceHolder essences;
    SpkEssenceModel* model = nullptr;
    SpkEssenceMotion* motionA = nullptr;
    SpkEssenceMotion* motionB = nullptr;
    SpkNNSpangleObject* spangle = nullptr;
    SpMatrix view;
    const NnGlTable* quiet = nullptr;
    const char* error = nullptr;

    ChainScene()
    {
        if (!gl->ok()) {
            error = "no GL context (run under Xvfb)";
            return;
        }
        StartLayer();
        quiet = &nnGetGlTable();
        nnSetGlTable(nullptr);
        const int32_t size[2] = {kScreenW, kScreenH};
        nnConfigureSystemGL(size);
        NNS_SHADER_CONFIG config;
        nnSetUpShaderConfigBasicGL(&config);
        shaderManager.resize(size_t(nnCalcShaderManageBufferSizeGL(64)));
        nnConfigureShaderGL(&config, shaderManager.data(), 64);
        SpkSetBuildShaderSynchMode(1);
        model = essences.Attach(new SpkEssenceModel, ChainModelImage());
        motionA = essences.Attach(new SpkEssenceMotion(SPK_MOTION_NODE), ChainMotionImage(1200));
        motionB = essences.Attach(new SpkEssenceMotion(SPK_MOTION_NODE), ChainMotionImage(-900));
        spangle = static_cast<SpkNNSpangleObject*>(SpkNNSpangleObject::SetUp());
        if (!model || !motionA || !motionB || !spangle || spangle->AttachResource(model) != 1 ||
            spangle->AttachResource(motionA) != 1 || spangle->AttachResource(motionB) != 1 ||
            spangle->m_linkMotion != motionA->m_motion) {
            error = "the chain model or its motions were refused";
            return;
        }
        spangle->m_drawFlags = SPK_DRAW_LINK_MOTION;
        SpkMatrixUnit(&view);
        SpkMatrixTranslateXYZ(&view, -kChainStep * (kChainNodes - 1) * 0.5f, 0, -4);
        Enter();
        // One white directional light along the view axis.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const float direction[4] = {0, 0, 1, 0};
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        glEnable(GL_LIGHT0);
        glEnable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
    }

    // The real GL table, this scene's projection and view; Leave puts back the
    // quiet table the processor-side benches run on.
    void Enter()
    {
        nnSetGlTable(nullptr);
        NNS_MATRIX p;
        nnMakePerspectiveMatrix(&p, 0x2000, float(kScreenW) / float(kScreenH), 1.0f, 100.0f);
        nnSetProjection(&p, 0);
        nnSetClipZ(1.0f, 100.0f);
        _gpCurrentEnv->SetCurrentMatrix(&view);
        _gpCurrentEnv->m_shadowMapDraw = 0;
        _gpCurrentEnv->m_shadowMapKind = 0;
    }
    void Leave()
    {
        SpMatrix unit;
        SpkMatrixUnit(&unit);
        _gpCurrentEnv->SetCurrentMatrix(&unit);
        nnSetGlTable(quiet);
    }

    static void StartFrame()
    {
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        nnInitPreviousMaterialValueGL();
    }

    void SpangleFrame(float frame)
    {
        StartFrame();
        spangle->SetMotionFrame(frame);
        spangle->SetMotionLinkFrame(frame, kLinkRate);
        spangle->ServerDraw(SPK_DRAW_PASS_OPAQUE);
        glFinish();
    }

    // The spangle's pose and draw made with the renderer's calls alone, into work
    // areas of its own, with the draw flags the spangle chose.
    struct Direct {
        std::vector<NNS_TRS> pose, fromA, toB;
        std::vector<NNS_MATRIX> nodes, palette, paletteView;
        std::vector<uint32_t> status;
    } direct;

    void DirectFrame(float frame)
    {
        StartFrame();
        const NNS_OBJECT* object = model->m_drawObject;
        const NNS_MOTION* a = motionA->m_motion;
        nnSetUpNodeStatusList(direct.status.data(), object->nodeCount, 0);
        nnCalcTRSListMotion(direct.toB.data(), object, motionB->m_motion, frame);
        nnCalcTRSListMotion(direct.fromA.data(), object, a, a->end - 1.0f);
        nnLinkMotion(direct.pose.data(), direct.fromA.data(), direct.toB.data(), object->nodeCount, kLinkRate);
        nnCalcMatrixListTRSList(direct.nodes.data(), object, direct.pose.data(), nullptr);
        nnCalcMatrixPaletteMatrixList(direct.palette.data(), object, direct.nodes.data(), nullptr);
        nnCalcMatrixPaletteMultiplyMatrix(direct.paletteView.data(), &view, direct.palette.data(),
                                          object->matrixCount);
        nnSetTextureList(nullptr);
        nnSetMaterialCallback(nullptr);
        nnDrawObject(object, direct.paletteView.data(), direct.status.data(), 5u | NND_SUBOBJ_MATRIXKINDS,
                     spangle->m_nnDrawFlagLow, spangle->m_nnDrawFlagHigh);
        glFinish();
    }

    static bool SameTrs(const NNS_TRS& a, const NNS_TRS& b)
    {
        return a.translation.x == b.translation.x && a.translation.y == b.translation.y &&
               a.translation.z == b.translation.z && a.rotation.x == b.rotation.x && a.rotation.y == b.rotation.y &&
               a.rotation.z == b.rotation.z && a.rotation.w == b.rotation.w;
    }

    // Both ways pose the chain alike, away from B's own pose (so the link blend
    // ran), and draw the same pixels, of which there are plenty: checked once, so
    // the pair compares the same work.
    void Check()
    {
        direct.pose.resize(kChainNodes);
        direct.fromA.resize(kChainNodes);
        direct.toB.resize(kChainNodes);
        direct.nodes.resize(kChainNodes);
        direct.palette.resize(kChainNodes);
        direct.paletteView.resize(kChainNodes);
        direct.status.resize(kChainNodes);
        SpangleFrame(7.5f);
        const std::vector<uint8_t> drawn = gl->ReadPixels();
        DirectFrame(7.5f);
        const std::vector<uint8_t> same = gl->ReadPixels();
        bool posedAlike = true, blended = false;
        for (int i = 0; i < kChainNodes; ++i) {
            posedAlike = posedAlike && SameTrs(spangle->m_trsPose[i], direct.pose[size_t(i)]);
            blended = blended || !SameTrs(direct.pose[size_t(i)], direct.toB[size_t(i)]);
        }
        size_t lit = 0;
        for (size_t i = 0; i < drawn.size(); i += 4)
            lit += drawn[i] > 0 || drawn[i + 1] > 0 || drawn[i + 2] > 0;
        if (!posedAlike || !blended)
            error = "the spangle's pose is not the direct link blend";
        else if (lit < 500)
            error = "the spangle drew (almost) nothing";
        else if (drawn != same)
            error = "the spangle and the direct draw differ";
    }
};

ChainScene& Chain()
{
    static ChainScene* scene = [] {
        auto* s = new ChainScene; // kept for the run, as its GL context
        if (!s->error) {
            s->Check();
            s->Leave();
        }
        return s;
    }();
    return *scene;
}

float NextChainFrame(float f) { return f + 0.5f >= kMotionEnd ? 0.0f : f + 0.5f; }

// One frame per iteration, at frames stepping through the motions.
void RunChainFrames(benchmark::State& state, void (ChainScene::*drawFrame)(float))
{
    ChainScene& c = Chain();
    if (c.error) {
        state.SkipWithError(c.error);
        return;
    }
    c.Enter();
    float frame = 0;
    for (auto _ : state) {
        (c.*drawFrame)(frame);
        frame = NextChainFrame(frame);
    }
    c.Leave();
    state.SetItemsProcessed(state.iterations());
}

void BM_NnObjectSpangleLinkDraw30(benchmark::State& state) { RunChainFrames(state, &ChainScene::SpangleFrame); }
BENCHMARK(BM_NnObjectSpangleLinkDraw30)->Unit(benchmark::kMicrosecond);

void BM_NnDirectLinkDraw30(benchmark::State& state) { RunChainFrames(state, &ChainScene::DirectFrame); }
BENCHMARK(BM_NnDirectLinkDraw30)->Unit(benchmark::kMicrosecond);

} // namespace
