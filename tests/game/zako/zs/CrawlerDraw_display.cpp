// Crawlers of the generated figure (bank 222) drawn in the game scene on a floor, a
// ceiling and a wall of background collision: read back, each body lies on the open
// side of its surface (above the floor, hanging under the ceiling, standing out from
// the wall), so the stick rotation carries the figure's up onto the surface normal.
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/zako/zs/ZS01A.h"
#include "game/zako/zs/ZS01ATables.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/game/effect/EffectSceneDisplay.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"

namespace crawler {

constexpr int kSurfaceBank = 111;
constexpr float kDepth = 20.0f;
constexpr float kFloor = -4.0f, kCeiling = 4.0f, kWall = -6.0f;

CkBgcItem Surfaces()
{
    auto quad = [](std::vector<CkBgcPoint> p) {
        CkBgcPart part;
        part.strips.push_back(CkBgcPlainStrip(p));
        return part;
    };
    CkBgcItem item;
    // The floor and ceiling over x -4..4 only, the wall's height between them: each
    // crawler finds only its own surface.
    item.groups = {{
        quad({{-4, kFloor, -10}, {4, kFloor, -10}, {-4, kFloor, -30}, {4, kFloor, -30}}),
        quad({{-4, kCeiling, -30}, {4, kCeiling, -30}, {-4, kCeiling, -10}, {4, kCeiling, -10}}),
        quad({{kWall, -3, -10}, {kWall, -3, -30}, {kWall, 3, -10}, {kWall, 3, -30}}),
    }};
    CkBgcFitBounds(item);
    return item;
}

class CrawlerDrawDisplay : public EffectSceneDisplay {
protected:
    void SetUp() override
    {
        EffectSceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        for (const CkFigureBankDesc& d : CkZsClassFigures()) {
            frame.data.Write(d.bank, CkBankLists(CkFigureBank(d), d.bank));
            frame.data.Load(d.bank);
        }
        frame.data.Write(kSurfaceBank,
                         CkBankLists(CkBank{kSurfaceBank, {{CkItem("HBCL", CkBgCollisionBytes(Surfaces()))}}, {}},
                                     kSurfaceBank));
        frame.data.Load(kSurfaceBank);
        g_pJobMgr->Flush();
        ASSERT_EQ(1, DataMgr_IsLoadDataBank(ZS01A_BANK));
        CBgColliMgr::DestroyBgCollisionAll();
        new_BgColliMgr(frame.ModeTask());
        ASSERT_EQ(1, BgColliMgr_CreateWhenLoaded(kSurfaceBank, 0));
    }
    void TearDown() override
    {
        EffectSceneDisplay::TearDown();
        CBgColliMgr::DestroyBgCollisionAll();
    }
    void OpenCameras() override { frame.Open(false); }
    void CloseCameras() override { frame.Close(); }

    // A waiting crawler (holding off for good) at a root with a creation rotation,
    // drawn after a few frames; its lit area.
    Lit Drawn(const KfVectorNNGL& at, const int (&rot)[3], int* stickDir)
    {
        SEnemyCreateParam r{};
        r.m_Type = 25;
        r.m_InitState = ZS01A_WAIT;
        r.m_AppearDelay = 1000.0f;
        r.m_Pos[0] = at.x;
        r.m_Pos[1] = at.y;
        r.m_Pos[2] = at.z;
        for (int i = 0; i < 3; ++i)
            r.m_Rot[i] = rot[i];
        auto* z = new CZS01AAI(frame.ModeTask(), &r, &slot);
        for (int i = 0; i < 3; ++i)
            frame.Frame();
        frame.Frame(true);
        const Lit lit = LitArea(Render());
        *stickDir = z->m_StickDir;
        z->Kill();
        frame.Frame();
        return lit;
    }

    FakeGameFrame frame;
    CZakoBase* slot = nullptr;
};

// Floor: the body stands above the floor's row. Ceiling: it hangs below the ceiling's
// row. Wall: it stands out right of the wall's column. Only the feet cross the line.
TEST_F(CrawlerDrawDisplay, BodiesLieOnTheOpenSideOfTheirSurfaces)
{
    static constexpr int kNone[3] = {0, 0, 0};
    static constexpr int kUpsideDown[3] = {0x8000, 0, 0};
    int wallRot[3] = {0, 0, 0x4000};
    {
        KfMatrixNNGL m;
        KfUnitMatrix(&m);
        KfRotateMatrixXYZ(&m, &m, 0, 0, 0x4000);
        if (m.m[4] < 0.0f)  // up must go to +x, out of the wall
            wallRot[2] = -0x4000;
    }
    int floorRow = 0, ceilingRow = 0, wallColumn = 0, unused = 0;
    Project(0.0f, kFloor, &unused, &floorRow, kDepth);
    Project(0.0f, kCeiling, &unused, &ceilingRow, kDepth);
    Project(kWall, 0.0f, &wallColumn, &unused, kDepth);
    // The figure's base box sinks a little through its surface, and nearer parts stand
    // out further on screen: a few pixels across the line are the feet.
    const int slack = 6;

    int dir = 0;
    const Lit floor = Drawn(KfPoint(0, kFloor + 2, -kDepth), kNone, &dir);
    EXPECT_EQ(CRAWLER_STICK_FLOOR, dir);
    ASSERT_GT(floor.count, 50);
    EXPECT_GE(floor.y0, floorRow - slack) << "nothing under the floor";
    EXPECT_GT(floor.y1, floorRow + 10) << "the body rises from it";

    const Lit ceiling = Drawn(KfPoint(0, kCeiling - 2, -kDepth), kUpsideDown, &dir);
    EXPECT_EQ(CRAWLER_STICK_CEILING, dir);
    ASSERT_GT(ceiling.count, 50);
    EXPECT_LE(ceiling.y1, ceilingRow + slack) << "nothing above the ceiling";
    EXPECT_LT(ceiling.y0, ceilingRow - 10) << "the body hangs from it";

    const Lit wall = Drawn(KfPoint(kWall + 2, 0, -kDepth), wallRot, &dir);
    ASSERT_GT(wall.count, 50);
    EXPECT_GE(wall.x0, wallColumn - slack) << "nothing inside the wall";
    EXPECT_GT(wall.x1, wallColumn + 10) << "the body stands out of it";
}

} // namespace crawler
