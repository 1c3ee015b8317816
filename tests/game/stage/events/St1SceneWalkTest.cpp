// Stage 1's scene chain walked as a game walks it: the program's own scripts under the
// event manager, entered at the intro's label 2, with the real enemy, article,
// background, collision and check-point managers and every bank of the stage's row of
// the bank table written by the content kit. Its zako stand and never fall, so every
// fight has to end on its frame limit; the route is taken each way (the container
// burst or not, the route screen answering left or right), and the walk ends where the
// boss scene begins.

// Before X11's headers (through the event kit), whose macros would hide the command
// table's and the collision files' own names in the files compiled after this one.
#include "game/player/collision/CollisionFile.h"
#include "game/stage/events/EventCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/GameStageBankTable.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/base/ArticlePut.h"
#include "game/stage/background/BgMgr.h"
#include "game/stage/events/CheckPointMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyScreen.h"
#include "tests/fixtures/BankPictures.h"
#include "tests/fixtures/EventSceneHost.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/game/enemy/EnemyMgrKit.h"
#include "tests/game/stage/events/EventKit.h"
#include "tests/game/stage/events/KitZakoScene.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkBoss1.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "tools/contentkit/content/CkRanking.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkRouteFigures.h"
#include "tools/contentkit/content/CkSceneryFigures.h"
#include "tools/contentkit/content/CkStageSprites.h"

// X11's close-down mode of that name (from a display header of another file of this
// unit) would take the collision files' operation.
#ifdef DestroyAll
#undef DestroyAll
#endif

// The framework's lower services (graphics/HySystem.h), through which the morph door's
// morph data relocates as in the game.
void _hySystemInstallLowerServices();
void _hySystemClearLowerServices();

namespace {

constexpr int kStage = 0;
constexpr int kBossScene = 7;
// The longest fight's limit is 1800 frame units; four units a frame keeps the walk short.
constexpr float kStep = 4.0f;
constexpr int kFrameCap = 4000;
// The sound banks' packages are not heard here: they stand as banks of one empty item.
constexpr int kSoundBanks[] = {74, 75, 89};
// The area bank whose room each scene after the intro shows (scenes 1 to 6).
constexpr int kSceneArea[] = {0, 117, 118, 119, 122, 124, 121};
// The day and night prop of scene 2 and the morph door of scene 4, by id.
constexpr int kDayNightProp = 99;
constexpr int kSecondMorphDoor = 36;

// Every bank the kit writes that row 0 of the bank table names, pictures left out.
std::vector<CkBank> StageOneBanks()
{
    std::vector<CkBank> all;
    CkBank room = CkStage01Bank();
    CkStage01AddItemBoxes(&room);
    all.push_back(room);
    all.push_back(CkIntroBank());
    all.push_back(CkMonitorBank());
    for (const CkFigureBankDesc& figure : CkZnClassFigures())
        all.push_back(CkFigureBank(figure));
    for (CkBank& bank : CkPropBanks())
        all.push_back(std::move(bank));
    const auto shared = CkRouteSharedItems();
    for (CkBank& bank : CkRouteBanks())
        if (!shared.count(bank.number))
            all.push_back(std::move(bank));
    // The boss's effect sets share bank 126 with the ranking board's backdrop.
    std::vector<CkItem> backdrop = CkBackdropItems();
    for (auto& [item, mesh] : CkStagePartsMeshes126())
        backdrop[size_t(item)] = std::move(mesh);
    all.push_back(CkBank{CK_BACKDROP_BANK, {std::move(backdrop)}, {}});
    all.push_back(CkSt1BossCorridorBank());
    all.push_back(CkSt1BossFigureBank());
    for (int bank : kSoundBanks)
        all.push_back(CkBank{bank, {{CkEmptyItem()}}, {}});
    for (CkBank& bank : CkStageSpriteBanks(1))
        all.push_back(std::move(bank));
    // The areas' rooms after the items above, as the manifests add them; the last area
    // holds its room alone.
    all.push_back(CkBank{124, {}, {}});
    for (CkBank& bank : all)
        CkStage01AddAreaRoom(&bank);
    const GameStageBankRow& row = GameStageBankTable[kStage];
    std::vector<CkBank> banks;
    for (int i = 0; i < row.count; ++i)
        for (const CkBank& bank : all)
            if (bank.number == row.entries[i].bank) {
                banks.push_back(WithoutPictures(bank));
                break;
            }
    return banks;
}

struct RouteCase {
    const char* name;
    bool containerBurst; // variable 1 := 292 while the container's scene runs
    int screenAnswer; // variable 1 as the route screen leaves it
    std::vector<int> scenes; // from the intro to the boss
    std::set<int> checkPoints; // passed by the time the boss scene has begun
};

class St1SceneWalkTest : public KitZakoSceneTest, public ::testing::WithParamInterface<RouteCase> {
protected:
    void SetUp() override
    {
        KitZakoSceneTest::SetUp();
        _hySystemInstallLowerServices();
        new CBgMgr(frame.ModeTask());
        new_BgColliMgr(frame.ModeTask());
        checkPoints = new CCheckPointMgr(frame.ModeTask());
        game = std::make_unique<SceneSideGame>(kStage);
        frame.SetStep(kStep);
        for (const CkBank& bank : StageOneBanks())
            frame.data.Write(bank.number, CkBankLists(bank, bank.number));
    }
    void TearDown() override
    {
        KitZakoSceneTest::TearDown();
        CBgColliMgr::DestroyBgCollisionAll();
        CCollisionFileManage::DestroyAll();
        game.reset();
        _hySystemClearLowerServices();
    }
    int LiveZako() const
    {
        int n = 0;
        for (CZakoBase* z : enemies->m_pZako)
            n += z && !z->IsKilled() ? 1 : 0;
        return n;
    }

