// bench-libs: game_code test_fixtures contentkit X11::X11 OpenGL::GLX OpenGL::GL
//
// The light manager's frame, CLightMgr::Main, with the twelve lights of scenes 1 to 3
// and their ambients in endless eased changes (colour linear, direction along the
// great circle), the extra set on kinds 1 to 4 and scene 4 on kinds 5 to 8 against a
// posed camera: microseconds a frame. Beside it glm's slerp and normalize on the same
// twelve pairs of directions plus the eight aimed directions as glm's normalize: the
// work a frame needs at the least. Compare the pair's ratio within one run.
//
// Under llvmpipe (run under Xvfb; skipped without an X display): a 1280 x 768 frame of
// the game scene (one full quad) magnified with the glare's four passes through
// environments 10 to 13, beside the same scene quad, programs (the same shader
// texts), quads and texture copies in bare GL through one pbuffer. Each iteration ends
// in glFinish. Compare the pair's ratio within one run.
//
// Likewise a 1280 x 768 frame of the shadow manager's two maps: two squares drawn from
// two overhead lights into environments 2 and 3 (1024 x 1024 compared depth surfaces),
// then a lit floor in environment 5 through the renderer's standard shaders sampling
// both, beside the same in bare GL: two depth textures rendered from the lights through
// framebuffer objects and a floor program with two comparing samplers. Both sides count
// the frame's lit and shadowed pixels ("lit", "shadowed"); the bare side is refused
// when its counts stray from the framework's, so the pair draws the same picture.
#include <benchmark/benchmark.h>

// Measures engine rendering and lighting work against the same work done by hand, in glm or plain
// GL. A fixture builds the engine around a light manager for the first pair. The four rendering
// benchmarks each put one whole frame in a lambda, run it three times untimed and then time it.
// The shadow pair draws from the same constants, floor and caster geometry, and one pixel counter
// judges both pictures. The framework run leaves its counts in a file-wide variable that the bare
// run reads, so the comparison takes effect when the framework benchmark ran earlier in the same
// process.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <cstdlib>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <vector>

#include "bench/BenchGameWindow.h"
#include "bench/BenchPbuffer.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/render/GlareMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/frame/app/Resolution.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyObject3D.h"
#include "graphics/HyPBuffer.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "system/IzFileServer.h"
#include "nn/SpkBase.h"
#include "nnlib/System/nnSystem.h"
#include "system/IzHeap.h"
#include "task/MlTask.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tests/fixtures/LitQuadScene.h"
#include "tests/fixtures/TempDir.h"
#include "tools/contentkit/content/CkShaderPairs.h"

namespace {


KfVectorNNGL Vec(float x, float y, float z)
{
    // w is written separately after Set, so the result has w 0 whatever Set leaves there.
    KfVectorNNGL v;
    v.Set(x, y, z);
    v.w = 0;
    return v;
}

// Construction goes from the bottom up: arena, system in its heap block, environments, cameras,
// then the tasks that use them. The destructor undoes this in reverse. The global pFrameRateMgr
// points at the member rate, so a Rig must stay where it was built while it lives.
struct Rig {
    HySystemConfigure config{};
    void* block = nullptr;
    CFrameRateMgr rate;
    MlTaskSystem* tasks = nullptr;
    CLightMgr* mgr = nullptr;

