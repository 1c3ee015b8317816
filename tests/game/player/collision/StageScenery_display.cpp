// The stand-in stage's scenery on a real display: with the camera controller made
// first, as a game makes it, the stage poses the game camera into bank 110's room
// and, once the bank is loaded, places model 0 with the background manager, which draws
// it in the game scene. Points inside each piece are drawn where camera 5 projects
// them, a shot from the eye through each one meets the stage's collision mesh there,
// and the space above the back wall stays empty. Freeing the bank takes the picture
// away until it is back; a clear of the background has the stage place it again.
#include "tests/game/frame/render/light/SceneDisplayKit.h"

#include <cmath>

#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/background/BgMgr.h"
#include "graphics/HyTextureSystem.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/LabelPixels.h"
#include "tests/fixtures/TempDir.h"
#include "tests/fixtures/stage/StageStandIn.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkIzca.h"
#include "tests/fixtures/SceneBanks.h"

namespace {

using namespace scene_display;

KfVectorNNGL P(float x, float y, float z)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = 1.0f;
    return v;
}

bool Dark(const uint8_t* px) { return px[0] + px[1] + px[2] < 12; }

class StageScenery : public SceneDisplay {
protected:
    void SetUp() override
    {
        SceneDisplay::SetUp();
        // The bank file under "data+", beside the file server the scene kit started.
        const CkBank bank = CkStage01Bank();
        const std::string bytes = CkWriteBank(CkBankLists(bank, bank.number));
        ASSERT_FALSE(bytes.empty());
        data_.Write(std::string(DataBankTypeTable[bank.number].name) + ".bnk", bytes);
        ASSERT_EQ(1, IzFileServerAssign("data+", IZFS_DEVICE_HOST, (data_.path() + "/").c_str(), IZFS_ACCESS_STDIO));
        JobMgr_Init();
        DataMgr_Init();
        ASSERT_NE(nullptr, g_pJobMgr);
    }
    void TearDown() override
    {
        delete tasks; // the managers go before the bank
        tasks = nullptr;
        CBgColliMgr::DestroyBgCollisionAll();
        SceneBanksFree();
        SceneDisplay::TearDown();
    }

    // Screen pixel of a world point through camera 5 in the game scene; false off screen.
    static bool Project(const KfVectorNNGL& p, int* x, int* y)
    {
        EnvMgr_SetEnv(ENVMGR_GAME_ENV);
        float sx = 0, sy = 0;
        if (!CamMgr_GetCameraPtr(5)->CalculateProjection(nullptr, &p, &sx, &sy, nullptr))
            return false;
        *x = int(sx), *y = int(sy);
        return *x > 0 && *x < kWidth - 1 && *y > 0 && *y < kHeight - 1;
    }

    // An n x n grid of points inside each piece, kept two units from its edges (where
    // a neighbouring piece may hide it), with the piece's index and name and the place
    // in the picture the model's texture coordinates give it: the strip's first point
    // is its cell's bottom left, the second its bottom right, the third its top left.
    struct Probe {
        size_t index;
        const char* piece;
        KfVectorNNGL at;
        float u, v;
    };
    static std::vector<Probe> Probes(int n = 3)
    {
        std::vector<Probe> out;
        const std::vector<CkStagePiece> pieces = CkStage01Pieces();
        for (size_t k = 0; k < pieces.size(); ++k) {
            const CkStagePiece& piece = pieces[k];
            const CkBgcPoint& o = piece.strip[0];
            const CkBgcPoint& a = piece.strip[1];
            const CkBgcPoint& b = piece.strip[2];
            const float la = std::hypot(a.x - o.x, a.y - o.y, a.z - o.z);
            const float lb = std::hypot(b.x - o.x, b.y - o.y, b.z - o.z);
            const CkCellRect cell = CkCellArea(CkStageLayout(), uint32_t(k));
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j) {
                    const float s = (2 + (la - 4) * float(i) / float(n + 1)) / la;
                    const float t = (2 + (lb - 4) * float(j) / float(n + 1)) / lb;
                    out.push_back({k, piece.name,
                                   P(o.x + s * (a.x - o.x) + t * (b.x - o.x), o.y + s * (a.y - o.y) + t * (b.y - o.y),
                                     o.z + s * (a.z - o.z) + t * (b.z - o.z)),
                                   cell.left + s * (cell.right - cell.left), cell.bottom + t * (cell.top - cell.bottom)});
                }
        }
        return out;
    }

    // The job queue run empty and the textures it queued sent, as the game's frames do
    // them over time.
    static void LoadAll()
    {
        g_pJobMgr->Flush();
        HyTextureSystemLoadBackGroundFlush();
    }
    static void Load(int bank) { g_pJobMgr->ReqEntryDataBank(bank, 0, unsigned(DataMgr_GetDataBankBind(bank))); }

private:
    TempDir data_;
};

