// Shots at the stand-in stage on a real display: the stage poses the game camera into
// bank 110's room and makes its collision mesh, a line request from the eye goes
// through the attack scan, and the player manager's impact draws bank 60's bullet-mark
// model, labelled with its own picture, lifted off the surface where the scan hit:
// object 5 on the floor, object 6 on the left wall.
// The collision headers before the display kit's X11 ones, whose macros clash with
// their names.
#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "tests/game/frame/render/light/SceneDisplayKit.h"

#include <algorithm>
#include <cmath>

#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/player/PlayerEffect.h"
#include "game/player/PlayerMgr.h"
#include "graphics/HyTextureSystem.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/LabelPixels.h"
#include "tests/fixtures/stage/StageStandIn.h"
#include "tests/game/frame/data/DataBankHost.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tests/fixtures/SceneBanks.h"

namespace {

using namespace scene_display;

KfVectorNNGL ImpactP(float x, float y, float z, float w = 1.0f)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = w;
    return v;
}

class PlayerImpactDisplay : public SceneDisplay {
protected:
    void SetUp() override
    {
        SceneDisplay::SetUp();
        // The bank files only: the display kit has started the file server.
        for (const CkBank& bank : {CkStage01Bank(), CkCommonBank()})
            data_.Write(bank.number, CkBankLists(bank, bank.number));
        ASSERT_EQ(1, IzFileServerAssign("data+", IZFS_DEVICE_HOST, (data_.dir.path() + "/").c_str(),
                                        IZFS_ACCESS_STDIO));
        JobMgr_Init();
        DataMgr_Init();
        ASSERT_NE(nullptr, g_pJobMgr);
    }
    void TearDown() override
    {
        delete tasks; // the stage and the impacts let go of their models before the banks
        tasks = nullptr;
        CBgColliMgr::DestroyBgCollisionAll();
        SceneBanksFree();
        SceneDisplay::TearDown();
    }

    static bool Project(const KfVectorNNGL& p, float* x, float* y)
    {
        EnvMgr_SetEnv(ENVMGR_GAME_ENV);
        if (!CamMgr_GetCameraPtr(5)->CalculateProjection(nullptr, &p, x, y, nullptr))
            return false;
        return *x > 1 && *x < kWidth - 2 && *y > 1 && *y < kHeight - 2;
    }

    // A frame with the Post pass (where the attack scan runs) and the textures the
    // draws asked for sent.
    std::vector<uint8_t> Shown()
    {
        Frame();
        tasks->ExecPost();
        tasks->ExecCleanUp();
        HyTextureSystemLoadBackGroundFlush();
        std::vector<uint8_t> px = Frame();
        tasks->ExecPost();
        tasks->ExecCleanUp();
        return px;
    }

    // The impact the line request from the eye towards `at` leaves.
    CPlayerEffect* Shoot(const KfVectorNNGL& at)
    {
        KfVectorNNGL eye;
        CamMgr_GetCameraPtr(5)->GetPosition(&eye);
        line_.origin = eye;
        line_.direction = at - eye;
        KfNormalizeVector(&line_.direction, &line_.direction);
        line_.direction.w = 0.0f;
        int before = 0;
        for (CPlayerEffect* e : pPlayerMgr->m_pImpact)
            before += e != nullptr;
        CAttackRequest r(0, &line_);
        g_pCAttackColliMgr->ReqAttack(&r);
        tasks->ExecPost();
        return before < PLMGR_IMPACT_SLOTS ? pPlayerMgr->m_pImpact[before] : nullptr;
    }

