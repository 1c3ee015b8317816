// bench-libs: game_code test_fixtures X11::X11 OpenGL::GLX OpenGL::GL
//
// The camera controller's frame, CCamCtrlMgr::Main, in mode 10 (rail with enemy lock)
// during a cross-fade (both works stepped), each in an endless eased transition and
// an endless shake, over 512 live zako answered by a plain neighbour set: microseconds
// a frame. Its pose step (lerp of the position, slerp of the orientation, the camera
// posed and its view matrix built) beside glm's mix, slerp, mat4_cast and lookAt on
// the same poses: compare the pair's ratio.
//
// Under llvmpipe (run under Xvfb; skipped without an X display): RenderEnv(-1) with
// the game scene queued into environment 5 (one full-viewport quad), drawn at
// 800 x 480 through the shared pbuffer and magnified over a 1280 x 768 window, beside
// the same quad drawn into a bare pbuffer, copied into a texture and drawn as one
// linear-filtered quad over the window in plain GL. Each iteration ends in glFinish.
// Compare the pair's ratio within one run.
#include <benchmark/benchmark.h>

// glext.h declares the extension entry points only when this macro is set, so it has to be defined
// before the first include that pulls that header in.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench/BenchPbuffer.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamCtrlNeighbours.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyObjectManager.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkBase.h"
#include "nnlib/System/nnSystem.h"
#include "system/IzHeap.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tools/contentkit/formats/CkNnImage.h"

