// bench-libs: game_frame contentkit
//
// One frame of the two players shooting as a busy stage asks it: both players in play
// with the trigger held and aimed into a crowd of 64 zako collisions (an 8 x 8 grid of
// 20-shape figures), each firing and sending its aim probe every frame (the worst
// case: the shot interval and probe timers are cleared each frame); the frame runs the
// camera controller, the player manager and both players (aim, shot, probe, grenade,
// reload and shake steps, HUD and sounds without their banks) and the attack scan in
// the Post phase. Microseconds a frame, beside the 16,667 of the frame itself (no
// library does what this measures); the run without the crowd shows the players' own
// share. The stage's background mesh is not in the scene.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/collision/AttackColliMgr.h"
#include "game/frame/CamCtrlMgr.h"
#include "game/frame/CamMgr.h"
#include "game/frame/FrameRateMgr.h"
#include "game/frame/ModeCtrl.h"
#include "game/player/GunMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyObject3D.h"
#include "graphics/HyObjectManager.h"
#include "kf_varn/KfMath.h"
#include "tools/contentkit/CkEnemyCollision.h"

// The framework's display size (its header brings Xlib's macros, which break the
// collision headers).
void HySystemSetDisplayWidth(float width);
void HySystemSetDisplayHeight(float height);

namespace {


constexpr int kGrid = 8, kNodes = 20, kCapsules = 14;
constexpr float kSpacing = 4.0f, kBodyRadius = 2.1f;

KfVectorNNGL V(float x, float y, float z, float w = 1.0f)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = w;
    return v;
}

// 14 capsules (limbs along y, tilted by node) and 6 spheres, one a node.
CkEncItem Figure()
{
    CkEncItem item;
    item.nodes = kNodes;
    for (int n = 0; n < kNodes; ++n) {
        CkEncShape s;
        s.node = n;
        s.offset[1] = 0.1f;
        if (n < kCapsules) {
            s.kind = 1;
            s.p[0][1] = -0.3f;
            s.p[1][1] = 0.3f;
            s.radius = 0.12f;
        } else {
            s.kind = 2;
            s.radius = 0.2f;
        }
        item.shapes.push_back(s);
        item.hitSe.push_back(n % 7);
    }
    return item;
}

// Node n of every zako: stacked up the body and turned a little.
KfMatrixNNGL Node(int n)
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    const KfVectorNNGL at = V(0.15f * float(n % 5) - 0.3f, 0.2f + 0.09f * float(n), 0.05f * float(n % 3));
    KfTranslateMatrix(&m, &m, &at);
    KfRotateMatrixXYZ(&m, &m, 900 * n, 400 * n, -600 * n);
    return m;
}

KfVectorNNGL ZakoAt(int i) { return V(float(i % kGrid) * kSpacing - 18, 0, -float(i / kGrid) * kSpacing); }

struct Zako : CCharaCollision {
    Zako(const KfMatrixNNGL* m, const IzCollisionCapsule* c, HyObject3D** model, HyNnMatrixShot** shot)
        : CCharaCollision(m, c, model, shot, 0)
    {
    }
    void ColliHitMsg(HitMsgParam*) override { ++heard; }
    int heard = 0;
};

struct Scene {
    MlTaskSystem tasks;
    MlTaskSystem sideTasks;
    CFrameRateMgr rate;
    std::vector<KfMatrixNNGL> nodes;
    HyNnMatrixShot shot{};
    HyNnMatrixShot* shotHandle = &shot;
    HyObject3D* model = nullptr;
    std::vector<KfMatrixNNGL> matrices;
    std::vector<IzCollisionCapsule> bodies;
    std::vector<std::unique_ptr<Zako>> zako;