    // Samples over the face of the mark's first box that looks out of the surface
    // (model z = +half), with the place its texture coordinates give in the picture.
    struct FaceSample {
        int x, y;
        float u, v;
    };
    static std::vector<FaceSample> MarkFace(const KfMatrixNNGL& mark)
    {
        std::vector<FaceSample> out;
        const int n = 12;
        const float h = CK_BOX_HALF * 0.85f;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) {
                const float mx = -h + 2 * h * float(i) / float(n), my = -h + 2 * h * float(j) / float(n);
                const KfVectorNNGL local = ImpactP(mx, my, CK_BOX_HALF);
                KfVectorNNGL world;
                KfCalcPoint(&world, &mark, &local);
                float sx, sy;
                if (!Project(world, &sx, &sy))
                    continue;
                out.push_back({int(sx), int(sy), (mx + CK_BOX_HALF) / (2 * CK_BOX_HALF),
                               1.0f - (my + CK_BOX_HALF) / (2 * CK_BOX_HALF)});
            }
        return out;
    }
    static LabelVerdict Compare(const std::vector<uint8_t>& px, const std::vector<FaceSample>& face, int texture)
    {
        const CkPicture picture = CkLabelledPicture(PLMGR_BANK_EFFECT, 103, texture, CkSmallLayout());
        std::vector<LabelSample> samples;
        for (const FaceSample& s : face)
            samples.push_back({At(px, s.x, s.y), s.u, s.v});
        // The camera is posed so that a texel covers about a pixel.
        return LabelCompare(picture, CkBankColour(PLMGR_BANK_EFFECT, texture), samples);
    }
    // The share of the face's pixels that show the paper of the texture's picture, and
    // the share of the samples whose nearest texel is paper. The pictures' dense text
    // leaves few neighbourhoods of paper alone; the paper's colour names the picture.
    static float PaperShown(const std::vector<uint8_t>& px, const std::vector<FaceSample>& face, int texture)
    {
        const CkRgba paper = CkBankColour(PLMGR_BANK_EFFECT, texture);
        int n = 0;
        for (const FaceSample& s : face)
            n += label_pixels::Distance2(At(px, s.x, s.y), paper) <= 12 * 12 * 3;
        return face.empty() ? 0.0f : float(n) / float(face.size());
    }
    static float PaperInPicture(const std::vector<FaceSample>& face, int texture)
    {
        const CkPicture picture = CkLabelledPicture(PLMGR_BANK_EFFECT, 103, texture, CkSmallLayout());
        const CkRgba paper = CkBankColour(PLMGR_BANK_EFFECT, texture);
        int n = 0;
        for (const FaceSample& s : face) {
            const uint32_t x = std::min(picture.width - 1, uint32_t(s.u * float(picture.width)));
            const uint32_t y = std::min(picture.height - 1, uint32_t(s.v * float(picture.height)));
            n += picture.At(x, y) == paper;
        }
        return face.empty() ? 0.0f : float(n) / float(face.size());
    }

    DataBankHost data_;

private:
    IzCollisionLine line_{};
};