namespace {

// ---------------------------------------------------------------------------
// Rendering (first: the driver is given a fresh process).

constexpr int kWidth = kBenchWindowWidth, kHeight = kBenchWindowHeight;
// Both sides of the rendering pair draw at this size. It has to stay within the 1024 x 1024
// pbuffer of BM_BareGlMagnified, and within whatever the framework's own buffer holds.
constexpr int kSceneWidth = 800, kSceneHeight = 480;

// The payload of a queued entry: DrawFill gets it back through the entry's work data.
struct Fill {
    float rgb[3];
};

// With both matrices set to identity, the corners at -1 and 1 fill whatever viewport is current,
// so the same callback serves any target size. The matrices and the disabled states are not
// restored afterwards.
int DrawFill(HyEnvEntry* e, HyEnv*)
{
    // One draw type is left without a quad; the entry still reports 1, as it does after drawing.
    if ((HyNnObjectGetDrawType() & 7) == 2)
        return 1;
    const auto* f = static_cast<const Fill*>(e->work->data);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glColor3fv(f->rgb);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    return 1;
}

// Static storage keeps these 4 MiB off the stack and alive for as long as the system started on
// them.
alignas(32) unsigned char g_Arena[4u << 20];

// Brings the framework up on the shared bench window, times whole frames through the frame lambda,
// then takes everything down so that later benchmarks can start their own managers. A missing
// display or a failed start is reported as a skip instead of a time.
void BM_RenderEnvMagnified(benchmark::State& state)
{
    const BenchWindow* w = BenchOpenWindow();
    if (!w) {
        state.SkipWithError("no X display");
        return;
    }
    glXMakeCurrent(w->display, w->window, w->context);
    ConfigMgr_Init(kWidth, kHeight);
    SetResolutionType(13);
    GameScreenWidth = kSceneWidth;
    HySystemConfigure config = HyGameConfigure(kWidth, kHeight);
    // The size comes from the filled configuration, so the configuration has to be complete first.
    // The block backs the framework until HySystemFinish and is freed only after it.
    void* block = IzHeapAlign(unsigned(HySystemCalcBufferSize(&config)), 64, 0);
    if (HySystemInit(w->display, w->window, w->context, &config, block) != 1) {
        state.SkipWithError("framework did not start");
        return;
    }
    SpkInitCorvennaSystem(g_Arena, sizeof g_Arena);
    EnvMgrInit();
    CamMgrInit();
    CUIRenderEnv ui;
    // The environment pointer comes from the environment manager and the call goes through the
    // camera manager, so both must be initialised before this line.
    g_CamMgr->SetCam(EnvMgr_GetEnvPtr(5), 5);
    g_EnvMgr->InitGameScreenMag();
    const Fill fill = {{0.8f, 0.3f, 0.1f}};
    // Opens the first frame. Each call of the lambda closes the open frame and opens the next,
    // which leaves one open after the loop for the HySystemEndFrame there to close.
    HySystemBeginFrame();
    auto frame = [&fill] {
        HyEnv* env = EnvMgr_GetEnvPtr(5);
        // The entry is requested again for each frame, before RenderEnv walks the environments.
        // Its data points at a local of this function, which outlives all the frames drawn.
        HyEnvEntry* e = env->_getEntryEx(HY_ENV_KIND, HY_ENV_SUB_ORDINARY);
        e->work->data = const_cast<Fill*>(&fill);
        e->work->callback = DrawFill;
        glViewport(0, 0, kWidth, kHeight);
        g_EnvMgr->RenderEnv(-1);
        // GL may return before the drawing is done; waiting here puts the rasterising inside the
        // timed iteration.
        glFinish();
        HySystemEndFrame();
        HySystemBeginFrame();
    };
    // Untimed: the driver compiles its programs for these states on first use.
    for (int i = 0; i < 3; ++i)
        frame();
    for (auto _ : state)
        frame();
    HySystemEndFrame();
    CamMgrExit();
    EnvMgrExit();
    SpkExitCorvennaSystem();
    HySystemFinish();
    IzHeapFree(block, 0);
    ConfigMgr_Finish();
}
BENCHMARK(BM_RenderEnvMagnified)->Unit(benchmark::kMicrosecond);

// The floor for BM_RenderEnvMagnified. A frame goes from the quad in the pbuffer, through a copy
// into tex, to a textured strip in the window, with two context switches on the way.
void BM_BareGlMagnified(benchmark::State& state)
{
    const BenchWindow* w = BenchOpenWindow();
    if (!w) {
        state.SkipWithError("no X display");
        return;
    }
    const int pattrs[] = {GLX_PBUFFER_WIDTH, 1024, GLX_PBUFFER_HEIGHT, 1024, None};
    GLXPbuffer pb = glXCreatePbuffer(w->display, w->config, pattrs);
    // Sharing objects with the window's context lets the texture created there be the copy target
    // here.
    GLXContext pctx = glXCreateNewContext(w->display, w->config, GLX_RGBA_TYPE, w->context, True);
    glXMakeCurrent(w->display, w->window, w->context);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // A null pointer reserves the storage without filling it; the copy in each frame supplies the
    // texels.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSceneWidth, kSceneHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and with only level 0 present the texture
    // would be incomplete and not sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    auto frame = [&] {
        glXMakeCurrent(w->display, pb, pctx);
        glViewport(0, 0, kSceneWidth, kSceneHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDisable(GL_TEXTURE_2D);
        glColor3f(0.8f, 0.3f, 0.1f);
        glBegin(GL_QUADS);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(1, 1);
        glVertex2f(-1, 1);
        glEnd();
        // Texture bindings belong to a context even when the objects are shared, so tex is bound
        // here and again after the switch. That second bind is also what makes the new contents
        // visible to the window's context.
        glBindTexture(GL_TEXTURE_2D, tex);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kSceneWidth, kSceneHeight);
        glFlush();
        glXMakeCurrent(w->display, w->window, w->context);
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, tex);
        // White leaves the texels unchanged when the texture is modulated by the current colour.
        glColor3f(1, 1, 1);
        // The copy has its first row at the bottom, so t = 1 goes with y = 1 and the picture stays
        // upright.
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2f(0, 1);
        glVertex2f(-1, 1);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 0);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, -1);
        glEnd();
        glFinish();
    };
    for (int i = 0; i < 3; ++i)
        frame();
    for (auto _ : state)
        frame();
    // Each frame ends with the window's context current, so the shared texture can be deleted from
    // it and pctx is no longer in use when destroyed.
    glDeleteTextures(1, &tex);
    glXDestroyContext(w->display, pctx);
    glXDestroyPbuffer(w->display, pb);
}
BENCHMARK(BM_BareGlMagnified)->Unit(benchmark::kMicrosecond);


KfVectorNNGL Vec(float x, float y, float z)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = 0.0f;
    return v;
}

