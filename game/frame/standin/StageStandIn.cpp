#include "game/frame/standin/StageStandIn.h"

#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/ModeStandIns.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/player/collision/CollisionFile.h"
#include "game/player/item/Item00.h"
#include "game/stage/articles/ArticleMgr.h"
#include "game/stage/background/BgMgr.h"
#include "game/stage/background/St1SceneryItems.h"
#include "graphics/HyCamera.h"

#include <cstdio>

CStageStandIn* g_pStageStandIn = nullptr;

namespace {

// The stand-in stage's scenery is stage 1's (St1SceneryItems.h): its room, mesh and
// the hit shapes of zako type 0 on the zako figure, as the event script sets them.
constexpr int kZakoType = 0;
constexpr int kGameCamera = 5;
// The stage's item box: the shells' effect data set among the scenery bank's items, and
// one box of the first shell kind (3D object 1, the one after the scenery's) holding a
// life, on the far floor beyond the water, before the middle of the view, as a script
// places it.
constexpr int kBoxArticleId = 1;
constexpr int kBoxShellKind = 1;
constexpr float kBoxPos[3] = {1.0f, 0.0f, -27.0f};

int PlaceItemBox()
{
    SArticleCreateParam r{};
    r.id = kBoxArticleId;
    r.kind = ARTICLE_KIND_ITEM00;
    r.variant = (kBoxShellKind + 1) << 8 | ITEM_LIFE;
    for (int k = 0; k < 3; ++k)
        r.pos[k] = kBoxPos[k];
    r.scale[0] = r.scale[1] = r.scale[2] = 1.0f;
    r.modelBank = ST1SCENERY_BANK;
    r.modelItem = kBoxShellKind;
    r.motionBank = r.motionItem = -1;
    r.startFrame = -1.0f;
    return ArticleMgr_CreateArticle(&r);
}

// From the room's open end, a little above a standing player's eyes, toward the
// middle of its back wall: floor, water channel, both side walls and the back wall
// are in view, and the empty space above the back wall shows past it.
void PoseGameCamera()
{
    HyCamera* camera = CamMgr_GetCameraPtr(kGameCamera);
    if (!camera)
        return;
    camera->SetPosition(0.0f, 8.0f, 8.0f);
    camera->SetTarget(0.0f, 4.0f, -60.0f);
    camera->SetUpVector(0.0f, 1.0f, 0.0f);
    // The camera controller re-poses its camera every frame from its fixed pose; it
    // is handed this one to hold.
    if (pCamCtrlMgr && pCamCtrlMgr->m_Camera == camera && pCamCtrlMgr->m_Work == &pCamCtrlMgr->m_MainWork &&
        pCamCtrlMgr->m_MainWork.mode == CAMCTRL_MODE_FIX)
        pCamCtrlMgr->GetCamPosAndQuaternion(&pCamCtrlMgr->m_MainWork.savedPos, &pCamCtrlMgr->m_MainWork.savedRot);
}

// The stand-in stage's room: floor at y 0, walls 20 high at x -30 and 30 and z -60,
// open above; its camera stands at (0, 8, 8) looking down -z. The three zako enter as
// the family's scripted zako do.
struct SStageZako {
    int32_t m_State;
    float m_Pos[3];
    int32_t m_Yaw;
    float m_AppearDelay;
};
constexpr SStageZako kStageZako[STAGESTANDIN_ZAKO_COUNT] = {
    // Hangs above the far floor, near the top of the view, then drops.
    {ZNALL_APPEAR_TENJO_01, {-12.0f, 26.0f, -50.0f}, 0, 120.0f},
    // Walks in from beyond the right edge of the view, across the room.
    {ZNALL_TSUUKIN_R_01, {26.0f, 0.0f, -30.0f}, 49152, 120.0f},
    // Stands in its pose until it notices the players. The whole room lies within the
    // noticing distance of the fixed camera, so its delay holds it.
    {ZNALL_WAIT_NOTICE_FRONT, {0.0f, 0.0f, -40.0f}, 0, 300.0f},
};

} // namespace

// ---- The stage's zako ----