    std::unique_ptr<SceneSideGame> game;
    CCheckPointMgr* checkPoints = nullptr;
};

TEST_P(St1SceneWalkTest, EachSceneEndsInItsCutAndTheRouteReachesTheBoss)
{
    const RouteCase& k = GetParam();
    IzErrorCapture log(IZ_ERROR_OUTPUT_LEVEL_LOG);
    ASSERT_EQ(1, evt->SetEventTable(kStage, 0));
    std::vector<int> scenes = {evt->m_SceneIndex};
    std::map<int, std::set<std::pair<int, int>>> rooms; // background models by scene
    int dayNightModel = -1; // the day and night prop's model while it stood
    float morphFrame = 0.0f; // the second morph door's last frame
    int maxZako = 0, frames = 0;
    std::map<int, int> carried; // zako still standing when a scene begins, by scene
    for (; frames < kFrameCap && evt->m_SceneIndex != kBossScene; ++frames) {
        // Every fourth frame drawn: the props that change by light and the morph doors
        // step as they draw.
        frame.Frame(frames % 4 == 0);
        frame.data.Steps();
        ASSERT_NE(nullptr, Main().record) << "scene " << evt->m_SceneIndex << " stopped";
        maxZako = std::max(maxZako, LiveZako());
        for (const CBgMgr::BgModelData& m : pBgMgr->m_Model)
            if (m.use)
                rooms[evt->m_SceneIndex].insert({m.bank, m.item});
        for (CArticleBase* a : articles->m_pArticle) {
            if (a && a->m_Id == kDayNightProp && !a->IsKilled())
                dayNightModel = a->m_ModelItem;
            if (auto* door = dynamic_cast<CMMTDOOR00*>(a); door && a->m_Id == kSecondMorphDoor && !a->IsKilled())
                morphFrame = door->m_Frame;
        }
        const EventRecord* r = Main().record;
        if (evt->m_SceneIndex == 1 && k.containerBurst)
            Main().var[EVTMGR_VAR_ROUTE] = 292;
        // The route screen's answer, as it gives it once it has closed.
        if (evt->m_SceneIndex == 3 && r->code == EVENT_WAIT && r->Args()[0] == 270) {
            Main().var[EVTMGR_VAR_ROUTE] = k.screenAnswer;
            Main().var[2] = 0;
        }
        if (evt->m_SceneIndex != scenes.back()) {
            scenes.push_back(evt->m_SceneIndex);
            carried[evt->m_SceneIndex] = LiveZako();
        }
    }
    EXPECT_EQ(k.scenes, scenes);
    // A hard cut leaves the zako to the scripts: a scene whose fight ran out of time
    // takes its survivors away before it cuts, so none stands over the next scene's
    // black screen while its banks load, nor in its room.
    for (const auto& [scene, zako] : carried)
        EXPECT_EQ(0, zako) << "zako of the scene before stand in scene " << scene;
    // Each scene after the intro shows its area's room, the intro bank 110's.
    for (int scene : k.scenes) {
        if (scene == kBossScene)
            continue;
        std::pair<int, int> room = {ST1SCENERY_BANK, ST1SCENERY_ROOM_OBJECT};
        for (const CkStage01Area& area : CK_STAGE01_AREAS)
            if (scene > 0 && area.bank == kSceneArea[scene])
                room = {area.bank, area.object};
        EXPECT_EQ(1u, rooms[scene].count(room)) << "scene " << scene << " shows bank " << room.first << "'s room";
    }
    // The day and night prop turned to its night twin in the dark fight scene; the
    // left way's morph door ran while its wave came on.
    EXPECT_EQ(MotBgNightPairs[0].to, dayNightModel) << "placed as day model " << MotBgNightPairs[0].from;
    if (std::count(k.scenes.begin(), k.scenes.end(), 4)) {
        EXPECT_GT(morphFrame, 100.0f);
    }
    EXPECT_GT(maxZako, 0) << "the fights had zako, and they never fell";
    std::set<int> passed;
    for (int i = 0; i < CHKPNT_NUM; ++i)
        if (checkPoints->m_Pass[i])
            passed.insert(i);
    EXPECT_EQ(k.checkPoints, passed);
    for (int i = 0; i < GameStageBankTable[kStage].count; ++i)
        EXPECT_EQ(1, DataMgr_IsLoadDataBank(GameStageBankTable[kStage].entries[i].bank))
            << GameStageBankTable[kStage].entries[i].bank;
    // The loads print what they open; a bank that failed or a script stopped on a fault
    // says so.
    const std::string text = log.Take();
    for (const char* fault : {"couldn't read databank", "EVENT: "})
        EXPECT_EQ(std::string::npos, text.find(fault)) << text;
}

const RouteCase kRoutes[] = {
    {"UpperAndLeft", false, 291, {0, 1, 2, 3, 4, 6, 7}, {0, 1, 3, 4, 6, 7}},
    {"LowerAndRight", true, 292, {0, 1, 2, 3, 5, 6, 7}, {0, 2, 3, 5, 6, 7}},
    // An answer that names no way takes the left one.
    {"NoAnswerGoesLeft", false, -99, {0, 1, 2, 3, 4, 6, 7}, {0, 1, 3, 4, 6, 7}},
};
INSTANTIATE_TEST_SUITE_P(Routes, St1SceneWalkTest, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<RouteCase>& i) { return std::string(i.param.name); });