// 512 zako in a ring ahead of the rail, all alive and in play, and a boss.
class Crowd : public CamCtrlNeighbours {
public:
    // The ring has radius 30 around (0, 0, -40): slot 0 lies at (0, 0, -70), and slot 128, at
    // 1.574 radians, near (30, 0, -40). Slot 511 reaches 6.285 radians, almost exactly one full
    // turn, so 512 slots go round once. The loop includes the boss slot.
    Crowd()
    {
        for (int i = 0; i <= CAMCTRL_BOSS_SLOT; ++i) {
            const float a = float(i) * 0.0123f;
            pos_[i] = Vec(30.0f * std::sin(a), 0.0f, -40.0f - 30.0f * std::cos(a));
        }
    }
    // Answers alike for each slot, so none drops out for its health or flags. The slot must lie
    // between 0 and CAMCTRL_BOSS_SLOT, as it indexes the array directly.
    int GetEnemy(int slot, CamCtrlEnemy* out) override
    {
        out->hp = 10;
        out->flags = 0;
        out->pos = pos_[slot];
        return 1;
    }
    int IsBossAlive(int) override { return 1; }
    // A fixed point, as the nearest distance below is a fixed number: no search over the crowd is
    // added to the controller's measured time.
    int GetEnemyCenter(KfVectorNNGL* out, int, float, int) override
    {
        *out = Vec(3.0f, 0.0f, -60.0f);
        return 1;
    }
    float GetDistanceNearestZako(int) override { return 45.0f; }

private:
    KfVectorNNGL pos_[CAMCTRL_BOSS_SLOT + 1];
};

// Builds in memory a camera and a 600-frame motion for it. The caller has to keep the returned
// words, since the motion object is constructed from a bare pointer to them.
std::vector<uint32_t> RailImage()
{
    NnImageBuilder b;
    NnWriteUpVectorCamera(b);
    NnMotionDesc m{NN_MOTION_KIND_CAMERA | NN_MOTION_PLAY_CLAMP, 0, 600, {}};
    auto sub = [](uint32_t channel, NnKeyBytes keys) {
        return NnSubMotionDesc{channel, 2u | NN_MOTION_PLAY_CLAMP, 0, 0, 600, 0, 600, 2, keys.bytes};
    };
    // Each key is its frame followed by its values: this track goes from (0, 2, 0) at frame 0 to
    // (0, 2, -300) at frame 600. The next one runs from z = -50 to z = -350, so the two stay 50
    // apart in z at both ends.
    m.subs.push_back(sub(0x700, NnKeyBytes().F(0).F(0).F(2).F(0).F(600).F(0).F(2).F(-300)));
    m.subs.push_back(sub(0x1C0000, NnKeyBytes().F(0).F(0).F(0).F(-50).F(600).F(0).F(0).F(-350)));
    m.subs.push_back(sub(0x4000000, NnKeyBytes().F(0).F(1).F(600).F(1)));
    NnWriteMotion(b, "NLMC", m);
    return b.Build();
}

// A running controller with its surroundings. It installs global pointers to its own members and
// starts shared managers, so only one rig may exist at a time; each benchmark makes its own before
// its loop, outside the timing.
struct ControllerRig {
    ControllerRig()
    {
        _hyObjectManagerOpenLibrary();
        _hyObjectManagerInit(nullptr);
        nnSetScreenFocusScale(1.0f);
        CamMgrInit();
        rate.m_StepF = 1.0f;
        pFrameRateMgr = &rate;
        CamCtrlNeighbours_Install(&crowd);
        tasks = new MlTaskSystem;
        root = new MlTask(tasks);
        ctrl = new CCamCtrlMgr(root);
        image = RailImage();
        rail = new HyCameraMotion(image.data());
        ctrl->Main();
        ctrl->StartCamMotion(rail, 0, 0.0f, nullptr, 0);
        ctrl->SetCamCtrlMode(CAMCTRL_MODE_MOTION_ENMLOCK, 0, 0.0f);
        ctrl->StartCrossFade();
        const KfVectorNNGL amp = Vec(0.5f, 0.5f, 0.5f);
        // The settings go to whichever work is the main one, so each is selected in turn; work 1
        // remains selected afterwards. A length of 1.0e9 is far beyond what a run gets through.
        for (unsigned main : {0u, 1u}) {
            ctrl->SetMainWork(main);
            ctrl->InitInterpParam(1.0e9f);
            ctrl->SetShake(&amp, -1.0f, 300, 0, 0.0f);
        }
    }
    ~ControllerRig()
    {
        // The task system goes first, so the controller is no longer playing the rail when that is
        // destroyed. The global pointers are cleared in this body, before the members crowd and
        // rate cease to exist.
        delete tasks;
        rail->Destroy();
        CamCtrlNeighbours_Install(nullptr);
        pFrameRateMgr = nullptr;
        CamMgrExit();
        _hyObjectManagerServer();
        _hyObjectManagerFinish();
        _hyObjectManagerCloseLibrary();
    }
    CFrameRateMgr rate;
    Crowd crowd;
    MlTaskSystem* tasks = nullptr;
    MlTask* root = nullptr;
    CCamCtrlMgr* ctrl = nullptr;
    std::vector<uint32_t> image;
    HyCameraMotion* rail = nullptr;
};