TEST_F(StageScenery, TheGameCameraShowsTheRoomWhereItsMeshIs)
{
    new_CamCtrlMgr(root);
    ASSERT_NE(nullptr, pCamCtrlMgr);
    CBgMgr* bg = new CBgMgr(root);
    new CStageStandIn(root, 0, 0);
    ASSERT_NE(nullptr, g_pStageStandIn);
    auto placed = [bg]() {
        int n = 0;
        for (const CBgMgr::BgModelData& m : bg->m_Model)
            n += m.use && m.bank == ST1SCENERY_BANK && m.item == ST1SCENERY_ROOM_OBJECT && m.pass == BGMGR_PASS_MAIN;
        return n;
    };
    const std::vector<Probe> probes = Probes();
    // Space above the back wall, which the camera sees past it.
    const KfVectorNNGL empty[] = {P(-20, 28, -60), P(0, 30, -60), P(20, 28, -60)};
    auto blank = [&](const std::vector<uint8_t>& px, const char* when) {
        for (const Probe& p : probes) {
            int x, y;
            if (!Project(p.at, &x, &y))
                continue;
            EXPECT_TRUE(Dark(At(px, x, y))) << when << ": " << p.piece;
        }
    };

    blank(Frame(), "before the bank is in");
    LoadAll();
    ASSERT_EQ(1, DataMgr_IsLoadDataBank(ST1SCENERY_BANK));
    // The first draw asks for the model's textures; the server sends them before the next.
    Frame();
    HyTextureSystemLoadBackGroundFlush();
    const std::vector<uint8_t> px = Frame();
    ASSERT_EQ(1, placed());

    KfVectorNNGL eye;
    CamMgr_GetCameraPtr(5)->GetPosition(&eye);
    EXPECT_NEAR(8.0f, eye.y, 1e-4) << "the controller holds the stage's pose";
    EXPECT_NEAR(8.0f, eye.z, 1e-4);
    int seen = 0;
    int seenAt[2] = {-1, -1};
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.piece);
        int x, y;
        if (!Project(p.at, &x, &y))
            continue;
        ++seen;
        if (!Dark(At(px, x, y)))
            seenAt[0] = x, seenAt[1] = y;
        // The same place is solid: the shot from the eye through it ends there.
        const KfVectorNNGL beyond = eye + (p.at - eye) * 1.5f;
        IzCollisionLine shot;
        IzCollisionGetSegment(&shot, &eye, &beyond);
        ASSERT_EQ(1, CBgColliMgr::CheckCollision(&shot, 1, COLORDER_03, 1));
        EXPECT_LT(std::hypot(sPosInter.x - p.at.x, sPosInter.y - p.at.y, sPosInter.z - p.at.z), 1e-3f);
    }
    EXPECT_GE(seen, 24) << "most of the room is in view";
    // Each piece shows its own cell of the labelled picture, text and paper, where the
    // model's texture coordinates put it.
    const CkPicture picture = CkLabelledPicture(ST1SCENERY_BANK, ST1SCENERY_ARCHIVE, 0, CkStageLayout());
    ASSERT_GT(picture.width, 0u) << "DejaVu Sans is missing";
    std::vector<std::vector<LabelSample>> shown(CkStage01Pieces().size());
    for (const Probe& p : Probes(40)) {
        int x, y;
        if (Project(p.at, &x, &y))
            shown[p.index].push_back({At(px, x, y), p.u, p.v});
    }
    LabelVerdict all;
    for (size_t k = 0; k < shown.size(); ++k) {
        SCOPED_TRACE(CkStage01Pieces()[k].name);
        ASSERT_GT(shown[k].size(), 100u);
        const LabelVerdict piece = LabelCompare(picture, CkBankColour(ST1SCENERY_BANK), shown[k]);
        ExpectLabelShown(piece);
        all += piece;
    }
    ExpectLabelCovered(all);
    for (const KfVectorNNGL& p : empty) {
        int x, y;
        ASSERT_TRUE(Project(p, &x, &y));
        EXPECT_TRUE(Dark(At(px, x, y))) << x << "," << y;
    }

    // A freed bank takes the picture with it; the stage draws it again once it is back.
    g_pJobMgr->ReqFreeDataBank(ST1SCENERY_BANK, 0);
    g_pJobMgr->Flush();
    blank(Frame(), "after the bank is freed");
    EXPECT_EQ(1, placed()) << "the slot waits for the bank";
    Load(ST1SCENERY_BANK);
    LoadAll();
    Frame();
    HyTextureSystemLoadBackGroundFlush();
    EXPECT_FALSE(Dark(At(Frame(), seenAt[0], seenAt[1]))) << "back with the bank";

    // A clear of the background (a scene's start) takes it; the stage places it again.
    EXPECT_EQ(1, BgMgr_SetBgClear());
    EXPECT_EQ(0, placed());
    Frame();
    EXPECT_EQ(1, placed());
    // Ended, the stage leaves its scenery to the script's clear of the background.
    g_pStageStandIn->Kill();
    tasks->ExecCleanUp();
    EXPECT_EQ(nullptr, g_pStageStandIn);
    EXPECT_EQ(1, BgMgr_SetBgClear());
    blank(Frame(), "after the stage ends and the background is cleared");
}

} // namespace