// The intro under the camera controller, which rides the intro's camera as the game's
// does.
class St1IntroTest : public St1SceneWalkTest {
protected:
    void SetUp() override
    {
        St1SceneWalkTest::SetUp();
        new_CamCtrlMgr(frame.ModeTask());
    }
};

// The intro's first zako stands where the intro places it, on the floor of bank 110's
// room: a probe down from above its feet meets the zako floor at their height, and the
// intro's camera shows its feet and head inside a 640 x 480 window.
TEST_F(St1IntroTest, TheFirstZakoStandsOnTheRoomsFloorInViewOfTheIntrosCamera)
{
    constexpr int kFirstZako = 7; // its event id
    constexpr float kPlacement[3] = {156.7138f, 0.0f, -100.3039f};
    constexpr float kHeadHeight = 1.8f;
    ASSERT_EQ(1, evt->SetEventTable(kStage, 0));
    CZakoBase* zako = nullptr;
    for (int frames = 0; frames < 200 && !zako; ++frames) {
        frame.Frame();
        frame.data.Steps();
        for (CZakoBase* z : enemies->m_pZako)
            if (z && !z->IsKilled() && z->m_EventId == kFirstZako)
                zako = z;
    }
    ASSERT_NE(nullptr, zako) << "the intro made its first zako";
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(kPlacement[k], (&zako->m_Pos.x)[k], 1e-3f) << "axis " << k;

    KfVectorNNGL probe = zako->m_Pos;
    probe.y += 5.0f;
    probe.w = 1.0f;
    float floor = -1e9f;
    ASSERT_EQ(1, CBgColliMgr::GetHeight(&floor, &probe, COLORDER_02)) << "no floor under the zako";
    EXPECT_NEAR(zako->m_Pos.y, floor, 1e-3f);

    HyScreen* window = new HyScreen;
    window->SetRect(0, 0, 640, 480);
    window->SetCenter(320, 240);
    for (float up : {0.0f, kHeadHeight}) {
        KfVectorNNGL at = zako->m_Pos;
        at.y += up;
        at.w = 1.0f;
        float x = -1, y = -1;
        EXPECT_EQ(1, CamMgr_GetCameraPtr(5)->CalculateProjection(nullptr, &at, &x, &y, window))
            << up << " up: (" << x << ", " << y << ")";
    }
    window->Destroy();
}

} // namespace