void StageStandIn_ZakoRecords(SEnemyCreateParam* records)
{
    for (int i = 0; i < STAGESTANDIN_ZAKO_COUNT; ++i) {
        SEnemyCreateParam& r = records[i];
        r = SEnemyCreateParam{};
        const SStageZako& z = kStageZako[i];
        r.m_EventId = 7;
        r.m_Type = kZakoType;
        r.m_InitState = z.m_State;
        // No grab; each may lead a push-down or throw the players.
        r.m_CreateFlag = ENEMY_CF_NO_CATCH | ENEMY_CF_MAY_THROW;
        for (int k = 0; k < 3; ++k)
            r.m_Pos[k] = z.m_Pos[k];
        r.m_Rot[1] = z.m_Yaw;
        r.m_AppearDelay = z.m_AppearDelay;
    }
}

int StageStandIn_CreateZako()
{
    SEnemyCreateParam records[STAGESTANDIN_ZAKO_COUNT];
    StageStandIn_ZakoRecords(records);
    int made = 0;
    for (SEnemyCreateParam& r : records)
        made += EnemyMgr_CreateZako(&r) ? 1 : 0;
    return made;
}

// ---- Stage ----

CStageStandIn::CStageStandIn(MlTask* parent, int stage, int scene)
    : MlTask(parent), m_Stage(stage), m_Scene(scene)
{
    g_pStageStandIn = this;
    // The scenery's bank is a mode bank: a game over frees it with the others.
    m_MeshMade = 0;
    m_ZakoMade = 0;
    m_BoxMade = 0;
    PoseGameCamera();
    if (g_pJobMgr && !DataMgr_IsLoadDataBank(ST1SCENERY_BANK))
        g_pJobMgr->ReqEntryDataBank(ST1SCENERY_BANK, 0, unsigned(DataMgr_GetDataBankBind(ST1SCENERY_BANK)));
}

CStageStandIn::~CStageStandIn()
{
    if (g_pStageStandIn == this)
        g_pStageStandIn = nullptr;
}

void CStageStandIn::Main()
{
    PlaceScenery();
    // The floor and walls are solid to the camera and every query once the bank is in,
    // and the zako can be hit: without their hit shapes every shot passes through them.
    if (!m_MeshMade) {
        m_MeshMade = BgColliMgr_CreateWhenLoaded(ST1SCENERY_BANK, ST1SCENERY_MESH);
        if (m_MeshMade)
            CCollisionFileManage::Create(ST1SCENERY_BANK, ST1SCENERY_ZAKO_COLLISION, kZakoType);
    }
    // The first zako stand on the floor once it is solid; tried once, so that a zako
    // that cannot be made is not made and deleted again every frame.
    if (m_MeshMade && !m_ZakoMade && pEnemyMgr) {
        m_ZakoMade = 1;
        // The fight: the camera keeps its place and turns toward the zako, as a stage's
        // script locks it on its enemies; the manager grants push-downs and throws only
        // to a locked camera. It falls back to its fixed pose when none is left.
        if (StageStandIn_CreateZako() > 0 && pCamCtrlMgr)
            pCamCtrlMgr->SetCamCtrlMode(CAMCTRL_MODE_ENMLOCK, 0, 0.0f);
    }
    // The item box stands on the floor too, its shell playing the stage's shell set;
    // tried once, as the zako are.
    if (m_MeshMade && !m_BoxMade && pArticleMgr) {
        m_BoxMade = 1;
        ArticleMgr_SetMistrelaData(ST1SCENERY_BANK, ST1SCENERY_SHELL_SET, ST1SCENERY_SHELL_SET_RESOURCES);
        PlaceItemBox();
    }
}

// The scenery stands in the background manager, which draws it while the bank holds it:
// placed once the bank is in, and again whenever a clear of the background (the
// scene's SCENEINIT) took it away.
void CStageStandIn::PlaceScenery()
{
    if (!pBgMgr || !DataMgr_IsLoadDataBank(ST1SCENERY_BANK))
        return;
    for (const CBgMgr::BgModelData& m : pBgMgr->m_Model)
        if (m.use && m.bank == ST1SCENERY_BANK && m.item == ST1SCENERY_ROOM_OBJECT)
            return;
    BgMgr_AddBgModel(ST1SCENERY_BANK, ST1SCENERY_ROOM_OBJECT, nullptr, nullptr, 0.0f, 0.0f);
}

void CStageStandIn::Draw()
{
    char text[32];
    std::snprintf(text, sizeof text, "STAGE %d-%d", m_Stage + 1, m_Scene);
    ModeStandIn_DrawName(text);
}