TEST_F(PlayerImpactDisplay, AShotLeavesItsLabelledMarkWhereTheScanHit)
{
    // No camera controller: the test poses the game camera close to each hit.
    new CStageStandIn(root, 0, 0);
    new_PlayerMgr(root);
    new_AttackColliMgr(root);
    ASSERT_NE(nullptr, pPlayerMgr);
    ASSERT_NE(nullptr, g_pCAttackColliMgr);
    for (int bank : {ST1SCENERY_BANK, PLMGR_BANK_EFFECT})
        data_.Load(bank);
    g_pJobMgr->Flush();
    ASSERT_EQ(1, DataMgr_IsLoadDataBank(ST1SCENERY_BANK));
    ASSERT_EQ(1, DataMgr_IsLoadDataBank(PLMGR_BANK_EFFECT));
    ASSERT_GT(CkLabelledPicture(60, 103, 5, CkSmallLayout()).width, 0u) << "DejaVu Sans is missing";

    struct Case {
        const char* what;
        KfVectorNNGL eye, at;
        int kind, object;
        KfVectorNNGL normal;
    } cases[] = {
        {"floor", ImpactP(2.2f, 2.0f, 0.6f), ImpactP(2, 0, 0), 2, CK_BANK60_MARK_OBJECTS[0], ImpactP(0, 1, 0, 0)},
        {"left wall", ImpactP(-28, 4.2f, -9.6f), ImpactP(-30, 4, -10), 3, CK_BANK60_MARK_OBJECTS[1],
         ImpactP(1, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HyCamera* camera = CamMgr_GetCameraPtr(5);
        camera->SetPosition(&c.eye);
        camera->SetTarget(&c.at);
        const std::vector<uint8_t> before = Shown();
        ASSERT_EQ(1, g_pStageStandIn->m_MeshMade) << "the stage is solid";
        CPlayerEffect* e = Shoot(c.at);
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(c.kind, e->m_EffKind);
        EXPECT_EQ(PlEffKindTable[c.kind].markObject, c.object);
        ASSERT_EQ(1, e->m_bMark);
        EXPECT_EQ(DataMgr_GetObject3D(PLMGR_BANK_EFFECT, c.object), e->m_pMarkObj);
        ASSERT_NE(nullptr, e->m_pMarkObj);
        const KfVectorNNGL hit = ImpactP(e->m_Matrix.m[12], e->m_Matrix.m[13], e->m_Matrix.m[14]);
        EXPECT_LT(std::hypot(hit.x - c.at.x, hit.y - c.at.y, hit.z - c.at.z), 1e-3f);
        const KfVectorNNGL lifted = c.at + c.normal * PLEFF_MARK_LIFT;
        EXPECT_LT(std::hypot(e->m_MarkMatrix.m[12] - lifted.x, e->m_MarkMatrix.m[13] - lifted.y,
                             e->m_MarkMatrix.m[14] - lifted.z),
                  1e-3f);

        const std::vector<FaceSample> face = MarkFace(e->m_MarkMatrix);
        ASSERT_GT(face.size(), 100u) << "the mark is in view";
        const std::vector<uint8_t> after = Shown();
        // The mark's own picture where its face lies: every pixel within the range of
        // the texels there, and its paper about as often as the picture has it.
        EXPECT_GE(Compare(after, face, c.object).Matched(), 0.9f);
        const float paper = PaperInPicture(face, c.object);
        ASSERT_GT(paper, 0.3f);
        EXPECT_GT(PaperShown(after, face, c.object), paper - 0.15f);
        // Neither the stage alone nor the other mark's picture.
        EXPECT_LT(PaperShown(before, face, c.object), 0.05f);
        const int other = c.object == CK_BANK60_MARK_OBJECTS[0] ? CK_BANK60_MARK_OBJECTS[1] : CK_BANK60_MARK_OBJECTS[0];
        EXPECT_LT(PaperShown(after, face, other), 0.05f);
    }
}

// With bank 60 loaded before the manager is made, the impact starts its effect too, and
// the mark still shows its own picture on its face; the room stays where it was drawn
// before the shot (the mark's placement must not carry over to the next frame's
// draws). The effect's own picture needs the game's momentum server, which answers
// null until the effect modules are registered, so its leaves draw nothing yet.
TEST_F(PlayerImpactDisplay, AMarkWithItsEffectLeavesTheRoomInPlace)
{
    new CStageStandIn(root, 0, 0);
    for (int bank : {ST1SCENERY_BANK, PLMGR_BANK_EFFECT})
        data_.Load(bank);
    g_pJobMgr->Flush();
    ASSERT_EQ(1, DataMgr_IsLoadDataBank(PLMGR_BANK_EFFECT));
    new_PlayerMgr(root);
    new_AttackColliMgr(root);
    ASSERT_NE(nullptr, pPlayerMgr);
    ASSERT_NE(nullptr, pPlayerMgr->m_pDiamante) << "the effect set is made with the manager";

    // The left wall, whose mark (kind 3) differs from the wall's colour.
    const KfVectorNNGL eye = ImpactP(-28, 4.2f, -9.6f), at = ImpactP(-30, 4, -10);
    HyCamera* camera = CamMgr_GetCameraPtr(5);
    camera->SetPosition(&eye);
    camera->SetTarget(&at);
    const std::vector<uint8_t> before = Shown();
    CPlayerEffect* e = Shoot(at);
    ASSERT_NE(nullptr, e);
    ASSERT_EQ(3, e->m_EffKind);
    ASSERT_EQ(1, e->m_bPlay);
    ASSERT_NE(nullptr, e->m_pTrunk);
    ASSERT_EQ(1, e->m_bMark);
    const std::vector<uint8_t> after = Shown();

    const int object = PlEffKindTable[3].markObject;
    const std::vector<FaceSample> face = MarkFace(e->m_MarkMatrix);
    ASSERT_GT(face.size(), 100u);
    EXPECT_GE(Compare(after, face, object).Matched(), 0.9f);
    EXPECT_GT(PaperShown(after, face, object), PaperInPicture(face, object) - 0.15f);

    // Away from the hit nothing moved.
    float hx, hy;
    ASSERT_TRUE(Project(at, &hx, &hy));
    const int reach = 70;
    auto nearHit = [&](int x, int y) { return std::abs(x - int(hx)) < reach && std::abs(y - int(hy)) < reach; };
    int moved = 0, away = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (nearHit(x, y))
                continue;
            const uint8_t *a = At(before, x, y), *b = At(after, x, y);
            ++away;
            moved += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
        }
    ASSERT_GT(away, kWidth * kHeight / 2);
    EXPECT_LT(moved, away / 50) << "the room is drawn where it was";
}

} // namespace
