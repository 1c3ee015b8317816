// Stages 2 to 6 of the stand-in game walked scene by scene on the game's own managers
// (the game-init step's, under the fake frame's mode task) over the data tree the
// build writes: from each stage's first scene, every scene reaches its scene change
// (on each route where the scenes branch: variable 1 left unset, or set to 292), its
// zako, each with hit shapes, shot down before any wait for them runs out (those of
// the ZT, ZS, ZM and ZH families by shots from the camera through the attack collision
// scan into their own hit handling, the ZN ones by a lethal blast each second); the
// fight, its boss given a lethal
// hit through its own hit handling until it is gone, ends in the stage's FINISH. On the
// way every bank of the stage's row loads, the zako types the stage places are made,
// and the check points passed are those of the route's lists. On a display, which the
// banks' textures need.
#include <gtest/gtest.h>

// Before X11's headers (through the event kit), whose macros would hide the command
// table's and the collision files' own names in the files compiled after this one.
#include "game/player/collision/CollisionFile.h"
#include "game/stage/events/EventCommands.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/bosses_1_to_3/BossBase.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/GameStageBankTable.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "graphics/HyCamera.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/events/CheckPointMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/render/Corvenna.h"
#include "game/frame/render/EnvMgr.h"
#include "nnlib/System/nnSystem.h"
#include "system/IzFileServer.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/game/stage/events/EventKit.h"
// After the event kit: it undoes X11's DestroyAll for the collision files.
#include "tests/fixtures/EventSceneHost.h"