    Scene()
    {
        _hyObjectManagerOpenLibrary();
        _hyObjectManagerInit(nullptr);
        // The aim spreads over the display the cameras' screens are made for.
        HySystemSetDisplayWidth(1280.0f);
        HySystemSetDisplayHeight(768.0f);
        CamMgrInit();
        rate.m_StepF = 1.0f;
        pFrameRateMgr = &rate;
        // The GAME mode under a controller without mode tasks; its own steps are held
        // off, and the gun records are the bench's own (a gun manager nobody steps).
        static INITFUNCTBL_TYPE noModes[1] = {{nullptr, INT32_MIN + 1, {INT32_MIN + 1, INT32_MIN + 1, INT32_MIN + 1}}};
        auto* ctrl = new CModeCtrl(&tasks, noModes, 0);
        constexpr uint32_t off =
            ML_TASK_FLAG_SKIP_PRE | ML_TASK_FLAG_SKIP_MAIN | ML_TASK_FLAG_SKIP_POST | ML_TASK_FLAG_SKIP_DRAW;
        ctrl->m_flags |= off;
        for (MlTask* global = ctrl->GetChild(); global; global = global->GetNext())
            global->m_flags |= off;
        ctrl->SetMode(MAINMODE_GAME);
        MlTask* mode = new MlTask(ctrl);
        new CGunMgr(new MlTask(&sideTasks));
        new_CamCtrlMgr(mode);
        new_AttackColliMgr(mode);
        new CPlayerMgr(mode);
        // Held at the crowd's front, looking down -z (the fixed mode re-poses it each frame).
        pCamCtrlMgr->m_Work->mode = CAMCTRL_MODE_FIX;
        pCamCtrlMgr->m_Work->savedPos = V(0, 1.2f, 30);
        pCamCtrlMgr->m_Work->savedRot.x = pCamCtrlMgr->m_Work->savedRot.y = pCamCtrlMgr->m_Work->savedRot.z = 0.0f;
        pCamCtrlMgr->m_Work->savedRot.w = 1.0f;
        const std::string bytes = CkEnemyCollisionBytes(Figure());
        CCollisionFileManage::EnemyCollision entry;
        CCollisionFileManage::Load(bytes.data(), uint32_t(bytes.size()), &entry, nullptr);
        CCollisionFileManage::ms_List[0] = std::move(entry);
        for (int n = 0; n < kNodes; ++n)
            nodes.push_back(Node(n));
        shot = HyNnMatrixShot{kNodes, 0, nodes.data(), nullptr, nullptr, nullptr};
        model = new HyObject3D;
        matrices.resize(kGrid * kGrid);
        bodies.resize(kGrid * kGrid);
        for (int i = 0; i < kGrid * kGrid; ++i) {
            const KfVectorNNGL at = ZakoAt(i);
            KfUnitMatrix(&matrices[size_t(i)]);
            KfTranslateMatrix(&matrices[size_t(i)], &matrices[size_t(i)], &at);
            bodies[size_t(i)] = {V(at.x, 0.5f, at.z), V(at.x, 1.8f, at.z), kBodyRadius};
            zako.push_back(std::make_unique<Zako>(&matrices[size_t(i)], &bodies[size_t(i)], &model, &shotHandle));
        }
        for (int p = 0; p < 2; ++p) {
            CPlayer* player = pPlayerMgr->m_pPlayer[p];
            player->m_State = PLSTATE_PLAY;
            player->m_Life = 3;
            CGunMgr::INPUT_SET& in = pGunMgr->m_Input[p];
            in.shotOn = 1;
            in.targetX = uint8_t(118 + 16 * p);
            in.targetY = 128;
        }
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// Argument: the zako collisions in the scene (64, then none: the players' own share).
void BM_PlayerFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    if (state.range(0) == 0)
        s.zako.clear();
    long shots = 0;
    for (auto _ : state) {
        for (CPlayer* p : pPlayerMgr->m_pPlayer) {
            p->m_Ammo = PLAYER_MAGAZINE;
            p->m_ShotTimer = 0.0f;
            p->m_ProbeTimer = 0.0f;
        }
        s.tasks.ExecPre();
        s.tasks.ExecMain();
        s.tasks.ExecPost();
        s.tasks.ExecCleanUp();
        for (CPlayer* p : pPlayerMgr->m_pPlayer)
            shots += p->m_ShotThisFrame;
    }
    int heard = 0;
    for (const auto& z : s.zako)
        heard += z->heard, z->heard = 0;
    state.counters["shots/frame"] = double(shots) / double(state.iterations());
    state.counters["hits/frame"] = double(heard) / double(state.iterations());
    // Seconds a frame times 6000: percent of the 16,667 microseconds of a frame.
    state.counters["% of frame"] = benchmark::Counter(double(state.iterations()) / 6000.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlayerFrame)->Arg(64)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