    Rig()
    {
        SpkInitCorvennaSystem(g_Arena, sizeof g_Arena);
        config = HyGameConfigure(640, 480);
        // The system asks for a size that depends on config and is then initialised in this block,
        // so the block has to outlive HySystemFinish.
        block = IzHeapAlign(unsigned(HySystemCalcBufferSize(&config)), 64, 0);
        HySystemInit(nullptr, 0, nullptr, &config, block);
        HySystemBeginFrame();
        EnvMgrInit();
        CamMgrInit();
        rate.m_StepF = 1.0f;
        pFrameRateMgr = &rate;
        tasks = new MlTaskSystem;
        MlTask* root = new MlTask(tasks);
        new CCamCtrlMgr(root);
        HyCamera* cam = CamMgr_GetCameraPtr(5);
        // Position minus target is (6, 4, 26), the vector that the glm benchmark normalises eight
        // times.
        cam->SetPosition(10, 5, 20);
        cam->SetTarget(4, 1, -6);
        new_LightMgr(root);
        // The light manager is reached through its global. Like root and the camera controller it
        // hangs in the task tree and has no delete of its own here.
        mgr = pLightMgr;
        for (int set = 1; set <= 3; ++set)
            for (int i = 0; i < 4; ++i) {
                // Each light gets its own pair of directions: set 2, light 3 goes from (0.3, -1,
                // 0.4) to (1, 0.9, -0.2). BM_GlmSlerpNormalize repeats these formulas, so a change
                // here has to be made there too.
                const KfVectorNNGL from = Vec(0.1f * i, -1, 0.2f * set), to = Vec(1, 0.3f * i, -0.1f * set);
                // With time 0 this call gives the start, red along from; the next call then eases
                // to blue along to. The order matters, because the eased change has to be the last
                // one set for the light.
                mgr->SetParallelLight(set, i, 1, 0, 0, &from, 1, 0.0f, -1, -1);
                // Long enough never to end while measured.
                mgr->SetParallelLight(set, i, 0, 0, 1, &to, 1, 1e9f, -1, -1);
                mgr->SetGlobalAmbient(set, 0.5f, 0.5f, 0.5f, 1e9f);
            }
        for (int i = 0; i < 4; ++i) {
            mgr->SetLightExtraType(0, i, 1 + i, 1, 1, 1, 0);
            mgr->SetLightExtraType(4, i, 5 + i, 1, 1, 1, 0);
        }
    }
    ~Rig()
    {
        // The tasks go first, while the frame rate, cameras and environments they work with still
        // exist.
        delete tasks;
        pFrameRateMgr = nullptr;
        CamMgrExit();
        EnvMgrExit();
        HySystemFinish();
        IzHeapFree(block, 0);
        SpkExitCorvennaSystem();
    }
};

// Main is called directly instead of through the task tree, so the time holds the light manager
// alone.
void BM_LightMgrMain(benchmark::State& state)
{
    Rig rig;
    for (auto _ : state)
        rig.mgr->Main();
    // Read after the loop, this shows whether an interpolation was still active at the end; zero
    // would mean the run did not measure lights in change.
    state.counters["interpolating"] = rig.mgr->m_Scene[0].inter[0].active;
}
BENCHMARK(BM_LightMgrMain)->Unit(benchmark::kMicrosecond);

void BM_GlmSlerpNormalize(benchmark::State& state)
{
    std::vector<glm::quat> from, to;
    for (int set = 1; set <= 3; ++set)
        for (int i = 0; i < 4; ++i) {
            // glm's four-number constructor takes w first: w is 1 and the other three are the
            // direction used in Rig. The quaternions are not of unit length here; the loop
            // normalises them before slerp, which expects unit input.
            from.push_back(glm::quat(1.0f, 0.1f * i, -1.0f, 0.2f * set));
            to.push_back(glm::quat(1.0f, 1.0f, 0.3f * i, -0.1f * set));
        }
    std::vector<glm::vec3> aimed(8, glm::vec3(6, 4, 26));
    float t = 0.0f;
    glm::vec3 sum(0);
    for (auto _ : state) {
        // t climbs by 0.001 and returns to 0 once it has reached 0.99, so it stays inside slerp's
        // range and differs from one iteration to the next.
        t = t < 0.99f ? t + 1e-3f : 0.0f;
        for (size_t k = 0; k < from.size(); ++k) {
            const glm::quat q = glm::slerp(glm::normalize(from[k]), glm::normalize(to[k]), t);
            sum += glm::normalize(glm::vec3(q.x, q.y, q.z));
        }
        for (const glm::vec3& v : aimed)
            sum += glm::normalize(v);
        // Every normalised vector has been added to sum, so keeping sum alive keeps the compiler
        // from dropping any of the work.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_GlmSlerpNormalize)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// The glare passes on llvmpipe.

void BM_GlarePassesFramework(benchmark::State& state)
{
    GameWindow game(state);
    if (!game.started)
        return;
    auto* tasks = new MlTaskSystem;
    MlTask* root = new MlTask(tasks);
    new_GlareMgr(root);
    GlareMgr_CalcCommonParam();
    GlareParam p = {5.0f, 1.0f, 0.5f};
    GlareMgr_On(&p);
    // A system frame is open from here on. The lambda closes it and opens the next, and the
    // HySystemEndFrame after the loop closes the last one, so begins and ends stay paired.
    HySystemBeginFrame();
    auto frame = [&] {
        HyEnv* env = EnvMgr_GetEnvPtr(5);
        HyEnvEntry* e = env->_getEntryEx(HY_ENV_KIND, HY_ENV_SUB_ORDINARY);
        // Environment 5's ordinary entry draws the flat scene quad through this callback, which
        // stands in for the game's objects.
        e->work->callback = DrawFlatScene<false>;
        GlareMgr_Instance()->Draw();
        glViewport(0, 0, kWidth, kHeight);
        g_EnvMgr->RenderEnv(-1);
        glFinish();
        HySystemEndFrame();
        HySystemBeginFrame();
    };
    // Untimed frames take the first-use costs, such as the driver's shader compilation, out of the
    // measurement.
    for (int i = 0; i < 3; ++i)
        frame();
    for (auto _ : state)
        frame();
    HySystemEndFrame();
    delete tasks;
}
BENCHMARK(BM_GlarePassesFramework)->Unit(benchmark::kMicrosecond);

void BM_GlarePassesBareGl(benchmark::State& state)
{
    const BenchWindow* w = BenchOpenWindow();
    if (!w) {
        state.SkipWithError("no X display");
        return;
    }
    // One pbuffer serves both the full-size scene and the 512 x 512 passes, so it must be at least
    // as large as each of them.
    const int pattrs[] = {GLX_PBUFFER_WIDTH, kWidth, GLX_PBUFFER_HEIGHT, 1024, None};
    GLXPbuffer pb = glXCreatePbuffer(w->display, w->config, pattrs);
    // The window's context is given as the share partner. Without it the textures and programs
    // created below in the window's context could not be used in pctx.
    GLXContext pctx = glXCreateNewContext(w->display, w->config, GLX_RGBA_TYPE, w->context, True);
    // GL objects can be created only with a context current, so this precedes Target and Program.
    glXMakeCurrent(w->display, w->window, w->context);
    const GLuint scene = Target(kWidth, kHeight), t10 = Target(512, 512), t11 = Target(512, 512),
                 t12 = Target(512, 512);
    const char* names[4] = {"GetBrightArea", "GaussH", "GaussV", "GlareCompose"};
    GLhandleARB prog[4];
    for (int i = 0; i < 4; ++i)
        prog[i] = Program(names[i]);
    // One texel step of a 512 square texture, narrowed across by the screen's aspect: at 1280 x
    // 768 that is 0.001953 / 1.667 = 0.001172. The square texture is later stretched over the wide
    // screen, and the smaller step makes the blur equally wide both ways there.
    const float width = (1.0f / 512.0f) / (float(kWidth) / kHeight), height = 1.0f / 512.0f;
    float weight[8], sum = 0;
    for (int i = 0; i < 8; ++i) {
        // A Gaussian of deviation 5, the first number of the framework's GlareParam: 2 x 5 x 5 =
        // 50. Samples lie at half steps, so weight[0] is exp(-0.25 / 50) = 0.995 and weight[7] is
        // exp(-56.25 / 50) = 0.325.
        weight[i] = std::exp(-(i + 0.5f) * (i + 0.5f) / 50.0f);
        sum += weight[i];
    }
    // Index 0 is the bright-area program, 1 and 2 the two blurs, 3 the composition. The program
    // has to be bound before its uniforms are set, since glUniform acts on the current one. Names
    // are looked up again at each use, so the lookups are part of the timed frame.
    auto use = [&](int i) {
        GLhandleARB p = prog[i];
        glUseProgramObjectARB(p);
        auto f = [p](const char* n, float v) { glUniform1fARB(glGetUniformLocationARB(p, n), v); };
        if (i == 0) {
            glUniform1iARB(glGetUniformLocationARB(p, "OrigPic"), 0);
            f("SpecThreshold", 0.5f), f("adjustS", 1), f("adjustT", 1);
        } else if (i < 3) {
            glUniform1iARB(glGetUniformLocationARB(p, "Texture0"), 0);
            f("WIDTH", width), f("HEIGHT", height), f("WIDTH8", width * 8), f("HEIGHT8", height * 8);
            // Dividing by sum and halving makes the eight factors add up to 0.5, the share of one
            // side of a symmetric kernel.
            for (int k = 0; k < 8; ++k)
                f(("GaussFactor[" + std::to_string(k) + "]").c_str(), weight[k] * 0.5f / sum);
        } else {
            glUniform1iARB(glGetUniformLocationARB(p, "Glare"), 0);
            f("Width", width), f("Height", height);
        }
    };
    // Draws source through program i into the lower left 512 x 512 of the current drawable and
    // copies that area into target. The quad must be drawn before target is bound, because both
    // use the same texture binding. No clear is needed: the quad covers the area, with depth test
    // and blending off.
    auto pass = [&](int i, GLuint source, GLuint target) {
        glViewport(0, 0, 512, 512);
        use(i);
        glBindTexture(GL_TEXTURE_2D, source);
        FullQuad();
        glBindTexture(GL_TEXTURE_2D, target);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 512, 512);
    };
    auto frame = [&] {
        glXMakeCurrent(w->display, pb, pctx);
        glViewport(0, 0, kWidth, kHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // With no program and no texturing, the fixed pipeline fills the quad with the flat colour
        // set below.
        glUseProgramObjectARB(0);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glColor3f(0.9f, 0.7f, 0.2f);
        FullQuad();
        glBindTexture(GL_TEXTURE_2D, scene);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kWidth, kHeight);
        glEnable(GL_TEXTURE_2D);
        pass(0, scene, t10);
        pass(1, t10, t11);
        pass(2, t11, t12);
        // Submits the copies before the other context samples the shared textures.
        glFlush();
        glXMakeCurrent(w->display, w->window, w->context);
        // Viewport, program and enables belong to each context, so those set for the pbuffer do
        // not carry over and are set again.
        glViewport(0, 0, kWidth, kHeight);
        glUseProgramObjectARB(0);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        // Fixed-function texturing multiplies by the current colour by default; white leaves the
        // scene's colours as they are.
        glColor3f(1, 1, 1);
        glBindTexture(GL_TEXTURE_2D, scene);
        FullQuad();
        // The composition is added to the magnified scene.
        use(3);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glBindTexture(GL_TEXTURE_2D, t12);
        FullQuad();
        glDisable(GL_BLEND);
        glUseProgramObjectARB(0);
        glFinish();
    };
    for (int i = 0; i < 3; ++i)
        frame();
    for (auto _ : state)
        frame();
    for (GLhandleARB p : prog)
        glDeleteObjectARB(p);
    const GLuint textures[4] = {scene, t10, t11, t12};
    glDeleteTextures(4, textures);
    // The last frame left the window's context current, so pctx is in use nowhere and can be
    // destroyed at once, before its pbuffer.
    glXDestroyContext(w->display, pctx);
    glXDestroyPbuffer(w->display, pb);
}
BENCHMARK(BM_GlarePassesBareGl)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// The two shadow maps on llvmpipe.

// Two overhead lights 50 above the floor, looking straight down (45 degrees, near 10,
// far 100), each with a 6 x 6 square 5 above the floor under it; every shadow halves
// the colour. The game camera looks down on the floor from 60 above the origin.
constexpr float kLightX[SHADOWMGR_MAP_COUNT] = {-15.0f, 15.0f};
constexpr float kLightHeight = 50.0f, kLightNear = 10.0f, kLightFar = 100.0f;
constexpr int kLightFov = 8192;
// Seen from 50 up, a square 5 above the floor throws a shadow 50 / 45 times its size: 6 x 1.11 =
// 6.67 across. Around x = -15 and x = 15 the two shadows stay apart, so no floor point is halved
// twice.
constexpr float kCasterHeight = 5.0f, kCasterHalf = 3.0f, kShadowFactor = 0.5f;
constexpr float kCameraHeight = 60.0f, kCameraNear = 1.0f, kCameraFar = 1000.0f;
constexpr int kCameraFov = 8192;
// The floor's lit value: light 0.5 straight on plus ambient 0.25 x 0.5.
constexpr float kLitValue = (0.5f + 0.125f) * 255.0f;

const float kFloor[24] = {-100, 0, -100, 0, 1, 0, -100, 0, 100, 0, 1, 0, 100, 0, -100, 0, 1, 0, 100, 0, 100, 0, 1, 0};

// A half turn is 32768 units, so 8192 becomes pi / 4, which is 45 degrees.
float Radians(int angle) { return float(angle) * 3.14159265f / 32768.0f; }

// Pixels of the window's frame at the lit value and at the shadowed one.
struct ShadowCount {
    int lit = 0;
    int shadowed = 0;
};

// Reads the current drawable, so it must be called right after a frame, with the window current
// and before that frame is ended.
ShadowCount CountShadow()
{
    std::vector<uint8_t> px(size_t(kWidth) * kHeight * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    ShadowCount n;
    for (size_t i = 0; i < px.size(); i += 4) {
        // Only red is compared, which is enough for a grey picture. The lit value is 159.375, so
        // 157 to 162 count as lit; half of it is 79.69, so 77 to 82 count as shadowed. Pixels
        // blended along a shadow's edge can fall in neither group.
        n.lit += std::fabs(px[i] - kLitValue) <= 3.0f;
        n.shadowed += std::fabs(px[i] - kLitValue * kShadowFactor) <= 3.0f;
    }
    return n;
}

// The framework's counts, for the bare side to be checked against (none yet: -1).
ShadowCount g_FrameworkShadow = {-1, -1};

void ReportShadow(benchmark::State& state, const ShadowCount& n)
{
    state.counters["lit"] = n.lit;
    state.counters["shadowed"] = n.shadowed;
}

// Fills q in strip order, so both sides draw the same square; for x = -15 it spans -18 to -12. Its
// corners are already world coordinates, hence the unit matrix on the framework side.
void CasterSquare(float x, KfPolygonVertex (&q)[4])
{
    const uint32_t white = 0xFFFFFFFFu;
    const float x0 = x - kCasterHalf, x1 = x + kCasterHalf, z0 = -kCasterHalf, z1 = kCasterHalf;
    const KfPolygonVertex made[4] = {{x0, kCasterHeight, z0, white}, {x1, kCasterHeight, z0, white},
                                     {x0, kCasterHeight, z1, white}, {x1, kCasterHeight, z1, white}};
    for (int i = 0; i < 4; ++i)
        q[i] = made[i];
}

void BM_ShadowMapsFramework(benchmark::State& state)
{
    GameWindow game(state);
    if (!game.started)
        return;
    // The renderer keeps the texture-unit counts it first reads: the display's.
    nnCheckSupportedGLExtensions();
    for (int e = 0; e < SHADOWMGR_MAP_COUNT; ++e)
        g_CamMgr->SetCam(EnvMgr_GetEnvPtr(2 + e), 2 + e);
    // Black lies outside both counted ranges, and the bare side clears to it as well, so uncovered
    // pixels would not be counted.
    const KfColorNNGL black = {0, 0, 0, 1};
    HySystemSetBackColor(&black);
    CFrameRateMgr rate;
    rate.m_StepF = 1.0f;
    pFrameRateMgr = &rate;
    {
        // The inner block ends the shaders' life after the tasks, object and model are gone, and
        // while the game window is still open.
        StandardShaders shaders;
        HyModel* model = LitQuadModel(kFloor, 150);
        HyObject3D* floor = new HyObject3D(model);
        HyCamera* cam = CamMgr_GetCameraPtr(5);
        cam->SetPosition(0, kCameraHeight, 0);
        cam->SetTarget(0, 0, 0);
        // The view is straight down, parallel to the y axis, so up has to be another axis; the
        // bare side's lookAt uses the same one.
        cam->SetUpVector(0, 0, -1);
        cam->SetNNFovy(kCameraFov);
        cam->SetNNZNear(kCameraNear);
        cam->SetNNZFar(kCameraFar);
        auto* tasks = new MlTaskSystem;
        MlTask* root = new MlTask(tasks);
        new_LightMgr(root);
        pLightMgr->SetGlobalAmbient(2, 0.25f, 0.25f, 0.25f, 0);
        const KfVectorNNGL up = Vec(0, 1, 0);
        // The direction equals the floor's normal, so the light's full 0.5 arrives. Set 2 is also
        // the one LightMgr_SetLightScene selects in the frame; the two numbers have to agree.
        pLightMgr->SetParallelLight(2, 0, 0.5f, 0.5f, 0.5f, &up, 1, 0.0f, -1, -1);
        new_ShadowMgr(root);
        for (int map = 0; map < SHADOWMGR_MAP_COUNT; ++map) {
            ShadowParam p;
            p.kind = 1;
            p.position = Vec(kLightX[map], kLightHeight, 0);
            p.direction = Vec(0, -1, 0);
            p.fov = kLightFov;
            p.nearRange = kLightNear;
            p.farRange = kLightFar;
            p.factor[0] = p.factor[1] = p.factor[2] = kShadowFactor;
            ShadowMgr_SetParam(&p, map);
            ShadowMgr_Enable(map);
        }
        HySystemBeginFrame();
        auto frame = [&] {
            tasks->ExecMain();
            tasks->ExecDraw();
            // Each square goes to its own map's environment and the floor to environment 5 alone.
            // The camera above would otherwise see the squares too, and they would hide part of
            // the floor being counted.
            for (int map = 0; map < SHADOWMGR_MAP_COUNT; ++map) {
                EnvMgr_SetEnv(2 + map);
                KfMatrixNNGL unit;
                KfUnitMatrix(&unit);
                EnvMgr_GetEnvPtr(2 + map)->SetCurrentMatrix(&unit);
                KfPolygonVertex square[4];
                CasterSquare(kLightX[map], square);
                HyPrimitiveBegin();
                HyPrimitiveSetType(KF_PRIMITIVE_POLYGON_3D, 0);
                HyPrimitiveSetPolygonVertex(square, 4, 4);
                HyPrimitiveEnd();
            }
            EnvMgr_SetEnv(5);
            ShadowMgr_SetShadowCast(EnvMgr_GetEnvPtr(5));
            LightMgr_SetLightScene(2);
            KfMatrixNNGL m;
            KfUnitMatrix(&m);
            floor->Draw(&m);
            glViewport(0, 0, kWidth, kHeight);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            g_EnvMgr->RenderEnv(-1);
            HySetPBufferDeactive();
            glFinish();
        };
        // Ending the frame is kept apart from drawing it, so that the final picture can be counted
        // while its frame is still open.
        auto next = [] {
            HySystemEndFrame();
            HySystemBeginFrame();
        };
        for (int i = 0; i < 3; ++i)
            frame(), next();
        for (auto _ : state)
            frame(), next();
        // One more untimed frame, this time without next(), leaves the picture in place for
        // CountShadow.
        frame();
        g_FrameworkShadow = CountShadow();
        HySystemEndFrame();
        ReportShadow(state, g_FrameworkShadow);
        // The condition given is the failure: a frame with no lit or no shadowed pixels marks the
        // run as failed.
        BenchRequire(state, g_FrameworkShadow.lit == 0 || g_FrameworkShadow.shadowed == 0,
                     "the frame is not a lit floor with shadows");
        // The tasks go before the object, and the object before the model it was made from.
        delete tasks;
        delete floor;
        model->Destroy();
    }
    // rate is a local variable, so the global must not keep pointing at it after the return.
    pFrameRateMgr = nullptr;
}
BENCHMARK(BM_ShadowMapsFramework)->Unit(benchmark::kMicrosecond);

// ftransform uses the fixed matrix stacks that the matrices lambda loads. The floor's vertices are
// world coordinates, so Light0 and Light1 can take them directly to each map's space.
const char* const kBareFloorVertex = R"(
uniform mat4 Light0;
uniform mat4 Light1;
varying vec4 Shadow0;
varying vec4 Shadow1;
varying vec3 Normal;
void main()
{
    gl_Position = ftransform();
    Shadow0 = Light0 * gl_Vertex;
    Shadow1 = Light1 * gl_Vertex;
    Normal = gl_Normal;
}
)";

// Shade returns 1 behind the light and outside the map, so only points a map covers can be
// darkened. The comparison yields 1 for lit and 0 for hidden, and mix turns that into 1 or Factor:
// 0.625 lit, 0.3125 shadowed. The constants 0.5 and 0.125 must match kLitValue and the framework's
// light and ambient.
const char* const kBareFloorFragment = R"(
uniform sampler2DShadow Map0;
uniform sampler2DShadow Map1;
uniform float Factor;
varying vec4 Shadow0;
varying vec4 Shadow1;
varying vec3 Normal;
float Shade(sampler2DShadow map, vec4 coord)
{
    if (coord.q <= 0.0) return 1.0;
    vec3 p = coord.stp / coord.q;
    if (p.s < 0.0 || p.s > 1.0 || p.t < 0.0 || p.t > 1.0) return 1.0;
    return mix(Factor, 1.0, shadow2D(map, p).r);
}
void main()
{
    float light = 0.5 * max(dot(normalize(Normal), vec3(0.0, 1.0, 0.0)), 0.0) + 0.125;
    gl_FragColor = vec4(vec3(light * Shade(Map0, Shadow0) * Shade(Map1, Shadow1)), 1.0);
}
)";

void BM_ShadowMapsBareGl(benchmark::State& state)
{
    const BenchWindow* w = BenchOpenWindow();
    if (!w) {
        state.SkipWithError("no X display");
        return;
    }
    glXMakeCurrent(w->display, w->window, w->context);
    constexpr int kMap = SHADOWMGR_MAP_SIZE;
    GLuint depth[SHADOWMGR_MAP_COUNT], fbo[SHADOWMGR_MAP_COUNT];
    glGenTextures(SHADOWMGR_MAP_COUNT, depth);
    glGenFramebuffers(SHADOWMGR_MAP_COUNT, fbo);
    const GLfloat white[4] = {1, 1, 1, 1};
    bool complete = true;
    for (int map = 0; map < SHADOWMGR_MAP_COUNT; ++map) {
        glBindTexture(GL_TEXTURE_2D, depth[map]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, kMap, kMap, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        // A border of depth 1, the farthest value, makes filtering at the map's edge blend towards
        // lit.
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, white);
        // Only level 0 is given, so a filter without mipmaps is required; the default one would
        // leave the texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // A sampler2DShadow needs the compare mode switched on; without it the lookup's result is
        // undefined. Less-or-equal gives 1 where the floor point is no farther from the light than
        // the stored depth.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo[map]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth[map], 0);
        // There is no colour attachment, so drawing and reading colour are turned off; older GL
        // rules call the framebuffer incomplete otherwise. Both settings belong to the bound
        // framebuffer object and are made for each.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const GLuint program = glCreateProgram();
    for (int k = 0; k < 2; ++k) {
        const GLuint shader = glCreateShader(k == 0 ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
        const char* text = k == 0 ? kBareFloorVertex : kBareFloorFragment;
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // This only marks the shader for deletion; it lives on while attached and goes with the
        // program.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = 0;
    // A shader that failed to compile also makes the link fail, so this one status covers both.
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // Light space to map space: [-1, 1] to [0, 1] in x, y and depth.
    const glm::mat4 bias = glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
    glm::mat4 lightView[SHADOWMGR_MAP_COUNT], lightProjection = glm::perspective(Radians(kLightFov), 1.0f,
                                                                                   kLightNear, kLightFar);
    // The up vector may be any horizontal one, since the same matrix both renders the map and
    // looks it up.
    for (int map = 0; map < SHADOWMGR_MAP_COUNT; ++map)
        lightView[map] = glm::lookAt(glm::vec3(kLightX[map], kLightHeight, 0), glm::vec3(kLightX[map], 0, 0),
                                     glm::vec3(0, 0, 1));
    const glm::mat4 cameraProjection = glm::perspective(Radians(kCameraFov), float(kWidth) / kHeight, kCameraNear,
                                                        kCameraFar),
                    cameraView = glm::lookAt(glm::vec3(0, kCameraHeight, 0), glm::vec3(0), glm::vec3(0, 0, -1));
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "Map0"), 1);
    glUniform1i(glGetUniformLocation(program, "Map1"), 2);
    glUniform1f(glGetUniformLocation(program, "Factor"), kShadowFactor);
    for (int map = 0; map < SHADOWMGR_MAP_COUNT; ++map) {
        // Applied from right to left: world to light view, to clip space, to map space. Under the
        // square the stored depth is 100 / 90 x (1 - 10 / 45) = 0.864, while the floor 50 away has
        // 0.889, so the comparison fails and the floor is in shadow.
        const glm::mat4 t = bias * lightProjection * lightView[map];
        glUniformMatrix4fv(glGetUniformLocation(program, map == 0 ? "Light0" : "Light1"), 1, GL_FALSE,
                           glm::value_ptr(t));
    }
    glUseProgram(0);
    auto matrices = [](const glm::mat4& projection, const glm::mat4& view) {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(glm::value_ptr(projection));
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(glm::value_ptr(view));
    };
    auto frame = [&] {
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Takes the framework's own g_shadowOffset as the slope factor, so both sides bias their
        // depth alike. It is switched off again before the floor is drawn.
        glPolygonOffset(g_shadowOffset, 0.0f);
        glViewport(0, 0, kMap, kMap);
        for (int map = 0; map < SHADOWMGR_MAP_COUNT; ++map) {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo[map]);
            glClear(GL_DEPTH_BUFFER_BIT);
            matrices(lightProjection, lightView[map]);
            KfPolygonVertex q[4];
            CasterSquare(kLightX[map], q);
            glBegin(GL_TRIANGLE_STRIP);
            for (const KfPolygonVertex& v : q)
                glVertex3f(v.x, v.y, v.z);
            glEnd();
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        matrices(cameraProjection, cameraView);
        glUseProgram(program);
        // Units 1 and 2 are those given to Map0 and Map1 above. The maps are sampled only after
        // the window's framebuffer is bound again, so no texture is read while being rendered to.
        for (int map = 0; map < SHADOWMGR_MAP_COUNT; ++map) {
            glActiveTexture(GL_TEXTURE1 + map);
            glBindTexture(GL_TEXTURE_2D, depth[map]);
        }
        // Returns to unit 0, so that later texture calls do not act on a shadow map's unit.
        glActiveTexture(GL_TEXTURE0);
        glBegin(GL_TRIANGLE_STRIP);
        for (int i = 0; i < 4; ++i) {
            glNormal3fv(&kFloor[i * 6 + 3]);
            glVertex3fv(&kFloor[i * 6]);
        }
        glEnd();
        glUseProgram(0);
        glFinish();
    };
    // BenchRequire takes the failing condition and its result lets the run go on; on failure the
    // drawing is skipped, but the clean-up below still happens.
    if (BenchRequire(state, !complete || !linked, "no depth framebuffer or floor program")) {
        for (int i = 0; i < 3; ++i)
            frame();
        for (auto _ : state)
            frame();
        const ShadowCount n = CountShadow();
        ReportShadow(state, n);
        // Within a tenth of the framework's lit and shadowed areas, when it ran.
        auto near = [](int bare, int framework) { return framework < 0 || std::abs(bare - framework) * 10 <= framework; };
        // Framework counts of -1 mean it has not run, and near then accepts any number. Otherwise
        // a framework count of 1000 admits 900 to 1100. The check comes after the timing, so it
        // adds nothing to the measured frames.
        BenchRequire(state, n.lit == 0 || n.shadowed == 0 || !near(n.lit, g_FrameworkShadow.lit) ||
                                !near(n.shadowed, g_FrameworkShadow.shadowed),
                     "not the framework's picture of a lit floor with shadows");
    }
    glDeleteProgram(program);
    glDeleteFramebuffers(SHADOWMGR_MAP_COUNT, fbo);
    glDeleteTextures(SHADOWMGR_MAP_COUNT, depth);
}
BENCHMARK(BM_ShadowMapsBareGl)->Unit(benchmark::kMicrosecond);

} // namespace