namespace stagewalk {

constexpr int kModeGame = 8;
constexpr int kRight = 292;
// A second between shots and lethal hits; a scene's limit is its timed wait (900) and
// its loads, a fight's the longest fight's.
constexpr int kHitEvery = 60;
constexpr int kBossGrace = 240;
constexpr float kSliver = 0.01f;
// The camera's hand sway and shakes move it a little off the rail's pose.
constexpr float kNearRail = 1.5f;
constexpr int kSceneFrames = 2400;
constexpr int kFightFrames = 20000;
// The types from the ZT, ZS, ZM and ZH families on (the ZN family's come first).
constexpr int kFirstShotType = 18;

struct WalkCase {
    const char* name;
    int stage;     // table index: 1 is stage 2
    int route;     // variable 1 through the walk: EVTMGR_VAR_UNSET or 292
    std::vector<int> scenes;      // the scenes in the order played
    std::vector<int> checkPoints; // passed at the end
    std::set<int> zako;           // the types made
};

const WalkCase kWalks[] = {
    {"Stage2Left", 1, EVTMGR_VAR_UNSET, {0, 1, 2, 3, 4, 6, 7, 9, 11}, {8, 9, 10, 11, 12, 14, 16, 17, 18},
     {0, 3, 4, 9, 19, 20, 21, 22, 23, 24, 30}},
    {"Stage2Right", 1, kRight, {0, 1, 2, 3, 5, 6, 7, 9, 11}, {8, 9, 10, 11, 13, 14, 16, 17, 18},
     {0, 1, 3, 4, 9, 19, 20, 21, 22, 23, 24, 30}},
    {"Stage3Left", 2, EVTMGR_VAR_UNSET, {0, 2, 3, 4, 6, 8, 9}, {19, 20, 21, 22, 24, 26, 27},
     {0, 5, 6, 7, 8, 11, 18, 25, 26, 27}},
    {"Stage3Right", 2, kRight, {0, 2, 3, 5, 6, 8, 9}, {19, 20, 21, 23, 24, 26, 27},
     {0, 1, 5, 6, 7, 8, 11, 18, 25, 26, 27}},
    {"Stage4Left", 3, EVTMGR_VAR_UNSET, {0, 1, 3, 4}, {28, 29, 31, 32}, {2, 10, 14, 28, 31}},
    {"Stage4Right", 3, kRight, {0, 2, 3, 4}, {28, 30, 31, 32}, {2, 10, 14, 28, 31}},
    {"Stage5", 4, EVTMGR_VAR_UNSET, {0, 1, 2, 3, 5, 6}, {33, 34, 35, 36, 37}, {0, 12, 13, 32}},
    {"Stage6", 5, EVTMGR_VAR_UNSET, {0, 1, 2, 3, 5}, {38, 39}, {0, 15, 16, 17, 29}},
};

void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

// Whether the zako has hit shapes this frame (those of the collision data its type
// was given, on the nodes its pose has): without them every shot passes through it.
bool HasHitShapes(CZakoBase* z)
{
    std::unique_ptr<tagPartsCollision> shapes(
        CCollisionUtl::SetNodeSubFunction(z, z->m_pTarget, z->m_pMatShot, z->m_Type));
    return shapes && shapes->m_Num > 0;
}

// Where a player would aim at the zako: the middle of the capsule or sphere on the part
// its damage table rates highest. A shot on a part the zako's bones do not name (the
// figure's spine capsule, say) lands but hurts these families nothing. False when it
// has no such shape.
bool AimPoint(CZakoBase* z, KfVectorNNGL* at)
{
    std::unique_ptr<tagPartsCollision> shapes(
        CCollisionUtl::SetNodeSubFunction(z, z->m_pTarget, z->m_pMatShot, z->m_Type));
    float best = 0.0f;
    bool found = false;
    for (int i = 0; shapes && z->m_pDamageTbl && i < shapes->m_Num; ++i) {
        const tagHitPart& part = shapes->m_pParts[i];
        const int row = z->GetNodeName(part.m_Node);
        if (row < 0 || row >= 10 || z->m_pDamageTbl[row].m_Damage <= best)
            continue;
        if (part.m_Kind == HITPART_CAPSULE)
            *at = part.Capsule().m_BoundCenter;
        else if (part.m_Kind == HITPART_SPHERE)
            *at = part.Sphere().center;
        else
            continue;
        best = z->m_pDamageTbl[row].m_Damage;
        found = true;
    }
    return found;
}

// The frames the zako wait the context stands on has run, or -1 when it stands on none.
float ZakoWaitFrames(const SEventContext& c, int* limit)
{
    const EventRecord* r = c.record;
    if (!r || r->code != EventCommandCode("WAIT") || r->count < 3 || r->Args()[0] != EVKW_WAIT_FRAMES_ZAKO ||
        c.waitTimer == EVTMGR_TIMER_OFF)
        return -1.0f;
    *limit = r->Args()[1];
    return c.waitTimer;
}

// How far the game camera stands from where the scene's rail motion puts it at the
// motion's current frame (plus the rail's offset), or -1 without a rail motion: a lock
// on the zako holds the camera where the rail stood when the lock began, and the rail
// does not move on while it holds.
float DistanceFromRail()
{
    const CCamCtrlMgr::CamCtrlWork* w = pCamCtrlMgr ? pCamCtrlMgr->m_Work : nullptr;
    KfVectorNNGL eye, rail;
    if (!w || !w->railMotion || !CamCtrlMgr_GetCamPosition(&eye))
        return -1.0f;
    HyCamera posed;
    posed.ExecMotion(w->railMotion, w->railFlags);
    KfVectorNNGL offset = w->railOffset;
    posed.Translate(&offset);
    posed.GetPosition(&rail);
    const KfVectorNNGL d = eye - rail;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

class StageWalkTest : public ::testing::TestWithParam<WalkCase> {
protected:
    void SetUp() override
    {
        capture = std::make_unique<IzErrorCapture>();
        // A display of the cabinet's smaller size: the banks' textures go up to it.
        ConfigMgr_Init(640, 480);
        ASSERT_TRUE(window.Open(640, 480));
        nnCheckSupportedGLExtensions();
        InitCorvenna();
        EnvMgrInit();
        library.Open();
        frame.Open(false);
        opened = true;
        g_CamMgr->SetCam(EnvMgr_GetEnvPtr(5), 5);
        frame.SetMode(kModeGame);
        // The game reads the tree as the build wrote it, the resident banks first, as
        // the power-on loads them.
        IzFileServerUnassign("data+");
        ASSERT_EQ(1, IzFileServerAssign("data+", IZFS_DEVICE_HOST, VARN_FS_DIR "/test/", IZFS_ACCESS_STDIO));
        for (int bank = 0; bank < DATABANK_NUM; ++bank)
            if (DataBankTypeTable[bank].type == 0 || DataBankTypeTable[bank].type == 1)
                frame.data.Load(bank);
        g_pJobMgr->Flush();
        side = std::make_unique<SceneSideGame>(GetParam().stage);
        side->game->m_Phase = GMMGR_PHASE_PLAY;
        GameInitMgr(frame.ModeTask());
        EvtMgr_InstallTables(nullptr);
    }
    void TearDown() override
    {
        if (opened) {
            frame.Close();
            CBgColliMgr::DestroyBgCollisionAll();
            CCollisionFileManage::DestroyAll();
            library.Close();
            EnvMgrExit();
            ExitCorvenna();
        }
        EvtMgr_InstallTables(nullptr);
        side.reset();
        window.Close();
        ConfigMgr_Finish();
    }

    // A frame of the tree, then the loads it queued.
    void Step()
    {
        frame.Frame(true);
        if (JobMgr_GetNumQueuedJob() > 0)
            g_pJobMgr->Flush();
        HySystemEndFrame();
        HySystemBeginFrame();
    }

    std::unique_ptr<IzErrorCapture> capture;
    HyWindowFramework window;
    EffectKitLibrary library;
    FakeGameFrame frame;
    bool opened = false;
    std::unique_ptr<SceneSideGame> side;
};

TEST_P(StageWalkTest, EveryScenePlaysIntoTheNextAndTheFightClearsTheStage)
{
    const WalkCase& c = GetParam();
    ASSERT_NE(nullptr, pEvtMgr);
    ASSERT_NE(nullptr, pEnemyMgr);
    ASSERT_NE(nullptr, g_pCAttackColliMgr);
    ASSERT_EQ(1, pEvtMgr->SetEventTable(c.stage, 0));
    std::vector<int> scenes = {GmMgr_GetSceneNo()};
    std::set<int> zako, hittable, shotMade, shotWounded;
    int sceneFrames = 0, bossFrames = 0;
    // The shots of a frame, as the players' lines live until the scan has read them.
    std::vector<IzCollisionLine> shots;
    shots.reserve(ENEMYMGR_ZAKO_MAX);
    std::vector<std::pair<CZakoBase*, float>> aimed;
    for (int f = 0; side->game->m_Phase == GMMGR_PHASE_PLAY; ++f) {
        Step();
        // The frame's scan has resolved the shots queued before it.
        for (const auto& [z, hp] : aimed)
            if (std::count(std::begin(pEnemyMgr->m_pZako), std::end(pEnemyMgr->m_pZako), z) && z->m_HP < hp)
                shotWounded.insert(z->m_Type);
        aimed.clear();
        shots.clear();
        if (c.route != EVTMGR_VAR_UNSET && pEvtMgr->m_pCurrent->record)
            pEvtMgr->m_Main.var[1] = c.route;
        // Every zako standing has hit shapes and takes a shot or a lethal blast each
        // second; the waits for them end with the last one down, not on their frame limits.
        int limit = 0;
        const float waited = ZakoWaitFrames(pEvtMgr->m_Main, &limit);
        if (waited >= 0.0f) {
            ASSERT_LT(waited, float(limit) - 10.0f) << "scene " << GmMgr_GetSceneNo() << "'s zako outlast their wait";
            // While the scene's zako stand, the camera looks at them from the scene's rail
            // (locked on them, or back on the rail), not from where an earlier scene left it.
            const int mode = CamCtrlMgr_GetCamCtrlMode();
            if (mode == CAMCTRL_MODE_ENMLOCK || mode == CAMCTRL_MODE_MOTION) {
                const float off = DistanceFromRail();
                ASSERT_GE(off, 0.0f) << "scene " << GmMgr_GetSceneNo() << " has no rail camera";
                ASSERT_LT(off, kNearRail) << "scene " << GmMgr_GetSceneNo() << "'s camera is off its rail";
            }
        }
        HitMsgParam lethal{};
        lethal.m_MsgKind = HITMSG_SHOT;
        lethal.m_PartCode = -1;
        for (CZakoBase* z : pEnemyMgr->m_pZako)
            if (z && !z->IsKilled()) {
                zako.insert(z->m_Type);
                if (HasHitShapes(z))
                    hittable.insert(z->m_Type);
                if (z->m_HP <= 0.0f || f % kHitEvery != 0)
                    continue;
                if (z->m_Type < kFirstShotType) {
                    z->SetSpecialDamage(&lethal, z->m_HP + 1.0f, 0);
                    continue;
                }
                shotMade.insert(z->m_Type);
                KfVectorNNGL eye, at;
                if (CamCtrlMgr_GetCamPosition(&eye) && AimPoint(z, &at)) {
                    // Player 1's shot: from the camera, as the gun's line runs.
                    KfVectorNNGL dir = at - eye;
                    KfNormalizeVector(&dir, &dir);
                    shots.push_back({eye, dir});
                    CAttackRequest shot(0, &shots.back());
                    g_pCAttackColliMgr->ReqAttack(&shot);
                    aimed.emplace_back(z, z->m_HP);
                }
            }
        // The boss four seconds after it came (its fight's first phase has begun by then:
        // the last boss's takes a second), then each second.
        CBossBase* boss = pEnemyMgr->m_pBoss;
        bossFrames = boss ? bossFrames + 1 : 0;
        // Its life brought to a sliver, a blast through its own hit handling, which
        // tells its fight of the death.
        if (boss && !boss->IsKilled() && boss->m_HP > 0.0f && bossFrames >= kBossGrace &&
            bossFrames % kHitEvery == 0) {
            boss->m_HP = std::min(boss->m_HP, kSliver);
            boss->ColliHitMsg(&lethal);
        }
        if (GmMgr_GetSceneNo() != scenes.back()) {
            scenes.push_back(GmMgr_GetSceneNo());
            sceneFrames = 0;
        }
        ASSERT_LT(++sceneFrames, scenes.back() == c.scenes.back() ? kFightFrames : kSceneFrames)
            << "scene " << scenes.back() << " stalls";
    }
    EXPECT_EQ(GMMGR_PHASE_STAGE_CLEAR_INIT, side->game->m_Phase) << "the fight's FINISH clears the stage";
    EXPECT_EQ(nullptr, pEvtMgr->m_Main.record);
    EXPECT_EQ(c.scenes, scenes);
    EXPECT_EQ(c.zako, zako);
    EXPECT_EQ(zako, hittable) << "every zako type the stage makes has hit shapes";
    EXPECT_EQ(shotMade, shotWounded) << "every ZT, ZS, ZM and ZH type the stage makes is wounded by a shot";
    std::vector<int> passed;
    for (int i = 0; i < CHKPNT_NUM; ++i)
        if (pCheckPointMgr->m_Pass[i])
            passed.push_back(i);
    EXPECT_EQ(c.checkPoints, passed);
    // Every bank the stage's row names came in, and none the scenes asked for failed.
    EXPECT_EQ(std::string::npos, capture->Take().find("databank"));
    const GameStageBankRow& row = GameStageBankTable[c.stage];
    for (int i = 0; i < row.count; ++i) {
        EXPECT_EQ(1, DataMgr_IsLoadDataBank(row.entries[i].bank)) << row.entries[i].bank;
        EXPECT_EQ(0, DataMgr_IsLoadFailed(row.entries[i].bank)) << row.entries[i].bank;
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, StageWalkTest, ::testing::ValuesIn(kWalks),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

} // namespace stagewalk