void BM_CamCtrlMainMode10CrossFade512Zako(benchmark::State& state)
{
    ControllerRig rig;
    for (auto _ : state) {
        rig.ctrl->Main();
        rig.ctrl->ExecCamMotionFrame();
        benchmark::DoNotOptimize(rig.ctrl->m_MainWork.lookAt);
    }
    // A nonzero value shows that the transition was still running at the end, and so that the
    // timed frames included the blend.
    state.counters["interpolating"] = rig.ctrl->m_MainWork.interpolating;
}
BENCHMARK(BM_CamCtrlMainMode10CrossFade512Zako)->Unit(benchmark::kMicrosecond);

// Poses between two orientations a quarter turn apart, blended at 64 rates.
struct Poses {
    KfVectorNNGL p0 = Vec(0, 0, 0), p1 = Vec(10, 2, -5);
    KfQuaternionNNGL q0, q1;
    Poses()
    {
        const KfVectorNNGL y = Vec(0, 1, 0);
        KfCreateQuaternion(&q0, &y, 0);
        // Angles are fractions of 0x10000 to the turn, so 0x4000 is 90 degrees, the 1.5707964
        // radians of the glm side.
        KfCreateQuaternion(&q1, &y, 0x4000);
    }
};

void BM_PoseStep(benchmark::State& state)
{
    ControllerRig rig;
    Poses p;
    HyCamera* cam = CamMgr_GetCameraPtr(5);
    int i = 0;
    for (auto _ : state) {
        // The low six bits run from 0 to 63 and then wrap, so c covers both ends: 0 gives 0.0, 21
        // gives 0.333, 63 gives 1.0 and 64 starts again at 0.0.
        const float c = float(i++ & 63) / 63.0f;
        KfVectorNNGL pos;
        KfQuaternionNNGL q;
        KfInterpolateVector(&pos, &p.p0, &p.p1, c);
        KfGetQuaternionSlerp(&q, &p.q0, &p.q1, c);
        rig.ctrl->SetCameraFromPosAndQuaternion(&pos, &q);
        benchmark::DoNotOptimize(cam->GetMatrix());
    }
}
BENCHMARK(BM_PoseStep);

void BM_GlmPoseStep(benchmark::State& state)
{
    const glm::vec3 p0(0, 0, 0), p1(10, 2, -5);
    const glm::quat q0 = glm::angleAxis(0.0f, glm::vec3(0, 1, 0));
    const glm::quat q1 = glm::angleAxis(1.5707964f, glm::vec3(0, 1, 0));
    int i = 0;
    for (auto _ : state) {
        const float c = float(i++ & 63) / 63.0f;
        const glm::vec3 pos = glm::mix(p0, p1, c);
        const glm::mat3 r = glm::mat3_cast(glm::slerp(q0, q1, c));
        // Target and up vector are turned by the same rotation, so they stay perpendicular and
        // lookAt has no degenerate case. At c = 1 the eye is (10, 2, -5) and the target (-40, 2,
        // -5).
        const glm::mat4 view = glm::lookAt(pos, pos + r * glm::vec3(0, 0, -50), r * glm::vec3(0, 1, 0));
        benchmark::DoNotOptimize(view);
    }
}
BENCHMARK(BM_GlmPoseStep);

} // namespace
